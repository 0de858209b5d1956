#include "stock/transfer/TransferCancellation.h"

#include "app/ConnectionSections.h"
#include "db/Field.h"
#include "db/Query.h"
#include "db/SqlText.h"
#include "db/Unit.h"
#include "stock/ProductStock.h"

#include <QRegularExpression>
#include <vector>

using namespace Qt::StringLiterals;

namespace ardeno::stock {

namespace {

const QString workingDatabase = u"oticasestoque"_s;
const QString headerList = u"transferenciatemp"_s;
const QString itemList = u"itenstransferenciatemp"_s;

QString between(const ChainStore& store)
{
    return u" and (origem =\"ENTRADA\") AND codigofornecedor="_s + QString::number(store.supplier);
}

} // namespace

const QList<ChainStore>& chainStores()
{
    static const QList<ChainStore> stores{
        {u"BOREL"_s, u"rivozivevi"_s, 64},
        {u"K4 "_s, u"k4"_s, 71},
        {u"MIRTE"_s, u"oticamirte"_s, 124},
        {u"TREVANO"_s, u"oticatrevano"_s, 181},
    };
    return stores;
}

TransferCancellation::TransferCancellation(const db::ConnectionParams& server)
    : m_working(std::make_unique<db::Connection>(u"MyEstoque"_s))
    , m_store(std::make_unique<db::Connection>(u"MyLojaSaida"_s))
{
    // Both sessions follow the program's lost-connection rule, as the data module's do: a session lost
    // (a server restarted, a cluster node gone) is opened again, on the next node, and what it was doing
    // runs again; a unit whose COMMIT was on its way is settled by its marker row.
    m_working->setLostHandler([this](db::Connection&, const db::ConnectionLoss&, db::RetryAction& action) {
        app::applyRetryRule(m_workingLosses, action);
    });
    m_store->setLostHandler([this](db::Connection&, const db::ConnectionLoss&, db::RetryAction& action) {
        app::applyRetryRule(m_storeLosses, action);
    });
    db::ConnectionParams working = server;
    working.database = workingDatabase;
    working.connectTimeout = 120;
    m_working->setParams(working);
    // The session's own copies, also after a reconnect: never the rows of another workstation.
    m_working->useLocalWorkTable(headerList);
    m_working->useLocalWorkTable(itemList);
    m_working->connect();

    db::ConnectionParams store = server;
    store.database = chainStores().first().database;
    store.connectTimeout = 120;
    m_store->setParams(store);
    m_store->connect();
    m_storeDatabase = store.database;
}

TransferCancellation::~TransferCancellation() = default;

QStringList TransferCancellation::scriptLines()
{
    QStringList lines{u"set @Mdata :=':Mdata';"_s, u"set @Mos   :=':Mos';"_s,
                      u"drop table if exists oticasestoque.transferenciatemp;"_s,
                      u"Create table oticasestoque.transferenciatemp"_s, u"select * from ("_s};
    bool first = true;
    for (const ChainStore& s : chainStores()) {
        if (!first)
            lines.append(u"union"_s);
        first = false;
        lines.append(u"select `codigonota`,`os`,`data`,`Origem`,`codigofornecedor`,`nomefornecedor`,"
                     "`nomeFuncionario`,`Valor`, '%1' loja from %1.transferencia where (data =@Mdata)and "
                     "os=@Mos"_s.arg(s.database));
    }
    lines.append(u") a;"_s);
    lines.append(u"drop table if exists oticasestoque.Itenstransferenciatemp;"_s);
    lines.append(u"Create table oticasestoque.Itenstransferenciatemp"_s);
    lines.append(u"select * from ("_s);
    first = true;
    for (const ChainStore& s : chainStores()) {
        if (!first)
            lines.append(u"union"_s);
        first = false;
        lines.append(u"select `contador`,`codigonota`,`os`,`data`,`Origem`,`codigoproduto`, "
                     "`qt`,`produto`,`preco`,  '%1' loja from %1.Itenstransferencia where (data =@Mdata) "
                     "and os=@Mos"_s.arg(s.database));
    }
    lines.append(u") a;"_s);
    return lines;
}

QString TransferCancellation::preparedScript(const QDate& date, const QString& serviceOrder) const
{
    QString text = scriptLines().join(u'\n');
    // Each placeholder becomes one quoted literal (the quotes around it in the stored text included),
    // so nothing typed in the number can end the text and run as a statement.
    const auto substitute = [&text](const QString& name, const QString& literal) {
        text.replace(u"'"_s + name + u"'"_s, literal, Qt::CaseInsensitive);
        text.replace(name, literal, Qt::CaseInsensitive);
    };
    substitute(u":Mdata"_s, m_working->quote(date.toString(u"yyyy-MM-dd"_s)));
    substitute(u":Mos"_s, m_working->quote(serviceOrder));
    // The working tables are the session's own temporary tables.
    static const QRegularExpression drop(
        u"^drop table if exists (oticasestoque\\.(?:Itens)?transferenciatemp;)$"_s,
        QRegularExpression::MultilineOption | QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression create(u"^Create table (oticasestoque\\.(?:Itens)?transferenciatemp)$"_s,
                                           QRegularExpression::MultilineOption |
                                               QRegularExpression::CaseInsensitiveOption);
    text.replace(drop, u"drop temporary table if exists \\1"_s);
    text.replace(create, u"Create temporary table \\1"_s);
    return text;
}

void TransferCancellation::buildList(const QDate& date, const QString& serviceOrder)
{
    m_listSession = 0;
    m_working->executeBatch(preparedScript(date, serviceOrder));
    m_listSession = m_working->session();
}

void TransferCancellation::chooseStore(const ChainStore& store)
{
    // A store the session is on already takes no trip to choose it.
    if (m_storeDatabase == store.database && m_store->database() == store.database)
        return;
    m_storeDatabase.clear(); // unsure until the server said yes
    m_store->setDatabase(store.database);
    m_storeDatabase = store.database;
}

QString TransferCancellation::storeHeadersStatement(const ChainStore& store)
{
    if (store.database == chainStores().first().database)
        return u"SELECT * FROM TRANSferencia Where (data BETWEEN CURDATE() - INTERVAL 1 year AND CURDATE())"_s +
               between(store);
    return u"SELECT * FROM TRANSferencia Where data BETWEEN CURDATE() - INTERVAL 1 year AND CURDATE()"_s +
           between(store);
}

QString TransferCancellation::storeItemsStatement(const ChainStore& store)
{
    return u"SELECT * FROM ItensTRANSferencia Where data BETWEEN CURDATE() - INTERVAL 1 year AND CURDATE()"_s +
           between(store);
}

QString TransferCancellation::searchStatement(const QString& serviceOrder) const
{
    return u"SELECT * FROM TRANSferencia Where(data BETWEEN CURDATE() - INTERVAL 1 year AND CURDATE()) and os ="_s +
           m_store->quote(serviceOrder.trimmed());
}

QString TransferCancellation::searchItemsStatement(const QString& serviceOrder) const
{
    return u"SELECT * FROM ItensTRANSferencia Where Os ="_s + m_store->quote(serviceOrder.trimmed());
}

QString TransferCancellation::listStatement(const QString& serviceOrder) const
{
    return u"SELECT * FROM TRANSferenciatemp Where (data =:Mdata) and Os ="_s +
           m_working->quote(serviceOrder.trimmed());
}

QString TransferCancellation::listItemsStatement(const QString& serviceOrder) const
{
    return u"SELECT * FROM ItensTRANSferenciatemp Where (data =:Mdata) and Os ="_s +
           m_working->quote(serviceOrder.trimmed());
}

QList<StoreCancellation> TransferCancellation::cancel(const QDate& date, const QString& serviceOrder)
{
    const QString number = serviceOrder.trimmed();
    // The cancellation list is this session's own (nobody else changes it): read once, it tells which
    // origins each store holds. A session lost since the search took the list along, and the new one
    // starts with its tables empty: the list is built again then, from the stores as they stand now (a
    // store cancelled already holds none of the order's rows), rather than read empty as if there were
    // nothing left to cancel.
    db::Query list(m_working.get());
    list.setSql(listStatement(number));
    list.setParam(u"Mdata"_s, date);
    for (int attempt = 1;; ++attempt) {
        m_working->ensureSession();
        if (m_working->session() != m_listSession)
            buildList(date, number);
        list.close();
        list.open();
        if (m_working->session() == m_listSession)
            break;
        // Lost again, the read repeated on yet another session.
        if (attempt == 2)
            throw db::ConnectionLostError(db::workTablesLostMessage(u"cancelar a transferência"_s));
    }
    QList<std::pair<ChainStore, QStringList>> visits;
    for (const ChainStore& store : chainStores()) {
        QStringList listed;
        for (list.first(); !list.eof(); list.next())
            if (list.field(u"loja").asString().compare(store.database, Qt::CaseInsensitive) == 0)
                listed.append(list.field(u"origem").asString().toUpper());
        // Exit first, then entry, as the window always did.
        QStringList origins;
        for (const QString& origin : {u"SAIDA"_s, u"ENTRADA"_s})
            if (listed.contains(origin))
                origins.append(origin);
        if (!origins.isEmpty())
            visits.append({store, origins});
    }

    QList<StoreCancellation> done;
    QList<ChainStore> cancelled;
    try {
        for (const auto& [store, origins] : std::as_const(visits)) {
            chooseStore(store);
            done.append(cancelStore(store, origins, date, number));
            cancelled.append(store);
        }
    } catch (const db::ConnectionLostError&) {
        // The server is away: the stores cancelled before stay in the list, where a new "Confirna" finds
        // nothing left to give back in them.
        throw;
    } catch (const db::Error&) {
        // The stores cancelled before the failure leave the list all the same; the others stay in it.
        try {
            removeFromList(cancelled, date, number);
        } catch (const db::Error&) {
            // They stay listed: visiting them again gives nothing back.
        }
        throw;
    }
    removeFromList(cancelled, date, number);
    return done;
}

QList<StoreCancellation> TransferCancellation::cancelStore(const ChainStore& store,
                                                           const QStringList& origins, const QDate& date,
                                                           const QString& number)
{
    const QString quoted = m_store->quote(number);
    return db::runUnit(*m_store, u"cancelar a transferência na loja %1"_s.arg(store.database), [&] {
        struct Item
        {
            qint64 key = 0;
            double product = 0;
            double quantity = 0;
            quint64 deleted = 0; // rows this transaction deleted
        };
        struct Side
        {
            StoreCancellation result;
            QList<qint64> headers;
            std::vector<Item> items;
        };
        std::vector<Side> sides;
        sides.reserve(static_cast<size_t>(origins.size()));
        QList<double> codes;
        for (const QString& origin : origins) {
            Side& side = sides.emplace_back(Side{{store.database, origin, 0, 0, {}}, {}, {}});
            const QString kind = u"(Origem=\""_s + origin + u"\")"_s;
            db::Query headers(m_store.get());
            headers.setSql(u"SELECT * FROM TRANSferencia Where (data =:Mdata) and "_s + kind +
                           u" and os ="_s + quoted);
            headers.setParam(u"Mdata"_s, date);
            headers.open();
            if (headers.isEmpty())
                continue;
            for (headers.first(); !headers.eof(); headers.next())
                side.headers.append(headers.field(u"Codigonota").asInteger());

            db::Query items(m_store.get());
            items.setSql(u"SELECT * FROM ItensTransferencia WHERE (data =:Mdata) and "_s + kind +
                         u" and os ="_s + quoted);
            items.setParam(u"Mdata"_s, date);
            items.open();
            for (items.first(); !items.eof(); items.next()) {
                side.items.push_back({items.field(u"Contador").asInteger(),
                                      items.field(u"Codigoproduto").asFloat(), items.field(u"Qt").asFloat()});
                codes << side.items.back().product;
            }
        }

        // Only a row this transaction deletes gives its stock back: a second cancellation, or one running
        // at the same time on another workstation, finds it gone and gives nothing. The deletions go with
        // the products' lock, and what each deleted is known when the lock is taken.
        for (Side& side : sides) {
            for (Item& item : side.items)
                m_store->queueWrite(u"DELETE FROM itenstransferencia WHERE Contador = "_s +
                                        QString::number(item.key),
                                    [&item](quint64 matched) { item.deleted = matched; });
            for (const qint64 header : std::as_const(side.headers))
                m_store->queueWrite(
                    u"DELETE FROM transferencia WHERE Codigonota = "_s + QString::number(header),
                    [&side](quint64 matched) { side.result.headers += static_cast<int>(matched); });
        }
        ProductStock products(*m_store, codes);
        m_store->flushWrites(); // no product to lock: the deletions' answers are needed all the same

        QList<StoreCancellation> result;
        for (Side& side : sides) {
            for (const Item& item : side.items) {
                if (item.deleted != 1)
                    continue;
                ++side.result.items;
                // Only an active product of this store takes its stock back.
                if (!products.active(item.product)) {
                    side.result.inactive.append(item.product);
                    continue;
                }
                products.add(item.product, side.result.origin == u"SAIDA" ? item.quantity : -item.quantity);
            }
            result.append(side.result);
        }
        return result;
    });
}

void TransferCancellation::removeFromList(const QList<ChainStore>& stores, const QDate& date,
                                          const QString& number)
{
    if (stores.isEmpty())
        return;
    const QString quoted = m_working->quote(number);
    db::runUnit(*m_working, u"tirar a transferência da lista de cancelamento"_s, [&] {
        for (const ChainStore& store : stores) {
            const bool firstStore = store.database == chainStores().first().database;
            const QString loja = u"(loja=\""_s + store.database + u"\")"_s;
            db::Query items(m_working.get());
            items.setSql(u"DELETE FROM ItensTransferenciatemp WHERE (data =:Mdata)"_s +
                         (firstStore ? u" and "_s : u"and "_s) + loja + u" and os ="_s + quoted);
            items.setParam(u"Mdata"_s, date);
            m_working->queueWrite(items.expandedSql());
            db::Query headers(m_working.get());
            headers.setSql(u"DELETE FROM transferenciatemp WHERE(data =:Mdata) and "_s + loja +
                           u" and os ="_s + quoted);
            headers.setParam(u"Mdata"_s, date);
            m_working->queueWrite(headers.expandedSql());
        }
    });
}

} // namespace ardeno::stock
