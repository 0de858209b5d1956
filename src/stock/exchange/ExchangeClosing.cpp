#include "stock/exchange/ExchangeClosing.h"

#include "db/Query.h"
#include "db/SqlText.h"
#include "db/Unit.h"
#include "stock/ProductStock.h"

#include <functional>
#include <optional>
#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

namespace ardeno::stock {

namespace {

// The columns of one INSERT or UPDATE with their literals. Texts are cut to their column's width, as
// the window's fields cut what they hold, so a long product text never refuses the whole close.
class Columns
{
public:
    explicit Columns(db::Connection& connection)
        : m_connection(connection)
    {}

    Columns& text(const QString& column, const QString& value, int width)
    {
        m_values.emplace_back(column, m_connection.quote(value.left(width)));
        return *this;
    }
    // A text read from a row that may be missing (NULL stays NULL).
    Columns& text(const QString& column, const QVariant& value, int width)
    {
        if (value.isNull())
            return raw(column, u"NULL"_s);
        return text(column, value.toString(), width);
    }
    Columns& number(const QString& column, double value) { return raw(column, db::sql::literal(value)); }
    Columns& number(const QString& column, const QVariant& value)
    {
        return raw(column, value.isNull() ? u"NULL"_s : db::sql::literal(value.toDouble()));
    }
    Columns& date(const QString& column, const QDate& value) { return raw(column, db::sql::literal(value)); }
    Columns& time(const QString& column, const QTime& value) { return raw(column, db::sql::literal(value)); }

    QString update(const QString& table, const QString& where) const
    {
        QStringList set;
        for (const auto& [column, literal] : m_values)
            set << column + u" = "_s + literal;
        return u"UPDATE "_s + table + u" SET "_s + set.join(u", "_s) + u" WHERE "_s + where;
    }
    QString insert(const QString& table) const
    {
        QStringList names;
        QStringList literals;
        for (const auto& [column, literal] : m_values) {
            names << column;
            literals << literal;
        }
        return u"INSERT INTO "_s + table + u" ("_s + names.join(u", "_s) + u") VALUES ("_s +
               literals.join(u", "_s) + u")"_s;
    }

private:
    Columns& raw(const QString& column, const QString& literal)
    {
        m_values.emplace_back(column, literal);
        return *this;
    }

    db::Connection& m_connection;
    std::vector<std::pair<QString, QString>> m_values;
};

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

std::vector<Item> items(db::Connection& connection, const QString& table, qint64 noteCode)
{
    db::Query q(&connection);
    q.setSql(u"SELECT Contador, codigoproduto, qt, preco FROM "_s + table + u" WHERE Codigonota = "_s +
             plain(noteCode) + u" ORDER BY Contador"_s);
    q.open();
    std::vector<Item> rows;
    rows.reserve(static_cast<size_t>(q.rowCount()));
    for (q.first(); !q.eof(); q.next())
        rows.push_back({q.field(u"Contador").asInteger(), q.field(u"codigoproduto").asFloat(),
                        q.field(u"qt").asFloat(), q.field(u"preco").asFloat()});
    return rows;
}

// The header's Fechada under a row lock, so that two workstations cannot close the same half at once.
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

// Locks the items' products (ProductStock: one read each, which also gives the values the item rows copy)
// and changes their stock; items whose product does not exist change nothing and are returned.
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

// How both closes open: the half's header locked and checked, then its items. Sets result.outcome and
// returns nothing when the close stops here: the header already closed, `beforeItems` (a check of the
// half itself) not passed, no items, or an item without a quantity. A missing header is `missing`'s.
std::optional<std::vector<Item>> openClose(db::Connection& connection, const QString& header,
                                           const QString& itemTable, qint64 code, CloseResult& result,
                                           const std::function<CloseOutcome()>& missing,
                                           const std::function<CloseOutcome()>& beforeItems)
{
    const QVariant closed = lockedClosedMark(connection, header, code);
    if (closed.isNull())
        result.outcome = missing();
    else if (closed.toString() == u"1"_s)
        result.outcome = CloseOutcome::AlreadyClosed;
    else
        result.outcome = beforeItems();
    if (result.outcome != CloseOutcome::Closed)
        return std::nullopt;
    std::vector<Item> rows = items(connection, itemTable, code);
    if (rows.empty()) {
        result.outcome = CloseOutcome::NoItems;
        return std::nullopt;
    }
    if (const Item* bad = firstWithoutQuantity(rows)) {
        result.outcome = CloseOutcome::BadQuantity;
        result.badProduct = bad->product;
        return std::nullopt;
    }
    return rows;
}

double total(db::Connection& connection, const QString& table, qint64 noteCode)
{
    return connection
        .selectValue(u"SELECT SUM(Qt * Preco) Total FROM "_s + table + u" WHERE Codigonota = "_s +
                     plain(noteCode))
        .toDouble();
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
        connection.execute(u"DELETE FROM itensnota WHERE Codigonota = "_s + plain(noteCode));
        connection.execute(u"DELETE FROM nota WHERE Codigonota = "_s + plain(noteCode));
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
        connection.execute(u"DELETE FROM saida WHERE Codigonota = "_s + plain(outgoingCode));
        return true;
    });
}

CloseResult ExchangeClosing::closeIncoming(db::Connection& connection, const IncomingHalf& half,
                                           const ExchangeContext& context)
{
    return db::runUnit(connection, u"fechar a entrada da troca"_s, [&] {
        CloseResult result;
        const auto opened = openClose(
            connection, u"nota"_s, u"itensnota"_s, half.noteCode, result,
            [&]() -> CloseOutcome {
                throw db::Error(u"Nota %1 não encontrada; a entrada não foi fechada."_s.arg(half.noteCode));
            },
            // Every exchange is a customer's: a walk-in customer is chosen as the store registers one.
            [&] { return half.customerCode <= 0 ? CloseOutcome::NoCustomer : CloseOutcome::Closed; });
        if (!opened)
            return result;
        const std::vector<Item>& rows = *opened;

        // Stock: the returned goods go back.
        ProductStock products(connection, productCodes(rows));
        result.missingProducts = changeStock(products, rows, +1);

        // Header.
        result.incomingTotal = incomingTotal(connection, half.noteCode);
        const QString code = plain(half.noteCode);
        connection.execute(Columns(connection)
                               .text(u"NomeFornecedor"_s, half.customerName, 50)
                               .number(u"Codigofornecedor"_s, half.customerCode)
                               .number(u"troca"_s, static_cast<double>(half.noteCode))
                               .date(u"Data"_s, context.today)
                               .date(u"dataentrada"_s, context.today)
                               .time(u"hora"_s, context.now)
                               .number(u"total"_s, result.incomingTotal)
                               .number(u"codigoparcela"_s, settlementCode)
                               .text(u"descparcela"_s, settlementText(), 50)
                               .number(u"desconto"_s, 0)
                               .text(u"pago"_s, u"S"_s, 1)
                               .text(u"usuario"_s, context.login, 15)
                               .number(u"CodigoFilial"_s, context.storeCode)
                               .text(u"Filial"_s, context.storeName, 50)
                               .text(u"aplicacao"_s, settlementText(), 50)
                               .text(u"condicao"_s, settlementText(), 15)
                               .text(u"Tipo"_s, u"T"_s, 1)
                               .text(u"Fechada"_s, u"1"_s, 1)
                               .update(u"nota"_s, u"Codigonota = "_s + code));

        // Items, each with its product as stored after the stock change.
        for (const Item& item : rows) {
            const auto product = [&](QAnyStringView column) { return products.value(item.product, column); };
            connection.execute(
                Columns(connection)
                    .text(u"fechada"_s, u"1"_s, 1)
                    .text(u"aplicacao"_s, settlementText(), 25)
                    .number(u"CodigoFornecedor"_s, half.customerCode)
                    .date(u"Data"_s, context.today)
                    .number(u"estoqueanterior"_s, product(u"Quantidade"))
                    .text(u"referencia"_s, product(u"Referencia"), 25)
                    .text(u"descricao"_s, product(u"Descricao"), 100)
                    .text(u"cest"_s, product(u"cest"), 7)
                    .text(u"cst"_s, product(u"cst"), 4)
                    .text(u"ncm"_s, product(u"ncm"), 15)
                    .text(u"cson"_s, product(u"cson"), 4)
                    .number(u"PrecoVendaAVista"_s, product(u"Preco"))
                    .number(u"CustoUnitTotal"_s, item.quantity * product(u"PrecoCusto").toDouble())
                    .number(u"precocusto"_s, product(u"PrecoCusto"))
                    .number(u"PrecoVendaAPrazo"_s, product(u"PrecoVenda"))
                    .number(u"codigogrupo"_s, product(u"CodigoGrupo"))
                    .text(u"grupo"_s, product(u"Descricaogrupo"), 100)
                    .number(u"codigosubgrupo"_s, product(u"CodigoSubGrupo"))
                    .text(u"subgrupo"_s, product(u"DescricaosubGrupo"), 100)
                    .number(u"codigogrife"_s, product(u"CodigoGrife"))
                    .text(u"grife"_s, product(u"DescricaoGrife"), 100)
                    .number(u"CodigoFilial"_s, context.storeCode)
                    .text(u"Filial"_s, context.storeName, 50)
                    .text(u"fornecedor"_s, half.customerName, 50)
                    .text(u"nomefornecedor"_s, half.customerName, 50)
                    .text(u"DescricaoFornecedor"_s, half.customerName, 150)
                    .text(u"usuario"_s, context.login, 15)
                    .date(u"dataentrada"_s, context.today)
                    .date(u"dataemissao"_s, context.today)
                    .number(u"codigoparcela"_s, settlementCode)
                    .text(u"descparcela"_s, settlementText(), 50)
                    .number(u"QtCompra"_s, item.quantity)
                    .number(u"PrecoTotalCompra"_s, item.price * item.quantity)
                    .text(u"notafiscal"_s, code, 20)
                    .update(u"itensnota"_s, u"Contador = "_s + plain(item.counter)));
        }

        // The outgoing header of the exchange, for the goods taken.
        connection.execute(Columns(connection)
                               .text(u"Cliente"_s, half.customerName, 50)
                               .number(u"Codigocliente"_s, half.customerCode)
                               .date(u"Data"_s, context.today)
                               .date(u"DataPag"_s, context.today)
                               .number(u"Codigoparcela"_s, settlementCode)
                               .text(u"Descparcela"_s, settlementText(), 30)
                               .insert(u"saida"_s));
        result.outgoingCode = static_cast<qint64>(connection.lastInsertId());
        return result;
    });
}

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
        const auto opened = openClose(
            connection, u"saida"_s, u"itenssaida"_s, half.outgoingCode, result,
            [] { return CloseOutcome::NotStarted; }, [] { return CloseOutcome::Closed; });
        if (!opened)
            return result;
        const std::vector<Item>& rows = *opened;

        // Stock: the goods taken leave.
        ProductStock products(connection, productCodes(rows));
        result.missingProducts = changeStock(products, rows, -1);

        // The store of the exchange is the one its incoming half was closed in.
        db::Query incoming(&connection);
        incoming.setSql(u"SELECT Codigonota, CodigoFilial, Filial FROM nota WHERE Codigonota = "_s +
                        plain(half.incomingCode));
        incoming.open();
        if (incoming.isEmpty())
            throw db::Error(u"Nota %1 não encontrada; a troca não foi fechada."_s.arg(half.incomingCode));
        const double branchCode = incoming.field(u"CodigoFilial").asFloat();
        const QString branch = incoming.field(u"Filial").asString();

        result.incomingTotal = incomingTotal(connection, half.incomingCode);
        result.outgoingTotal = outgoingTotal(connection, half.outgoingCode);
        const double in = result.incomingTotal;
        const double out = result.outgoingTotal;
        const QString code = plain(half.outgoingCode);

        // Header.
        connection.execute(Columns(connection)
                               .number(u"Codigocliente"_s, half.customerCode)
                               .text(u"Cliente"_s, half.customerName, 50)
                               .date(u"Data"_s, half.date)
                               .text(u"Tipo"_s, u"2"_s, 1)
                               .text(u"Aplicacao"_s, settlementText(), 15)
                               .text(u"Condicao"_s, settlementText(), 25)
                               .text(u"Fechada"_s, u"1"_s, 1)
                               .text(u"Lancado"_s, u"1"_s, 1)
                               .text(u"hora"_s, context.timeText, 15)
                               .text(u"horafim"_s, context.timeText, 15)
                               .date(u"DataVenc"_s, context.today)
                               .date(u"datapago"_s, context.today)
                               .number(u"CodigoFuncionario"_s, half.employeeCode)
                               .number(u"CodigoFunc01"_s, half.employeeCode)
                               .number(u"Total"_s, out)
                               .number(u"valorpg"_s, out)
                               .number(u"Valor"_s, out)
                               .number(u"Parcela"_s, out)
                               .number(u"desconto"_s, 0)
                               .number(u"Comissao"_s, 0)
                               .number(u"troca"_s, static_cast<double>(half.incomingCode))
                               .number(u"Codigoparcela"_s, settlementCode)
                               .text(u"Descparcela"_s, settlementText(), 30)
                               .text(u"tipopagamento"_s, half.paymentType, 35)
                               .text(u"pago"_s, u"S"_s, 1)
                               .text(u"usuario"_s, context.login, 50)
                               .number(u"CodigoFilial"_s, branchCode)
                               .text(u"Filial"_s, branch, 30)
                               .text(u"especie"_s, half.paymentType, 15)
                               .text(u"nomefuncionario"_s, half.employeeName, 50)
                               .update(u"saida"_s, u"Codigonota = "_s + code));

        // Items, each with its product as stored after the stock change.
        for (const Item& item : rows) {
            const auto product = [&](QAnyStringView column) { return products.value(item.product, column); };
            connection.execute(Columns(connection)
                                   .text(u"fechada"_s, u"1"_s, 1)
                                   .text(u"Hora"_s, context.timeText, 15)
                                   .text(u"horafim"_s, context.timeText, 8)
                                   .text(u"Aplicacao"_s, settlementText(), 25)
                                   .date(u"Data"_s, half.date)
                                   .number(u"Codigocliente"_s, half.customerCode)
                                   .text(u"Cliente"_s, half.customerName, 50)
                                   .text(u"NomeCliente"_s, half.customerName, 50)
                                   .number(u"codigofilial"_s, branchCode)
                                   .text(u"filial"_s, branch, 30)
                                   .text(u"Produto"_s, product(u"Descricao"), 100)
                                   .number(u"estoqueanterior"_s, product(u"Quantidade"))
                                   .number(u"CodigoGrupo"_s, product(u"CodigoGrupo"))
                                   .text(u"Grupo"_s, product(u"Descricaogrupo"), 50)
                                   .number(u"CodigoGrife"_s, product(u"CodigoGrife"))
                                   .text(u"Grife"_s, product(u"DescricaoGrife"), 50)
                                   .number(u"codigosubgrupo"_s, product(u"CodigoSubGrupo"))
                                   .text(u"subgrupo"_s, product(u"DescricaosubGrupo"), 35)
                                   .text(u"Referencia"_s, product(u"Referencia"), 8)
                                   .number(u"precocheio"_s, product(u"PrecoVenda"))
                                   .number(u"CodigoParcela"_s, settlementCode)
                                   .text(u"DescParcela"_s, settlementText(), 50)
                                   .text(u"Pago"_s, u"S"_s, 1)
                                   .number(u"CodigoFunc01"_s, half.employeeCode)
                                   .number(u"CodigoFuncionario"_s, half.employeeCode)
                                   .text(u"Funcionario"_s, half.employeeName, 50)
                                   .number(u"Valorpg"_s, item.price * item.quantity)
                                   .date(u"DataPago"_s, context.today)
                                   .date(u"DataVenc"_s, context.today)
                                   .text(u"tipopagamento"_s, half.paymentType, 35)
                                   .update(u"itenssaida"_s, u"Contador = "_s + plain(item.counter)));
        }

        // Settlement of the difference: a voucher when the store owes, the cash book when the customer pays.
        result.voucher = in >= out;
        if (result.voucher) {
            connection.execute(Columns(connection)
                                   .number(u"CodigoNota"_s, static_cast<double>(half.outgoingCode))
                                   .number(u"CodigoNota01"_s, static_cast<double>(half.incomingCode))
                                   .number(u"Contador"_s, half.incomingItemCounter)
                                   .date(u"Data"_s, half.date)
                                   .text(u"Hora"_s, context.timeText, 15)
                                   .number(u"Codigocliente"_s, half.customerCode)
                                   .text(u"NomeCliente"_s, half.customerName, 50)
                                   .number(u"CodigoFilial"_s, branchCode)
                                   .text(u"Filial"_s, branch, 50)
                                   .number(u"Valor"_s, in - out)
                                   .insert(u"vales"_s));
        } else {
            connection.execute(Columns(connection)
                                   .text(u"especie"_s, half.paymentType, 50)
                                   .number(u"Credito"_s, out - in)
                                   .number(u"valor"_s, out - in)
                                   .text(u"Opcao"_s, u"1"_s, 1)
                                   .text(u"es"_s, u"E"_s, 1)
                                   .number(u"CodigoCliente"_s, half.customerCode)
                                   .number(u"CodigoFuncionario"_s, half.employeeCode)
                                   .date(u"Data"_s, half.date)
                                   .text(u"Tp"_s, u"2"_s, 1)
                                   .text(u"CodigoNota"_s, code, 10)
                                   .text(u"Descricao"_s, half.customerName, 50)
                                   .number(u"codigoFilial"_s, context.storeCode)
                                   .text(u"filial"_s, context.storeName, 50)
                                   .text(u"NomeFuncionario"_s, half.employeeName, 30)
                                   .text(u"nomefunciionario"_s, half.employeeName, 30)
                                   .text(u"Condicao"_s, settlementText(), 25)
                                   .text(u"Tipo"_s, u"CREDIARIO"_s, 10)
                                   .text(u"Hora"_s, context.timeText, 10)
                                   .text(u"Usuario"_s, context.login, 50)
                                   .insert(u"caixa"_s));
            connection.execute(Columns(connection)
                                   .number(u"Codigofuncionario"_s, half.employeeCode)
                                   .text(u"Nomefuncionario"_s, half.employeeName, 40)
                                   .update(u"nota"_s, u"Codigonota = "_s + plain(half.incomingCode)));
        }

        // The receivable row of the exchange.
        connection.execute(Columns(connection)
                               .text(u"CodigoNota"_s, code, 10)
                               .text(u"Controles"_s, code, 8)
                               .date(u"DataEmissao"_s, half.date)
                               .date(u"DataVenc"_s, half.date)
                               .date(u"Data"_s, half.date)
                               .date(u"DataQuitacao"_s, half.date)
                               .text(u"Hora"_s, context.timeText, 15)
                               .text(u"Horafim"_s, context.timeText, 15)
                               .number(u"CodigoCliente"_s, half.customerCode)
                               .text(u"Nome"_s, half.customerName, 50)
                               .text(u"NomeCliente"_s, half.customerName, 50)
                               .number(u"CodigoFuncionario"_s, half.employeeCode)
                               .text(u"NomeFuncionario"_s, half.employeeName, 50)
                               .number(u"CodigoParcela"_s, settlementCode)
                               .text(u"DescParcela"_s, settlementText(), 50)
                               .text(u"usuario"_s, context.login, 30)
                               .number(u"CodigoFilial"_s, branchCode)
                               .text(u"Filial"_s, branch, 50)
                               .text(u"NomeFilial"_s, branch, 50)
                               .text(u"Fechada"_s, u"1"_s, 1)
                               .number(u"Total"_s, out - in)
                               .number(u"Valor"_s, out - in)
                               .number(u"TotalPg"_s, out - in)
                               .text(u"Condicao"_s, settlementText(), 10)
                               .text(u"Aplicacao"_s, settlementText(), 25)
                               .text(u"Opcaovenda"_s, settlementText(), 35)
                               .text(u"Condicaovenda"_s, settlementText(), 15)
                               .text(u"Tipo"_s, u"2"_s, 1)
                               .text(u"lancado"_s, u"S"_s, 1)
                               .text(u"Pago"_s, u"S"_s, 1)
                               .text(u"fechadatotal"_s, u"1"_s, 1)
                               .text(u"especie"_s, half.paymentType, 15)
                               .insert(u"receber"_s));
        return result;
    });
}

} // namespace ardeno::stock
