#include "stock/exchange/ExchangeClosing.h"

#include "db/InsertRows.h"
#include "db/Query.h"
#include "db/RowValues.h"
#include "db/Unit.h"
#include "stock/ProductStock.h"

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

namespace ardeno::stock {

namespace {

// The values of a row a close writes are texts cut to their column's width, as the window's fields cut
// what they hold, so a long product text never refuses the whole close; a value read from a row that may
// be missing stays NULL.
QVariant text(const QString& value, int width)
{
    return value.left(width);
}
QVariant text(const QVariant& value, int width)
{
    return value.isNull() ? QVariant() : QVariant(value.toString().left(width));
}
QVariant number(const QVariant& value)
{
    return value.isNull() ? QVariant() : QVariant(value.toDouble());
}

struct Item
{
    qint64 counter = 0;
    double product = 0;
    double quantity = 0;
    double price = 0;
};

// An item that moves no goods, or moves them the wrong way (a return of -5 would take stock out).
const Item* firstWithoutQuantity(const std::vector<Item>& rows)
{
    for (const Item& item : rows)
        if (!(item.quantity > 0))
            return &item;
    return nullptr;
}

// The plain number form of codes written as text ("806").
QString plain(qint64 number)
{
    return QString::number(number);
}

// A half's header and its items, read and locked by one statement: one row per item in list order (a
// header without items gives one row whose item columns are null; no header, no row), each row also
// carrying the values of the exchange the close writes (the totals, the other half's store).
class LockedHalf
{
public:
    LockedHalf(db::Connection& connection, const QString& statement)
        : m_rows(&connection)
    {
        m_rows.setSql(statement);
        m_rows.open();
        const int counter = m_rows.fieldIndex(u"Contador");
        const int product = m_rows.fieldIndex(u"codigoproduto");
        const int quantity = m_rows.fieldIndex(u"qt");
        const int price = m_rows.fieldIndex(u"preco");
        m_items.reserve(static_cast<size_t>(m_rows.rowCount()));
        for (int row = 0; row < m_rows.rowCount(); ++row) {
            const QVariant key = m_rows.value(row, counter);
            if (key.isNull())
                continue;
            m_items.push_back({key.toLongLong(), m_rows.value(row, product).toDouble(),
                               m_rows.value(row, quantity).toDouble(), m_rows.value(row, price).toDouble()});
        }
    }

    bool found() const { return m_rows.rowCount() > 0; }
    // A value of the header's part of the rows (the same in each).
    QVariant value(QAnyStringView column) const { return m_rows.value(0, m_rows.fieldIndex(column)); }
    const std::vector<Item>& items() const { return m_items; }

private:
    db::Query m_rows;
    std::vector<Item> m_items;
};

// The header's Fechada under a row lock, so that two workstations cannot change the same note at once.
// Null when there is no such header.
QVariant lockedClosedMark(db::Connection& connection, const QString& table, qint64 noteCode)
{
    db::Query q(&connection);
    q.setSql(u"SELECT Codigonota, Fechada FROM "_s + table + u" WHERE Codigonota = "_s + plain(noteCode) +
             u" FOR UPDATE"_s);
    q.open();
    if (q.isEmpty())
        return {};
    return q.field(u"Fechada").asString();
}

// Changes the stock of the items' products, locked in `products` (each change queued to go with the
// unit's next trip); items whose product does not exist change nothing and are returned.
QList<double> changeStock(ProductStock& products, const std::vector<Item>& rows, double sign)
{
    QList<double> missing;
    for (const Item& item : rows)
        if (!products.add(item.product, sign * item.quantity))
            missing << item.product;
    return missing;
}

QList<double> productCodes(const std::vector<Item>& rows)
{
    QList<double> codes;
    for (const Item& item : rows)
        codes << item.product;
    return codes;
}

// How both closes open: the half's header and items locked and checked. Sets result.outcome and gives
// false when the close stops here: no header (`missing`'s outcome), the header already closed,
// `beforeItems` (a check of the half itself) not passed, no items, or an item without a quantity.
bool checkHalf(const LockedHalf& half, CloseResult& result, const std::function<CloseOutcome()>& missing,
               const std::function<CloseOutcome()>& beforeItems)
{
    if (!half.found())
        result.outcome = missing();
    else if (half.value(u"Fechada").toString() == u"1"_s)
        result.outcome = CloseOutcome::AlreadyClosed;
    else
        result.outcome = beforeItems();
    if (result.outcome != CloseOutcome::Closed)
        return false;
    if (half.items().empty()) {
        result.outcome = CloseOutcome::NoItems;
        return false;
    }
    if (const Item* bad = firstWithoutQuantity(half.items())) {
        result.outcome = CloseOutcome::BadQuantity;
        result.badProduct = bad->product;
        return false;
    }
    return true;
}

// The total of a note's items as the window's total queries compute it, as a statement of its own or
// as a column of the locking read.
QString totalQuery(const QString& table, qint64 noteCode)
{
    return u"SELECT SUM(Qt * Preco) Total FROM "_s + table + u" WHERE Codigonota = "_s + plain(noteCode);
}

double total(db::Connection& connection, const QString& table, qint64 noteCode)
{
    return connection.selectValue(totalQuery(table, noteCode)).toDouble();
}

} // namespace

double ExchangeClosing::incomingTotal(db::Connection& connection, qint64 noteCode)
{
    return total(connection, u"Itensnota"_s, noteCode);
}

double ExchangeClosing::outgoingTotal(db::Connection& connection, qint64 noteCode)
{
    return total(connection, u"ItensSaida"_s, noteCode);
}

CloseOutcome ExchangeClosing::deleteIncomingNote(db::Connection& connection, qint64 noteCode)
{
    return db::runUnit(connection, u"excluir a nota"_s, [&] {
        const QVariant closed = lockedClosedMark(connection, u"nota"_s, noteCode);
        if (closed.isNull())
            return CloseOutcome::NotStarted;
        if (closed.toString() == u"1"_s)
            return CloseOutcome::AlreadyClosed;
        // The note is locked and open: both deletions go with the COMMIT.
        connection.queueWrite(u"DELETE FROM itensnota WHERE Codigonota = "_s + plain(noteCode));
        connection.queueWrite(u"DELETE FROM nota WHERE Codigonota = "_s + plain(noteCode));
        return CloseOutcome::Closed;
    });
}

bool ExchangeClosing::dropEmptyOutgoing(db::Connection& connection, qint64 outgoingCode)
{
    return db::runUnit(connection, u"excluir a saída vazia da troca"_s, [&] {
        const QVariant closed = lockedClosedMark(connection, u"saida"_s, outgoingCode);
        if (closed.isNull() || closed.toString() == u"1"_s)
            return false;
        if (connection
                .selectValue(u"SELECT COUNT(*) FROM itenssaida WHERE Codigonota = "_s + plain(outgoingCode))
                .toInt() > 0)
            return false;
        connection.queueWrite(u"DELETE FROM saida WHERE Codigonota = "_s + plain(outgoingCode));
        return true;
    });
}

// Round trips: the note and its items locked (with the total), the products locked, then every write in
// one send that ends with the outgoing header's INSERT (its key is the window's), then the COMMIT.
CloseResult ExchangeClosing::closeIncoming(db::Connection& connection, const IncomingHalf& half,
                                           const ExchangeContext& context)
{
    return db::runUnit(connection, u"fechar a entrada da troca"_s, [&] {
        CloseResult result;
        const QString code = plain(half.noteCode);
        const LockedHalf note(connection,
                              u"SELECT n.Fechada, ("_s + totalQuery(u"Itensnota"_s, half.noteCode) +
                                  u") Total, i.Contador, i.codigoproduto, i.qt, i.preco "
                                  "FROM nota n LEFT JOIN itensnota i ON i.Codigonota = n.Codigonota "
                                  "WHERE n.Codigonota = "_s +
                                  code + u" ORDER BY i.Contador FOR UPDATE"_s);
        const bool open = checkHalf(
            note, result,
            [&]() -> CloseOutcome {
                throw db::Error(u"Nota %1 não encontrada; a entrada não foi fechada."_s.arg(half.noteCode));
            },
            // Every exchange is a customer's: a walk-in customer is chosen as the store registers one.
            [&] { return half.customerCode <= 0 ? CloseOutcome::NoCustomer : CloseOutcome::Closed; });
        if (!open)
            return result;
        const std::vector<Item>& rows = note.items();

        // Stock: the returned goods go back.
        ProductStock products(connection, productCodes(rows));
        result.missingProducts = changeStock(products, rows, +1);

        // Header.
        result.incomingTotal = note.value(u"Total").toDouble();
        const db::RowValues header{
            {u"NomeFornecedor"_s, text(half.customerName, 50)},
            {u"Codigofornecedor"_s, half.customerCode},
            {u"troca"_s, static_cast<double>(half.noteCode)},
            {u"Data"_s, context.today},
            {u"dataentrada"_s, context.today},
            {u"hora"_s, context.now},
            {u"total"_s, result.incomingTotal},
            {u"codigoparcela"_s, settlementCode},
            {u"descparcela"_s, text(settlementText(), 50)},
            {u"desconto"_s, 0.0},
            {u"pago"_s, u"S"_s},
            {u"usuario"_s, text(context.login, 15)},
            {u"CodigoFilial"_s, context.storeCode},
            {u"Filial"_s, text(context.storeName, 50)},
            {u"aplicacao"_s, text(settlementText(), 50)},
            {u"condicao"_s, text(settlementText(), 15)},
            {u"Tipo"_s, u"T"_s},
            {u"Fechada"_s, u"1"_s},
        };
        connection.queueWrite(header.updateStatement(connection, u"nota"_s, u"Codigonota = "_s + code));

        // Items, each with its product as stored after the stock change.
        for (const Item& item : rows) {
            const auto product = [&](QAnyStringView column) { return products.value(item.product, column); };
            const db::RowValues line{
                {u"fechada"_s, u"1"_s},
                {u"aplicacao"_s, text(settlementText(), 25)},
                {u"CodigoFornecedor"_s, half.customerCode},
                {u"Data"_s, context.today},
                {u"estoqueanterior"_s, number(product(u"Quantidade"))},
                {u"referencia"_s, text(product(u"Referencia"), 25)},
                {u"descricao"_s, text(product(u"Descricao"), 100)},
                {u"cest"_s, text(product(u"cest"), 7)},
                {u"cst"_s, text(product(u"cst"), 4)},
                {u"ncm"_s, text(product(u"ncm"), 15)},
                {u"cson"_s, text(product(u"cson"), 4)},
                {u"PrecoVendaAVista"_s, number(product(u"Preco"))},
                {u"CustoUnitTotal"_s, item.quantity * product(u"PrecoCusto").toDouble()},
                {u"precocusto"_s, number(product(u"PrecoCusto"))},
                {u"PrecoVendaAPrazo"_s, number(product(u"PrecoVenda"))},
                {u"codigogrupo"_s, number(product(u"CodigoGrupo"))},
                {u"grupo"_s, text(product(u"Descricaogrupo"), 100)},
                {u"codigosubgrupo"_s, number(product(u"CodigoSubGrupo"))},
                {u"subgrupo"_s, text(product(u"DescricaosubGrupo"), 100)},
                {u"codigogrife"_s, number(product(u"CodigoGrife"))},
                {u"grife"_s, text(product(u"DescricaoGrife"), 100)},
                {u"CodigoFilial"_s, context.storeCode},
                {u"Filial"_s, text(context.storeName, 50)},
                {u"fornecedor"_s, text(half.customerName, 50)},
                {u"nomefornecedor"_s, text(half.customerName, 50)},
                {u"DescricaoFornecedor"_s, text(half.customerName, 150)},
                {u"usuario"_s, text(context.login, 15)},
                {u"dataentrada"_s, context.today},
                {u"dataemissao"_s, context.today},
                {u"codigoparcela"_s, settlementCode},
                {u"descparcela"_s, text(settlementText(), 50)},
                {u"QtCompra"_s, item.quantity},
                {u"PrecoTotalCompra"_s, item.price * item.quantity},
                {u"notafiscal"_s, text(code, 20)},
            };
            connection.queueWrite(
                line.updateStatement(connection, u"itensnota"_s, u"Contador = "_s + plain(item.counter)));
        }

        // The outgoing header of the exchange, for the goods taken: its key is read back, so it goes as
        // the trip's answered statement, with every write queued above.
        db::InsertRows outgoing(connection, u"saida"_s);
        outgoing.add({
            {u"Cliente"_s, text(half.customerName, 50)},
            {u"Codigocliente"_s, half.customerCode},
            {u"Data"_s, context.today},
            {u"DataPag"_s, context.today},
            {u"Codigoparcela"_s, settlementCode},
            {u"Descparcela"_s, text(settlementText(), 30)},
        });
        connection.execute(outgoing.statement());
        result.outgoingCode = static_cast<qint64>(connection.lastInsertId());
        return result;
    });
}

// Round trips: the sale and its items locked (with both totals and the incoming note's store), the
// products locked, then every write with the COMMIT.
CloseResult ExchangeClosing::closeExchange(db::Connection& connection, const OutgoingHalf& half,
                                           const ExchangeContext& context)
{
    if (half.outgoingCode <= 0) {
        CloseResult result;
        result.outcome = CloseOutcome::NotStarted;
        return result;
    }
    return db::runUnit(connection, u"fechar a troca"_s, [&] {
        CloseResult result;
        const QString code = plain(half.outgoingCode);
        const QString incomingCode = plain(half.incomingCode);
        // The store of the exchange is the one its incoming half was closed in.
        const LockedHalf sale(
            connection,
            u"SELECT s.Fechada, ("_s + totalQuery(u"ItensSaida"_s, half.outgoingCode) + u") Total, ("_s +
                totalQuery(u"Itensnota"_s, half.incomingCode) +
                u") TotalEntrada, n.Codigonota Entrada, n.CodigoFilial, n.Filial, i.Contador, "
                "i.codigoproduto, i.qt, i.preco FROM saida s LEFT JOIN itenssaida i ON i.Codigonota = "
                "s.Codigonota LEFT JOIN nota n ON n.Codigonota = "_s +
                incomingCode + u" WHERE s.Codigonota = "_s + code + u" ORDER BY i.Contador FOR UPDATE"_s);
        if (!checkHalf(
                sale, result, [] { return CloseOutcome::NotStarted; }, [] { return CloseOutcome::Closed; }))
            return result;
        if (sale.value(u"Entrada").isNull())
            throw db::Error(u"Nota %1 não encontrada; a troca não foi fechada."_s.arg(half.incomingCode));
        const std::vector<Item>& rows = sale.items();
        const double branchCode = sale.value(u"CodigoFilial").toDouble();
        const QString branch = sale.value(u"Filial").toString();

        // Stock: the goods taken leave.
        ProductStock products(connection, productCodes(rows));
        result.missingProducts = changeStock(products, rows, -1);

        result.incomingTotal = sale.value(u"TotalEntrada").toDouble();
        result.outgoingTotal = sale.value(u"Total").toDouble();
        const double in = result.incomingTotal;
        const double out = result.outgoingTotal;

        // Header.
        const db::RowValues header{
            {u"Codigocliente"_s, half.customerCode},
            {u"Cliente"_s, text(half.customerName, 50)},
            {u"Data"_s, half.date},
            {u"Tipo"_s, u"2"_s},
            {u"Aplicacao"_s, text(settlementText(), 15)},
            {u"Condicao"_s, text(settlementText(), 25)},
            {u"Fechada"_s, u"1"_s},
            {u"Lancado"_s, u"1"_s},
            {u"hora"_s, text(context.timeText, 15)},
            {u"horafim"_s, text(context.timeText, 15)},
            {u"DataVenc"_s, context.today},
            {u"datapago"_s, context.today},
            {u"CodigoFuncionario"_s, half.employeeCode},
            {u"CodigoFunc01"_s, half.employeeCode},
            {u"Total"_s, out},
            {u"valorpg"_s, out},
            {u"Valor"_s, out},
            {u"Parcela"_s, out},
            {u"desconto"_s, 0.0},
            {u"Comissao"_s, 0.0},
            {u"troca"_s, static_cast<double>(half.incomingCode)},
            {u"Codigoparcela"_s, settlementCode},
            {u"Descparcela"_s, text(settlementText(), 30)},
            {u"tipopagamento"_s, text(half.paymentType, 35)},
            {u"pago"_s, u"S"_s},
            {u"usuario"_s, text(context.login, 50)},
            {u"CodigoFilial"_s, branchCode},
            {u"Filial"_s, text(branch, 30)},
            {u"especie"_s, text(half.paymentType, 15)},
            {u"nomefuncionario"_s, text(half.employeeName, 50)},
        };
        connection.queueWrite(header.updateStatement(connection, u"saida"_s, u"Codigonota = "_s + code));

        // Items, each with its product as stored after the stock change.
        for (const Item& item : rows) {
            const auto product = [&](QAnyStringView column) { return products.value(item.product, column); };
            const db::RowValues line{
                {u"fechada"_s, u"1"_s},
                {u"Hora"_s, text(context.timeText, 15)},
                {u"horafim"_s, text(context.timeText, 8)},
                {u"Aplicacao"_s, text(settlementText(), 25)},
                {u"Data"_s, half.date},
                {u"Codigocliente"_s, half.customerCode},
                {u"Cliente"_s, text(half.customerName, 50)},
                {u"NomeCliente"_s, text(half.customerName, 50)},
                {u"codigofilial"_s, branchCode},
                {u"filial"_s, text(branch, 30)},
                {u"Produto"_s, text(product(u"Descricao"), 100)},
                {u"estoqueanterior"_s, number(product(u"Quantidade"))},
                {u"CodigoGrupo"_s, number(product(u"CodigoGrupo"))},
                {u"Grupo"_s, text(product(u"Descricaogrupo"), 50)},
                {u"CodigoGrife"_s, number(product(u"CodigoGrife"))},
                {u"Grife"_s, text(product(u"DescricaoGrife"), 50)},
                {u"codigosubgrupo"_s, number(product(u"CodigoSubGrupo"))},
                {u"subgrupo"_s, text(product(u"DescricaosubGrupo"), 35)},
                {u"Referencia"_s, text(product(u"Referencia"), 8)},
                {u"precocheio"_s, number(product(u"PrecoVenda"))},
                {u"CodigoParcela"_s, settlementCode},
                {u"DescParcela"_s, text(settlementText(), 50)},
                {u"Pago"_s, u"S"_s},
                {u"CodigoFunc01"_s, half.employeeCode},
                {u"CodigoFuncionario"_s, half.employeeCode},
                {u"Funcionario"_s, text(half.employeeName, 50)},
                {u"Valorpg"_s, item.price * item.quantity},
                {u"DataPago"_s, context.today},
                {u"DataVenc"_s, context.today},
                {u"tipopagamento"_s, text(half.paymentType, 35)},
            };
            connection.queueWrite(
                line.updateStatement(connection, u"itenssaida"_s, u"Contador = "_s + plain(item.counter)));
        }

        // Settlement of the difference: a voucher when the store owes, the cash book when the customer pays.
        // Nobody reads these rows by their keys: they go with the COMMIT.
        result.voucher = in >= out;
        if (result.voucher) {
            db::InsertRows voucher(connection, u"vales"_s);
            voucher.add({
                {u"CodigoNota"_s, static_cast<double>(half.outgoingCode)},
                {u"CodigoNota01"_s, static_cast<double>(half.incomingCode)},
                {u"Contador"_s, half.incomingItemCounter},
                {u"Data"_s, half.date},
                {u"Hora"_s, text(context.timeText, 15)},
                {u"Codigocliente"_s, half.customerCode},
                {u"NomeCliente"_s, text(half.customerName, 50)},
                {u"CodigoFilial"_s, branchCode},
                {u"Filial"_s, text(branch, 50)},
                {u"Valor"_s, in - out},
            });
            voucher.queue();
        } else {
            db::InsertRows cash(connection, u"caixa"_s);
            cash.add({
                {u"especie"_s, text(half.paymentType, 50)},
                {u"Credito"_s, out - in},
                {u"valor"_s, out - in},
                {u"Opcao"_s, u"1"_s},
                {u"es"_s, u"E"_s},
                {u"CodigoCliente"_s, half.customerCode},
                {u"CodigoFuncionario"_s, half.employeeCode},
                {u"Data"_s, half.date},
                {u"Tp"_s, u"2"_s},
                {u"CodigoNota"_s, text(code, 10)},
                {u"Descricao"_s, text(half.customerName, 50)},
                {u"codigoFilial"_s, context.storeCode},
                {u"filial"_s, text(context.storeName, 50)},
                {u"NomeFuncionario"_s, text(half.employeeName, 30)},
                {u"nomefunciionario"_s, text(half.employeeName, 30)},
                {u"Condicao"_s, text(settlementText(), 25)},
                {u"Tipo"_s, u"CREDIARIO"_s},
                {u"Hora"_s, text(context.timeText, 10)},
                {u"Usuario"_s, text(context.login, 50)},
            });
            cash.queue();
            const db::RowValues employee{
                {u"Codigofuncionario"_s, half.employeeCode},
                {u"Nomefuncionario"_s, text(half.employeeName, 40)},
            };
            connection.queueWrite(
                employee.updateStatement(connection, u"nota"_s, u"Codigonota = "_s + incomingCode));
        }

        // The receivable row of the exchange.
        db::InsertRows receivable(connection, u"receber"_s);
        receivable.add({
            {u"CodigoNota"_s, text(code, 10)},
            {u"Controles"_s, text(code, 8)},
            {u"DataEmissao"_s, half.date},
            {u"DataVenc"_s, half.date},
            {u"Data"_s, half.date},
            {u"DataQuitacao"_s, half.date},
            {u"Hora"_s, text(context.timeText, 15)},
            {u"Horafim"_s, text(context.timeText, 15)},
            {u"CodigoCliente"_s, half.customerCode},
            {u"Nome"_s, text(half.customerName, 50)},
            {u"NomeCliente"_s, text(half.customerName, 50)},
            {u"CodigoFuncionario"_s, half.employeeCode},
            {u"NomeFuncionario"_s, text(half.employeeName, 50)},
            {u"CodigoParcela"_s, settlementCode},
            {u"DescParcela"_s, text(settlementText(), 50)},
            {u"usuario"_s, text(context.login, 30)},
            {u"CodigoFilial"_s, branchCode},
            {u"Filial"_s, text(branch, 50)},
            {u"NomeFilial"_s, text(branch, 50)},
            {u"Fechada"_s, u"1"_s},
            {u"Total"_s, out - in},
            {u"Valor"_s, out - in},
            {u"TotalPg"_s, out - in},
            {u"Condicao"_s, text(settlementText(), 10)},
            {u"Aplicacao"_s, text(settlementText(), 25)},
            {u"Opcaovenda"_s, text(settlementText(), 35)},
            {u"Condicaovenda"_s, text(settlementText(), 15)},
            {u"Tipo"_s, u"2"_s},
            {u"lancado"_s, u"S"_s},
            {u"Pago"_s, u"S"_s},
            {u"fechadatotal"_s, u"1"_s},
            {u"especie"_s, text(half.paymentType, 15)},
        });
        receivable.queue();
        return result;
    });
}

} // namespace ardeno::stock
