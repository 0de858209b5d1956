#include "reports/profitability/Profitability.h"
#include "reports/engine/ReportPreview.h"
#include "reports/profitability/TOpRentabilidadeEstoque.h"
#include "support/ModalScript.h"
#include "support/PdfCheck.h"
#include "support/QtPrinters.h"
#include "support/ScriptedMessages.h"
#include "support/TestDatabase.h"
#include "support/TestModule.h"
#include "support/Widgets.h"

#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <tuple>

using namespace Qt::StringLiterals;
using namespace ardeno;
using reports::TOpRentabilidadeEstoque;
using test::PdfCheck;
using test::TestDatabase;

namespace {

const QString fillPrefix =
    u"insert into produtotemp "
    u"(codigoproduto,descricao,codigogrupo,descricaogrupo,precocusto,preco,quantidade,"
    "bPercIPItPrd) select CodigoProduto,left(Descricao,100),CodigoGrupo,left(Descricaogrupo,30),PrecoCusto,"
    "preco,quantidade,bPercIPItPrd from ("_s;

// Products of three groups: some in stock, one without stock, one with a negative stock, one without
// a description.
class Profitability : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TestDatabase::reset({u"produto"_s, u"configuracao"_s, u"grupo"_s, u"produtotemp"_s});
        m_db = TestDatabase::connect();
        m_db->execute(u"INSERT INTO configuracao (Nome) VALUES ('OTICA MODELO LTDA')"_s);
        m_db->execute(u"INSERT INTO grupo (CodigoGrupo, Descricao) VALUES (1, 'LENTES'), (2, 'ARMACOES'), "
                      "(3, 'ESTOJOS')"_s);
        m_db->execute(
            u"INSERT INTO produto (CodigoProduto, Descricao, Quantidade, PrecoCusto, bPercIPItPrd, Preco, "
            "CodigoGrupo, Descricaogrupo) VALUES "
            "(10, 'ARMACAO ACETATO', 3, 45.5, 0, 120, 2, 'ARMACOES'), "
            "(11, 'ARMACAO METAL', 2, 10, 10, 15, 2, 'ARMACOES'), "
            "(20, 'LENTE CR39', 0, 5, 0, 80, 1, 'LENTES'), "
            "(21, 'LENTE POLICARBONATO', -2, 6, 0, 150, 1, 'LENTES'), "
            "(30, '', 5, 1, 0, 2, 3, 'ESTOJOS'), "
            "(31, 'ESTOJO RIGIDO', 2, 1000, 5, 1500, 3, 'ESTOJOS')"_s);
        ASSERT_TRUE(m_module.open());
        m_sent.attach(m_module.store);
        m_modals.on(u"ReportPreview"_s, [this](QDialog& dialog) {
            auto& preview = static_cast<reports::ReportPreview&>(dialog);
            m_caption = preview.windowTitle();
            m_pdf = std::make_unique<PdfCheck>([&](const QString& path) { return preview.savePdf(path); });
            return int(QDialog::Rejected);
        });
    }

    QStringList writes() const
    {
        QStringList out;
        for (const QString& s : m_sent)
            if (!s.startsWith(u"select"_s, Qt::CaseInsensitive))
                out << s;
        return out;
    }

    test::TestModule m_module;
    test::StatementLog m_sent;
    test::ScriptedMessages m_messages;
    test::ModalScript m_modals;
    std::unique_ptr<db::Connection> m_db;
    std::unique_ptr<PdfCheck> m_pdf;
    QString m_caption;
};

// Types the group's description into the group box, as the clerk does.
void typeGroup(TOpRentabilidadeEstoque& window, const QString& group)
{
    QLineEdit* edit = test::child<QComboBox>(window, u"cbGrupo"_s)->lineEdit();
    edit->clear();
    QTest::keyClicks(edit, group);
}

// "Excluir Registro" from the chosen groups' grid's context menu, as the clerk picks it.
void removeChosenGroup(TOpRentabilidadeEstoque& window)
{
    auto* grid = test::child<QTableView>(window, u"grdGrupos"_s);
    QTimer::singleShot(0, [] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_TRUE(menu);
        ASSERT_EQ(menu->actions().size(), 1);
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(menu->actions()[0]).center());
    });
    const QPoint at = grid->viewport()->rect().center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, grid->viewport()->mapToGlobal(at));
    QApplication::sendEvent(grid->viewport(), &event);
}

// The costed report's lines for the products in stock of ARMACOES and ESTOJOS: the unit cost with IPI,
// the totals per line, and sub-totals and totals on the cost without IPI.
const QStringList costedLines{
    u"Codigo Descrição do Produto Qdt. Pr.Custo Custo Total R$ Preço Vista Total Vista R$ Lucro R$"_s,
    u"Descrição do Grupo => ARMACOES"_s,
    u"10 ARMACAO ACETATO 3,00 45,50 136,50 120,00 360,00 223,50"_s,
    u"11 ARMACAO METAL 2,00 11,00 22,00 15,00 30,00 8,00"_s,
    u"Sub-Total R$ => 156,50 390,00 233,50"_s,
    u"Descrição do Grupo => ESTOJOS"_s,
    u"31 ESTOJO RIGIDO 2,00 1.050,00 2.100,00 1.500,00 3.000,00 900,00"_s,
    u"Sub-Total R$ => 2.000,00 3.000,00 1.000,00"_s,
    u"Valor Total => 2.156,50 3.390,00 1.233,50"_s,
    u"Quantidade de Itens Listados => 3"_s,
};

} // namespace

// "&Todos Grupos" with "GERAL": the work table emptied and filled on the server in one statement with
// the products in stock that have a description, then the report at once.
TEST_F(Profitability, AllGroupsAtOnce)
{
    TOpRentabilidadeEstoque window(m_module.store);
    window.show();
    EXPECT_EQ(window.windowTitle(), u"Opção de Relatório Rentabilidade de Produto"_s);
    EXPECT_EQ(test::child<QComboBox>(window, u"cbGrupo"_s)->currentText(), u"GERAL"_s);
    EXPECT_FALSE(test::child<QProgressBar>(window, u"pbProgresso"_s)->isVisible());
    m_sent.clear();
    test::press(window, u"btnTodos"_s);
    EXPECT_EQ(writes(), (QStringList{u"TRUNCATE TABLE produtotemp"_s,
                                     fillPrefix + reports::Profitability::allGroupsStatement() +
                                         u") as p order by p.descricaogrupo,p.descricao"_s}));
    EXPECT_EQ(reports::Profitability::allGroupsStatement(),
              u"select * from produto where (descricao <> \"\") and (quantidade > 0) order by "
              "descricaogrupo,descricao"_s);
    ASSERT_TRUE(m_pdf && m_pdf->written());
    EXPECT_EQ(m_caption, u"Relatorio de Estoque Custificado"_s);
    EXPECT_NEAR(m_pdf->pageSizeMm().width(), 297, 1);
    const QStringList lines = m_pdf->lines();
    ASSERT_GE(lines.size(), 2);
    EXPECT_TRUE(lines[0].startsWith(u"Relatorio de Estoque Custificado Data/Hora : "_s))
        << lines[0].toStdString();
    EXPECT_EQ(lines[1], u"OTICA MODELO LTDA Página: 1"_s);
    EXPECT_EQ(lines.mid(2), costedLines);
    EXPECT_EQ(window.tbProdutoTemp.rowCount(), 3);
    EXPECT_TRUE(test::child<QPushButton>(window, u"btnTodos"_s)->isEnabled() &&
                test::child<QPushButton>(window, u"btnInserir"_s)->isEnabled() &&
                test::child<QPushButton>(window, u"btnGerar"_s)->isEnabled());
    EXPECT_TRUE(m_messages.shown().isEmpty());

    // Another description in the box: the work table is only emptied.
    m_pdf.reset();
    test::child<QComboBox>(window, u"cbGrupo"_s)->setEditText(u"LENTES"_s);
    m_sent.clear();
    test::press(window, u"btnTodos"_s);
    EXPECT_EQ(writes(), QStringList{u"TRUNCATE TABLE produtotemp"_s});
    EXPECT_FALSE(m_pdf);
    EXPECT_EQ(window.tbProdutoTemp.rowCount(), 0);
}

// The description takes the room the figures leave on the line: the widest description of the demo
// catalogue prints whole, and so do a code and figures far larger than a store's.
TEST_F(Profitability, LongDescriptionsAndLargeFiguresPrintWhole)
{
    const QString widest = u"CADERNO UNIVERSITÁRIO 96 FOLHAS ESCRIVA CAPA DURA CAPA ESTAMPADA"_s;
    m_db->execute(
        u"INSERT INTO produto (CodigoProduto, Descricao, Quantidade, PrecoCusto, bPercIPItPrd, Preco, "
        "CodigoGrupo, Descricaogrupo) VALUES (12345678, '%1', 1234, 9876.5, 10, 12345.67, 4, "
        "'PERFUMARIA E HIGIENE')"_s.arg(widest));
    TOpRentabilidadeEstoque window(m_module.store);
    window.show();
    test::press(window, u"btnTodos"_s);
    ASSERT_TRUE(m_pdf);
    const QStringList lines = m_pdf->lines();
    // A cut text ends in an ellipsis, read back as three dots.
    EXPECT_FALSE(lines.join(u'\n').contains(u"..."_s)) << lines.join(u'\n').toStdString();
    // The three products of the fixture, then the new group before the totals.
    const QStringList expected =
        costedLines.first(costedLines.size() - 2) +
        QStringList{
            u"Descrição do Grupo => PERFUMARIA E HIGIENE"_s,
            u"12345678 "_s + widest +
                u" 1.234,00 10.864,15 13.406.361,10 12.345,67 15.234.556,78 1.828.195,68"_s,
            u"Sub-Total R$ => 12.187.601,00 15.234.556,78 3.046.955,78"_s,
            u"Valor Total => 12.189.757,50 15.237.946,78 3.048.189,28"_s,
            u"Quantidade de Itens Listados => 4"_s,
        };
    EXPECT_EQ(lines.mid(2), expected);
}

// The start of a description typed in lower case: the box completes it to the first group that starts
// with it, and that group, the one on the screen, is the one inserted (it used to be the group the list
// stood on before, when the clerk inserted without leaving the box).
TEST_F(Profitability, APartlyTypedGroupIsTheOneTheBoxShows)
{
    TOpRentabilidadeEstoque window(m_module.store);
    test::showActive(window);
    for (const auto& [typed, shown, code] :
         {std::tuple{u"len"_s, u"LENTES"_s, 1}, std::tuple{u"ARM"_s, u"ARMACOES"_s, 2}}) {
        test::child<QComboBox>(window, u"cbGrupo"_s)->setFocus(); // the clerk clicks into the box first
        typeGroup(window, typed);
        EXPECT_EQ(test::child<QComboBox>(window, u"cbGrupo"_s)->currentText(), shown);
        // "&Inserir Grupos" as its accelerator Alt+I presses it: the focus stays in the box (a click with
        // the mouse would make the box take its whole text first).
        test::child<QPushButton>(window, u"btnInserir"_s)->click();
        window.tbGrupoSelecionado.last();
        EXPECT_EQ(window.tbGrupoSelecionado.field(u"CodigoGrupo").asInteger(), code) << typed.toStdString();
    }
}

// Groups chosen one by one: one fill per chosen group in list order, the questions, the report by
// group; "No" to emptying keeps the rows of the earlier run.
TEST_F(Profitability, ChosenGroups)
{
    TOpRentabilidadeEstoque window(m_module.store);
    window.show();
    for (const QString& group : {u"ESTOJOS"_s, u"LENTES"_s, u"ARMACOES"_s}) {
        typeGroup(window, group);
        test::press(window, u"btnInserir"_s);
    }
    EXPECT_FALSE(test::child<QPushButton>(window, u"btnTodos"_s)->isEnabled());
    EXPECT_EQ(window.tbGrupoSelecionado.rowCount(), 3);

    m_messages.answerYes(); // empty the work table
    m_messages.answerYes(); // print
    m_sent.clear();
    test::press(window, u"btnGerar"_s);
    const QString one =
        fillPrefix + reports::Profitability::groupStatement().replace(u":Mgrupo"_s, u"%1"_s) + u") as p"_s;
    EXPECT_EQ(writes(), (QStringList{u"TRUNCATE TABLE produtotemp"_s, one.arg(3), one.arg(1), one.arg(2)}));
    ASSERT_EQ(m_messages.shown().size(), 2);
    EXPECT_EQ(m_messages.shown()[0].text, u"Deseja limpar o arquivo?"_s);
    EXPECT_EQ(m_messages.shown()[0].title, u"Exclusão"_s);
    EXPECT_EQ(m_messages.shown()[0].defaultButton, QMessageBox::No);
    EXPECT_EQ(m_messages.shown()[1].text, u"Deseja imprmir o relatorio?"_s);
    ASSERT_TRUE(m_pdf);
    EXPECT_EQ(m_pdf->lines().mid(2), costedLines);
    EXPECT_TRUE(test::child<QPushButton>(window, u"btnTodos"_s)->isEnabled());
    EXPECT_FALSE(test::child<QProgressBar>(window, u"pbProgresso"_s)->isVisible());

    // Keeping the earlier rows lists the group's products twice; no report.
    m_pdf.reset();
    test::press(window, u"btnLimpar"_s);
    typeGroup(window, u"ARMACOES"_s);
    test::press(window, u"btnInserir"_s);
    m_messages.answerNo();
    m_messages.answerNo();
    test::press(window, u"btnGerar"_s);
    EXPECT_FALSE(m_pdf);
    EXPECT_EQ(window.tbProdutoTemp.rowCount(), 5);

    // "Excluir Registro" asks, and removes the row on Yes.
    m_messages.clear();
    m_messages.answerYes();
    removeChosenGroup(window);
    EXPECT_EQ(m_messages.shown().value(0).text, u"Deseja excluir o Registro?"_s);
    EXPECT_EQ(window.tbGrupoSelecionado.rowCount(), 0);
}

// Two workstations preparing the report at once each get their own rows, and the shared table is
// left alone.
TEST_F(Profitability, WorkstationsKeepTheirOwnRows)
{
    m_db->execute(
        u"INSERT INTO produtotemp (codigoproduto, descricao) VALUES (99, 'LINHA DE OUTRO PROGRAMA')"_s);
    const auto other = TestDatabase::connect();
    other->useLocalWorkTable(u"produtotemp"_s);
    other->execute(u"INSERT INTO produtotemp (codigoproduto, descricao, descricaogrupo, quantidade) VALUES "
                   "(77, 'DA OUTRA ESTACAO', 'ARMACOES', 1)"_s);

    TOpRentabilidadeEstoque window(m_module.store);
    window.show();
    test::press(window, u"btnTodos"_s);
    ASSERT_TRUE(m_pdf);
    EXPECT_EQ(m_pdf->lines().mid(2), costedLines);

    // The other workstation empties and fills its own table meanwhile.
    other->execute(u"TRUNCATE TABLE produtotemp"_s);
    other->execute(u"INSERT INTO produtotemp (codigoproduto) VALUES (78)"_s);
    EXPECT_EQ(m_module.store.selectValue(u"SELECT COUNT(*) FROM produtotemp"_s).toInt(), 3);
    EXPECT_EQ(other->selectValue(u"SELECT group_concat(codigoproduto) FROM produtotemp"_s).toString(),
              u"78"_s);
    EXPECT_EQ(m_db->selectValue(u"SELECT group_concat(codigoproduto) FROM produtotemp"_s).toString(),
              u"99"_s);
}

// The copy runs without any window, on a connection of its own: the chosen groups' products in stock in
// the order the groups were chosen, the progress per group and the rows copied counted; kept rows stay
// under a second copy; every group at once goes by group and description. The shared table is left alone.
TEST_F(Profitability, CopyRunsWithoutAWindow)
{
    using reports::Profitability;
    const auto store = TestDatabase::connect();
    Profitability::useOwnWorkTable(*store);
    db::SessionRows copied(*store, Profitability::lostRowsMessage());
    const QString codes = u"SELECT GROUP_CONCAT(codigoproduto ORDER BY id) FROM produtotemp"_s;

    QList<int> progress;
    const auto chosen =
        Profitability::copyGroups(*store, {{3, 2}, true}, copied, [&](int done) { progress << done; });
    EXPECT_EQ(chosen.rows, 3u);
    EXPECT_EQ(progress, (QList<int>{0, 1, 2}));
    EXPECT_EQ(store->selectValue(codes).toString(), u"31,10,11"_s);

    EXPECT_EQ(Profitability::copyGroups(*store, {{2}, false}, copied).rows, 2u);
    EXPECT_EQ(store->selectValue(codes).toString(), u"31,10,11,10,11"_s);

    EXPECT_EQ(Profitability::copyAllGroups(*store, copied).rows, 3u);
    EXPECT_EQ(store->selectValue(codes).toString(), u"10,11,31"_s);
    EXPECT_EQ(m_db->selectValue(u"SELECT COUNT(*) FROM produtotemp"_s).toInt(), 0);
}

// A reconnect of the store connection brings this workstation's work table back before anything runs.
TEST_F(Profitability, WorkTableSurvivesAReconnect)
{
    TOpRentabilidadeEstoque window(m_module.store);
    window.show();
    TestDatabase::killSession(m_module.store.threadId());
    EXPECT_EQ(m_module.store.selectValue(u"SELECT 1"_s).toInt(), 1);
    test::press(window, u"btnTodos"_s);
    EXPECT_TRUE(m_messages.shown().isEmpty());
    ASSERT_TRUE(m_pdf);
    EXPECT_EQ(m_db->selectValue(u"SELECT COUNT(*) FROM produtotemp"_s).toInt(), 0);
}

// The session lost while the chosen groups are copied (at either group's copy, or at the grid's read of
// the work table), under the program's rule: the copy runs again whole, so the report lists every group.
// Rows kept from an earlier run ("Não" to emptying) cannot be copied again: their loss is said instead of
// a report without them.
TEST_F(Profitability, ALostSessionNeverLeavesTheReportWithoutEarlierGroups)
{
    TOpRentabilidadeEstoque window(m_module.store);
    window.show();
    for (const QString& group : {u"ESTOJOS"_s, u"ARMACOES"_s}) {
        typeGroup(window, group);
        test::press(window, u"btnInserir"_s);
    }
    db::Connection& connection = m_module.store;
    const struct
    {
        const char* name;
        QString statement; // the statement killed, by its start
        int occurrence;
    } cases[] = {
        {"at the second group's copy", u"insert into produtotemp"_s, 2},
        {"at the first group's copy", u"insert into produtotemp"_s, 1},
        {"at the grid's read", u"select * from produtotemp order by id"_s, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_pdf.reset();
        m_messages.clear();
        int seen = 0;
        bool killed = false;
        connection.setRecorder([&](const QString& statement) {
            if (!killed && statement.startsWith(c.statement) && ++seen == c.occurrence) {
                killed = true;
                TestDatabase::killSession(connection.threadId());
            }
        });
        m_messages.answerYes(); // empty the work table
        m_messages.answerYes(); // print
        test::press(window, u"btnGerar"_s);
        connection.setRecorder(nullptr);
        EXPECT_TRUE(killed);
        EXPECT_EQ(m_messages.texts(),
                  (QStringList{u"Deseja limpar o arquivo?"_s, u"Deseja imprmir o relatorio?"_s}));
        EXPECT_EQ(window.tbProdutoTemp.rowCount(), 3);
        ASSERT_TRUE(m_pdf);
        EXPECT_EQ(m_pdf->lines().mid(2), costedLines);
    }

    TestDatabase::killSession(connection.threadId()); // the rows of the last run go with their session
    m_pdf.reset();
    m_messages.clear();
    m_messages.answerNo(); // keep them
    test::press(window, u"btnGerar"_s);
    EXPECT_EQ(m_messages.texts(),
              (QStringList{u"Deseja limpar o arquivo?"_s, reports::Profitability::lostRowsMessage()}));
    EXPECT_FALSE(m_pdf);
    EXPECT_EQ(window.tbProdutoTemp.rowCount(), 0);
}

// Not a check: with ARDENO_SCREENSHOTS=<folder>, saves the window with its chart of stock per group at
// cost and at the cash price after "Todos os Grupos", for the README and the user guide.
TEST_F(Profitability, Screenshot)
{
    const QString folder = qEnvironmentVariable("ARDENO_SCREENSHOTS");
    if (folder.isEmpty())
        GTEST_SKIP() << "ARDENO_SCREENSHOTS not set";
    TOpRentabilidadeEstoque window(m_module.store);
    window.show();
    test::press(window, u"btnTodos"_s);
    QTest::qWait(300); // the chart lays its axes out on later events
    window.grab().save(folder + u"/rentabilidade.png"_s);
}
