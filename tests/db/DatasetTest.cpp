/*
 * Checks the dataset layer against a freshly reset test database: queries opening and moving
 * through rows, parameter rendering, posting by key, master-detail, locating, filtering and
 * ordering on the client, calculated and lookup fields, refreshes, unit queues, scripts, in-memory
 * tables and refusal of control characters. Each test builds its datasets on the fixture's
 * connection and checks the result two ways: through the statements captured in the log, and by
 * reading the stored rows back with plain selects, sometimes from a second connection. The log is
 * attached only after seeding, so it holds just what each test itself sends.
 */
#include "db/MemTable.h"
#include "db/Query.h"
#include "db/Script.h"
#include "db/Unit.h"
#include "support/StartedDataModule.h"
#include "support/TestDatabase.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using namespace ardeno;
using ardeno::test::TestDatabase;

namespace {

// Fixture giving every test the same seeded tables, one connection and a statement log.
class DatasetTest : public ::testing::Test
{
protected:
    // The order matters: reset, connect, seed, then attach the log, so seeding statements never
    // appear in sent.
    void SetUp() override
    {
        TestDatabase::reset({u"produto"_s, u"grupo"_s, u"itensnota"_s, u"produtosalterados"_s});
        conn = TestDatabase::connect();
        // Three groups, so that lookups and group ordering have something to resolve against.
        conn->execute(u"INSERT INTO grupo (CodigoGrupo, Descricao) VALUES (1, 'ARMACOES'), (2, "
                      "'LENTES'), (3, 'ACESSORIOS')"_s);
        // Each product row covers cases the tests rely on. Row 2 has zero stock and no date. Row 3
        // is inactive ('N'). Row 4 has a lowercase 's' and no reference. Row 5 is null in
        // description, group, price and quantity.
        conn->execute(u"INSERT INTO produto (CodigoProduto, Descricao, Referencia, "
                      "CodigoGrupo, Preco, Quantidade, Ativo, "
                      "DataEntrada) VALUES "
                      "(1, 'Armação Acetato Preta', 'AC-01', 1, 199.9, 3, 'S', '2025-03-01'),"
                      "(2, 'ARMAÇÃO METAL', 'MT-02', 1, 250, 0, 'S', NULL),"
                      "(3, 'Lente Resina 1.50', 'LR-150', 2, 80.5, 12, 'N', '2025-01-15'),"
                      "(4, 'estojo rígido', NULL, 3, 15, 40, 's', '2024-12-20'),"
                      "(5, NULL, 'SEM-DESC', NULL, NULL, NULL, 'S', NULL)"_s);
        // Product 1 gets two items, product 3 one and product 2 none, which gives the detail
        // counts 2, 0, 1 as the master moves.
        conn->execute(u"INSERT INTO itensnota (codigoproduto, qt, preco) VALUES (1, 2, 100), (1, 1, 110), "
                      "(3, 10, 40)"_s);
        sent.attach(*conn);
    }

    // Returns an unopened query, so callers can set an interval, filter or fields before open; the
    // order text is appended to the SQL as given.
    std::unique_ptr<db::Query> products(const QString& order = u"CodigoProduto"_s)
    {
        auto q = std::make_unique<db::Query>(conn.get());
        q->setSql(u"select * from produto order by "_s + order);
        return q;
    }

    std::unique_ptr<db::Connection> conn;
    test::StatementLog sent;
};

// Reads the field on every row the dataset currently exposes, so the result reflects any active
// filter or client ordering; a null reads as an empty string.
QStringList column(db::Dataset& ds, const QString& field)
{
    QStringList out;
    const int f = ds.fieldIndex(field);
    for (int r = 0; r < ds.rowCount(); ++r)
        out.append(ds.value(r, f).toString());
    return out;
}

} // namespace

// Field names are matched without regard to case ("descricao", "Preco", "PRECO" all resolve).
TEST_F(DatasetTest, OpensAndNavigatesWithTypedFields)
{
    auto q = products();
    q->open();
    ASSERT_EQ(q->rowCount(), 5);
    EXPECT_TRUE(q->bof());
    EXPECT_EQ(q->field(u"descricao").asString(), u"Armação Acetato Preta"_s);
    EXPECT_EQ(q->field(u"Preco").type(), db::FieldType::Float);
    EXPECT_DOUBLE_EQ(q->field(u"PRECO").asFloat(), 199.9);
    EXPECT_EQ(q->field(u"DataEntrada").asDate(), QDate(2025, 3, 1));
    EXPECT_EQ(q->field(u"controle").type(), db::FieldType::Integer);
    // The field definition carries the column's width from the table.
    EXPECT_EQ(q->field(u"Descricao").def().size, 120);
    int seen = 0;
    while (!q->eof()) {
        ++seen;
        q->next();
    }
    EXPECT_EQ(seen, 5);
    // Reaching eof by next() leaves the cursor on the last row (index 4), not past it.
    EXPECT_EQ(q->currentRow(), 4);
    // Row 5 has a null description and price; the typed getters turn null into an empty string and
    // 0.0.
    EXPECT_TRUE(q->field(u"Descricao").isNull());
    EXPECT_EQ(q->field(u"Descricao").asString(), QString());
    EXPECT_EQ(q->field(u"Preco").asFloat(), 0.0);
    q->prior();
    EXPECT_EQ(q->field(u"CodigoProduto").asInteger(), 4);
    q->first();
    EXPECT_EQ(q->field(u"CodigoProduto").asInteger(), 1);
    // last() also sets eof, unlike first(), which sets bof.
    q->last();
    EXPECT_TRUE(q->eof());
    EXPECT_THROW(q->field(u"nao_existe"), db::Error);
    // Display formats with the workstation's separators (pt_BR here).
    q->setDisplayFormat(u"Preco"_s, u"#,##0.00"_s);
    // Row 1 is product 2, price 250, shown with the pt_BR decimal comma.
    q->moveTo(1);
    EXPECT_EQ(q->field(u"Preco").displayText(), u"250,00"_s);
    EXPECT_EQ(db::formatNumber(1234.5678, u"#,##0.000"_s, QLocale()), u"1.234,568"_s);
    // -0.001 rounds to zero at two decimals and is shown without a minus sign.
    EXPECT_EQ(db::formatNumber(-0.001, u"#,##0.00"_s, QLocale()), u"0,00"_s);
    EXPECT_EQ(db::formatNumber(1234567.891, u"R$ #,##0.00"_s, QLocale()), u"R$ 1.234.567,89"_s);
}

// Each value is rendered into the SQL text as a literal of its type: quotes are doubled in text,
// the float is printed as 1000, the date is quoted ISO.
TEST_F(DatasetTest, ParametersAreLiteralsNeverRawText)
{
    db::Query q(conn.get());
    q.setSql(u"select * from produto where Referencia = :Ref or Preco > :Preco or DataEntrada > :Dti"_s);
    q.setParam(u"Ref"_s, u"x' or '1'='1"_s);
    q.setParam(u"Preco"_s, 1000.0);
    // The parameter is named "dti" while the SQL says ":Dti", so names match without regard to
    // case.
    q.setParam(u"dti"_s, QDate(2025, 2, 1));
    q.open();
    // The reference and price conditions match nothing; only product 1 (dated 2025-03-01) is after
    // the date.
    EXPECT_EQ(q.rowCount(), 1);
    EXPECT_EQ(sent.last(), u"select * from produto where Referencia = 'x'' or ''1''=''1' or Preco > 1000 "
                           "or DataEntrada > '2025-02-01'"_s);
    q.close();
    q.setParam(u"Ref"_s, u"LR-150"_s);
    q.open();
    // Product 3 now matches on reference, plus product 1 still on the date, giving 2.
    EXPECT_EQ(q.rowCount(), 2);
    // An unset parameter is NULL.
    db::Query n(conn.get());
    n.setSql(u"select * from produto where Referencia = :Nada"_s);
    n.open();
    EXPECT_EQ(n.rowCount(), 0);
    // A parameter never set is rendered as NULL, and "= NULL" matches no row.
    EXPECT_EQ(sent.last(), u"select * from produto where Referencia = NULL"_s);
}

TEST_F(DatasetTest, AppendEditDeletePostByKey)
{
    auto q = products();
    int afterPost = 0;
    // beforePost runs before the INSERT text is built, so the copied Precoatacado appears in the
    // statement.
    q->afterPost = [&](db::Dataset&) { ++afterPost; };
    q->beforePost = [](db::Dataset& ds) {
        ds.field(u"Precoatacado").setValue(ds.field(u"PrecoVenda").value());
    };
    q->open();
    sent.clear();

    q->append();
    EXPECT_EQ(q->state(), db::DatasetState::Insert);
    q->field(u"Descricao").setAsString(u"Óculos D'Sol"_s);
    q->field(u"PrecoVenda").setAsFloat(99.5);
    q->post();
    ASSERT_EQ(sent.size(), 1);
    EXPECT_TRUE(sent[0].startsWith(u"INSERT INTO `"_s));
    // The INSERT names only the fields that were set, against the table qualified by its database
    // in backticks.
    EXPECT_TRUE(sent[0].endsWith(u".`produto` (`Descricao`,`PrecoVenda`,`Precoatacado`) VALUES ('Óculos "
                                 "D''Sol',99.5,99.5)"_s))
        << sent[0].toStdString();
    // After the insert the row holds the server-generated controle, which equals lastInsertId.
    const qint64 key = q->field(u"controle").asInteger();
    EXPECT_EQ(static_cast<quint64>(key), conn->lastInsertId());
    EXPECT_GT(key, 5);
    EXPECT_EQ(q->rowCount(), 6);
    EXPECT_EQ(afterPost, 1);

    q->edit();
    q->field(u"Quantidade").setAsFloat(7);
    q->post();
    // The UPDATE sends only the changed column and finds the row by its controle key.
    EXPECT_TRUE(sent.last().endsWith(u".`produto` SET `Quantidade` = 7 WHERE `controle` = %1"_s.arg(key)))
        << sent.last().toStdString();
    EXPECT_EQ(conn->selectValue(u"SELECT Quantidade FROM produto WHERE controle = %1"_s.arg(key)).toInt(), 7);
    EXPECT_EQ(q->field(u"Quantidade").asFloat(), 7.0); // the posted value stays on the row

    // Edit without changes sends nothing; cancel restores.
    const int before = static_cast<int>(sent.size());
    // cancel restores the value the field held before the edit began; a later edit with no change
    // posts nothing.
    q->edit();
    q->field(u"Descricao").setValue(u"XXX"_s);
    q->cancel();
    EXPECT_EQ(q->field(u"Descricao").asString(), u"Óculos D'Sol"_s);
    q->edit();
    q->post();
    EXPECT_EQ(sent.size(), before);

    q->first();
    // The delete goes by the first row's key, and the cursor then lands on the following row,
    // product 2.
    q->remove();
    EXPECT_TRUE(sent.last().endsWith(u".`produto` WHERE `controle` = 1"_s)) << sent.last().toStdString();
    EXPECT_EQ(q->rowCount(), 5);
    EXPECT_EQ(q->field(u"CodigoProduto").asInteger(), 2);
    EXPECT_EQ(conn->selectValue(u"SELECT COUNT(*) FROM produto"_s).toInt(), 5);

    // Cancelling an insert leaves nothing behind.
    q->append();
    q->field(u"Descricao").setValue(u"DESISTIU"_s);
    q->cancel();
    EXPECT_EQ(q->rowCount(), 5);
    EXPECT_EQ(conn->selectValue(u"SELECT COUNT(*) FROM produto"_s).toInt(), 5);
}

TEST_F(DatasetTest, TextLongerThanItsFieldIsCutToTheWidth)
{
    db::Query q(conn.get());
    q.setSql(u"select * from produtosalterados"_s);
    // Declared widths override the column's own width when values are stored.
    q.defineField(u"motivo"_s, db::FieldType::String, 100);
    q.defineField(u"produto"_s, db::FieldType::String, 50); // narrower than the column
    q.open();
    q.append();
    // 120 accented characters are cut to 100 characters, not bytes.
    const QString reason = QString(120, u'é');
    q.field(u"motivo").setValue(reason);
    q.field(u"produto").setValue(QString(60, u'x'));
    // With no declaration, the table column's width of 100 applies.
    q.field(u"computador").setValue(QString(130, u'c')); // no declaration: the column's width
    q.post();
    EXPECT_EQ(conn->selectValue(u"SELECT motivo FROM produtosalterados"_s).toString(), reason.left(100));
    EXPECT_EQ(conn->selectValue(u"SELECT CHAR_LENGTH(produto) FROM produtosalterados"_s).toInt(), 50);
    EXPECT_EQ(conn->selectValue(u"SELECT CHAR_LENGTH(computador) FROM produtosalterados"_s).toInt(), 100);
    // A declared field that the result lacks cannot open.
    db::Query bad(conn.get());
    bad.setSql(u"select controle from produto"_s);
    bad.defineField(u"Descricao"_s, db::FieldType::String, 50);
    // open fails and the dataset is left inactive.
    EXPECT_THROW(bad.open(), db::Error);
    EXPECT_FALSE(bad.isActive());
}

TEST_F(DatasetTest, RowChangedOrDeletedElsewhereIsReportedNotLost)
{
    auto q = products();
    q->open();
    // The row is deleted behind the dataset's back, so its key update matches nothing.
    conn->execute(u"DELETE FROM produto WHERE CodigoProduto = 1"_s);
    q->edit();
    q->field(u"Quantidade").setAsFloat(1);
    EXPECT_THROW(q->post(), db::Error);
    // After the failed post the dataset stays in Edit, so the typed changes are not discarded;
    // cancel is needed to leave.
    EXPECT_EQ(q->state(), db::DatasetState::Edit);
    q->cancel();
    // A result without the table's key cannot be posted.
    db::Query noKey(conn.get());
    // The result has no controle column, so there is no key to post by.
    noKey.setSql(u"select Descricao, Quantidade from produto"_s);
    noKey.open();
    noKey.edit();
    noKey.field(u"Quantidade").setAsFloat(3);
    EXPECT_THROW(noKey.post(), db::Error);
}

TEST_F(DatasetTest, MasterDetailFollowsTheMasterRow)
{
    auto master = products();
    master->open();
    db::Query detail(conn.get());
    detail.setSql(u"select * from itensnota order by Contador"_s);
    // The detail's filter goes in as a WHERE on the detail field, placed before the ORDER BY,
    // using the master's current value.
    detail.setMaster(master.get(), u"CodigoProduto"_s, u"codigoproduto"_s);
    detail.open();
    EXPECT_EQ(detail.rowCount(), 2);
    EXPECT_EQ(sent.last(), u"select * from itensnota WHERE (codigoproduto = 1) order by Contador"_s);
    // Product 2 has no items and product 3 has one, so the detail follows 0, then 1.
    master->next();
    EXPECT_EQ(detail.rowCount(), 0);
    master->next();
    EXPECT_EQ(detail.rowCount(), 1);
    EXPECT_DOUBLE_EQ(detail.field(u"qt").asFloat(), 10);
    EXPECT_EQ(sent.last(), u"select * from itensnota WHERE (codigoproduto = 3) order by Contador"_s);
    // One run per change of the master: not two for the signals of one move, none while it is closed.
    const auto detailRuns = [&] { return sent.filter(u"from itensnota"_s).size(); };
    qsizetype before = detailRuns();
    master->refresh();
    EXPECT_EQ(detailRuns(), before + 1);
    before = detailRuns();
    master->close();
    EXPECT_EQ(detailRuns(), before);
    // After reopening, the master is on product 1 again, with its two items.
    master->open();
    EXPECT_EQ(detailRuns(), before + 1);
    EXPECT_EQ(detail.rowCount(), 2);
    // A master row being inserted has no key yet: none of the row before's details are shown under it,
    // and they are back when the insert is cancelled.
    master->append();
    EXPECT_EQ(detail.rowCount(), 0);
    master->cancel();
    EXPECT_EQ(detail.rowCount(), 2);
}

TEST_F(DatasetTest, LocateWithPartialKeyAndCaseOptions)
{
    auto q = products();
    q->open();
    struct Case
    {
        QString value;
        db::LocateOptions options;
        int expectedCode; // 0: not found
    };
    // The first option flag allows a prefix match and the second ignores case, judging by these
    // cases. "armação metal" finds product 2 only when case is ignored, and case folding covers
    // accented letters. "Armação" finds product 1 only as a prefix. A search text longer than the
    // value never matches, even as a prefix.
    const Case cases[] = {
        {u"ARMAÇÃO METAL"_s, {}, 2},
        {u"armação metal"_s, {}, 0},
        {u"armação metal"_s, {false, true}, 2},
        {u"Armação"_s, {}, 0},
        {u"Armação"_s, {true, false}, 1},
        {u"ESTOJO"_s, {true, true}, 4},
        {u"estojo"_s, {true, false}, 4},
        {u"Lente Resina 1.50 X"_s, {true, true}, 0},
    };
    for (const Case& c : cases) {
        q->first();
        const bool found = q->locate(u"Descricao"_s, c.value, c.options);
        EXPECT_EQ(found, c.expectedCode != 0) << c.value.toStdString();
        if (found) {
            EXPECT_EQ(q->field(u"CodigoProduto").asInteger(), c.expectedCode) << c.value.toStdString();
        }
    }
    // Several fields are given separated by semicolons, with one value per field in the list.
    EXPECT_TRUE(q->locate(u"CodigoGrupo;Referencia"_s, QVariantList{2, u"LR-150"_s}));
    EXPECT_EQ(q->field(u"CodigoProduto").asInteger(), 3);
    EXPECT_TRUE(q->locate(u"CodigoProduto"_s, 5));
    const db::Bookmark mark = q->bookmark();
    q->first();
    EXPECT_TRUE(q->gotoBookmark(mark));
    EXPECT_EQ(q->field(u"CodigoProduto").asInteger(), 5);
    // After a re-read the rows are new, and the bookmark still finds product 5 by its key.
    q->refresh(); // re-read: the bookmark now finds its row by key
    q->first();
    EXPECT_TRUE(q->gotoBookmark(mark));
    EXPECT_EQ(q->field(u"CodigoProduto").asInteger(), 5);
}

TEST_F(DatasetTest, FilterAndClientOrdering)
{
    auto q = products();
    q->open();
    struct Case
    {
        QString filter;
        bool caseInsensitive;
        QStringList codes;
    };
    // The insensitive case adds product 4's lowercase 's'. Products 2 and 5 have null dates and
    // product 4 is from 2024, so only 1 and 3 pass the date test.
    const Case cases[] = {
        {u"Ativo = 'S'"_s, false, {u"1"_s, u"2"_s, u"5"_s}},
        {u"Ativo = 'S'"_s, true, {u"1"_s, u"2"_s, u"4"_s, u"5"_s}},
        {u"descricao is not null and Quantidade > 3"_s, false, {u"3"_s, u"4"_s}},
        // A comparison with a null is false either way.
        {u"CodigoGrupo <> 1"_s, false, {u"3"_s, u"4"_s}},
        {u"DataEntrada >= '2025-01-01'"_s, false, {u"1"_s, u"3"_s}},
    };
    for (const Case& c : cases) {
        q->setFilter(c.filter);
        q->setFilterCaseInsensitive(c.caseInsensitive);
        q->setFiltered(true);
        EXPECT_EQ(column(*q, u"CodigoProduto"_s), c.codes) << c.filter.toStdString();
        q->setFiltered(false);
    }
    // Switching the filter off shows all five rows again.
    EXPECT_EQ(q->rowCount(), 5);
    // Only conditions joined by AND: the rest is refused with a message, never half read.
    for (const QString& refused :
         {u"Ativo = "_s, u"Ativo = 'S"_s, u"Ativo = 'S' or 1 = 1"_s, u"not (Ativo = 'S')"_s,
          u"Referencia like 'AC%'"_s, u"Ativo = S"_s, u"Ativo is null and"_s})
        EXPECT_THROW(q->setFilter(refused), db::Error) << refused.toStdString();

    q->setFilter(QString());
    // Group 3 comes first, then group 2, then the two group-1 rows ordered by price (199.9 before
    // 250); the null group of product 5 sorts lowest, so it comes last when descending.
    q->setIndexFieldNames(u"CodigoGrupo DESC;Preco"_s);
    EXPECT_EQ(column(*q, u"CodigoProduto"_s), (QStringList{u"4"_s, u"3"_s, u"1"_s, u"2"_s, u"5"_s}));
    q->setIndexFieldNames(u"Descricao"_s);
    // Null sorts lowest, so product 5 comes first when ascending.
    EXPECT_EQ(column(*q, u"CodigoProduto"_s).first(), u"5"_s); // null first
    // An empty ordering returns to the server's order.
    q->setIndexFieldNames(QString());
    EXPECT_EQ(column(*q, u"CodigoProduto"_s).first(), u"1"_s);
    // Server-side filter text.
    auto s = products();
    // This filter text goes to the server with the read; only products 3 (12) and 4 (40) have more
    // than 10 in stock.
    s->setFilterSql(u"Quantidade > 10"_s);
    s->open();
    EXPECT_EQ(column(*s, u"CodigoProduto"_s), (QStringList{u"3"_s, u"4"_s}));
}

TEST_F(DatasetTest, CalculatedAndLookupFields)
{
    db::Query groups(conn.get());
    groups.setSql(u"select * from grupo"_s);
    groups.open();
    auto q = products();
    q->addCalculatedField(u"Total"_s, db::FieldType::Float);
    // Takes the lookup's key field here, the group dataset, its key, the field to return and a
    // width of 45.
    q->addLookupField(u"NomeGrupo"_s, db::FieldType::String, u"CodigoGrupo"_s, &groups, u"CodigoGrupo"_s,
                      u"Descricao"_s, 45);
    int calls = 0;
    q->onCalcFields = [&](db::Dataset& ds) {
        ++calls;
        ds.field(u"Total").setAsFloat(ds.field(u"Preco").asFloat() * ds.field(u"Quantidade").asFloat());
    };
    q->open();
    const int total = q->fieldIndex(u"Total");
    const int group = q->fieldIndex(u"NomeGrupo");
    EXPECT_DOUBLE_EQ(q->value(2, total).toDouble(), 80.5 * 12);
    EXPECT_EQ(q->value(2, group).toString(), u"LENTES"_s);
    // Product 5 has no group, so its lookup gives no usable value.
    EXPECT_FALSE(q->value(4, group).isValid() && !q->value(4, group).isNull());
    // Calculation runs only for rows whose values are read: row 2 for the total and row 4 for the
    // group.
    EXPECT_EQ(calls, 2); // only the rows asked for
    q->value(2, total);
    EXPECT_EQ(calls, 2); // cached
    // Editing recomputes the edited row.
    q->moveTo(2);
    q->edit();
    q->field(u"Quantidade").setAsFloat(2);
    // Changing a field during the edit recalculates the row: 80.5 × 2 = 161.
    EXPECT_DOUBLE_EQ(q->field(u"Total").asFloat(), 161);
    q->field(u"CodigoGrupo").setAsFloat(3);
    // The lookup also follows the edited key, to group 3.
    EXPECT_EQ(q->field(u"NomeGrupo").asString(), u"ACESSORIOS"_s);
    q->post();
    EXPECT_DOUBLE_EQ(q->value(2, total).toDouble(), 161);
    // A lookup field's value comes from the other dataset and cannot be set directly.
    EXPECT_THROW(q->field(u"NomeGrupo").setValue(u"x"_s), db::Error);
}

TEST_F(DatasetTest, QuickRefreshRereadsTheCurrentRowOnly)
{
    auto q = products();
    q->open();
    q->moveTo(1);
    conn->execute(u"UPDATE produto SET Quantidade = 99 WHERE CodigoProduto IN (1, 2)"_s);
    sent.clear();
    q->refreshRecord();
    ASSERT_EQ(sent.size(), 1);
    // The dataset's own SQL is re-sent with a WHERE on the current row's qualified key, so only
    // product 2 is read.
    EXPECT_EQ(sent[0], u"select * from produto WHERE (`produto`.`controle` = 2) order by CodigoProduto"_s);
    EXPECT_EQ(q->field(u"Quantidade").asFloat(), 99.0);
    // Row 0 keeps its old 3 although the server now holds 99.
    EXPECT_EQ(q->value(0, q->fieldIndex(u"Quantidade")).toDouble(), 3.0); // not re-read
    conn->execute(u"DELETE FROM produto WHERE CodigoProduto = 2"_s);
    // The current row is gone on the server, so the quick refresh drops it from the list.
    q->refreshRecord();
    EXPECT_EQ(q->rowCount(), 4);
    q->refresh();
    EXPECT_EQ(q->value(0, q->fieldIndex(u"Quantidade")).toDouble(), 99.0);
}

TEST_F(DatasetTest, AutomaticRefreshShowsOtherWorkstationsRows)
{
    auto q = products();
    q->setRefreshInterval(1);
    q->open();
    q->moveTo(2);
    // Counts the full re-reads that the timer triggers.
    QSignalSpy resets(q.get(), &db::Dataset::rowsReset);
    auto other = TestDatabase::connect(TestDatabase::Kind::Store, u"other"_s);
    other->execute(u"INSERT INTO produto (CodigoProduto, Descricao) VALUES (6, 'NOVO')"_s);
    EXPECT_TRUE(QTest::qWaitFor([&] { return q->rowCount() == 6; }, 5000));
    // After the re-read the cursor is back on the row it was on, product 3.
    EXPECT_EQ(q->field(u"CodigoProduto").asInteger(), 3); // still on its row
    EXPECT_GE(resets.count(), 1);
    // No re-read while the row is being edited. A second list opened after the edit began, with the same
    // interval, sees the next row at its first tick; by then the edited list's timer has ticked too.
    q->edit();
    // The witness acts as a clock: when it has seen row 7 at its first tick, q's timer has ticked
    // too, so q's 6 rows prove that the edit held the re-read back.
    auto witness = products();
    witness->setRefreshInterval(1);
    witness->open();
    other->execute(u"INSERT INTO produto (CodigoProduto, Descricao) VALUES (7, 'OUTRO')"_s);
    EXPECT_TRUE(QTest::qWaitFor([&] { return witness->rowCount() == 7; }, 5000));
    EXPECT_EQ(q->rowCount(), 6);
    q->cancel();
    q->setRefreshInterval(0);
}

TEST_F(DatasetTest, TableEmptiesWithTruncate)
{
    db::Table t(conn.get());
    t.setTableName(u"itensnota"_s);
    t.open();
    EXPECT_EQ(t.rowCount(), 3);
    // Emptying sends a TRUNCATE and clears the rows held locally.
    t.emptyTable();
    EXPECT_TRUE(sent.contains(u"TRUNCATE TABLE itensnota"_s));
    EXPECT_EQ(t.rowCount(), 0);
}

// Writes waiting in a unit's queue go in the same trip as the read of a dataset opened after them, which
// sees them: when the read's text is sent, nothing of the unit has reached the server yet, and the
// writes' checks have their answers when the dataset is open.
TEST_F(DatasetTest, AReadAfterQueuedWritesTakesThemInItsTrip)
{
    auto other = TestDatabase::connect();
    const QString thread = QString::number(conn->threadId());
    QStringList statements;
    qint64 modifiedBeforeRead = -1;
    // On the read, a second session asks how many rows this session's open InnoDB transaction has
    // changed; 0 shows the queued writes had not yet run when the select was sent.
    conn->setRecorder([&](const QString& statement) {
        statements.append(statement);
        if (statement.startsWith(u"select"_s))
            modifiedBeforeRead =
                other
                    ->selectValue(u"SELECT COALESCE(SUM(trx_rows_modified), 0) FROM "
                                  "information_schema.INNODB_TRX WHERE trx_mysql_thread_id = "_s +
                                  thread)
                    .toLongLong();
    });
    quint64 matched = 0;
    // The unit opens a transaction, as the first recorded statement shows.
    db::runUnit(*conn, u"gravar"_s, [&] {
        conn->queueWrite(u"UPDATE produto SET Quantidade = 7 WHERE CodigoProduto IN (1, 2)"_s,
                         [&](quint64 rows) { matched = rows; });
        conn->queueWrite(u"INSERT INTO grupo (CodigoGrupo, Descricao) VALUES (4, 'ESTOJOS')"_s);
        auto q = products();
        q->open();
        EXPECT_EQ(matched, 2u);
        EXPECT_EQ(column(*q, u"Quantidade"_s), (QStringList{u"7"_s, u"7"_s, u"12"_s, u"40"_s, QString()}));
        EXPECT_EQ(q->rowCount(), 5);
        // Opening the dataset drained the queue.
        EXPECT_EQ(conn->queuedWrites(), 0);
    });
    EXPECT_EQ(modifiedBeforeRead, 0);
    ASSERT_GE(statements.size(), 4);
    EXPECT_EQ(statements.mid(0, 4),
              (QStringList{u"START TRANSACTION"_s,
                           u"UPDATE produto SET Quantidade = 7 WHERE CodigoProduto IN (1, 2)"_s,
                           u"INSERT INTO grupo (CodigoGrupo, Descricao) VALUES (4, 'ESTOJOS')"_s,
                           u"select * from produto order by CodigoProduto"_s}));
    // The other session sees the inserted group once the unit is over.
    EXPECT_EQ(other->selectValue(u"SELECT Descricao FROM grupo WHERE CodigoGrupo = 4"_s).toString(),
              u"ESTOJOS"_s);
}

TEST_F(DatasetTest, ScriptSubstitutesPlaceholdersAsText)
{
    db::Script script(conn.get());
    // The placeholders sit inside quotes and are replaced as raw text, not as literals.
    script.setText(QStringList{u"set @Mdata :=':Mdata';"_s, u"set @Mos   :=':Mos';"_s,
                               u"drop table if exists produtotemp;"_s,
                               u"create table produtotemp select CodigoProduto codigoproduto, Descricao "
                               "descricao from produto where DataEntrada = @Mdata or Referencia = @Mos;"_s});
    // The name is given in a different case from the text, so placeholder names match without
    // regard to case.
    script.setPlaceholder(u"MDATA"_s, u"2025-03-01"_s);
    script.setPlaceholder(u"Mos"_s, u"LR-150"_s);
    EXPECT_TRUE(script.preparedText().startsWith(u"set @Mdata :='2025-03-01';\nset @Mos   :='LR-150';"_s));
    script.execute();
    // Product 1 matches on the date and product 3 on the reference, giving 2 rows.
    EXPECT_EQ(conn->selectValue(u"SELECT COUNT(*) FROM produtotemp"_s).toInt(), 2);
    // An error stops the batch and surfaces.
    script.setText(u"insert into produtotemp (codigoproduto) values (9); insert into nada values (1); "
                   "insert into produtotemp (codigoproduto) values (10);"_s);
    EXPECT_THROW(script.execute(), db::Error);
    // The first insert ran and the failing second one stopped the batch, so only one row was added
    // (3 in all).
    EXPECT_EQ(conn->selectValue(u"SELECT COUNT(*) FROM produtotemp"_s).toInt(), 3);
    // The session is back to one statement at a time.
    EXPECT_THROW(conn->execute(u"select 1; select 2"_s), db::Error);
    // Several statements at once remain possible only through the batch call.
    conn->executeBatch(u"drop table if exists produtotemp; create table produtotemp (id int primary key)"_s);
}

TEST_F(DatasetTest, MemTableHoldsRowsWithoutADatabase)
{
    db::MemTable t;
    t.defineField(u"Codigo"_s, db::FieldType::Float);
    // Width 10 cuts "ITEM NUMERO n" to "ITEM NUMER".
    t.defineField(u"Descricao"_s, db::FieldType::String, 10);
    t.addCalculatedField(u"Dobro"_s, db::FieldType::Float);
    t.onCalcFields = [](db::Dataset& ds) {
        ds.field(u"Dobro").setAsFloat(ds.field(u"Codigo").asFloat() * 2);
    };
    t.open();
    for (int i = 3; i >= 1; --i) {
        t.append();
        t.field(u"Codigo").setAsFloat(i);
        t.field(u"Descricao").setAsString(u"ITEM NUMERO %1"_s.arg(i));
        t.post();
    }
    EXPECT_EQ(t.rowCount(), 3);
    EXPECT_EQ(t.field(u"Descricao").asString(), u"ITEM NUMER"_s);
    t.setIndexFieldNames(u"Codigo"_s);
    EXPECT_EQ(column(t, u"Codigo"_s), (QStringList{u"1"_s, u"2"_s, u"3"_s}));
    // Once ordered by Codigo, row 2 holds 3, doubled to 6.
    EXPECT_DOUBLE_EQ(t.value(2, t.fieldIndex(u"Dobro")).toDouble(), 6);
    t.first();
    t.edit();
    t.field(u"Codigo").setAsFloat(10);
    t.post();
    // Posting recalculates the row: 10 × 2 = 20.
    EXPECT_DOUBLE_EQ(t.field(u"Dobro").asFloat(), 20);
    t.remove();
    EXPECT_EQ(t.rowCount(), 2);
    t.emptyTable();
    EXPECT_EQ(t.rowCount(), 0);
    // Emptying clears the rows but leaves the table open.
    EXPECT_TRUE(t.isActive());
}

// A text with a control or text-direction character is never stored through a dataset, whatever control
// or command sets it; a row that already holds one (stored before) is still edited and posted.
TEST_F(DatasetTest, TextsWithControlOrDirectionCharactersAreNeverStored)
{
    // Stores a NUL character directly, bypassing the dataset, to make a row that already holds
    // one.
    conn->execute(
        u"UPDATE produto SET Referencia = CONCAT('REF', CHAR(0 USING utf8mb4)) WHERE CodigoProduto = 1"_s);
    auto q = products();
    q->open();
    ASSERT_TRUE(q->locate(u"CodigoProduto"_s, 1));
    const QString legacy = q->field(u"Referencia").asString();
    ASSERT_EQ(legacy, u"REF"_s + QChar(0));
    q->edit();
    for (const QString& typed : {u"OCULOS\u202ESOLAR"_s, u"OCULOS"_s + QChar(0) + u"SOLAR"_s}) {
        SCOPED_TRACE(typed.toStdString());
        try {
            q->field(u"Descricao").setValue(typed);
            ADD_FAILURE() << "stored";
        } catch (const db::Error& e) {
            // Both typed texts give the same message, because the offending character is shown as
            // U+FFFD.
            EXPECT_EQ(
                e.message(),
                u"\"OCULOS\uFFFDSOLAR\" não é um valor válido para \"Descricao\". O valor anterior foi mantido."_s);
        }
    }
    // Setting back the value as stored is accepted even though it holds a NUL.
    q->field(u"Referencia").setValue(legacy); // as it was stored
    q->field(u"Descricao").setValue(u"ÓCULOS SOLAR"_s);
    q->post();
    EXPECT_EQ(conn->selectValue(u"SELECT Descricao FROM produto WHERE CodigoProduto = 1"_s).toString(),
              u"ÓCULOS SOLAR"_s);
}
