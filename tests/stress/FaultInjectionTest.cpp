#include "FaultInjection.h"

#include "db/MemTable.h"
#include "db/Query.h"
#include "db/SqlText.h"
#include "reports/position/PosicaoEstoqueCalculo.h"
#include "reports/profitability/Profitability.h"
#include "stock/adjustment/ProductDeletion.h"
#include "stock/adjustment/StockAdjustment.h"
#include "stock/exchange/ExchangeClosing.h"
#include "stock/manufacture/Manufacture.h"
#include "stock/manufacture/TechnicalSheet.h"
#include "stock/transfer/StoreTransfer.h"
#include "stock/transfer/TransferCancellation.h"
#include "support/TestDatabase.h"

#include <QDate>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace ardeno;
using test::CommandUnderFault;
using test::FaultPoint;
using test::Found;
using test::TestDatabase;

namespace {

const QDate today = QDate::currentDate();

// The store database as the fixtures leave it, read through one connection of the test.
class Store
{
public:
    Store()
        : m_db(TestDatabase::connect())
    {
        // On a cluster the tests kill nodes: a read found lost is read again on the next node.
        m_db->setLostHandler([](db::Connection&, const db::ConnectionLoss&, db::RetryAction& action) {
            action = db::RetryAction::ReconnectExecute;
        });
    }
    db::Connection& db() { return *m_db; }
    double stock(double code)
    {
        return m_db
            ->selectValue(u"SELECT Quantidade FROM produto WHERE CodigoProduto = "_s + db::sql::literal(code))
            .toDouble();
    }
    int count(const QString& sql) { return m_db->selectValue(sql).toInt(); }
    // Whole when every check holds, absent when every "before" holds, half-written otherwise.
    static Found judge(const QList<bool>& whole, const QList<bool>& absent, const QString& what)
    {
        if (!whole.contains(false))
            return {1, {}};
        if (!absent.contains(false))
            return {0, {}};
        return {0, what};
    }

private:
    std::unique_ptr<db::Connection> m_db;
};

Store& store()
{
    static Store s;
    return s;
}

void products(const QString& values)
{
    TestDatabase::reset({u"produto"_s});
    store().db().execute(u"INSERT INTO produto (CodigoProduto, Descricao, Quantidade, Preco, PrecoVenda, "
                         "PrecoCusto, Ativo, codprodtipo) VALUES "_s +
                         values);
}

// --- Exchanges: the incoming close and the exchange close (voucher or cash book)

const stock::ExchangeContext exchangeContext{u"GERENTE"_s, 2, u"OTICA CENTRO"_s, today, QTime(14, 5, 9),
                                             u"14:05:09"_s};

void exchangeFixture()
{
    TestDatabase::reset(
        {u"nota"_s, u"itensnota"_s, u"saida"_s, u"itenssaida"_s, u"vales"_s, u"caixa"_s, u"receber"_s});
    products(
        u"(1001, 'OCULOS SOLAR', 10, 140, 150, 60, 'S', '00'), (1002, 'ARMACAO', 5, 75, 80, 30, 'S', '00')"_s);
    Store& s = store();
    s.db().execute(
        u"INSERT INTO nota (Codigonota, Codigofornecedor, Data, Fechada) VALUES (1, 55, '2026-12-01', '0')"_s);
    s.db().execute(u"INSERT INTO itensnota (Codigonota, codigoproduto, qt, preco) VALUES (1, 1001, 3, 150), "
                   "(1, 1002, 1, 80)"_s);
}

CommandUnderFault incomingClose()
{
    return {
        u"exchange: incoming close"_s, exchangeFixture,
        [](FaultPoint& p) {
            auto c = TestDatabase::connect();
            p.watch(*c);
            stock::ExchangeClosing::closeIncoming(*c, {1, 55, u"MARIA D'ÁVILA"_s}, exchangeContext);
        },
        [] {
            Store& s = store();
            return Store::judge(
                {s.stock(1001) == 13, s.stock(1002) == 6,
                 s.count(u"SELECT COUNT(*) FROM nota WHERE Fechada = '1'"_s) == 1,
                 s.count(
                     u"SELECT COUNT(*) FROM itensnota WHERE fechada = '1' AND estoqueanterior IS NOT NULL"_s) ==
                     2,
                 s.count(u"SELECT COUNT(*) FROM saida"_s) == 1},
                {s.stock(1001) == 10, s.stock(1002) == 5,
                 s.count(u"SELECT COUNT(*) FROM nota WHERE Fechada = '1'"_s) == 0,
                 s.count(
                     u"SELECT COUNT(*) FROM itensnota WHERE fechada = '1' OR estoqueanterior IS NOT NULL"_s) ==
                     0,
                 s.count(u"SELECT COUNT(*) FROM saida"_s) == 0},
                u"stock %1/%2, %3 outgoing headers"_s.arg(s.stock(1001))
                    .arg(s.stock(1002))
                    .arg(s.count(u"SELECT COUNT(*) FROM saida"_s)));
        },
        true};
}

CommandUnderFault exchangeClose(double takenPrice, const QString& settlement)
{
    return {u"exchange: close settled by "_s + settlement,
            [takenPrice] {
                exchangeFixture();
                Store& s = store();
                const auto in =
                    stock::ExchangeClosing::closeIncoming(s.db(), {1, 55, u"MARIA"_s}, exchangeContext);
                s.db().execute(
                    u"INSERT INTO itenssaida (Codigonota, codigoproduto, qt, preco, produto) VALUES "
                    "(%1, 1002, 2, %2, 'ARMACAO'), (%1, 1001, 1, %2, 'OCULOS')"_s.arg(in.outgoingCode)
                        .arg(takenPrice));
            },
            [](FaultPoint& p) {
                auto c = TestDatabase::connect();
                p.watch(*c);
                const qint64 out = c->selectValue(u"SELECT MAX(Codigonota) FROM saida"_s).toLongLong();
                stock::ExchangeClosing::closeExchange(
                    *c, {1, out, 7, 55, u"MARIA"_s, today, 3, u"JOAO VENDEDOR"_s, u"PIX"_s}, exchangeContext);
            },
            [] {
                Store& s = store();
                const int settled =
                    s.count(u"SELECT COUNT(*) FROM vales"_s) + s.count(u"SELECT COUNT(*) FROM caixa"_s);
                return Store::judge({s.stock(1001) == 12, s.stock(1002) == 4, settled == 1,
                                     s.count(u"SELECT COUNT(*) FROM receber"_s) == 1,
                                     s.count(u"SELECT COUNT(*) FROM saida WHERE Fechada = '1'"_s) == 1,
                                     s.count(u"SELECT COUNT(*) FROM itenssaida WHERE fechada = '1'"_s) == 2},
                                    {s.stock(1001) == 13, s.stock(1002) == 6, settled == 0,
                                     s.count(u"SELECT COUNT(*) FROM receber"_s) == 0,
                                     s.count(u"SELECT COUNT(*) FROM saida WHERE Fechada = '1'"_s) == 0,
                                     s.count(u"SELECT COUNT(*) FROM itenssaida WHERE fechada = '1'"_s) == 0},
                                    u"stock %1/%2, %3 settlements, %4 receivables"_s.arg(s.stock(1001))
                                        .arg(s.stock(1002))
                                        .arg(settled)
                                        .arg(s.count(u"SELECT COUNT(*) FROM receber"_s)));
            },
            true};
}

// --- Transfers between stores: the confirmation of an exit and of an entry

void transferFixture()
{
    TestDatabase::reset({u"transferencia"_s, u"itenstransferencia"_s, u"itenssaidatemp"_s});
    TestDatabase::reset({u"numerotransferencia"_s}, TestDatabase::Kind::Closings);
    products(
        u"(10, 'ARMACAO ACETATO', 20, 99.9, 99.9, 40, 'S', '00'), (11, 'LENTE CR39', 50, 30, 30, 12.5, 'S', '00')"_s);
}

stock::ScratchLine scratchLine(double code, double qt, double price)
{
    stock::ScratchLine l;
    l.product.code = code;
    l.product.description = u"PRODUTO %1"_s.arg(code);
    l.product.costPrice = price;
    l.transferNumber = 7;
    l.quantity = qt;
    l.price = price;
    l.date = today;
    l.time = u"10:11:12"_s;
    l.login = u"GERENTE"_s;
    return l;
}

CommandUnderFault transferConfirmation(stock::TransferMovement movement)
{
    const bool exit = movement == stock::TransferMovement::Exit;
    return {exit ? u"transfer: exit confirmation"_s : u"transfer: entry confirmation"_s, transferFixture,
            [movement](FaultPoint& p) {
                auto c = TestDatabase::connect();
                auto closings = TestDatabase::connect(TestDatabase::Kind::Closings);
                stock::StoreTransfer t(*c, *closings);
                t.addToScratch(scratchLine(10, 2, 40));
                t.addToScratch(scratchLine(11, 3, 12.5));
                p.watch(*c);
                p.watch(*closings);
                t.confirm(movement,
                          {u"OS-77"_s, u"GERENTE"_s, 3, u"LOJA CENTRO"_s, QDateTime::currentDateTime()});
            },
            [exit] {
                Store& s = store();
                const int headers = s.count(u"SELECT COUNT(*) FROM transferencia"_s);
                const int items = s.count(u"SELECT COUNT(*) FROM itenstransferencia"_s);
                const double sign = exit ? -1 : 1;
                if (headers > 1 && items == 2 * headers && s.stock(10) == 20 + sign * 2 * headers)
                    return Found{headers, {}};
                return Store::judge(
                    {headers == 1, items == 2, s.stock(10) == 20 + sign * 2, s.stock(11) == 50 + sign * 3},
                    {headers == 0, items == 0, s.stock(10) == 20, s.stock(11) == 50},
                    u"%1 headers, %2 items, stock %3/%4"_s.arg(headers)
                        .arg(items)
                        .arg(s.stock(10))
                        .arg(s.stock(11)));
            }};
}

// The same exit with its list prepared under the fault too: a session lost while the list's products go
// in (or between them) leaves the list whole on the new session, so the transfer is stored with both
// items or not at all, never with one.
CommandUnderFault transferPreparedAndConfirmed()
{
    CommandUnderFault command = transferConfirmation(stock::TransferMovement::Exit);
    command.name = u"transfer: list prepared, exit confirmation"_s;
    command.run = [](FaultPoint& p) {
        auto c = TestDatabase::connect();
        auto closings = TestDatabase::connect(TestDatabase::Kind::Closings);
        stock::StoreTransfer t(*c, *closings);
        p.watch(*c);
        p.watch(*closings);
        t.emptyScratch();
        t.addToScratch(scratchLine(10, 2, 40));
        t.addToScratch(scratchLine(11, 3, 12.5));
        t.confirm(stock::TransferMovement::Exit,
                  {u"OS-77"_s, u"GERENTE"_s, 3, u"LOJA CENTRO"_s, QDateTime::currentDateTime()});
    };
    return command;
}

// --- The cancellation of a transfer in each of the chain's stores

const QDate cancelDay = today.addDays(-3);

void cancellationFixture()
{
    auto admin = TestDatabase::connectServer();
    const QString storeDb = TestDatabase::database(TestDatabase::Kind::Store);
    const QString cancelDb = TestDatabase::database(TestDatabase::Kind::Cancellation);
    for (const auto& s : stock::chainStores()) {
        admin->execute(u"CREATE DATABASE IF NOT EXISTS "_s + s.database);
        for (const QString& t : {u"produto"_s, u"transferencia"_s, u"itenstransferencia"_s}) {
            admin->execute(u"CREATE TABLE IF NOT EXISTS %1.%2 LIKE %3.%2"_s.arg(s.database, t, storeDb));
            admin->execute(u"TRUNCATE TABLE %1.%2"_s.arg(s.database, t));
        }
    }
    admin->execute(u"CREATE DATABASE IF NOT EXISTS oticasestoque"_s);
    for (const QString& t : {u"transferenciatemp"_s, u"itenstransferenciatemp"_s}) {
        admin->execute(u"CREATE TABLE IF NOT EXISTS oticasestoque.%1 LIKE %2.%1"_s.arg(t, cancelDb));
        admin->execute(u"TRUNCATE TABLE oticasestoque.%1"_s.arg(t));
    }
    const QString d = cancelDay.toString(u"yyyy-MM-dd"_s);
    // Order 77 left the first store and entered the third.
    const struct
    {
        QString database;
        QString origin;
        QString type;
        int note;
    } sides[] = {{u"rivozivevi"_s, u"SAIDA"_s, u"S"_s, 1}, {u"oticamirte"_s, u"ENTRADA"_s, u"E"_s, 5}};
    for (const auto& side : sides) {
        admin->execute(u"INSERT INTO %1.produto (CodigoProduto, Descricao, Quantidade, Ativo) VALUES "
                       "(10, 'ARMACAO', 20, 'S'), (11, 'LENTE', 50, 'S')"_s.arg(side.database));
        admin->execute(u"INSERT INTO %1.transferencia (Codigonota, Data, origem, Tipo, OS, Valor) VALUES "
                       "(%2, '%3', '%4', '%5', '77', 110)"_s.arg(side.database)
                           .arg(side.note)
                           .arg(d, side.origin, side.type));
        admin->execute(u"INSERT INTO %1.itenstransferencia (Codigonota, Codigoproduto, Qt, Preco, Produto, "
                       "origem, Tipo, Os, Data) VALUES (%2, 10, 2, 40, 'ARMACAO', '%4', '%5', '77', '%3'), "
                       "(%2, 11, 3, 10, 'LENTE', '%4', '%5', '77', '%3')"_s.arg(side.database)
                           .arg(side.note)
                           .arg(d, side.origin, side.type));
    }
}

CommandUnderFault cancellation()
{
    return {
        u"transfer cancellation, store by store"_s, cancellationFixture,
        [](FaultPoint& p) {
            stock::TransferCancellation c(TestDatabase::serverParams());
            c.buildList(cancelDay, u"77"_s);
            p.watch(c.store());
            c.cancel(cancelDay, u"77"_s);
        },
        [] {
            auto admin = TestDatabase::connectServer();
            const auto value = [&](const QString& sql) { return admin->selectValue(sql).toDouble(); };
            int whole = 0;
            QString half;
            const struct
            {
                QString database;
                double sign;
            } sides[] = {{u"rivozivevi"_s, 1}, {u"oticamirte"_s, -1}};
            for (const auto& side : sides) {
                const double s10 =
                    value(u"SELECT Quantidade FROM %1.produto WHERE CodigoProduto = 10"_s.arg(side.database));
                const double s11 =
                    value(u"SELECT Quantidade FROM %1.produto WHERE CodigoProduto = 11"_s.arg(side.database));
                const double rows = value(u"SELECT COUNT(*) FROM %1.transferencia"_s.arg(side.database)) +
                                    value(u"SELECT COUNT(*) FROM %1.itenstransferencia"_s.arg(side.database));
                if (s10 == 20 + side.sign * 2 && s11 == 50 + side.sign * 3 && rows == 0)
                    ++whole;
                else if (!(s10 == 20 && s11 == 50 && rows == 3))
                    half += u"%1: stock %2/%3, %4 rows; "_s.arg(side.database).arg(s10).arg(s11).arg(rows);
            }
            // Each store is whole or untouched; the cancellation as a whole is stored once both are.
            return Found{whole == 2 ? 1 : 0, half};
        },
        true};
}

// --- Manufacture and the technical sheet's "Transferir"

void manufactureFixture()
{
    TestDatabase::reset({u"fichatecnica"_s, u"saidafabricado"_s, u"itenssaidafabricado"_s});
    products(u"(500, 'OCULOS MONTADO', 2, 0, 0, 150, 'S', '04'), (501, 'ARMACAO ACETATO', 10, 0, 0, 40, 'S', "
             u"'00'), "
             "(502, 'LENTE CR39', 20, 0, 0, 25, 'S', '00'), (503, 'PARAFUSO', 100, 0, 0, 0.5, 'S', '00')"_s);
}

CommandUnderFault manufacture()
{
    return {u"manufacture"_s, manufactureFixture,
            [](FaultPoint& p) {
                auto c = TestDatabase::connect();
                p.watch(*c);
                stock::ManufactureOrder o;
                o.finishedProduct = 500;
                o.quantity = 1;
                o.sheet = {{501, u"ARMACAO ACETATO"_s, 1.0, 40},
                           {502, u"LENTE CR39"_s, 2.0, 50},
                           {503, u"PARAFUSO"_s, 4.0, 2}};
                o.storeName = u"LOJA CENTRO"_s;
                o.date = today;
                o.time = u"14:05:09"_s;
                stock::Manufacture::confirm(*c, o, [](const stock::Shortage&) { return true; });
            },
            [] {
                Store& s = store();
                const QList<double> stocks{s.stock(500), s.stock(501), s.stock(502), s.stock(503)};
                const int notes = s.count(u"SELECT COUNT(*) FROM saidafabricado"_s);
                const int items = s.count(u"SELECT COUNT(*) FROM itenssaidafabricado"_s);
                return Store::judge({stocks == QList<double>{3, 9, 18, 96}, notes == 2, items == 4},
                                    {stocks == QList<double>{2, 10, 20, 100}, notes == 0, items == 0},
                                    u"%1 notes, %2 items"_s.arg(notes).arg(items));
            }};
}

CommandUnderFault sheetTransfer()
{
    return {u"technical sheet transfer"_s, manufactureFixture,
            [](FaultPoint& p) {
                db::MemTable pending;
                stock::TechnicalSheet::definePendingComponents(pending);
                pending.open();
                for (const double code : {501.0, 502.0, 503.0}) {
                    pending.append();
                    pending.field(u"CodProdAcabado").setValue(500.0);
                    pending.field(u"DescrProdAcabado").setValue(u"OCULOS MONTADO"_s);
                    pending.field(u"CodProdMatPrima").setValue(code);
                    pending.field(u"DescrProdMatPrima").setValue(u"COMPONENTE"_s);
                    pending.field(u"Data").setValue(today);
                    pending.field(u"Quantidade").setValue(1.0);
                    pending.field(u"SaidaMatPrima").setValue(2.0);
                    pending.post();
                }
                auto c = TestDatabase::connect();
                p.watch(*c);
                stock::TechnicalSheet::transfer(*c, pending);
            },
            [] {
                const int rows = store().count(u"SELECT COUNT(*) FROM fichatecnica"_s);
                return Store::judge({rows == 3}, {rows == 0}, u"%1 sheet rows"_s.arg(rows));
            }};
}

// --- The quantity change with its log row, and the deletion with its record

CommandUnderFault quantityChange()
{
    return {u"quantity change with its log"_s,
            [] {
                TestDatabase::reset({u"produtosalterados"_s});
                products(u"(1234, 'OCULOS SOLAR', 12, 99.9, 99.9, 40, 'S', '00')"_s);
            },
            [](FaultPoint& p) {
                auto c = TestDatabase::connect();
                p.watch(*c);
                stock::StockAdjustment::setQuantity(*c, 1234, 50,
                                                    stock::ChangeLogRow{u"OCULOS SOLAR"_s, u"GERENTE"_s,
                                                                        u"CAIXA01"_s, u"INVENTARIO"_s, today,
                                                                        QTime(14, 5, 9)});
            },
            [] {
                Store& s = store();
                const int logs = s.count(u"SELECT COUNT(*) FROM produtosalterados"_s);
                const int right =
                    s.count(u"SELECT COUNT(*) FROM produtosalterados WHERE quantidadeanterior = 12 "
                            "AND quantidade = 50"_s);
                return Store::judge({s.stock(1234) == 50, logs == 1, right == 1},
                                    {s.stock(1234) == 12, logs == 0},
                                    u"stock %1, %2 log rows"_s.arg(s.stock(1234)).arg(logs));
            }};
}

CommandUnderFault deletion()
{
    return {
        u"deletion with its record"_s,
        [] {
            Store& s = store();
            // The table as the program creates it at start.
            s.db().execute(app::TDM::createDeletedProductsStatement());
            // A cluster replicates InnoDB tables only: its guide has the table made so before the program
            // starts (scripts/galera.sh does it for the demo).
            if (!qEnvironmentVariable("ARDENO_GALERA").isEmpty())
                s.db().execute(u"ALTER TABLE produtosexcluidos ENGINE=InnoDB"_s);
            s.db().execute(u"DELETE FROM produtosexcluidos"_s);
            products(
                u"(1234, 'OCULOS SOLAR', 12, 99.9, 99.9, 40, 'S', '00'), (1235, 'ARO', 3, 50, 60, 20, 'S', '00')"_s);
        },
        [](FaultPoint& p) {
            auto c = TestDatabase::connect();
            db::Query list(c.get());
            list.setSql(u"select * from produto order by CodigoProduto"_s);
            list.open();
            if (list.isEmpty() || list.field(u"CodigoProduto").asFloat() != 1234)
                throw db::Error(u"nothing to delete"_s);
            p.watch(*c);
            stock::ProductDeletion::deleteWithRecord(
                *c, stock::productToDelete(list, u"GERENTE"_s, u"CAIXA01"_s));
        },
        [] {
            Store& s = store();
            const int product = s.count(u"SELECT COUNT(*) FROM produto WHERE CodigoProduto = 1234"_s);
            const int records = s.count(u"SELECT COUNT(*) FROM produtosexcluidos"_s);
            return Store::judge({product == 0, records == 1}, {product == 1, records == 0},
                                u"product %1, %2 records"_s.arg(product).arg(records));
        }};
}

// --- The stock position for the accountant: the session's work table on the closings connection

struct Position
{
    std::unique_ptr<db::Connection> store;
    std::unique_ptr<db::Connection> closings;
    bool computed = false;
};

Position& position()
{
    static Position p;
    return p;
}

CommandUnderFault stockPosition()
{
    return {u"stock position"_s,
            [] {
                TestDatabase::reset({u"itensnota"_s, u"itenssaida"_s});
                products(u"(1, 'ARMACAO', 10, 0, 0, 45, 'S', '00'), (2, 'LENTE', 7, 0, 0, 12, 'S', '00'), "
                         "(3, 'ESTOJO', 0, 0, 0, 5, 'S', '00')"_s);
                store().db().execute(u"INSERT INTO itensnota (codigoproduto, produto, qt, data) VALUES "
                                     "(1, 'ARMACAO', 4, '2026-03-11'), (2, 'LENTE', 2, '2026-03-12')"_s);
                store().db().execute(u"INSERT INTO itenssaida (codigoproduto, produto, qt, data) VALUES "
                                     "(1, 'ARMACAO', 3, '2026-03-11'), (3, 'ESTOJO', 1, '2026-04-01')"_s);
                position() = {TestDatabase::connect(), TestDatabase::connect(TestDatabase::Kind::Closings),
                              false};
            },
            [](FaultPoint& p) {
                Position& pos = position();
                db::Query entradas(pos.store.get());
                entradas.setSql(QStringList{
                    u"Select codigoproduto,produto,qt,preco,ncm, Sum(qt) as totalentrada from itensnota"_s,
                    u"Where data >:DataCorte"_s, u"Group by codigoproduto"_s, u"Order by codigoproduto"_s});
                db::Query saidas(pos.store.get());
                saidas.setSql(QStringList{
                    u"Select codigoproduto,produto,qt,preco, Sum(qt) as totalSaida from itensSaida"_s,
                    u"Where data >:DataCorte"_s, u"Group by codigoproduto"_s, u"Order by codigoproduto"_s});
                p.watch(*pos.store);
                p.watch(*pos.closings);
                pos.computed = false;
                reports::PosicaoEstoqueCalculo calculo(*pos.store, *pos.closings, entradas, saidas);
                calculo.compute(QDate(2026, 3, 10), QDate(2026, 3, 20));
                pos.computed = true;
            },
            [] {
                // The rows live in the session's own table: what the user sees is what that session holds.
                Position& pos = position();
                QStringList rows;
                db::Query q(pos.closings.get());
                q.setSql(u"SELECT CONCAT(codigo, ':', quantestoque) FROM virtualestoque ORDER BY codigo"_s);
                q.open();
                for (int r = 0; r < q.rowCount(); ++r)
                    rows << q.value(r, 0).toString();
                const QStringList expected{u"1:9"_s, u"2:5"_s, u"3:1"_s};
                if (rows == expected)
                    return Found{1, {}};
                // A failed computation leaves whatever it had written; only a computation reported as done
                // must hold the whole position.
                if (!pos.computed)
                    return Found{0, {}};
                return Found{0, u"reported as done with the rows "_s + rows.join(u", "_s)};
            },
            true};
}

// --- The profitability report: the chosen groups copied into the session's work table and read back

struct Profitability
{
    std::unique_ptr<db::Connection> store;
    std::unique_ptr<db::SessionRows> copied;
    bool done = false;
};

Profitability& profitability()
{
    static Profitability p;
    return p;
}

CommandUnderFault profitabilityCopy()
{
    return {
        u"profitability report's copy"_s,
        [] {
            products(u"(10, 'ARMACAO ACETATO', 3, 120, 120, 45, 'S', '00'), (11, 'ARMACAO METAL', 2, 15, 15, "
                     "10, 'S', '00'), (20, 'LENTE CR39', 0, 80, 80, 5, 'S', '00'), (31, 'ESTOJO RIGIDO', 2, "
                     "1500, 1500, 1000, 'S', '00')"_s);
            store().db().execute(u"UPDATE produto SET CodigoGrupo = IF(CodigoProduto < 20, 2, "
                                 "IF(CodigoProduto < 30, 1, 3))"_s);
            Profitability& p = profitability();
            p.copied.reset();
            p.store = TestDatabase::connect();
            p.store->useLocalWorkTable(u"produtotemp"_s);
            p.copied = std::make_unique<db::SessionRows>(*p.store, reports::Profitability::lostRowsMessage());
            p.done = false;
        },
        [](FaultPoint& point) {
            Profitability& p = profitability();
            point.watch(*p.store);
            p.done = false;
            db::Query shown(p.store.get());
            shown.setSql(u"select * from produtotemp order by id"_s);
            reports::Profitability::copyGroups(*p.store, {{2, 3}, true}, *p.copied, {}, [&] {
                shown.close();
                shown.open();
            });
            if (shown.rowCount() != 3)
                throw db::Error(u"the grid shows %1 rows"_s.arg(shown.rowCount()));
            p.done = true;
        },
        [] {
            // The rows live in the session's own table: what the report reads is what it holds.
            Profitability& p = profitability();
            const QString rows =
                p.store
                    ->selectValue(
                        u"SELECT GROUP_CONCAT(codigoproduto ORDER BY codigoproduto) FROM produtotemp"_s)
                    .toString();
            if (rows == u"10,11,31"_s)
                return Found{1, {}};
            if (!p.done)
                return Found{0, {}};
            return Found{0, u"reported as done with the rows "_s + rows};
        },
        true};
}

} // namespace

// Every multi-row command killed at each of its statements in turn, under the program's retry rule:
// each run leaves its document whole or absent, a run reported as done has stored it, nothing is stored
// twice, and the user's repeat then stores it exactly once.
TEST(FaultInjection, EveryCommandIsAllOrNothingAtEveryStatement)
{
    const test::FaultFigures figures = test::killAtEveryStatement(
        {incomingClose(), exchangeClose(80, u"voucher"_s), exchangeClose(900, u"cash book"_s),
         transferConfirmation(stock::TransferMovement::Exit),
         transferConfirmation(stock::TransferMovement::Entry), transferPreparedAndConfirmed(), cancellation(),
         manufacture(), sheetTransfer(), quantityChange(), deletion(), stockPosition(), profitabilityCopy()});
    EXPECT_EQ(figures.commands, 13);
    EXPECT_GT(figures.runs, 100);
    EXPECT_EQ(figures.halfWritten, 0) << figures.findings.join(u'\n').toStdString();
}

// Around the COMMIT, for commands whose unit can run again by itself (a transfer's list too: it is kept
// across sessions): killed at the last statement before the COMMIT or with the COMMIT on its way, the
// unit's marker row, looked for on a new session, says whether the COMMIT stood; here it never reached
// the server, so the unit runs again at once and the command completes with its document stored once.
// The clerk hears nothing of the loss. (A COMMIT that reached the server with its answer lost is the
// silent relay's case, in the link tests.)
TEST(FaultInjection, AroundTheCommit)
{
    for (const CommandUnderFault& command : {incomingClose(), exchangeClose(80, u"voucher"_s), manufacture(),
                                             quantityChange(), deletion(), transferPreparedAndConfirmed()}) {
        SCOPED_TRACE(command.name.toStdString());
        command.prepare();
        QStringList sent;
        {
            FaultPoint probe;
            command.run(probe);
            sent = probe.sent();
        }
        const auto commitAt = static_cast<int>(sent.lastIndexOf(u"COMMIT"_s));
        ASSERT_GT(commitAt, 0);
        for (const int at : {commitAt - 1, commitAt}) {
            SCOPED_TRACE(sent[at].toStdString());
            command.prepare();
            {
                FaultPoint point(at);
                EXPECT_NO_THROW(command.run(point));
                EXPECT_TRUE(point.killed());
                EXPECT_EQ(point.sent().count(u"COMMIT"_s), 2);
            }
            const Found found = command.inspect();
            EXPECT_EQ(found.whole, 1);
            EXPECT_TRUE(found.half.isEmpty()) << found.half.toStdString();
        }
    }
}

// The exchange close and the transfer confirmation, killed at each statement, on whatever the test server
// is: run again on the three-node cluster (stock_fault_injection_cluster_test), where the killed session's
// node stays up and the next session may open on another node.
TEST(FaultInjection, ExchangeCloseAndTransferOnACluster)
{
    const test::FaultFigures figures = test::killAtEveryStatement(
        {exchangeClose(80, u"voucher"_s), transferConfirmation(stock::TransferMovement::Exit)});
    EXPECT_EQ(figures.commands, 2);
    EXPECT_EQ(figures.halfWritten, 0) << figures.findings.join(u'\n').toStdString();
}

// On the three-node cluster (stock_fault_injection_cluster_node_kill_test): every command with its node
// killed at each COMMIT it sends, gone before the COMMIT goes out or killed just after. The clerk hears
// nothing: the unit's marker row, read on another node once that node holds what the cluster holds, says
// whether the COMMIT stood; when it did the command completes as stored, else the unit runs again there.
// Either way the document is stored exactly once.
TEST(FaultInjection, NodeKilledAtEveryCommitOnACluster)
{
    if (qEnvironmentVariable("ARDENO_GALERA").isEmpty())
        GTEST_SKIP() << "needs the test cluster (stock_fault_injection_cluster_node_kill_test)";
    const test::NodeKillFigures kills = test::killNodeAtEveryCommit(
        {incomingClose(), exchangeClose(80, u"voucher"_s), exchangeClose(900, u"cash book"_s),
         transferConfirmation(stock::TransferMovement::Exit),
         transferConfirmation(stock::TransferMovement::Entry), transferPreparedAndConfirmed(), cancellation(),
         manufacture(), sheetTransfer(), quantityChange(), deletion()});
    EXPECT_EQ(kills.figures.commands, 11);
    EXPECT_EQ(kills.figures.failedRuns, 0);
    EXPECT_EQ(kills.figures.halfWritten, 0) << kills.figures.findings.join(u'\n').toStdString();
    EXPECT_EQ(kills.figures.storedRuns, kills.figures.runs);
}

// A transfer's exit is stored at its COMMIT: the connection lost at any statement after it (the emptying
// of its list) never turns it into an error, and the clerk still gets the products it skipped.
TEST(FaultInjection, NothingAfterTheCommitTurnsAStoredTransferIntoAnError)
{
    const auto run = [](FaultPoint& p) {
        auto c = TestDatabase::connect();
        auto closings = TestDatabase::connect(TestDatabase::Kind::Closings);
        stock::StoreTransfer t(*c, *closings);
        t.addToScratch(scratchLine(10, 2, 40));
        t.addToScratch(scratchLine(99, 1, 5)); // no longer registered
        p.watch(*c);
        const stock::TransferResult result =
            t.confirm(stock::TransferMovement::Exit,
                      {u"OS-78"_s, u"GERENTE"_s, 3, u"LOJA CENTRO"_s, QDateTime::currentDateTime()});
        EXPECT_EQ(result.items, 1);
        EXPECT_EQ(result.missing, QList<double>{99});
        EXPECT_DOUBLE_EQ(t.scratchTotal(), 0);
    };
    transferFixture();
    QStringList sent;
    {
        FaultPoint probe;
        run(probe);
        sent = probe.sent();
    }
    const auto commitAt = static_cast<int>(sent.lastIndexOf(u"COMMIT"_s));
    ASSERT_GT(commitAt, 0);
    ASSERT_GT(sent.size(), commitAt + 1) << "nothing after the COMMIT";
    for (int at = commitAt + 1; at < sent.size(); ++at) {
        SCOPED_TRACE(sent[at].toStdString());
        transferFixture();
        FaultPoint point(at);
        EXPECT_NO_THROW(run(point));
        EXPECT_TRUE(point.killed());
        EXPECT_EQ(store().count(u"SELECT COUNT(*) FROM transferencia"_s), 1);
        EXPECT_EQ(store().stock(10), 18);
    }
}
