/*
 * Implements the shared routines for text, dates, numbers and bar codes, and the two that open a
 * dialog. RoundTo rounds through the exact decimal expansion of a double, and RoundToInt builds on
 * it. CheckDigit supplies the GS1 weighting that isValidGtin also relies on. CheckAccess and
 * AskNumber run their dialogs modally over the main or active window and signal refusal by
 * throwing ui::Abort.
 */
#include "Routines.h"

#include "TfrmAcessoNegado.h"
#include "TfrmDigiteNum.h"
#include "db/Error.h"
#include "platform/System.h"
#include "ui/Command.h"
#include "ui/ModalRunner.h"

#include <QApplication>
#include <QDate>
#include <QLocale>
#include <QMainWindow>
#include <QTime>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

using namespace Qt::StringLiterals;

namespace ardeno::app {

namespace {

// The locale's time format without its time-zone field ("t", "(t)") and the blank that set it apart.
QString withoutTimeZone(const QString& format)
{
    QString result;
    bool quoted = false;
    bool dropBlank = false; // the zone opened the format: drop the blank after it
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format.at(i);
        if (c == u'\'') {
            quoted = !quoted;
            dropBlank = false;
            result += c;
            continue;
        }
        // Each run of 't' is the zone field: "HH:mm:ss (t)" drops "(t)" along with the blank
        // before it, giving "HH:mm:ss"; quoted text is copied untouched.
        if (!quoted && c == u't') {
            while (i + 1 < format.size() && format.at(i + 1) == u't')
                ++i;
            if (result.endsWith(u'(') && i + 1 < format.size() && format.at(i + 1) == u')') {
                result.chop(1);
                ++i;
            }
            const qsizetype before = result.size();
            while (!result.isEmpty() && result.back().isSpace())
                result.chop(1);
            // No blank came before the zone, so the zone opened the format, as in "t HH:mm", and
            // the blank that follows it is dropped instead.
            dropBlank = result.size() == before;
            continue;
        }
        if (dropBlank && !quoted && c.isSpace())
            continue;
        dropBlank = false;
        result += c;
    }
    return result.trimmed();
}

db::Error conversionError(const QString& text)
{
    return db::Error(u"'%1' não é um número válido."_s.arg(text));
}

// The window that dialogs of the routines are centred on: the main window when one is shown.
QWidget* mainWindow()
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget* window : windows) {
        if (qobject_cast<QMainWindow*>(window) != nullptr && window->isVisible())
            return window;
    }
    // Without a visible main window, the active window is used, which may be null.
    return QApplication::activeWindow();
}

} // namespace

QString ZeroPadLeft(const QString& text, int width)
{
    return text.trimmed().rightJustified(width, u'0');
}

QString SubText(const QString& text, int start, int count)
{
    // A start of 0 or less is treated as 1: SubText("abcdef", 0, 2) gives "ab".
    const qsizetype from = std::max(start, 1) - 1;
    if (count <= 0 || from >= text.size())
        return {};
    return text.mid(from, count);
}

QString TimeText()
{
    const QLocale locale;
    return locale.toString(QTime::currentTime(), withoutTimeZone(locale.timeFormat(QLocale::LongFormat)));
}

QString DateText()
{
    return QLocale().toString(QDate::currentDate(), QLocale::ShortFormat);
}

QString computerName()
{
    const QString name = platform::computerName().left(15);
    return name.isEmpty() ? u"(Unknown)"_s : name;
}

double RoundTo(int decimals, double value)
{
    if (!std::isfinite(value))
        return value;
    const int kept = std::max(decimals, 0);

    // The exact expansion of the stored value: a double is m * 2^e with a 53-bit m, so its fraction ends
    // within 53 - exponent digits. Printing exactly leaves no tie for the library to round its own way.
    int exponent = 0;
    std::frexp(value, &exponent);
    // Enough digits to print the double exactly, and at least one past the kept decimals so the
    // deciding digit exists; the extra 330 characters cover the integer part of the largest
    // doubles.
    const int precision = std::max(kept + 1, 53 - exponent);
    std::string exact(static_cast<std::size_t>(precision) + 330, '\0');
    const auto printed =
        std::to_chars(exact.data(), exact.data() + exact.size(), value, std::chars_format::fixed, precision);
    exact.resize(static_cast<std::size_t>(printed.ptr - exact.data()));

    const bool negative = exact.front() == '-';
    const std::size_t sign = negative ? 1 : 0;
    const std::size_t point = exact.find('.');
    std::string digits =
        exact.substr(sign, point - sign) + exact.substr(point + 1, static_cast<std::size_t>(kept));

    // Halves away from zero: the first digit dropped decides.
    if (exact[point + 1 + static_cast<std::size_t>(kept)] >= '5') {
        auto digit = digits.rbegin();
        for (; digit != digits.rend() && *digit == '9'; ++digit)
            *digit = '0';
        if (digit == digits.rend())
            digits.insert(digits.begin(), '1');
        else
            ++*digit;
    }
    if (kept > 0)
        digits.insert(digits.size() - static_cast<std::size_t>(kept), 1, '.');

    double result = 0.0;
    std::from_chars(digits.data(), digits.data() + digits.size(), result, std::chars_format::fixed);
    // Rounding -0.001 to two decimals yields zero; returning it here keeps the sign off and gives
    // +0.
    if (result == 0.0)
        return 0.0;
    return negative ? -result : result;
}

qint64 RoundToInt(double value)
{
    const double rounded = RoundTo(0, value);
    // 2^63 is exact as a double; anything from there on (or NaN) has no 64-bit integer.
    constexpr double limit = 9223372036854775808.0;
    // The negated test also catches NaN, since every comparison with NaN is false.
    if (!(rounded >= -limit && rounded < limit))
        throw conversionError(QString::number(value, 'g', 17));
    return static_cast<qint64>(rounded);
}

QString CheckDigit(const QString& digits)
{
    if (digits.size() > 13)
        throw db::Error(u"'%1' tem mais de 13 dígitos."_s.arg(digits));
    const bool allDigits =
        std::all_of(digits.cbegin(), digits.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    if (digits.isEmpty() || !allDigits)
        throw conversionError(digits);

    const QString padded = digits.rightJustified(13, u'0');
    int sum = 0;
    for (qsizetype i = 0; i < padded.size(); ++i) {
        // The text is padded to 13 characters so that index 0 has weight 3 and the last digit
        // always weighs 3. For "1234567", the sum is 3+2+9+4+15+6+21 = 60, so the digit is (10 -
        // 0) % 10 = 0.
        const int digit = padded.at(i).unicode() - u'0';
        sum += i % 2 == 0 ? 3 * digit : digit; // odd positions, counted from 1, weigh 3
    }
    return QString::number((10 - sum % 10) % 10);
}

void CheckAccess(const QString& permissions, int position)
{
    if (position >= 1 && position <= permissions.size()) {
        const QChar flag = permissions.at(position - 1);
        if (flag == u'S' || flag == u's')
            return;
    }
    // The denial window runs modally before the throw, so the user sees it before the command
    // ends.
    TfrmAcessoNegado window(mainWindow());
    ui::runModal(window);
    throw ui::Abort();
}

int AskNumber(const QString& caption, const QString& label, int maxDigits, bool abortOnZero)
{
    {
        TfrmDigiteNum dialog(QApplication::activeWindow());
        dialog.setWindowTitle(caption);
        dialog.setLabel(label);
        dialog.setMaxDigits(maxDigits);
        ui::runModal(dialog);
    }
    // The dialog is destroyed at the end of the inner scope; the number is read from a static of
    // TfrmDigiteNum, not from the dialog object.
    const int number = TfrmDigiteNum::enteredNumber();
    if (number == 0 && abortOnZero)
        throw ui::Abort();
    return number;
}

} // namespace ardeno::app
