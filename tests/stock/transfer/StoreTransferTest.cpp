// Transfers between stores as commands against the server: the transfer number, the scratch list of
// each session, both confirmations column by column with their stock, all-or-nothing, and a sale of
// another workstation running at the same time.
#include "stock/transfer/StoreTransfer.h"
#include "db/Query.h"
#include "stock/ProductStock.h"
#include "support/TestDatabase.h"
#include "support/UnitMarkers.h"

#include <QDate>
#include <QRegularExpression>
#include <QSysInfo>
#include <atomic>
#include <gtest/gtest.h>
#include <thread>

using namespace Qt::StringLiterals;
using namespace ardeno;
using stock::ScratchLine;
using stock::StoreTransfer;
using stock::TransferHeader;
using stock::TransferMovement;
using test::marker;
using test::TestDatabase;
using test::withoutKeys;

namespace {

const QDate day(2025, 6, 2);

class StoreTransferTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TestDatabase::reset({u"produto"_s, u"transferencia"_s, u"itenstransferencia"_s, u"itenssaidatemp"_s,
                             u"funcionario"_s});
        TestDatabase::reset({u"numerotransferencia"_s}, TestDatabase::Kind::Closings);
        m_db = TestDatabase::connect();
        m_closings = TestDatabase::connect(TestDatabase::Kind::Closings);
        m_db->execute(
            u"INSERT INTO produto (CodigoProduto, Descricao, Quantidade, PrecoCusto, PrecoVenda, Ativo) "
            "VALUES (10, 'ARMACAO ACETATO', 20, 40, 99.9, 'S'), (11, 'LENTE CR39', 50, 12.5, 30, 'S')"_s);
        m_db->execute(
            u"INSERT INTO funcionario (NomeFuncionario, Ativo) VALUES ('ZELIA', 'S'), ('ANA', 'S'), "
            "('AARAO', 'N')"_s);
    }

    static ScratchLine line(double code, const QString& name, double qt, double price, double number = 7)
    {
        ScratchLine l;
        l.product.code = code;
        l.product.description = name;
        l.product.costPrice = price;
        l.transferNumber = number;
        l.quantity = qt;
        l.price = price;
        l.date = day;
        l.time = u"10:11:12"_s;
        l.login = u"GERENTE"_s;
        return l;
    }
    static TransferHeader header()
    {
        return {u"OS-77"_s, u"GERENTE"_s, 3, u"LOJA CENTRO"_s, QDateTime(day, QTime(10, 20, 30))};
    }
    double stock(int code)
    {
        return m_db->selectValue(u"SELECT Quantidade FROM produto WHERE CodigoProduto = %1"_s.arg(code))
            .toDouble();
    }
    int count(const QString& table) { return m_db->selectValue(u"SELECT COUNT(*) FROM "_s + table).toInt(); }

    std::unique_ptr<db::Connection> m_db;
    std::unique_ptr<db::Connection> m_closings;
};

} // namespace

// "Incluir" draws consecutive numbers from the closings database.
TEST_F(StoreTransferTest, TransferNumbersComeFromTheClosingsDatabase)
{
    auto store = TestDatabase::connect();
    StoreTransfer transfer(*store, *m_closings);
    const qint64 first = transfer.drawNumber();
    EXPECT_GT(first, 0);
    EXPECT_EQ(transfer.drawNumber(), first + 1);
    EXPECT_EQ(m_closings->selectValue(u"SELECT COUNT(*) FROM numerotransferencia"_s).toInt(), 2);
}

// A number is drawn in a unit of its own, with its marker row: the session lost before any statement of
// it, the number is drawn once all the same (a COMMIT lost on its way runs the unit again once the marker
// says it was not stored), and the number shown is the one the server keeps.
TEST_F(StoreTransferTest, ANumberIsDrawnOnceWhateverStatementTheSessionIsLostAt)
{
    QStringList sent;
    {
        auto store = TestDatabase::connect();
        auto probe = TestDatabase::connect(TestDatabase::Kind::Closings);
        StoreTransfer t(*store, *probe);
        t.drawNumber(); // the marker table is made once per connection, unrecorded
        probe->setRecorder([&](const QString& s) { sent.append(s); });
        t.drawNumber();
    }
    const QString closings = TestDatabase::database(TestDatabase::Kind::Closings);
    ASSERT_EQ(sent.size(), 4);
    EXPECT_TRUE(QRegularExpression(u"^INSERT INTO numerotransferencia \\(`dataprocessamento`\\) VALUES "
                                   "\\('\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d'\\)$"_s)
                    .match(sent[1])
                    .hasMatch())
        << sent[1].toStdString();
    sent[1] = u"INSERT"_s;
    EXPECT_EQ(withoutKeys(sent),
              (QStringList{u"START TRANSACTION"_s, u"INSERT"_s,
                           marker(*m_closings, closings, u"numerar a transferência"_s), u"COMMIT"_s}));

    for (int at = 0; at < static_cast<int>(sent.size()); ++at) {
        SCOPED_TRACE(at);
        TestDatabase::reset({u"numerotransferencia"_s}, TestDatabase::Kind::Closings);
        auto conn = TestDatabase::connect(TestDatabase::Kind::Closings);
        conn->setLostHandler([](db::Connection&, const db::ConnectionLoss&, db::RetryAction& action) {
            action = db::RetryAction::ReconnectExecute;
        });
        auto store = TestDatabase::connect();
        StoreTransfer t(*store, *conn);
        conn->ensureSession();
        const unsigned long thread = conn->threadId();
        int index = 0;
        conn->setRecorder([&index, at, thread](const QString&) {
            if (index++ == at)
                TestDatabase::killSession(thread);
        });
        const qint64 number = t.drawNumber();
        EXPECT_NE(conn->threadId(), thread);
        EXPECT_EQ(m_closings->selectValue(u"SELECT COUNT(*) FROM numerotransferencia"_s).toInt(), 1);
        EXPECT_EQ(m_closings->selectValue(u"SELECT MAX(codigonota) FROM numerotransferencia"_s).toLongLong(),
                  number);
    }
}

// An exit and an entry: headers and items column by column, stock down then up, the running total
// being the sum of the rows left in the scratch list (a removed row no longer counts).
TEST_F(StoreTransferTest, ExitAndEntryWriteTheirRowsAndStock)
{
    auto store = TestDatabase::connect();
    StoreTransfer transfer(*store, *m_closings);
    transfer.emptyScratch();
    transfer.addToScratch(line(10, u"ARMACAO ACETATO"_s, 2, 40));
    const int removed = transfer.addToScratch(line(11, u"LENTE CR39"_s, 4, 12.5));
    transfer.addToScratch(line(11, u"LENTE CR39"_s, 3, 12.5));
    EXPECT_DOUBLE_EQ(transfer.scratchTotal(), 80 + 50 + 37.5);
    store->execute(u"DELETE FROM itenssaidatemp WHERE Contador = %1"_s.arg(removed));
    EXPECT_DOUBLE_EQ(transfer.scratchTotal(), 117.5);

    const auto exit = transfer.confirm(TransferMovement::Exit, header());
    EXPECT_EQ(exit.items, 2);
    EXPECT_DOUBLE_EQ(exit.value, 117.5);
    EXPECT_EQ(stock(10), 18);
    EXPECT_EQ(stock(11), 47);
    EXPECT_EQ(transfer.scratchTotal(), 0); // the exit empties the list

    transfer.addToScratch(line(11, u"LENTE CR39"_s, 5, 12.5));
    const auto entry = transfer.confirm(TransferMovement::Entry, header());
    EXPECT_EQ(stock(11), 52);

    db::Query h(m_db.get());
    h.setSql(
        u"SELECT Codigonota, CAST(Data AS CHAR) d, Tipo, NomeFornecedor, NomeFuncionario, Fechada, origem, "
        u"OS, "
        "nome, usuario, CodigoFornecedor, Valor, CodigoFuncionario, CAST(hora AS CHAR) h FROM transferencia "
        "ORDER BY Codigonota"_s);
    h.open();
    ASSERT_EQ(h.rowCount(), 2);
    const double ana =
        m_db->selectValue(u"SELECT CodigoFuncionario FROM funcionario WHERE NomeFuncionario='ANA'"_s)
            .toDouble();
    struct ExpectedHeader
    {
        int key;
        QString type, origin;
        double value;
    };
    for (const ExpectedHeader& e : {ExpectedHeader{exit.header, u"S"_s, u"SAIDA"_s, 117.5},
                                    ExpectedHeader{entry.header, u"E"_s, u"ENTRADA"_s, 62.5}}) {
        SCOPED_TRACE(e.origin.toStdString());
        EXPECT_EQ(h.field(u"Codigonota").asInteger(), e.key);
        EXPECT_EQ(h.field(u"d").asString(), u"2025-06-02"_s);
        EXPECT_EQ(h.field(u"Tipo").asString(), e.type);
        EXPECT_EQ(h.field(u"NomeFornecedor").asString(), u"LOJA CENTRO"_s);
        EXPECT_EQ(h.field(u"NomeFuncionario").asString(), QString());
        EXPECT_EQ(h.field(u"Fechada").asString(), u"1"_s);
        EXPECT_EQ(h.field(u"origem").asString(), e.origin);
        EXPECT_EQ(h.field(u"OS").asString(), u"OS-77"_s);
        EXPECT_EQ(h.field(u"nome").asString(), QString());
        EXPECT_EQ(h.field(u"usuario").asString(), u"GERENTE"_s);
        EXPECT_EQ(h.field(u"CodigoFornecedor").asFloat(), 3);
        EXPECT_DOUBLE_EQ(h.field(u"Valor").asFloat(), e.value);
        EXPECT_EQ(h.field(u"CodigoFuncionario").asFloat(), ana); // first active employee by name
        EXPECT_EQ(h.field(u"h").asString(), u"10:20:30"_s);
        h.next();
    }

    db::Query i(m_db.get());
    i.setSql(
        u"SELECT Codigonota, Codigoproduto, Qt, Custo, Preco, CodigoFornecedor, CodigoFuncionario, Produto, "
        "Tipo, NomeFuncionario, origem, Os, usuario, Fornecedor, Nome, CAST(Data AS CHAR) d FROM "
        "itenstransferencia ORDER BY Contador"_s);
    i.open();
    struct ExpectedItem
    {
        int note;
        double code, qt, cost, supplier;
        QString product, type, origin, supplierName, name;
    };
    const ExpectedItem items[] = {
        {exit.header, 10, 2, 40, 64, u"ARMACAO ACETATO"_s, u"S"_s, u"SAIDA"_s, u"TRANSFERENCIA VELDRA"_s,
         u"GERENTE"_s},
        {exit.header, 11, 3, 12.5, 64, u"LENTE CR39"_s, u"S"_s, u"SAIDA"_s, u"TRANSFERENCIA VELDRA"_s,
         u"GERENTE"_s},
        {entry.header, 11, 5, 12.5, 3, u"LENTE CR39"_s, u"E"_s, u"ENTRADA"_s, u"LOJA CENTRO"_s, u"3"_s},
    };
    ASSERT_EQ(i.rowCount(), 3);
    for (const ExpectedItem& e : items) {
        SCOPED_TRACE(e.origin.toStdString());
        EXPECT_EQ(i.field(u"Codigonota").asFloat(), e.note);
        EXPECT_EQ(i.field(u"Codigoproduto").asFloat(), e.code);
        EXPECT_EQ(i.field(u"Qt").asFloat(), e.qt);
        EXPECT_EQ(i.field(u"Custo").asFloat(), e.cost);
        EXPECT_EQ(i.field(u"Preco").asFloat(), e.cost);
        EXPECT_EQ(i.field(u"CodigoFornecedor").asFloat(), e.supplier);
        EXPECT_EQ(i.field(u"CodigoFuncionario").asFloat(), ana);
        EXPECT_EQ(i.field(u"Produto").asString(), e.product);
        EXPECT_EQ(i.field(u"Tipo").asString(), e.type);
        EXPECT_EQ(i.field(u"NomeFuncionario").asString(), QString());
        EXPECT_EQ(i.field(u"origem").asString(), e.origin);
        EXPECT_EQ(i.field(u"Os").asString(), u"OS-77"_s);
        EXPECT_EQ(i.field(u"usuario").asString(), u"GERENTE"_s);
        EXPECT_EQ(i.field(u"Fornecedor").asString(), e.supplierName);
        EXPECT_EQ(i.field(u"Nome").asString(), e.name);
        EXPECT_EQ(i.field(u"d").asString(), u"2025-06-02"_s);
        i.next();
    }
}

// A scratch product deleted from the register meanwhile is skipped: no product row is created.
TEST_F(StoreTransferTest, AProductNoLongerRegisteredIsSkipped)
{
    auto store = TestDatabase::connect();
    StoreTransfer transfer(*store, *m_closings);
    transfer.emptyScratch();
    transfer.addToScratch(line(10, u"ARMACAO ACETATO"_s, 2, 40));
    transfer.addToScratch(line(99, u"GONE"_s, 1, 5));
    const auto result = transfer.confirm(TransferMovement::Entry, header());
    EXPECT_EQ(result.missing, QList<double>{99});
    EXPECT_EQ(result.items, 1);
    EXPECT_EQ(count(u"produto"_s), 2);
    EXPECT_EQ(stock(10), 22);
    EXPECT_FALSE(StoreTransfer::missingProductMessage(99).isEmpty());
}

// An exit in five trips whatever its length: the employee read with the transaction's start, the list,
// one locking read of every product, the stock changes with the header (whose key numbers the items),
// then every item in one statement with the marker and the COMMIT; the list is emptied after it.
TEST_F(StoreTransferTest, AnExitSendsOneLockingReadAndOneStatementForItsItems)
{
    auto store = TestDatabase::connect();
    StoreTransfer transfer(*store, *m_closings);
    transfer.addToScratch(line(11, u"LENTE CR39"_s, 3, 12.5));
    transfer.addToScratch(line(99, u"GONE"_s, 1, 5));
    transfer.addToScratch(line(10, u"ARMACAO D'OURO"_s, 2, 40));
    QStringList sent;
    store->setRecorder([&](const QString& s) { sent.append(s); });
    const auto r = transfer.confirm(TransferMovement::Exit, header());
    const QString ana =
        m_db->selectValue(u"SELECT CodigoFuncionario FROM funcionario WHERE NomeFuncionario='ANA'"_s)
            .toString();
    const QString key = QString::number(r.header);
    EXPECT_EQ(
        withoutKeys(sent),
        (QStringList{
            u"START TRANSACTION"_s,
            StoreTransfer::employeeStatement(),
            u"select * from itenssaidatemp order by Contador"_s,
            u"SELECT * FROM produto WHERE CodigoProduto IN (10,11,99) ORDER BY CodigoProduto FOR UPDATE"_s,
            u"UPDATE produto SET Quantidade = (@ardeno_stock := COALESCE(Quantidade, 0) + -3) WHERE "
            "CodigoProduto = 11"_s,
            u"UPDATE produto SET Quantidade = (@ardeno_stock := COALESCE(Quantidade, 0) + -2) WHERE "
            "CodigoProduto = 10"_s,
            u"INSERT INTO transferencia (`CodigoFuncionario`,`NomeFuncionario`,`CodigoFornecedor`,"
            "`NomeFornecedor`,`origem`,`Tipo`,`Fechada`,`OS`,`nome`,`usuario`,`hora`,`Data`,`Valor`) "
            "VALUES (%1,'',3,'LOJA CENTRO','SAIDA','S','1','OS-77','','GERENTE','10:20:30','2025-06-02',"
            "117.5)"_s.arg(ana),
            u"INSERT INTO itenstransferencia (`Preco`,`Custo`,`Codigoproduto`,`CodigoFuncionario`,"
            "`NomeFuncionario`,`Produto`,`CodigoFornecedor`,`Fornecedor`,`Codigonota`,`Qt`,`Data`,`Tipo`,"
            "`origem`,`Os`,`Nome`,`usuario`,`hora`) VALUES "
            "(12.5,12.5,11,%1,'','LENTE CR39',64,'TRANSFERENCIA VELDRA',%2,3,'2025-06-02','S','SAIDA',"
            "'OS-77','GERENTE','GERENTE','10:20:30'),"
            "(40,40,10,%1,'','ARMACAO D''OURO',64,'TRANSFERENCIA VELDRA',%2,2,'2025-06-02','S','SAIDA',"
            "'OS-77','GERENTE','GERENTE','10:20:30')"_s.arg(ana, key),
            marker(*store, TestDatabase::database(TestDatabase::Kind::Store), u"confirmar a transferência"_s),
            u"COMMIT"_s,
            u"TRUNCATE TABLE itenssaidatemp"_s,
        }));
    EXPECT_EQ(r.missing, QList<double>{99});
    EXPECT_EQ(stock(10), 18);
    EXPECT_EQ(stock(11), 47);
}

// A text with control or direction characters is stored nowhere, wherever it comes from: the typed
// service order, the login, a description another program left in the list. The clerk reads which
// value was refused, and nothing of the transfer is stored.
TEST_F(StoreTransferTest, ATextWithControlCharactersIsRefusedAndNothingIsStored)
{
    const struct
    {
        const char* what;
        QString serviceOrder, login, description, refused, caption;
    } cases[] = {
        {"service order", u"OS\u202E77"_s, u"GERENTE"_s, u"LENTE"_s, u"OS\uFFFD77"_s, u"OS"_s},
        {"login", u"OS-77"_s, u"GER"_s + QChar(7) + u"ENTE"_s, u"LENTE"_s, u"GER\uFFFDENTE"_s, u"usuario"_s},
        {"description", u"OS-77"_s, u"GERENTE"_s, u"LEN\u2067TE"_s, u"LEN\uFFFDTE"_s, u"Produto"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto store = TestDatabase::connect();
        StoreTransfer transfer(*store, *m_closings);
        transfer.addToScratch(line(10, u"ARMACAO ACETATO"_s, 2, 40));
        store->execute(u"INSERT INTO itenssaidatemp (Codigoproduto, Produto, Qt, PrecoCusto, total, Data) "
                       "VALUES (11, "_s +
                       store->quote(c.description) + u", 1, 12.5, 12.5, '2025-06-02')"_s);
        TransferHeader h = header();
        h.serviceOrder = c.serviceOrder;
        h.login = c.login;
        try {
            transfer.confirm(TransferMovement::Entry, h);
            ADD_FAILURE() << "stored";
        } catch (const db::Error& e) {
            EXPECT_EQ(e.message(),
                      u"\"%1\" não é um valor válido para \"%2\". O valor anterior foi mantido."_s.arg(
                          c.refused, c.caption));
        }
        EXPECT_EQ(count(u"transferencia"_s), 0);
        EXPECT_EQ(count(u"itenstransferencia"_s), 0);
        EXPECT_EQ(stock(10), 20);
        EXPECT_EQ(stock(11), 50);
    }
}

// Two workstations preparing transfers at once: each sees and confirms only its own scratch rows,
// and emptying one list leaves the other alone.
// The session holding the scratch list lost (killed on the server, as a restart or a network loss would)
// at each point of the preparation: the list goes on on the new session as it was, so the next addition,
// the removal of a line, the total and the confirmation all see every line added before, each once. The
// generated line numbers stay those the window showed.
TEST_F(StoreTransferTest, AScratchListOutlivesItsSession)
{
    auto conn = TestDatabase::connect();
    conn->setLostHandler([](db::Connection&, const db::ConnectionLoss&, db::RetryAction& action) {
        action = db::RetryAction::ReconnectExecute;
    });
    enum class Next
    {
        Add,
        Remove,
        Total,
        Confirm,
    };
    for (const Next next : {Next::Add, Next::Remove, Next::Total, Next::Confirm}) {
        SCOPED_TRACE(static_cast<int>(next));
        TestDatabase::reset({u"transferencia"_s, u"itenstransferencia"_s});
        m_db->execute(u"UPDATE produto SET quantidade = 20 WHERE CodigoProduto = 10"_s);
        m_db->execute(u"UPDATE produto SET quantidade = 50 WHERE CodigoProduto = 11"_s);
        StoreTransfer t(*conn, *m_closings);
        t.emptyScratch();
        const int first = t.addToScratch(line(10, u"ARMACAO ACETATO"_s, 2, 40));
        const int second = t.addToScratch(line(11, u"LENTE CR39"_s, 3, 12.5));
        const unsigned long before = conn->threadId();
        TestDatabase::killSession(before);
        switch (next) {
        case Next::Add:
            t.addToScratch(line(11, u"LENTE CR39"_s, 1, 12.5));
            EXPECT_DOUBLE_EQ(t.scratchTotal(), 80 + 37.5 + 12.5);
            break;
        case Next::Remove:
            EXPECT_EQ(
                conn->execute(u"DELETE FROM itenssaidatemp WHERE Contador = "_s + QString::number(second)),
                1u);
            EXPECT_DOUBLE_EQ(t.scratchTotal(), 80);
            break;
        case Next::Total:
            EXPECT_DOUBLE_EQ(t.scratchTotal(), 80 + 37.5);
            break;
        case Next::Confirm:
            break;
        }
        if (next != Next::Confirm) {
            EXPECT_NE(conn->threadId(), before);
            EXPECT_EQ(conn->selectValue(u"SELECT MIN(Contador) FROM itenssaidatemp"_s).toInt(), first);
        }
        const stock::TransferResult r = t.confirm(TransferMovement::Exit, header());
        EXPECT_NE(conn->threadId(), before);
        const int lines = next == Next::Add ? 3 : next == Next::Remove ? 1 : 2;
        EXPECT_EQ(r.items, lines);
        EXPECT_EQ(count(u"transferencia"_s), 1);
        EXPECT_EQ(count(u"itenstransferencia"_s), lines);
        EXPECT_EQ(stock(10), 18);
        EXPECT_EQ(stock(11), next == Next::Add ? 46 : next == Next::Remove ? 50 : 47);
        EXPECT_EQ(count(u"itenssaidatemp"_s), 0); // the shared table was never written
    }
}

TEST_F(StoreTransferTest, EachSessionHasItsOwnScratchList)
{
    auto a = TestDatabase::connect();
    auto b = TestDatabase::connect();
    StoreTransfer first(*a, *m_closings);
    StoreTransfer second(*b, *m_closings);
    first.addToScratch(line(10, u"ARMACAO ACETATO"_s, 1, 40));
    second.addToScratch(line(11, u"LENTE CR39"_s, 2, 12.5));
    EXPECT_DOUBLE_EQ(first.scratchTotal(), 40);
    EXPECT_DOUBLE_EQ(second.scratchTotal(), 25);
    second.emptyScratch();
    EXPECT_DOUBLE_EQ(first.scratchTotal(), 40);
    const auto r = first.confirm(TransferMovement::Exit, header());
    EXPECT_EQ(r.items, 1);
    EXPECT_EQ(stock(10), 19);
    EXPECT_EQ(stock(11), 50);
    EXPECT_EQ(count(u"itenssaidatemp"_s), 0); // the shared table was never written
}

// The connection killed before each statement of an exit in turn: the transfer is whole or absent.
TEST_F(StoreTransferTest, KilledAtAnyStatementStoresAllOrNothing)
{
    QStringList sent;
    {
        auto probe = TestDatabase::connect();
        StoreTransfer t(*probe, *m_closings);
        t.addToScratch(line(10, u"ARMACAO ACETATO"_s, 2, 40));
        t.addToScratch(line(11, u"LENTE CR39"_s, 3, 12.5));
        probe->setRecorder([&](const QString& s) { sent.append(s); });
        t.confirm(TransferMovement::Exit, header());
    }
    const int statements = static_cast<int>(sent.size());
    ASSERT_GT(statements, 8);
    int none = 0;
    for (int at = 0; at < statements; ++at) {
        SCOPED_TRACE(sent[at].toStdString());
        SetUp();
        auto conn = TestDatabase::connect();
        StoreTransfer t(*conn, *m_closings);
        t.addToScratch(line(10, u"ARMACAO ACETATO"_s, 2, 40));
        t.addToScratch(line(11, u"LENTE CR39"_s, 3, 12.5));
        const unsigned long thread = conn->threadId();
        int index = 0;
        conn->setRecorder([&index, at, thread](const QString&) {
            if (index++ == at)
                TestDatabase::killSession(thread);
        });
        try {
            t.confirm(TransferMovement::Exit, header());
        } catch (const db::Error&) {
        }
        if (count(u"transferencia"_s) == 0) {
            EXPECT_EQ(count(u"itenstransferencia"_s), 0);
            EXPECT_EQ(stock(10), 20);
            EXPECT_EQ(stock(11), 50);
            ++none;
        } else {
            EXPECT_EQ(count(u"itenstransferencia"_s), 2);
            EXPECT_EQ(stock(10), 18);
            EXPECT_EQ(stock(11), 47);
        }
    }
    // Every statement up to the COMMIT is inside the transaction; only the emptying of the scratch list
    // comes after it.
    EXPECT_EQ(none, statements - 1);
}

// Exits confirmed while another workstation sells the same product: no change is lost.
TEST_F(StoreTransferTest, ConcurrentSaleOfTheSameProductKeepsExactStock)
{
    m_db->execute(u"UPDATE produto SET Quantidade = 1000 WHERE CodigoProduto = 10"_s);
    constexpr int rounds = 20;
    std::atomic<int> failures{0};
    std::thread sale([&] {
        auto other = TestDatabase::connect();
        for (int r = 0; r < rounds; ++r) {
            try {
                stock::adjustStock(*other, 10, -1);
            } catch (const db::Error&) {
                ++failures;
            }
        }
    });
    auto conn = TestDatabase::connect();
    StoreTransfer t(*conn, *m_closings);
    for (int r = 0; r < rounds; ++r) {
        try {
            t.addToScratch(line(10, u"ARMACAO ACETATO"_s, 2, 40));
            t.confirm(TransferMovement::Exit, header());
        } catch (const db::Error&) {
            ++failures;
        }
    }
    sale.join();
    EXPECT_EQ(failures.load(), 0);
    EXPECT_EQ(stock(10), 1000 - rounds - 2 * rounds);
    EXPECT_EQ(count(u"transferencia"_s), rounds);
}
