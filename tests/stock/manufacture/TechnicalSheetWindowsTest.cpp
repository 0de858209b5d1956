// The assembly window with its two product lists, and the manufacture window.
#include "app/Branding.h"
#include "app/UserRights.h"
#include "db/Query.h"
#include "db/SqlText.h"
#include "db/Unit.h"
#include "stock/manufacture/Manufacture.h"
#include "stock/manufacture/TFrmFabricacao.h"
#include "stock/manufacture/TFrmL_ProdutoAcabado.h"
#include "stock/manufacture/TFrmL_ProdutoMateria.h"
#include "stock/manufacture/TFrmmontagem.h"
#include "support/ModalScript.h"
#include "support/ScriptedMessages.h"
#include "support/TestDatabase.h"
#include "support/TestModule.h"
#include "support/UnknownCommit.h"
#include "support/Widgets.h"

#include <QAction>
#include <QApplication>
#include <QDate>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <algorithm>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace ardeno;
using stock::TFrmFabricacao;
using stock::TFrmL_ProdutoAcabado;
using stock::TFrmL_ProdutoMateria;
using stock::TFrmmontagem;
using test::TestDatabase;

namespace {

// Product 503 gets this description so that the component rows show how the stored
// DescrProdMatPrima is cut: the expected row for 503 holds only its first 50 characters.
const QString longName = u"PARAFUSO DE ACO INOXIDAVEL PARA HASTE COM ROSCA FINA 1,4MM"_s; // 58 characters

// Reads the display text of column c for every row of the grid's model, top to bottom. Numbers
// therefore compare in the grid's own format, e.g. "1,000" for a quantity of 1 or "150,00" for a
// cost.
QStringList column(const QTableView* grid, int c)
{
    QStringList out;
    for (int r = 0; r < grid->model()->rowCount(); ++r)
        out.append(grid->model()->index(r, c).data().toString());
    return out;
}

// Collects the horizontal header text of every column of the grid's model, in model order, so a
// test can compare all the titles at once.
QStringList titles(const QTableView* grid)
{
    QStringList out;
    for (int s = 0; s < grid->model()->columnCount(); ++s)
        out.append(grid->model()->headerData(s, Qt::Horizontal).toString());
    return out;
}

// Before each test the fixture clears the tables, reconnects and inserts a configured name and
// five products. Products 500 and 600 are finished products (codprodtipo '04'); 501 to 503 are
// components ('00'). It also sets the login name and opens the module whose store the windows use.
class TechnicalSheetWindowsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // configuracao is cleared with the others because its name 'OTICA CENTRO' is what
        // ManufactureFromTheWindow expects in the filial column of the items.
        TestDatabase::reset({u"produto"_s, u"fichatecnica"_s, u"saidafabricado"_s, u"itenssaidafabricado"_s,
                             u"configuracao"_s});
        m_db = TestDatabase::connect();
        m_db->execute(u"INSERT INTO configuracao (Nome) VALUES ('OTICA CENTRO')"_s);
        // The finished lists filter on codprodtipo 04, so only 500 and 600 appear in them. The
        // five Referencia values give the reference searches something to match, e.g. 'LE%' finds
        // only LE-1.
        m_db->execute(u"INSERT INTO produto (CodigoProduto, Descricao, Quantidade, PrecoCusto, Referencia, "
                      u"codprodtipo, "
                      "descrprodtipo) VALUES "
                      "(500, 'OCULOS MONTADO', 2, 150, 'OM-1', '04', 'PRODUTO ACABADO'), "
                      "(600, 'OCULOS SOLAR MONTADO', 0, 120, 'OS-1', '04', 'PRODUTO ACABADO'), "
                      "(501, 'ARMACAO ACETATO', 10, 40, 'AR-1', '00', 'MERCADORIA PARA REVENDA'), "
                      "(502, 'LENTE CR39', 20, 25, 'LE-1', '00', 'MERCADORIA PARA REVENDA'), "
                      "(503, '%1', 100, 0.5, 'PA-1', '00', 'MERCADORIA PARA REVENDA')"_s.arg(longName));
        // The login name reappears as USUARIO only on the sheet row added by double-click; the
        // rows added by "Confirma" keep USUARIO empty.
        app::setLoginName(u"GERENTE"_s);
        // ASSERT inside SetUp ends the test at once if the module cannot open, before any window
        // is built on its store.
        ASSERT_TRUE(m_module.open());
        // The log records what goes through the module's store. The helpers' reads on m_db use a
        // separate connection, which is why the exact comparisons of m_sent can hold.
        m_sent.attach(m_module.store);
    }

    // The sheet of 500: a frame, two lenses, four screws a unit.
    void addSheet()
    {
        // SaidaMatPrima holds the quantity per unit (1, 2, 4) and QuantidadeMatPrima stays empty.
        // Making 3 units then gives 500: 2+3=5, 501: 10−3=7, 502: 20−6=14 and 503: 100−12=88.
        m_db->execute(u"INSERT INTO fichatecnica (CodProdAcabado, DescrProdAcabado, CodProdMatPrima, "
                      "DescrProdMatPrima, Custo_Cheio, Custo_Atual, SaidaMatPrima) VALUES "
                      "(500, 'OCULOS MONTADO', 501, 'ARMACAO ACETATO', 40, 40, 1), "
                      "(500, 'OCULOS MONTADO', 502, 'LENTE CR39', 25, 50, 2), "
                      "(500, 'OCULOS MONTADO', 503, 'PARAFUSO', 0.5, 2, 4)"_s);
    }

    // Reads through m_db, outside the windows' store. A NULL Quantidade would read as 0 because a
    // null QVariant converts to 0.0.
    double stock(int code)
    {
        return m_db->selectValue(u"SELECT Quantidade FROM produto WHERE CodigoProduto = %1"_s.arg(code))
            .toDouble();
    }
    // Takes a whole scalar statement, so callers can count with any WHERE clause.
    int count(const QString& sql) { return m_db->selectValue(sql).toInt(); }

    // Holds the answers queued for questions (answerYes/answerNo) and records every message shown,
    // with its title, icon and default button.
    test::ScriptedMessages m_messages;
    std::unique_ptr<db::Connection> m_db;
    test::TestModule m_module;
    // Cleared by the tests just before the step under test, so that it holds only that step's
    // statements.
    test::StatementLog m_sent;
};

} // namespace

// The typical road: "&Incluir", the glass, a finished product chosen by description, then the component
// list: one component by "Confirma" after a code search, one by "Confirma" after a reference search, one
// by a double-click after a description search; "Transferir" writes the three rows.
TEST_F(TechnicalSheetWindowsTest, ASheetOfThreeComponentsThroughBothPaths)
{
    // Opening the window sends exactly one statement, "Select * From FichaTecnica", as checked
    // below.
    TFrmmontagem w(m_module.store);
    test::showActive(w);
    EXPECT_EQ(w.windowTitle(), app::companyCaption());
    EXPECT_EQ(test::child<QLabel>(w, u"lblBanda"_s)->text(), u"MONTAGEM DA FICHA TÉCNICA"_s);
    EXPECT_EQ(titles(test::child<QTableView>(w, u"DBGrid1"_s)),
              (QStringList{u"Cod>Acabado"_s, u"Descrição do Produto Acado"_s, u"Cod.Mat.Prima"_s,
                           u"Descrição da Materia Prima"_s, u"Custo Cheio"_s, u"Custo Atual"_s}));
    EXPECT_TRUE(test::child<QToolBar>(w, u"tbRegistro"_s)->isVisible());
    EXPECT_TRUE(test::child<QToolBar>(w, u"tbNavegacao"_s)->isVisible());
    EXPECT_FALSE(test::child<QToolBar>(w, u"tbGravacao"_s)->isVisible());
    EXPECT_TRUE(test::child<QLineEdit>(w, u"edtConsulta"_s)->hasFocus());
    EXPECT_EQ(m_sent, QStringList{u"Select * From FichaTecnica"_s});

    // "&Incluir" swaps the toolbars: the record bar hides and the saving bar shows until "&Salvar
    // ".
    test::child<QAction>(w, u"actIncluir"_s)->trigger();
    EXPECT_FALSE(test::child<QToolBar>(w, u"tbRegistro"_s)->isVisible());
    EXPECT_TRUE(test::child<QToolBar>(w, u"tbGravacao"_s)->isVisible());

    // Each handler below takes over the modal dialog whose name it is given, drives it, and
    // returns the dialog's result. opened() records the dialogs in the order they ran.
    test::ModalScript modal;
    modal.on(u"TFrmL_ProdutoAcabado"_s, [&](QDialog& d) {
        auto& list = static_cast<TFrmL_ProdutoAcabado&>(d);
        test::showActive(d);
        EXPECT_EQ(d.windowTitle(), u"Localizar Produtos Matriz Centro"_s);
        // Ordered by description, "OCULOS MONTADO" comes before "OCULOS SOLAR MONTADO", hence 500
        // then 600.
        EXPECT_EQ(column(test::child<QTableView>(list, u"DBGrid1"_s), 2),
                  (QStringList{u"500"_s, u"600"_s})); // kind 04, by description
        EXPECT_EQ(
            titles(test::child<QTableView>(list, u"DBGrid1"_s)),
            (QStringList{u"Referencia"_s, u"Cod.Acabado"_s, u"Codigo"_s, u"Descrição do Produto Acabado"_s,
                         u"Descrição do Produto"_s, u"Quantidade"_s, u"Pr.Custo"_s}));
        EXPECT_EQ(column(test::child<QTableView>(list, u"DBGrid1"_s), 6),
                  (QStringList{u"150,00"_s, u"120,00"_s}));
        // The typed text is sent upper-cased with a trailing %, so "oculos m" becomes LIKE('OCULOS
        // M%'), which only 500 matches.
        test::typeAndClick(test::child<QLineEdit>(list, u"edtLocalizar"_s),
                           test::child<QPushButton>(list, u"btnDescricao"_s), u"oculos m"_s);
        EXPECT_EQ(column(test::child<QTableView>(list, u"DBGrid1"_s), 2), QStringList{u"500"_s});
        test::press(list, u"btnOk"_s);
        return d.result();
    });
    // Cleared here so that m_sent holds just the list's two statements: the one run when the list
    // opens and the search.
    m_sent.clear();
    QTest::mouseClick(test::child<QToolButton>(w, u"btnLocalizarAcabado"_s), Qt::LeftButton);
    EXPECT_EQ(m_sent,
              (QStringList{u"SELECT codigoproduto,codprodtipo,descrprodtipo,descricao,quantidade,precocusto,"
                           "referencia FROM PRODUTO\nWHERE codprodtipo = 04\nOrder By Descricao"_s,
                           u"SELECT codigoproduto,codprodtipo,descrprodtipo,descricao,quantidade,precocusto,"
                           "referencia from produto WHERE (codprodtipo =04) and descricao LIKE('OCULOS M%') "
                           "ORDER BY DESCRICAO"_s}));
    EXPECT_EQ(test::child<QLineEdit>(w, u"dbedtCodProdAcabado"_s)->text(), u"500"_s);
    EXPECT_EQ(test::child<QLineEdit>(w, u"dbedtDescrProdAcabado"_s)->text(), u"OCULOS MONTADO"_s);
    // Taking the finished product fills the carrier row but does not post it; the row stays in
    // Insert state until Salvar or closing.
    EXPECT_EQ(w.sheet().state(), db::DatasetState::Insert);

    modal.on(u"TFrmL_ProdutoMateria"_s, [&](QDialog& d) {
        auto& list = static_cast<TFrmL_ProdutoMateria&>(d);
        test::showActive(d);
        // The component list starts empty and fills only on a search.
        EXPECT_EQ(test::child<QTableView>(list, u"DBGrid1"_s)->model()->rowCount(),
                  0); // nothing listed before a search
        // A zero quantity is refused.
        test::typeAndClick(test::child<QLineEdit>(list, u"edtLocalizar"_s),
                           test::child<QPushButton>(list, u"btnCodigo"_s), u"501"_s);
        // After a code search, focus moves to the quantity. The first "Confirma" with quantity 0
        // is refused; its warning is checked after the dialog closes, because m_messages collects
        // every message until it is cleared.
        EXPECT_TRUE(list.quantity()->hasFocus());
        list.btnConfirma()->click();
        // Confirma: 1 frame a unit.
        list.quantity()->setValue(1);
        // An accepted "Confirma" clears the search text and resets the quantity to 0, so each
        // component needs its quantity typed again.
        list.btnConfirma()->click();
        EXPECT_TRUE(test::child<QLineEdit>(list, u"edtLocalizar"_s)->text().isEmpty());
        EXPECT_EQ(list.quantity()->value(), 0);
        // Confirma: 2 lenses, found by reference.
        test::typeAndClick(test::child<QLineEdit>(list, u"edtLocalizar"_s),
                           test::child<QPushButton>(list, u"btnReferencia"_s), u"le"_s);
        // "le" becomes REFERENCIA LIKE('LE%') and matches only 502.
        list.quantity()->setValue(2);
        list.btnConfirma()->click();
        // Double-click: 4 screws, found by description.
        test::typeAndClick(test::child<QLineEdit>(list, u"edtLocalizar"_s),
                           test::child<QPushButton>(list, u"btnDescricao"_s), u"parafuso"_s);
        // The double-click path stores this 4 as QuantidadeProdAcabado only. SaidaMatPrima and
        // QuantidadeMatPrima stay NULL and USUARIO gets the login name, as the expected row of 503
        // shows.
        list.quantity()->setValue(4);
        // The single click on column 4 of row 0 selects the row first; the double-click on the
        // same cell then adds that row.
        const QRect cell =
            test::child<QTableView>(list, u"DBGrid1"_s)
                ->visualRect(test::child<QTableView>(list, u"DBGrid1"_s)->model()->index(0, 4));
        QTest::mouseClick(test::child<QTableView>(list, u"DBGrid1"_s)->viewport(), Qt::LeftButton, {},
                          cell.center());
        QTest::mouseDClick(test::child<QTableView>(list, u"DBGrid1"_s)->viewport(), Qt::LeftButton, {},
                           cell.center());
        EXPECT_EQ(column(list.pendingGrid(), 2), (QStringList{u"501"_s, u"502"_s, u"503"_s}));
        // Column 5 shows the "Confirma" quantities with three decimals and stays empty for the
        // double-click row.
        EXPECT_EQ(column(list.pendingGrid(), 5), (QStringList{u"1,000"_s, u"2,000"_s, QString()}));
        // Cleared just before OK, so that m_sent holds only the transfer's statements.
        m_sent.clear();
        test::press(list, u"btnOk"_s);
        return d.result();
    });
    // Running this button drives both scripted dialogs in turn, and the warning refused earlier
    // carries the company caption title with a warning icon.
    QTest::mouseClick(test::child<QPushButton>(w, u"btnMateriaPrima"_s), Qt::LeftButton);
    EXPECT_EQ(m_messages.texts(), QStringList{u"Quantidade da Materia Prima Zerada !!!"_s});
    EXPECT_EQ(m_messages.shown()[0].title, u"Quelvo, Atenção !!!"_s);
    EXPECT_EQ(m_messages.shown()[0].icon, QMessageBox::Warning);
    EXPECT_EQ(modal.opened(), (QStringList{u"TFrmL_ProdutoAcabado"_s, u"TFrmL_ProdutoMateria"_s}));
    // "Transferir": the three rows in one INSERT, sent with the unit's marker row and the COMMIT.
    ASSERT_EQ(m_sent.size(), 4) << m_sent.join(u'\n').toStdString();
    EXPECT_EQ(m_sent[0], u"START TRANSACTION"_s);
    EXPECT_TRUE(m_sent[1].startsWith(u"INSERT INTO fichatecnica ("_s)) << m_sent[1].toStdString();
    // Two "),(" separators mean three value tuples, i.e. every pending row goes in the same
    // INSERT.
    EXPECT_EQ(m_sent[1].count(u"),("_s), 2) << m_sent[1].toStdString();
    EXPECT_TRUE(m_sent[2].contains(u"unidadegravada"_s)) << m_sent[2].toStdString();
    EXPECT_EQ(m_sent[3], u"COMMIT"_s);

    db::Query q(m_db.get());
    q.setSql(u"SELECT CodProdAcabado, DescrProdAcabado, CodProdMatPrima, DescrProdMatPrima, Custo_Cheio, "
             "Custo_Atual, SaidaMatPrima, QuantidadeMatPrima, QuantidadeProdAcabado, USUARIO, "
             "DataCadastro = CURDATE() today, LENGTH(Hora) timed FROM fichatecnica ORDER BY controle"_s);
    q.open();
    ASSERT_EQ(q.rowCount(), 3);
    // Per row, the expected Custo_Atual is the unit cost times the quantity (40×1, 25×2, 0.5×4).
    // For the "Confirma" rows, QuantidadeMatPrima and QuantidadeProdAcabado match the component's
    // stock of 10 and 20.
    const struct
    {
        double code;
        QString name;
        double full;
        double current;
        QVariant saida;
        QVariant qtMat;
        double qtAcabado;
        QVariant user;
    } rows[] = {{501, u"ARMACAO ACETATO"_s, 40, 40, 1.0, 10.0, 10, {}},
                {502, u"LENTE CR39"_s, 25, 50, 2.0, 20.0, 20, {}},
                {503, longName.left(50), 0.5, 2, {}, {}, 4, u"GERENTE"_s}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.code);
        EXPECT_EQ(q.field(u"CodProdAcabado").asFloat(), 500);
        EXPECT_EQ(q.field(u"DescrProdAcabado").asString(), u"OCULOS MONTADO"_s);
        EXPECT_EQ(q.field(u"CodProdMatPrima").asFloat(), r.code);
        EXPECT_EQ(q.field(u"DescrProdMatPrima").asString(), r.name);
        EXPECT_EQ(q.field(u"Custo_Cheio").asFloat(), r.full);
        EXPECT_EQ(q.field(u"Custo_Atual").asFloat(), r.current);
        EXPECT_EQ(q.field(u"SaidaMatPrima").value().isNull(), r.saida.isNull());
        EXPECT_EQ(q.field(u"SaidaMatPrima").asFloat(), r.saida.toDouble());
        EXPECT_EQ(q.field(u"QuantidadeMatPrima").value().isNull(), r.qtMat.isNull());
        EXPECT_EQ(q.field(u"QuantidadeMatPrima").asFloat(), r.qtMat.toDouble());
        EXPECT_EQ(q.field(u"QuantidadeProdAcabado").asFloat(), r.qtAcabado);
        EXPECT_EQ(q.field(u"USUARIO").value().isNull(), r.user.isNull());
        EXPECT_EQ(q.field(u"USUARIO").asString(), r.user.toString());
        // The window stamps the current date, so DataCadastro is compared with the server's
        // CURDATE() and not with a fixed date.
        EXPECT_EQ(q.field(u"today").asInteger(), 1);
        // A stored time of at least 8 characters means at least hh:mm:ss was kept.
        EXPECT_GE(q.field(u"timed").asInteger(), 8);
        q.next();
    }

    // "&Salvar " stores nothing more; closing discards the carrier row.
    test::child<QAction>(w, u"actSalvar"_s)->trigger();
    // Saving returns the toolbars to their browsing state.
    EXPECT_TRUE(test::child<QToolBar>(w, u"tbRegistro"_s)->isVisible());
    // Closing after Salvar must leave exactly the three transferred rows; the carrier row of the
    // finished product is never stored.
    w.reject();
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM fichatecnica"_s), 3);
}

// The four searches of the assembly window: the statement, and the message of an empty or unmatched text.
TEST_F(TechnicalSheetWindowsTest, AssemblySearches)
{
    // Three sheet rows, all of 500, give the searches something to find.
    addSheet();
    TFrmmontagem w(m_module.store);
    test::showActive(w);
    // Each case is a button, the text typed, the first statement expected, the messages expected
    // and the grid's row count afterwards.
    struct Case
    {
        QPushButton* button;
        QString typed;
        QString statement;
        QStringList messages;
        int rows;
    };
    // Code searches use LIKE without %, so an empty code matches nothing and says "não
    // Encontrado". An empty description becomes LIKE('%'): it lists all three rows yet still warns
    // "em Branco". The quote in "o'brien" is doubled after upper-casing.
    const Case cases[] = {
        {test::child<QPushButton>(w, u"btnPorCodigoAcabado"_s),
         u"500"_s,
         u"SELECT * FROM FichaTecnica WHERE CodProdAcabado LIKE('500') ORDER BY CodProdAcabado"_s,
         {},
         3},
        {test::child<QPushButton>(w, u"btnPorCodigoAcabado"_s),
         QString(),
         u"SELECT * FROM FichaTecnica WHERE CodProdAcabado LIKE('') ORDER BY CodProdAcabado"_s,
         {u"Codigo do Material Acabado não Encontrado!!!"_s},
         0},
        {test::child<QPushButton>(w, u"btnPorDescricaoAcabado"_s),
         QString(),
         u"SELECT * FROM FichaTecnica WHERE DescrProdAcabado LIKE('%') ORDER BY DescrProdAcabado"_s,
         {u"Descrição do Material Acabado em Branco !!!"_s},
         3},
        {test::child<QPushButton>(w, u"btnPorCodigoPrima"_s),
         u"502"_s,
         u"SELECT * FROM FichaTecnica WHERE CodProdMatPrima LIKE('502') ORDER BY CodProdMatPrima"_s,
         {},
         1},
        {test::child<QPushButton>(w, u"btnPorCodigoPrima"_s),
         QString(),
         u"SELECT * FROM FichaTecnica WHERE CodProdMatPrima LIKE('') ORDER BY CodProdMatPrima"_s,
         {u"Codigo do Material Prima não Encontrado!!!"_s},
         0},
        {test::child<QPushButton>(w, u"btnPorDescricaoPrima"_s),
         u"o'brien"_s,
         u"SELECT * FROM FichaTecnica WHERE DescrProdMatPrima LIKE('O''BRIEN%') ORDER BY DescrProdMatPrima"_s,
         {u"Descrição da Material Prima não Encontrado!!!"_s},
         0},
        {test::child<QPushButton>(w, u"btnPorDescricaoPrima"_s),
         QString(),
         u"SELECT * FROM FichaTecnica WHERE DescrProdMatPrima LIKE('%') ORDER BY DescrProdMatPrima"_s,
         {u"Descrição da Material Prima em Branco !!!"_s},
         3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.statement.toStdString());
        m_sent.clear();
        m_messages.clear();
        test::typeAndClick(test::child<QLineEdit>(w, u"edtConsulta"_s), c.button, c.typed);
        // Only the first statement is pinned; anything the search sends after it is not compared.
        EXPECT_EQ(m_sent.first(), c.statement);
        EXPECT_EQ(m_messages.texts(), c.messages);
        for (const ui::Message& m : m_messages.shown()) {
            EXPECT_EQ(m.title, u"Atenção"_s);
            EXPECT_EQ(m.icon, QMessageBox::Warning);
        }
        EXPECT_EQ(test::child<QTableView>(w, u"DBGrid1"_s)->model()->rowCount(), c.rows);
        // Every search, with a message or not, hands focus back to the consult field.
        EXPECT_TRUE(test::child<QLineEdit>(w, u"edtConsulta"_s)->hasFocus());
    }
}

// The searches of the two product lists: the statements sent and the messages. The finished-product list
// refuses an empty field before asking and answers an unmatched text with an empty grid; the component
// list asks first and then says what it found.
TEST_F(TechnicalSheetWindowsTest, ProductListSearches)
{
    // Both lists are built on an open sheet dataset, so one is opened on the module's store for
    // all the cases.
    db::Query sheet(&m_module.store);
    sheet.setSql(u"Select * From FichaTecnica"_s);
    sheet.open();
    // The expected statements are compared character by character, so the differing spacing
    // ("codprodtipo = 04" against "codprodtipo =04") must be produced exactly.
    const QString acabado = u"SELECT codigoproduto,codprodtipo,descrprodtipo,descricao,quantidade,precocusto,"
                            "referencia from produto WHERE "_s;
    const QString materia = u"SELECT * from produto WHERE "_s;
    struct Case
    {
        const char16_t* button; // the search button's object name
        QString typed;
        QStringList statements;
        QStringList messages;
        // Row count of the list's grid after the search.
        int rows;
        // Selects the component list (true) or the finished-product list (false).
        bool components;
    };
    using L = stock::SheetProductList;
    // The finished list refuses empty text without sending anything and keeps its two opening
    // rows. Its code search for 501 finds no finished product and shows no message. The component
    // list always sends the search: empty code gives LIKE('') and no rows, empty description or
    // reference gives LIKE('%') and all five products. A found "lente" is sent twice.
    const Case cases[] = {
        {u"btnCodigo", QString(), {}, {u"Codigo do Produto em Branco !!!"_s}, 2, false},
        {u"btnDescricao", QString(), {}, {u"Descrição do Produto em Branco !!!"_s}, 2, false},
        {u"btnReferencia", QString(), {}, {u"Referencia do Produto em Branco !!!"_s}, 2, false},
        {u"btnReferencia",
         u"os"_s,
         {acabado + u"(codprodtipo = 04) and REFERENCIA LIKE('OS%') ORDER BY REFERENCIA"_s},
         {},
         1,
         false},
        {u"btnCodigo",
         u"501"_s,
         {acabado + u"(codprodtipo =04) and Codigoproduto LIKE('501') ORDER BY CODIGOPRODUTO"_s},
         {},
         0,
         false},
        {u"btnCodigo",
         u"999"_s,
         {materia + u"Codigoproduto LIKE('999') ORDER BY CODIGOPRODUTO"_s},
         {u"Codigo do Produto não Encontrado!!!"_s},
         0,
         true},
        {u"btnCodigo",
         QString(),
         {materia + u"Codigoproduto LIKE('') ORDER BY CODIGOPRODUTO"_s},
         {u"Codigo do Produto não Encontrado!!!"_s},
         0,
         true},
        {u"btnDescricao",
         QString(),
         {materia + u"descricao LIKE('%') ORDER BY DESCRICAO"_s},
         {u"Descrição do Produto em Branco !!!"_s},
         5,
         true},
        {u"btnReferencia",
         u"zz"_s,
         {materia + u"REFERENCIA LIKE('ZZ%') ORDER BY REFERENCIA"_s},
         {u"Referencia do Produto não Encontrado!!!"_s},
         0,
         true},
        {u"btnReferencia",
         QString(),
         {materia + u"REFERENCIA LIKE('%') ORDER BY REFERENCIA"_s},
         {u"Referencia do Produto em Branco !!!"_s},
         5,
         true},
        {u"btnDescricao",
         u"lente"_s,
         {materia + u"descricao LIKE('LENTE%') ORDER BY DESCRICAO"_s,
          materia + u"descricao LIKE('LENTE%') ORDER BY DESCRICAO"_s},
         {},
         1,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.statements.value(0).toStdString() + " " + c.typed.toStdString());
        // The base type lets one loop cover both dialogs. Each case builds a fresh list, so the
        // grid starts from that list's opening rows.
        std::unique_ptr<L> list;
        if (c.components)
            list = std::make_unique<TFrmL_ProdutoMateria>(sheet, m_module.store);
        else
            list = std::make_unique<TFrmL_ProdutoAcabado>(sheet, m_module.store);
        test::showActive(*list);
        // Cleared after the list is shown, so the statements it ran on opening are left out of the
        // comparison.
        m_sent.clear();
        m_messages.clear();
        test::typeAndClick(test::child<QLineEdit>(*list, u"edtLocalizar"_s),
                           test::child<QPushButton>(*list, QString::fromUtf16(c.button)), c.typed);
        EXPECT_EQ(m_sent, c.statements);
        EXPECT_EQ(m_messages.texts(), c.messages);
        for (const ui::Message& m : m_messages.shown()) {
            EXPECT_EQ(m.title, u"Atenção"_s);
            EXPECT_EQ(m.icon, QMessageBox::Warning);
        }
        EXPECT_EQ(test::child<QTableView>(*list, u"DBGrid1"_s)->model()->rowCount(), c.rows);
        // Focus is checked only when a message was shown, since every such message leaves focus on
        // the search field.
        if (!c.messages.isEmpty()) {
            EXPECT_TRUE(test::child<QLineEdit>(*list, u"edtLocalizar"_s)->hasFocus());
        }
    }
}

// The components' "Transferir" whose COMMIT's fate no server can tell: the assembly window's sheet is read
// again (on the server's return, whose first session settles the outcome: the rows were not stored) before
// the clerk reads that the program checks by itself and that the screen was refreshed; the list keeps its
// rows, and "Transferir" again stores them once.
TEST_F(TechnicalSheetWindowsTest, TransferOfUnknownOutcomeReadsTheSheetAgain)
{
    // The list is built directly on the window's sheet, without the modal path, so the test can
    // press OK inside the guard below.
    addSheet();
    TFrmmontagem w(m_module.store);
    test::showActive(w);
    ASSERT_TRUE(w.sheet().isActive());
    TFrmL_ProdutoMateria list(w.sheet(), m_module.store);
    test::showActive(list);
    test::typeAndClick(test::child<QLineEdit>(list, u"edtLocalizar"_s),
                       test::child<QPushButton>(list, u"btnCodigo"_s), u"501"_s);
    list.quantity()->setValue(1);
    list.btnConfirma()->click();
    // One pending row, component 501 at 1 a unit.
    ASSERT_EQ(list.pending().rowCount(), 1);
    m_messages.clear();
    {
        // While this guard lives, the test expects the COMMIT of the FichaTecnica transfer to end
        // with an outcome that must be settled afterwards. sent() and settled() expose what
        // happened inside the guard.
        const test::UnknownCommit unknown(m_module.store, u"FichaTecnica"_s);
        test::press(list, u"btnOk"_s);
        ASSERT_EQ(m_messages.shown().size(), 1);
        EXPECT_TRUE(m_messages.shown()[0].text.contains(u"O programa confere sozinho"_s))
            << m_messages.shown()[0].text.toStdString();
        EXPECT_TRUE(m_messages.shown()[0].text.contains(u"A tela foi atualizada."_s))
            << m_messages.shown()[0].text.toStdString();
        // If no COMMIT were logged, indexOf would give −1 and mid(0) would search the whole log
        // instead.
        const QStringList after = unknown.sent().mid(unknown.sent().indexOf(u"COMMIT"_s) + 1);
        EXPECT_TRUE(std::any_of(after.begin(), after.end(), [](const QString& s) {
            return s.startsWith(u"select"_s, Qt::CaseInsensitive) &&
                   s.contains(u"fichatecnica"_s, Qt::CaseInsensitive);
        })) << after.join(u'\n').toStdString();
        // Exactly one outcome settled, and it reports the rows as not stored.
        ASSERT_EQ(unknown.settled().size(), 1);
        EXPECT_TRUE(unknown.settled()[0].contains(u"não foi gravada"_s))
            << unknown.settled()[0].toStdString();
    }
    // Once the guard ends, no outcome may stay pending on the store.
    EXPECT_EQ(db::pendingOutcomes(m_module.store), 0);
    // Still only addSheet's three rows: the transfer of unknown outcome stored nothing.
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM fichatecnica"_s), 3);
    // The pending row survives, so pressing OK again retries the same row.
    ASSERT_EQ(list.pending().rowCount(), 1);
    test::press(list, u"btnOk"_s);
    // 501 already had one row from addSheet, so 2 means the retry stored the pending row exactly
    // once.
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM fichatecnica WHERE CodProdMatPrima = 501"_s), 2);
}

// Deleting asks first (toolbar and pop-up, each its own question) and removes one row only.
TEST_F(TechnicalSheetWindowsTest, DeletingRemovesOneComponentAfterTheQuestion)
{
    addSheet();
    TFrmmontagem w(m_module.store);
    test::showActive(w);
    // The final counts show that this current row is the one of component 502.
    w.sheet().moveTo(1);
    // The first answer, No, is for the toolbar's question, so the count stays at 3.
    m_messages.answerNo();
    test::child<QAction>(w, u"actExcluir"_s)->trigger();
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM fichatecnica"_s), 3);
    m_messages.answerYes();
    // The row's key is taken as an SQL literal before deleting, to match the WHERE of the DELETE.
    const QString row = db::sql::literal(w.sheet().field(u"controle").value());
    m_sent.clear();
    test::child<QAction>(w, u"popExcluirMontagem"_s)->trigger();
    // One unit of work: its marker row settles a COMMIT lost on its way. (Its START TRANSACTION goes with
    // the layer's own look-up of the table's key, which is not recorded.)
    ASSERT_GE(m_sent.size(), 3) << m_sent.join(u'\n').toStdString();
    // The unit always ends with the same three statements, whatever comes before them.
    const QStringList unit = m_sent.mid(m_sent.size() - 3);
    EXPECT_TRUE(unit[0].startsWith(u"DELETE FROM "_s) && unit[0].endsWith(u"`controle` = "_s + row))
        << unit[0].toStdString();
    EXPECT_TRUE(unit[1].contains(u"unidadegravada"_s)) << unit[1].toStdString();
    EXPECT_EQ(unit[2], u"COMMIT"_s);
    // Any statement logged before the unit must be its START TRANSACTION.
    EXPECT_TRUE(m_sent.size() == 3 || m_sent.front() == u"START TRANSACTION"_s)
        << m_sent.join(u'\n').toStdString();
    // The two questions come from different commands and have different texts, each matched
    // exactly. Both default to No, so Enter refuses.
    ASSERT_EQ(m_messages.shown().size(), 2);
    EXPECT_EQ(m_messages.shown()[0].text, u"Deseja excluir o Registro da Ficnha Técnica?"_s);
    EXPECT_EQ(m_messages.shown()[1].text, u"Deseja excluir o Registro da Montagem?"_s);
    for (const ui::Message& m : m_messages.shown()) {
        EXPECT_EQ(m.title, u"Exclusão"_s);
        EXPECT_EQ(m.icon, QMessageBox::Question);
        EXPECT_EQ(m.defaultButton, QMessageBox::No);
    }
    // 500 goes from three rows to two, and 502 is gone.
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM fichatecnica WHERE CodProdAcabado = 500"_s), 2);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM fichatecnica WHERE CodProdMatPrima = 502"_s), 0);
}

// The component list's pending rows: "Excluir Registro" asks and removes one; "&Fechar" writes nothing.
TEST_F(TechnicalSheetWindowsTest, PendingComponentsAreDroppedOrLost)
{
    addSheet();
    TFrmmontagem w(m_module.store);
    // The current sheet row gives the finished product that every pending component takes, hence
    // 500 in column 0.
    w.sheet().first(); // a row of 500: its finished product is kept for every component
    test::ModalScript modal;
    modal.on(u"TFrmL_ProdutoMateria"_s, [&](QDialog& d) {
        auto& list = static_cast<TFrmL_ProdutoMateria&>(d);
        test::showActive(d);
        for (const QString& code : {u"501"_s, u"502"_s}) {
            test::typeAndClick(test::child<QLineEdit>(list, u"edtLocalizar"_s),
                               test::child<QPushButton>(list, u"btnCodigo"_s), code);
            list.quantity()->setValue(-1); // a negative quantity passes
            list.btnConfirma()->click();
        }
        EXPECT_EQ(column(list.pendingGrid(), 0), (QStringList{u"500"_s, u"500"_s}));
        // The Yes is queued before the pop-up asks.
        m_messages.answerYes();
        list.pending().first();
        // Removes the current pending row, the first one (501), leaving 502.
        test::child<QAction>(list, u"popExcluirRegistro"_s)->trigger(); // the pending grid's pop-up
        EXPECT_EQ(column(list.pendingGrid(), 2), QStringList{u"502"_s});
        // Cancel closes the list without storing its pending row.
        test::press(list, u"btnCancelar"_s);
        return d.result();
    });
    test::showActive(w);
    test::press(w, u"btnMateriaPrima"_s);
    // The only message is the pending row's question; the negative quantities raised none.
    EXPECT_EQ(m_messages.texts(), QStringList{u"Deseja excluir o Registro da Ficha Tecnica?"_s});
    // addSheet's rows only: nothing pending was written.
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM fichatecnica"_s), 3);
}

// The manufacture window: a search shows the product, its sheet and the quantity controls; confirming
// makes the product, writes the notes and says so; the controls hide again.
TEST_F(TechnicalSheetWindowsTest, ManufactureFromTheWindow)
{
    addSheet();
    // The configured name passed here ends up in the items' filial column, as checked after
    // manufacturing.
    TFrmFabricacao w(m_module.store, m_module.storeIdentity().configuredName);
    test::showActive(w);
    EXPECT_EQ(test::child<QLabel>(w, u"lblBanda"_s)->text(), u"FABRICAÇÃO DE MATERIAL ACABADO"_s);
    // The quantity controls stay hidden until a search finds a finished product.
    EXPECT_FALSE(test::child<QPushButton>(w, u"btnConfirma"_s)->isVisible());
    EXPECT_FALSE(test::child<QDoubleSpinBox>(w, u"edtQuantidade"_s)->isVisible());
    EXPECT_FALSE(test::child<QLabel>(w, u"lblQuantidade"_s)->isVisible());

    m_sent.clear();
    test::typeAndClick(test::child<QLineEdit>(w, u"edtConsulta"_s),
                       test::child<QPushButton>(w, u"btnPorDescricao"_s), u"oculos"_s);
    // This filter accepts codprodtipo 04 or 4. It is sent twice, then the sheet of the first
    // product listed (500) is read with the join on produto.
    const QString products =
        u"SELECT Codigoproduto,descricao,quantidade,referencia,codprodtipo,descrprodtipo from "
        "Produto WHERE ((codprodtipo = 04) or (codprodtipo = 4)) and descricao LIKE('OCULOS%') "
        "ORDER BY descricao"_s;
    EXPECT_EQ(m_sent,
              (QStringList{products, products,
                           u"SELECT * FROM FichaTecnica inner join produto on fichatecnica.codprodmatprima = "
                           "Produto.codigoproduto WHERE codprodacabado =500"_s}));
    EXPECT_TRUE(m_messages.texts().isEmpty());
    EXPECT_EQ(column(test::child<QTableView>(w, u"DBGrid1"_s), 1), (QStringList{u"500"_s, u"600"_s}));
    EXPECT_EQ(titles(test::child<QTableView>(w, u"DBGrid2"_s)),
              (QStringList{u"Cod.M.Prima"_s, u"Descrição Materia Prima"_s, u"Custo Atual"_s, u"Custo Cheio"_s,
                           u"Qtd.Saida Mat.Prima"_s}));
    EXPECT_EQ(column(test::child<QTableView>(w, u"DBGrid2"_s), 0),
              (QStringList{u"501"_s, u"502"_s, u"503"_s}));
    EXPECT_EQ(column(test::child<QTableView>(w, u"DBGrid2"_s), 4),
              (QStringList{u"1,000"_s, u"2,000"_s, u"4,000"_s}));
    EXPECT_TRUE(test::child<QPushButton>(w, u"btnConfirma"_s)->isVisible());
    // After the sheet loads, focus goes to the quantity.
    EXPECT_TRUE(test::child<QDoubleSpinBox>(w, u"edtQuantidade"_s)->hasFocus());

    test::child<QDoubleSpinBox>(w, u"edtQuantidade"_s)
        ->setValue(0); // nothing to make: refused, nothing written
    // A quantity of 0 is refused with a warning, and the stock and items stay as they were.
    QTest::mouseClick(test::child<QPushButton>(w, u"btnConfirma"_s), Qt::LeftButton);
    EXPECT_EQ(m_messages.texts(), QStringList{u"Quantidade a Fabricar Zerada !!!"_s});
    EXPECT_EQ(stock(500), 2);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM itenssaidafabricado"_s), 0);
    m_messages.clear();
    test::child<QDoubleSpinBox>(w, u"edtQuantidade"_s)->setValue(3);
    // The double-click and the extra click together make one batch of 3 and one success message.
    // The stocks trace it: 500 2+3=5, 501 10−3=7, 502 20−6=14, 503 100−12=88.
    QTest::mouseDClick(test::child<QPushButton>(w, u"btnConfirma"_s),
                       Qt::LeftButton); // a double-click makes it once
    QTest::mouseClick(test::child<QPushButton>(w, u"btnConfirma"_s), Qt::LeftButton);
    EXPECT_EQ(m_messages.texts(), QStringList{u"Operação Concluido com Sucesso !!!"_s});
    EXPECT_EQ(m_messages.shown()[0].title, u"Quelvo, Atenção !!!"_s);
    EXPECT_EQ(stock(500), 5);
    EXPECT_EQ(stock(501), 7);
    EXPECT_EQ(stock(502), 14);
    EXPECT_EQ(stock(503), 88);
    // One entry item and three exit items, all carrying the configured name.
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM itenssaidafabricado WHERE filial = 'OTICA CENTRO'"_s), 4);
    // Success hides the controls again, clears the search and focuses it for the next product.
    EXPECT_FALSE(test::child<QPushButton>(w, u"btnConfirma"_s)->isVisible());
    EXPECT_TRUE(test::child<QLineEdit>(w, u"edtConsulta"_s)->text().isEmpty());
    EXPECT_TRUE(test::child<QLineEdit>(w, u"edtConsulta"_s)->hasFocus());

    // Searches that find nothing or have nothing typed.
    struct Case
    {
        QPushButton* button;
        QString typed;
        QString message;
    };
    // An empty code search says "não Encontrado", while an empty description or reference says "em
    // Branco". Each case must leave Confirma hidden.
    const Case cases[] = {
        {test::child<QPushButton>(w, u"btnPorCodigo"_s), u"999"_s,
         u"Codigo do Material Acabado não Encontrado!!!"_s},
        {test::child<QPushButton>(w, u"btnPorCodigo"_s), QString(),
         u"Codigo do Material Acabado não Encontrado!!!"_s},
        {test::child<QPushButton>(w, u"btnPorDescricao"_s), QString(),
         u"Descrição do Material Acabado em Branco !!!"_s},
        {test::child<QPushButton>(w, u"btnPorReferencia"_s), u"X"_s,
         u"Referencia do Material Acabado não Encontrado!!!"_s},
        {test::child<QPushButton>(w, u"btnPorReferencia"_s), QString(),
         u"Referencia do Material Acabado em Branco !!!"_s},
    };
    for (const Case& c : cases) {
        m_messages.clear();
        test::typeAndClick(test::child<QLineEdit>(w, u"edtConsulta"_s), c.button, c.typed);
        EXPECT_EQ(m_messages.texts(), QStringList{c.message});
        EXPECT_EQ(m_messages.shown()[0].title, u"Atenção"_s);
        EXPECT_FALSE(test::child<QPushButton>(w, u"btnConfirma"_s)->isVisible());
    }

    // The next product asks its quantity anew: "Confirma" without typing makes nothing (it made a
    // second batch of the last quantity).
    test::typeAndClick(test::child<QLineEdit>(w, u"edtConsulta"_s),
                       test::child<QPushButton>(w, u"btnPorCodigo"_s), u"500"_s);
    // Loading a product resets the quantity to 0, so the 3 from the last batch is not reused.
    EXPECT_EQ(test::child<QDoubleSpinBox>(w, u"edtQuantidade"_s)->value(), 0);
    m_messages.clear();
    test::press(w, u"btnConfirma"_s);
    EXPECT_EQ(m_messages.texts(), QStringList{u"Quantidade a Fabricar Zerada !!!"_s});
    EXPECT_EQ(stock(500), 5);
    // Still the four items of the single batch.
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM itenssaidafabricado"_s), 4);
}

// The stock questions: No writes nothing and hides the quantity controls; Yes makes the product.
TEST_F(TechnicalSheetWindowsTest, ShortStockIsAskedAbout)
{
    addSheet();
    TFrmFabricacao w(m_module.store, m_module.storeIdentity().configuredName);
    test::showActive(w);
    // No and then Yes run on the same data, and No writes nothing, so Yes starts from the SetUp
    // stocks.
    for (const bool yes : {false, true}) {
        SCOPED_TRACE(yes);
        m_messages.clear();
        test::typeAndClick(test::child<QLineEdit>(w, u"edtConsulta"_s),
                           test::child<QPushButton>(w, u"btnPorCodigo"_s), u"500"_s);
        test::child<QDoubleSpinBox>(w, u"edtQuantidade"_s)
            ->setValue(10); // frames: 10 in stock, 10 needed; lenses: 20 and 20
        // Two Yes answers: one for the frames and one for the lenses, both asked because the stock
        // equals what is needed. The screws (100 for 40) are not asked about.
        if (yes) {
            m_messages.answerYes();
            m_messages.answerYes();
        } else {
            // A single No stops at the first question, so the lenses are never asked about.
            m_messages.answerNo();
        }
        QTest::mouseClick(test::child<QPushButton>(w, u"btnConfirma"_s), Qt::LeftButton);
        ASSERT_GE(m_messages.shown().size(), 1);
        const ui::Message& q = m_messages.shown()[0];
        EXPECT_EQ(q.text,
                  u"Quantidade solicitada da Materia Prima ARMACAO ACETATO é maior que a quantidade em "
                  "Estoque Para Fabricação!\nQuantidade em Estoque: 10,00\nConfirma o lançamento do "
                  "produto?"_s);
        EXPECT_EQ(q.title, u"Informação"_s);
        EXPECT_EQ(q.icon, QMessageBox::Question);
        EXPECT_EQ(q.defaultButton, QMessageBox::No);
        // Both answers hide the controls and clear the search.
        EXPECT_FALSE(test::child<QPushButton>(w, u"btnConfirma"_s)->isVisible());
        EXPECT_TRUE(test::child<QLineEdit>(w, u"edtConsulta"_s)->text().isEmpty());
        EXPECT_EQ(count(u"SELECT COUNT(*) FROM saidafabricado"_s), yes ? 2 : 0);
        // With Yes the messages are the frame's question, the lenses' question and the success
        // message.
        EXPECT_EQ(m_messages.shown().size(), yes ? 3 : 1); // with Yes, the lenses' question and the result
        // With Yes, 501 ends at 10−10=0, 502 at 20−2×10=0 and 500 at 2+10=12.
        EXPECT_EQ(stock(501), yes ? 0 : 10);
        EXPECT_EQ(stock(502), yes ? 0 : 20);
        EXPECT_EQ(stock(500), yes ? 12 : 2);
    }
}

// A finished product without a sheet: the quantity controls show, and confirming is refused with a
// message, writing nothing. A click on another product's row loads its sheet without the join.
TEST_F(TechnicalSheetWindowsTest, EmptySheetIsRefused)
{
    addSheet();
    TFrmFabricacao w(m_module.store, m_module.storeIdentity().configuredName);
    test::showActive(w);
    // 600 has no sheet rows: the message says so, yet the quantity controls are shown.
    test::typeAndClick(test::child<QLineEdit>(w, u"edtConsulta"_s),
                       test::child<QPushButton>(w, u"btnPorCodigo"_s), u"600"_s);
    EXPECT_EQ(m_messages.texts(), QStringList{u"Codigo não Encontrado!!!"_s});
    EXPECT_TRUE(test::child<QPushButton>(w, u"btnConfirma"_s)->isVisible());
    m_messages.clear();
    test::child<QDoubleSpinBox>(w, u"edtQuantidade"_s)->setValue(1);
    QTest::mouseClick(test::child<QPushButton>(w, u"btnConfirma"_s), Qt::LeftButton);
    // Confirming reaches the same refusal message as Manufacture::emptySheetMessage(), and nothing
    // is written.
    EXPECT_EQ(m_messages.texts(), QStringList{stock::Manufacture::emptySheetMessage()});
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM saidafabricado"_s), 0);
    EXPECT_EQ(stock(600), 0);

    // After a search listing both, a click on 500 loads its sheet; confirming makes 500.
    m_messages.clear();
    test::typeAndClick(test::child<QLineEdit>(w, u"edtConsulta"_s),
                       test::child<QPushButton>(w, u"btnPorDescricao"_s), u"oculos"_s);
    // Cleared after the search, so that only the click's statement is compared.
    m_sent.clear();
    // Row 0 is 500, first by description; any cell of the row will do.
    const QRect cell = test::child<QTableView>(w, u"DBGrid1"_s)
                           ->visualRect(test::child<QTableView>(w, u"DBGrid1"_s)->model()->index(0, 2));
    QTest::mouseClick(test::child<QTableView>(w, u"DBGrid1"_s)->viewport(), Qt::LeftButton, {},
                      cell.center());
    // Loading through a click reads FichaTecnica alone, without the join that the search's load
    // sends.
    EXPECT_EQ(m_sent, QStringList{u"SELECT * FROM FichaTecnica WHERE codprodacabado =500"_s});
    test::child<QDoubleSpinBox>(w, u"edtQuantidade"_s)->setValue(1);
    QTest::mouseClick(test::child<QPushButton>(w, u"btnConfirma"_s), Qt::LeftButton);
    // 2+1: one unit made from 500's sheet.
    EXPECT_EQ(stock(500), 3);
}
