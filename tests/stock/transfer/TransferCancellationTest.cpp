// The cancellation of a transfer across the chain's store databases, against the server: the working
// list built by the script, the stock given back in every store, the typed number never run as SQL,
// each store all-or-nothing, and each session's own working list.
#include "stock/transfer/TransferCancellation.h"
#include "db/Query.h"
#include "stock/transfer/TfrmL_CancelamentoEntrada.h"
#include "support/ScriptedMessages.h"
#include "support/TestDatabase.h"
#include "support/UnitMarkers.h"
#include "support/Widgets.h"

#include <QComboBox>
#include <QDate>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSysInfo>
#include <QTest>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace ardeno;
using stock::chainStores;
using stock::TfrmL_CancelamentoEntrada;
using stock::TransferCancellation;
using test::marker;
using test::TestDatabase;
using test::withoutKeys;

namespace {

const QDate day = QDate::currentDate().addDays(-3);

// The store chosen in "Loja" with the arrow keys, as the clerk chooses it.
void chooseStore(QWidget& w, int index)
{
    auto* stores = test::child<QComboBox>(w, u"cbLoja"_s);
    stores->setFocus();
    while (stores->currentIndex() < index && stores->currentIndex() < stores->count() - 1)
        QTest::keyClick(stores, Qt::Key_Down);
}

// The chain's store databases and the working database under their own names on the test server.
void makeChainDatabases(db::Connection& admin)
{
    const QString store = TestDatabase::database(TestDatabase::Kind::Store);
    const QString cancel = TestDatabase::database(TestDatabase::Kind::Cancellation);
    for (const auto& s : chainStores()) {
        admin.execute(u"CREATE DATABASE IF NOT EXISTS "_s + s.database);
        for (const QString& t : {u"produto"_s, u"transferencia"_s, u"itenstransferencia"_s}) {
            admin.execute(u"CREATE TABLE IF NOT EXISTS %1.%2 LIKE %3.%2"_s.arg(s.database, t, store));
            admin.execute(u"TRUNCATE TABLE %1.%2"_s.arg(s.database, t));
        }
    }
    admin.execute(u"CREATE DATABASE IF NOT EXISTS oticasestoque"_s);
    for (const QString& t : {u"transferenciatemp"_s, u"itenstransferenciatemp"_s}) {
        admin.execute(u"CREATE TABLE IF NOT EXISTS oticasestoque.%1 LIKE %2.%1"_s.arg(t, cancel));
        admin.execute(u"TRUNCATE TABLE oticasestoque.%1"_s.arg(t));
    }
}

class TransferCancellationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_admin = TestDatabase::connectServer();
        makeChainDatabases(*m_admin);
        const QString d = day.toString(u"yyyy-MM-dd"_s);
        for (const QString& db : {u"rivozivevi"_s, u"oticamirte"_s, u"k4"_s})
            m_admin->execute(
                u"INSERT INTO %1.produto (CodigoProduto, Descricao, Quantidade, Ativo) VALUES "
                "(10, 'ARMACAO', 20, 'S'), (11, 'LENTE', 50, 'S'), (12, 'ESTOJO', 5, 'N')"_s.arg(db));
        // Service order 77: left the first store, entered the third; an unrelated order 78 in the first.
        m_admin->execute(u"INSERT INTO rivozivevi.transferencia (Codigonota, Data, origem, Tipo, OS, "
                         "CodigoFornecedor, NomeFornecedor, Valor) VALUES (1, '%1', 'SAIDA', 'S', '77', 64, "
                         "'BOREL', 100), (2, '%1', 'SAIDA', 'S', '78', 64, 'BOREL', 5)"_s.arg(d));
        m_admin->execute(
            u"INSERT INTO rivozivevi.itenstransferencia (Codigonota, Codigoproduto, Qt, Preco, "
            "Produto, origem, Tipo, Os, Data) VALUES (1, 10, 2, 40, 'ARMACAO', 'SAIDA', 'S', '77', "
            "'%1'), (1, 11, 3, 10, 'LENTE', 'SAIDA', 'S', '77', '%1'), (2, 11, 1, 5, 'LENTE', 'SAIDA', "
            "'S', '78', '%1')"_s.arg(d));
        m_admin->execute(
            u"INSERT INTO oticamirte.transferencia (Codigonota, Data, origem, Tipo, OS, "
            "CodigoFornecedor, NomeFornecedor, Valor) VALUES (5, '%1', 'ENTRADA', 'E', '77', 124, "
            "'MIRTE', 100)"_s.arg(d));
        m_admin->execute(
            u"INSERT INTO oticamirte.itenstransferencia (Codigonota, Codigoproduto, Qt, Preco, "
            "Produto, origem, Tipo, Os, Data) VALUES (5, 10, 2, 40, 'ARMACAO', 'ENTRADA', 'E', '77', "
            "'%1'), (5, 11, 3, 10, 'LENTE', 'ENTRADA', 'E', '77', '%1'), (5, 12, 1, 1, 'ESTOJO', "
            "'ENTRADA', 'E', '77', '%1')"_s.arg(d));
        m_admin->execute(u"UPDATE oticamirte.itenstransferencia SET CodigoFornecedor = 124"_s);
    }

    static db::ConnectionParams server() { return TestDatabase::serverParams(); }
    double stock(const QString& db, int code)
    {
        return m_admin
            ->selectValue(u"SELECT Quantidade FROM %1.produto WHERE CodigoProduto = %2"_s.arg(db).arg(code))
            .toDouble();
    }
    int rows(const QString& table, const QString& os = u"77"_s)
    {
        return m_admin->selectValue(u"SELECT COUNT(*) FROM %1 WHERE Os = '%2'"_s.arg(table, os)).toInt();
    }
    // Stocks and rows of the two stores holding order 77.
    QList<double> state()
    {
        return {stock(u"rivozivevi"_s, 10),
                stock(u"rivozivevi"_s, 11),
                stock(u"oticamirte"_s, 10),
                stock(u"oticamirte"_s, 11),
                stock(u"oticamirte"_s, 12),
                double(rows(u"rivozivevi.transferencia"_s)),
                double(rows(u"rivozivevi.itenstransferencia"_s)),
                double(rows(u"oticamirte.transferencia"_s)),
                double(rows(u"oticamirte.itenstransferencia"_s))};
    }
    const QList<double> untouched{20, 50, 20, 50, 5, 1, 2, 1, 3};
    const QList<double> cancelled{22, 53, 18, 47, 5, 0, 0, 0, 0};

    std::unique_ptr<db::Connection> m_admin;
};

} // namespace

// The script, as prepared: the placeholders become quoted literals, the working tables the session's own.
TEST_F(TransferCancellationTest, ThePreparedScriptQuotesItsPlaceholders)
{
    TransferCancellation c(server());
    const QString text = c.preparedScript(QDate(2025, 1, 31), u"1'; drop table k4.produto; -- "_s);
    EXPECT_TRUE(
        text.startsWith(u"set @Mdata :='2025-01-31';\nset @Mos   :='1''; drop table k4.produto; -- ';\n"
                        "drop temporary table if exists oticasestoque.transferenciatemp;\n"
                        "Create temporary table oticasestoque.transferenciatemp\nselect * from (\n"
                        "select `codigonota`,`os`,`data`,`Origem`,`codigofornecedor`,`nomefornecedor`,"
                        "`nomeFuncionario`,`Valor`, 'rivozivevi' loja from rivozivevi.transferencia "
                        "where (data =@Mdata)and os=@Mos\nunion\n"_s))
        << text.toStdString();
    EXPECT_TRUE(
        text.contains(u"'oticatrevano' loja from oticatrevano.Itenstransferencia where (data =@Mdata) "
                      "and os=@Mos\n) a;"_s));
}

// Exit in the first store, entry in the third: the list gathers both; cancelling gives the first store
// its goods back, takes them from the third (the inactive product's stock untouched), deletes every row
// of the order and nothing of order 78; the list ends empty.
TEST_F(TransferCancellationTest, CancellingRestoresEveryStoreAndDeletesEveryRow)
{
    TransferCancellation c(server());
    c.buildList(day, u"77"_s);
    db::Query list(&c.working());
    list.setSql(c.listStatement(u" 77 "_s));
    list.setParam(u"Mdata"_s, day);
    list.open();
    ASSERT_EQ(list.rowCount(), 2);
    EXPECT_EQ(c.working().selectValue(u"select count(*) from itenstransferenciatemp"_s).toInt(), 5);

    const auto done = c.cancel(day, u"77"_s);
    ASSERT_EQ(done.size(), 2);
    EXPECT_EQ(done[0].database, u"rivozivevi"_s);
    EXPECT_EQ(done[0].origin, u"SAIDA"_s);
    EXPECT_EQ(done[1].database, u"oticamirte"_s);
    EXPECT_EQ(done[1].origin, u"ENTRADA"_s);
    EXPECT_EQ(done[1].inactive, QList<double>{12});
    EXPECT_EQ(state(), cancelled);
    EXPECT_EQ(rows(u"rivozivevi.itenstransferencia"_s, u"78"_s), 1);
    EXPECT_EQ(stock(u"k4"_s, 10), 20);
    EXPECT_EQ(c.working().selectValue(u"select count(*) from transferenciatemp"_s).toInt(), 0);
    EXPECT_EQ(c.working().selectValue(u"select count(*) from itenstransferenciatemp"_s).toInt(), 0);
    // The shared working tables were never written.
    EXPECT_EQ(m_admin->selectValue(u"select count(*) from oticasestoque.itenstransferenciatemp"_s).toInt(),
              0);
}

// What each connection sends: the list read once; in each store, one unit that reads its headers and
// items, deletes them with the products' locking read in one trip, and gives the stock back with its
// COMMIT (the markers in the database the store connection started on); then one unit takes both
// stores out of the list.
TEST_F(TransferCancellationTest, EachStoreIsOneUnitAndTheListLosesBothStoresInOne)
{
    TransferCancellation c(server());
    c.buildList(day, u"77"_s);
    QStringList store;
    QStringList working;
    c.store().setRecorder([&](const QString& s) { store.append(s); });
    c.working().setRecorder([&](const QString& s) { working.append(s); });
    c.cancel(day, u"77"_s);
    const QString d = u"'"_s + day.toString(u"yyyy-MM-dd"_s) + u"'"_s;
    const QString unit = marker(c.store(), u"rivozivevi"_s, u"cancelar a transferência na loja %1"_s);
    const QString update =
        u"UPDATE produto SET Quantidade = (@ardeno_stock := COALESCE(Quantidade, 0) + %1) WHERE CodigoProduto = %2"_s;
    EXPECT_EQ(
        withoutKeys(store),
        (QStringList{
            u"START TRANSACTION"_s,
            u"SELECT * FROM TRANSferencia Where (data =%1) and (Origem=\"SAIDA\") and os ='77'"_s.arg(d),
            u"SELECT * FROM ItensTransferencia WHERE (data =%1) and (Origem=\"SAIDA\") and os ='77'"_s.arg(d),
            u"DELETE FROM itenstransferencia WHERE Contador = 1"_s,
            u"DELETE FROM itenstransferencia WHERE Contador = 2"_s,
            u"DELETE FROM transferencia WHERE Codigonota = 1"_s,
            u"SELECT * FROM produto WHERE CodigoProduto IN (10,11) ORDER BY CodigoProduto FOR UPDATE"_s,
            update.arg(u"2"_s, u"10"_s),
            update.arg(u"3"_s, u"11"_s),
            unit.arg(u"rivozivevi"_s),
            u"COMMIT"_s,
            u"START TRANSACTION"_s,
            u"SELECT * FROM TRANSferencia Where (data =%1) and (Origem=\"ENTRADA\") and os ='77'"_s.arg(d),
            u"SELECT * FROM ItensTransferencia WHERE (data =%1) and (Origem=\"ENTRADA\") and os ='77'"_s.arg(
                d),
            u"DELETE FROM itenstransferencia WHERE Contador = 1"_s,
            u"DELETE FROM itenstransferencia WHERE Contador = 2"_s,
            u"DELETE FROM itenstransferencia WHERE Contador = 3"_s,
            u"DELETE FROM transferencia WHERE Codigonota = 5"_s,
            u"SELECT * FROM produto WHERE CodigoProduto IN (10,11,12) ORDER BY CodigoProduto FOR UPDATE"_s,
            update.arg(u"-2"_s, u"10"_s),
            update.arg(u"-3"_s, u"11"_s),
            unit.arg(u"oticamirte"_s),
            u"COMMIT"_s,
        }));
    EXPECT_EQ(
        withoutKeys(working),
        (QStringList{
            u"SELECT * FROM TRANSferenciatemp Where (data =%1) and Os ='77'"_s.arg(d),
            u"START TRANSACTION"_s,
            u"DELETE FROM ItensTransferenciatemp WHERE (data =%1) and (loja=\"rivozivevi\") and os ='77'"_s
                .arg(d),
            u"DELETE FROM transferenciatemp WHERE(data =%1) and (loja=\"rivozivevi\") and os ='77'"_s.arg(d),
            u"DELETE FROM ItensTransferenciatemp WHERE (data =%1)and (loja=\"oticamirte\") and os ='77'"_s
                .arg(d),
            u"DELETE FROM transferenciatemp WHERE(data =%1) and (loja=\"oticamirte\") and os ='77'"_s.arg(d),
            marker(c.working(), u"oticasestoque"_s, u"tirar a transferência da lista de cancelamento"_s),
            u"COMMIT"_s,
        }));
    EXPECT_EQ(state(), cancelled);
}

// Another workstation cancels the same order while this one is about to delete its rows (after its
// reads): the rows are gone when this one's deletions reach the server, so it gives nothing back and
// deletes nothing; the stock is given back once.
TEST_F(TransferCancellationTest, AnOrderCancelledElsewhereMeanwhileIsGivenBackOnce)
{
    TransferCancellation first(server());
    TransferCancellation second(server());
    first.buildList(day, u"77"_s);
    second.buildList(day, u"77"_s);
    bool ran = false;
    second.store().setRecorder([&](const QString& s) {
        if (!ran && s.startsWith(u"DELETE FROM itenstransferencia"_s)) {
            ran = true;
            EXPECT_EQ(first.cancel(day, u"77"_s).size(), 2);
        }
    });
    const auto done = second.cancel(day, u"77"_s);
    ASSERT_TRUE(ran);
    ASSERT_EQ(done.size(), 2);
    for (const auto& store : done) {
        SCOPED_TRACE(store.database.toStdString());
        EXPECT_EQ(store.items, 0);
        EXPECT_EQ(store.headers, 0);
        EXPECT_TRUE(store.inactive.isEmpty());
    }
    EXPECT_EQ(state(), cancelled);
    EXPECT_EQ(second.working().selectValue(u"select count(*) from transferenciatemp"_s).toInt(), 0);
}

// The working session lost between the search and "Confirna" took the list along: the cancellation
// builds it again from the stores, instead of reading it empty and cancelling nothing without a word.
// Its sessions follow the program's lost-connection rule, so the first press cancels; with a rule that
// raises instead, the press that finds the loss reports it and the next one cancels.
TEST_F(TransferCancellationTest, AListLostWithItsSessionIsBuiltAgain)
{
    for (const bool programRule : {false, true}) {
        SCOPED_TRACE(programRule);
        SetUp();
        TransferCancellation c(server());
        if (!programRule)
            c.working().setLostHandler([](db::Connection&, const db::ConnectionLoss&,
                                          db::RetryAction& action) { action = db::RetryAction::Raise; });
        c.buildList(day, u"77"_s);
        TestDatabase::killSession(c.working().threadId());
        if (!programRule) {
            EXPECT_THROW(c.cancel(day, u"77"_s), db::ConnectionLostError);
            EXPECT_EQ(state(), untouched);
        }
        EXPECT_EQ(c.cancel(day, u"77"_s).size(), 2);
        EXPECT_EQ(state(), cancelled);
        EXPECT_EQ(c.working().selectValue(u"select count(*) from transferenciatemp"_s).toInt(), 0);
    }
}

// A number that tries to end the text finds nothing, runs nothing and changes nothing.
TEST_F(TransferCancellationTest, AnInjectedNumberFindsAndChangesNothing)
{
    TransferCancellation c(server());
    for (const QString& typed :
         {u"77' or '1'='1"_s, u"1'; drop table k4.produto; -- "_s, u"77\\' or 1=1 -- "_s}) {
        SCOPED_TRACE(typed.toStdString());
        c.buildList(day, typed);
        EXPECT_EQ(c.working().selectValue(u"select count(*) from transferenciatemp"_s).toInt(), 0);
        EXPECT_TRUE(c.cancel(day, typed).isEmpty());
        db::Query search(&c.store());
        search.setSql(c.searchStatement(typed));
        search.open();
        EXPECT_TRUE(search.isEmpty());
    }
    EXPECT_EQ(state(), untouched);
    EXPECT_EQ(m_admin->selectValue(u"SELECT COUNT(*) FROM k4.produto"_s).toInt(), 3);
}

// Two workstations cancelling different orders at once: each list holds only its own order.
TEST_F(TransferCancellationTest, EachSessionHasItsOwnWorkingList)
{
    TransferCancellation a(server());
    TransferCancellation b(server());
    a.buildList(day, u"77"_s);
    b.buildList(day, u"78"_s);
    EXPECT_EQ(a.working().selectValue(u"select count(*) from transferenciatemp"_s).toInt(), 2);
    EXPECT_EQ(b.working().selectValue(u"select count(*) from transferenciatemp"_s).toInt(), 1);
    EXPECT_EQ(a.working().selectValue(u"select max(Os) from itenstransferenciatemp"_s).toString(), u"77"_s);
}

// The store connection killed before each of its statements in turn. Under the program's lost-connection
// rule, which the cancellation's sessions follow, every run completes: the unit runs again, or its marker
// says its COMMIT stood. With a rule that raises, every store is left either fully cancelled or
// untouched, and a second cancellation finishes without giving any stock back twice.
TEST_F(TransferCancellationTest, KilledAtAnyStatementLeavesEachStoreWholeAndARetryFinishes)
{
    QStringList sent;
    {
        TransferCancellation probe(server());
        probe.buildList(day, u"77"_s);
        probe.store().setRecorder([&](const QString& s) { sent.append(s); });
        probe.cancel(day, u"77"_s);
    }
    const int statements = static_cast<int>(sent.size());
    ASSERT_GT(statements, 10);
    for (const bool programRule : {true, false}) {
        SCOPED_TRACE(programRule);
        int halfway = 0; // the first store cancelled, the third still whole
        for (int at = 0; at < statements; ++at) {
            SCOPED_TRACE(sent[at].toStdString());
            SetUp();
            {
                TransferCancellation c(server());
                if (!programRule)
                    c.store().setLostHandler(
                        [](db::Connection&, const db::ConnectionLoss&, db::RetryAction& action) {
                            action = db::RetryAction::Raise;
                        });
                c.buildList(day, u"77"_s);
                const unsigned long thread = c.store().threadId();
                int index = 0;
                c.store().setRecorder([&index, at, thread](const QString&) {
                    if (index++ == at)
                        TestDatabase::killSession(thread);
                });
                if (programRule) {
                    EXPECT_NO_THROW(c.cancel(day, u"77"_s));
                    EXPECT_EQ(state(), cancelled);
                    continue;
                }
                try {
                    c.cancel(day, u"77"_s);
                } catch (const db::Error&) {
                }
                const QList<double> s = state();
                const QList<double> first = s.mid(0, 2) + s.mid(5, 2);
                const QList<double> third = s.mid(2, 3) + s.mid(7, 2);
                EXPECT_TRUE(first == QList<double>({20, 50, 1, 2}) || first == QList<double>({22, 53, 0, 0}));
                EXPECT_TRUE(third == QList<double>({20, 50, 5, 1, 3}) ||
                            third == QList<double>({18, 47, 5, 0, 0}));
                if (first == QList<double>({22, 53, 0, 0}) && third == QList<double>({20, 50, 5, 1, 3}))
                    ++halfway;
            }
            TransferCancellation again(server());
            again.buildList(day, u"77"_s);
            again.cancel(day, u"77"_s);
            EXPECT_EQ(state(), cancelled);
        }
        if (!programRule) {
            EXPECT_GT(halfway, 0);
        }
    }
}

// The window: the store's entries listed, the messages of the search, the order found gathering its
// rows from every store, and "Confirna" cancelling it.
TEST_F(TransferCancellationTest, TheWindowFindsAndCancelsAServiceOrder)
{
    test::ScriptedMessages messages;
    TfrmL_CancelamentoEntrada w(server(), nullptr);
    test::showActive(w);
    chooseStore(w, 2);
    EXPECT_EQ(w.tbTransferenciaLoja.rowCount(), 1); // MIRTE's entry of the last year
    EXPECT_EQ(w.tbTransferenciaLoja.sql(),
              u"SELECT * FROM TRANSferencia Where data BETWEEN CURDATE() - INTERVAL 1 year AND CURDATE() and "
              "(origem =\"ENTRADA\") AND codigofornecedor=124"_s);
    for (const auto& [typed, text] : {std::pair{u""_s, u"Nº da OS em Branco !!!"_s},
                                      std::pair{u"79"_s, u"Nº da OS não Encontrado!!!"_s}}) {
        messages.clear();
        test::child<QLineEdit>(w, u"edtOs"_s)->setText(typed);
        test::press(w, u"btnOs"_s);
        ASSERT_EQ(messages.texts(), QStringList{text});
        EXPECT_EQ(messages.shown()[0].title, u"Atenção"_s);
    }
    messages.clear();
    test::child<QLineEdit>(w, u"edtOs"_s)->setText(u" 77"_s);
    test::press(w, u"btnOs"_s);
    EXPECT_EQ(w.tbTransferenciaTemp.rowCount(), 2);
    EXPECT_EQ(w.tbItensTransferenciaTemp.rowCount(), 5);
    test::press(w, u"btnConfirma"_s);
    EXPECT_EQ(messages.texts(), QStringList{u"Erro Nº 50, Comunique ao Suporte"_s}); // the inactive product
    EXPECT_EQ(state(), cancelled);
    EXPECT_EQ(w.tbTransferenciaTemp.rowCount(), 0);
}

// Not a check: with ARDENO_SCREENSHOTS=<folder> (run under Xvfb), saves the cancellation window with the
// chosen store's entries and then with a found service order.
TEST_F(TransferCancellationTest, Screenshots)
{
    const QString folder = qEnvironmentVariable("ARDENO_SCREENSHOTS");
    if (folder.isEmpty())
        GTEST_SKIP() << "ARDENO_SCREENSHOTS not set";
    TfrmL_CancelamentoEntrada w(server(), nullptr);
    w.show();
    chooseStore(w, 2);
    test::child<QLineEdit>(w, u"edtOs"_s)->setText(u"77"_s);
    QTest::qWait(300);
    w.grab().save(folder + u"/cancellation-store.png"_s);
    test::press(w, u"btnOs"_s);
    QTest::qWait(300);
    w.grab().save(folder + u"/cancellation-found.png"_s);
}
