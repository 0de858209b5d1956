/*
 * Checks a GTIN: "1234567-0" becomes "12345670", which has eight digits, and CheckDigit("1234567")
 * gives "0", matching the last digit, so it is valid.
 */
#include "Gtin.h"

#include "Routines.h"

namespace ardeno::app {

bool isValidGtin(const QString& text)
{
    QString digits = text;
    digits.remove(u'.').remove(u'/').remove(u'-');
    const qsizetype n = digits.size();
    if (n != 8 && n != 12 && n != 13 && n != 14)
        return false;
    for (const QChar c : digits) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return CheckDigit(digits.left(n - 1)) == digits.right(1);
}

} // namespace ardeno::app
