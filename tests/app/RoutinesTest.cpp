/*
 * Checks the application's helper routines through tables of cases: zero padding, one-based
 * substrings, the clock text, rounding to decimals and to whole numbers, the GS1 check digit, and
 * the permission check. Modal dialogs are answered by handlers registered on test::ModalScript,
 * which also reports which ones opened. test::ScriptedMessages reports the message boxes shown.
 * Each table prints its inputs on failure, so a failing row can be found without a debugger.
 */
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

using namespace Qt::StringLiterals;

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
    // The width counts after trimming. "  57 " trims to "57", two characters, and ten zeros bring
    // it to twelve. A text already that long or longer comes back trimmed but not cut, and width 0
    // gives just the trimmed text.
    const Case cases[] = {
        {u"  57 "_s, 12, u"000000000057"_s},
        {u"\t57\n"_s, 4, u"0057"_s},
        {u"7891234567895"_s, 12, u"7891234567895"_s}, // longer: unchanged
        {u"1234"_s, 4, u"1234"_s},
        {u"7"_s, 4, u"0007"_s},
        {QString(), 3, u"000"_s},
        {u" 12 3 "_s, 6, u"0012 3"_s}, // inner blanks stay
        {u" 57 "_s, 0, u"57"_s},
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
    const QString code = u"7891234"_s;
    // Start is one-based and count runs from it, stopping at the end: (5, 10) on the
    // seven-character code takes positions 5 to 7, "234". A start below 1 moves to 1 without
    // shortening the count, so (-5, 2) gives "78". A count of zero or less, or a start past the
    // end, gives an empty text.
    const Case cases[] = {
        {code, 1, 3, u"789"_s},    {u"78"_s, 1, 3, u"78"_s}, {QString(), 1, 3, QString()},
        {code, 5, 10, u"234"_s},   {code, 7, 1, u"4"_s},     {code, 8, 1, QString()}, // start beyond the end
        {code, 100, 1, QString()}, {code, 2, 0, QString()},  {code, 2, -1, QString()},
        {code, 0, 3, u"789"_s}, // a start before 1 counts as 1
        {code, -5, 2, u"78"_s},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SubText(c.text, c.start, c.count), c.expected)
            << c.text.toStdString() << " from " << c.start << " for " << c.count;
}

TEST(Routines, TimeTextIsTheLongTimeWithoutZone)
{
    // The clock is read on both sides of the call, so the text can be checked against a window
    // rather than an exact instant.
    const QTime before = QTime::currentTime();
    const QString text = app::TimeText();
    const QTime after = QTime::currentTime();
    ASSERT_TRUE(QRegularExpression(u"^\\d\\d:\\d\\d:\\d\\d$"_s).match(text).hasMatch()) << text.toStdString();
    const QTime shown = QTime::fromString(text, u"HH:mm:ss"_s);
    // The text shows whole seconds, so the lower bound drops the milliseconds of the first
    // reading. A reading of 10:00:00.700 becomes 10:00:00, which a text showing 10:00:00 still
    // meets.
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
    // 4503599627370495.5 is two to the 52nd minus one half, held exactly, so its tie goes up to
    // two to the 52nd. 5e-324, the smallest positive double, must survive the scaling and come out
    // as 0.0.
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
    // Each of these rounds to zero from the negative side. EXPECT_EQ cannot tell -0.0 from 0.0
    // because they compare equal, so the sign bit is checked separately.
    for (const double value : {-0.004, -0.0, -1e-300}) {
        const double rounded = RoundTo(2, value);
        EXPECT_EQ(rounded, 0.0);
        EXPECT_FALSE(std::signbit(rounded)) << value;
    }
    // NaN never equals itself, so it is checked with isnan. The infinity must come back unchanged
    // rather than throw.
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
    // 1e15 + 0.5 is held exactly, so its tie goes up to 1000000000000001. The most negative qint64
    // is also held exactly as a double and must convert without overflow.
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
    // 9223372036854775808.0 is two to the 63rd, one past the largest qint64, and -1e19 lies below
    // the smallest. Neither fits, and NaN and infinity have no whole number at all; each must
    // throw db::Error.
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
    // GS1 weights start at the rightmost digit, so leading zeros change nothing. For "57": 7×3 +
    // 5×1 = 26, and 30 − 26 = 4. Inputs of 7, 11, 12 and 13 digits are all accepted.
    const Case cases[] = {
        {u"000000000057"_s, u"4"_s},  // internal code of product 57
        {u"57"_s, u"4"_s},            // padded to the same digits
        {u"789100010010"_s, u"3"_s},  // EAN-13 7891000100103
        {u"400638133393"_s, u"1"_s},  // EAN-13 4006381333931
        {u"590123412345"_s, u"7"_s},  // EAN-13 5901234123457
        {u"9638507"_s, u"4"_s},       // EAN-8 96385074
        {u"03600029145"_s, u"2"_s},   // UPC-A 036000291452
        {u"1001234567890"_s, u"2"_s}, // GTIN-14 10012345678902
        {u"0"_s, u"0"_s},
        {u"000000000000"_s, u"0"_s},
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
    // Only the ASCII digits 0 to 9 count. A leading blank, a sign, a decimal point, non-ASCII
    // digits and the empty text are each refused as not a number, and fourteen digits as too long.
    // The message quotes the text exactly as given.
    const Case cases[] = {
        {u"12A4"_s, u"'12A4' não é um número válido."_s},
        {u" 57"_s, u"' 57' não é um número válido."_s},
        {u"-57"_s, u"'-57' não é um número válido."_s},
        {u"5.7"_s, u"'5.7' não é um número válido."_s},
        {u"\u0663\u0664"_s, u"'\u0663\u0664' não é um número válido."_s}, // Arabic digits
        {QString(), u"'' não é um número válido."_s},
        {u"78910001001034"_s, u"'78910001001034' tem mais de 13 dígitos."_s},
    };
    for (const Case& c : cases) {
        try {
            CheckDigit(c.digits);
            // Reached only when CheckDigit returned instead of throwing db::Error.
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
    // The position is one-based into the permission text, and S is accepted in either case. N, a
    // position past the end, position 0 or below, an empty text and any letter other than S are
    // refused.
    const Case cases[] = {
        {u"SNS"_s, 1, true},   {u"SNS"_s, 2, false}, {u"SNS"_s, 3, true},   {u"SNS"_s, 4, false},
        {u"sns"_s, 1, true},   {u"sns"_s, 2, false}, {u"sns"_s, 3, true},   {QString(), 1, false},
        {QString(), 3, false}, {u"SNS"_s, 0, false}, {u"SNS"_s, -1, false}, {u"X"_s, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.permissions.toStdString() + " at " + std::to_string(c.position));
        // Built inside the loop, so each case registers its own handler and checks only the
        // dialogs opened during that case.
        test::ModalScript modal;
        modal.on(u"TfrmAcessoNegado"_s, [](QDialog&) { return int(QDialog::Accepted); });
        if (c.allowed) {
            EXPECT_NO_THROW(CheckAccess(c.permissions, c.position));
            EXPECT_TRUE(modal.opened().isEmpty());
        } else {
            EXPECT_THROW(CheckAccess(c.permissions, c.position), ui::Abort);
            EXPECT_EQ(modal.opened(), QStringList{u"TfrmAcessoNegado"_s});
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
    modal.on(u"TfrmAcessoNegado"_s, [&](QDialog& d) {
        title = d.windowTitle();
        const QList<QLabel*> labels = d.findChildren<QLabel*>();
        for (const QLabel* label : labels)
            texts.append(label->text());
        return int(QDialog::Accepted);
    });
    bool before = false;
    bool after = false;
    // The empty permission text makes CheckAccess throw ui::Abort, so runCommand returns false.
    // before shows the command ran up to the check, and after shows nothing past it ran.
    EXPECT_FALSE(ui::runCommand([&] {
        before = true;
        CheckAccess(QString(), 3);
        after = true;
    }));
    EXPECT_TRUE(before);
    EXPECT_FALSE(after);
    // The access-denied dialog is the only thing the clerk sees; no separate message box follows
    // the abort.
    EXPECT_TRUE(messages.shown().isEmpty());
    // The title and label texts were captured inside the handler while the dialog was still open.
    EXPECT_EQ(title, app::companyCaption());
    EXPECT_TRUE(texts.contains(u"Acesso Negado"_s));
    EXPECT_TRUE(texts.contains(u"Usuário não possui acesso a este módulo do sistema."_s));
}
