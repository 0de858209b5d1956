/*
 * Tests the stock position for the accountant, both the calculation on its own and the window that
 * drives it. Each test starts from a fixture of products, entries and exits around the cut-off
 * day. A computation fills the virtualestoque work table on the closings connection, and workRows
 * reads that table back to compare it with expectedRows. Window tests press buttons and log the
 * statements sent on each connection. They answer message boxes through ScriptedMessages and catch
 * each report preview with ModalScript, which saves it as a PDF and reads its text lines back.
 */
#include "reports/engine/ReportPreview.h"
#include "reports/position/PosicaoEstoqueCalculo.h"
#include "reports/position/TOpPosicaoestoquecontador.h"
#include "support/ModalScript.h"
#include "support/PdfCheck.h"
#include "support/ScriptedMessages.h"
#include "support/TestDatabase.h"
#include "support/TestModule.h"
#include "support/Widgets.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QDate>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QFile>
#include <QLocale>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace ardeno;
using reports::PosicaoEstoqueCalculo;
using reports::TOpPosicaoestoquecontador;
using test::PdfCheck;
using test::TestDatabase;

namespace {

// Cut-off day of most cases: movements dated after it are backed out of today's stock, movements
// on it or before it stay.
const QDate kCut(2026, 3, 10);

// One work row as the position leaves it: code, description, ncm, today's stock, entries, exits,
// position.
struct WorkRow
{
    QString codigo;
    QString descricao;
    QString ncm;
    QString quantidade;
    QString qtentradas;
    QString qtsaidas;
    QString quantestoque;
    // Field-by-field equality lets EXPECT_EQ compare whole vectors of rows.
    bool operator==(const WorkRow&) const = default;
};

std::ostream& operator<<(std::ostream& out, const WorkRow& r)
{
    // Prints a row as one " | "-joined line, so a failing comparison shows readable rows instead
    // of bytes.
    return out << QStringList{r.codigo,     r.descricao, r.ncm,         r.quantidade,
                              r.qtentradas, r.qtsaidas,  r.quantestoque}
                      .join(u" | "_s)
                      .toStdString();
}

QString text(const QVariant& v)
{
    // A null column becomes "-", so a missing value is told apart from an empty string: product
    // 3's ncm is "" while product 4, absent from produto, has ncm "-".
    return v.isNull() ? u"-"_s : v.toString();
}

// Reads the work table through the connection it is given, ordered by code, so a test sees only
// the rows that connection sees; the sessions test relies on this to check each session apart.
std::vector<WorkRow> workRows(db::Connection& closings)
{
    std::vector<WorkRow> rows;
    db::Query q(&closings);
    q.setSql(u"SELECT codigo, descricao, ncm, quantidade, qtentradas, qtsaidas, quantestoque FROM "
             u"virtualestoque ORDER BY codigo"_s);
    q.open();
    rows.reserve(static_cast<size_t>(q.rowCount()));
    for (int r = 0; r < q.rowCount(); ++r)
        rows.push_back({text(q.value(r, 0)), text(q.value(r, 1)), text(q.value(r, 2)), text(q.value(r, 3)),
                        text(q.value(r, 4)), text(q.value(r, 5)), text(q.value(r, 6))});
    return rows;
}

// The products, entries and exits of the cases: the cut-off day is 10/03/2026.
void loadFixture(db::Connection& store)
{
    // Product 4 is deliberately left out of produto and only appears in the exits, and product 2
    // starts at -5. Product 3 has empty fiscal fields, which the ncm/cest filters later rely on.
    store.execute(
        u"INSERT INTO produto (CodigoProduto, CodigoGrupo, Descricao, Quantidade, PrecoCusto, ncm, cest, "
        u"cst, "
        u"cfop, cson, Ativo) VALUES "
        u"(1, 3, 'armacao acetato', 10, 45.5, '90031100', '2804700', '060', '5405', '500', 'S'), "
        u"(2, 3, 'ARMACAO METAL', -5, 30, '90031900', '2804700', '060', '5405', '500', 'S'), "
        u"(3, 4, 'LENTE CR39', 0, 12.25, '', '', '', '', '', 'S'), "
        u"(5, 4, 'LENTE POLICARBONATO', 7, 80, '90015000', '2804600', '060', '5405', '500', 'S')"_s);
    // 1: 4 received and 3 sold after the day -> 9. 3: 5 received after the day -> -5.
    // 4: gone from produto, 2 sold after the day -> 2. 5: movements on the day stay, the next day's
    // are backed out -> 7 - 2 = 5. Movements before the day change nothing.
    store.execute(u"INSERT INTO itensnota (codigoproduto, produto, ncm, qt, data) VALUES "
                  u"(1, 'ARMACAO ACETATO', '90031100', 4, '2026-03-11'), "
                  u"(1, 'ARMACAO ACETATO', '90031100', 100, '2026-03-09'), "
                  u"(3, 'LENTE CR39', '90015000', 5, '2026-03-12'), "
                  u"(5, 'LENTE POLICARBONATO', '90015000', 1, '2026-03-10'), "
                  u"(5, 'LENTE POLICARBONATO', '90015000', 2, '2026-03-11')"_s);
    // Product 1's exit on 01/04 lies after both the 10/03 and the 31/03 cut, so the sessions test
    // sees it too. Product 5's exit of 3 on the cut day itself stays in the stock.
    store.execute(u"INSERT INTO itenssaida (codigoproduto, produto, qt, data) VALUES "
                  u"(1, 'ARMACAO ACETATO', 1, '2026-03-11'), (1, 'ARMACAO ACETATO', 2, '2026-04-01'), "
                  u"(4, 'LENTE ANTIGA', 2, '2026-03-11'), (5, 'LENTE POLICARBONATO', 3, '2026-03-10')"_s);
}

// Position is today's stock minus later entries plus later exits. For example, product 1 gives 10
// - 4 + 3 = 9 and product 3 gives 0 - 5 = -5. Product 2's -5 shows as "0", so a negative stock
// counts as zero, and product 4 gives 0 + 2 = 2. Only product 3 ends negative, which is why every
// case expects one negative.
const std::vector<WorkRow>& expectedRows()
{
    static const std::vector<WorkRow> rows = {
        {u"1"_s, u"ARMACAO ACETATO"_s, u"90031100"_s, u"10"_s, u"4"_s, u"3"_s, u"9"_s},
        {u"2"_s, u"ARMACAO METAL"_s, u"90031900"_s, u"0"_s, u"-"_s, u"-"_s, u"0"_s},
        {u"3"_s, u"LENTE CR39"_s, u""_s, u"0"_s, u"5"_s, u"-"_s, u"-5"_s},
        {u"4"_s, u"LENTE ANTIGA"_s, u"-"_s, u"-"_s, u"-"_s, u"2"_s, u"2"_s},
        {u"5"_s, u"LENTE POLICARBONATO"_s, u"90015000"_s, u"7"_s, u"2"_s, u"-"_s, u"5"_s},
    };
    return rows;
}

// "Deleta Registro" of the grid's context menu, as the clerk picks it.
void deleteRow(TOpPosicaoestoquecontador& window)
{
    // Triggers every grid action with this text, as the context menu would; whether the row goes
    // is left to the window's own confirmation question.
    for (QAction* action : test::child<QTableView>(window, u"DBGrid1"_s)->actions())
        if (action->text() == u"Deleta Registro"_s)
            action->trigger();
}

class PosicaoEstoque : public ::testing::Test
{
protected:
    // The store tables and the Closings work table are reset before each test, so rows never leak
    // between tests.
    void SetUp() override
    {
        TestDatabase::reset({u"produto"_s, u"itensnota"_s, u"itenssaida"_s, u"configuracao"_s});
        TestDatabase::reset({u"virtualestoque"_s}, TestDatabase::Kind::Closings);
        m_db = TestDatabase::connect();
        // The company name, Cnpj and Insc inserted here are what the inventory register prints in
        // its header.
        m_db->execute(u"INSERT INTO configuracao (Nome, Cnpj, Insc) VALUES ('OTICA MODELO LTDA', "
                      u"'12345678000190', '123.456.789')"_s);
        loadFixture(*m_db);
        // ASSERT stops the test if the module cannot open, since every test uses its connections
        // and queries.
        ASSERT_TRUE(m_module.open());
    }

    // The preview of the next report, saved as a PDF and read back.
    std::unique_ptr<PdfCheck> previewed(const std::function<void()>& action)
    {
        // Stays null when the action opens no ReportPreview; RadioGroupFilters uses that to tell
        // which option previews a report.
        std::unique_ptr<PdfCheck> pdf;
        test::ModalScript modals;
        modals.on(u"ReportPreview"_s, [&](QDialog& dialog) {
            auto& preview = static_cast<reports::ReportPreview&>(dialog);
            pdf = std::make_unique<PdfCheck>([&](const QString& path) { return preview.savePdf(path); });
            // Rejecting closes the preview so the action returns and the test goes on.
            return int(QDialog::Rejected);
        });
        action();
        return pdf;
    }

    test::TestModule m_module;
    test::ScriptedMessages m_messages;
    std::unique_ptr<db::Connection> m_db;
};

} // namespace

// The cases of the position, with the products copied on the server and with the products read and
// written in batches (the store on another server): the same rows and the same count of negatives.
TEST_F(PosicaoEstoque, PositionOfEachCaseByBothCopies)
{
    // Both ways of copying the products must leave the same rows and count; only Automatic reports
    // that the copy ran on the server.
    for (const auto copy : {PosicaoEstoqueCalculo::Copy::Automatic, PosicaoEstoqueCalculo::Copy::Batches}) {
        SCOPED_TRACE(int(copy));
        PosicaoEstoqueCalculo calculo(m_module.store, m_module.closings, m_module.tbEntrada,
                                      m_module.tbSaida);
        calculo.setCopy(copy);
        // With two rows per batch the four products take several batches, so the batch loop really
        // repeats.
        calculo.setBatchRows(2); // several batches
        // The second date is stored as datacricao. For product 1 the concatenation reads UN, A,
        // 2026-03-10, 2026-03-20, 2804700, 060, 5405 and 500, which gives the expected string.
        const auto result = calculo.compute(kCut, QDate(2026, 3, 20));
        EXPECT_FALSE(result.cancelled);
        EXPECT_EQ(result.copiedOnServer, copy == PosicaoEstoqueCalculo::Copy::Automatic);
        EXPECT_EQ(result.negatives, 1);
        EXPECT_EQ(workRows(m_module.closings), expectedRows());
        const QVariant created = m_module.closings.selectValue(
            u"SELECT CONCAT(un, tipo, datareferencia, datacricao, cest, cst, cfop, "
            u"csosn) FROM virtualestoque "
            u"WHERE codigo = 1"_s);
        EXPECT_EQ(created.toString(), u"UNA2026-03-102026-03-2028047000605405500"_s);
        // Product 4 has no produto row, so its tipo stays null while un is still "UN".
        EXPECT_EQ(m_module.closings
                      .selectValue(u"SELECT CONCAT(un, IFNULL(tipo, '-')) FROM virtualestoque "
                                   u"WHERE codigo = 4"_s)
                      .toString(),
                  u"UN-"_s);
    }
}

// The rows that the grouped statements return, applied one by one as the statements read, give the
// position that the joins computed.
TEST_F(PosicaoEstoque, GroupedStatementsGiveTheSamePosition)
{
    // The position is then rebuilt independently. Each stock starts at produto's Quantidade
    // clamped at zero, the last column of each grouped query holds the summed quantity, and
    // entries are subtracted while exits are added.
    PosicaoEstoqueCalculo calculo(m_module.store, m_module.closings, m_module.tbEntrada, m_module.tbSaida);
    calculo.compute(kCut);
    std::map<double, double> position;
    db::Query produtos(&m_module.store);
    produtos.setSql(u"select CodigoProduto, Quantidade from produto"_s);
    produtos.open();
    for (int r = 0; r < produtos.rowCount(); ++r)
        position[produtos.value(r, 0).toDouble()] = std::max(0.0, produtos.value(r, 1).toDouble());
    for (const auto& [query, sign] :
         {std::pair{&m_module.tbEntrada, -1.0}, std::pair{&m_module.tbSaida, 1.0}}) {
        // The query is closed before the parameter changes, so reopening runs it with DataCorte
        // set to the cut day.
        query->close();
        query->setParam(u"DataCorte"_s, kCut);
        query->open();
        for (int r = 0; r < query->rowCount(); ++r)
            position[query->value(r, 0).toDouble()] +=
                sign * query->value(r, query->fieldCount() - 1).toDouble();
    }
    std::map<double, double> computed;
    for (const WorkRow& row : workRows(m_module.closings))
        computed[row.codigo.toDouble()] = row.quantestoque.toDouble();
    // Product 4 has no produto row, so the map starts it at the default 0 and the exits bring it
    // to 2, matching the work table.
    EXPECT_EQ(computed, position);
}

// A database named "autopecas" stores a negative position as 2 and still counts it as negative.
TEST_F(PosicaoEstoque, NegativeStoredAsTwoInAutopecas)
{
    // Copies the three store tables into a database named autopecas on the same server, then runs
    // the same entry and exit statements against it.
    const QString store = TestDatabase::database(TestDatabase::Kind::Store);
    auto admin = TestDatabase::connectServer();
    admin->execute(u"DROP DATABASE IF EXISTS autopecas"_s);
    admin->execute(u"CREATE DATABASE autopecas"_s);
    for (const QString& table : {u"produto"_s, u"itensnota"_s, u"itenssaida"_s}) {
        admin->execute(u"CREATE TABLE autopecas."_s + table + u" LIKE "_s + store + u"."_s + table);
        admin->execute(u"INSERT INTO autopecas."_s + table + u" SELECT * FROM "_s + store + u"."_s + table);
    }
    auto autopecas = TestDatabase::connect();
    autopecas->setDatabase(u"autopecas"_s);
    db::Query entrada(autopecas.get());
    entrada.setSql(m_module.tbEntrada.sql());
    db::Query saida(autopecas.get());
    saida.setSql(m_module.tbSaida.sql());
    PosicaoEstoqueCalculo calculo(*autopecas, m_module.closings, entrada, saida);
    const auto result = calculo.compute(kCut);
    admin->execute(u"DROP DATABASE autopecas"_s);
    EXPECT_EQ(result.negatives, 1);
    auto rows = expectedRows();
    // Index 2 is product 3, whose -5 is stored as 2 here while still being counted in negatives.
    rows[2].quantestoque = u"2"_s;
    EXPECT_EQ(workRows(m_module.closings), rows);
}

// "OK" through the window: the statements as sent on both connections, the grid and its filter,
// the negative-product message after each computation counting only that computation's negatives.
TEST_F(PosicaoEstoque, WindowComputesWithItsStatements)
{
    // StatementLog records the statements sent on each connection from here on.
    test::StatementLog store(m_module.store);
    test::StatementLog closings(m_module.closings);
    TOpPosicaoestoquecontador window(m_module.store, m_module.closings, m_module.tbEntrada, m_module.tbSaida);
    EXPECT_EQ(window.windowTitle(), u"Opção de Posição de Estoque para o Contador"_s);
    EXPECT_EQ(test::child<QDateEdit>(window, u"dtDataAte"_s)->date(), QDate::currentDate());
    auto* grid = window.findChild<QTableView*>(u"DBGrid1"_s);
    window.show();
    // The grid stays hidden until a computation has run.
    EXPECT_FALSE(grid->isVisible());
    test::child<QDateEdit>(window, u"dtDataAte"_s)->setDate(kCut);
    test::press(window, u"btnOK"_s);
    EXPECT_TRUE(grid->isVisible());

    const QStringList movements = {
        u"Select codigoproduto,produto,qt,preco,ncm, Sum(qt) as totalentrada from itensnota\nWhere data "
        u">'2026-03-10'\nGroup by codigoproduto\nOrder by codigoproduto"_s,
        u"Select codigoproduto,produto,qt,preco, Sum(qt) as totalSaida from itensSaida\nWhere data "
        u">'2026-03-10'\nGroup by codigoproduto\nOrder by codigoproduto"_s};
    QStringList selects;
    // Only the two grouped movement statements are compared. Their text shows the cut day as
    // '2026-03-10' with a strict '>', so the day's own movements stay.
    for (const QString& s : store)
        if (s.startsWith(u"Select codigoproduto"_s))
            selects << s;
    EXPECT_EQ(selects, movements);
    ASSERT_FALSE(closings.isEmpty());
    EXPECT_EQ(closings.first(), u"TRUNCATE TABLE virtualestoque"_s);
    // The last two statements on the closings connection are the grid statement followed by its
    // filter.
    const QStringList tail = closings.mid(closings.size() - 2);
    EXPECT_EQ(tail, (QStringList{TOpPosicaoestoquecontador::gridStatement(),
                                 TOpPosicaoestoquecontador::gridFilterStatement()}));
    EXPECT_EQ(TOpPosicaoestoquecontador::gridFilterStatement(),
              u"select * from virtualestoque Where (ncm <> \"\") and (cest <> \"\") and (codigo <> 0) and "
              u"(quantestoque <> 0) ORDER BY descricao"_s);
    // Rows with ncm and cest and a position: 1 and 5, by description.
    ASSERT_EQ(window.qryVirtualEstoque.rowCount(), 2);
    EXPECT_EQ(window.qryVirtualEstoque.value(0, window.qryVirtualEstoque.fieldIndex(u"descricao")),
              u"ARMACAO ACETATO"_s);
    // Column 11 shows the position with three decimals and a comma separator.
    EXPECT_EQ(grid->model()->index(0, 11).data().toString(), u"9,000"_s); // a quantity, as in every window

    // A second computation, now on the 11th: product 3 still negative (received on the 12th),
    // nothing else; the message counts this run only.
    test::child<QDateEdit>(window, u"dtDataAte"_s)->setDate(kCut.addDays(1));
    test::press(window, u"btnOK"_s);
    ASSERT_EQ(m_messages.shown().size(), 2);
    for (const ui::Message& m : m_messages.shown()) {
        EXPECT_EQ(m.text, u"Quantidade de Produtos Negativos !!! - 1"_s);
        EXPECT_EQ(m.title, u"Atenção"_s);
        EXPECT_EQ(m.icon, QMessageBox::Warning);
    }

    // Closing empties the session's work table.
    window.reject();
    EXPECT_EQ(m_module.closings.selectValue(u"SELECT COUNT(*) FROM virtualestoque"_s).toInt(), 0);
}

// The three filters of the radio group: their statements and rows; the third previews the
// inventory register.
TEST_F(PosicaoEstoque, RadioGroupFilters)
{
    TOpPosicaoestoquecontador window(m_module.store, m_module.closings, m_module.tbEntrada, m_module.tbSaida);
    window.show();
    test::child<QDateEdit>(window, u"dtDataAte"_s)->setDate(kCut);
    test::press(window, u"btnOK"_s);
    // The log starts after the computation, and each case clears it, so the first statement logged
    // is the filter that the option sends.
    test::StatementLog closings(m_module.closings);
    struct Case
    {
        int option;
        QString statement;
        QStringList codes;
    };
    // Option 1 matches nothing, since product 2 has an ncm and product 3 has a nonzero position.
    // Option 2 orders by description, giving 1, 4, 3, 5, and drops product 2 for its zero
    // position.
    const Case cases[] = {
        {0,
         u"select * from virtualestoque Where (ncm <> \"\") and (cest <> \"\") and (quantestoque > 0) ORDER "
         u"BY "
         u"descricao"_s,
         {u"1"_s, u"5"_s}},
        {1,
         u"select * from virtualestoque Where (ncm = \"\") and (Cest = \"\") and (quantestoque = 0) ORDER BY "
         u"descricao"_s,
         {}},
        {2,
         u"select * from virtualestoque v   Where ((v.codigo <> 0) or (v.descricao <> \"\"))  and "
         u"(v.QuantEstoque <> 0)  ORDER BY v.descricao "_s,
         {u"1"_s, u"4"_s, u"3"_s, u"5"_s}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.option);
        closings.clear();
        std::unique_ptr<PdfCheck> pdf = previewed([&] { test::press(window, u"rbOpcao%1"_s.arg(c.option)); });
        EXPECT_EQ(closings.first(), c.statement);
        EXPECT_EQ(bool(pdf), c.option == 2);
        QStringList codes;
        auto& q = window.qryVirtualEstoque;
        for (int r = 0; r < q.rowCount(); ++r)
            codes << q.value(r, q.fieldIndex(u"codigo")).toString();
        EXPECT_EQ(codes, c.codes);
    }
}

// Edits in the grid and "Deleta Registro" change the work table only.
TEST_F(PosicaoEstoque, EditAndDeleteChangeOnlyTheWorkTable)
{
    TOpPosicaoestoquecontador window(m_module.store, m_module.closings, m_module.tbEntrada, m_module.tbSaida);
    window.show();
    test::child<QDateEdit>(window, u"dtDataAte"_s)->setDate(kCut);
    test::press(window, u"btnOK"_s);
    // The inventory filter shows products 1, 4, 3 and 5, so grid row 0 is product 1.
    previewed([&] { test::press(window, u"rbOpcao2"_s); });
    auto* grid = window.findChild<QTableView*>(u"DBGrid1"_s);
    QAbstractItemModel* model = grid->model();
    EXPECT_FALSE(model->flags(model->index(0, 1)) & Qt::ItemIsEditable); // descricao
    ASSERT_TRUE(model->flags(model->index(0, 12)) & Qt::ItemIsEditable); // custo
    // Columns 12 and 3 hold custo and ncm; the check below finds both edits in virtualestoque and
    // none in produto.
    EXPECT_TRUE(model->setData(model->index(0, 12), u"50.75"_s, Qt::EditRole));
    EXPECT_TRUE(model->setData(model->index(0, 3), u"90031199"_s, Qt::EditRole));
    EXPECT_EQ(m_module.closings
                  .selectValue(u"SELECT CONCAT(custo, '/', ncm) FROM virtualestoque WHERE codigo = 1"_s)
                  .toString(),
              u"50.75/90031199"_s);
    EXPECT_EQ(m_db->selectValue(u"SELECT CONCAT(PrecoCusto, '/', ncm) FROM produto WHERE CodigoProduto = 1"_s)
                  .toString(),
              u"45.5/90031100"_s);

    m_messages.answerNo();
    deleteRow(window);
    // After "No" all five work rows remain, product 2 included, even though the filter hides it
    // from the grid.
    EXPECT_EQ(m_module.closings.selectValue(u"SELECT COUNT(*) FROM virtualestoque"_s).toInt(), 5);
    m_messages.answerYes();
    deleteRow(window);
    // The three messages are the negative-product warning from OK and one question for each delete
    // attempt; index 1 is the first of those questions.
    ASSERT_EQ(m_messages.shown().size(), 3);
    const ui::Message& question = m_messages.shown()[1];
    EXPECT_EQ(question.text, u"Deseja excluir o Registro?"_s);
    EXPECT_EQ(question.title, u"Exclusão"_s);
    EXPECT_EQ(question.icon, QMessageBox::Question);
    EXPECT_EQ(question.defaultButton, QMessageBox::No);
    EXPECT_EQ(
        m_module.closings.selectValue(u"SELECT COUNT(*) FROM virtualestoque WHERE codigo = 1"_s).toInt(), 0);
    EXPECT_EQ(m_db->selectValue(u"SELECT COUNT(*) FROM produto"_s).toInt(), 4);
}

// Two sessions computing different days at once each keep their own rows; the shared table is left
// alone, and one session emptying its rows leaves the other's.
TEST_F(PosicaoEstoque, TwoSessionsKeepTheirOwnRows)
{
    struct Session
    {
        // Each session has its own store and closings connections and its own entry and exit
        // queries.
        std::unique_ptr<db::Connection> store = TestDatabase::connect();
        std::unique_ptr<db::Connection> closings = TestDatabase::connect(TestDatabase::Kind::Closings);
        db::Query entrada{store.get()};
        db::Query saida{store.get()};
    };
    Session a;
    Session b;
    for (Session* s : {&a, &b}) {
        s->entrada.setSql(m_module.tbEntrada.sql());
        s->saida.setSql(m_module.tbSaida.sql());
    }
    PosicaoEstoqueCalculo first(*a.store, *a.closings, a.entrada, a.saida);
    PosicaoEstoqueCalculo second(*b.store, *b.closings, b.entrada, b.saida);
    // Interleaved: the second computation runs while the first is between its steps.
    bool once = false;
    // On its first progress call the first computation runs the whole second one, so the second
    // finishes while the first is still between steps.
    first.setProgress([&](const QString&) {
        if (!once) {
            once = true;
            second.compute(QDate(2026, 3, 31));
        }
        return true;
    });
    first.compute(kCut);
    EXPECT_EQ(workRows(*a.closings), expectedRows());
    const auto rowsB = workRows(*b.closings);
    // With the 31/03 cut, product 3's entry on 12/03 is no longer backed out, so its position is
    // 0.
    ASSERT_EQ(rowsB.size(), 4u);               // product 4 sold nothing after 31/03
    EXPECT_EQ(rowsB[0].quantestoque, u"12"_s); // 10 + 2 sold on 01/04
    EXPECT_EQ(rowsB[2].quantestoque, u"0"_s);
    auto shared = TestDatabase::connect(TestDatabase::Kind::Closings);
    // A third connection sees no rows, so each session's rows stay with that session.
    EXPECT_EQ(shared->selectValue(u"SELECT COUNT(*) FROM virtualestoque"_s).toInt(), 0);
    // Emptying the first session leaves the second session's four rows in place.
    first.empty();
    EXPECT_TRUE(workRows(*a.closings).empty());
    EXPECT_EQ(workRows(*b.closings).size(), 4u);
}

// Cancelling at any step leaves the session's work table empty.
TEST_F(PosicaoEstoque, CancellingLeavesTheWorkTableEmpty)
{
    // The callback allows stopAt progress calls and refuses the next one, so stopAt from 0 to 5
    // cancels at each of the first six steps.
    for (int stopAt = 0; stopAt < 6; ++stopAt) {
        SCOPED_TRACE(stopAt);
        PosicaoEstoqueCalculo calculo(m_module.store, m_module.closings, m_module.tbEntrada,
                                      m_module.tbSaida);
        calculo.setCopy(PosicaoEstoqueCalculo::Copy::Batches);
        calculo.setBatchRows(2);
        int steps = 0;
        QStringList seen;
        calculo.setProgress([&](const QString& step) {
            seen << step;
            return steps++ < stopAt;
        });
        const auto result = calculo.compute(kCut);
        EXPECT_TRUE(result.cancelled);
        EXPECT_EQ(m_module.closings.selectValue(u"SELECT COUNT(*) FROM virtualestoque"_s).toInt(), 0);
    }
}

// "Cancelar" while one long statement runs stops it on the server at once (the window is served all
// along); the work table is left empty and the same sessions compute again afterwards.
TEST_F(PosicaoEstoque, CancellingInsideALongStatementStopsItOnTheServer)
{
    db::Query slowEntrada(&m_module.store);
    // Each row 20 s: a cancel that waited for the statement could not pass for one that stopped it.
    slowEntrada.setSql(u"SELECT * FROM ("_s + m_module.tbEntrada.sql() + u") g WHERE sleep(20) = 0"_s);
    PosicaoEstoqueCalculo calculo(m_module.store, m_module.closings, slowEntrada, m_module.tbSaida);
    QString last;
    int repeats = 0;
    calculo.setProgress([&](const QString& step) {
        // Counts how many times in a row the same step is reported. The callback refuses on the
        // fifth consecutive call with the entry step, while the slow statement is still running.
        repeats = step == last ? repeats + 1 : 0;
        last = step;
        // Asked again with the same step: the statement is still running.
        return !(step == u"Somando as entradas depois da data"_s && repeats >= 4);
    });
    QElapsedTimer timer;
    timer.start();
    const auto result = calculo.compute(kCut);
    EXPECT_TRUE(result.cancelled);
    // Finishing in under 10 s, when one row alone takes 20 s, shows the statement was stopped on
    // the server rather than waited out.
    EXPECT_LT(timer.elapsed(), 10'000);
    EXPECT_EQ(m_module.closings.selectValue(u"SELECT COUNT(*) FROM virtualestoque"_s).toInt(), 0);

    // A new calculation on the same connections, with the normal queries, must give the full
    // expected rows again.
    PosicaoEstoqueCalculo again(m_module.store, m_module.closings, m_module.tbEntrada, m_module.tbSaida);
    EXPECT_FALSE(again.compute(kCut).cancelled);
    EXPECT_EQ(workRows(m_module.closings), expectedRows());
}

// The stock list and the inventory register read back from their PDF files (pt_BR formats).
TEST_F(PosicaoEstoque, ReportsPrintTheirRows)
{
    TOpPosicaoestoquecontador window(m_module.store, m_module.closings, m_module.tbEntrada, m_module.tbSaida);
    window.show();
    test::child<QDateEdit>(window, u"dtDataAte"_s)->setDate(kCut);
    test::press(window, u"btnOK"_s);
    // The first inventory preview only puts the grid under the inventory filter and is discarded.
    previewed([&] { test::press(window, u"rbOpcao2"_s); });
    auto list = previewed([&] { test::press(window, u"btnImprimir"_s); });
    ASSERT_TRUE(list && list->written());
    // 215.9 x 279.4 mm is US Letter.
    const QSizeF letter = list->pageSizeMm();
    EXPECT_NEAR(letter.width(), 215.9, 1);
    EXPECT_NEAR(letter.height(), 279.4, 1);
    const QString today = QLocale().toString(QDate::currentDate(), QLocale::ShortFormat);
    // Totals are quantities 9 + 2 - 5 + 5 = 11,00 and prices 45,50 + 12,25 + 80,00 = 137,75, with
    // product 4 printing no price or fiscal codes.
    EXPECT_EQ(list->lines(), (QStringList{
                                 u"Data : "_s + today,
                                 u"OTICA MODELO LTDA"_s,
                                 u"Página : 1"_s,
                                 u"Relatório de Estoque dos Produtos até está Data: 10/03/2026"_s,
                                 u"Código Decrição do Produto Unid Ncm Cest Qtd.Estoque Preço R$"_s,
                                 u"1 ARMACAO ACETATO UN 90031100 2804700 9,00 45,50"_s,
                                 u"4 LENTE ANTIGA UN 2,00"_s,
                                 u"3 LENTE CR39 UN -5,00 12,25"_s,
                                 u"5 LENTE POLICARBONATO UN 90015000 2804600 5,00 80,00"_s,
                                 u"Quantidade de Lançamentos => 4 11,00 137,75"_s,
                             }));

    // Pressing the third option again previews the inventory register.
    auto register_ = previewed([&] { test::press(window, u"rbOpcao2"_s); });
    ASSERT_TRUE(register_ && register_->written());
    // Each total is quantity times unit price: 9 x 45,50 = 409,50, -5 x 12,25 = -61,25 and 5 x
    // 80,00 = 400,00, which sum to 748,25.
    EXPECT_EQ(register_->lines(), (QStringList{
                                      u"Data : "_s + today,
                                      u"Registro de Inventário"_s,
                                      u"Página : 1"_s,
                                      u"Empresa : OTICA MODELO LTDA"_s,
                                      u"Cnpj : 12345678000190 I.Estadual : 123.456.789"_s,
                                      u"Estoque Existente em : 10/03/2026"_s,
                                      u"Classificação Valores"_s,
                                      u"Descriminação do Produto Unidade Quantidade"_s,
                                      u"Fiscal Unitário R$ Total R$"_s,
                                      u"90031100 ARMACAO ACETATO UN 9,00 45,50 409,50"_s,
                                      u"LENTE ANTIGA UN 2,00 0,00"_s,
                                      u"LENTE CR39 UN -5,00 12,25 -61,25"_s,
                                      u"90015000 LENTE POLICARBONATO UN 5,00 80,00 400,00"_s,
                                      u"Quantidade de Itens Listados => 4 11 748,25"_s,
                                  }));
}

// Not a check: with ARDENO_SCREENSHOTS=<folder> (run under Xvfb), saves the window after a computation
// over the demo data, the review grid under the inventory filter, and both report previews as PNG files.
TEST_F(PosicaoEstoque, Screenshots)
{
    const QString folder = qEnvironmentVariable("ARDENO_SCREENSHOTS");
    if (folder.isEmpty())
        GTEST_SKIP() << "ARDENO_SCREENSHOTS not set";
    // Swaps in the demo data for the fixture so the screenshots show fuller tables.
    TestDatabase::reset({u"produto"_s, u"configuracao"_s});
    TestDatabase::loadDemo();
    TOpPosicaoestoquecontador window(m_module.store, m_module.closings, m_module.tbEntrada, m_module.tbSaida);
    window.resize(1280, 720);
    window.show();
    test::child<QDateEdit>(window, u"dtDataAte"_s)->setDate(QDate::currentDate().addDays(-30));
    test::press(window, u"btnOK"_s);
    // The short waits give the window and the previews time to paint before they are grabbed.
    QTest::qWait(300);
    window.grab().save(folder + u"/posicao-window.png"_s);
    const auto shoot = [&](const QString& name, const std::function<void()>& action) {
        test::ModalScript modals;
        // Each preview is enlarged, shown and captured before being rejected, so the next action
        // can run.
        modals.on(u"ReportPreview"_s, [&](QDialog& dialog) {
            dialog.resize(1000, 900);
            dialog.show();
            QTest::qWait(600);
            dialog.grab().save(folder + u"/"_s + name);
            return int(QDialog::Rejected);
        });
        action();
    };
    shoot(u"posicao-stock-list.png"_s, [&] { test::press(window, u"btnImprimir"_s); });
    shoot(u"posicao-inventory-register.png"_s, [&] { test::press(window, u"rbOpcao2"_s); });
    QTest::qWait(300);
    window.grab().save(folder + u"/posicao-review-grid.png"_s);
}
