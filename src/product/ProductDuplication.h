#pragma once

#include "ModuleContext.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QVariant>

namespace ardeno::db {
class Connection;
class Dataset;
} // namespace ardeno::db

namespace ardeno::product {

// The product to copy, as the list holds it when the clerk asks for the copy: its code and the values of
// its fields by name (a change not yet saved included), and the day the copy is made.
struct ProductToCopy
{
    double code = 0;
    QHash<QString, QVariant> fields;
    QDate today;
};

// The product on the list's current row; an error "Nenhum produto selecionado." without one.
ProductToCopy productToCopy(db::Dataset& products);

// What a duplication made: the new product's code (its auto-increment key).
struct DuplicationOutcome
{
    double code = 0;
};

// "Duplicar Produtos Já Cadastrado": stores a new product with the source's fields by an INSERT of its
// own, apart from any list, so no list is disturbed while the copy is built and no list's hooks run: the
// copy gets no bar code and reaches the management database only when it is saved through the product
// form. The copy and its code are stored together in one unit (db::runUnit) of two round trips (the
// INSERT, answered with the key the code is made of; the code's UPDATE with the COMMIT); a COMMIT whose
// fate no server can tell raises db::CommitOutcomeUnknownError, never sent again. No widgets and no
// messages.
DuplicationOutcome duplicateProduct(db::Connection& connection, const ProductToCopy& source);

// The module opener: duplicates the main list's current product, reads the list again, says so, and runs
// the code search for the new code.
void openDuplicacaoProduto(const ModuleContext& context);

} // namespace ardeno::product
