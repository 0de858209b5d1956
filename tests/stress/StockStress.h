#pragma once

// The stress run of the stock commands: workstations, each on its own connection and thread, run quick
// entries, adjustments, exchanges, transfers and manufactures through the command classes on a shared
// set of products; then every product's stock is checked against the movements stored, and every
// document for being whole. Used by the stress test on one server and by the cluster test.

#include "app/datamodule/TDM.h"
#include "db/Query.h"
#include "db/SqlText.h"
#include "db/Unit.h"
#include "stock/adjustment/StockAdjustment.h"
#include "stock/exchange/ExchangeClosing.h"
#include "stock/manufacture/Manufacture.h"
#include "stock/transfer/StoreTransfer.h"
#include "support/TestDatabase.h"

#include <QDate>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QHash>
#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <functional>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

namespace ardeno::test {

using namespace Qt::StringLiterals;

// The shared products: twelve components and two finished products whose sheets list components in
// opposite orders.
constexpr int kComponents = 12;
constexpr double kFinishedA = 100;
constexpr double kFinishedB = 101;
constexpr double kStart = 100000;

inline double component(int i)
{
    return 1 + i;
}

inline QList<double> allProducts()
{
    QList<double> codes;
    for (int i = 0; i < kComponents; ++i)
        codes << component(i);
    return codes << kFinishedA << kFinishedB;
}

enum Operation
{
    QuickEntry,
    Adjustment,
    Exchange,
    Transfer,
    Manufacture,
    OperationCount
};

// The latency under which `share` of the values lie (nearest rank); 0 without values.
inline double percentile(std::vector<double> values, double share)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const auto rank = static_cast<size_t>(std::ceil(share * static_cast<double>(values.size())));
    return values[std::clamp<size_t>(rank, 1, values.size()) - 1];
}

inline const char* operationName(int op)
{
    static const char* names[] = {"quick entries", "adjustments", "exchanges", "transfers", "manufactures"};
    return names[op];
}

// What one workstation did: operations finished, errors reported to it, and what its quick entries
// added (they leave no row behind: the workstation's own sum stands for them).
struct Workstation
{
    std::array<int, OperationCount> done{};
    std::array<int, OperationCount> errors{};
    std::array<quint64, OperationCount> retried{}; // units run again after a conflict or a lost session
    std::array<std::vector<double>, OperationCount> latencies; // milliseconds, operations done
    std::array<std::vector<double>, OperationCount> started;   // seconds into the run, operations done
    QHash<double, double> quickEntries;
    QStringList errorTexts;
};

class StockStress
{
public:
    StockStress(int workstations, int seconds)
        : m_workstations(workstations)
        , m_seconds(seconds)
    {}

    // Several servers listed (a cluster): workstation i starts its list at node i, so that the
    // workstations spread over the nodes, and a lost node's workstations move on to the next one.
    void spreadOverNodes() { m_spread = true; }
    // Several servers listed: every workstation starts its list at node `first` (0-based), the one that
    // takes every write, the others standing by in the order of the list.
    void allStartAt(int first) { m_first = first; }
    // Called on the test's own thread a third of the way into the run, while the workstations work.
    void duringRun(std::function<void()> action) { m_duringRun = std::move(action); }

    void prepare()
    {
        TestDatabase::reset({u"produto"_s, u"produtosalterados"_s, u"nota"_s, u"itensnota"_s, u"saida"_s,
                             u"itenssaida"_s, u"vales"_s, u"caixa"_s, u"receber"_s, u"transferencia"_s,
                             u"itenstransferencia"_s, u"itenssaidatemp"_s, u"saidafabricado"_s,
                             u"itenssaidafabricado"_s});
        TestDatabase::reset({u"numerotransferencia"_s}, TestDatabase::Kind::Closings);
        m_db = TestDatabase::connect();
        // The harness's own session follows the program's rule too: a node killed under it is not a
        // failure of the workstations.
        m_db->setLostHandler([](db::Connection&, const db::ConnectionLoss&, db::RetryAction& action) {
            action = db::RetryAction::ReconnectExecute;
        });
        QStringList rows;
        for (double code : allProducts())
            rows << u"(%1, 'PRODUTO %1', %2, 50, 60, 20, 'S', '00')"_s.arg(code).arg(kStart);
        m_db->execute(u"INSERT INTO produto (CodigoProduto, Descricao, Quantidade, Preco, PrecoVenda, "
                      "PrecoCusto, Ativo, codprodtipo) VALUES "_s +
                      rows.join(u", "_s));
    }

    void run()
    {
        // Connections are opened here, one after another: the client library's set-up is not for threads.
        std::vector<std::unique_ptr<db::Connection>> stores;
        std::vector<std::unique_ptr<db::Connection>> closings;
        stores.reserve(static_cast<size_t>(m_workstations));
        closings.reserve(static_cast<size_t>(m_workstations));
        // Each connection follows the program's lost-connection rule, with its own loss counter.
        std::vector<int> losses(static_cast<size_t>(m_workstations) * 2, 0);
        const auto prepare = [&](db::Connection& c, int index, int& counter) {
            c.setLostHandler([&counter](db::Connection&, const db::ConnectionLoss&, db::RetryAction& action) {
                app::applyRetryRule(counter, action);
            });
            QStringList nodes = c.params().host.split(u',');
            if ((!m_spread && m_first == 0) || nodes.size() < 2)
                return;
            const qsizetype first = m_spread ? index % nodes.size() : m_first % nodes.size();
            std::rotate(nodes.begin(), nodes.begin() + first, nodes.end());
            c.params().host = nodes.join(u',');
            c.connect();
        };
        for (int i = 0; i < m_workstations; ++i) {
            stores.push_back(TestDatabase::connect(TestDatabase::Kind::Store, u"workstation%1"_s.arg(i)));
            closings.push_back(TestDatabase::connect(TestDatabase::Kind::Closings, u"closings%1"_s.arg(i)));
            prepare(*stores.back(), i, losses[size_t(i) * 2]);
            prepare(*closings.back(), i, losses[size_t(i) * 2 + 1]);
        }
        m_results.assign(static_cast<size_t>(m_workstations), {});
        m_clock.start();
        const QDeadlineTimer deadline(qint64(m_seconds) * 1000);
        std::vector<std::thread> threads;
        threads.reserve(static_cast<size_t>(m_workstations));
        for (int i = 0; i < m_workstations; ++i)
            threads.emplace_back([this, i, &deadline, s = stores[size_t(i)].get(),
                                  c = closings[size_t(i)].get()] { workstation(i, *s, *c, deadline); });
        if (m_duringRun) {
            std::this_thread::sleep_for(std::chrono::milliseconds(qint64(m_seconds) * 1000 / 3));
            m_duringRunAt = static_cast<double>(m_clock.nsecsElapsed()) / 1e9;
            m_duringRun();
        }
        for (std::thread& t : threads)
            t.join();
        m_failovers = 0;
        for (const auto& c : stores)
            m_failovers += c->failovers();
        for (const auto& c : closings)
            m_failovers += c->failovers();
    }

    // Sessions that moved to another node during the run.
    quint64 failovers() const { return m_failovers; }
    // Units run again (conflicts and sessions lost before their COMMIT).
    quint64 retried() const
    {
        quint64 n = 0;
        for (const Workstation& w : m_results)
            for (quint64 r : w.retried)
                n += r;
        return n;
    }
    QStringList errorTexts() const
    {
        QStringList texts;
        for (const Workstation& w : m_results)
            texts += w.errorTexts;
        return texts;
    }

    // Every product's stock against its start plus every stored movement. Returns the products whose
    // stock differs, with the difference.
    QStringList lost()
    {
        QHash<double, double> expected;
        for (double code : allProducts())
            expected[code] = kStart;
        const auto add = [&](const QString& sql) {
            db::Query q(m_db.get());
            q.setSql(sql);
            q.open();
            for (int r = 0; r < q.rowCount(); ++r)
                expected[q.value(r, 0).toDouble()] += q.value(r, 1).toDouble();
        };
        add(u"SELECT codigoproduto, SUM(qt) FROM itensnota WHERE fechada = '1' GROUP BY codigoproduto"_s);
        add(u"SELECT codigoproduto, -SUM(qt) FROM itenssaida WHERE fechada = '1' GROUP BY codigoproduto"_s);
        add(u"SELECT Codigoproduto, SUM(IF(Tipo = 'S', -Qt, Qt)) FROM itenstransferencia GROUP BY Codigoproduto"_s);
        add(u"SELECT Codigoproduto, SUM(IF(tipo = 'S', -Qt, Qt)) FROM itenssaidafabricado GROUP BY Codigoproduto"_s);
        add(u"SELECT codigoproduto, SUM(quantidade - quantidadeanterior) FROM produtosalterados GROUP BY codigoproduto"_s);
        for (const Workstation& w : m_results)
            for (auto it = w.quickEntries.cbegin(); it != w.quickEntries.cend(); ++it)
                expected[it.key()] += it.value();
        QStringList differences;
        for (double code : allProducts()) {
            const double stored =
                m_db->selectValue(u"SELECT Quantidade FROM produto WHERE CodigoProduto = "_s +
                                  db::sql::literal(code))
                    .toDouble();
            if (std::abs(stored - expected[code]) > 1e-6)
                differences << u"product %1: stored %2, movements give %3"_s.arg(code).arg(stored).arg(
                    expected[code]);
        }
        return differences;
    }

    // Documents not whole: a closed note with an open item, a closed sale without its one settlement
    // and receivable, a transfer without its two items, a manufacture's notes without their items.
    QStringList broken()
    {
        QStringList out;
        const auto expectNone = [&](const QString& what, const QString& sql) {
            const int n = m_db->selectValue(sql).toInt();
            if (n != 0)
                out << u"%1: %2"_s.arg(what).arg(n);
        };
        expectNone(u"closed incoming notes with an item not closed"_s,
                   u"SELECT COUNT(*) FROM nota n WHERE n.Fechada = '1' AND EXISTS (SELECT 1 FROM itensnota i "
                   "WHERE i.Codigonota = n.Codigonota AND (i.fechada <> '1' OR i.fechada IS NULL OR "
                   "i.estoqueanterior IS NULL))"_s);
        expectNone(
            u"open incoming notes with a closed item"_s,
            u"SELECT COUNT(*) FROM nota n WHERE n.Fechada <> '1' AND EXISTS (SELECT 1 FROM itensnota i "
            "WHERE i.Codigonota = n.Codigonota AND i.fechada = '1')"_s);
        expectNone(
            u"closed incoming notes without their one outgoing header"_s,
            u"SELECT ABS((SELECT COUNT(*) FROM nota WHERE Fechada = '1') - (SELECT COUNT(*) FROM saida))"_s);
        expectNone(
            u"closed sales with an item not closed"_s,
            u"SELECT COUNT(*) FROM saida s WHERE s.Fechada = '1' AND EXISTS (SELECT 1 FROM itenssaida i "
            "WHERE i.Codigonota = s.Codigonota AND (i.fechada <> '1' OR i.fechada IS NULL))"_s);
        expectNone(u"open sales with a closed item"_s,
                   u"SELECT COUNT(*) FROM saida s WHERE (s.Fechada <> '1' OR s.Fechada IS NULL) AND EXISTS "
                   "(SELECT 1 FROM itenssaida i WHERE i.Codigonota = s.Codigonota AND i.fechada = '1')"_s);
        expectNone(
            u"closed sales without exactly one settlement"_s,
            u"SELECT COUNT(*) FROM saida s WHERE s.Fechada = '1' AND (SELECT COUNT(*) FROM vales v WHERE "
            "v.CodigoNota = s.Codigonota) + (SELECT COUNT(*) FROM caixa c WHERE c.CodigoNota = "
            "s.Codigonota) <> 1"_s);
        expectNone(u"closed sales without exactly one receivable"_s,
                   u"SELECT COUNT(*) FROM saida s WHERE s.Fechada = '1' AND (SELECT COUNT(*) FROM receber r "
                   "WHERE r.CodigoNota = s.Codigonota) <> 1"_s);
        expectNone(u"transfers without their two items"_s,
                   u"SELECT COUNT(*) FROM transferencia t WHERE (SELECT COUNT(*) FROM itenstransferencia i "
                   "WHERE i.Codigonota = t.Codigonota) <> 2"_s);
        expectNone(
            u"transfer items without their header"_s,
            u"SELECT COUNT(*) FROM itenstransferencia i WHERE NOT EXISTS (SELECT 1 FROM transferencia t "
            "WHERE t.Codigonota = i.Codigonota)"_s);
        expectNone(u"manufacture entry notes without their one item"_s,
                   u"SELECT COUNT(*) FROM saidafabricado n WHERE n.tipo = 'E' AND (SELECT COUNT(*) FROM "
                   "itenssaidafabricado i WHERE i.Codigonota = n.Codigonota) <> 1"_s);
        expectNone(u"manufacture exit notes without their three items"_s,
                   u"SELECT COUNT(*) FROM saidafabricado n WHERE n.tipo = 'S' AND (SELECT COUNT(*) FROM "
                   "itenssaidafabricado i WHERE i.Codigonota = n.Codigonota) <> 3"_s);
        expectNone(u"manufactures with one note only"_s,
                   u"SELECT ABS(SUM(tipo = 'E') - SUM(tipo = 'S')) FROM saidafabricado"_s);
        return out;
    }

    int operations() const
    {
        int n = 0;
        for (const Workstation& w : m_results)
            for (int d : w.done)
                n += d;
        return n;
    }
    int errors() const
    {
        int n = 0;
        for (const Workstation& w : m_results)
            for (int e : w.errors)
                n += e;
        return n;
    }

    void print(int lostCount, int brokenCount) const
    {
        std::printf("stress: %d workstations, %d s\n", m_workstations, m_seconds);
        for (int op = 0; op < OperationCount; ++op) {
            int done = 0;
            int errors = 0;
            quint64 retried = 0;
            for (const Workstation& w : m_results) {
                done += w.done[size_t(op)];
                errors += w.errors[size_t(op)];
                retried += w.retried[size_t(op)];
            }
            std::vector<double> latencies;
            for (const Workstation& w : m_results)
                latencies.insert(latencies.end(), w.latencies[size_t(op)].begin(),
                                 w.latencies[size_t(op)].end());
            std::printf("  %-14s %7d done, %5llu retried, %4d errors seen, p50 %7.1f ms, p99 %7.1f ms\n",
                        operationName(op), done, static_cast<unsigned long long>(retried), errors,
                        percentile(latencies, 0.50), percentile(latencies, 0.99));
            // The slow ones, and when they began: with the action (a node killed) or at any time.
            int slow = 0;
            double first = 0;
            double last = 0;
            for (const Workstation& w : m_results)
                for (size_t k = 0; k < w.latencies[size_t(op)].size(); ++k) {
                    if (w.latencies[size_t(op)][k] <= 1000)
                        continue;
                    const double at = w.started[size_t(op)][k];
                    first = slow == 0 ? at : std::min(first, at);
                    last = slow == 0 ? at : std::max(last, at);
                    ++slow;
                }
            if (slow > 0)
                std::printf("  %-14s %7d over 1 s, begun from %.1f s to %.1f s into the run\n", "", slow,
                            first, last);
        }
        if (m_duringRunAt >= 0)
            std::printf("  (the action during the run began %.1f s into it)\n", m_duringRunAt);
        QStringList texts;
        for (const Workstation& w : m_results)
            texts += w.errorTexts;
        texts.removeDuplicates();
        for (const QString& t : std::as_const(texts).mid(0, 10))
            // The head says what failed, the end the server's own text.
            std::printf("  error seen: %s\n",
                        qPrintable(t.size() <= 400 ? t : t.left(150) + u" … "_s + t.right(250)));
        std::printf(
            "stress: %d operations, %llu retried, %llu failovers, %d errors seen, %d lost, %d documents "
            "not whole\n",
            operations(), static_cast<unsigned long long>(retried()),
            static_cast<unsigned long long>(m_failovers), errors(), lostCount, brokenCount);
        std::fflush(stdout);
    }

private:
    void workstation(int index, db::Connection& store, db::Connection& closings,
                     const QDeadlineTimer& deadline)
    {
        Workstation& me = m_results[size_t(index)];
        std::mt19937 random(static_cast<unsigned>(index) * 7919U + 17U);
        const auto pick = [&random](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
        stock::StoreTransfer transfers(store, closings);
        const stock::ExchangeContext context{
            u"CAIXA%1"_s.arg(index), 2,
            u"OTICA CENTRO"_s,       QDate::currentDate(),
            QTime::currentTime(),    QTime::currentTime().toString(u"HH:mm:ss"_s)};
        while (!deadline.hasExpired()) {
            int op = pick(OperationCount);
            while ((m_operations & (1 << op)) == 0)
                op = pick(OperationCount);
            const quint64 retriesBefore = store.unitRetries();
            QElapsedTimer took;
            took.start();
            const double startedAt = static_cast<double>(m_clock.nsecsElapsed()) / 1e9;
            try {
                switch (op) {
                case QuickEntry: {
                    const double code = component(pick(kComponents));
                    const double amount = 1 + pick(5);
                    stock::StockAdjustment::addQuantity(store, code, amount);
                    me.quickEntries[code] += amount;
                    break;
                }
                case Adjustment: {
                    const double code = component(pick(kComponents));
                    stock::StockAdjustment::setQuantity(
                        store, code, kStart + pick(200) - 100,
                        stock::ChangeLogRow{u"PRODUTO"_s, u"GERENTE"_s, u"CAIXA%1"_s.arg(index),
                                            u"INVENTARIO"_s, QDate::currentDate(), QTime::currentTime()});
                    break;
                }
                case Exchange:
                    exchange(store, context, component(pick(kComponents)), component(pick(kComponents)),
                             pick(2) == 0 ? 10 : 900);
                    break;
                case Transfer:
                    transfers.emptyScratch();
                    for (int line = 0; line < 2; ++line) {
                        stock::ScratchLine l;
                        l.product.code = component(pick(kComponents));
                        l.product.description = u"PRODUTO"_s;
                        l.transferNumber = index;
                        l.quantity = 1 + pick(3);
                        l.price = 10;
                        l.date = QDate::currentDate();
                        l.time = u"10:11:12"_s;
                        l.login = u"GERENTE"_s;
                        transfers.addToScratch(l);
                    }
                    transfers.confirm(pick(2) == 0 ? stock::TransferMovement::Exit
                                                   : stock::TransferMovement::Entry,
                                      {u"OS-%1"_s.arg(index), u"GERENTE"_s, 3, u"LOJA CENTRO"_s,
                                       QDateTime::currentDateTime()});
                    break;
                case Manufacture: {
                    stock::ManufactureOrder o;
                    const bool a = pick(2) == 0;
                    o.finishedProduct = a ? kFinishedA : kFinishedB;
                    o.quantity = 1 + pick(2);
                    o.sheet = {{component(0), u"C1"_s, 1.0, 4},
                               {component(5), u"C6"_s, 2.0, 5},
                               {component(11), u"C12"_s, 3.0, 1}};
                    if (!a)
                        std::reverse(o.sheet.begin(), o.sheet.end());
                    o.storeName = u"LOJA CENTRO"_s;
                    o.date = QDate::currentDate();
                    o.time = u"10:11:12"_s;
                    if (!stock::Manufacture::confirm(store, o, [](const stock::Shortage&) { return true; }))
                        throw db::Error(u"manufacture refused"_s);
                    break;
                }
                default:
                    break;
                }
                ++me.done[size_t(op)];
                me.latencies[size_t(op)].push_back(static_cast<double>(took.nsecsElapsed()) / 1e6);
                me.started[size_t(op)].push_back(startedAt);
                me.retried[size_t(op)] += store.unitRetries() - retriesBefore;
            } catch (const db::Error& e) {
                me.retried[size_t(op)] += store.unitRetries() - retriesBefore;
                ++me.errors[size_t(op)];
                me.errorTexts << QString::fromLatin1(operationName(op)) + u": "_s + e.message();
            }
        }
    }

    // An exchange as the window makes it: the incoming note and its item posted, "Fechar Entrada", the
    // goods taken entered on the outgoing sale, "&Fechar".
    static void exchange(db::Connection& c, const stock::ExchangeContext& context, double returned,
                         double taken, double takenPrice)
    {
        // Each post a unit of its own, as the window's: never of unknown fate.
        const auto post = [&c](const QString& operation, const QString& statement) {
            return db::runUnit(c, operation, [&] {
                c.execute(statement);
                return static_cast<qint64>(c.lastInsertId());
            });
        };
        const qint64 note = post(u"gravar a nota"_s, u"INSERT INTO nota (Codigofornecedor, Data, Fechada) "
                                                     "VALUES (55, CURDATE(), '0')"_s);
        post(
            u"gravar o item da entrada da troca"_s,
            u"INSERT INTO itensnota (Codigonota, codigoproduto, qt, preco) VALUES (%1, %2, 1, 50)"_s.arg(note)
                .arg(returned));
        const auto in = stock::ExchangeClosing::closeIncoming(c, {note, 55, u"MARIA"_s}, context);
        if (in.outcome != stock::CloseOutcome::Closed)
            throw db::Error(u"incoming close refused"_s);
        post(u"gravar o item da saída da troca"_s,
             u"INSERT INTO itenssaida (Codigonota, codigoproduto, qt, preco, produto) VALUES (%1, %2, 1, %3, "
             "'PRODUTO')"_s.arg(in.outgoingCode)
                 .arg(taken)
                 .arg(takenPrice));
        const auto out = stock::ExchangeClosing::closeExchange(
            c, {note, in.outgoingCode, 0, 55, u"MARIA"_s, QDate::currentDate(), 3, u"JOAO"_s, u"PIX"_s},
            context);
        if (out.outcome != stock::CloseOutcome::Closed)
            throw db::Error(u"exchange close refused"_s);
    }

    int m_workstations;
    int m_seconds;
    bool m_spread = false;
    // Which operations run, one bit each in the order of Operation (ARDENO_STRESS_OPERATIONS): all of them.
    int m_operations = qEnvironmentVariableIsSet("ARDENO_STRESS_OPERATIONS")
                           ? qEnvironmentVariableIntValue("ARDENO_STRESS_OPERATIONS")
                           : (1 << OperationCount) - 1;
    std::function<void()> m_duringRun;
    QElapsedTimer m_clock;     // from the workstations' start
    double m_duringRunAt = -1; // seconds into the run the action began
    int m_first = 0;
    quint64 m_failovers = 0;
    std::unique_ptr<db::Connection> m_db;
    std::vector<Workstation> m_results;
};

} // namespace ardeno::test
