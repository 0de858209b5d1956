/*
 * Builds the program's data module: six connections (four with lost-connection handlers), the
 * shared tables and queries bound to them, and the start-up sequence. start() validates the
 * settings and runs runStartSequence(), which gives every connection its section before any
 * connect, opens the store's connection, tries the other three in parallel, and records the ones
 * that could not be opened. requireConnection() later opens a connection a window needs and turns
 * a driver error into a message naming the window and the database. The constructor registers the
 * instance in a file-wide pointer that dm() and hasDm() read. Each lost handler passes its own
 * per-connection counter to applyRetryRule, and lossCount() reads that counter back.
 */
#include "TDM.h"

#include "app/IniFile.h"
#include "app/StockMovementQueries.h"
#include "db/ReadMonitor.h"
#include "ui/Messages.h"

#include <QCoreApplication>
#include <optional>
#include <thread>
#include <vector>

using namespace Qt::StringLiterals;

namespace ardeno::app {

namespace {

// Set by the constructor and cleared by the destructor only while it still points at the instance
// being destroyed, so destroying an older TDM never clears a newer one.
TDM* g_dm = nullptr;

// At start the closings, management and sibling-stock servers are tried at once, each for this long: a
// server that is away delays the start by no more than that. A window that needs one later waits the
// full connect time-out (with the windows painted and a button to stop waiting).
constexpr int kStartConnectTimeout = 10;

} // namespace

// Each dataset is bound to its connection here. Most use MyConnection1 (LOCAL), VirtualEstoque
// uses MyLoja and tbProdutoTarsio uses MyGerenciamento. Nothing is opened until the start sequence
// or a window opens it.
TDM::TDM(QObject* parent)
    : QObject(parent)
    , tbsetup_i(&MyConnection1)
    , tbConfiguracao(&MyConnection1)
    , tbFilial(&MyConnection1)
    , tbProduto(&MyConnection1)
    , VirtualEstoque(&MyLoja)
    , tbEntrada(&MyConnection1)
    , tbSaida(&MyConnection1)
    , tbProdutoTarsio(&MyGerenciamento)
{
    // The most recently constructed TDM is the one dm() returns.
    g_dm = this;
    // The two spare connections are never configured or opened here; they keep their time-outs.
    MyLojaSaida.params().connectTimeout = kConnectTimeout;

    // The lambdas capture this, which is safe to use because the connections are members and are
    // destroyed together with this object.
    MyConnection1.setLostHandler([this](db::Connection& c, const db::ConnectionLoss& l, db::RetryAction& a) {
        MyConnection1ConnectionLost(c, l, a);
    });
    MyLoja.setLostHandler([this](db::Connection& c, const db::ConnectionLoss& l, db::RetryAction& a) {
        MyLojaConnectionLost(c, l, a);
    });
    MyGerenciamento.setLostHandler([this](db::Connection& c, const db::ConnectionLoss& l,
                                          db::RetryAction& a) { MyGerenciamentoConnectionLost(c, l, a); });
    MyTarsioEstoque.setLostHandler([this](db::Connection& c, const db::ConnectionLoss& l,
                                          db::RetryAction& a) { MyTarsioEstoqueConnectionLost(c, l, a); });

    tbsetup_i.setTableName(u"setup_i"_s);
    defineStoreTables(tbFilial, tbConfiguracao);
    tbProduto.setTableName(u"produto"_s);
    tbProduto.setFilter(u"Ativo = 'S'"_s);
    tbProduto.setFilterCaseInsensitive(true);
    VirtualEstoque.setTableName(u"virtualestoque"_s);
    VirtualEstoque.setFilter(u"descricao is not null"_s);
    VirtualEstoque.setFiltered(true);
    // Rows without a description are hidden, and the remaining rows are ordered by descricao.
    VirtualEstoque.setIndexFieldNames(u"descricao"_s);
    defineStockMovementQueries(tbEntrada, tbSaida);
    tbProdutoTarsio.setSql(u"Select * from produto"_s);
}

TDM::~TDM()
{
    // The destructor body runs before any member is destroyed, so each dataset closes while its
    // connection still exists.
    for (db::Dataset* ds :
         std::initializer_list<db::Dataset*>{&tbsetup_i, &tbConfiguracao, &tbFilial, &tbProduto,
                                             &VirtualEstoque, &tbEntrada, &tbSaida, &tbProdutoTarsio})
        ds->close();
    if (g_dm == this)
        g_dm = nullptr;
}

// Precondition: a TDM exists (see hasDm()). Q_ASSERT checks this only in debug builds.
TDM& dm()
{
    Q_ASSERT(g_dm);
    return *g_dm;
}

bool hasDm()
{
    return g_dm != nullptr;
}

// The table name comes from the settings, so start() must have stored them first. Because of IF
// NOT EXISTS, running this on every start leaves an existing table and its rows untouched.
QString TDM::createDeletedProductsStatement()
{
    return u"CREATE TABLE if not exists `"_s + Settings::deletedProductsTable() +
           u"` ( `id` int(11) NOT NULL AUTO_INCREMENT, `codigoproduto` float DEFAULT NULL, `produto` "
           "varchar(100) DEFAULT NULL, `precovenda` decimal(10,2) DEFAULT NULL,`precocusto` "
           "decimal(10,2) "
           "DEFAULT NULL, `quantidade` decimal(10,2) DEFAULT NULL, `computador` varchar(100) DEFAULT "
           "NULL, "
           "`funcionario` varchar(100) DEFAULT NULL, `data` date DEFAULT NULL, `hora` time DEFAULT NULL, "
           "PRIMARY KEY (`id`) ) COLLATE='latin1_swedish_ci' ENGINE=MyISAM ROW_FORMAT=REDUNDANT "
           "AUTO_INCREMENT=0;"_s;
}

bool TDM::start(const QString& iniPath)
{
    IniFile ini;
    try {
        ini = IniFile::load(iniPath);
    } catch (const std::exception& e) {
        // Unreadable (no permission, or not a configuration at all): said once, and the start stops
        // there instead of trying servers with no configuration.
        ui::showError(QString::fromUtf8(e.what()));
        return false;
    }
    // Values the settings reject are reported by the overload below, through invalidValues.
    return start(Settings::read(ini));
}

bool TDM::start(const Settings& read)
{
    // The settings are stored before they are checked, so after a failed start this member still
    // holds what was read.
    settings = read;
    // All rejected values go into one box, one per line, and no connection is tried.
    if (!settings.invalidValues.isEmpty()) {
        ui::showError(settings.invalidValues.join(u"\n"_s));
        return false;
    }
    // Only db::Error is caught here. A failure of LOCAL, of either table open, or of the create
    // statement ends the start; any other exception reaches the caller.
    try {
        runStartSequence();
    } catch (const db::Error& e) {
        ui::showError(e.message());
        return false;
    }
    // Servers that were away do not fail the start; they are named in a single warning after it.
    if (!m_absentAtStart.isEmpty())
        ui::showMessage(absentAtStartMessage(), u"Atenção"_s, QMessageBox::Warning);
    return true;
}

void TDM::runStartSequence()
{
    // Pooling is requested only for LOCAL. The section name is passed as text to
    // configureConnection and to the error messages.
    const struct
    {
        db::Connection* connection = nullptr;
        const ConnectionSection* section = nullptr;
        QStringView sectionName;
        bool pooling = false;
    } order[] = {{&MyConnection1, &settings.LOCAL, u"LOCAL", true},
                 {&MyLoja, &settings.LOJA, u"LOJA", false},
                 {&MyGerenciamento, &settings.GERENCIA, u"GERENCIA", false},
                 {&MyTarsioEstoque, &settings.TARSIO, u"TARSIO", false}};
    // Every connection knows its section before any is opened: one that cannot be opened now is opened
    // when a window needs it, with its own address.
    for (const auto& step : order)
        configureConnection(*step.connection, step.sectionName.toString(), *step.section, step.pooling);
    // The store's own database is the one the program cannot work without.
    try {
        MyConnection1.connect();
    } catch (const db::Error& e) {
        // The message is rebuilt to name the LOCAL section, while the driver's code is kept so
        // callers can still classify the failure.
        throw db::Error(connectionFailure(u"LOCAL"_s, settings.LOCAL, e), e.code());
    }
    // The others are tried at once, each on a thread of its own; those that fail are said once.
    struct Attempt
    {
        db::Connection* connection = nullptr;
        QString section;
        const ConnectionSection* settings = nullptr;
        std::optional<db::Error> failure;
    };
    // Holds three entries, in LOJA, GERENCIA, TARSIO order, because MyConnection1 is skipped.
    std::vector<Attempt> attempts;
    for (const auto& step : order)
        if (step.connection != &MyConnection1)
            attempts.push_back({step.connection, step.sectionName.toString(), step.section, std::nullopt});
    std::vector<std::thread> threads;
    threads.reserve(attempts.size());
    // Every thread keeps a reference to its Attempt. This is valid only because attempts is fully
    // built before this loop and never grows afterwards, so it never reallocates.
    for (Attempt& attempt : attempts) {
        // Since the three attempts run at once, three absent servers delay the start by about one
        // short time-out rather than three.
        attempt.connection->params().connectTimeout = kStartConnectTimeout;
        threads.emplace_back([&attempt] {
            try {
                attempt.connection->connect();
            } catch (const db::Error& e) {
                // Each thread writes only its own Attempt, and the join below makes that write
                // visible to this thread.
                attempt.failure = e;
            }
        });
    }
    // All threads must be joined before failures are read. Destroying a joinable std::thread
    // terminates the program.
    for (std::thread& thread : threads)
        thread.join();
    // Cleared so that a repeated start does not keep lines from an earlier one.
    m_absentAtStart.clear();
    for (Attempt& attempt : attempts) {
        // The full time-out is restored on every attempted connection, failed or not, so a later
        // requireConnection waits the normal time.
        attempt.connection->params().connectTimeout = kConnectTimeout;
        if (attempt.failure)
            m_absentAtStart.append(
                absentConnectionText(attempt.section, *attempt.settings, *attempt.failure));
    }
    // These tables live on LOCAL, which is the only connection guaranteed open at this point.
    tbConfiguracao.open();
    tbsetup_i.open();
    MyConnection1.execute(createDeletedProductsStatement());
}

// Any section other than LOJA or GERENCIA gets the TARSIO consequence text.
QString TDM::absentConnectionText(const QString& section, const ConnectionSection& settings,
                                  const db::Error& failure)
{
    QString without;
    if (section == u"LOJA")
        without =
            u"Sem ele não abrem a posição de estoque, a busca e o relatório de fechamentos de estoque e as "
            "transferências entre lojas."_s;
    else if (section == u"GERENCIA")
        without = u"Sem ele as cópias dos produtos gravados para o cadastro geral da rede ficam guardadas na "
                  "loja e são enviadas quando ele voltar."_s;
    else
        without = u"Sem ele não abre a busca de fechamentos de estoque do outro sistema."_s;
    QString database = sectionDatabase(section, settings);
    // The first letter is raised because the database name opens the bullet line.
    database[0] = database[0].toUpper();
    return u"• %1: %2. %3"_s.arg(database, db::connectFailureReason(failure), without);
}

QString TDM::absentAtStartMessage() const
{
    if (m_absentAtStart.isEmpty())
        return {};
    // Entries are separated by a blank line, each keeping the form "• Name: reason. consequence".
    return u"O programa foi aberto sem estes bancos de dados; cada um será tentado de novo quando uma janela "
           "precisar dele:\n\n"_s +
           m_absentAtStart.join(u"\n\n"_s);
}

void TDM::requireConnection(db::Connection& connection, const QString& window)
{
    if (connection.isConnected())
        return;
    const struct
    {
        const db::Connection* connection = nullptr;
        QStringView section;
        const ConnectionSection* settings = nullptr;
    } sections[] = {{&MyConnection1, u"LOCAL", &settings.LOCAL},
                    {&MyLoja, u"LOJA", &settings.LOJA},
                    {&MyGerenciamento, u"GERENCIA", &settings.GERENCIA},
                    {&MyTarsioEstoque, u"TARSIO", &settings.TARSIO}};
    // A connection missing from the table, such as MyLojaSaida, is named by its own connection
    // name.
    QString database = connection.name();
    for (const auto& s : sections)
        if (s.connection == &connection)
            database = sectionDatabase(s.section.toString(), *s.settings);
    try {
        connection.connect();
    } catch (const db::ReadCancelledError&) {
        throw db::Error(u"Não foi possível abrir %1: a conexão com o %2 foi interrompida. Nada foi "
                        "alterado."_s.arg(window, database));
    } catch (const db::Error& e) {
        // An unreachable server calls for a later retry; any other cause points the clerk to the
        // Admin.ini section.
        const QString next = db::connectFailure(e.code()) == db::ConnectFailure::Unreachable
                                 ? u"tente de novo quando o servidor voltar a responder"_s
                                 : u"confira essa seção do Admin.ini com o administrador"_s;
        throw db::Error(u"Não é possível abrir %1 agora: o %2 não está disponível: %3. Nada foi alterado; "
                        "%4."_s.arg(window, database, db::connectFailureReason(e), next),
                        e.code());
    }
}

void TDM::disconnectAll()
{
    for (db::Connection* c :
         {&MyConnection1, &MyGerenciamento, &MyTarsioEstoque, &MyLoja, &MyLojaSaida, &MyLojaEntrada})
        c->disconnect();
}

StoreIdentity TDM::storeIdentity()
{
    return readStoreIdentity(tbFilial, tbConfiguracao);
}

// Returns 0 for any connection without a handler, such as the two spare ones.
int TDM::lossCount(const db::Connection& connection) const
{
    if (&connection == &MyConnection1)
        return m_lossMyConnection1;
    if (&connection == &MyLoja)
        return m_lossMyLoja;
    if (&connection == &MyGerenciamento)
        return m_lossMyGerenciamento;
    if (&connection == &MyTarsioEstoque)
        return m_lossMyTarsioEstoque;
    return 0;
}

// The connection and loss details are ignored; only the per-connection counter and the retry
// action are passed on.
void TDM::MyConnection1ConnectionLost(db::Connection&, const db::ConnectionLoss&, db::RetryAction& action)
{
    applyRetryRule(m_lossMyConnection1, action);
}

void TDM::MyLojaConnectionLost(db::Connection&, const db::ConnectionLoss&, db::RetryAction& action)
{
    applyRetryRule(m_lossMyLoja, action);
}

void TDM::MyGerenciamentoConnectionLost(db::Connection&, const db::ConnectionLoss&, db::RetryAction& action)
{
    applyRetryRule(m_lossMyGerenciamento, action);
}

void TDM::MyTarsioEstoqueConnectionLost(db::Connection&, const db::ConnectionLoss&, db::RetryAction& action)
{
    applyRetryRule(m_lossMyTarsioEstoque, action);
}

} // namespace ardeno::app
