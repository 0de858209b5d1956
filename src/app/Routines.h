#pragma once

#include <QString>
#include <QtGlobal>

// Process-wide routines for text, numbers, bar codes and access refusal. The names are the ones the
// windows and the people who use this system know them by.
namespace ardeno::app {

// The text without leading and trailing blanks, with "0" prepended until it is `width` long (unchanged
// when it already is that long or longer).
QString ZeroPadLeft(const QString& text, int width);

// The `count` characters of the text beginning at the 1-based `start`, fewer when the text ends first;
// empty when `start` lies beyond the end or `count` is not positive. A start before 1 counts as 1.
QString SubText(const QString& text, int start, int count);

// The current time of day in the locale's long time format, without a time-zone name (14:05:09 in pt_BR).
QString TimeText();

// The current date in the locale's short date format (05/04/2025 in pt_BR).
QString DateText();

// The computer's network name as the logs record it: at most 15 characters, "(Unknown)" when the system
// cannot tell it.
QString computerName();

// The value rounded to `decimals` decimals (a negative count counts as 0), halves away from zero. The
// exact decimal expansion of the stored double decides: 2.125 gives 2.13, while 2.675, stored as
// 2.67499999..., gives 2.67. A result of zero is always +0. NaN and infinities come back unchanged.
double RoundTo(int decimals, double value);

// RoundTo with 0 decimals as a whole number. Throws db::Error (conversion error) for NaN, infinities
// and values outside the range of a 64-bit integer.
qint64 RoundToInt(double value);

// The GS1 check digit of 1 to 13 digits (weights 3 and 1 counted from the right), as a one-character
// text: the EAN-13 digit of 12 digits, EAN-8 of 7, UPC-A of 11, GTIN-14 of 13. Throws db::Error
// (conversion error) for an empty text, a character other than 0-9, or more than 13 characters.
QString CheckDigit(const QString& digits);

// Returns when the 1-based position exists in the permission text and holds "S" or "s"; otherwise shows
// the access-denied window and throws ui::Abort, which ends the calling command silently.
void CheckAccess(const QString& permissions, int position);

// Shows the number-entry dialog with the caption, the field label and at most `maxDigits` digits, and
// returns the number typed (0 when the user backs out). With `abortOnZero`, a 0 throws ui::Abort
// instead of returning.
int AskNumber(const QString& caption, const QString& label, int maxDigits, bool abortOnZero);

} // namespace ardeno::app
