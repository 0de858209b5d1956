// How long the window's event loop stands still while a stock command runs on the window's thread, beside
// the command's own time: each command alone, and as one of sixteen workstations (fifteen others on
// threads of their own run the stress mix on the same products: lock waits, conflicts and their pauses).
// The floor is the same command with the waits not served (no read monitor installed: what the window
// did before): there the loop stands still for the whole command. The e-mail row sends a quick entry's
// notice to a relay that never answers (limit 2 s): served through the e-mail's own job, and, as the
// floor, sent from the button itself.
//   bench_window_stall CLIENT_INI DATABASE [SECONDS_PER_ROW]
#include "BenchCommon.h"
#include "BenchLayer.h"
#include "app/Settings.h"
#include "db/Connection.h"
#include "db/ReadMonitor.h"
#include "db/Unit.h"
#include "stock/adjustment/StockAdjustment.h"
#include "stock/exchange/ExchangeClosing.h"
#include "stock/mail/StockMail.h"
#include "stock/manufacture/Manufacture.h"
#include "stock/transfer/StoreTransfer.h"
#include "ui/Messages.h"
#include "ui/ReadProgressWindow.h"

#include <QApplication>
#include <QDate>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <functional>
#include <memory>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

using namespace Qt::StringLiterals;
using namespace ardeno;

namespace {

// Measures how long this thread's event loop stands still while each stock command runs on it,
// beside the command's own time. main seeds the products, then for each case calls measure, which
// resets the StallMeter, runs the command until the deadline and records each run's time and
// longest stall into Figures; print then reports percentiles. Each command is measured alone and
// beside a Load of fifteen threads, with the shared ReadProgressMonitor installed through
// ScopedReadMonitor and, as the floor, without it. g_server and g_database must be set before any
// connect. The window's connection, transfers and random generator are shared by every run on the
// main thread.
constexpr int kComponents = 12;
constexpr double kFinishedA = 100;
constexpr double kFinishedB = 101;

// Maps index 0..11 to product codes 1..12; the finished products 100 and 101 lie above them, and
// main's DELETE of codes up to 101 clears all fourteen before seeding.
double component(int i)
{
    return 1 + i;
}

bench::Server g_server;
QString g_database;

// Reads g_server and g_database, so it may only run after main has set them; the lost handler
// always answers ReconnectExecute.
std::unique_ptr<db::Connection> connect(const QString& name)
{
    auto c = std::make_unique<db::Connection>(name);
    c->setParams(bench::layerParams(g_server, g_database));
    c->setLostHandler([](db::Connection&, const db::ConnectionLoss&, db::RetryAction& action) {
        action = db::RetryAction::ReconnectExecute;
    });
    c->connect();
    return c;
}

// The stock commands, each as the stress run drives it.
enum Command
{
    QuickEntry,
    Adjustment,
    Exchange,
    Transfer,
    Manufacture,
    CommandCount
};

const char* commandName(int c)
{
    static const char* names[] = {"quick entry", "adjustment", "exchange", "transfer", "manufacture"};
    return names[c];
}

// pick(n) gives 0..n-1 from the shared generator, so each call advances that thread's sequence; me
// only labels the station in the exchange's cashier and the transfer's order name.
void runCommand(int command, db::Connection& c, stock::StoreTransfer& transfers, std::mt19937& random, int me)
{
    const auto pick = [&random](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    switch (command) {
    case QuickEntry:
        stock::StockAdjustment::addQuantity(c, component(pick(kComponents)), 1 + pick(5));
        break;
    case Adjustment:
        // 100000 + pick(200) - 100 ranges from 99900 to 100099, close to the seeded 100000.
        stock::StockAdjustment::setQuantity(c, component(pick(kComponents)), 100000 + pick(200) - 100,
                                            stock::ChangeLogRow{u"PRODUTO"_s, u"GERENTE"_s, u"CAIXA"_s,
                                                                u"INVENTARIO"_s, QDate::currentDate(),
                                                                QTime::currentTime()});
        break;
    case Exchange: {
        const stock::ExchangeContext context{
            u"CAIXA%1"_s.arg(me), 2,
            u"OTICA CENTRO"_s,    QDate::currentDate(),
            QTime::currentTime(), QTime::currentTime().toString(u"HH:mm:ss"_s)};
        // The order matters: the note and its item must exist before closeIncoming, whose
        // outgoingCode receives the outgoing item that closeExchange then closes.
        c.execute(u"INSERT INTO nota (Codigofornecedor, Data, Fechada) VALUES (55, CURDATE(), '0')"_s);
        const auto note = static_cast<qint64>(c.lastInsertId());
        c.execute(
            u"INSERT INTO itensnota (Codigonota, codigoproduto, qt, preco) VALUES (%1, %2, 1, 50)"_s.arg(note)
                .arg(component(pick(kComponents))));
        const auto in = stock::ExchangeClosing::closeIncoming(c, {note, 55, u"MARIA"_s}, context);
        c.execute(
            u"INSERT INTO itenssaida (Codigonota, codigoproduto, qt, preco, produto) VALUES (%1, %2, 1, 10, "
            "'PRODUTO')"_s.arg(in.outgoingCode)
                .arg(component(pick(kComponents))));
        stock::ExchangeClosing::closeExchange(
            c, {note, in.outgoingCode, 0, 55, u"MARIA"_s, QDate::currentDate(), 3, u"JOAO"_s, u"PIX"_s},
            context);
        break;
    }
    case Transfer:
        // Each transfer starts from an emptied scratch and adds two lines of 1 to 3 units of
        // random components.
        transfers.emptyScratch();
        for (int line = 0; line < 2; ++line) {
            stock::ScratchLine l;
            l.product.code = component(pick(kComponents));
            l.product.description = u"PRODUTO"_s;
            l.quantity = 1 + pick(3);
            l.price = 10;
            l.date = QDate::currentDate();
            l.time = u"10:11:12"_s;
            l.login = u"GERENTE"_s;
            transfers.addToScratch(l);
        }
        // pick(2) picks exit or entry with even odds.
        transfers.confirm(
            pick(2) == 0 ? stock::TransferMovement::Exit : stock::TransferMovement::Entry,
            {u"OS-%1"_s.arg(me), u"GERENTE"_s, 3, u"LOJA CENTRO"_s, QDateTime::currentDateTime()});
        break;
    case Manufacture: {
        stock::ManufactureOrder o;
        const bool a = pick(2) == 0;
        o.finishedProduct = a ? kFinishedA : kFinishedB;
        o.quantity = 1 + pick(2);
        // Both finished products use the same three components; for B the sheet is reversed, so
        // concurrent A and B orders go through the components in opposite orders.
        o.sheet = {{component(0), u"C1"_s, 1.0, 4},
                   {component(5), u"C6"_s, 2.0, 5},
                   {component(11), u"C12"_s, 3.0, 1}};
        if (!a)
            std::reverse(o.sheet.begin(), o.sheet.end());
        o.storeName = u"LOJA CENTRO"_s;
        o.date = QDate::currentDate();
        o.time = u"10:11:12"_s;
        // The shortage callback answers true for every shortage, so no question stops the run.
        stock::Manufacture::confirm(c, o, [](const stock::Shortage&) { return true; });
        break;
    }
    default:
        break;
    }
}

// The longest time the event loop of this thread stood still, measured by a timer of 2 ms that notes how
// late each tick came.
class StallMeter
{
public:
    // Works only while the thread's event loop runs: ticks come from event processing, so a
    // blocked loop shows up as one late tick.
    StallMeter()
    {
        m_timer.setInterval(2);
        m_timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { note(); });
        m_timer.start();
    }
    void reset()
    {
        // Pending events, including ticks queued during the previous run, are handled first so
        // they are not charged to the next run.
        QApplication::processEvents();
        m_longest = 0;
        m_since.start();
    }
    qint64 longest()
    {
        // One last note counts the stretch from the last tick up to now, which matters when the
        // command blocks the loop to its very end.
        note();
        return m_longest;
    }

private:
    void note()
    {
        // restart gives the ms since the previous note; less the 2 ms interval this is the
        // lateness: a 2 ms gap gives 0, a 302 ms gap gives 300. Before the first reset m_since is
        // invalid and ticks are ignored.
        if (m_since.isValid())
            m_longest = std::max(m_longest, m_since.restart() - 2);
    }
    QTimer m_timer;
    QElapsedTimer m_since;
    qint64 m_longest = 0;
};

struct Figures
{
    std::vector<double> took;   // ms, each run
    std::vector<double> stalls; // ms, the longest stand-still of each run
    qint64 stall = 0;           // the longest stand-still over every run
    int errors = 0;
};

// Takes a copy, sorts it and truncates share times size, clamped to the last index: with 10
// values, 0.5 gives index 5, 0.99 gives 9.9 so 9, and 1.0 gives 10, clamped to 9, the maximum. An
// empty vector gives 0.
double percentile(std::vector<double> v, double share)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<size_t>(share * static_cast<double>(v.size())))];
}

// The deadline is only checked between runs, so the last run may run past it; a run that throws is
// counted in errors but its time and stall still enter the figures.
Figures measure(const std::function<void()>& command, int seconds, StallMeter& meter)
{
    Figures f;
    const QDeadlineTimer deadline(qint64(seconds) * 1000);
    while (!deadline.hasExpired()) {
        meter.reset();
        QElapsedTimer took;
        took.start();
        try {
            command();
        } catch (const std::exception&) {
            ++f.errors;
        }
        f.took.push_back(static_cast<double>(took.nsecsElapsed()) / 1e6);
        const qint64 stall = meter.longest();
        f.stalls.push_back(static_cast<double>(stall));
        f.stall = std::max(f.stall, stall);
    }
    return f;
}

// Fifteen other workstations running the mix while it lives.
class Load
{
public:
    // Every connection is created before any thread starts, so the vector is not resized while
    // threads hold raw pointers into it. The seed i*7919+17 gives each station its own repeatable
    // sequence, and each thread has a StoreTransfer on its own connection.
    explicit Load(int workstations)
    {
        for (int i = 0; i < workstations; ++i)
            m_connections.push_back(connect(u"workstation%1"_s.arg(i)));
        for (int i = 0; i < workstations; ++i)
            m_threads.emplace_back([this, i, c = m_connections[size_t(i)].get()] {
                std::mt19937 random(static_cast<unsigned>(i) * 7919U + 17U);
                stock::StoreTransfer transfers(*c, *c);
                while (!m_stop) {
                    try {
                        runCommand(static_cast<int>(random() % CommandCount), *c, transfers, random, i);
                    } catch (const std::exception&) {
                        // the load's own errors do not count
                    }
                }
            });
    }
    // Each thread ends its current command before seeing m_stop, so destruction waits for up to
    // one command per station.
    ~Load()
    {
        m_stop = true;
        for (std::thread& t : m_threads)
            t.join();
    }
    Load(const Load&) = delete;
    Load& operator=(const Load&) = delete;

private:
    std::atomic<bool> m_stop{false};
    std::vector<std::unique_ptr<db::Connection>> m_connections;
    std::vector<std::thread> m_threads;
};

// A relay that takes the connection and never answers, on a thread of its own.
class SilentRelay
{
public:
    SilentRelay()
    {
        // The server lives on its own thread; port 0 lets the system choose a free port, which the
        // constructor spins on until it is published. Accepted sockets are kept in held, open and
        // unanswered until the thread ends, and the 20 ms wait lets the loop see m_stop.
        m_thread = std::thread([this] {
            QTcpServer server;
            server.listen(QHostAddress::LocalHost, 0);
            m_port = server.serverPort();
            std::vector<std::unique_ptr<QTcpSocket>> held;
            while (!m_stop)
                if (server.waitForNewConnection(20))
                    held.emplace_back(server.nextPendingConnection());
        });
        while (m_port == 0)
            std::this_thread::yield();
    }
    ~SilentRelay()
    {
        m_stop = true;
        m_thread.join();
    }
    SilentRelay(const SilentRelay&) = delete;
    SilentRelay& operator=(const SilentRelay&) = delete;
    int port() const { return m_port; }

private:
    std::atomic<int> m_port{0};
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

// Message boxes answered at once: a box shown to nobody would hold the run.
class AnsweredMessages : public ui::Messages
{
public:
    // Answers Yes whenever Yes is offered, otherwise Ok.
    QMessageBox::StandardButton show(const ui::Message& message) override
    {
        return message.buttons.testFlag(QMessageBox::Yes) ? QMessageBox::Yes : QMessageBox::Ok;
    }
};

// max is percentile 1.0, the largest time; the error note is printed only when some run threw.
void print(const char* name, const char* mode, const Figures& f)
{
    std::printf(
        "  %-24s %-22s runs %5zu | command p50 %7.1f ms, p99 %7.1f ms, max %7.1f ms | loop stood still "
        "p99 %6.0f ms, max %6lld ms%s"
        "\n",
        name, mode, f.took.size(), percentile(f.took, 0.5), percentile(f.took, 0.99), percentile(f.took, 1.0),
        percentile(f.stalls, 0.99), static_cast<long long>(f.stall),
        f.errors > 0 ? qPrintable(u"  (%1 errors)"_s.arg(f.errors)) : "");
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s CLIENT_INI DATABASE [SECONDS_PER_ROW]\n", argv[0]);
        return 2;
    }
    ui::Messages::install(std::make_unique<AnsweredMessages>());
    g_server = bench::readServer(QString::fromLocal8Bit(argv[1]));
    g_database = QString::fromLocal8Bit(argv[2]);
    // Seconds per row defaults to 5 and is at least 1, including when the argument does not parse.
    const int seconds = argc > 3 ? std::max(1, QString::fromLocal8Bit(argv[3]).toInt()) : 5;
    try {
        auto window = connect(u"MyConnection1"_s);
        QStringList rows;
        // Every product is seeded with quantity 100000, so runs of additions and exits do not
        // drain it; deleting first lets a rerun start from the same rows.
        for (int i = 0; i < kComponents; ++i)
            rows << u"(%1, 'PRODUTO %1', 100000, 50, 60, 20, 'S', '00')"_s.arg(component(i));
        for (double finished : {kFinishedA, kFinishedB})
            rows << u"(%1, 'PRODUTO %1', 100000, 50, 60, 20, 'S', '00')"_s.arg(finished);
        window->execute(u"DELETE FROM produto WHERE CodigoProduto <= 101"_s);
        window->execute(
            u"INSERT INTO produto (CodigoProduto, Descricao, Quantidade, Preco, PrecoVenda, PrecoCusto, "
            "Ativo, codprodtipo) VALUES "_s +
            rows.join(u", "_s));

        stock::StoreTransfer transfers(*window, *window);
        std::mt19937 random(4242U);
        StallMeter meter;
        // One monitor is shared by every served case; each ScopedReadMonitor installs it for its
        // own scope only.
        const auto served = std::make_shared<ui::ReadProgressMonitor>(600000); // painted, never shown here
        std::printf("window stall: the longest time the window's event loop stood still during each stock "
                    "command, beside the command's time (%d s per row; target: served, under 250 ms)\n",
                    seconds);
        for (int command = 0; command < CommandCount; ++command) {
            // 99 keeps the window's labels apart from the load stations 0..14.
            const auto run = [&] { runCommand(command, *window, transfers, random, 99); };
            Figures alone;
            {
                const db::ScopedReadMonitor watch(served);
                alone = measure(run, seconds, meter);
            }
            Figures loaded;
            Figures floor;
            {
                // The load stays up for both the served and the floor runs, so both face the same
                // contention.
                const Load load(15);
                {
                    const db::ScopedReadMonitor watch(served);
                    loaded = measure(run, seconds, meter);
                }
                floor = measure(run, seconds, meter); // no monitor: the waits block the loop
            }
            print(commandName(command), "alone, served", alone);
            print(commandName(command), "16 stations, served", loaded);
            print(commandName(command), "16 stations, floor", floor);
        }

        // A quick entry on a product another workstation keeps locked for half a second at a time.
        {
            auto holder = connect(u"holder"_s);
            std::mutex mutex;
            std::condition_variable stopped;
            bool stop = false;
            // The mutex is held throughout except inside wait_for, so holder keeps row 1 locked
            // FOR UPDATE for up to 500 ms per transaction and starts the next right after the
            // commit. Setting stop under the mutex and notifying ends the wait early.
            std::thread hold([&] {
                std::unique_lock<std::mutex> lock(mutex);
                while (!stop) {
                    holder->execute(u"START TRANSACTION"_s);
                    holder->execute(u"SELECT Quantidade FROM produto WHERE CodigoProduto = 1 FOR UPDATE"_s);
                    stopped.wait_for(lock, std::chrono::milliseconds(500), [&] { return stop; });
                    holder->execute(u"COMMIT"_s);
                }
            });
            const auto locked = [&] { stock::StockAdjustment::addQuantity(*window, component(0), 1); };
            Figures served_;
            {
                const db::ScopedReadMonitor watch(served);
                // At least 3 s, so several half-second lock periods fall inside the run.
                served_ = measure(locked, std::max(seconds, 3), meter);
            }
            const Figures floor = measure(locked, std::max(seconds, 3), meter);
            {
                const std::lock_guard<std::mutex> lock(mutex);
                stop = true;
            }
            stopped.notify_all();
            hold.join();
            print("quick entry, row locked", "lock waits, served", served_);
            print("quick entry, row locked", "lock waits, floor", floor);
        }

        // The loop alone, with nothing to do: what this machine's scheduling costs it anyway.
        print("(no command)", "the loop idle",
              measure(
                  [] {
                      // Each run only processes events for 50 ms in slices of at most 5 ms, so the
                      // stall measured here is the baseline.
                      const QDeadlineTimer idle(50);
                      while (!idle.hasExpired())
                          QApplication::processEvents(QEventLoop::AllEvents, 5);
                  },
                  seconds, meter));

        // The quick entry's e-mail to a relay that never answers, limit 2 s.
        app::Settings settings;
        settings.EMAILALTERAESTOQUE = u"S"_s;
        settings.EMAIL1 = u"gerente@loja.test"_s;
        settings.SMTP.SERVIDOR = u"127.0.0.1"_s;
        settings.SMTP.REMETENTE = u"estoque@loja.test"_s;
        settings.SSL = false;
        settings.TLS = false;
        // Both the connection and the total limit are 2 s, so each send to the silent relay waits
        // about 2 s.
        settings.SMTP.TEMPOCONEXAO = 2;
        settings.SMTP.TEMPOTOTAL = 2;
        const SilentRelay relay;
        settings.PORTA = QString::number(relay.port());
        stock::StockMailValues values;
        values.storeName = u"LOJA CENTRO"_s;
        values.code = u"1"_s;
        const auto withMail = [&] {
            stock::StockAdjustment::addQuantity(*window, component(0), 1);
            stock::sendStockMail(stock::StockMailKind::QuickEntry, values, settings);
        };
        // A MailError is caught here so a failed send is not counted as a run error.
        const auto withMailFromTheButton = [&] {
            stock::StockAdjustment::addQuantity(*window, component(0), 1);
            try {
                stock::sendMail(stock::buildStockMail(stock::StockMailKind::QuickEntry, values, settings),
                                stock::smtpConfig(stock::StockMailKind::QuickEntry, settings));
            } catch (const stock::MailError&) {
            }
        };
        Figures mail;
        {
            const db::ScopedReadMonitor watch(served);
            // At least 5 s, so several 2 s sends fit in the run.
            mail = measure(withMail, std::max(seconds, 5), meter);
        }
        const Figures mailFloor = measure(withMailFromTheButton, std::max(seconds, 5), meter);
        print("quick entry + e-mail", "relay silent, served", mail);
        print("quick entry + e-mail", "relay silent, floor", mailFloor);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
