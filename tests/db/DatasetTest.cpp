#include "db/MemTable.h"
#include "db/Query.h"
#include "db/Script.h"
#include "support/TestDatabase.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using namespace ardeno;
using ardeno::test::TestDatabase;

namespace {

class DatasetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TestDatabase::reset({QStringLiteral("produto"), QStringLiteral("grupo"), QStringLiteral("itensnota"),
                             QStringLiteral("produtosalterados")});
        conn = TestDatabase::connect();
        conn->execute(QStringLiteral("INSERT INTO grupo (CodigoGrupo, Descricao) VALUES (1, 'ARMACOES'), (2, "
                                     "'LENTES'), (3, 'ACESSORIOS')"));
        conn->execute(QStringLiteral("INSERT INTO produto (CodigoProduto, Descricao, Referencia, "
                                     "CodigoGrupo, Preco, Quantidade, Ativo, "
                                     "DataEntrada) VALUES "
                                     "(1, 'Armação Acetato Preta', 'AC-01', 1, 199.9, 3, 'S', '2025-03-01'),"
                                     "(2, 'ARMAÇÃO METAL', 'MT-02', 1, 250, 0, 'S', NULL),"
                                     "(3, 'Lente Resina 1.50', 'LR-150', 2, 80.5, 12, 'N', '2025-01-15'),"
                                     "(4, 'estojo rígido', NULL, 3, 15, 40, 's', '2024-12-20'),"
                                     "(5, NULL, 'SEM-DESC', NULL, NULL, NULL, 'S', NULL)"));
        conn->execute(QStringLiteral(
            "INSERT INTO itensnota (codigoproduto, qt, preco) VALUES (1, 2, 100), (1, 1, 110), "
            "(3, 10, 40)"));
        conn->setRecorder([this](const QString& s) { sent.append(s); });
    }

    std::unique_ptr<db::Query> products(const QString& order = QStringLiteral("CodigoProduto"))
    {
        auto q = std::make_unique<db::Query>(conn.get());
        q->setSql(QStringLiteral("select * from produto order by ") + order);
        return q;
    }

    std::unique_ptr<db::Connection> conn;
    QStringList sent;
};

QStringList column(db::Dataset& ds, const QString& field)
{
    QStringList out;
    const int f = ds.fieldIndex(field);
    for (int r = 0; r < ds.rowCount(); ++r)
        out.append(ds.value(r, f).toString());
    return out;
}

} // namespace

TEST_F(DatasetTest, OpensAndNavigatesWithTypedFields)
{
    auto q = products();
    q->open();
    ASSERT_EQ(q->rowCount(), 5);
    EXPECT_TRUE(q->bof());
    EXPECT_EQ(q->field(QStringLiteral("descricao")).asString(), QStringLiteral("Armação Acetato Preta"));
    EXPECT_EQ(q->field(QStringLiteral("Preco")).type(), db::FieldType::Float);
    EXPECT_DOUBLE_EQ(q->field(QStringLiteral("PRECO")).asFloat(), 199.9);
    EXPECT_EQ(q->field(QStringLiteral("DataEntrada")).asDate(), QDate(2025, 3, 1));
    EXPECT_EQ(q->field(QStringLiteral("controle")).type(), db::FieldType::Integer);
    EXPECT_EQ(q->field(QStringLiteral("Descricao")).def().size, 120);
    int seen = 0;
    while (!q->eof()) {
        ++seen;
        q->next();
    }
    EXPECT_EQ(seen, 5);
    EXPECT_EQ(q->currentRow(), 4);
    EXPECT_TRUE(q->field(QStringLiteral("Descricao")).isNull());
    EXPECT_EQ(q->field(QStringLiteral("Descricao")).asString(), QString());
    EXPECT_EQ(q->field(QStringLiteral("Preco")).asFloat(), 0.0);
    q->prior();
    EXPECT_EQ(q->field(QStringLiteral("CodigoProduto")).asInteger(), 4);
    q->first();
    EXPECT_EQ(q->field(QStringLiteral("CodigoProduto")).asInteger(), 1);
    q->last();
    EXPECT_TRUE(q->eof());
    EXPECT_THROW(q->field(QStringLiteral("nao_existe")), db::Error);
    // Display formats with the workstation's separators (pt_BR here).
    q->setDisplayFormat(QStringLiteral("Preco"), QStringLiteral("#,##0.00"));
    q->moveTo(1);
    EXPECT_EQ(q->field(QStringLiteral("Preco")).displayText(), QStringLiteral("250,00"));
    EXPECT_EQ(db::formatNumber(1234.5678, QStringLiteral("#,##0.000"), QLocale()),
              QStringLiteral("1.234,568"));
    EXPECT_EQ(db::formatNumber(-0.001, QStringLiteral("#,##0.00"), QLocale()), QStringLiteral("0,00"));
    EXPECT_EQ(db::formatNumber(1234567.891, QStringLiteral("R$ #,##0.00"), QLocale()),
              QStringLiteral("R$ 1.234.567,89"));
}

TEST_F(DatasetTest, ParametersAreLiteralsNeverRawText)
{
    db::Query q(conn.get());
    q.setSql(QStringLiteral(
        "select * from produto where Referencia = :Ref or Preco > :Preco or DataEntrada > :Dti"));
    q.setParam(QStringLiteral("Ref"), QStringLiteral("x' or '1'='1"));
    q.setParam(QStringLiteral("Preco"), 1000.0);
    q.setParam(QStringLiteral("dti"), QDate(2025, 2, 1));
    q.open();
    EXPECT_EQ(q.rowCount(), 1);
    EXPECT_EQ(sent.last(),
              QStringLiteral("select * from produto where Referencia = 'x'' or ''1''=''1' or Preco > 1000 "
                             "or DataEntrada > '2025-02-01'"));
    q.close();
    q.setParam(QStringLiteral("Ref"), QStringLiteral("LR-150"));
    q.open();
    EXPECT_EQ(q.rowCount(), 2);
    // An unset parameter is NULL.
    db::Query n(conn.get());
    n.setSql(QStringLiteral("select * from produto where Referencia = :Nada"));
    n.open();
    EXPECT_EQ(n.rowCount(), 0);
    EXPECT_EQ(sent.last(), QStringLiteral("select * from produto where Referencia = NULL"));
}

TEST_F(DatasetTest, AppendEditDeletePostByKey)
{
    auto q = products();
    int afterPost = 0;
    q->afterPost = [&](db::Dataset&) { ++afterPost; };
    q->beforePost = [](db::Dataset& ds) {
        ds.field(QStringLiteral("Precoatacado")).setValue(ds.field(QStringLiteral("PrecoVenda")).value());
    };
    q->open();
    sent.clear();

    q->append();
    EXPECT_EQ(q->state(), db::DatasetState::Insert);
    q->field(QStringLiteral("Descricao")).setAsString(QStringLiteral("Óculos D'Sol"));
    q->field(QStringLiteral("PrecoVenda")).setAsFloat(99.5);
    q->post();
    ASSERT_EQ(sent.size(), 1);
    EXPECT_TRUE(sent[0].startsWith(QStringLiteral("INSERT INTO `")));
    EXPECT_TRUE(sent[0].endsWith(
        QStringLiteral(".`produto` (`Descricao`,`PrecoVenda`,`Precoatacado`) VALUES ('Óculos "
                       "D''Sol',99.5,99.5)")))
        << sent[0].toStdString();
    const qint64 key = q->field(QStringLiteral("controle")).asInteger();
    EXPECT_EQ(static_cast<quint64>(key), conn->lastInsertId());
    EXPECT_GT(key, 5);
    EXPECT_EQ(q->rowCount(), 6);
    EXPECT_EQ(afterPost, 1);

    q->edit();
    q->field(QStringLiteral("Quantidade")).setAsFloat(7);
    q->post();
    EXPECT_TRUE(sent.last().endsWith(
        QStringLiteral(".`produto` SET `Quantidade` = 7 WHERE `controle` = %1").arg(key)))
        << sent.last().toStdString();
    EXPECT_EQ(conn->selectValue(QStringLiteral("SELECT Quantidade FROM produto WHERE controle = %1").arg(key))
                  .toInt(),
              7);
    EXPECT_EQ(q->field(QStringLiteral("Quantidade")).asFloat(), 7.0); // the posted value stays on the row

    // Edit without changes sends nothing; cancel restores.
    const int before = static_cast<int>(sent.size());
    q->edit();
    q->field(QStringLiteral("Descricao")).setValue(QStringLiteral("XXX"));
    q->cancel();
    EXPECT_EQ(q->field(QStringLiteral("Descricao")).asString(), QStringLiteral("Óculos D'Sol"));
    q->edit();
    q->post();
    EXPECT_EQ(sent.size(), before);

    q->first();
    q->remove();
    EXPECT_TRUE(sent.last().endsWith(QStringLiteral(".`produto` WHERE `controle` = 1")))
        << sent.last().toStdString();
    EXPECT_EQ(q->rowCount(), 5);
    EXPECT_EQ(q->field(QStringLiteral("CodigoProduto")).asInteger(), 2);
    EXPECT_EQ(conn->selectValue(QStringLiteral("SELECT COUNT(*) FROM produto")).toInt(), 5);

    // Cancelling an insert leaves nothing behind.
    q->append();
    q->field(QStringLiteral("Descricao")).setValue(QStringLiteral("DESISTIU"));
    q->cancel();
    EXPECT_EQ(q->rowCount(), 5);
    EXPECT_EQ(conn->selectValue(QStringLiteral("SELECT COUNT(*) FROM produto")).toInt(), 5);
}

TEST_F(DatasetTest, TextLongerThanItsFieldIsCutToTheWidth)
{
    db::Query q(conn.get());
    q.setSql(QStringLiteral("select * from produtosalterados"));
    q.defineField(QStringLiteral("motivo"), db::FieldType::String, 100);
    q.defineField(QStringLiteral("produto"), db::FieldType::String, 50); // narrower than the column
    q.open();
    q.append();
    const QString reason = QString(120, u'é');
    q.field(QStringLiteral("motivo")).setValue(reason);
    q.field(QStringLiteral("produto")).setValue(QString(60, u'x'));
    q.field(QStringLiteral("computador")).setValue(QString(130, u'c')); // no declaration: the column's width
    q.post();
    EXPECT_EQ(conn->selectValue(QStringLiteral("SELECT motivo FROM produtosalterados")).toString(),
              reason.left(100));
    EXPECT_EQ(conn->selectValue(QStringLiteral("SELECT CHAR_LENGTH(produto) FROM produtosalterados")).toInt(),
              50);
    EXPECT_EQ(
        conn->selectValue(QStringLiteral("SELECT CHAR_LENGTH(computador) FROM produtosalterados")).toInt(),
        100);
    // A declared field that the result lacks cannot open.
    db::Query bad(conn.get());
    bad.setSql(QStringLiteral("select controle from produto"));
    bad.defineField(QStringLiteral("Descricao"), db::FieldType::String, 50);
    EXPECT_THROW(bad.open(), db::Error);
    EXPECT_FALSE(bad.isActive());
}

TEST_F(DatasetTest, RowChangedOrDeletedElsewhereIsReportedNotLost)
{
    auto q = products();
    q->open();
    conn->execute(QStringLiteral("DELETE FROM produto WHERE CodigoProduto = 1"));
    q->edit();
    q->field(QStringLiteral("Quantidade")).setAsFloat(1);
    EXPECT_THROW(q->post(), db::Error);
    EXPECT_EQ(q->state(), db::DatasetState::Edit);
    q->cancel();
    // A result without the table's key cannot be posted.
    db::Query noKey(conn.get());
    noKey.setSql(QStringLiteral("select Descricao, Quantidade from produto"));
    noKey.open();
    noKey.edit();
    noKey.field(QStringLiteral("Quantidade")).setAsFloat(3);
    EXPECT_THROW(noKey.post(), db::Error);
}

TEST_F(DatasetTest, MasterDetailFollowsTheMasterRow)
{
    auto master = products();
    master->open();
    db::Query detail(conn.get());
    detail.setSql(QStringLiteral("select * from itensnota order by Contador"));
    detail.setMaster(master.get(), QStringLiteral("CodigoProduto"), QStringLiteral("codigoproduto"));
    detail.open();
    EXPECT_EQ(detail.rowCount(), 2);
    EXPECT_EQ(sent.last(),
              QStringLiteral("select * from itensnota WHERE (codigoproduto = 1) order by Contador"));
    master->next();
    EXPECT_EQ(detail.rowCount(), 0);
    master->next();
    EXPECT_EQ(detail.rowCount(), 1);
    EXPECT_DOUBLE_EQ(detail.field(QStringLiteral("qt")).asFloat(), 10);
    EXPECT_EQ(sent.last(),
              QStringLiteral("select * from itensnota WHERE (codigoproduto = 3) order by Contador"));
    // One run per change of the master: not two for the signals of one move, none while it is closed.
    const auto detailRuns = [&] { return sent.filter(QStringLiteral("from itensnota")).size(); };
    qsizetype before = detailRuns();
    master->refresh();
    EXPECT_EQ(detailRuns(), before + 1);
    before = detailRuns();
    master->close();
    EXPECT_EQ(detailRuns(), before);
    master->open();
    EXPECT_EQ(detailRuns(), before + 1);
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
    const Case cases[] = {
        {QStringLiteral("ARMAÇÃO METAL"), {}, 2},
        {QStringLiteral("armação metal"), {}, 0},
        {QStringLiteral("armação metal"), {false, true}, 2},
        {QStringLiteral("Armação"), {}, 0},
        {QStringLiteral("Armação"), {true, false}, 1},
        {QStringLiteral("ESTOJO"), {true, true}, 4},
        {QStringLiteral("estojo"), {true, false}, 4},
        {QStringLiteral("Lente Resina 1.50 X"), {true, true}, 0},
    };
    for (const Case& c : cases) {
        q->first();
        const bool found = q->locate(QStringLiteral("Descricao"), c.value, c.options);
        EXPECT_EQ(found, c.expectedCode != 0) << c.value.toStdString();
        if (found) {
            EXPECT_EQ(q->field(QStringLiteral("CodigoProduto")).asInteger(), c.expectedCode)
                << c.value.toStdString();
        }
    }
    EXPECT_TRUE(
        q->locate(QStringLiteral("CodigoGrupo;Referencia"), QVariantList{2, QStringLiteral("LR-150")}));
    EXPECT_EQ(q->field(QStringLiteral("CodigoProduto")).asInteger(), 3);
    EXPECT_TRUE(q->locate(QStringLiteral("CodigoProduto"), 5));
    const db::Bookmark mark = q->bookmark();
    q->first();
    EXPECT_TRUE(q->gotoBookmark(mark));
    EXPECT_EQ(q->field(QStringLiteral("CodigoProduto")).asInteger(), 5);
    q->refresh(); // re-read: the bookmark now finds its row by key
    q->first();
    EXPECT_TRUE(q->gotoBookmark(mark));
    EXPECT_EQ(q->field(QStringLiteral("CodigoProduto")).asInteger(), 5);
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
    const Case cases[] = {
        {QStringLiteral("Ativo = 'S'"),
         false,
         {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("5")}},
        {QStringLiteral("Ativo = 'S'"),
         true,
         {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("4"), QStringLiteral("5")}},
        {QStringLiteral("descricao is not null and Quantidade > 3"),
         false,
         {QStringLiteral("3"), QStringLiteral("4")}},
        // Comparisons with a null are false (not unknown), so its negation holds.
        {QStringLiteral("not (CodigoGrupo = 1) or Referencia like 'AC%'"),
         false,
         {QStringLiteral("1"), QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("5")}},
        {QStringLiteral("Descricao = 'ARMA*'"), false, {QStringLiteral("2")}},
        {QStringLiteral("DataEntrada >= '2025-01-01'"), false, {QStringLiteral("1"), QStringLiteral("3")}},
    };
    for (const Case& c : cases) {
        q->setFilter(c.filter);
        q->setFilterCaseInsensitive(c.caseInsensitive);
        q->setFiltered(true);
        EXPECT_EQ(column(*q, QStringLiteral("CodigoProduto")), c.codes) << c.filter.toStdString();
        q->setFiltered(false);
    }
    EXPECT_EQ(q->rowCount(), 5);
    EXPECT_THROW(q->setFilter(QStringLiteral("Ativo = ")), db::Error);

    q->setFilter(QString());
    q->setIndexFieldNames(QStringLiteral("CodigoGrupo DESC;Preco"));
    EXPECT_EQ(column(*q, QStringLiteral("CodigoProduto")),
              (QStringList{QStringLiteral("4"), QStringLiteral("3"), QStringLiteral("1"), QStringLiteral("2"),
                           QStringLiteral("5")}));
    q->setIndexFieldNames(QStringLiteral("Descricao"));
    EXPECT_EQ(column(*q, QStringLiteral("CodigoProduto")).first(), QStringLiteral("5")); // null first
    q->setIndexFieldNames(QString());
    EXPECT_EQ(column(*q, QStringLiteral("CodigoProduto")).first(), QStringLiteral("1"));
    // Server-side filter text.
    auto s = products();
    s->setFilterSql(QStringLiteral("Quantidade > 10"));
    s->open();
    EXPECT_EQ(column(*s, QStringLiteral("CodigoProduto")),
              (QStringList{QStringLiteral("3"), QStringLiteral("4")}));
}

TEST_F(DatasetTest, CalculatedAndLookupFields)
{
    db::Query groups(conn.get());
    groups.setSql(QStringLiteral("select * from grupo"));
    groups.open();
    auto q = products();
    q->addCalculatedField(QStringLiteral("Total"), db::FieldType::Float);
    q->addLookupField(QStringLiteral("NomeGrupo"), db::FieldType::String, QStringLiteral("CodigoGrupo"),
                      &groups, QStringLiteral("CodigoGrupo"), QStringLiteral("Descricao"), 45);
    int calls = 0;
    q->onCalcFields = [&](db::Dataset& ds) {
        ++calls;
        ds.field(QStringLiteral("Total"))
            .setAsFloat(ds.field(QStringLiteral("Preco")).asFloat() *
                        ds.field(QStringLiteral("Quantidade")).asFloat());
    };
    q->open();
    const int total = q->fieldIndex(QStringLiteral("Total"));
    const int group = q->fieldIndex(QStringLiteral("NomeGrupo"));
    EXPECT_DOUBLE_EQ(q->value(2, total).toDouble(), 80.5 * 12);
    EXPECT_EQ(q->value(2, group).toString(), QStringLiteral("LENTES"));
    EXPECT_FALSE(q->value(4, group).isValid() && !q->value(4, group).isNull());
    EXPECT_EQ(calls, 2); // only the rows asked for
    q->value(2, total);
    EXPECT_EQ(calls, 2); // cached
    // Editing recomputes the edited row.
    q->moveTo(2);
    q->edit();
    q->field(QStringLiteral("Quantidade")).setAsFloat(2);
    EXPECT_DOUBLE_EQ(q->field(QStringLiteral("Total")).asFloat(), 161);
    q->field(QStringLiteral("CodigoGrupo")).setAsFloat(3);
    EXPECT_EQ(q->field(QStringLiteral("NomeGrupo")).asString(), QStringLiteral("ACESSORIOS"));
    q->post();
    EXPECT_DOUBLE_EQ(q->value(2, total).toDouble(), 161);
    EXPECT_THROW(q->field(QStringLiteral("NomeGrupo")).setValue(QStringLiteral("x")), db::Error);
}

TEST_F(DatasetTest, QuickRefreshRereadsTheCurrentRowOnly)
{
    auto q = products();
    q->open();
    q->moveTo(1);
    conn->execute(QStringLiteral("UPDATE produto SET Quantidade = 99 WHERE CodigoProduto IN (1, 2)"));
    sent.clear();
    q->refreshRecord();
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0], QStringLiteral(
                           "select * from produto WHERE (`produto`.`controle` = 2) order by CodigoProduto"));
    EXPECT_EQ(q->field(QStringLiteral("Quantidade")).asFloat(), 99.0);
    EXPECT_EQ(q->value(0, q->fieldIndex(QStringLiteral("Quantidade"))).toDouble(), 3.0); // not re-read
    conn->execute(QStringLiteral("DELETE FROM produto WHERE CodigoProduto = 2"));
    q->refreshRecord();
    EXPECT_EQ(q->rowCount(), 4);
    q->refresh();
    EXPECT_EQ(q->value(0, q->fieldIndex(QStringLiteral("Quantidade"))).toDouble(), 99.0);
}

TEST_F(DatasetTest, AutomaticRefreshShowsOtherWorkstationsRows)
{
    auto q = products();
    q->setRefreshInterval(1);
    q->open();
    q->moveTo(2);
    QSignalSpy resets(q.get(), &db::Dataset::rowsReset);
    auto other = TestDatabase::connect(TestDatabase::Kind::Store, QStringLiteral("other"));
    other->execute(QStringLiteral("INSERT INTO produto (CodigoProduto, Descricao) VALUES (6, 'NOVO')"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return q->rowCount() == 6; }, 5000));
    EXPECT_EQ(q->field(QStringLiteral("CodigoProduto")).asInteger(), 3); // still on its row
    EXPECT_GE(resets.count(), 1);
    // No re-read while the row is being edited.
    q->edit();
    other->execute(QStringLiteral("INSERT INTO produto (CodigoProduto, Descricao) VALUES (7, 'OUTRO')"));
    QTest::qWait(1300);
    EXPECT_EQ(q->rowCount(), 6);
    q->cancel();
    q->setRefreshInterval(0);
}

TEST_F(DatasetTest, TableEmptiesWithTruncate)
{
    db::Table t(conn.get());
    t.setTableName(QStringLiteral("itensnota"));
    t.open();
    EXPECT_EQ(t.rowCount(), 3);
    t.emptyTable();
    EXPECT_TRUE(sent.contains(QStringLiteral("TRUNCATE TABLE itensnota")));
    EXPECT_EQ(t.rowCount(), 0);
}

TEST_F(DatasetTest, ScriptSubstitutesPlaceholdersAsText)
{
    db::Script script(conn.get());
    script.setText(QStringList{
        QStringLiteral("set @Mdata :=':Mdata';"), QStringLiteral("set @Mos   :=':Mos';"),
        QStringLiteral("drop table if exists produtotemp;"),
        QStringLiteral("create table produtotemp select CodigoProduto codigoproduto, Descricao "
                       "descricao from produto where DataEntrada = @Mdata or Referencia = @Mos;")});
    script.setPlaceholder(QStringLiteral("MDATA"), QStringLiteral("2025-03-01"));
    script.setPlaceholder(QStringLiteral("Mos"), QStringLiteral("LR-150"));
    EXPECT_TRUE(script.preparedText().startsWith(
        QStringLiteral("set @Mdata :='2025-03-01';\nset @Mos   :='LR-150';")));
    script.execute();
    EXPECT_EQ(conn->selectValue(QStringLiteral("SELECT COUNT(*) FROM produtotemp")).toInt(), 2);
    // An error stops the batch and surfaces.
    script.setText(
        QStringLiteral("insert into produtotemp (codigoproduto) values (9); insert into nada values (1); "
                       "insert into produtotemp (codigoproduto) values (10);"));
    EXPECT_THROW(script.execute(), db::Error);
    EXPECT_EQ(conn->selectValue(QStringLiteral("SELECT COUNT(*) FROM produtotemp")).toInt(), 3);
    // The session is back to one statement at a time.
    EXPECT_THROW(conn->execute(QStringLiteral("select 1; select 2")), db::Error);
    conn->executeBatch(
        QStringLiteral("drop table if exists produtotemp; create table produtotemp (id int primary key)"));
}

TEST_F(DatasetTest, MemTableHoldsRowsWithoutADatabase)
{
    db::MemTable t;
    t.defineField(QStringLiteral("Codigo"), db::FieldType::Float);
    t.defineField(QStringLiteral("Descricao"), db::FieldType::String, 10);
    t.addCalculatedField(QStringLiteral("Dobro"), db::FieldType::Float);
    t.onCalcFields = [](db::Dataset& ds) {
        ds.field(QStringLiteral("Dobro")).setAsFloat(ds.field(QStringLiteral("Codigo")).asFloat() * 2);
    };
    t.open();
    for (int i = 3; i >= 1; --i) {
        t.append();
        t.field(QStringLiteral("Codigo")).setAsFloat(i);
        t.field(QStringLiteral("Descricao")).setAsString(QStringLiteral("ITEM NUMERO %1").arg(i));
        t.post();
    }
    EXPECT_EQ(t.rowCount(), 3);
    EXPECT_EQ(t.field(QStringLiteral("Descricao")).asString(), QStringLiteral("ITEM NUMER"));
    t.setIndexFieldNames(QStringLiteral("Codigo"));
    EXPECT_EQ(column(t, QStringLiteral("Codigo")),
              (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}));
    EXPECT_DOUBLE_EQ(t.value(2, t.fieldIndex(QStringLiteral("Dobro"))).toDouble(), 6);
    t.first();
    t.edit();
    t.field(QStringLiteral("Codigo")).setAsFloat(10);
    t.post();
    EXPECT_DOUBLE_EQ(t.field(QStringLiteral("Dobro")).asFloat(), 20);
    t.remove();
    EXPECT_EQ(t.rowCount(), 2);
    t.emptyTable();
    EXPECT_EQ(t.rowCount(), 0);
    EXPECT_TRUE(t.isActive());
}
