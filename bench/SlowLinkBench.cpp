// The stock commands over a slow link: a delay proxy of our own on loopback stands between the program's
// connection and the server and holds every chunk for a set delay in each direction. For each command it
// prints the round trips the command made (requests answered by the server, counted by the proxy) and its
// time with no delay and with the delay, beside the floor of that delay: round trips times the delay
// both ways. What a command takes beyond its floor is time the link does not explain.
//   bench_slow_link CLIENT_INI DATABASE MANAGEMENT_DATABASE [DELAY_MS_EACH_WAY] [RUNS]
#include "BenchLayer.h"
#include "app/Settings.h"
#include "db/Connection.h"
#include "db/Query.h"
#include "db/Unit.h"
#include "product/CentralCopy.h"
#include "product/ProductDatasets.h"
#include "product/ProductEditor.h"
#include "product/ProductSearch.h"
#include "stock/adjustment/StockAdjustment.h"
#include "stock/exchange/ExchangeClosing.h"
#include "stock/manufacture/Manufacture.h"
#include "stock/transfer/StoreTransfer.h"
#include "stock/transfer/TransferCancellation.h"

#include <QApplication>
#include <QDate>
#include <QElapsedTimer>
#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <stdexcept>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace Qt::StringLiterals;
using namespace ardeno;

namespace {

using Clock = std::chrono::steady_clock;

// One direction of one proxied connection: chunks read from `from` are written to `to` once they are
// `delay` old, in order.
class Pipe
{
public:
    // The Pipe only uses the two descriptors; Link closes them once every relay thread holding it
    // has ended.
    Pipe(int from, int to)
        : m_from(from)
        , m_to(to)
    {}
    Pipe(const Pipe&) = delete;
    Pipe& operator=(const Pipe&) = delete;

    // Reads until the end of `from`; `onChunk` is told of each chunk before it is queued.
    void read(const std::atomic<int>& delayMs, const std::function<void()>& onChunk)
    {
        // Each recv() becomes one chunk of up to 64 KiB, whatever the protocol packet boundaries
        // are, and each chunk is held for the delay on its own.
        char buffer[65536];
        for (;;) {
            const ssize_t n = ::recv(m_from, buffer, sizeof buffer, 0);
            // End of stream and error both stop reading, and either one lets the writer finish
            // once the queue is drained.
            if (n <= 0)
                break;
            // onChunk runs before the chunk is queued, so an upstream request is counted before
            // its delayed copy can reach the server and draw the answer that resets the flag.
            onChunk();
            const std::lock_guard<std::mutex> lock(m_mutex);
            // The due time is stamped when the chunk arrives, using the delay of that moment, so a
            // later setDelayMs changes only the chunks read after it.
            m_queue.push_back({Clock::now() + std::chrono::milliseconds(delayMs.load()),
                               std::string(buffer, static_cast<size_t>(n))});
            m_ready.notify_one();
        }
        // m_ended is set under the same lock as the queue, so the writer sees the end only after
        // every chunk read before it has been queued.
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_ended = true;
        m_ready.notify_one();
    }

    void write()
    {
        for (;;) {
            Chunk chunk;
            {
                std::unique_lock<std::mutex> lock(m_mutex);
                m_ready.wait(lock, [this] { return !m_queue.empty() || m_ended; });
                // The queue is drained before the end takes effect, so chunks read before the peer
                // closed are still delivered.
                if (m_queue.empty())
                    break;
                // The chunk is taken out under the lock and slept on outside it, so the reader
                // keeps queuing while the writer waits; the chunks leave in the order they
                // arrived.
                chunk = std::move(m_queue.front());
                m_queue.pop_front();
            }
            // A due time already past returns at once, so with a delay of 0 chunks go out as soon
            // as they are taken.
            std::this_thread::sleep_until(chunk.due);
            size_t sent = 0;
            // send() may write only part of the chunk, so the loop keeps going until every byte is
            // out or a send fails, which drops the rest of that chunk.
            while (sent < chunk.bytes.size()) {
                const ssize_t n =
                    ::send(m_to, chunk.bytes.data() + sent, chunk.bytes.size() - sent, MSG_NOSIGNAL);
                if (n <= 0)
                    break;
                sent += static_cast<size_t>(n);
            }
        }
        ::shutdown(m_to, SHUT_WR);
    }

private:
    struct Chunk
    {
        Clock::time_point due;
        std::string bytes;
    };
    int m_from;
    int m_to;
    std::mutex m_mutex;
    std::condition_variable m_ready;
    std::deque<Chunk> m_queue;
    // Guarded by m_mutex, like the queue.
    bool m_ended = false;
};

// The delay proxy: listens on a loopback port of its own and relays every connection to the server,
// holding each chunk for the delay in both directions. A round trip is counted when the client sends
// after the server answered (or first): one request and its answer, however many chunks each takes.
class DelayProxy
{
public:
    // Binding to port 0 lets the system pick a free loopback port, which getsockname() then reads
    // back into m_port.
    explicit DelayProxy(int serverPort)
        : m_serverPort(serverPort)
    {
        m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
        if (m_listener < 0)
            throw std::runtime_error("the delay proxy has no socket");
        // SO_REUSEADDR is set before bind.
        const int on = 1;
        ::setsockopt(m_listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        sockaddr_in address = loopback(0);
        if (::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(m_listener, 64) != 0)
            throw std::runtime_error("the delay proxy cannot listen");
        socklen_t length = sizeof address;
        ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
        // The acceptor is started last, after m_port and the listener are ready.
        m_acceptor = std::thread([this] { acceptLoop(); });
    }
    // Shutting the listener down makes the blocked accept() fail, so acceptLoop() returns and the
    // join can finish; after the join no other thread appends to m_threads.
    ~DelayProxy()
    {
        ::shutdown(m_listener, SHUT_RDWR);
        ::close(m_listener);
        m_acceptor.join();
        for (std::thread& t : m_threads)
            t.detach(); // the relays end with their connections, closed by the program before
    }
    DelayProxy(const DelayProxy&) = delete;
    DelayProxy& operator=(const DelayProxy&) = delete;

    int port() const { return m_port; }
    // The new delay applies to chunks read from now on; the relay threads read it through the
    // atomic.
    void setDelayMs(int ms) { m_delayMs = ms; }
    // This is a running total since the proxy started, so callers take the difference across a
    // command.
    quint64 roundTrips() const { return m_roundTrips.load(); }

private:
    static sockaddr_in loopback(int port)
    {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(static_cast<uint16_t>(port));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        return a;
    }

    // Each accepted client gets a new connection to the server port on loopback, so the server is
    // always reached on this host whatever host the settings name.
    void acceptLoop()
    {
        for (;;) {
            const int client = ::accept(m_listener, nullptr, nullptr);
            if (client < 0)
                return;
            const int server = ::socket(AF_INET, SOCK_STREAM, 0);
            // A failure to create or connect the server side drops only that client, and accepting
            // continues.
            if (server < 0) {
                ::close(client);
                continue;
            }
            sockaddr_in address = loopback(m_serverPort);
            if (::connect(server, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
                ::close(client);
                ::close(server);
                continue;
            }
            // TCP_NODELAY on both sockets stops small protocol packets from being held back, so
            // the set delay is the only wait the proxy adds.
            const int on = 1;
            ::setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
            ::setsockopt(server, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
            // The Link is shared by its four threads and closes both sockets when the last of them
            // ends.
            auto link = std::make_shared<Link>(client, server);
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_threads.emplace_back([this, link] {
                // A trip is counted on the first client chunk after the server has answered. If a
                // query goes out in 2 chunks, exchange(true) counts the first and finds true on
                // the second; a server chunk then clears the flag, and the next request counts
                // again.
                link->up.read(m_delayMs, [this, link] {
                    if (!link->awaiting.exchange(true))
                        ++m_roundTrips;
                });
            });
            m_threads.emplace_back([link] { link->up.write(); });
            m_threads.emplace_back(
                [this, link] { link->down.read(m_delayMs, [link] { link->awaiting = false; }); });
            m_threads.emplace_back([link] { link->down.write(); });
        }
    }

    struct Link
    {
        Link(int client, int server)
            : client(client)
            , server(server)
            , up(client, server)
            , down(server, client)
        {}
        ~Link()
        {
            ::close(client);
            ::close(server);
        }
        Link(const Link&) = delete;
        Link& operator=(const Link&) = delete;
        int client;
        int server;
        Pipe up;
        Pipe down;
        // This is true from the client's request until the server's next chunk.
        std::atomic<bool> awaiting{false};
    };

    int m_serverPort;
    int m_listener = -1;
    int m_port = 0;
    // Atomic because the relay threads read it while the main thread sets it.
    std::atomic<int> m_delayMs{0};
    std::atomic<quint64> m_roundTrips{0};
    std::thread m_acceptor;
    std::mutex m_mutex;
    std::vector<std::thread> m_threads;
};

// The products are seeded with codes 1 to 60 through component(), plus kFinished, as the finished
// product of the manufacture steps.
constexpr int kComponents = 60;
constexpr double kFinished = 100;
// Each document command is measured with this many items, to show whether its trips grow with them.
constexpr int kSizes[] = {10, 50};

// This is the product code of the i-th component: i = 0 gives 1 and i = 59 gives 60.
double component(int i)
{
    return 1 + i;
}

struct Figure
{
    quint64 trips = 0;
    quint64 statements = 0; // the statements the command sent, as the connection records them
    double ms = 0;          // median of the runs
    QStringList sent;       // those statements, of the last run
    // When false, the statement count is printed as "-" while the proxy still counts the trips.
    bool counted = true;    // false: the command's connections are not the bench's to record
};

// One measured step of a command; `prepare` runs before it, unmeasured (what the window posts before
// the clerk presses the button).
struct Step
{
    const char* name;
    std::function<void(db::Connection&)> prepare;
    std::function<void(db::Connection&)> run;
    // The connections whose statements are counted; none given: the bench's own.
    std::function<std::vector<db::Connection*>()> connections = nullptr;
};

// Each run calls prepare before the round-trip mark is taken, so its trips and statements are left
// out. Trips, statements and sent come from the last run; the time is the median.
Figure measure(const Step& step, db::Connection& c, DelayProxy& proxy, int runs)
{
    std::vector<double> times;
    quint64 trips = 0;
    quint64 statements = 0;
    QStringList last;
    for (int i = 0; i < runs; ++i) {
        if (step.prepare)
            step.prepare(c);
        const std::vector<db::Connection*> recorded =
            step.connections ? step.connections() : std::vector<db::Connection*>{&c};
        const quint64 before = proxy.roundTrips();
        QStringList sent;
        for (db::Connection* r : recorded)
            r->setRecorder([&sent](const QString& statement) { sent << statement; });
        QElapsedTimer clock;
        clock.start();
        step.run(c);
        // nsecsElapsed() is used so that times below one millisecond still show as fractions.
        times.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
        for (db::Connection* r : recorded)
            r->setRecorder(nullptr);
        trips = proxy.roundTrips() - before;
        statements = static_cast<quint64>(sent.size());
        last = sent;
    }
    std::sort(times.begin(), times.end());
    // The middle element after sorting: with 5 runs that is index 2, and with 4 runs the upper of
    // the middle two. counted asks for the connections again, and an empty list gives false.
    return {trips, statements, times[times.size() / 2], last,
            !step.connections || !step.connections().empty()};
}

stock::ExchangeContext exchangeContext()
{
    // Built anew on each call, so the date and time are those of the call.
    return {u"CAIXA01"_s,         2,
            u"OTICA CENTRO"_s,    QDate::currentDate(),
            QTime::currentTime(), QTime::currentTime().toString(u"HH:mm:ss"_s)};
}

// An exchange's incoming note with its items, as the window posts them before "Fechar Entrada".
qint64 incomingNote(db::Connection& c, int count)
{
    // The header row is inserted first, and its generated code links the items.
    c.execute(u"INSERT INTO nota (Codigofornecedor, Data, Fechada) VALUES (55, CURDATE(), '0')"_s);
    const auto note = static_cast<qint64>(c.lastInsertId());
    QStringList items;
    // All items go in one multi-row INSERT, so preparing the note costs one statement whatever the
    // count: quantity 1 and price 50 for each component code.
    for (int i = 0; i < count; ++i)
        items << u"(%1, %2, 1, 50)"_s.arg(note).arg(component(i));
    c.execute(u"INSERT INTO itensnota (Codigonota, codigoproduto, qt, preco) VALUES "_s +
              items.join(u", "_s));
    return note;
}

// "Fechar Entrada": returns the outgoing header it opened.
qint64 closeIncoming(db::Connection& c, qint64 note)
{
    const auto in = stock::ExchangeClosing::closeIncoming(c, {note, 55, u"MARIA"_s}, exchangeContext());
    // Any outcome other than Closed ends the bench with an error instead of timing a refused
    // close.
    if (in.outcome != stock::CloseOutcome::Closed)
        throw std::runtime_error("the incoming close was refused");
    return in.outgoingCode;
}

// A transfer of `count` items under service order `os`: its exit in the first store of the chain and its
// entry in the third, as the cancellation finds them.
void chainTransfer(db::Connection& c, const QString& os, const QDate& day, int count)
{
    // The day is formatted as yyyy-MM-dd for the SQL literals of both halves.
    const QString d = day.toString(u"yyyy-MM-dd"_s);
    const struct
    {
        const char* database;
        const char* origin;
        const char* type;
        int supplier;
    } halves[] = {{"rivozivevi", "SAIDA", "S", 64}, {"oticamirte", "ENTRADA", "E", 124}};
    // For each half, its header goes into that database's transferencia, and its items then point
    // at the header's generated code.
    for (const auto& h : halves) {
        const QString db = QString::fromLatin1(h.database);
        c.execute(u"INSERT INTO %1.transferencia (Data, origem, Tipo, OS, CodigoFornecedor, NomeFornecedor, "
                  "Valor) VALUES ('%2', '%3', '%4', '%5', %6, 'LOJA', 100)"_s
                      .arg(db, d, QString::fromLatin1(h.origin), QString::fromLatin1(h.type), os)
                      .arg(h.supplier));
        const auto note = static_cast<qint64>(c.lastInsertId());
        QStringList items;
        for (int i = 0; i < count; ++i)
            items << u"(%1, %2, 1, 10, 'PRODUTO', '%3', '%4', '%5', '%6', %7)"_s.arg(note)
                         .arg(component(i))
                         .arg(QString::fromLatin1(h.origin), QString::fromLatin1(h.type), os, d)
                         .arg(h.supplier);
        c.execute(
            u"INSERT INTO %1.itenstransferencia (Codigonota, Codigoproduto, Qt, Preco, Produto, origem, "
            "Tipo, Os, Data, CodigoFornecedor) VALUES "_s.arg(db) +
            items.join(u", "_s));
    }
}

// The transfer list of `size` products, as the clerk adds them one by one.
void fillList(stock::StoreTransfer& transfers, int size)
{
    // One call of addToScratch per product, as the clerk adds them, with codes 1 to size.
    for (int i = 0; i < size; ++i) {
        stock::ScratchLine l;
        l.product.code = component(i);
        l.product.description = u"PRODUTO"_s;
        l.quantity = 1;
        l.price = 10;
        l.date = QDate::currentDate();
        l.time = u"10:11:12"_s;
        l.login = u"GERENTE"_s;
        transfers.addToScratch(l);
    }
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s CLIENT_INI DATABASE MANAGEMENT_DATABASE [DELAY_MS_EACH_WAY] [RUNS]\n",
                     argv[0]);
        return 2;
    }
    const bench::Server server = bench::readServer(QString::fromLocal8Bit(argv[1]));
    const QString database = QString::fromLocal8Bit(argv[2]);
    const QString managementDatabase = QString::fromLocal8Bit(argv[3]);
    // The delay defaults to 20 ms and the runs to 5; a zero or non-numeric argument becomes 1.
    const int delay = argc > 4 ? std::max(1, QString::fromLocal8Bit(argv[4]).toInt()) : 20;
    const int runs = argc > 5 ? std::max(1, QString::fromLocal8Bit(argv[5]).toInt()) : 5;
    try {
        // The proxy is declared before the connection, so it is destroyed after it, and the
        // layer's host and port are pointed at the proxy.
        DelayProxy proxy(server.port);
        db::ConnectionParams params = bench::layerParams(server, database);
        params.host = u"127.0.0.1"_s;
        params.port = proxy.port();
        db::Connection c(u"MyConnection1"_s);
        c.setParams(params);
        c.connect();
        QStringList rows;
        for (int i = 0; i < kComponents; ++i)
            rows << u"(%1, 'PRODUTO %1', 100000, 50, 60, 20, 'S', '00')"_s.arg(component(i));
        rows << u"(%1, 'PRODUTO %1', 100000, 50, 60, 20, 'S', '00')"_s.arg(kFinished);
        // Earlier seeds up to code 101 are deleted first, so a rerun does not collide with the
        // codes already there.
        c.execute(u"DELETE FROM produto WHERE CodigoProduto <= 101"_s);
        c.execute(
            u"INSERT INTO produto (CodigoProduto, Descricao, Quantidade, Preco, PrecoVenda, PrecoCusto, "
            "Ativo, codprodtipo) VALUES "_s +
            rows.join(u", "_s));

        // The same rows go into every chain store's database, so transfers and cancellations find
        // the products there too.
        for (const stock::ChainStore& store : stock::chainStores()) {
            c.execute(u"DELETE FROM %1.produto WHERE CodigoProduto <= 101"_s.arg(store.database));
            c.execute(u"INSERT INTO %1.produto (CodigoProduto, Descricao, Quantidade, Preco, PrecoVenda, "
                      "PrecoCusto, Ativo, codprodtipo) VALUES "_s.arg(store.database) +
                      rows.join(u", "_s));
        }

        stock::StoreTransfer transfers(c, c);
        // The main window's product list and its search.
        product::ProductDatasets datasets(&c);
        datasets.openAtStart();
        product::ProductSearch search(datasets, {});
        // The cancellation window's connections (through the proxy too) and the order it cancels.
        std::unique_ptr<stock::TransferCancellation> cancellation;
        // The counter gives each cancellation run a fresh service order: C1, C2 and so on.
        int order = 0;
        const QDate day = QDate::currentDate();
        // The store's and the management database's sections, both through the proxy, for the forwarder
        // of the central copies (a thread and connections of its own).
        app::Settings settings;
        // Both sections point at the proxy's host and port, so the forwarder's own connections are
        // delayed too.
        settings.LOCAL = {params.port, params.host, database, params.user, params.password};
        settings.GERENCIA = {params.port, params.host, managementDatabase, params.user, params.password};
        std::unique_ptr<product::CopyForwarder> forwarder;
        // The save step cycles through codes 500 to 549; the 51st save reuses 500, which REPLACE
        // overwrites.
        int saved = 0;
        // The exchange's notes between its two buttons.
        qint64 note = 0;
        qint64 outgoing = 0;
        std::vector<Step> steps = {
            {"search by description", nullptr,
             [&search](db::Connection&) {
                 // A search that finds nothing throws, so an empty result is never reported as a
                 // timing.
                 if (!search.search(product::ProductSearch::Button::Descricao, u"PRODUTO 1"_s))
                     throw std::runtime_error("the search found nothing");
             }},
            {"quick entry", nullptr,
             [](db::Connection& s) { stock::StockAdjustment::addQuantity(s, component(3), 1); }},
            {"adjustment with its log", nullptr,
             [](db::Connection& s) {
                 stock::StockAdjustment::setQuantity(
                     s, component(4), 100000,
                     stock::ChangeLogRow{u"PRODUTO"_s, u"GERENTE"_s, u"CAIXA"_s, u"INVENTARIO"_s,
                                         QDate::currentDate(), QTime::currentTime()});
             }},
            {"product save: the row and its copy request", nullptr,
             [&saved](db::Connection& s) {
                 // As the product form's save stores it: the row, then its copy request, in one unit.
                 const int code = 500 + (saved++ % 50);
                 // The row and its copy request are written in one unit.
                 db::runUnit(s, u"gravar o produto"_s, [&] {
                     s.execute(
                         u"REPLACE INTO produto (controle, CodigoProduto, Descricao, UN, codigoquelvo, "
                         "codigofilial, filial, ncm, codbarra) VALUES (%1, %1, 'ARMACAO %1', 'UN', '7', 7, "
                         "'LOJA SETE', '90031100', '78910001%2')"_s.arg(code)
                             .arg(code, 5, 10, QLatin1Char('0')));
                     db::Query product(&s);
                     product.setSql(u"select * from produto where CodigoProduto = "_s +
                                    QString::number(code));
                     product.open();
                     // Any answer other than Queued::Yes ends the bench.
                     if (product::CentralCopy::queue(s, product::ProductEditor::copiedProduct(product),
                                                     u"Loja Sete"_s) != product::CentralCopy::Queued::Yes)
                         throw std::runtime_error("the product does not go to the management database");
                 });
             }},
            {"central copy: forwarded to the management db",
             [&](db::Connection& s) {
                 // The forwarder is created on the first prepare and waits for its first round of
                 // up to 60000 ms, so starting it is never timed.
                 if (!forwarder) {
                     forwarder = std::make_unique<product::CopyForwarder>(settings);
                     forwarder->waitForRound(60000);
                 }
                 // Each prepare rewrites and queues product 600, so the measured part is only the
                 // forwarding.
                 s.execute(u"REPLACE INTO produto (controle, CodigoProduto, Descricao, UN, codigoquelvo, "
                           "codigofilial, filial, ncm, codbarra) VALUES (600, 600, 'LENTE', 'UN', '7', 7, "
                           "'LOJA SETE', '90031100', '7891000100600')"_s);
                 db::Query product(&s);
                 product.setSql(u"select * from produto where CodigoProduto = 600"_s);
                 product.open();
                 product::CentralCopy::queue(s, product::ProductEditor::copiedProduct(product),
                                             u"Loja Sete"_s);
             },
             [&](db::Connection&) {
                 // A round of the forwarder's thread, asked for as a save asks for it.
                 while (forwarder->waitForRound(60000) && forwarder->status().waiting > 0) {
                 }
                 // This is reached after the wait loop stops, either when nothing is waiting or
                 // when a wait returns false; anything still waiting is reported as a failure.
                 if (forwarder->status().waiting > 0)
                     throw std::runtime_error("the copy did not arrive");
             },
             [] { return std::vector<db::Connection*>{}; }},
        };

        // The document commands, each with every size; their names live as long as the steps.
        std::deque<std::string> names;
        // names is a deque because emplace_back never moves its existing strings, which keeps the
        // c_str() pointers held by earlier steps valid.
        for (const int size : kSizes) {
            const std::string each = std::to_string(size) + " items";
            const std::vector<Step> sized = {
                {names.emplace_back("exchange: Fechar Entrada, " + each).c_str(),
                 [&note, size](db::Connection& s) { note = incomingNote(s, size); },
                 [&note](db::Connection& s) { closeIncoming(s, note); }},
                {names.emplace_back("exchange: Fechar, " + each).c_str(),
                 [&note, &outgoing, size](db::Connection& s) {
                     // The incoming note is posted and closed here, unmeasured, and the items of
                     // the outgoing note it opened are posted, so the run times only "Fechar".
                     note = incomingNote(s, size);
                     outgoing = closeIncoming(s, note);
                     QStringList items;
                     for (int i = 0; i < size; ++i)
                         items << u"(%1, %2, 1, 10, 'PRODUTO')"_s.arg(outgoing).arg(component(i));
                     s.execute(
                         u"INSERT INTO itenssaida (Codigonota, codigoproduto, qt, preco, produto) VALUES "_s +
                         items.join(u", "_s));
                 },
                 [&note, &outgoing](db::Connection& s) {
                     const auto out = stock::ExchangeClosing::closeExchange(
                         s, {note, outgoing, 0, 55, u"MARIA"_s, QDate::currentDate(), 3, u"JOAO"_s, u"PIX"_s},
                         exchangeContext());
                     if (out.outcome != stock::CloseOutcome::Closed)
                         throw std::runtime_error("the exchange close was refused");
                 }},
                {names.emplace_back("transfer: the list of " + each).c_str(),
                 [&transfers](db::Connection&) { transfers.emptyScratch(); },
                 [&transfers, size](db::Connection&) { fillList(transfers, size); }},
                {names.emplace_back("transfer: Confirma, " + each).c_str(),
                 [&transfers, size](db::Connection&) {
                     transfers.emptyScratch();
                     fillList(transfers, size);
                 },
                 [&transfers](db::Connection&) {
                     transfers.confirm(
                         stock::TransferMovement::Exit,
                         {u"OS-1"_s, u"GERENTE"_s, 3, u"LOJA CENTRO"_s, QDateTime::currentDateTime()});
                 }},
                {names.emplace_back("cancellation: list and Confirma, " + each).c_str(),
                 [&, size](db::Connection& s) {
                     // The cancellation is built on the first prepare, with the proxied params, so
                     // its connections' trips are counted.
                     if (!cancellation)
                         cancellation = std::make_unique<stock::TransferCancellation>(params);
                     // A new service order for each run means each cancel finds only the transfer
                     // posted for it.
                     chainTransfer(s, u"C%1"_s.arg(++order), day, size);
                 },
                 [&, size](db::Connection&) {
                     const QString os = u"C%1"_s.arg(order);
                     cancellation->buildList(day, os);
                     const QList<stock::StoreCancellation> done = cancellation->cancel(day, os);
                     int items = 0;
                     for (const stock::StoreCancellation& store : done)
                         items += store.items;
                     // Both halves carry size items, so 10 items must cancel 20 in all.
                     if (items != 2 * size)
                         throw std::runtime_error(
                             "the cancellation did not take both halves of the transfer");
                 },
                 [&] {
                     // The cancellation's two connections are recorded instead of the bench's own.
                     return std::vector<db::Connection*>{&cancellation->working(), &cancellation->store()};
                 }},
            };
            steps.insert(steps.end(), sized.begin(), sized.end());
        }
        // The manufacture is measured with 3, 10 and 50 components.
        for (const int size : {3, 10, 50}) {
            const std::vector<Step> sized = {
                {names.emplace_back("manufacture, " + std::to_string(size) + " components").c_str(), nullptr,
                 [size](db::Connection& s) {
                     stock::ManufactureOrder o;
                     o.finishedProduct = kFinished;
                     o.quantity = 1;
                     for (int i = 0; i < size; ++i)
                         o.sheet.push_back({component(i), u"C%1"_s.arg(i + 1), 1.0 + i % 3, 4});
                     o.storeName = u"LOJA CENTRO"_s;
                     o.date = QDate::currentDate();
                     o.time = u"10:11:12"_s;
                     // The callback answers true for every shortage.
                     stock::Manufacture::confirm(s, o, [](const stock::Shortage&) { return true; });
                 }},
            };
            steps.insert(steps.end(), sized.begin(), sized.end());
        }

        std::printf("slow link: each stock command through a delay proxy on loopback, median of %d runs\n",
                    runs);
        std::printf("%-46s %6s %10s %10s %10s %12s %12s\n", "command", "trips", "statements", "0 ms",
                    "delayed", "floor", "over floor");
        std::printf("%-46s %6s %10s %10s %10s %12s %12s\n", "", "", "", "(ms)", "(ms)", "(trips x 2d)",
                    "(ms)");
        // Each step is run twice, with no delay and then with the delay; only the delayed run
        // gives the trips and statements printed.
        for (const Step& step : steps) {
            proxy.setDelayMs(0);
            const Figure direct = measure(step, c, proxy, runs);
            proxy.setDelayMs(delay);
            const Figure slow = measure(step, c, proxy, runs);
            // The floor is trips times the delay both ways: 12 trips at 20 ms give 480 ms.
            const double floor = static_cast<double>(slow.trips) * 2.0 * delay;
            const QByteArray statements = slow.counted ? QByteArray::number(slow.statements) : "-";
            // Over floor is delayed minus undelayed minus floor: 600 - 50 - 480 leaves 70 ms that
            // the link does not explain.
            std::printf("%-46s %6llu %10s %10.1f %10.1f %12.1f %12.1f\n", step.name,
                        static_cast<unsigned long long>(slow.trips), statements.constData(), direct.ms,
                        slow.ms, floor, slow.ms - direct.ms - floor);
            // ARDENO_SLOW_LINK_STATEMENTS=1: what each command sent, one statement a line.
            if (qEnvironmentVariableIntValue("ARDENO_SLOW_LINK_STATEMENTS") == 1)
                for (const QString& statement : std::as_const(slow.sent))
                    std::printf("    %s\n", qPrintable(statement.simplified().left(160)));
        }
        std::printf("delay: %d ms each way; floor: round trips x %d ms; over floor: delayed - 0 ms - floor; "
                    "statements: those the command sent (trips beyond them are the layer's own: its look-ups "
                    "and a ping before a write after an idle second)\n",
                    delay, 2 * delay);
        // The forwarder's thread is ended before the bench's connection is closed and before the
        // proxy goes at the end of the scope.
        forwarder.reset();
        c.disconnect();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "slow link: %s\n", e.what());
        return 1;
    }
    return 0;
}
