#include "app/Routines.h"
#include "app/Branding.h"
#include "db/Error.h"
#include "support/ModalScript.h"
#include "support/ScriptedMessages.h"
#include "ui/Command.h"

#include <QDialog>
#include <QLabel>
#include <QRegularExpression>
#include <QTime>
#include <gtest/gtest.h>
#include <limits>

using namespace ardeno;
using app::CheckAccess;
using app::CheckDigit;
using app::RoundTo;
using app::RoundToInt;
using app::SubText;
using app::ZeroPadLeft;

TEST(Routines, ZeroPadLeftTrimsThenPadsToWidth)
{
    struct Case
    {
        QString text;
        int width;
        QString expected;
    };
    const Case cases[] = {
        {QStringLiteral("  57 "), 12, QStringLiteral("000000000057")},
        {QStringLiteral("\t57\n"), 4, QStringLiteral("0057")},
        {QStringLiteral("7891234567895"), 12, QStringLiteral("7891234567895")}, // longer: unchanged
        {QStringLiteral("1234"), 4, QStringLiteral("1234")},
        {QStringLiteral("7"), 4, QStringLiteral("0007")},
        {QString(), 3, QStringLiteral("000")},
        {QStringLiteral(" 12 3 "), 6, QStringLiteral("0012 3")}, // inner blanks stay
        {QStringLiteral(" 57 "), 0, QStringLiteral("57")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ZeroPadLeft(c.text, c.width), c.expected) << c.text.toStdString() << " / " << c.width;
}

TEST(Routines, SubTextTakesOneBasedRangeAndStopsAtTheEnd)
{
    struct Case
    {
        QString text;
        int start;
        int count;
        QString expected;
    };
    const QString code = QStringLiteral("7891234");
    const Case cases[] = {
        {code, 1, 3, QStringLiteral("789")},
        {QStringLiteral("78"), 1, 3, QStringLiteral("78")},
        {QString(), 1, 3, QString()},
        {code, 5, 10, QStringLiteral("234")},
        {code, 7, 1, QStringLiteral("4")},
        {code, 8, 1, QString()}, // start beyond the end
        {code, 100, 1, QString()},
        {code, 2, 0, QString()},
        {code, 2, -1, QString()},
        {code, 0, 3, QStringLiteral("789")}, // a start before 1 counts as 1
        {code, -5, 2, QStringLiteral("78")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SubText(c.text, c.start, c.count), c.expected)
            << c.text.toStdString() << " from " << c.start << " for " << c.count;
}

TEST(Routines, TimeTextIsTheLongTimeWithoutZone)
{
    const QTime before = QTime::currentTime();
    const QString text = app::TimeText();
    const QTime after = QTime::currentTime();
    ASSERT_TRUE(QRegularExpression(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d$")).match(text).hasMatch())
        << text.toStdString();
    const QTime shown = QTime::fromString(text, QStringLiteral("HH:mm:ss"));
    const QTime from = before.addMSecs(-before.msec());
    // Around midnight the clock wraps; otherwise the text lies between the two readings.
    if (after >= before) {
        EXPECT_GE(shown, from);
        EXPECT_LE(shown, after);
    }
}

// The stored double's exact expansion decides, halves away from zero (never the library's ties-to-even).
TEST(Routines, RoundToRoundsTheStoredValueHalvesAwayFromZero)
{
    struct Case
    {
        int decimals;
        double value;
        double expected;
    };
    const Case cases[] = {
        {2, 2.125, 2.13}, // exact tie, printf would give 2.12
        {2, -2.125, -2.13},
        {2, 0.125, 0.13},
        {0, 0.5, 1.0},
        {0, -0.5, -1.0},
        {0, 2.5, 3.0}, // ties-to-even would give 2
        {2, 123456789.125, 123456789.13},
        {0, 4503599627370495.5, 4503599627370496.0},
        // Stored just below the half: rounds down.
        {2, 2.675, 2.67}, // 2.67499999999999982236...
        {2, 1.005, 1.0},  // 1.00499999999999989341...
        {2, -1.255, -1.25},
        {2, 0.015, 0.01},
        {3, 1.0005, 1.0},
        {4, 8.33335, 8.3333},
        {0, 0.49999999999999994, 0.0},
        {0, 1.4999999999999998, 1.0},
        // Stored just above the half: rounds up. 2.345 is held as 2.34500000000000019539...
        {2, 2.345, 2.35},
        {1, 0.05, 0.1},
        // Carries through nines, no rounding needed, negative decimal counts.
        {2, 9.995, 9.99}, // 9.99499999999999921840...
        {2, 99.9951, 100.0},
        {2, -0.9999, -1.0},
        {2, 12.34, 12.34},
        {2, 1e20, 1e20},
        {-1, 2.5, 3.0}, // counts as 0 decimals
        {2, 5e-324, 0.0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RoundTo(c.decimals, c.value), c.expected) << c.value << " to " << c.decimals;
}

TEST(Routines, RoundToNeverGivesNegativeZeroAndKeepsNonFiniteValues)
{
    for (const double value : {-0.004, -0.0, -1e-300}) {
        const double rounded = RoundTo(2, value);
        EXPECT_EQ(rounded, 0.0);
        EXPECT_FALSE(std::signbit(rounded)) << value;
    }
    EXPECT_TRUE(std::isnan(RoundTo(2, std::numeric_limits<double>::quiet_NaN())));
    EXPECT_EQ(RoundTo(2, -std::numeric_limits<double>::infinity()), -std::numeric_limits<double>::infinity());
}

TEST(Routines, RoundToIntRoundsHalvesAwayFromZero)
{
    struct Case
    {
        double value;
        qint64 expected;
    };
    const Case cases[] = {
        {2.5, 3},
        {-2.5, -3},
        {3.5, 4},
        {7.0, 7},
        {0.49999999999999994, 0},
        {-0.4, 0},
        {1e15 + 0.5, 1000000000000001},
        {-9223372036854775808.0, std::numeric_limits<qint64>::min()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RoundToInt(c.value), c.expected) << c.value;
}

TEST(Routines, RoundToIntRefusesValuesWithoutAWholeNumber)
{
    for (const double value : {std::numeric_limits<double>::quiet_NaN(),
                               std::numeric_limits<double>::infinity(), 9223372036854775808.0, -1e19}) {
        EXPECT_THROW(RoundToInt(value), db::Error) << value;
    }
}

TEST(Routines, CheckDigitIsTheGs1DigitOfUpTo13Digits)
{
    struct Case
    {
        QString digits;
        QString expected;
    };
    const Case cases[] = {
        {QStringLiteral("000000000057"), QStringLiteral("4")},  // internal code of product 57
        {QStringLiteral("57"), QStringLiteral("4")},            // padded to the same digits
        {QStringLiteral("789100010010"), QStringLiteral("3")},  // EAN-13 7891000100103
        {QStringLiteral("400638133393"), QStringLiteral("1")},  // EAN-13 4006381333931
        {QStringLiteral("590123412345"), QStringLiteral("7")},  // EAN-13 5901234123457
        {QStringLiteral("9638507"), QStringLiteral("4")},       // EAN-8 96385074
        {QStringLiteral("03600029145"), QStringLiteral("2")},   // UPC-A 036000291452
        {QStringLiteral("1001234567890"), QStringLiteral("2")}, // GTIN-14 10012345678902
        {QStringLiteral("0"), QStringLiteral("0")},
        {QStringLiteral("000000000000"), QStringLiteral("0")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CheckDigit(c.digits), c.expected) << c.digits.toStdString();
}

TEST(Routines, CheckDigitRefusesTextThatIsNotUpTo13Digits)
{
    struct Case
    {
        QString digits;
        QString message;
    };
    const Case cases[] = {
        {QStringLiteral("12A4"), QStringLiteral("'12A4' não é um número válido.")},
        {QStringLiteral(" 57"), QStringLiteral("' 57' não é um número válido.")},
        {QStringLiteral("-57"), QStringLiteral("'-57' não é um número válido.")},
        {QStringLiteral("5.7"), QStringLiteral("'5.7' não é um número válido.")},
        {QStringLiteral("\u0663\u0664"),
         QStringLiteral("'\u0663\u0664' não é um número válido.")}, // Arabic digits
        {QString(), QStringLiteral("'' não é um número válido.")},
        {QStringLiteral("78910001001034"), QStringLiteral("'78910001001034' tem mais de 13 dígitos.")},
    };
    for (const Case& c : cases) {
        try {
            CheckDigit(c.digits);
            ADD_FAILURE() << "accepted " << c.digits.toStdString();
        } catch (const db::Error& e) {
            EXPECT_EQ(e.message(), c.message);
        }
    }
}

TEST(Routines, CheckAccessAllowsSFlagsAndRefusesTheRestWithTheAccessDeniedWindow)
{
    struct Case
    {
        QString permissions;
        int position;
        bool allowed;
    };
    const Case cases[] = {
        {QStringLiteral("SNS"), 1, true},
        {QStringLiteral("SNS"), 2, false},
        {QStringLiteral("SNS"), 3, true},
        {QStringLiteral("SNS"), 4, false},
        {QStringLiteral("sns"), 1, true},
        {QStringLiteral("sns"), 2, false},
        {QStringLiteral("sns"), 3, true},
        {QString(), 1, false},
        {QString(), 3, false},
        {QStringLiteral("SNS"), 0, false},
        {QStringLiteral("SNS"), -1, false},
        {QStringLiteral("X"), 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.permissions.toStdString() + " at " + std::to_string(c.position));
        test::ModalScript modal;
        modal.on(QStringLiteral("TfrmAcessoNegado"), [](QDialog&) { return int(QDialog::Accepted); });
        if (c.allowed) {
            EXPECT_NO_THROW(CheckAccess(c.permissions, c.position));
            EXPECT_TRUE(modal.opened().isEmpty());
        } else {
            EXPECT_THROW(CheckAccess(c.permissions, c.position), ui::Abort);
            EXPECT_EQ(modal.opened(), QStringList{QStringLiteral("TfrmAcessoNegado")});
        }
    }
}

// A refusal ends the calling command silently once the window has said so; what the command did before
// the check stays done.
TEST(Routines, RefusedAccessEndsTheCommandAfterTheWindow)
{
    test::ScriptedMessages messages;
    test::ModalScript modal;
    QString title;
    QStringList texts;
    modal.on(QStringLiteral("TfrmAcessoNegado"), [&](QDialog& d) {
        title = d.windowTitle();
        const QList<QLabel*> labels = d.findChildren<QLabel*>();
        for (const QLabel* label : labels)
            texts.append(label->text());
        return int(QDialog::Accepted);
    });
    bool before = false;
    bool after = false;
    EXPECT_FALSE(ui::runCommand([&] {
        before = true;
        CheckAccess(QString(), 3);
        after = true;
    }));
    EXPECT_TRUE(before);
    EXPECT_FALSE(after);
    EXPECT_TRUE(messages.shown().isEmpty());
    EXPECT_EQ(title, app::companyCaption());
    EXPECT_TRUE(texts.contains(QStringLiteral("Acesso Negado")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Usuário não possui acesso a este módulo do sistema.")));
}
