// The exchange window "Troca de Produtos" driven as the user drives it, against the server.
#include "app/UserRights.h"
#include "db/Unit.h"
#include "stock/exchange/MerchandiseVoucher.h"
#include "stock/exchange/TFrmDevolucao01.h"
#include "support/ModalScript.h"
#include "support/ScriptedMessages.h"
#include "support/TestDatabase.h"
#include "support/TestModule.h"
#include "support/Widgets.h"
#include "ui/Command.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace ardeno;
using stock::TFrmDevolucao01;
using test::TestDatabase;

namespace {

// The first key opens the cell's editor, which takes the rest.
void typeIntoCell(QTableView* grid, const QString& text)
{
    QTest::keyClicks(grid, text.left(1));
    QApplication::processEvents();
    QTest::keyClicks(QApplication::focusWidget(), text.mid(1));
}

// The grid gets the focus, as when the clerk clicks into it or tabs to it.
void enterGrid(QWidget& w, const QString& grid)
{
    test::child<QTableView>(w, grid)->setFocus();
    QApplication::processEvents();
}

// The grid's focus goes to another control of the window.
void leaveGrid(QWidget& w, const QString& grid)
{
    test::child<QTableView>(w, grid)->setFocus();
    QApplication::processEvents();
    test::child<QPushButton>(w, u"BitBtn2"_s)->setFocus();
    QApplication::processEvents();
}

// Insert in the grid: a new row.
void newRow(QWidget& w, const QString& grid)
{
    QTest::keyClick(test::child<QTableView>(w, grid), Qt::Key_Insert);
    QApplication::processEvents();
}

// Tab out of the current row's cell in that column: the column's exit runs. (The grid first settles
// where the last exit put it.)
void leaveColumn(QWidget& w, const QString& name, int column)
{
    QTableView* grid = test::child<QTableView>(w, name);
    QApplication::processEvents();
    if (grid->currentIndex().column() != column)
        grid->setCurrentIndex(grid->model()->index(grid->currentIndex().row(), column));
    QTest::keyClick(grid, Qt::Key_Tab);
    QApplication::processEvents();
}

// The ellipsis of the current row's "Codigo" cell: the cell clicked, its editor opened with F2, the
// button clicked.
void pressEllipsis(QWidget& w, const QString& name)
{
    QTableView* grid = test::child<QTableView>(w, name);
    grid->setFocus();
    QApplication::processEvents();
    const QModelIndex code = grid->model()->index(grid->currentIndex().row(), 0);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(code).center());
    QTest::keyClick(grid, Qt::Key_F2);
    QApplication::processEvents();
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    QTest::mouseClick(test::child<QToolButton>(*editor, {}), Qt::LeftButton);
    QApplication::processEvents(); // the list opens once the click has ended
}

// Chooses a name in a list box as the clerk does: a click opens its list, the arrow keys go down to the
// name and Enter chooses it.
void chooseInList(QWidget& w, const QString& name, const QString& item)
{
    auto* box = test::child<QComboBox>(w, name);
    ASSERT_TRUE(box->isVisible() && box->isEnabled()) << name.toStdString();
    const int row = box->findText(item);
    ASSERT_GE(row, 0) << item.toStdString();
    QTest::mouseClick(box, Qt::LeftButton);
    QAbstractItemView* list = box->view();
    ASSERT_TRUE(list->isVisible()) << name.toStdString() << ": its list did not open";
    QTest::keyClick(list, Qt::Key_Home);
    for (int i = 0; i < row; ++i)
        QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_FALSE(list->isVisible());
    // The list was a window of its own: the exchange window is the active one again once it has closed.
    test::showActive(*w.window());
}

class ExchangeWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
        TestDatabase::reset({u"produto"_s, u"nota"_s, u"itensnota"_s, u"saida"_s, u"itenssaida"_s, u"vales"_s,
                             u"caixa"_s, u"receber"_s, u"cliente"_s, u"funcionario"_s, u"configuracao"_s,
                             u"filial"_s});
        m_db = TestDatabase::connect();
        m_db->execute(u"DROP TRIGGER IF EXISTS receber_falha"_s);
        m_db->execute(
            u"INSERT INTO produto (CodigoProduto, Descricao, Referencia, Quantidade, Preco, PrecoVenda, "
            "PrecoCusto) VALUES (1001, 'OCULOS SOLAR AVIADOR', 'SL3025', 10, 140, 150, 60), "
            "(1002, 'ARMACAO ACETATO', 'AC10', 5, 75, 80, 30), "
            "(2001, 'ESTOJO RIGIDO', 'EST1', 40, 10, 12.5, 4)"_s);
        m_db->execute(u"INSERT INTO cliente (Codigocliente, Nome) VALUES (55, 'MARIA DE SOUZA'), "
                      "(56, 'JOSE PEREIRA')"_s);
        m_db->execute(
            u"INSERT INTO funcionario (CodigoFuncionario, NomeFuncionario) VALUES (3, 'JOAO VENDEDOR'), "
            "(4, 'ANA CAIXA')"_s);
        m_db->execute(u"INSERT INTO configuracao (Nome, Endereco, Bairro, Cidade, Tel1) VALUES ('OTICA', "
                      "'RUA DAS FLORES, 100', 'CENTRO', 'CAMPINAS', '(19) 3232-4545')"_s);
        m_db->execute(u"INSERT INTO filial (Codigofilial, Nomefilial) VALUES (2, 'OTICA CENTRO')"_s);
        app::setLoginName(u"GERENTE"_s);
        ASSERT_TRUE(m_module.open());
    }
    void TearDown() override
    {
        m_db->execute(u"DROP TRIGGER IF EXISTS receber_falha"_s);
        QLocale::setDefault(QLocale::c());
    }

    std::unique_ptr<TFrmDevolucao01> open()
    {
        auto w = std::make_unique<TFrmDevolucao01>(m_module.store, m_module.storeIdentity(), u"GERENTE"_s,
                                                   m_module.settings.IMPRESSORAVALE);
        test::showActive(*w);
        return w;
    }

    // "&Incluir", the customer chosen in its list box (MARIA DE SOUZA, 55), the header posted, and the
    // returned goods entered as typed in the grid.
    static void startWithReturned(TFrmDevolucao01& w, const QList<std::pair<double, double>>& items)
    {
        test::press(w, u"btnIncluir"_s);
        chooseInList(w, u"cbFornecedor"_s, u"MARIA DE SOUZA"_s);
        EXPECT_EQ(w.nota().field(u"Codigofornecedor").asInteger(), 55);
        w.nota().field(u"Data").setValue(QDate::currentDate());
        enterGrid(w, u"DBGrid1"_s);
        for (const auto& [code, qt] : items) {
            newRow(w, u"DBGrid1"_s);
            w.itensNota().edit();
            w.itensNota().field(u"Codigoproduto").setValue(code);
            leaveColumn(w, u"DBGrid1"_s, 0);
            w.itensNota().field(u"Qt").setValue(qt);
            leaveColumn(w, u"DBGrid1"_s, 2);
        }
    }
    static void enterTaken(TFrmDevolucao01& w, const QList<std::pair<double, double>>& items)
    {
        for (const auto& [code, qt] : items) {
            newRow(w, u"DBGrid2"_s);
            w.itensSaida().edit();
            w.itensSaida().field(u"Codigoproduto").setValue(code);
            leaveColumn(w, u"DBGrid2"_s, 0);
            w.itensSaida().field(u"Qt").setValue(qt);
        }
    }

    double stock(int code)
    {
        return m_db->selectValue(u"SELECT Quantidade FROM produto WHERE CodigoProduto = %1"_s.arg(code))
            .toDouble();
    }
    int count(const QString& sql) { return m_db->selectValue(sql).toInt(); }

    std::unique_ptr<db::Connection> m_db;
    test::TestModule m_module;
    test::ScriptedMessages m_messages;
    test::ModalScript m_modal;
};

} // namespace

// An exchange from "&Incluir" to "&Fechar": the window's heights in each state, the stock warning, the
// closes with their questions, the voucher of "&Calcular", and the refusals of second closes.
TEST_F(ExchangeWindowTest, AnExchangeFromStartToSettlement)
{
    auto w = open();
    EXPECT_EQ(w->windowTitle(), u"Troca de Produtos"_s);
    EXPECT_EQ(w->height(), TFrmDevolucao01::fullHeight);
    EXPECT_FALSE(test::child<QComboBox>(*w, u"DBLookupComboBox2"_s)->isVisible());
    EXPECT_FALSE(test::child<QComboBox>(*w, u"ComboBox1"_s)->isVisible());
    EXPECT_TRUE(test::child<QWidget>(*w, u"barEntradaBrowse"_s)->isVisible());
    EXPECT_FALSE(test::child<QWidget>(*w, u"barEntradaEdit"_s)->isVisible());

    test::press(*w, u"btnIncluir"_s);
    EXPECT_EQ(w->height(), TFrmDevolucao01::incomingHeight);
    EXPECT_FALSE(test::child<QGroupBox>(*w, u"gbSaida"_s)->isVisible());
    EXPECT_TRUE(test::child<QWidget>(*w, u"barEntradaEdit"_s)->isVisible());
    EXPECT_FALSE(test::child<QWidget>(*w, u"barEntradaNav"_s)->isVisible());
    test::press(*w, u"btnCancelar"_s);
    startWithReturned(*w, {{1001, 3}});
    EXPECT_EQ(w->itensNota().field(u"Preco").asFloat(), 150);
    EXPECT_TRUE(m_messages.texts().isEmpty());
    w->itensNota().post();
    EXPECT_EQ(test::child<QLabel>(*w, u"lblTotalEntrada"_s)->text(), u"R$ 450,00"_s);
    w->itensNota().edit();

    // More than the stock: a warning only (although a return raises the stock).
    w->itensNota().field(u"Qt").setValue(11);
    leaveColumn(*w, u"DBGrid1"_s, 2);
    EXPECT_EQ(m_messages.texts(), QStringList{u"Quantidade em Estoque é:10"_s});
    w->itensNota().field(u"Qt").setValue(3);
    m_messages.clear();

    m_messages.answerYes();
    test::press(*w, u"SpeedButton1"_s);
    EXPECT_EQ(m_messages.texts(), QStringList{u"Confirma o Fechamento da Entrada da Troca?"_s});
    EXPECT_EQ(stock(1001), 13);
    EXPECT_EQ(w->height(), TFrmDevolucao01::fullHeight);
    EXPECT_TRUE(test::child<QGroupBox>(*w, u"gbSaida"_s)->isVisible());
    EXPECT_TRUE(test::child<QCheckBox>(*w, u"chkFechada"_s)->isChecked());
    EXPECT_EQ(w->saida().field(u"Cliente").asString(), u"MARIA DE SOUZA"_s);
    EXPECT_FALSE(test::child<QLineEdit>(*w, u"edtCodigoNotaS"_s)->text().isEmpty());

    m_messages.clear();
    test::press(*w, u"SpeedButton1"_s);
    EXPECT_EQ(m_messages.texts(), QStringList{u"Nota já Foi Fechada"_s});
    EXPECT_EQ(stock(1001), 13);

    enterTaken(*w, {{1002, 2}});
    EXPECT_EQ(w->itensSaida().field(u"Produto").asString(), u"ARMACAO ACETATO"_s);
    EXPECT_EQ(w->itensSaida().field(u"Preco").asFloat(), 80);

    // The store owes 290: "Diferença de Valores" and the voucher (previewed: no printer configured).
    m_messages.clear();
    QStringList voucher;
    m_modal.on(u"TFrmPreviewVale"_s, [&](QDialog& d) {
        const stock::TextPage& page = dynamic_cast<stock::TFrmPreviewVale&>(d).page();
        for (int line = 1; line <= page.lines(); ++line)
            voucher << page.lineText(line);
        return int(QDialog::Rejected);
    });
    test::press(*w, u"BitBtn2"_s);
    EXPECT_EQ(m_messages.texts(), QStringList{u"Diferença de Valores"_s});
    ASSERT_EQ(voucher.size(), 34);
    EXPECT_EQ(voucher[0], u"        O T I C A   C E N T R O"_s);
    EXPECT_EQ(voucher[3], u"RUA DAS FLORES, 100"_s);
    EXPECT_EQ(voucher[7], u"Cliente :MARIA DE SOUZA"_s);
    EXPECT_TRUE(voucher[13].endsWith(u"2 9 0 , 0 0"_s));
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM vales"_s), 0); // nothing records the voucher

    m_messages.clear();
    m_messages.answerYes();
    test::press(*w, u"BitBtn1"_s);
    EXPECT_EQ(m_messages.texts(), QStringList{u"Confirma o Fechamento da Saída da Troca?"_s});
    EXPECT_EQ(stock(1002), 3);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM vales WHERE Valor = 290"_s), 1);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM receber WHERE Total = -290"_s), 1);
    EXPECT_EQ(w->saida().field(u"Fechada").asString(), u"1"_s);
    EXPECT_FALSE(test::child<QPushButton>(*w, u"BitBtn1"_s)->isEnabled());
    EXPECT_FALSE(test::child<QPushButton>(*w, u"BitBtn2"_s)->isEnabled());

    // The button is off now; with it on again (the window turns it on for the next exchange, whose
    // outgoing list reaches back to this closed sale), the close itself refuses the closed sale.
    m_messages.clear();
    test::child<QPushButton>(*w, u"BitBtn1"_s)->setEnabled(true);
    test::press(*w, u"BitBtn1"_s);
    EXPECT_EQ(m_messages.texts(), QStringList{u"Troca já Foi Fechada"_s});
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM receber"_s), 1);

    // The closed exchange's documents stay: neither half is deleted.
    m_messages.clear();
    test::press(*w, u"btnExcluir"_s);
    test::press(*w, u"btnExcluirS"_s);
    EXPECT_EQ(m_messages.texts(), (QStringList{u"Nota já Foi Fechada"_s, u"Troca já Foi Fechada"_s}));
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM nota"_s), 1);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM saida"_s), 1);
}

// The goods taken are worth more: "&Calcular" shows the employee and the payment type, and "&Fechar"
// writes them into the cash book.
TEST_F(ExchangeWindowTest, CustomerPaysTheDifference)
{
    auto w = open();
    startWithReturned(*w, {{2001, 1}});
    m_messages.answerYes();
    test::press(*w, u"SpeedButton1"_s);
    enterTaken(*w, {{1002, 1}});
    test::press(*w, u"BitBtn2"_s);
    EXPECT_TRUE(m_messages.texts().size() == 1); // only the closing question so far
    EXPECT_TRUE(test::child<QComboBox>(*w, u"DBLookupComboBox2"_s)->isVisible());
    EXPECT_TRUE(test::child<QComboBox>(*w, u"ComboBox1"_s)->isVisible());
    chooseInList(*w, u"DBLookupComboBox2"_s, u"JOAO VENDEDOR"_s);
    EXPECT_EQ(w->saida().field(u"CodigoFuncionario").asInteger(), 3);
    test::child<QComboBox>(*w, u"ComboBox1"_s)->setCurrentText(u"PIX"_s);
    EXPECT_EQ(test::child<QComboBox>(*w, u"DBLookupComboBox2"_s)->currentText(), u"JOAO VENDEDOR"_s);
    // With ARDENO_SCREENSHOTS=<folder>, the window as the customer pays (not a check).
    if (const QString folder = qEnvironmentVariable("ARDENO_SCREENSHOTS"); !folder.isEmpty())
        w->grab().save(folder + u"/troca-5-pagamento.png"_s);
    m_messages.answerYes();
    test::press(*w, u"BitBtn1"_s);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM caixa WHERE Credito = 67.5 AND especie = 'PIX' AND "
                    "CodigoFuncionario = 3 AND NomeFuncionario = 'JOAO VENDEDOR'"_s),
              1);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM nota WHERE Codigofuncionario = 3"_s), 1);
}

// Two exchanges in one sitting: each sale is settled against the note it was created for, wherever the
// incoming half's navigation stands.
TEST_F(ExchangeWindowTest, EachSaleIsSettledAgainstItsOwnNote)
{
    auto w = open();
    startWithReturned(*w, {{1001, 1}});
    m_messages.answerYes();
    test::press(*w, u"SpeedButton1"_s);
    const qint64 first = w->nota().field(u"Codigonota").asInteger();
    startWithReturned(*w, {{2001, 4}});
    m_messages.answerYes();
    test::press(*w, u"SpeedButton1"_s);
    const qint64 second = w->nota().field(u"Codigonota").asInteger();
    ASSERT_NE(first, second);
    EXPECT_EQ(w->saida().rowCount(), 2);
    enterTaken(*w, {{2001, 1}});
    test::press(*w, u"btnPrimeiro"_s);
    EXPECT_EQ(w->nota().field(u"Codigonota").asInteger(), first);
    m_messages.answerYes();
    test::press(*w, u"BitBtn1"_s);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM vales WHERE CodigoNota01 = %1 AND Valor = 37.5"_s.arg(second)), 1);
}

// The closes refuse what they cannot close, with a message and without writing; an item whose product
// is gone is reported ("Erro Nº 50") and the rest is closed.
TEST_F(ExchangeWindowTest, RefusalsAndTheMissingProduct)
{
    auto w = open();
    test::press(*w, u"BitBtn1"_s); // "&Fechar" before any exchange
    test::press(*w, u"btnIncluir"_s);
    w->nota().field(u"Codigofornecedor").setValue(56);
    // Once an exchange is begun, "&Fechar" (the outgoing half's close) is out of reach until "Fechar
    // Entrada": its half is not shown.
    EXPECT_FALSE(test::child<QPushButton>(*w, u"BitBtn1"_s)->isVisible());
    test::press(*w, u"SpeedButton1"_s); // "Fechar Entrada" without items
    EXPECT_EQ(m_messages.texts(),
              (QStringList{u"Feche a Entrada da Troca antes de Fechar a Saída !!!"_s,
                           u"Inclua os Produtos Devolvidos antes de Fechar a Entrada !!!"_s}));
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM nota WHERE Fechada = '1'"_s), 0);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM saida"_s), 0);

    m_messages.clear();
    newRow(*w, u"DBGrid1"_s);
    w->itensNota().edit();
    w->itensNota().field(u"Codigoproduto").setValue(4242);
    w->itensNota().field(u"Qt").setValue(1);
    w->itensNota().field(u"Preco").setValue(10);
    newRow(*w, u"DBGrid1"_s);
    w->itensNota().edit();
    w->itensNota().field(u"Codigoproduto").setValue(1001);
    w->itensNota().field(u"Qt").setValue(1);
    w->itensNota().field(u"Preco").setValue(150);
    m_messages.answerYes();
    test::press(*w, u"SpeedButton1"_s);
    EXPECT_EQ(m_messages.texts(), (QStringList{u"Confirma o Fechamento da Entrada da Troca?"_s,
                                               u"Erro Nº 50, Comunique ao Suporte"_s}));
    EXPECT_EQ(stock(1001), 11);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM itensnota WHERE fechada = '1'"_s), 2);

    m_messages.clear();
    test::press(*w, u"BitBtn1"_s); // no goods taken
    EXPECT_EQ(m_messages.texts(), QStringList{u"Inclua os Produtos da Saída antes de Fechar a Troca !!!"_s});
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM saida WHERE Fechada = '1'"_s), 0);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM receber"_s), 0);

    // A closed note is not deleted: its goods went back into stock (before, its note and items went
    // and the stock stayed without a document).
    m_messages.clear();
    test::press(*w, u"btnExcluir"_s);
    EXPECT_EQ(m_messages.texts(), QStringList{u"Nota já Foi Fechada"_s});
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM nota"_s), 1);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM itensnota"_s), 2);
}

// A second "Incluir" shows a blank exchange: none of the last one's items or totals under its new header.
// "Fechar Entrada" without a customer is refused before anything is written. Closing the window takes
// away an outgoing header "Fechar Entrada" created and left without goods; one with goods stays.
TEST_F(ExchangeWindowTest, EachExchangeStartsBlankAndLeavesNoEmptyHeaderBehind)
{
    auto w = open();
    startWithReturned(*w, {{1001, 2}});
    m_messages.answerYes();
    test::press(*w, u"SpeedButton1"_s);
    ASSERT_EQ(count(u"SELECT COUNT(*) FROM nota WHERE Fechada = '1'"_s), 1);
    ASSERT_EQ(test::child<QLabel>(*w, u"lblTotalEntrada"_s)->text(), u"R$ 300,00"_s);

    test::press(*w, u"btnIncluir"_s);
    EXPECT_EQ(w->itensNota().rowCount(), 0);
    EXPECT_EQ(test::child<QTableView>(*w, u"DBGrid1"_s)->model()->rowCount(), 0);
    EXPECT_EQ(test::child<QLabel>(*w, u"lblTotalEntrada"_s)->text(), u"R$ 0,00"_s);
    EXPECT_EQ(test::child<QLabel>(*w, u"lblTotalSaida"_s)->text(), u"R$ 0,00"_s);

    // No customer chosen.
    w->nota().field(u"Data").setValue(QDate::currentDate());
    enterGrid(*w, u"DBGrid1"_s);
    newRow(*w, u"DBGrid1"_s);
    w->itensNota().edit();
    w->itensNota().field(u"Codigoproduto").setValue(1002);
    leaveColumn(*w, u"DBGrid1"_s, 0);
    w->itensNota().field(u"Qt").setValue(1);
    leaveColumn(*w, u"DBGrid1"_s, 2);
    m_messages.clear();
    test::press(*w, u"SpeedButton1"_s);
    EXPECT_EQ(
        m_messages.texts(),
        QStringList{u"Escolha o Cliente em \"Razão Social do Cliente\" antes de Fechar a Entrada !!!"_s});
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM nota WHERE Fechada = '1'"_s), 1);
    EXPECT_EQ(stock(1002), 5);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM saida"_s), 1);

    // The customer chosen: closed; goods taken but the exchange not closed.
    w->nota().edit();
    w->nota().field(u"Codigofornecedor").setValue(56);
    m_messages.clear();
    m_messages.answerYes();
    test::press(*w, u"SpeedButton1"_s);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM nota WHERE Fechada = '1' AND Codigofornecedor = 56"_s), 1);
    enterTaken(*w, {{2001, 1}});
    leaveGrid(*w, u"DBGrid2"_s);
    ASSERT_EQ(count(u"SELECT COUNT(*) FROM saida"_s), 2);

    test::press(*w, u"btnFecharE"_s);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM saida"_s), 1);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM saida s WHERE EXISTS (SELECT 1 FROM itenssaida i WHERE "
                    "i.Codigonota = s.Codigonota)"_s),
              1);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM nota WHERE Fechada = '1'"_s), 2);
}

// "Excluir" of an open note asks, then takes the note and its items, and the window shows it gone.
TEST_F(ExchangeWindowTest, DeletingAnOpenNote)
{
    auto w = open();
    startWithReturned(*w, {{1001, 2}});
    w->itensNota().post();
    ASSERT_EQ(count(u"SELECT COUNT(*) FROM itensnota"_s), 1);
    m_messages.clear();
    m_messages.answerNo();
    test::press(*w, u"btnExcluir"_s);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM nota"_s), 1);
    m_messages.answerYes();
    test::press(*w, u"btnExcluir"_s);
    EXPECT_EQ(m_messages.texts(), (QStringList{u"Deseja excluir?"_s, u"Deseja excluir?"_s}));
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM nota"_s), 0);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM itensnota"_s), 0);
    EXPECT_TRUE(w->nota().isEmpty());
    EXPECT_EQ(w->itensNota().rowCount(), 0);
    EXPECT_EQ(stock(1001), 10);
}

// A close that fails part-way stores nothing and leaves the window where it was; "&Fechar" again then
// closes once, with one settlement.
TEST_F(ExchangeWindowTest, FailedCloseCanBeTriedAgain)
{
    auto w = open();
    startWithReturned(*w, {{1001, 1}});
    m_messages.answerYes();
    test::press(*w, u"SpeedButton1"_s);
    enterTaken(*w, {{2001, 2}});
    m_db->execute(u"CREATE TRIGGER receber_falha BEFORE INSERT ON receber FOR EACH ROW "
                  "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'receber fora do ar'"_s);
    m_messages.clear();
    m_messages.answerYes();
    // The command ends at the error: the standard box shows it (second, after the question).
    test::press(*w, u"BitBtn1"_s);
    ASSERT_EQ(m_messages.texts().size(), 2);
    EXPECT_TRUE(m_messages.texts()[1].contains(u"receber fora do ar"_s));
    EXPECT_EQ(stock(2001), 40);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM vales"_s), 0);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM saida WHERE Fechada = '1'"_s), 0);
    EXPECT_TRUE(test::child<QPushButton>(*w, u"BitBtn1"_s)->isEnabled());
    EXPECT_NE(w->saida().field(u"Fechada").asString(), u"1"_s);

    m_db->execute(u"DROP TRIGGER receber_falha"_s);
    m_messages.answerYes();
    test::press(*w, u"BitBtn1"_s);
    EXPECT_EQ(stock(2001), 38);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM vales"_s), 1);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM receber"_s), 1);
}

// The product lists search the server as the user types: by code from its first digits, by description
// from its first letters; letters in code mode are refused. OK fills the item.
TEST_F(ExchangeWindowTest, PickListsSearchTheServer)
{
    EXPECT_EQ(stock::ExchangeProductPickList::searchStatement(1, u"OCU'"_s),
              u"SELECT * FROM produto WHERE Descricao LIKE 'OCU''%' ORDER BY Descricao LIMIT 200"_s);
    EXPECT_EQ(stock::ExchangeProductPickList::searchStatement(0, QString()),
              u"SELECT * FROM produto ORDER BY CodigoProduto LIMIT 200"_s);

    auto w = open();
    startWithReturned(*w, {});
    newRow(*w, u"DBGrid1"_s);
    QStringList seen;
    m_modal.on(u"TFrmL_DevolucaoEntrada"_s, [&](QDialog& d) {
        auto& list = dynamic_cast<stock::ExchangeProductPickList&>(d);
        EXPECT_EQ(list.windowTitle(), u"Localizar Produto"_s);
        EXPECT_EQ(list.list().rowCount(), 3); // on show: every product, by description
        seen << list.list().field(u"Descricao").asString();
        QTest::keyClicks(test::child<QLineEdit>(list, u"edtLocalizar"_s), u"X"_s);
        seen << test::child<QLineEdit>(list, u"edtLocalizar"_s)->text();
        QTest::keyClicks(test::child<QLineEdit>(list, u"edtLocalizar"_s), u"100"_s);
        seen << list.list().field(u"Descricao").asString();
        list.findChildren<QRadioButton*>()[1]->click();
        QTest::keyClicks(test::child<QLineEdit>(list, u"edtLocalizar"_s), u"arm"_s);
        seen << list.list().field(u"Descricao").asString();
        return int(QDialog::Accepted);
    });
    test::child<QTableView>(*w, u"DBGrid1"_s)
        ->setCurrentIndex(test::child<QTableView>(*w, u"DBGrid1"_s)->model()->index(0, 0));
    pressEllipsis(*w, u"DBGrid1"_s);
    EXPECT_EQ(seen, (QStringList{u"ARMACAO ACETATO"_s, QString(), u"OCULOS SOLAR AVIADOR"_s,
                                 u"ARMACAO ACETATO"_s}));
    EXPECT_EQ(m_messages.texts(), QStringList{u"Caracter Inválido"_s});
    EXPECT_EQ(w->itensNota().field(u"Codigoproduto").asFloat(), 1002);
    EXPECT_EQ(w->itensNota().field(u"produto").asString(), u"ARMACAO ACETATO"_s);
}

// The outgoing list fills the item with the product's description, price and cost; a list left with
// Cancel fills the next row with the product chosen last. Each grid's pop-up removes its current item,
// except from a closed note.
TEST_F(ExchangeWindowTest, OutgoingListAndThePopUpsOfTheGrids)
{
    auto w = open();
    startWithReturned(*w, {{2001, 1}});
    m_messages.answerYes();
    test::press(*w, u"SpeedButton1"_s);
    m_messages.clear();
    int answer = QDialog::Accepted; // on show the list stands on its first product by description
    m_modal.on(u"TFrmL_DevolucaoSaida"_s, [&](QDialog&) { return answer; });
    for (const int result : {int(QDialog::Accepted), int(QDialog::Rejected)}) {
        SCOPED_TRACE(result);
        answer = result;
        newRow(*w, u"DBGrid2"_s);
        pressEllipsis(*w, u"DBGrid2"_s);
        EXPECT_EQ(w->itensSaida().field(u"Codigoproduto").asFloat(), 1002);
        EXPECT_EQ(w->itensSaida().field(u"Produto").asString(), u"ARMACAO ACETATO"_s);
        EXPECT_EQ(w->itensSaida().field(u"Preco").asFloat(), 80);
        EXPECT_EQ(w->itensSaida().field(u"PrecoCusto").asFloat(), 30);
    }
    EXPECT_EQ(m_modal.opened(), (QStringList{u"TFrmL_DevolucaoSaida"_s, u"TFrmL_DevolucaoSaida"_s}));
    w->itensSaida().post();
    ASSERT_EQ(count(u"SELECT COUNT(*) FROM itenssaida WHERE codigoproduto = 1002 AND preco = 80"_s), 2);

    const auto popUp = [&](const QString& grid, const QString& caption) {
        for (QAction* action : test::child<QTableView>(*w, grid)->actions())
            if (action->text() == caption)
                return action;
        ADD_FAILURE() << caption.toStdString();
        return new QAction(w.get());
    };
    popUp(u"DBGrid2"_s, u"Excluir"_s)->trigger();
    EXPECT_EQ(w->itensSaida().rowCount(), 1);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM itenssaida"_s), 1);
    popUp(u"DBGrid1"_s, u"Excluir Item"_s)->trigger(); // the note is closed: its item stays
    EXPECT_EQ(w->itensNota().rowCount(), 1);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM itensnota"_s), 1);
    EXPECT_TRUE(m_messages.texts().isEmpty()) << m_messages.texts().join(u" | "_s).toStdString();
}

// A header is stored as one unit of work with the copy of its customer and date into its items: the
// session lost as the new note goes out stores it once, without a question to the clerk; a copy the
// server refuses takes the header's change back with it (the header stays in edit with what was typed),
// where the note alone used to be stored with its items naming the customer before.
TEST_F(ExchangeWindowTest, TheHeaderIsStoredWithItsItemsCopyAsOneUnit)
{
    auto w = open();
    db::Connection& connection = m_module.store;
    // The units' marker rows, kept across the tests: the note's post leaves one.
    m_db->execute(db::unitMarkerTableStatement());
    const auto notesStored = [&] {
        return count(u"SELECT COUNT(*) FROM unidadegravada WHERE operacao = 'gravar a nota da troca'"_s);
    };
    const int storedBefore = notesStored();
    bool killed = false;
    connection.setRecorder([&](const QString& statement) {
        if (!killed && statement.startsWith(u"INSERT INTO "_s) && statement.contains(u"`nota` ("_s)) {
            killed = true;
            TestDatabase::killSession(connection.threadId());
        }
    });
    startWithReturned(*w, {{1001, 3}});
    connection.setRecorder({});
    ASSERT_TRUE(killed);
    w->itensNota().post();
    EXPECT_TRUE(m_messages.texts().isEmpty()) << m_messages.texts().join(u" | "_s).toStdString();
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM nota"_s), 1);
    EXPECT_EQ(w->nota().field(u"Codigonota").asInteger(), count(u"SELECT Codigonota FROM nota"_s));
    EXPECT_EQ(notesStored(), storedBefore + 1);

    m_db->execute(u"CREATE TRIGGER itensnota_falha BEFORE UPDATE ON itensnota FOR EACH ROW "
                  "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'itens fora do ar'"_s);
    const auto dropTrigger =
        qScopeGuard([this] { m_db->execute(u"DROP TRIGGER IF EXISTS itensnota_falha"_s); });
    test::press(*w, u"btnAlterar"_s);
    w->nota().field(u"Codigofornecedor").setValue(56);
    test::press(*w, u"btnSalvar"_s);
    ASSERT_EQ(m_messages.texts().size(), 1);
    EXPECT_TRUE(m_messages.texts()[0].contains(u"itens fora do ar"_s)) << m_messages.texts()[0].toStdString();
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM nota WHERE Codigofornecedor = 55"_s), 1);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM itensnota WHERE CodigoFornecedor = 56"_s), 0);
    EXPECT_TRUE(w->nota().isEditing());
    EXPECT_EQ(w->nota().field(u"Codigofornecedor").asFloat(), 56);

    // Saved once the cause is gone: the note and its items together.
    m_db->execute(u"DROP TRIGGER itensnota_falha"_s);
    test::press(*w, u"btnSalvar"_s);
    EXPECT_FALSE(w->nota().isEditing());
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM nota WHERE Codigofornecedor = 56"_s), 1);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM itensnota WHERE CodigoFornecedor = 56"_s), 1);
}

// The window's datasets reach the server with their statements; no product list is read whole, and a
// product is looked up by its code when an item needs one.
TEST_F(ExchangeWindowTest, StatementsAndProductLookUpByCode)
{
    test::StatementLog sent(m_module.store);
    auto w = open();
    for (const QString& statement :
         {u"select * from nota\nwhere codigonota < 0\norder by codigonota"_s,
          u"Select * From Saida\nWhere codigonota < 0"_s, u"select * from cliente\nOrder By nome"_s,
          u"Select * from Funcionario\nOrder By NomeFuncionario"_s, u"Select * From Configuracao"_s,
          u"SELECT Codigonota, SUM(  Qt * Preco  ) Total\nFROM Itensnota\nWHERE  ItensNota.Codigonota = 0 "
          "\nGROUP BY Codigonota"_s})
        EXPECT_TRUE(sent.contains(statement)) << statement.toStdString();
    sent.clear();
    startWithReturned(*w, {{1001, 3}});
    EXPECT_TRUE(sent.contains(u"SELECT * FROM produto WHERE CodigoProduto = 1001"_s));
    for (const QString& statement : sent)
        EXPECT_FALSE(statement.startsWith(u"select * from produto"_s, Qt::CaseInsensitive) &&
                     !statement.contains(u"WHERE"_s))
            << statement.toStdString();
}

// Typed as the user types: the grid gets the focus (the header is posted), Insert opens a row, the code
// typed and the column left fill the price, the quantity typed is stored when the row is left.
TEST_F(ExchangeWindowTest, ItemsTypedIntoTheGrid)
{
    auto w = open();
    test::press(*w, u"btnIncluir"_s);
    w->nota().field(u"Codigofornecedor").setValue(55);
    QTableView* grid = test::child<QTableView>(*w, u"DBGrid1"_s);
    grid->setFocus();
    QApplication::processEvents();
    EXPECT_FALSE(w->nota().isEditing());
    EXPECT_FALSE(w->nota().field(u"Codigonota").isNull());
    QTest::keyClick(grid, Qt::Key_Insert);
    ASSERT_EQ(grid->model()->rowCount(), 1);
    grid->setCurrentIndex(grid->model()->index(0, 0));
    typeIntoCell(grid, u"1001"_s);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QApplication::processEvents();
    EXPECT_EQ(w->itensNota().field(u"Codigoproduto").asFloat(), 1001);
    EXPECT_EQ(w->itensNota().field(u"Preco").asFloat(), 150);
    // The code typed by hand fills the description, as the outgoing grid does (it stayed empty).
    EXPECT_EQ(w->itensNota().field(u"produto").asString(), u"OCULOS SOLAR AVIADOR"_s);
    grid->setCurrentIndex(grid->model()->index(0, 2));
    typeIntoCell(grid, u"3"_s);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(w->itensNota().field(u"Qt").asFloat(), 3);
    w->itensNota().post();
    EXPECT_EQ(
        count(u"SELECT COUNT(*) FROM itensnota WHERE codigoproduto = 1001 AND qt = 3 AND preco = 150 AND "
              "produto = 'OCULOS SOLAR AVIADOR'"_s),
        1);
    EXPECT_EQ(test::child<QLabel>(*w, u"lblTotalEntrada"_s)->text(), u"R$ 450,00"_s);
    EXPECT_TRUE(m_messages.texts().isEmpty());

    // "&Alterar " and "&Salvar": the note's customer and date go to its items.
    test::press(*w, u"btnAlterar"_s);
    EXPECT_TRUE(test::child<QWidget>(*w, u"barEntradaEdit"_s)->isVisible());
    w->nota().field(u"Codigofornecedor").setValue(56);
    w->nota().field(u"Data").setValue(QDate(2026, 12, 3));
    test::press(*w, u"btnSalvar"_s);
    EXPECT_TRUE(test::child<QWidget>(*w, u"barEntradaBrowse"_s)->isVisible());
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM itensnota WHERE CodigoFornecedor = 56 AND Data = '2026-12-03'"_s),
              1);
    EXPECT_EQ(w->itensNota().field(u"CodigoFornecedor").asFloat(), 56);
}

// The outgoing grid as a clerk types into it: leaving the grid for another control stores the row, so
// "Total Saída" and "Diferença" show it at once, without "&Calcular".
TEST_F(ExchangeWindowTest, LeavingTheOutgoingGridStoresTheRow)
{
    auto w = open();
    startWithReturned(*w, {{2001, 2}}); // 25,00 comes back
    m_messages.answerYes();
    test::press(*w, u"SpeedButton1"_s);
    m_messages.clear();
    ASSERT_TRUE(test::child<QTableView>(*w, u"DBGrid2"_s)->isVisible());
    QTableView* grid = test::child<QTableView>(*w, u"DBGrid2"_s);
    grid->setFocus();
    QApplication::processEvents();
    QTest::keyClick(grid, Qt::Key_Insert);
    grid->setCurrentIndex(grid->model()->index(0, 0));
    typeIntoCell(grid, u"1002"_s);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QApplication::processEvents();
    grid->setCurrentIndex(grid->model()->index(0, 2));
    typeIntoCell(grid, u"2"_s);
    if (const QString folder = qEnvironmentVariable("ARDENO_SCREENSHOTS"); !folder.isEmpty())
        grid->grab().save(folder + u"/troca-editor-qt.png"_s);
    EXPECT_EQ(test::child<QLabel>(*w, u"lblTotalSaida"_s)->text(), u"R$ 0,00"_s); // still being typed

    test::child<QPushButton>(*w, u"BitBtn1"_s)->setFocus(); // Tab or a click on another control
    QApplication::processEvents();
    EXPECT_FALSE(w->itensSaida().isEditing());
    EXPECT_EQ(
        count(u"SELECT COUNT(*) FROM itenssaida WHERE codigoproduto = 1002 AND qt = 2 AND preco = 80"_s), 1);
    EXPECT_EQ(test::child<QLabel>(*w, u"lblTotalSaida"_s)->text(), u"R$ 160,00"_s);
    EXPECT_EQ(test::child<QLabel>(*w, u"lblDiferenca"_s)->text(), u"R$ 135,00"_s);
    EXPECT_TRUE(m_messages.texts().isEmpty()) << m_messages.texts().join(u" | "_s).toStdString();

    // The price cell's editor covers the value it edits, takes a price typed in the workstation's format
    // and refuses text that is no number, keeping the price.
    grid->setFocus();
    grid->setCurrentIndex(grid->model()->index(0, 3));
    QTest::keyClick(grid, Qt::Key_F2);
    QApplication::processEvents();
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), u"80"_s);
    EXPECT_EQ(editor->geometry(), grid->visualRect(grid->model()->index(0, 3)));
    if (const QString folder = qEnvironmentVariable("ARDENO_SCREENSHOTS"); !folder.isEmpty())
        grid->grab().save(folder + u"/troca-editor-preco.png"_s);
    for (const auto& [typed, stored, refused] :
         {std::tuple{u"9O,5"_s, 80.0, true}, std::tuple{u"95,5"_s, 95.5, false}}) {
        SCOPED_TRACE(typed.toStdString());
        m_messages.clear();
        grid->setCurrentIndex(grid->model()->index(0, 3));
        grid->setFocus();
        QTest::keyClick(grid, Qt::Key_F2);
        QApplication::processEvents();
        QTest::keyClicks(QApplication::focusWidget(), typed);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QApplication::processEvents();
        EXPECT_EQ(w->itensSaida().field(u"Preco").asFloat(), stored);
        EXPECT_EQ(m_messages.texts(),
                  refused
                      ? QStringList{u"\"9O,5\" não é um valor válido para \"Preço\". O valor anterior foi "
                                    "mantido."_s}
                      : QStringList{});
    }
}

// Not a check: with ARDENO_SCREENSHOTS=<folder> (run under Xvfb), saves the window in its three states and
// the voucher preview.
TEST_F(ExchangeWindowTest, Screenshots)
{
    const QString folder = qEnvironmentVariable("ARDENO_SCREENSHOTS");
    if (folder.isEmpty())
        GTEST_SKIP() << "ARDENO_SCREENSHOTS not set";
    QDir().mkpath(folder);
    // The store, customer and products of the demo.
    m_db->execute(u"UPDATE configuracao SET Endereco = 'RUA DAS ACÁCIAS, 1234', Cidade = 'CURITIBA', "
                  "Tel1 = '(41) 3322-1100'"_s);
    m_db->execute(u"UPDATE filial SET Nomefilial = 'LOJA CENTRO'"_s);
    m_db->execute(u"UPDATE cliente SET Nome = 'MARIANA SOUZA PEREIRA' WHERE Codigocliente = 55"_s);
    m_db->execute(u"UPDATE produto SET Descricao = CASE CodigoProduto WHEN 1001 THEN 'ÓCULOS DE SOL SOLAREZ "
                  "SL3025 AVIADOR' WHEN 1002 THEN 'ARMAÇÃO ACETATO VIZZARI VZ5286 PRETA' ELSE 'ESTOJO RÍGIDO "
                  "PRETO' END"_s);
    auto w = open();
    QTest::qWait(200);
    w->grab().save(folder + u"/troca-1-aberta.png"_s);
    startWithReturned(*w, {{1001, 3}, {2001, 2}});
    // Picked from the list, the items show their descriptions.
    for (int row = 0; row < 2; ++row) {
        w->itensNota().moveTo(row);
        w->itensNota().edit();
        w->itensNota()
            .field(u"produto")
            .setValue(row == 0 ? u"ÓCULOS DE SOL SOLAREZ SL3025 AVIADOR"_s : u"ESTOJO RÍGIDO PRETO"_s);
        w->itensNota().post();
    }
    QTest::qWait(200);
    w->grab().save(folder + u"/troca-2-entrada.png"_s);
    m_messages.answerYes();
    test::press(*w, u"SpeedButton1"_s);
    enterTaken(*w, {{1002, 2}});
    w->itensSaida().post();
    QTest::qWait(200);
    w->grab().save(folder + u"/troca-3-saida.png"_s);
    m_modal.on(u"TFrmPreviewVale"_s, [&](QDialog& d) {
        d.show();
        QTest::qWait(200);
        d.grab().save(folder + u"/troca-4-vale.png"_s);
        return int(QDialog::Rejected);
    });
    test::press(*w, u"BitBtn2"_s);
}

// After each close the window shows both totals read once: the headers it opens again and their item
// lists would each have read them anew (one round trip apiece, each a wait on a distant server).
TEST_F(ExchangeWindowTest, AfterEachCloseEachTotalIsReadOnce)
{
    auto w = open();
    startWithReturned(*w, {{1001, 3}, {1002, 1}});
    w->itensNota().post();
    const auto totalsRead = [](const QStringList& sent) {
        QStringList totals;
        for (const QString& statement : sent)
            if (statement.startsWith(u"SELECT Codigonota, SUM("_s))
                totals << statement.section(u'\n', 1, 1);
        return totals;
    };
    test::StatementLog sent(m_module.store);
    m_messages.answerYes();
    test::press(*w, u"SpeedButton1"_s);
    ASSERT_EQ(stock(1001), 13);
    EXPECT_EQ(totalsRead(sent), (QStringList{u"FROM Itensnota"_s, u"FROM ItensSaida"_s}));
    EXPECT_EQ(test::child<QLabel>(*w, u"lblTotalEntrada"_s)->text(), u"R$ 530,00"_s);

    enterTaken(*w, {{1002, 2}});
    w->itensSaida().post();
    sent.clear();
    m_messages.answerYes();
    test::press(*w, u"BitBtn1"_s);
    ASSERT_EQ(w->saida().field(u"Fechada").asString(), u"1"_s);
    EXPECT_EQ(totalsRead(sent), (QStringList{u"FROM Itensnota"_s, u"FROM ItensSaida"_s}));
    EXPECT_EQ(test::child<QLabel>(*w, u"lblTotalSaida"_s)->text(), u"R$ 160,00"_s);
}
