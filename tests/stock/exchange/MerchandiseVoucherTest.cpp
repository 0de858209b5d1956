#include "stock/exchange/MerchandiseVoucher.h"
#include "support/ModalScript.h"
#include "support/QtPrinters.h"

#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace ardeno;
using stock::TextPage;

namespace {

class MerchandiseVoucherTest : public ::testing::Test
{
protected:
    void SetUp() override { QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil)); }
    void TearDown() override { QLocale::setDefault(QLocale::c()); }

    static stock::VoucherData fixture()
    {
        return {u"OTICA CENTRO"_s,
                u"RUA DAS FLORES, 100"_s,
                u"CENTRO"_s,
                u"CAMPINAS"_s,
                u"(19) 3232-4545"_s,
                u"MARIA D'ÁVILA"_s,
                806,
                QDate(2026, 12, 10),
                u"14:05:09"_s,
                450,
                159.5};
    }
};

QByteArray esc(std::initializer_list<char> bytes)
{
    QByteArray out("\x1b");
    for (char b : bytes)
        out += b;
    return out;
}

} // namespace

// The voucher line by line: 48 columns, wide type taking two columns per letter (shown here as the
// letter and a blank), the centred texts of column 1 starting there, the form 34 lines long.
TEST_F(MerchandiseVoucherTest, PageHasTheVoucherLines)
{
    const TextPage page = stock::merchandiseVoucher(fixture());
    EXPECT_EQ(page.columns(), 48);
    EXPECT_EQ(page.lines(), 34);
    const QString rule(48, u'-');
    const QStringList expected = {
        u"        O T I C A   C E N T R O"_s,
        QString(),
        rule,
        u"RUA DAS FLORES, 100"_s,
        u"CENTRO-CAMPINAS"_s,
        u"(19) 3232-4545"_s,
        rule,
        u"Cliente :MARIA D'ÁVILA"_s,
        rule,
        u"      V A L E   D E   M E R C A D O R I A"_s,
        rule,
        u"Controle: 806   Data: 10/12/2026 Hora: 14:05:09"_s,
        rule,
        u"V a l o r   R $"_s + QString(20, u' ') + u"2 9 0 , 5 0"_s,
        rule,
        u"           Este Vale só tem Validade"_s,
        u"   Com a Assinatura do Responsável Pela Loja"_s,
        QString(),
        QString(),
        QString(),
        QString(47, u'_'),
        u"           Assinatura do Responsável"_s,
        QString(),
        QString(),
        QString(),
        rule,
        u"            V o l t e   S e m p r e"_s,
    };
    for (int line = 1; line <= 34; ++line)
        EXPECT_EQ(page.lineText(line), expected.value(line - 1)) << "line " << line;

    // Which columns are wide: the value runs from column 20 to the right edge of its 14 characters.
    EXPECT_TRUE(page.isWide(1, 1));
    EXPECT_TRUE(page.isWide(10, 42));
    EXPECT_FALSE(page.isWide(12, 1));
    EXPECT_TRUE(page.isWide(14, 20));
    EXPECT_TRUE(page.isWide(14, 47));
    EXPECT_FALSE(page.isWide(14, 48));
}

// Texts too long for the page are cut at its edge (a wide letter needs both columns); a large value
// keeps its grouping.
TEST_F(MerchandiseVoucherTest, LongTextsAreCutAtTheEdge)
{
    stock::VoucherData data = fixture();
    data.branch = u"OTICA DO CENTRO HISTORICO DE CAMPINAS"_s;
    data.customer = QString(60, u'X');
    data.incomingTotal = 1234567.891;
    data.outgoingTotal = 0;
    const TextPage page = stock::merchandiseVoucher(data);
    EXPECT_EQ(page.lineText(1), u"        O T I C A   D O   C E N T R O   H I S T"_s);
    EXPECT_EQ(page.lineText(8), u"Cliente :"_s + QString(39, u'X'));
    EXPECT_EQ(page.lineText(14), u"V a l o r   R $"_s + QString(8, u' ') + u"1 . 2 3 4 . 5 6 7 , 8 9"_s);
}

// The ESC/P bytes: reset, form of 34 lines, 20 characters per inch; the wide texts between ESC W 1 and
// ESC W 0; accents removed; CR LF after each of the 34 lines, then a form feed.
TEST_F(MerchandiseVoucherTest, EscPBytesCarryTheTypeAndLineCommands)
{
    const QByteArray bytes = stock::merchandiseVoucher(fixture()).toEscP();
    const QByteArray start = esc({'@'}) + esc({'C', 34}) + esc({'M'}) + "\x0f";
    ASSERT_TRUE(bytes.startsWith(start));
    EXPECT_TRUE(bytes.endsWith("\r\n\x0c"));
    const QList<QByteArray> lines = bytes.mid(start.size(), bytes.size() - start.size() - 1).split('\n');
    ASSERT_EQ(lines.size(), 35); // 34 lines and what follows the last line feed (nothing)
    EXPECT_TRUE(lines.last().isEmpty());
    EXPECT_EQ(lines[0], esc({'W', 1}) + "    OTICA CENTRO" + esc({'W', 0}) + "\r");
    EXPECT_EQ(lines[1], "\r");
    EXPECT_EQ(lines[2], QByteArray(48, '-') + "\r");
    EXPECT_EQ(lines[7], "Cliente :MARIA D'AVILA\r");
    EXPECT_EQ(lines[9], esc({'W', 1}) + "   VALE DE MERCADORIA" + esc({'W', 0}) + "\r");
    EXPECT_EQ(lines[11], "Controle: 806   Data: 10/12/2026 Hora: 14:05:09\r");
    EXPECT_EQ(lines[13], esc({'W', 1}) + "Valor R$ " + esc({'W', 0}) + " " + esc({'W', 1}) +
                             "        290,50" + esc({'W', 0}) + "\r");
    EXPECT_EQ(lines[15], "           Este Vale so tem Validade\r");
    EXPECT_EQ(lines[16], "   Com a Assinatura do Responsavel Pela Loja\r");
    EXPECT_EQ(lines[26], esc({'W', 1}) + "      Volte Sempre" + esc({'W', 0}) + "\r");
    for (char ch : bytes)
        EXPECT_LT(static_cast<unsigned char>(ch), 0x80);
}

// With a printer in Admin.ini the bytes go there (a file stands for the device); without one the preview
// opens; a printer that cannot be written is an error.
TEST_F(MerchandiseVoucherTest, VoucherGoesToThePrinterOrThePreview)
{
    const TextPage page = stock::merchandiseVoucher(fixture());
    QTemporaryDir dir;
    const QString device = dir.filePath(u"lp0"_s);
    stock::printVoucher(page, device);
    QFile written(device);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), page.toEscP());

    test::ModalScript modal;
    QStringList previewed;
    modal.on(u"TFrmPreviewVale"_s, [&](QDialog& d) {
        auto& preview = dynamic_cast<stock::TFrmPreviewVale&>(d);
        previewed << preview.page().lineText(10);
        return int(QDialog::Rejected);
    });
    stock::printVoucher(page, u"  "_s);
    EXPECT_EQ(previewed, QStringList{page.lineText(10)});

    EXPECT_THROW(stock::printVoucher(page, dir.filePath(u"no/such/dir/lp0"_s)), std::exception);
}
