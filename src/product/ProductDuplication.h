#pragma once

#include "ModuleContext.h"

namespace ardeno::db {
class Query;
}

namespace ardeno::product {

// "Duplicar Produtos Já Cadastrado": copies the current product of the list into a new product through
// a second dataset over the product table (MyQry2), so the list is not disturbed while the copy is
// built and the list's hooks do not run: the copy gets no bar code and reaches the management database
// only when it is saved through the product form. The new product's code is its auto-increment key.
// Returns that code.
double duplicateProduct(db::Query& products);

// The module opener: duplicates, says so, and runs the code search for the new code.
void openDuplicacaoProduto(const ModuleContext& context);

} // namespace ardeno::product
