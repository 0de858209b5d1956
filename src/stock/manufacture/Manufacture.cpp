#include "stock/manufacture/Manufacture.h"

#include "app/Routines.h"
#include "db/Field.h"
#include "db/Query.h"
#include "db/SqlText.h"
#include "db/Unit.h"
#include "stock/ProductStock.h"

#include <QLocale>
#include <algorithm>
#include <vector>

using namespace Qt::StringLiterals;

namespace ardeno::stock {

namespace {

constexpr double branch = 1; // CodigoFilial of the notes

struct ProductRow
{
    bool found = false;
    QString description;
    double stock = 0;
};

ProductRow readProduct(db::Connection& connection, double code)
{
    db::Query product(&connection);
    product.setSql(Manufacture::productStatement(code));
    product.open();
    if (product.isEmpty())
        return {};
    return {true, product.field(u"descricao").asString(), product.field(u"quantidade").asFloat()};
}

// Appends a note header (the table opened empty each time) and returns its key.
int appendHeader(db::Connection& connection, const ManufactureOrder& order, const QString& type)
{
    db::Query header(&connection);
    header.setSql(Manufacture::headerStatement());
    header.open();
    header.append();
    header.field(u"Fechada").setValue(u"1"_s);
    header.field(u"hora").setValue(order.time);
    header.field(u"horafim").setValue(order.time);
    header.field(u"Data").setValue(order.date);
    header.field(u"tipo").setValue(type);
    header.field(u"CodigoFilial").setValue(branch);
    header.post();
    const int key = static_cast<int>(header.field(u"Codigonota").asInteger());
    if (key <= 0)
        throw db::Error(u"O servidor não devolveu o número da nota de fabricação."_s);
    return key;
}

struct Item
{
    double code = 0;
    QString description;
    double quantity = 0;
    double cost = 0;
};

void appendItem(db::Query& items, const ManufactureOrder& order, int note, const QString& type,
                const Item& item)
{
    items.append();
    items.field(u"Codigonota").setValue(static_cast<double>(note));
    items.field(u"Data").setValue(order.date);
    items.field(u"Codigoproduto").setValue(item.code);
    items.field(u"Produto").setValue(item.description);
    items.field(u"Qt").setValue(item.quantity);
    items.field(u"PrecoCusto").setValue(item.cost);
    items.field(u"fechada").setValue(u"1"_s);
    items.field(u"tipo").setValue(type);
    items.field(u"codigofilial").setValue(branch);
    items.field(u"filial").setValue(order.storeName);
    items.field(u"Hora").setValue(order.time);
    items.field(u"Horafim").setValue(order.time);
    items.post();
}

} // namespace

QString Manufacture::productStatement(double code)
{
    return u"select Codigoproduto,descricao,quantidade,referencia,codprodtipo,descrprodtipo from Produto "
           "where Codigoproduto ="_s +
           db::sql::literal(code);
}

QString Manufacture::headerStatement()
{
    return u"select * from Saidafabricado where codigonota < 0"_s;
}

QString Manufacture::itemStatement()
{
    return u"select * from ItensSaidaFabricado where Contador < 0"_s;
}

QString Manufacture::emptySheetMessage()
{
    return u"Material Acabado sem Ficha Técnica: nada foi fabricado !!!"_s;
}

QString Manufacture::shortageQuestion(const Shortage& shortage)
{
    return u"Quantidade solicitada da Materia Prima "_s + shortage.description +
           u" é maior que a quantidade em Estoque Para Fabricação!"_s + u'\n' + u"Quantidade em Estoque: "_s +
           db::formatNumber(shortage.stock, u"###,##0.00"_s, QLocale()) + u'\n' +
           u"Confirma o lançamento do produto?"_s;
}

QList<Shortage> Manufacture::shortages(db::Connection& connection, const ManufactureOrder& order)
{
    QList<Shortage> out;
    for (const SheetComponent& component : order.sheet) {
        const ProductRow product = readProduct(connection, component.code);
        const double required = component.required(order.quantity);
        // Equal stock warns too: the component would be used up.
        if (product.stock <= required)
            out.append({component, product.found ? product.description : component.description, product.stock,
                        required});
    }
    return out;
}

std::optional<ManufactureResult> Manufacture::confirm(db::Connection& connection,
                                                      const ManufactureOrder& order,
                                                      const ShortageQuestion& proceedDespite)
{
    if (order.sheet.isEmpty() || order.finishedProduct == 0)
        throw db::Error(emptySheetMessage());

    // The check only warns: the user may make the product with the stock going negative.
    for (const Shortage& shortage : shortages(connection, order))
        if (!proceedDespite || !proceedDespite(shortage))
            return std::nullopt;

    return db::runUnit(connection, u"fabricar o produto"_s, [&] {
        const ProductRow finished = readProduct(connection, order.finishedProduct);
        if (!finished.found)
            throw db::Error(u"Produto %1 não encontrado; nada foi fabricado."_s.arg(
                db::sql::literal(order.finishedProduct)));

        ManufactureResult result;
        // The entry note: the finished product made, at the cost its sheet gives one unit (what the exit
        // note's items cost together), N units.
        double unitCost = 0;
        for (const SheetComponent& component : order.sheet)
            unitCost += component.currentCost;
        unitCost = app::RoundTo(2, unitCost); // money: no binary fractions of a cent in the note
        db::Query items(&connection);
        items.setSql(itemStatement());
        result.entryNote = appendHeader(connection, order, u"E"_s);
        items.open();
        appendItem(items, order, result.entryNote, u"E"_s,
                   {order.finishedProduct, finished.description, order.quantity, unitCost});

        // The exit note: one item per sheet row.
        result.exitNote = appendHeader(connection, order, u"S"_s);
        for (const SheetComponent& component : order.sheet)
            appendItem(items, order, result.exitNote, u"S"_s,
                       {component.code, component.description, component.required(order.quantity),
                        component.currentCost});

        // The stock changes last, just before the commit, in ascending code (the finished product among
        // its components), each on the server: the products' rows are always locked in the same order and
        // held for the shortest time, and on a cluster the window in which another node's write to the
        // same products makes this one start over is as short as it can be.
        struct Change
        {
            double code;
            double delta;
            bool finished;
        };
        std::vector<Change> changes;
        changes.push_back({order.finishedProduct, order.quantity, true});
        for (const SheetComponent& component : order.sheet)
            changes.push_back({component.code, -component.required(order.quantity), false});
        std::stable_sort(changes.begin(), changes.end(),
                         [](const Change& a, const Change& b) { return a.code < b.code; });
        for (const Change& change : changes) {
            const double stored = adjustStock(connection, change.code, change.delta);
            if (change.finished)
                result.finishedStock = stored;
        }
        return result;
    });
}

} // namespace ardeno::stock
