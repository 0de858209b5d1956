#pragma once

#include "db/Query.h"

#include <QString>
#include <QStringList>

namespace ardeno::fiscal {

// What the fiscal consistency checks list, without their windows: the out-of-standard list
// (TFrmFiscalErrado01) and the CEST and NCM checks (TFrmVerificarCest, TFrmVerificarNcm). Each statement
// reads the product row key first: corrections typed in the grids are written to produto by it.
struct FiscalCheckQueries
{
    // Products with a description and any fiscal field out of standard (NCM 8, CSOSN 3, CFOP 4, CST 3
    // characters, a unit).
    static QString outOfStandardStatement();
    // Products whose CEST is shorter than 7 characters, or missing with a description.
    static QStringList cestStatement();
    // Products whose NCM is shorter than 8 characters, or missing with a description.
    static QStringList ncmStatement();

    // Reads a check again: a correction still being typed is written first.
    static void reread(db::Query& check);
};

} // namespace ardeno::fiscal
