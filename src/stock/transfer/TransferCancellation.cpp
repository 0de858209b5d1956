#include "stock/transfer/TransferCancellation.h"

#include "db/Field.h"
#include "db/Query.h"
#include "db/SqlText.h"
#include "db/Unit.h"
#include "stock/ProductStock.h"

#include <QRegularExpression>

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
    m_working->executeBatch(preparedScript(date, serviceOrder));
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
    QList<StoreCancellation> done;
    bool firstStore = true;
    for (const ChainStore& store : chainStores()) {
        // The cancellation list read again: which origins this store holds.
        db::Query list(m_working.get());
        list.setSql(listStatement(number));
        list.setParam(u"Mdata"_s, date);
        list.open();
        QStringList origins;
        for (list.first(); !list.eof(); list.next()) {
            if (list.field(u"loja").asString().compare(store.database, Qt::CaseInsensitive) != 0)
                continue;
            const QString origin = list.field(u"origem").asString().toUpper();
            if ((origin == u"SAIDA" || origin == u"ENTRADA") && !origins.contains(origin))
                origins.append(origin);
        }
        if (!origins.isEmpty()) {
            m_store->setDatabase(store.database);
            // Exit first, then entry, as the window always did.
            for (const QString& origin : {u"SAIDA"_s, u"ENTRADA"_s})
                if (origins.contains(origin))
                    done.append(cancelSide(store, origin, date, number));
            removeFromList(store, firstStore, date, number);
        }
        firstStore = false;
    }
    return done;
}

StoreCancellation TransferCancellation::cancelSide(const ChainStore& store, const QString& origin,
                                                   const QDate& date, const QString& number)
{
    const QString quoted = m_store->quote(number);
    const QString kind = u"(Origem=\""_s + origin + u"\")"_s;
    return db::runUnit(*m_store, u"cancelar a transferência na loja %1"_s.arg(store.database), [&] {
        StoreCancellation result{store.database, origin, 0, 0, {}};

        db::Query headers(m_store.get());
        headers.setSql(u"SELECT * FROM TRANSferencia Where (data =:Mdata) and "_s + kind + u" and os ="_s +
                       quoted);
        headers.setParam(u"Mdata"_s, date);
        headers.open();
        if (headers.isEmpty())
            return result;

        db::Query items(m_store.get());
        items.setSql(u"SELECT * FROM ItensTransferencia WHERE (data =:Mdata) and "_s + kind + u" and os ="_s +
                     quoted);
        items.setParam(u"Mdata"_s, date);
        items.open();
        QList<double> codes;
        for (items.first(); !items.eof(); items.next())
            codes << items.field(u"Codigoproduto").asFloat();
        ProductStock products(*m_store, codes);
        for (items.first(); !items.eof(); items.next()) {
            const QString key = QString::number(items.field(u"Contador").asInteger());
            // Only a row this transaction deletes gives its stock back: a second cancellation, or one
            // running at the same time on another workstation, finds it gone and gives nothing.
            if (m_store->execute(u"DELETE FROM itenstransferencia WHERE Contador = "_s + key) != 1)
                continue;
            ++result.items;
            const double product = items.field(u"Codigoproduto").asFloat();
            // Only an active product of this store takes its stock back.
            if (!products.active(product)) {
                result.inactive.append(product);
                continue;
            }
            const double qt = items.field(u"Qt").asFloat();
            products.add(product, origin == u"SAIDA" ? qt : -qt);
        }
        for (headers.first(); !headers.eof(); headers.next())
            result.headers +=
                static_cast<int>(m_store->execute(u"DELETE FROM transferencia WHERE Codigonota = "_s +
                                                  QString::number(headers.field(u"Codigonota").asInteger())));
        return result;
    });
}

void TransferCancellation::removeFromList(const ChainStore& store, bool firstStore, const QDate& date,
                                          const QString& number)
{
    const QString quoted = m_working->quote(number);
    const QString loja = u"(loja=\""_s + store.database + u"\")"_s;
    db::runUnit(*m_working, u"tirar a transferência da lista de cancelamento"_s, [&] {
        db::Query items(m_working.get());
        items.setSql(u"DELETE FROM ItensTransferenciatemp WHERE (data =:Mdata)"_s +
                     (firstStore ? u" and "_s : u"and "_s) + loja + u" and os ="_s + quoted);
        items.setParam(u"Mdata"_s, date);
        items.execute();
        db::Query headers(m_working.get());
        headers.setSql(u"DELETE FROM transferenciatemp WHERE(data =:Mdata) and "_s + loja + u" and os ="_s +
                       quoted);
        headers.setParam(u"Mdata"_s, date);
        headers.execute();
    });
}

} // namespace ardeno::stock
