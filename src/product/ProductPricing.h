#pragma once

#include <QString>
#include <optional>

namespace ardeno::db {
class Dataset;
}

namespace ardeno::product {

// What a product's price figures are worked out from (a null column counts as 0).
struct PriceInputs
{
    double precoCusto = 0; // purchase cost
    double quantidade = 0; // stock quantity
    double percIpi = 0;
    double percFrete = 0;
    double percIcms = 0;
    double percMargem = 0;
};

// The figures shown beside the stored prices. Each percentage applies to the running total of the
// steps before it (freight on the cost with IPI, ICMS on that plus freight, the margin on all three).
struct PriceFigures
{
    double custototalestoque = 0; // stock value at purchase cost
    double mcompras = 0;          // cost including IPI
    double Mfrete = 0;
    double Micms = 0;
    double MMargem = 0;
    double PrVenda = 0; // suggested sale price, the only figure rounded (two decimals, halves away from 0)
};

PriceFigures computePrices(const PriceInputs& in);

// The margin of the cash price over the cost with IPI, in %. None when that cost is 0: the margin is
// undefined there, and the form shows 0,00 instead of failing.
std::optional<double> cashPriceMargin(double preco, double mcompras);

// The computed-margin field's text: two decimals, a minus sign for negatives ("0.00;-0.00").
QString marginText(double margin);

// The calculated fields of the product list, declared on the dataset, and its calculation handler.
void declarePriceFields(db::Dataset& products);
void QRY1CalcFields(db::Dataset& products);

} // namespace ardeno::product
