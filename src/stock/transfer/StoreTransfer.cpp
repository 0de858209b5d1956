#include "stock/transfer/StoreTransfer.h"

#include "db/Field.h"
#include "db/Query.h"
#include "db/SqlText.h"
#include "db/Unit.h"
#include "stock/ProductStock.h"

using namespace Qt::StringLiterals;

namespace ardeno::stock {

namespace {

constexpr double exitSupplier = 64; // every exit item names the chain's transfer account
const QString exitSupplierName = u"TRANSFERENCIA VELDRA"_s;

// Column sizes of the transfer tables (the server refuses longer texts).
constexpr int osSize = 10;
constexpr int headerUserSize = 35;
constexpr int nameSize = 50;

QString code(double value)
{
    return db::sql::literal(value);
}

struct ScratchRow
{
    double code = 0;
    QString product;
    double quantity = 0;
    double costPrice = 0;
    double total = 0;
    QDate date;
};

} // namespace

StoreTransfer::StoreTransfer(db::Connection& store, db::Connection& closings)
    : m_store(store)
    , m_closings(closings)
{
    m_store.useLocalWorkTable(scratchTable());
    // The list being prepared outlives its session: a reconnect, or a move to another node of a cluster,
    // finds it on the new session as it was.
    m_store.keepWorkTableRows(scratchTable());
}

QString StoreTransfer::findStatement(const QString& exitCode, const QString& entryCode)
{
    const QString a =
        exitCode.trimmed().isEmpty() ? u"0"_s : db::sql::plainNumber(exitCode, u"código do produto"_s);
    const QString b =
        entryCode.trimmed().isEmpty() ? u"0"_s : db::sql::plainNumber(entryCode, u"código do produto"_s);
    return u"SELECT "
           u"controle,codigoproduto,descricao,precocusto,quantidade,codigogrupo,descricaogrupo,precovenda,"
           "ativo,dataprocessamento, codigogrife,descricaogrife,codigofornecedor,nomefornecedor,referencia,"
           "custonovo,custoatual,valorcomIPI FROM Produto WHERE (Ativo=\"S\") and (Descricao <> \"\") and "
           "(Codigoproduto = "_s +
           a + u") or (Codigoproduto = "_s + b + u")"_s;
}

QString StoreTransfer::findByLabelStatement(const QString& typed)
{
    return u"SELECT * FROM Produto WHERE Codigoproduto = "_s +
           db::sql::plainNumber(typed, u"código do produto"_s);
}

QString StoreTransfer::employeeStatement()
{
    return u"Select Codigofuncionario,NomeFuncionario,Ativo from Funcionario\nWhere Ativo='S'\nOrder by "
           "NomeFuncionario"_s;
}

QString StoreTransfer::missingProductMessage(double product)
{
    return u"Produto %1 não está mais cadastrado: não foi transferido e o estoque não foi alterado."_s.arg(
        code(product));
}

qint64 StoreTransfer::drawNumber()
{
    db::Query numbers(&m_closings);
    numbers.setSql(u"Select * from numerotransferencia where codigonota < 0"_s);
    numbers.open();
    numbers.append();
    numbers.field(u"dataprocessamento").setValue(QDateTime::currentDateTime());
    numbers.post();
    const qint64 number = numbers.field(u"codigonota").asInteger();
    if (number <= 0)
        throw db::Error(u"O servidor não devolveu o número da transferência."_s);
    return number;
}

void StoreTransfer::emptyScratch()
{
    m_store.execute(u"TRUNCATE TABLE "_s + scratchTable());
    m_emptyPending = false;
}

void StoreTransfer::emptyPending()
{
    if (m_emptyPending)
        emptyScratch();
}

int StoreTransfer::addToScratch(const ScratchLine& line)
{
    emptyPending();
    db::Query scratch(&m_store);
    scratch.setSql(u"select * from itenssaidatemp where Contador < 0"_s);
    scratch.open();
    scratch.append();
    const TransferProduct& p = line.product;
    scratch.field(u"PrecoCusto").setValue(p.costPrice);
    scratch.field(u"Preco").setValue(line.price);
    scratch.field(u"Codigoproduto").setValue(p.code);
    scratch.field(u"Produto").setValue(p.description);
    scratch.field(u"CodigoGrupo").setValue(p.groupCode);
    scratch.field(u"grupo").setValue(p.group);
    scratch.field(u"CodigoGrife").setValue(p.brandCode);
    scratch.field(u"grife").setValue(p.brand);
    scratch.field(u"codigofornecedor").setValue(p.supplierCode);
    scratch.field(u"fornecedor").setValue(p.supplier);
    scratch.field(u"referencia").setValue(p.reference);
    scratch.field(u"custonovo").setValue(p.newCost);
    scratch.field(u"custoatual").setValue(p.currentCost);
    scratch.field(u"Ipi").setValue(p.withIpi);
    scratch.field(u"Codigonota").setValue(line.transferNumber);
    scratch.field(u"Qt").setValue(line.quantity);
    scratch.field(u"totalcusto").setValue(line.quantity * line.price);
    scratch.field(u"total").setValue(line.quantity * line.price);
    scratch.field(u"Data").setValue(line.date);
    scratch.field(u"hora").setValue(line.time.left(15));
    scratch.field(u"usuario").setValue(line.login);
    scratch.post();
    return static_cast<int>(scratch.field(u"Contador").asInteger());
}

double StoreTransfer::scratchTotal()
{
    emptyPending();
    return m_store.selectValue(u"select coalesce(sum(total), 0) from itenssaidatemp"_s).toDouble();
}

TransferResult StoreTransfer::confirm(TransferMovement movement, const TransferHeader& h)
{
    const bool exit = movement == TransferMovement::Exit;
    const QString origin = exit ? u"SAIDA"_s : u"ENTRADA"_s;
    const QString type = exit ? u"S"_s : u"E"_s;
    const QString os = h.serviceOrder.trimmed().left(osSize);
    const QTime time = h.now.time();
    emptyPending();

    // The unit reads the scratch rows the clerk added before it: a new session holds them too.
    TransferResult done = db::runUnit(m_store, u"confirmar a transferência"_s, [&] {
        TransferResult result;

        db::Query employees(&m_store);
        employees.setSql(employeeStatement());
        employees.open();
        const double employee = employees.isEmpty() ? 0 : employees.field(u"Codigofuncionario").asFloat();

        db::Query scratch(&m_store);
        scratch.setSql(u"select * from itenssaidatemp order by Contador"_s);
        scratch.open();
        QList<ScratchRow> rows;
        for (scratch.first(); !scratch.eof(); scratch.next())
            rows.append({scratch.field(u"Codigoproduto").asFloat(), scratch.field(u"Produto").asString(),
                         scratch.field(u"Qt").asFloat(), scratch.field(u"PrecoCusto").asFloat(),
                         scratch.field(u"total").asFloat(), scratch.field(u"Data").asDate()});
        QList<double> codes;
        for (const ScratchRow& row : std::as_const(rows))
            codes << row.code;
        ProductStock products(m_store, codes);
        // The header carries the date of the last product added, as the list stands on it.
        const QDate date = rows.isEmpty() ? h.now.date() : rows.last().date;

        db::Query header(&m_store);
        header.setSql(u"select * from transferencia where Codigonota < 0"_s);
        header.open();
        header.append();
        header.field(u"CodigoFuncionario").setValue(employee);
        header.field(u"NomeFuncionario").setValue(QString());
        header.field(u"CodigoFornecedor").setValue(h.storeCode);
        header.field(u"NomeFornecedor").setValue(h.storeName.left(nameSize));
        header.field(u"origem").setValue(origin);
        header.field(u"Tipo").setValue(type);
        header.field(u"Fechada").setValue(u"1"_s);
        header.field(u"OS").setValue(os);
        header.field(u"nome").setValue(QString());
        header.field(u"usuario").setValue(h.login.left(headerUserSize));
        header.field(u"hora").setValue(time);
        header.field(u"Data").setValue(date);
        header.field(u"Valor").setValue(0.0);
        header.post();
        result.header = static_cast<int>(header.field(u"Codigonota").asInteger());
        if (result.header <= 0)
            throw db::Error(u"O servidor não devolveu o número da transferência."_s);

        db::Query items(&m_store);
        items.setSql(u"select * from itenstransferencia where Contador < 0"_s);
        items.open();
        for (const ScratchRow& row : std::as_const(rows)) {
            if (!products.add(row.code, exit ? -row.quantity : row.quantity)) {
                result.missing.append(row.code);
                continue;
            }
            items.append();
            items.field(u"Preco").setValue(row.costPrice);
            items.field(u"Custo").setValue(row.costPrice);
            items.field(u"Codigoproduto").setValue(row.code);
            items.field(u"CodigoFuncionario").setValue(employee);
            items.field(u"NomeFuncionario").setValue(QString());
            items.field(u"Produto").setValue(row.product.left(nameSize));
            items.field(u"CodigoFornecedor").setValue(exit ? exitSupplier : h.storeCode);
            items.field(u"Fornecedor").setValue(exit ? exitSupplierName : h.storeName.left(nameSize));
            items.field(u"Codigonota").setValue(static_cast<double>(result.header));
            items.field(u"Qt").setValue(row.quantity);
            items.field(u"Data").setValue(row.date);
            items.field(u"Tipo").setValue(type);
            items.field(u"origem").setValue(origin);
            items.field(u"Os").setValue(os);
            items.field(u"Nome").setValue(exit ? h.login.left(nameSize) : code(h.storeCode));
            items.field(u"usuario").setValue(h.login.left(nameSize));
            items.field(u"hora").setValue(time);
            items.post();
            ++result.items;
            result.value += row.total;
        }
        m_store.execute(u"UPDATE transferencia SET Valor = "_s + db::sql::literal(result.value) +
                        u" WHERE Codigonota = "_s + QString::number(result.header));
        return result;
    });
    if (exit) {
        // The transfer is stored: a failure to empty the list (a link lost now) is no failure of it. A lost
        // session took its list along; otherwise the list is emptied before its next use.
        m_emptyPending = true;
        try {
            emptyScratch();
        } catch (const db::Error&) {
            // Still pending: the next use of the list empties it first.
        }
    }
    return done;
}

} // namespace ardeno::stock
