#include "stock/manufacture/Manufacture.h"

#include "app/Routines.h"
#include "db/Field.h"
#include "db/InsertRows.h"
#include "db/SqlText.h"
#include "db/Unit.h"
#include "stock/ProductStock.h"

#include <QLocale>
#include <QStringList>
#include <algorithm>
#include <vector>

using namespace Qt::StringLiterals;

namespace ardeno::stock {

namespace {

constexpr double branch = 1; // CodigoFilial of the notes

// The session variables that carry the notes' keys from their INSERTs to their items within one send.
const QString entryNoteKey = u"@ardeno_nota_entrada"_s;
const QString exitNoteKey = u"@ardeno_nota_saida"_s;

// Widths of the notes' text columns: a longer text is cut, as the server would refuse it.
constexpr qsizetype headerTimeSize = 10; // Saidafabricado.hora, horafim
constexpr qsizetype productSize = 100;   // ItensSaidaFabricado.Produto
constexpr qsizetype storeSize = 30;      // ItensSaidaFabricado.filial
constexpr qsizetype itemTimeSize = 8;    // ItensSaidaFabricado.Hora, Horafim

QString fitted(const QString& text, qsizetype size)
{
    if (text.size() <= size)
        return text;
    // Never half of a character outside the basic plane.
    return text.left(text[size - 1].isHighSurrogate() ? size - 1 : size);
}

// Sheet rows found short in a run of the unit that asked nobody yet: the unit ends without writing, the
// clerk is asked about them, and it runs again with the answers.
struct ShortagesFound
{
    QList<std::pair<qsizetype, Shortage>> rows; // sheet row, what is asked
};

// Queues a note header and keeps its generated key in `key` for the items that follow in the same send.
void queueHeader(db::Connection& connection, const ManufactureOrder& order, const QString& type,
                 const QString& key)
{
    db::InsertRows header(connection, u"saidafabricado"_s);
    header.row()
        .set(u"Data"_s, order.date)
        .set(u"Fechada"_s, u"1"_s)
        .set(u"horafim"_s, fitted(order.time, headerTimeSize))
        .set(u"hora"_s, fitted(order.time, headerTimeSize))
        .set(u"tipo"_s, type)
        .set(u"CodigoFilial"_s, branch);
    header.queue();
    connection.queueWrite(u"SET "_s + key + u" := LAST_INSERT_ID()"_s);
}

struct Item
{
    QString note; // the session variable holding its note's key
    double code = 0;
    QString description;
    double quantity = 0;
    double cost = 0;
    QString type;
};

// The notes' items in one INSERT, in the order given (their Contador follows it); each item's note is
// the session variable its header set.
void queueItems(db::Connection& connection, const ManufactureOrder& order, const QList<Item>& items)
{
    const QString store = fitted(order.storeName, storeSize);
    const QString time = fitted(order.time, itemTimeSize);
    db::InsertRows rows(connection, u"itenssaidafabricado"_s);
    for (const Item& item : items)
        rows.row()
            .setExpression(u"Codigonota"_s, item.note)
            .set(u"Codigoproduto"_s, item.code)
            .set(u"Qt"_s, item.quantity)
            .set(u"PrecoCusto"_s, item.cost)
            .set(u"codigofilial"_s, branch)
            .set(u"Data"_s, order.date)
            .set(u"Produto"_s, fitted(item.description, productSize))
            .set(u"fechada"_s, u"1"_s)
            .set(u"filial"_s, store)
            .set(u"Hora"_s, time)
            .set(u"Horafim"_s, time)
            .set(u"tipo"_s, item.type);
    rows.queue();
}

// One run of the manufacture's unit. `accepted`: sheet rows the clerk chose to make despite a shortage.
ManufactureResult manufacture(db::Connection& connection, const ManufactureOrder& order,
                              const std::vector<bool>& accepted)
{
    QList<double> codes{order.finishedProduct};
    for (const SheetComponent& component : order.sheet)
        codes.append(component.code);
    ProductStock products(connection, codes);

    if (!products.exists(order.finishedProduct))
        throw db::Error(
            u"Produto %1 não encontrado; nada foi fabricado."_s.arg(db::sql::literal(order.finishedProduct)));
    ShortagesFound found;
    for (qsizetype row = 0; row < order.sheet.size(); ++row) {
        const SheetComponent& component = order.sheet[row];
        if (!products.exists(component.code))
            throw db::Error(
                u"A matéria prima %1 (%2) da ficha técnica não está no cadastro de produtos; "
                "nada foi fabricado."_s.arg(db::sql::literal(component.code), component.description));
        const double stock = products.value(component.code, u"Quantidade").toDouble();
        const double required = component.required(order.quantity);
        // Equal stock warns too: the component would be used up.
        if (stock <= required && !accepted[static_cast<size_t>(row)])
            found.rows.append(
                {row, {component, products.value(component.code, u"Descricao").toString(), stock, required}});
    }
    if (!found.rows.isEmpty())
        throw found;

    // The entry note: the finished product made, at the cost its sheet gives one unit (what the exit
    // note's items cost together), N units. The exit note: one item per sheet row.
    double unitCost = 0;
    for (const SheetComponent& component : order.sheet)
        unitCost += component.currentCost;
    unitCost = app::RoundTo(2, unitCost); // money: no binary fractions of a cent in the note
    const QString entryType = u"E"_s;
    const QString exitType = u"S"_s;
    queueHeader(connection, order, entryType, entryNoteKey);
    queueHeader(connection, order, exitType, exitNoteKey);
    QList<Item> items;
    items.append({entryNoteKey, order.finishedProduct,
                  products.value(order.finishedProduct, u"Descricao").toString(), order.quantity, unitCost,
                  entryType});
    for (const SheetComponent& component : order.sheet)
        items.append({exitNoteKey, component.code, component.description, component.required(order.quantity),
                      component.currentCost, exitType});
    queueItems(connection, order, items);

    // The stock changes in ascending code (the finished product among its components), in sheet order
    // for a component listed twice.
    struct Change
    {
        double code;
        double delta;
    };
    std::vector<Change> changes;
    changes.push_back({order.finishedProduct, order.quantity});
    for (const SheetComponent& component : order.sheet)
        changes.push_back({component.code, -component.required(order.quantity)});
    std::stable_sort(changes.begin(), changes.end(),
                     [](const Change& a, const Change& b) { return a.code < b.code; });
    for (const Change& change : changes)
        products.add(change.code, change.delta);

    // Everything above goes with this read of the notes' numbers (one value: the layer reads one).
    const QStringList keys =
        connection.selectValue(u"SELECT CONCAT_WS(' ', "_s + entryNoteKey + u", "_s + exitNoteKey + u')')
            .toString()
            .split(u' ');
    ManufactureResult result;
    result.entryNote = keys.value(0).toInt();
    result.exitNote = keys.value(1).toInt();
    if (result.entryNote <= 0 || result.exitNote <= 0)
        throw db::Error(u"O servidor não devolveu o número da nota de fabricação."_s);
    result.finishedStock = products.value(order.finishedProduct, u"Quantidade").toDouble();
    return result;
}

} // namespace

QString Manufacture::emptySheetMessage()
{
    return u"Material Acabado sem Ficha Técnica: nada foi fabricado !!!"_s;
}

QString Manufacture::checkStatement()
{
    return u"select Codigoproduto,descricao,quantidade,referencia,codprodtipo,descrprodtipo from Produto "
           u"where "
           "Codigoproduto ="_s;
}

QString Manufacture::shortageQuestion(const Shortage& shortage)
{
    return u"Quantidade solicitada da Materia Prima "_s + shortage.description +
           u" é maior que a quantidade em Estoque Para Fabricação!"_s + u'\n' + u"Quantidade em Estoque: "_s +
           db::formatNumber(shortage.stock, u"###,##0.00"_s, QLocale()) + u'\n' +
           u"Confirma o lançamento do produto?"_s;
}

std::optional<ManufactureResult> Manufacture::confirm(db::Connection& connection,
                                                      const ManufactureOrder& order,
                                                      const ShortageQuestion& proceedDespite)
{
    if (order.sheet.isEmpty() || order.finishedProduct == 0)
        throw db::Error(emptySheetMessage());

    // The check only warns: the user may make the product with the stock going negative. It is made on
    // the rows the unit locked; the clerk is asked outside it (no row stays locked while a question is on
    // the screen), and each run asks only about rows not answered yet.
    std::vector<bool> accepted(static_cast<size_t>(order.sheet.size()), false);
    // The window's check, before anything is written: each component's row read with its own statement,
    // all of them in one send, and a shortage asked about in the order of the sheet. The unit checks again
    // on the rows it locks, and asks only about a row that ran short since.
    QStringList reads;
    reads.reserve(order.sheet.size());
    for (const SheetComponent& component : order.sheet)
        reads.append(checkStatement() + db::sql::literal(component.code));
    const std::vector<db::ResultPtr> rows = connection.selectEach(reads);
    for (qsizetype row = 0; row < order.sheet.size(); ++row) {
        const QList<QStringList> found = db::resultRows(rows[static_cast<size_t>(row)]);
        if (found.isEmpty())
            continue; // refused with its own message by the unit
        const SheetComponent& component = order.sheet[row];
        const double stock = found.front().value(2).toDouble();
        const double required = component.required(order.quantity);
        if (stock <= required) {
            if (!proceedDespite || !proceedDespite({component, found.front().value(1), stock, required}))
                return std::nullopt;
            accepted[static_cast<size_t>(row)] = true;
        }
    }
    for (;;) {
        try {
            return db::runUnit(connection, u"fabricar o produto"_s,
                               [&] { return manufacture(connection, order, accepted); });
        } catch (const ShortagesFound& found) {
            for (const auto& [row, shortage] : found.rows) {
                if (!proceedDespite || !proceedDespite(shortage))
                    return std::nullopt;
                accepted[static_cast<size_t>(row)] = true;
            }
        }
    }
}

} // namespace ardeno::stock
