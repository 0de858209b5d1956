/*
 * Works out a product's derived price figures from its cost, stock and percentage columns, and the
 * margin of its cash price over the cost with IPI. declarePriceFields adds the calculated fields
 * to the product list. QRY1CalcFields then fills them for each row through computePrices and
 * cashPriceMargin, so the fields must be declared before the handler writes them.
 */
#include "ProductPricing.h"

#include "app/Routines.h"
#include "db/Dataset.h"

#include <QLocale>

using namespace Qt::StringLiterals;

namespace ardeno::product {

PriceFigures computePrices(const PriceInputs& in)
{
    PriceFigures out;
    out.custototalestoque = in.quantidade * in.precoCusto;
    const double ipi = in.percIpi * in.precoCusto / 100;
    out.mcompras = in.precoCusto + ipi;
    out.Mfrete = in.percFrete * out.mcompras / 100;
    out.Micms = in.percIcms * (out.mcompras + out.Mfrete) / 100;
    out.MMargem = in.percMargem * (out.mcompras + out.Mfrete + out.Micms) / 100;
    // With cost 10, IPI 10%, freight 10%, ICMS 18% and margin 30%: mcompras 11, Mfrete 1.1, Micms
    // 2.178 and MMargem 4.2834, so PrVenda rounds 18.5614 to 18.56.
    out.PrVenda = app::RoundTo(2, out.mcompras + out.Mfrete + out.Micms + out.MMargem);
    return out;
}

std::optional<double> cashPriceMargin(double preco, double mcompras)
{
    if (mcompras == 0)
        return std::nullopt;
    // Preco 15 over mcompras 12 gives (15 - 12) * 100 / 12 = 25; a price below that cost gives a
    // negative margin.
    return (preco - mcompras) * 100 / mcompras;
}

QString marginText(double margin)
{
    // The default locale picks the decimal separator, and the group separator is left out, so
    // 1234.5 reads 1234.50 where the point is the separator.
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(app::RoundTo(2, margin), 'f', 2);
}

namespace {

const QString currencyFormat = u"#,##0.00"_s;

} // namespace

void declarePriceFields(db::Dataset& products)
{
    for (const QString& name :
         {u"custototalestoque"_s, u"mcompras"_s, u"Mfrete"_s, u"Micms"_s, u"MMargem"_s, u"PrVenda"_s,
          u"MPrecomercadoria"_s, u"Mpercentuallucro"_s, u"Mpercentuallucrocerto"_s}) {
        products.addCalculatedField(name, db::FieldType::Float).displayFormat = currencyFormat;
    }
}

void QRY1CalcFields(db::Dataset& products)
{
    const auto number = [&](QAnyStringView name) { return products.field(name).asFloat(); };
    // The inputs go by position, in the order of PriceInputs' fields, so bPercDivtPrd feeds the
    // margin percentage.
    const PriceFigures f =
        computePrices({number(u"PrecoCusto"), number(u"quantidade"), number(u"bPercIPItPrd"),
                       number(u"bPercFretetPrd"), number(u"bPercICMStPrd"), number(u"bPercDivtPrd")});
    const auto set = [&](QAnyStringView name, const QVariant& value) {
        products.field(name).setValue(value);
    };
    set(u"custototalestoque", f.custototalestoque);
    set(u"mcompras", f.mcompras);
    set(u"Mfrete", f.Mfrete);
    set(u"Micms", f.Micms);
    set(u"MMargem", f.MMargem);
    set(u"PrVenda", f.PrVenda);
    set(u"MPrecomercadoria", f.PrVenda);
    // The margin of the row's own cash price: derived from the row, so it never belongs to another product.
    const std::optional<double> margin = cashPriceMargin(number(u"Preco"), f.mcompras);
    set(u"Mpercentuallucro", margin ? QVariant(*margin) : QVariant());
    set(u"Mpercentuallucrocerto", margin ? QVariant(*margin) : QVariant());
}

} // namespace ardeno::product
