#include "stock/transfer/StoreTransfer.h"

#include "db/Field.h"
#include "db/InsertRows.h"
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

// A text as the transfer tables take it: one with control or direction characters is refused, as every
// stored text is.
QString text(const QString& value, const QString& column)
{
    if (db::hasForbiddenCharacters(value))
        throw db::Error(db::refusedValueMessage(value, column));
    return value;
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
    // A unit of its own: its marker row settles a COMMIT lost on its way, so one press never draws two
    // numbers, nor shows one the server did not keep.
    const QDateTime now = QDateTime::currentDateTime();
    return db::runUnit(m_closings, u"numerar a transferência"_s, [&] {
        db::InsertRows number(m_closings, u"numerotransferencia"_s);
        number.row().set(u"dataprocessamento"_s, now);
        m_closings.execute(number.statement());
        const auto drawn = static_cast<qint64>(m_closings.lastInsertId());
        if (drawn <= 0)
            throw db::Error(u"O servidor não devolveu o número da transferência."_s);
        return drawn;
    });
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

        // Every stock change waits in the queue; a product no longer registered is skipped.
        QList<ScratchRow> moved;
        for (const ScratchRow& row : std::as_const(rows)) {
            if (!products.add(row.code, exit ? -row.quantity : row.quantity)) {
                result.missing.append(row.code);
                continue;
            }
            moved.append(row);
            result.value += row.total;
        }
        result.items = static_cast<int>(moved.size());

        // The header goes with the stock changes; its generated key numbers the items.
        db::InsertRows header(m_store, u"transferencia"_s);
        header.row()
            .set(u"CodigoFuncionario"_s, employee)
            .set(u"NomeFuncionario"_s, QString())
            .set(u"CodigoFornecedor"_s, h.storeCode)
            .set(u"NomeFornecedor"_s, text(h.storeName.left(nameSize), u"NomeFornecedor"_s))
            .set(u"origem"_s, origin)
            .set(u"Tipo"_s, type)
            .set(u"Fechada"_s, u"1"_s)
            .set(u"OS"_s, text(os, u"OS"_s))
            .set(u"nome"_s, QString())
            .set(u"usuario"_s, text(h.login.left(headerUserSize), u"usuario"_s))
            .set(u"hora"_s, time)
            .set(u"Data"_s, date)
            .set(u"Valor"_s, result.value);
        m_store.execute(header.statement());
        result.header = static_cast<int>(m_store.lastInsertId());
        if (result.header <= 0)
            throw db::Error(u"O servidor não devolveu o número da transferência."_s);

        // The items in one statement, sent with the COMMIT.
        db::InsertRows items(m_store, u"itenstransferencia"_s);
        for (const ScratchRow& row : std::as_const(moved))
            items.row()
                .set(u"Preco"_s, row.costPrice)
                .set(u"Custo"_s, row.costPrice)
                .set(u"Codigoproduto"_s, row.code)
                .set(u"CodigoFuncionario"_s, employee)
                .set(u"NomeFuncionario"_s, QString())
                .set(u"Produto"_s, text(row.product.left(nameSize), u"Produto"_s))
                .set(u"CodigoFornecedor"_s, exit ? exitSupplier : h.storeCode)
                .set(u"Fornecedor"_s,
                     text(exit ? exitSupplierName : h.storeName.left(nameSize), u"Fornecedor"_s))
                .set(u"Codigonota"_s, static_cast<double>(result.header))
                .set(u"Qt"_s, row.quantity)
                .set(u"Data"_s, row.date)
                .set(u"Tipo"_s, type)
                .set(u"origem"_s, origin)
                .set(u"Os"_s, text(os, u"Os"_s))
                .set(u"Nome"_s, text(exit ? h.login.left(nameSize) : code(h.storeCode), u"Nome"_s))
                .set(u"usuario"_s, text(h.login.left(nameSize), u"usuario"_s))
                .set(u"hora"_s, time);
        items.queue();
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
