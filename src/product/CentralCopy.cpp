#include "CentralCopy.h"

#include "app/ConnectionSections.h"
#include "app/Routines.h"
#include "db/Field.h"
#include "db/Query.h"
#include "db/RowValues.h"
#include "db/SqlText.h"
#include "db/Unit.h"
#include "platform/System.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QRegularExpression>
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <variant>
#include <vector>

using namespace Qt::StringLiterals;

namespace ardeno::product {

namespace {

constexpr int kBatch = 100;            // copies read from the outbox at a time
constexpr int kConnectSeconds = 10;    // the forwarder's own connections: a server away costs this much
constexpr int kStatementSeconds = 30;  // ... and a server that stops answering this much
constexpr int kDefaultRetryMs = 30000; // waiting copies are tried again this often
constexpr int kHeldRetryMs = 5000;     // ... and this often while another workstation holds the next one
constexpr int kReasonSize = 500;       // the outbox's motivo column
constexpr int kStationSize = 60;       // the station's part of a claim (the estacao column holds 100)

CopyForwarder* g_current = nullptr;
std::atomic<int> g_forwarders{0}; // forwarders started by this process, which number their claims

// One copy request as the outbox holds it: the values the management row takes.
struct Copy
{
    qint64 id = 0;
    QVariant code;
    QString description;
    QString unit;
    QString ncm;
    QString cest;
    QString codbarra;
    QString codbarratrib;
    QString codbarrainterno;
    double storeCode = 0;
    QString storeName;
    QDate date;
    QTime time;
};

// The columns of a copy, the outbox's and the management row's alike, in the outbox's order: its DDL, the
// request's INSERT, the read-back of a waiting copy and the write of the management row are all made
// from this list. A column is read into and written from its member of Copy, whose type says how.
using CopyMember =
    std::variant<QVariant Copy::*, QString Copy::*, double Copy::*, QDate Copy::*, QTime Copy::*>;

struct CopyColumn
{
    QStringView name;
    QStringView type; // the outbox column's type
    CopyMember member;
    // A code the management row cannot hold is refused, never cut (a cut NCM or bar code would be another
    // product's): the codes are checked in this order, 0 for the descriptive texts, cut to the column as
    // they always were.
    int codeCheck = 0;
    bool upperInManagement = false;
};

constexpr CopyColumn kCopyColumns[] = {
    {u"CodigoProduto", u"DOUBLE NULL DEFAULT NULL", &Copy::code},
    {u"Descricao", u"VARCHAR(120) NULL DEFAULT NULL", &Copy::description},
    {u"un", u"VARCHAR(20) NULL DEFAULT NULL", &Copy::unit, 1},
    {u"ncm", u"VARCHAR(15) NULL DEFAULT NULL", &Copy::ncm, 5},
    {u"cest", u"VARCHAR(15) NULL DEFAULT NULL", &Copy::cest, 6},
    {u"codbarra", u"VARCHAR(15) NOT NULL", &Copy::codbarra, 2, true},
    {u"codbarratrib", u"VARCHAR(15) NULL DEFAULT NULL", &Copy::codbarratrib, 3},
    {u"codbarrainterno", u"VARCHAR(15) NULL DEFAULT NULL", &Copy::codbarrainterno, 4},
    {u"codigofilial", u"DOUBLE NULL DEFAULT NULL", &Copy::storeCode},
    {u"filial", u"VARCHAR(50) NULL DEFAULT NULL", &Copy::storeName},
    {u"datauniao", u"DATE NULL DEFAULT NULL", &Copy::date},
    {u"horauniao", u"TIME NULL DEFAULT NULL", &Copy::time},
};

// The outbox's own column of when the request was written.
constexpr QStringView kWrittenAt = u"gravado";

template <class... Ts> struct Overloaded : Ts...
{
    using Ts::operator()...;
};

QVariant valueOf(const Copy& copy, const CopyColumn& column)
{
    return std::visit([&copy](auto member) { return QVariant(copy.*member); }, column.member);
}

QString text(const QVariant& value)
{
    return value.isNull() ? QString() : value.toString();
}

// A value of the outbox's row into the copy: a missing text is empty, a missing store code 0.
void readInto(Copy& copy, const CopyColumn& column, const QVariant& value)
{
    std::visit(Overloaded{[&](QVariant Copy::*m) { copy.*m = value; },
                          [&](QString Copy::*m) { copy.*m = text(value); },
                          [&](double Copy::*m) { copy.*m = value.toDouble(); },
                          [&](QDate Copy::*m) { copy.*m = value.toDate(); },
                          [&](QTime Copy::*m) { copy.*m = value.toTime(); }},
               column.member);
}

// The management database refused the copy's data itself: sending it again cannot succeed.
bool refusedForGood(const db::Error& e)
{
    if (dynamic_cast<const db::ConnectionLostError*>(&e) != nullptr)
        return false;
    switch (e.code()) {
    case 1048: // a column that cannot be NULL
    case 1062: // a duplicate of a unique key
    case 1264: // a number out of the column's range
    case 1265: // data truncated
    case 1292: // an incorrect date or time
    case 1364: // a column without a default left out
    case 1366: // an incorrect value for the column
    case 1406: // a text longer than the column
    case 1452: // a foreign key not found
    case 3819: // a check constraint
        return true;
    default:
        return false;
    }
}

// Why the management database refused a copy, in the clerk's words, then its own text.
QString refusalReason(const db::Error& e)
{
    static const QRegularExpression columnName(u"column '([^']+)'"_s);
    const QRegularExpressionMatch m = columnName.match(e.message());
    const QString column = m.hasMatch() ? m.captured(1) : u"um campo"_s;
    QString why;
    switch (e.code()) {
    case 1406:
        why = u"o valor de %1 é maior do que o cadastro geral aceita"_s.arg(column);
        break;
    case 1048:
    case 1364:
        why = u"falta o valor de %1"_s.arg(column);
        break;
    case 1062:
        why = u"o cadastro geral já tem outro registro com esse valor"_s;
        break;
    default:
        why = u"o cadastro geral não aceita o valor de %1"_s.arg(column);
        break;
    }
    return why + u" ("_s + e.message() + u')';
}

// A copy whose data the management database cannot hold as it is (a code longer than its column): it
// would be cut, and the central list would hold a code no store saved.
struct RefusedCopy
{
    QString reason;
};

// The copy's claim is no longer this workstation's: another one took it over (this one had been silent
// for longer than the claims live) and sends the copy itself.
struct ClaimLost
{};

// The store database failed while the management database's transaction was open: not the management
// server's fault, and not a conflict of the management transaction.
struct StoreFailed
{
    db::Error error;
};

} // namespace

// ---------------------------------------------------------------------------------------------------------
// The outbox

QString CentralCopy::createStatement()
{
    QStringList columns;
    for (const CopyColumn& column : kCopyColumns)
        columns.append(db::sql::identifier(column.name.toString()) + u' ' + column.type.toString());
    return u"CREATE TABLE IF NOT EXISTS "_s + db::sql::identifier(table()) +
           u" (`id` BIGINT NOT NULL AUTO_INCREMENT, "_s + columns.join(u", "_s) + u", "_s +
           db::sql::identifier(kWrittenAt.toString()) +
           u" DATETIME NOT NULL, "
           "`estacao` VARCHAR(100) NULL DEFAULT NULL, `enviando` DATETIME NULL DEFAULT NULL, "
           "`tentativas` INT NOT NULL DEFAULT 0, `recusada` CHAR(1) NOT NULL DEFAULT 'N', "
           "`motivo` VARCHAR(500) NULL DEFAULT NULL, PRIMARY KEY (`id`), "
           "KEY `idx_copiacadastrogeral_recusada` (`recusada`, `id`), "
           "KEY `idx_copiacadastrogeral_codbarra` (`codbarra`, `id`)"
           ") ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci"_s;
}

bool CentralCopy::qualifies(const Product& product)
{
    if (product.code == 0 || product.description.isEmpty() || product.unit.isEmpty() ||
        product.storeCode.isEmpty() || product.ncm.isEmpty() || product.codbarra.isEmpty())
        return false;
    if (product.codbarra == u"SEM GTIN" || product.codbarra.left(3) == u"000")
        return false;
    return product.branchCode != 0 && !product.branch.isEmpty();
}

CentralCopy::Queued CentralCopy::queue(db::Connection& store, const Product& product,
                                       const QString& storeName)
{
    if (!qualifies(product))
        return Queued::NotCopied;
    // The store code goes in as a number: one that is not a number is not copied (the product itself is
    // saved) instead of reaching the management database half right.
    bool isNumber = false;
    const double storeCode = product.storeCode.trimmed().toDouble(&isNumber);
    if (!isNumber)
        return Queued::StoreCodeNotANumber;
    const QDateTime now = QDateTime::currentDateTime();
    // The texts in upper case, but for the bar code, which the management row takes in upper case itself.
    Copy copy;
    copy.code = product.code;
    copy.description = product.description.toUpper();
    copy.unit = product.unit.toUpper();
    copy.ncm = product.ncm.toUpper();
    copy.cest = product.cest.toUpper();
    copy.codbarra = product.codbarra;
    copy.codbarratrib = product.codbarratrib.toUpper();
    copy.codbarrainterno = product.codbarrainterno.toUpper();
    copy.storeCode = storeCode;
    copy.storeName = storeName.toUpper();
    copy.date = now.date();
    copy.time = now.time();
    db::RowValues request;
    for (const CopyColumn& column : kCopyColumns)
        request.set(column.name.toString(), valueOf(copy, column));
    request.set(kWrittenAt.toString(), now);
    // Nobody reads the request by its key here: inside the save's unit it goes with the COMMIT.
    store.queueWrite(request.insertStatement(store, table(), db::Spelling::Plain));
    return Queued::Yes;
}

QString CentralCopy::lookupStatement(db::Connection& management, const QString& codbarra)
{
    // The bar code is a text literal: typed text never becomes part of the statement.
    return u"select * from produto where codbarra ="_s + management.quote(codbarra);
}

// ---------------------------------------------------------------------------------------------------------
// The forwarder

struct CopyForwarder::State
{
    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable roundEnded;
    bool stop = false;
    bool nudged = true; // the first round runs at once
    bool ended = false;
    quint64 roundsStarted = 0;
    quint64 roundsEnded = 0;
    int retryMs = kDefaultRetryMs;
    Status status;
    db::ConnectionParams storeParams;
    db::ConnectionParams managementParams;
    QString managementDescription;
    // Set before the thread starts, never changed: this workstation's name in the claims ("LOJA01/maria"),
    // this program's ("LOJA01/maria:4711:"), this forwarder's ("LOJA01/maria:4711:1", what it claims
    // with), and how long another workstation's claim lives without renewal.
    QString station;
    QString process;
    QString workstation;
    int claimSeconds = ForwarderOptions::kClaimSeconds;
    db::Connection::Recorder recorder;
    std::function<void(db::Connection&)> hook;

    bool stopping()
    {
        const std::lock_guard<std::mutex> lock(mutex);
        return stop;
    }
};

namespace {

// One round of the forwarder's thread: every waiting copy, in order, until one cannot be sent or is
// another workstation's.
class Round
{
public:
    Round(CopyForwarder::State& state, std::unique_ptr<db::Connection>& store,
          std::unique_ptr<db::Connection>& management)
        : m_state(state)
        , m_store(store)
        , m_management(management)
    {}

    CopyForwarder::Status run()
    {
        CopyForwarder::Status status;
        try {
            openStore();
            forwardWaiting();
            status = read();
        } catch (const db::Error& e) {
            m_store.reset(); // opened again next round
            status.outboxProblem =
                u"a lista de cópias do banco de dados da loja não pôde ser lida (%1)"_s.arg(
                    e.message().section(u'\n', 0, 0));
        }
        return status;
    }

    // The round stopped at a copy that another workstation holds (or had just sent): the next round
    // comes soon, to take a stopped workstation's copy over once its claim lapsed.
    bool held() const { return m_held; }

private:
    enum class Sent
    {
        Done,      // arrived, or refused for good
        Away,      // the management database is away: it waits, with why
        TakenOver, // another workstation took the copy over: nothing of this send stands
    };

    db::Connection& store() const { return *m_store; }

    std::unique_ptr<db::Connection> connection(const QString& name, const db::ConnectionParams& params,
                                               const QString& description)
    {
        auto c = std::make_unique<db::Connection>(name);
        db::ConnectionParams p = params;
        p.connectTimeout = kConnectSeconds;
        p.readTimeout = kStatementSeconds;
        p.writeTimeout = kStatementSeconds;
        c->setParams(p);
        c->setDescription(description);
        // On this thread: the windows' monitor is never told of these statements.
        c->setMonitored(false);
        std::function<void(db::Connection&)> hook;
        {
            const std::lock_guard<std::mutex> lock(m_state.mutex);
            hook = m_state.hook;
        }
        if (hook)
            hook(*c);
        return c;
    }

    void openStore()
    {
        if (m_store && m_store->isConnected())
            return;
        m_store =
            connection(u"MyConnection1 (cópias para o cadastro geral)"_s, m_state.storeParams, QString());
        m_store->connect();
        // A store database from before the outbox gets it here (the schema's DDL has it too).
        m_store->execute(CentralCopy::createStatement());
    }

    static Copy copyOf(const db::Query& rows, int r)
    {
        Copy c;
        c.id = rows.value(r, rows.fieldIndex(u"id")).toLongLong();
        for (const CopyColumn& column : kCopyColumns)
            readInto(c, column, rows.value(r, rows.fieldIndex(column.name)));
        return c;
    }

    void forwardWaiting()
    {
        qint64 after = 0;
        for (;;) {
            db::Query rows(m_store.get());
            rows.setSql(u"SELECT * FROM copiacadastrogeral WHERE recusada = 'N' AND id > "_s +
                        QString::number(after) + u" ORDER BY id LIMIT "_s + QString::number(kBatch));
            rows.open();
            if (rows.isEmpty())
                return;
            for (int r = 0; r < rows.rowCount(); ++r) {
                if (m_state.stopping())
                    return;
                const Copy copy = copyOf(rows, r);
                after = copy.id;
                // Copies go one after another in the order of the saves: the rest waits for one that
                // another workstation sends, or held by a workstation that stopped, until it is taken over.
                if (!take(copy)) {
                    m_held = true;
                    return;
                }
                switch (send(copy)) {
                case Sent::Done:
                    break;
                case Sent::Away:
                    return; // the rest waits too
                case Sent::TakenOver:
                    m_held = true;
                    return;
                }
            }
            if (rows.rowCount() < kBatch)
                return;
        }
    }

    QString me() const { return store().quote(m_state.workstation); }

    // Takes the copy for this workstation; false when another one has it, or an older copy has not
    // arrived yet (waiting, or claimed by anyone: copies never overtake each other). A claim is free to
    // take when it is this forwarder's own, a stopped run's of this station (the same station with
    // another process id: one program runs per station), or not renewed for claimSeconds (the server's
    // clock on both sides, so the workstations' clocks do not matter).
    bool take(const Copy& copy)
    {
        const QString id = QString::number(copy.id);
        try {
            const quint64 taken = store().execute(
                u"UPDATE copiacadastrogeral SET estacao = "_s + me() + u", enviando = NOW() WHERE id = "_s +
                id + u" AND recusada = 'N' AND (estacao IS NULL OR estacao = "_s + me() +
                u" OR enviando IS NULL OR enviando < NOW() - INTERVAL "_s +
                QString::number(m_state.claimSeconds) + u" SECOND OR (LOCATE("_s +
                store().quote(m_state.station + u':') + u", estacao) = 1 AND LOCATE("_s +
                store().quote(m_state.process) + u", estacao) <> 1))"_s);
            if (taken != 1)
                return false;
        } catch (const db::Error& e) {
            if (db::isConflict(e)) // two nodes of a cluster took it at once: the other one has it
                return false;
            throw;
        }
        // An older copy not visible when the rows were read (its save committed later than a newer one).
        if (store()
                .selectValue(u"SELECT id FROM copiacadastrogeral WHERE recusada = 'N' AND id < "_s + id +
                             u" LIMIT 1"_s)
                .isNull())
            return true;
        release(copy, QString());
        return false;
    }

    // The claim renewed, last thing before the management database's COMMIT: the COMMIT goes only while
    // the copy is still this workstation's, and no other takes it over for claimSeconds from now, which
    // is the time the COMMIT has to land. Another workstation that took it over meanwhile sends it
    // itself, and may have sent later copies already: this send is rolled back.
    void renewClaim(const Copy& copy)
    {
        quint64 renewed = 0;
        try {
            renewed = store().execute(u"UPDATE copiacadastrogeral SET enviando = NOW() WHERE id = "_s +
                                      QString::number(copy.id) + u" AND estacao = "_s + me());
        } catch (const db::Error& e) {
            if (db::isConflict(e)) // a workstation on another node of a cluster took it over at that moment
                throw ClaimLost{};
            throw StoreFailed{db::Error(e.message(), e.code())};
        }
        if (renewed != 1)
            throw ClaimLost{};
    }

    void release(const Copy& copy, const QString& reason)
    {
        store().execute(u"UPDATE copiacadastrogeral SET estacao = NULL, enviando = NULL"_s +
                        (reason.isEmpty() ? QString()
                                          : u", tentativas = tentativas + 1, motivo = "_s +
                                                store().quote(reason.left(kReasonSize))) +
                        u" WHERE id = "_s + QString::number(copy.id) + u" AND estacao = "_s + me());
    }

    // Sends one copy.
    Sent send(const Copy& copy)
    {
        try {
            upsert(copy);
        } catch (const RefusedCopy& refused) {
            store().execute(u"UPDATE copiacadastrogeral SET recusada = 'S', estacao = NULL, enviando = NULL, "
                            "tentativas = tentativas + 1, motivo = "_s +
                            store().quote(refused.reason.left(kReasonSize)) + u" WHERE id = "_s +
                            QString::number(copy.id) + u" AND estacao = "_s + me());
            return Sent::Done;
        } catch (const ClaimLost&) {
            return Sent::TakenOver;
        } catch (const StoreFailed& failure) {
            throw failure.error; // the round ends: the outbox is not reachable
        } catch (const db::Error& e) {
            m_management.reset(); // opened again next time
            release(copy, awayReason(e));
            return Sent::Away;
        }
        // Arrived: the request goes, and so do refused older copies of the bar code, which this one
        // replaces.
        store().execute(u"DELETE FROM copiacadastrogeral WHERE id = "_s + QString::number(copy.id));
        store().execute(u"DELETE FROM copiacadastrogeral WHERE codbarra = "_s + store().quote(copy.codbarra) +
                        u" AND id < "_s + QString::number(copy.id) + u" AND recusada = 'S'"_s);
        return Sent::Done;
    }

    QString awayReason(const db::Error& e) const
    {
        if (m_connectFailed)
            return u"o %1 não está disponível (%2)"_s.arg(m_state.managementDescription,
                                                          db::connectFailureReason(e));
        return u"o %1 não completou a cópia (%2)"_s.arg(m_state.managementDescription,
                                                        e.message().section(u'\n', 0, 0).left(200));
    }

    // The management row of the bar code updated, or added: as the save itself once did it.
    void upsert(const Copy& copy)
    {
        m_connectFailed = false;
        if (!m_management || !m_management->isConnected()) {
            m_management = connection(u"MyGerenciamento (cópias para o cadastro geral)"_s,
                                      m_state.managementParams, m_state.managementDescription);
            db::Connection::Recorder recorder;
            {
                const std::lock_guard<std::mutex> lock(m_state.mutex);
                recorder = m_state.recorder;
            }
            m_management->setRecorder(recorder);
            try {
                m_management->connect();
            } catch (const db::Error&) {
                m_connectFailed = true;
                throw;
            }
        }
        db::Connection& management = *m_management;
        db::runUnit(management, u"copiar o produto para o cadastro geral"_s, [&] {
            try {
                write(management, copy);
            } catch (const db::ServerError& e) {
                // Data the management database refuses for good: said with its reason, never sent again.
                if (refusedForGood(e))
                    throw RefusedCopy{refusalReason(e)};
                throw;
            }
            renewClaim(copy);
        });
    }

    // The management row of the copy's bar code: updated when there is one, added otherwise.
    static void write(db::Connection& management, const Copy& copy)
    {
        {
            db::Query row(&management);
            row.setSql(CentralCopy::lookupStatement(management, copy.codbarra));
            row.open();
            if (row.isEmpty())
                row.append();
            else
                row.edit();
            try {
                std::vector<const CopyColumn*> codes;
                for (const CopyColumn& column : kCopyColumns)
                    if (column.codeCheck > 0)
                        codes.push_back(&column);
                std::ranges::sort(codes, {}, &CopyColumn::codeCheck);
                for (const CopyColumn* column : codes) {
                    const QString value = valueOf(copy, *column).toString();
                    const int index = row.fieldIndex(column->name);
                    const int size = index < 0 ? 0 : row.fieldDef(index).size;
                    if (size > 0 && value.size() > size)
                        throw RefusedCopy{
                            u"o valor de %1 (\"%2\", %3 caracteres) é maior do que o cadastro geral aceita (%4)"_s
                                .arg(column->name.toString(), value.left(40))
                                .arg(value.size())
                                .arg(size)};
                }
                for (const CopyColumn& column : kCopyColumns) {
                    const QVariant value = valueOf(copy, column);
                    row.field(column.name)
                        .setValue(column.upperInManagement ? QVariant(value.toString().toUpper()) : value);
                }
                row.post();
            } catch (...) {
                row.cancel();
                throw;
            }
        }
    }

    CopyForwarder::Status read()
    {
        CopyForwarder::Status s;
        s.checked = true;
        s.waiting =
            store().selectValue(u"SELECT COUNT(*) FROM copiacadastrogeral WHERE recusada = 'N'"_s).toInt();
        if (s.waiting > 0)
            s.waitingReason = text(store().selectValue(
                u"SELECT motivo FROM copiacadastrogeral WHERE recusada = 'N' ORDER BY id LIMIT 1"_s));
        s.refused =
            store().selectValue(u"SELECT COUNT(*) FROM copiacadastrogeral WHERE recusada = 'S'"_s).toInt();
        if (s.refused > 0) {
            db::Query refused(m_store.get());
            refused.setSql(
                u"SELECT CodigoProduto, codbarra, motivo FROM copiacadastrogeral WHERE recusada = 'S' "
                "ORDER BY id LIMIT 3"_s);
            refused.open();
            for (int r = 0; r < refused.rowCount(); ++r)
                s.refusals.append(u"produto %1 (%2): %3"_s.arg(db::sql::literal(refused.value(r, 0)),
                                                               text(refused.value(r, 1)),
                                                               text(refused.value(r, 2))));
        }
        return s;
    }

    CopyForwarder::State& m_state;
    std::unique_ptr<db::Connection>& m_store;
    std::unique_ptr<db::Connection>& m_management;
    bool m_connectFailed = false;
    bool m_held = false;
};

} // namespace

CopyForwarder::CopyForwarder(const app::Settings& settings, QObject* parent)
    : CopyForwarder(settings, ForwarderOptions(), parent)
{}

CopyForwarder::CopyForwarder(const app::Settings& settings, const ForwarderOptions& options, QObject* parent)
    : QObject(parent)
    , m_state(std::make_shared<State>())
{
    m_state->storeParams = app::connectionParams(settings.LOCAL);
    m_state->managementParams = app::connectionParams(settings.GERENCIA);
    m_state->managementDescription = app::sectionDatabase(u"GERENCIA"_s, settings.GERENCIA);
    // The station's name ends at the first ':' of a claim, which the process id and the forwarder's
    // number follow.
    QString station =
        options.station.isEmpty() ? app::computerName() + u'/' + platform::userName() : options.station;
    m_state->station = station.replace(u':', u'_').left(kStationSize);
    m_state->process = m_state->station + u':' + QString::number(QCoreApplication::applicationPid()) + u':';
    m_state->workstation = m_state->process + QString::number(++g_forwarders);
    m_state->claimSeconds = std::max(options.claimSeconds, 1);
    g_current = this;
    m_thread = std::thread([state = m_state] {
        std::unique_ptr<db::Connection> store;
        std::unique_ptr<db::Connection> management;
        bool held = false;
        for (;;) {
            {
                std::unique_lock<std::mutex> lock(state->mutex);
                const int waitMs = held ? std::min(state->retryMs, kHeldRetryMs) : state->retryMs;
                state->wake.wait_for(lock, std::chrono::milliseconds(waitMs),
                                     [&] { return state->stop || state->nudged; });
                if (state->stop)
                    break;
                state->nudged = false;
                ++state->roundsStarted;
            }
            Round round(*state, store, management);
            const Status status = round.run();
            held = round.held();
            {
                const std::lock_guard<std::mutex> lock(state->mutex);
                state->status = status;
                ++state->roundsEnded;
            }
            state->roundEnded.notify_all();
            if (QCoreApplication* application = QCoreApplication::instance())
                QMetaObject::invokeMethod(
                    application,
                    [raw = state.get()] {
                        if (g_current != nullptr && g_current->m_state.get() == raw)
                            emit g_current->statusChanged();
                    },
                    Qt::QueuedConnection);
        }
        const std::lock_guard<std::mutex> lock(state->mutex);
        state->ended = true;
        state->roundEnded.notify_all();
    });
}

CopyForwarder::~CopyForwarder()
{
    if (g_current == this)
        g_current = nullptr;
    bool ended = false;
    {
        std::unique_lock<std::mutex> lock(m_state->mutex);
        m_state->stop = true;
        m_state->wake.notify_all();
        // A copy on its way is cut by the connections' own time-outs; the program does not wait for them
        // beyond a moment: the copy stays in the outbox and goes next time.
        ended =
            m_state->roundEnded.wait_for(lock, std::chrono::seconds(3), [this] { return m_state->ended; });
    }
    if (ended)
        m_thread.join();
    else
        m_thread.detach();
}

CopyForwarder* CopyForwarder::current()
{
    return g_current;
}

void CopyForwarder::sendNow()
{
    const std::lock_guard<std::mutex> lock(m_state->mutex);
    m_state->nudged = true;
    m_state->wake.notify_all();
}

CopyForwarder::Status CopyForwarder::status() const
{
    const std::lock_guard<std::mutex> lock(m_state->mutex);
    return m_state->status;
}

bool CopyForwarder::waitForRound(int ms)
{
    std::unique_lock<std::mutex> lock(m_state->mutex);
    const quint64 target = m_state->roundsStarted + 1;
    m_state->nudged = true;
    m_state->wake.notify_all();
    return m_state->roundEnded.wait_for(lock, std::chrono::milliseconds(ms), [&] {
        return m_state->roundsEnded >= target || m_state->ended;
    }) && !m_state->ended;
}

void CopyForwarder::setRetryIntervalMs(int ms)
{
    const std::lock_guard<std::mutex> lock(m_state->mutex);
    m_state->retryMs = ms;
    m_state->wake.notify_all();
}

void CopyForwarder::setManagementRecorder(db::Connection::Recorder recorder)
{
    const std::lock_guard<std::mutex> lock(m_state->mutex);
    m_state->recorder = std::move(recorder);
}

void CopyForwarder::setConnectionHook(std::function<void(db::Connection&)> hook)
{
    const std::lock_guard<std::mutex> lock(m_state->mutex);
    m_state->hook = std::move(hook);
}

QString CopyForwarder::statusText(const Status& status)
{
    QStringList parts;
    if (!status.outboxProblem.isEmpty())
        parts.append(u"Cópias para o cadastro geral não verificadas: %1."_s.arg(status.outboxProblem));
    if (status.waiting > 0) {
        const QString count = status.waiting == 1 ? u"1 cópia de produto aguarda"_s
                                                  : u"%1 cópias de produtos aguardam"_s.arg(status.waiting);
        const QString why = status.waitingReason.isEmpty() ? u"ainda não enviada"_s : status.waitingReason;
        parts.append(
            u"Cadastro geral: %1 envio (%2). Os produtos estão gravados na loja; as cópias vão assim "
            "que o servidor responder."_s.arg(count, why));
    }
    if (status.refused > 0) {
        const QString count =
            status.refused == 1 ? u"1 cópia recusada"_s : u"%1 cópias recusadas"_s.arg(status.refused);
        parts.append(u"Cadastro geral: %1 — %2. Corrija o produto e grave-o de novo."_s.arg(
            count, status.refusals.join(u"; "_s)));
    }
    return parts.join(u' ');
}

} // namespace ardeno::product
