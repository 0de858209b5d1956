#pragma once

#include <QString>

namespace ardeno::app {

// Whether the text is a GTIN by the GS1 rules: after dropping ".", "/" and "-", 8, 12, 13 or 14 digits
// whose last digit is the check digit of the others (GTIN-8, UPC-A, EAN-13, GTIN-14).
bool isValidGtin(const QString& text);

} // namespace ardeno::app
