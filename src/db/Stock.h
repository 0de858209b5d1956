#pragma once

#include "Connection.h"

namespace ardeno::db {

// Adds delta (negative to subtract) to the stock quantity of the product with this code in one atomic
// statement on the server, so that workstations changing the same product never lose each other's
// changes, and returns the quantity stored by this very statement. Raises when no product has the code.
double adjustStock(Connection& connection, double productCode, double delta);
// The same for a caller that does not need the quantity stored: one round trip fewer (the read-back).
void addToStock(Connection& connection, double productCode, double delta);

} // namespace ardeno::db
