#include "CentralCopy.h"

#include "app/ConnectionSections.h"
#include "app/Routines.h"
#include "db/Dataset.h"
#include "db/Field.h"
#include "db/Query.h"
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

bool filled(db::Dataset& dataset, QAnyStringView field)
{
    const db::Field f = dataset.field(field);
    return !f.isNull() && !f.asString().isEmpty();
}

bool nonZero(db::Dataset& dataset, QAnyStringView field)
{
    const db::Field f = dataset.field(field);
    return !f.isNull() && f.asFloat() != 0;
}

// One copy request as the outbox holds it.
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

QString text(const QVariant& value)
{
    return value.isNull() ? QString() : value.toString();
}

} // namespace

// ---------------------------------------------------------------------------------------------------------
// The outbox

QString CentralCopy::createStatement()
{
    return u"CREATE TABLE IF NOT EXISTS `copiacadastrogeral` ("
           "`id` BIGINT NOT NULL AUTO_INCREMENT, `CodigoProduto` DOUBLE NULL DEFAULT NULL, "
           "`Descricao` VARCHAR(120) NULL DEFAULT NULL, `un` VARCHAR(20) NULL DEFAULT NULL, "
           "`ncm` VARCHAR(15) NULL DEFAULT NULL, `cest` VARCHAR(15) NULL DEFAULT NULL, "
           "`codbarra` VARCHAR(15) NOT NULL, `codbarratrib` VARCHAR(15) NULL DEFAULT NULL, "
           "`codbarrainterno` VARCHAR(15) NULL DEFAULT NULL, `codigofilial` DOUBLE NULL DEFAULT NULL, "
           "`filial` VARCHAR(50) NULL DEFAULT NULL, `datauniao` DATE NULL DEFAULT NULL, "
           "`horauniao` TIME NULL DEFAULT NULL, `gravado` DATETIME NOT NULL, "
           "`estacao` VARCHAR(100) NULL DEFAULT NULL, `enviando` DATETIME NULL DEFAULT NULL, "
           "`tentativas` INT NOT NULL DEFAULT 0, `recusada` CHAR(1) NOT NULL DEFAULT 'N', "
           "`motivo` VARCHAR(500) NULL DEFAULT NULL, PRIMARY KEY (`id`), "
           "KEY `idx_copiacadastrogeral_recusada` (`recusada`, `id`), "
           "KEY `idx_copiacadastrogeral_codbarra` (`codbarra`, `id`)"
           ") ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci"_s;
}

bool CentralCopy::qualifies(db::Dataset& product)
{
    if (!nonZero(product, u"CodigoProduto") || !filled(product, u"Descricao") || !filled(product, u"UN") ||
        !filled(product, u"codigoquelvo") || !filled(product, u"ncm") || !filled(product, u"codbarra"))
        return false;
    const QString codbarra = product.field(u"codbarra").asString();
    if (codbarra == u"SEM GTIN" || codbarra.left(3) == u"000")
        return false;
    return nonZero(product, u"codigofilial") && filled(product, u"filial");
}

CentralCopy::Queued CentralCopy::queue(db::Connection& store, db::Dataset& product, const QString& storeName)
{
    if (!qualifies(product))
        return Queued::NotCopied;
    // The store code goes in as a number: one that is not a number is not copied (the product itself is
    // saved) instead of reaching the management database half right.
    bool isNumber = false;
    const double storeCode = product.field(u"codigoquelvo").asString().trimmed().toDouble(&isNumber);
    if (!isNumber)
        return Queued::StoreCodeNotANumber;
    const auto quoted = [&store](const QString& value) { return store.quote(value); };
    const QDateTime now = QDateTime::currentDateTime();
    // Nobody reads the request by its key here: inside the save's unit it goes with the COMMIT.
    store.queueWrite(
        u"INSERT INTO copiacadastrogeral (CodigoProduto, Descricao, un, ncm, cest, codbarra, codbarratrib, "
        "codbarrainterno, codigofilial, filial, datauniao, horauniao, gravado) VALUES ("_s +
        db::sql::literal(product.field(u"CodigoProduto").value()) + u", "_s +
        quoted(product.field(u"Descricao").asString().toUpper()) + u", "_s +
        quoted(product.field(u"UN").asString().toUpper()) + u", "_s +
        quoted(product.field(u"ncm").asString().toUpper()) + u", "_s +
        quoted(product.field(u"cest").asString().toUpper()) + u", "_s +
        quoted(product.field(u"codbarra").asString()) + u", "_s +
        quoted(product.field(u"codbarratrib").asString().toUpper()) + u", "_s +
        quoted(product.field(u"codbarrainterno").asString().toUpper()) + u", "_s +
        db::sql::literal(storeCode) + u", "_s + quoted(storeName.toUpper()) + u", "_s +
        db::sql::literal(QVariant(now.date())) + u", "_s + db::sql::literal(QVariant(now.time())) + u", "_s +
        db::sql::literal(QVariant(now)) + u")"_s);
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
        const auto v = [&](QAnyStringView field) { return rows.value(r, rows.fieldIndex(field)); };
        Copy c;
        c.id = v(u"id").toLongLong();
        c.code = v(u"CodigoProduto");
        c.description = text(v(u"Descricao"));
        c.unit = text(v(u"un"));
        c.ncm = text(v(u"ncm"));
        c.cest = text(v(u"cest"));
        c.codbarra = text(v(u"codbarra"));
        c.codbarratrib = text(v(u"codbarratrib"));
        c.codbarrainterno = text(v(u"codbarrainterno"));
        c.storeCode = v(u"codigofilial").toDouble();
        c.storeName = text(v(u"filial"));
        c.date = v(u"datauniao").toDate();
        c.time = v(u"horauniao").toTime();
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
                // A code the row cannot hold is refused, never cut: a cut NCM or bar code would be another
                // product's. Descriptive texts are cut to the column, as they always were.
                for (const auto& [field, value] : {std::pair<QString, QString>{u"un"_s, copy.unit},
                                                   {u"codbarra"_s, copy.codbarra},
                                                   {u"codbarratrib"_s, copy.codbarratrib},
                                                   {u"codbarrainterno"_s, copy.codbarrainterno},
                                                   {u"ncm"_s, copy.ncm},
                                                   {u"cest"_s, copy.cest}}) {
                    const int index = row.fieldIndex(field);
                    const int size = index < 0 ? 0 : row.fieldDef(index).size;
                    if (size > 0 && value.size() > size)
                        throw RefusedCopy{
                            u"o valor de %1 (\"%2\", %3 caracteres) é maior do que o cadastro geral aceita (%4)"_s
                                .arg(field, value.left(40))
                                .arg(value.size())
                                .arg(size)};
                }
                row.field(u"CodigoProduto").setValue(copy.code);
                row.field(u"codigofilial").setValue(copy.storeCode);
                row.field(u"filial").setValue(copy.storeName);
                row.field(u"Descricao").setValue(copy.description);
                row.field(u"un").setValue(copy.unit);
                row.field(u"codbarra").setValue(copy.codbarra.toUpper());
                row.field(u"codbarratrib").setValue(copy.codbarratrib);
                row.field(u"codbarrainterno").setValue(copy.codbarrainterno);
                row.field(u"ncm").setValue(copy.ncm);
                row.field(u"cest").setValue(copy.cest);
                row.field(u"horauniao").setValue(copy.time);
                row.field(u"datauniao").setValue(copy.date);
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
