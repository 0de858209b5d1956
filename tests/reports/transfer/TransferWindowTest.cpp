// The transfers window driven as a user would: an exit and an entry with their stock, the messages of
// the lookups and of the listing, the listing by period, and "&Imprimir" printing the summary transfer
// report, read back from its PDF.
#include "app/UserRights.h"
#include "db/Query.h"
#include "reports/transfer/TRptTransferenciaGeral.h"
#include "stock/transfer/TFrmTransfereciaSaidaEntrada.h"
#include "support/PdfCheck.h"
#include "support/ScriptedMessages.h"
#include "support/TestDatabase.h"
#include "support/TestModule.h"
#include "support/Widgets.h"

#include "ui/Command.h"
#include <QAction>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace ardeno;
using stock::TFrmTransfereciaSaidaEntrada;
using test::TestDatabase;

namespace {

// What "&Imprimir" handed to the report, and the report's PDF read back.
struct Printed
{
    QString period;
    QString store;
    QStringList lines;
    QSizeF pageMm;
    int calls = 0;
};
Printed printed;

void printToPdf(QWidget*, db::Dataset& items, const QString& period, const QString& store)
{
    reports::TRptTransferenciaGeral report(items);
    report.setPeriodLine(period);
    report.setStoreLine(store);
    const test::PdfCheck pdf([&](const QString& path) { return report.savePdf(path); });
    printed = {period, store, pdf.lines(), pdf.pageSizeMm(), printed.calls + 1};
}

class TransferWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TestDatabase::reset({u"produto"_s, u"transferencia"_s, u"itenstransferencia"_s, u"itenssaidatemp"_s,
                             u"funcionario"_s, u"filial"_s, u"configuracao"_s});
        TestDatabase::reset({u"numerotransferencia"_s}, TestDatabase::Kind::Closings);
        m_db = TestDatabase::connect();
        m_db->execute(u"INSERT INTO configuracao (Nome) VALUES ('OTICA CENTRO')"_s);
        m_db->execute(u"INSERT INTO filial (Codigofilial, Nomefilial) VALUES (3, 'LOJA CENTRO')"_s);
        m_db->execute(u"INSERT INTO funcionario (NomeFuncionario, Ativo) VALUES ('ANA', 'S')"_s);
        m_db->execute(
            u"INSERT INTO produto (CodigoProduto, Descricao, Quantidade, PrecoCusto, PrecoVenda, Ativo) "
            "VALUES (10, 'ARMACAO ACETATO', 20, 40, 99.9, 'S'), (11, 'LENTE CR39', 50, 12.5, 30, 'S')"_s);
        app::setLoginName(u"GERENTE"_s);
        ASSERT_TRUE(m_module.open());
        printed = {};
    }
    double stock(int code)
    {
        return m_db->selectValue(u"SELECT Quantidade FROM produto WHERE CodigoProduto = %1"_s.arg(code))
            .toDouble();
    }

    test::ScriptedMessages m_messages;
    test::TestModule m_module;
    std::unique_ptr<db::Connection> m_db;
};

} // namespace

TEST_F(TransferWindowTest, AnExitAndAnEntryThenTheListingAndItsReport)
{
    TFrmTransfereciaSaidaEntrada w(m_module.store, m_module.closings, m_module.storeIdentity(), u"GERENTE"_s,
                                   m_module.settings.CANCELAMENTO, &printToPdf);
    test::showActive(w);
    test::child<QTabWidget>(w, u"pgc"_s)->setCurrentIndex(1);
    test::press(w, u"btnIncluir"_s);
    EXPECT_FALSE(test::child<QLabel>(w, u"lblControle"_s)->text().isEmpty());
    test::child<QLineEdit>(w, u"edtOs"_s)->setText(u"OS-5"_s);

    // Exit: two frames, found by F1 at cost price.
    test::child<QDoubleSpinBox>(w, u"edtQtdSaida"_s)->setValue(2);
    test::child<QLineEdit>(w, u"edtCodigoSaida"_s)->setText(u"10"_s);
    QTest::keyClick(&w, Qt::Key_F1);
    EXPECT_EQ(test::child<QLineEdit>(w, u"edtPrecoSaida"_s)->text(), u"40,00"_s);
    EXPECT_EQ(test::child<QLineEdit>(w, u"edtTotalSaida"_s)->text(), u"80,00"_s);
    test::press(w, u"btnConfirmaProdutoSaida"_s);
    EXPECT_EQ(test::child<QLineEdit>(w, u"edtTotalTransferenciaSaida"_s)->text(), u"80,00"_s);
    test::press(w, u"btnConfirmaSaida"_s);
    EXPECT_EQ(stock(10), 18);
    EXPECT_TRUE(test::child<QGroupBox>(w, u"gbEntrada"_s)->isVisibleTo(&w));

    // Entry: three lenses; the exit code box is empty now, so F1 fills the entry half.
    test::child<QDoubleSpinBox>(w, u"edtQtdEntrada"_s)->setValue(3);
    test::child<QLineEdit>(w, u"edtCodigoEntrada"_s)->setText(u"11"_s);
    QTest::keyClick(&w, Qt::Key_F1);
    EXPECT_EQ(test::child<QLineEdit>(w, u"edtPrecoEntrada"_s)->text(), u"12,50"_s);
    test::press(w, u"btnConfirmaProdutoEntrada"_s);
    EXPECT_EQ(test::child<QLineEdit>(w, u"edtTotalTransferenciaEntrada"_s)->text(), u"37,50"_s);
    test::press(w, u"btnConfirmaEntrada"_s);
    EXPECT_EQ(stock(11), 53);
    EXPECT_TRUE(m_messages.shown().isEmpty());

    // The lookups' and the listing's messages.
    struct Case
    {
        std::function<void()> run;
        QString text;
    };
    const Case cases[] = {
        {[&] { QTest::keyClick(&w, Qt::Key_F1); }, u"Codigo do Produto em Branco !!!"_s},
        {[&] {
             test::child<QLineEdit>(w, u"edtCodigoSaida"_s)->setText(u"999"_s);
             QTest::keyClick(&w, Qt::Key_F1);
             test::child<QLineEdit>(w, u"edtCodigoSaida"_s)->clear();
         },
         u"Codigo não Encontrado!!!"_s},
        {[&] {
             test::child<QTabWidget>(w, u"pgc"_s)->setCurrentIndex(0); // the listing
             test::press(w, u"btnPorOs"_s);
         },
         u"Nº da OS em Branco !!!"_s},
        {[&] {
             test::child<QLineEdit>(w, u"edtOsConsulta"_s)->setText(u"OS-6"_s);
             test::press(w, u"btnPorOs"_s);
         },
         u"Nº da OS não Encontrado!!!"_s},
    };
    test::child<QLineEdit>(w, u"edtCodigoEntrada"_s)->clear();
    for (const Case& c : cases) {
        m_messages.clear();
        c.run();
        ASSERT_EQ(m_messages.texts(), QStringList{c.text});
        EXPECT_EQ(m_messages.shown()[0].title, u"Atenção"_s);
    }

    // By service order: both movements, with their items.
    test::child<QLineEdit>(w, u"edtOsConsulta"_s)->setText(u"OS-5"_s);
    test::press(w, u"btnPorOs"_s);
    EXPECT_EQ(w.tbTransferenciaLoja.rowCount(), 2);
    EXPECT_EQ(w.tbItensTransferenciaLoja.rowCount(), 2);

    // By period: only what falls in it.
    const QDate today = QDate::currentDate();
    test::child<QDateEdit>(w, u"dtInicial"_s)->setDate(today.addDays(1));
    test::child<QDateEdit>(w, u"dtFinal"_s)->setDate(today.addDays(9));
    test::press(w, u"btnPorData"_s);
    EXPECT_EQ(w.tbTransferenciaLoja.rowCount(), 0);
    test::child<QDateEdit>(w, u"dtInicial"_s)->setDate(today.addDays(-9));
    test::child<QDateEdit>(w, u"dtFinal"_s)->setDate(today);
    test::press(w, u"btnPorData"_s);
    EXPECT_EQ(w.tbTransferenciaLoja.rowCount(), 2);
    ASSERT_EQ(w.tbItensTransferenciaLoja.rowCount(), 2);

    test::press(w, u"btnImprimir"_s);
    ASSERT_EQ(printed.calls, 1);
    const QLocale locale;
    const QString period = u"Relatório de Transferência no Período: "_s +
                           locale.toString(today.addDays(-9), QLocale::ShortFormat) + u" à "_s +
                           locale.toString(today, QLocale::ShortFormat);
    EXPECT_EQ(printed.period, period);
    EXPECT_EQ(printed.store, u"Loja : "_s);
    EXPECT_NEAR(printed.pageMm.width(), 215.9, 0.5); // letter paper
    EXPECT_NEAR(printed.pageMm.height(), 279.4, 0.5);
    const QString day = locale.toString(today, QLocale::ShortFormat);
    const QStringList& l = printed.lines;
    ASSERT_GE(l.size(), 6) << l.join(u'\n').toStdString();
    EXPECT_EQ(l[0], u"Loja : Data : "_s + day);
    EXPECT_EQ(l[1], period + u" Página : 1"_s);
    EXPECT_EQ(l[2], u"OS Data Código Produto Qtd."_s);
    // The quantity as every window shows it.
    EXPECT_EQ(l[3], u"OS-5 "_s + day + u" 10 ARMACAO ACETATO 2,000"_s);
    EXPECT_EQ(l[4], u"OS-5 "_s + day + u" 11 LENTE CR39 3,000"_s);
    EXPECT_EQ(l[5], u"Quantidade de Itens Listados => 2"_s);
}

// Double presses: "&Confirma" adds the line once, each movement is written once, and a line of no
// quantity is refused.
TEST_F(TransferWindowTest, EachConfirmationWritesOnce)
{
    TFrmTransfereciaSaidaEntrada w(m_module.store, m_module.closings, m_module.storeIdentity(), u"GERENTE"_s,
                                   m_module.settings.CANCELAMENTO);
    test::showActive(w);
    test::child<QTabWidget>(w, u"pgc"_s)->setCurrentIndex(1);
    test::press(w, u"btnIncluir"_s);
    test::child<QLineEdit>(w, u"edtOs"_s)->setText(u"OS-9"_s);
    test::child<QLineEdit>(w, u"edtCodigoSaida"_s)->setText(u"10"_s);
    QTest::keyClick(&w, Qt::Key_F1);
    test::press(w, u"btnConfirmaProdutoSaida"_s); // quantity 0
    EXPECT_EQ(m_messages.texts(), QStringList{u"Quantidade Zerada !!!"_s});
    EXPECT_EQ(w.tbItensSaida.rowCount(), 0);
    m_messages.clear();
    // Nothing listed: "Confirma Saida" is not shown, so no transfer without items can be written (one
    // whose only line was taken out again is refused, below for the entry).
    EXPECT_FALSE(test::child<QPushButton>(w, u"btnConfirmaSaida"_s)->isVisible());
    EXPECT_EQ(m_db->selectValue(u"SELECT COUNT(*) FROM transferencia"_s).toInt(), 0);
    test::child<QDoubleSpinBox>(w, u"edtQtdSaida"_s)->setValue(2);
    test::press(w, u"btnConfirmaProdutoSaida"_s);
    test::pressAgain(w, u"btnConfirmaProdutoSaida"_s);
    EXPECT_EQ(w.tbItensSaida.rowCount(), 1);
    test::press(w, u"btnConfirmaSaida"_s);
    test::pressAgain(w, u"btnConfirmaSaida"_s);
    EXPECT_EQ(stock(10), 18);

    // An entry whose only line was taken out again is not confirmed (it wrote a header of no items).
    test::child<QDoubleSpinBox>(w, u"edtQtdEntrada"_s)->setValue(1);
    test::child<QLineEdit>(w, u"edtCodigoEntrada"_s)->setText(u"11"_s);
    QTest::keyClick(&w, Qt::Key_F1);
    test::press(w, u"btnConfirmaProdutoEntrada"_s);
    m_messages.answerYes();
    test::child<QAction>(w, u"actExcluirProdutoEntrada"_s)->trigger(); // the list's pop-up
    test::press(w, u"btnConfirmaEntrada"_s);
    EXPECT_EQ(m_messages.texts().last(),
              u"Nenhum produto na lista desta transferência: inclua os produtos antes de confirmar !!!"_s);
    EXPECT_EQ(m_db->selectValue(u"SELECT COUNT(*) FROM transferencia"_s).toInt(), 1);
    m_messages.clear();

    test::child<QDoubleSpinBox>(w, u"edtQtdEntrada"_s)->setValue(3);
    test::child<QLineEdit>(w, u"edtCodigoEntrada"_s)->setText(u"11"_s);
    QTest::keyClick(&w, Qt::Key_F1);
    test::press(w, u"btnConfirmaProdutoEntrada"_s);
    test::pressAgain(w, u"btnConfirmaProdutoEntrada"_s);
    test::press(w, u"btnConfirmaEntrada"_s);
    test::pressAgain(w, u"btnConfirmaEntrada"_s);
    EXPECT_EQ(stock(11), 53);
    const auto count = [this](const QString& sql) { return m_db->selectValue(sql).toInt(); };
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM transferencia"_s), 2);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM itenstransferencia"_s), 2);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM transferencia WHERE OS = ''"_s), 0);
    EXPECT_TRUE(m_messages.texts().isEmpty()) << m_messages.texts().join(u" | "_s).toStdString();

    // The next transfer starts from "Incluir" as before, its exit half shown again, and both its halves
    // are confirmed.
    test::press(w, u"btnIncluir"_s);
    test::child<QDoubleSpinBox>(w, u"edtQtdSaida"_s)->setValue(1);
    test::child<QLineEdit>(w, u"edtCodigoSaida"_s)->setText(u"10"_s);
    QTest::keyClick(&w, Qt::Key_F1);
    test::press(w, u"btnConfirmaProdutoSaida"_s);
    test::press(w, u"btnConfirmaSaida"_s);
    EXPECT_EQ(stock(10), 17);
    test::child<QDoubleSpinBox>(w, u"edtQtdEntrada"_s)->setValue(1);
    test::child<QLineEdit>(w, u"edtCodigoEntrada"_s)->setText(u"11"_s);
    QTest::keyClick(&w, Qt::Key_F1);
    test::press(w, u"btnConfirmaProdutoEntrada"_s);
    test::press(w, u"btnConfirmaEntrada"_s);
    EXPECT_EQ(stock(11), 54);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM transferencia"_s), 4);
}

// After "Confirma Entrada" the window shows what the server holds: every product of the transfer read
// again with the stock the entry left it (not the last product looked up with its stock before), the
// code typed cleared and nothing left to add.
TEST_F(TransferWindowTest, AfterTheEntryTheWindowShowsWhatTheServerHolds)
{
    TFrmTransfereciaSaidaEntrada w(m_module.store, m_module.closings, m_module.storeIdentity(), u"GERENTE"_s,
                                   m_module.settings.CANCELAMENTO);
    test::showActive(w);
    test::child<QTabWidget>(w, u"pgc"_s)->setCurrentIndex(1);
    test::press(w, u"btnIncluir"_s);
    test::child<QLineEdit>(w, u"edtOs"_s)->setText(u"OS-12"_s);
    test::child<QDoubleSpinBox>(w, u"edtQtdSaida"_s)->setValue(2);
    test::child<QLineEdit>(w, u"edtCodigoSaida"_s)->setText(u"10"_s);
    QTest::keyClick(&w, Qt::Key_F1);
    test::press(w, u"btnConfirmaProdutoSaida"_s);
    test::press(w, u"btnConfirmaSaida"_s);
    ASSERT_EQ(stock(10), 18);

    const QAbstractItemModel* products = test::child<QTableView>(w, u"grdProdutoEntrada"_s)->model();
    for (const auto& [code, quantity] : {std::pair{u"11"_s, 3.0}, std::pair{u"10"_s, 1.0}}) {
        test::child<QDoubleSpinBox>(w, u"edtQtdEntrada"_s)->setValue(quantity);
        test::child<QLineEdit>(w, u"edtCodigoEntrada"_s)->setText(code);
        QTest::keyClick(&w, Qt::Key_F1);
        test::press(w, u"btnConfirmaProdutoEntrada"_s);
    }
    // The last product looked up shows its stock before the entry.
    ASSERT_EQ(products->rowCount(), 1);
    ASSERT_EQ(products->index(0, 2).data().toString(), u"18,000"_s);

    test::press(w, u"btnConfirmaEntrada"_s);
    ASSERT_EQ(stock(10), 19);
    ASSERT_EQ(stock(11), 53);
    EXPECT_TRUE(test::child<QLineEdit>(w, u"edtCodigoEntrada"_s)->text().isEmpty());
    EXPECT_TRUE(test::child<QTableView>(w, u"grdProdutoEntrada"_s)->isVisible());
    ASSERT_EQ(products->rowCount(), 2);
    const QStringList shown{
        products->index(0, 1).data().toString() + u' ' + products->index(0, 2).data().toString(),
        products->index(1, 1).data().toString() + u' ' + products->index(1, 2).data().toString()};
    EXPECT_EQ(shown, (QStringList{u"ARMACAO ACETATO 19,000"_s, u"LENTE CR39 53,000"_s}));
    EXPECT_FALSE(test::child<QPushButton>(w, u"btnConfirmaProdutoEntrada"_s)->isVisible());
    EXPECT_EQ(test::child<QTableView>(w, u"grdItensEntrada"_s)->model()->rowCount(), 2);
    EXPECT_TRUE(test::child<QPushButton>(w, u"btnIncluir"_s)->isEnabled());
    EXPECT_TRUE(m_messages.shown().isEmpty()) << m_messages.texts().join(u" | "_s).toStdString();
}

// The session holding the list being prepared is lost (killed on the server, as a restart or a network
// loss would): the list goes on on the new session as the clerk sees it. The next product joins it, the
// total counts every line, and the confirmation stores them all, without a message.
TEST_F(TransferWindowTest, AScratchListOutlivesItsSession)
{
    TFrmTransfereciaSaidaEntrada w(m_module.store, m_module.closings, m_module.storeIdentity(), u"GERENTE"_s,
                                   m_module.settings.CANCELAMENTO);
    test::showActive(w);
    test::child<QTabWidget>(w, u"pgc"_s)->setCurrentIndex(1);
    test::press(w, u"btnIncluir"_s);
    test::child<QDoubleSpinBox>(w, u"edtQtdSaida"_s)->setValue(2);
    test::child<QLineEdit>(w, u"edtCodigoSaida"_s)->setText(u"10"_s);
    QTest::keyClick(&w, Qt::Key_F1);
    test::press(w, u"btnConfirmaProdutoSaida"_s);
    ASSERT_EQ(w.tbItensSaida.rowCount(), 1);
    EXPECT_EQ(test::child<QLineEdit>(w, u"edtTotalTransferenciaSaida"_s)->text(), u"80,00"_s);

    TestDatabase::killSession(m_module.store.threadId());
    test::child<QDoubleSpinBox>(w, u"edtQtdSaida"_s)->setValue(1);
    test::child<QLineEdit>(w, u"edtCodigoSaida"_s)->setText(u"11"_s);
    QTest::keyClick(&w, Qt::Key_F1);
    test::press(w, u"btnConfirmaProdutoSaida"_s); // no error box: the command ran to its end
    EXPECT_TRUE(m_messages.texts().isEmpty()) << m_messages.texts().join(u" | "_s).toStdString();
    EXPECT_EQ(w.tbItensSaida.rowCount(), 2);
    EXPECT_EQ(test::child<QLineEdit>(w, u"edtTotalTransferenciaSaida"_s)->text(), u"92,50"_s);

    test::press(w, u"btnConfirmaSaida"_s);
    EXPECT_TRUE(m_messages.texts().isEmpty()) << m_messages.texts().join(u" | "_s).toStdString();
    EXPECT_EQ(stock(10), 18);
    EXPECT_EQ(m_db->selectValue(u"SELECT COUNT(*) FROM itenstransferencia"_s).toInt(), 2);
}

// Removing a scratch row asks first and lowers the running total by that row.
TEST_F(TransferWindowTest, RemovingAScratchRowLowersTheRunningTotal)
{
    TFrmTransfereciaSaidaEntrada w(m_module.store, m_module.closings, m_module.storeIdentity(), u"GERENTE"_s,
                                   m_module.settings.CANCELAMENTO);
    test::showActive(w);
    test::child<QTabWidget>(w, u"pgc"_s)->setCurrentIndex(1);
    test::press(w, u"btnIncluir"_s);
    for (const auto& [code, qt] : {std::pair{u"10"_s, 1.0}, std::pair{u"11"_s, 4.0}}) {
        test::child<QDoubleSpinBox>(w, u"edtQtdSaida"_s)->setValue(qt);
        test::child<QLineEdit>(w, u"edtCodigoSaida"_s)->setText(code);
        QTest::keyClick(&w, Qt::Key_F1);
        test::press(w, u"btnConfirmaProdutoSaida"_s);
        test::press(w, u"btnProximoSaida"_s);
    }
    EXPECT_EQ(test::child<QLineEdit>(w, u"edtTotalTransferenciaSaida"_s)->text(), u"90,00"_s);
    m_messages.answerNo();
    test::child<QAction>(w, u"actExcluirProdutoSaida"_s)->trigger(); // the list's pop-up
    EXPECT_EQ(w.tbItensSaida.rowCount(), 2);
    m_messages.answerYes();
    test::child<QAction>(w, u"actExcluirProdutoSaida"_s)->trigger(); // the list stands on the last row added
    EXPECT_EQ(m_messages.shown()[1].text, u"Deseja excluir o Registro ?"_s);
    EXPECT_EQ(m_messages.shown()[1].title, u"Exclusão"_s);
    EXPECT_EQ(w.tbItensSaida.rowCount(), 1);
    EXPECT_EQ(test::child<QLineEdit>(w, u"edtTotalTransferenciaSaida"_s)->text(), u"40,00"_s);
}

// Each half's "F1 - Localizar Produto Por Codigo" label, clicked, finds its own code at sale price;
// Enter in the listing's service order box searches by it ("Por &OS" is the window's default button).
TEST_F(TransferWindowTest, TheLabelFindsTheCodeAndEnterSearchesByServiceOrder)
{
    TFrmTransfereciaSaidaEntrada w(m_module.store, m_module.closings, m_module.storeIdentity(), u"GERENTE"_s,
                                   m_module.settings.CANCELAMENTO);
    test::showActive(w);
    test::child<QTabWidget>(w, u"pgc"_s)->setCurrentIndex(1);
    test::press(w, u"btnIncluir"_s);
    test::child<QDoubleSpinBox>(w, u"edtQtdSaida"_s)->setValue(2);
    test::child<QLineEdit>(w, u"edtCodigoSaida"_s)->setText(u"10"_s);
    QTest::mouseClick(test::child<QLabel>(w, u"lblF1Saida"_s), Qt::LeftButton);
    EXPECT_TRUE(test::child<QTableView>(w, u"grdProdutoSaida"_s)->isVisible());
    EXPECT_EQ(test::child<QLineEdit>(w, u"edtPrecoSaida"_s)->text(), u"99,90"_s);
    EXPECT_EQ(test::child<QLineEdit>(w, u"edtTotalSaida"_s)->text(), u"199,80"_s);
    EXPECT_TRUE(m_messages.texts().isEmpty()) << m_messages.texts().join(u" | "_s).toStdString();
    EXPECT_FALSE(test::child<QPushButton>(w, u"btnProximoSaida"_s)->isDefault());

    test::child<QTabWidget>(w, u"pgc"_s)->setCurrentIndex(0);
    test::child<QLineEdit>(w, u"edtOsConsulta"_s)->setFocus();
    QTest::keyClick(test::child<QLineEdit>(w, u"edtOsConsulta"_s), Qt::Key_Return);
    EXPECT_EQ(m_messages.texts(), QStringList{u"Nº da OS em Branco !!!"_s});
}

// Not a check: with ARDENO_SCREENSHOTS=<folder> (run under Xvfb), saves the transfers window over the
// demo data (both halves and the listing) and the first page of the summary report as PNG files.
TEST_F(TransferWindowTest, Screenshots)
{
    const QString folder = qEnvironmentVariable("ARDENO_SCREENSHOTS");
    if (folder.isEmpty())
        GTEST_SKIP() << "ARDENO_SCREENSHOTS not set";
    TestDatabase::reset({u"produto"_s, u"transferencia"_s, u"itenstransferencia"_s});
    TestDatabase::loadDemo();

    TFrmTransfereciaSaidaEntrada w(m_module.store, m_module.closings, m_module.storeIdentity(), u"GERENTE"_s,
                                   m_module.settings.CANCELAMENTO);
    test::showActive(w);
    test::child<QTabWidget>(w, u"pgc"_s)->setCurrentIndex(1);
    test::press(w, u"btnIncluir"_s);
    test::child<QLineEdit>(w, u"edtOs"_s)->setText(u"OS-1207"_s);
    for (const auto& [code, qt] :
         {std::pair{u"12"_s, 2.0}, std::pair{u"40"_s, 1.0}, std::pair{u"75"_s, 3.0}}) {
        test::child<QDoubleSpinBox>(w, u"edtQtdSaida"_s)->setValue(qt);
        test::child<QLineEdit>(w, u"edtCodigoSaida"_s)->setText(code);
        QTest::keyClick(&w, Qt::Key_F1);
        test::press(w, u"btnConfirmaProdutoSaida"_s);
        if (code != u"75")
            test::press(w, u"btnProximoSaida"_s);
    }
    QTest::qWait(300);
    w.grab().save(folder + u"/transfer-exit.png"_s);
    test::press(w, u"btnConfirmaSaida"_s);
    for (const auto& [code, qt] : {std::pair{u"12"_s, 2.0}, std::pair{u"40"_s, 1.0}}) {
        test::child<QDoubleSpinBox>(w, u"edtQtdEntrada"_s)->setValue(qt);
        test::child<QLineEdit>(w, u"edtCodigoEntrada"_s)->setText(code);
        QTest::keyClick(&w, Qt::Key_F1);
        test::press(w, u"btnConfirmaProdutoEntrada"_s);
    }
    QTest::qWait(300);
    w.grab().save(folder + u"/transfer-entry.png"_s);
    test::press(w, u"btnConfirmaEntrada"_s);
    QTest::qWait(300);
    w.grab().save(folder + u"/transfer-entry-stored.png"_s);

    test::child<QTabWidget>(w, u"pgc"_s)->setCurrentIndex(0);
    test::child<QDateEdit>(w, u"dtInicial"_s)->setDate(QDate::currentDate().addDays(-60));
    test::child<QDateEdit>(w, u"dtFinal"_s)->setDate(QDate::currentDate());
    test::press(w, u"btnPorData"_s);
    QTest::qWait(300);
    w.grab().save(folder + u"/transfer-listing.png"_s);

    reports::TRptTransferenciaGeral report(w.tbItensTransferenciaLoja);
    report.setPeriodLine(reports::TRptTransferenciaGeral::periodLine(
        test::child<QDateEdit>(w, u"dtInicial"_s)->date(), test::child<QDateEdit>(w, u"dtFinal"_s)->date()));
    report.setStoreLine(u"Loja : "_s);
    const QString pdf = folder + u"/transfer-report.pdf"_s;
    ASSERT_TRUE(report.savePdf(pdf));
    test::runTool(u"pdftoppm"_s, {u"-png"_s, u"-r"_s, u"80"_s, u"-f"_s, u"1"_s, u"-l"_s, u"1"_s, pdf,
                                  folder + u"/transfer-report"_s});
}
