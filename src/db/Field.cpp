/*
 * Converts column values between the server's text, typed QVariants and the text the windows show
 * and take. textToValue turns a server cell into a typed QVariant. Each Field reads and writes
 * that value on its dataset's current row by index and converts it with the locale. formatNumber,
 * valueToText and displayValue build the shown text, and the forbidden-character checks and
 * refusedValueMessage serve the validation of typed text.
 */
#include "Field.h"

#include "Dataset.h"

#include <QLocale>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <system_error>

using namespace Qt::StringLiterals;

namespace ardeno::db {

namespace {

// Reads exactly n decimal digits, or gives -1 at any other character; callers check first that n
// characters exist.
int digits(const char* p, int n)
{
    int v = 0;
    for (int i = 0; i < n; ++i) {
        if (p[i] < '0' || p[i] > '9')
            return -1;
        v = v * 10 + (p[i] - '0');
    }
    return v;
}

// Reads by position only, leaving the separators at offsets 4 and 7 unchecked. A zero part, or one
// out of range such as month 13, gives an invalid QDate.
QDate parseDate(const char* d, std::size_t len)
{
    if (len < 10)
        return {};
    const int y = digits(d, 4);
    const int m = digits(d + 5, 2);
    const int day = digits(d + 8, 2);
    if (y <= 0 || m <= 0 || day <= 0)
        return {}; // 0000-00-00 and partial zero dates are "no date"
    return QDate(y, m, day);
}

QTime parseTime(const char* d, std::size_t len)
{
    if (len < 8)
        return {};
    const int h = digits(d, 2);
    const int m = digits(d + 3, 2);
    const int s = digits(d + 6, 2);
    if (h < 0 || m < 0 || s < 0)
        return {};
    // An hour of 24 or more wraps, so "25:00:00" reads as 01:00:00; a minute or second over 59
    // leaves the time invalid.
    return QTime(h % 24, m, s);
}

// A number as the server writes it, read without the locale machinery. Whatever this does not take
// whole (a sign or spaces the server does not send, a value out of range) goes the general way.
template <typename T> bool plainNumber(const char* d, std::size_t len, T& out)
{
    // Overflow, a leading '+' or spaces make this return false, and the caller falls back to
    // QByteArray's parsing.
    const auto [end, ec] = std::from_chars(d, d + len, out);
    return ec == std::errc() && end == d + len;
}

} // namespace

QVariant textToValue(const char* d, std::size_t len, FieldType type)
{
    if (!d)
        return {};
    const QByteArray raw = QByteArray::fromRawData(d, static_cast<qsizetype>(len));
    switch (type) {
    case FieldType::Integer: {
        int v = 0;
        if (plainNumber(d, len, v))
            return QVariant(v);
        bool ok = false;
        v = raw.toInt(&ok);
        return ok ? QVariant(v) : QVariant(static_cast<int>(raw.toDouble()));
    }
    case FieldType::LargeInt: {
        qlonglong v = 0;
        return QVariant(plainNumber(d, len, v) ? v : raw.toLongLong());
    }
    case FieldType::Float: {
        double v = 0;
        return QVariant(plainNumber(d, len, v) ? v : raw.toDouble());
    }
    case FieldType::Date: {
        const QDate date = parseDate(d, len);
        // An unreadable or zero date gives a null QVariant that still carries the QDate type.
        return date.isValid() ? QVariant(date) : QVariant(QMetaType(QMetaType::QDate));
    }
    case FieldType::Time: {
        const QTime time = parseTime(d, len);
        return time.isValid() ? QVariant(time) : QVariant(QMetaType(QMetaType::QTime));
    }
    case FieldType::DateTime: {
        const QDate date = parseDate(d, len);
        if (!date.isValid())
            return QVariant(QMetaType(QMetaType::QDateTime));
        // Text shorter than 19 characters, or with an unreadable time, gets midnight.
        const QTime time = len >= 19 ? parseTime(d + 11, len - 11) : QTime(0, 0);
        return QVariant(QDateTime(date, time.isValid() ? time : QTime(0, 0)));
    }
    case FieldType::Blob:
        return QVariant(QByteArray(d, static_cast<qsizetype>(len)));
    case FieldType::String:
    case FieldType::Memo:
        break;
    }
    return QVariant(QString::fromUtf8(d, static_cast<qsizetype>(len)));
}

const FieldDef& Field::def() const
{
    return m_dataset->fieldDef(m_index);
}

QVariant Field::value() const
{
    return m_dataset->currentValue(m_index);
}

bool Field::isNull() const
{
    const QVariant v = value();
    return !v.isValid() || v.isNull();
}

QString Field::asString() const
{
    return valueToText(value(), type());
}

double Field::asFloat() const
{
    const QVariant v = value();
    if (!v.isValid() || v.isNull())
        return 0.0;
    if (v.typeId() == QMetaType::QString) {
        bool ok = false;
        // Text is read in the workstation's locale first ("1,5" where the comma is the decimal
        // mark), then in C format ("1.5"); text read by neither gives 0.
        const double d = QLocale().toDouble(v.toString(), &ok);
        return ok ? d : v.toString().toDouble();
    }
    return v.toDouble();
}

qint64 Field::asInteger() const
{
    const QVariant v = value();
    if (!v.isValid() || v.isNull())
        return 0;
    if (v.typeId() == QMetaType::Double)
        return static_cast<qint64>(std::llround(v.toDouble()));
    return v.toLongLong();
}

bool Field::asBoolean() const
{
    const QVariant v = value();
    // Text is true only for "S", "1" or "true" in any case.
    if (v.typeId() == QMetaType::QString)
        return v.toString() == u"S" || v.toString() == u"1" ||
               v.toString().compare(u"true", Qt::CaseInsensitive) == 0;
    return v.toBool();
}

QDate Field::asDate() const
{
    const QVariant v = value();
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().date();
    return v.toDate();
}

QTime Field::asTime() const
{
    const QVariant v = value();
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().time();
    return v.toTime();
}

QDateTime Field::asDateTime() const
{
    const QVariant v = value();
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().startOfDay();
    return v.toDateTime();
}

QString Field::displayText() const
{
    return displayValue(value(), def(), QLocale());
}

void Field::setValue(const QVariant& value)
{
    m_dataset->setCurrentValue(m_index, value);
}

void Field::setAsString(const QString& text)
{
    switch (type()) {
    case FieldType::Integer:
    case FieldType::LargeInt:
    case FieldType::Float: {
        if (text.trimmed().isEmpty()) {
            clear();
            return;
        }
        bool ok = false;
        // Parsed in the locale, then in C format, and stored as a double even in Integer and
        // LargeInt fields; a blank entry was stored as null above. Unreadable text throws, quoting
        // at most 40 characters.
        double d = QLocale().toDouble(text.trimmed(), &ok);
        if (!ok)
            d = text.trimmed().toDouble(&ok);
        if (!ok)
            throw Error(u"'%1' não é um valor válido para o campo %2."_s.arg(text.left(40), name()));
        setValue(d);
        return;
    }
    case FieldType::Date: {
        const QDate d = QLocale().toDate(text.trimmed(), QLocale::ShortFormat);
        // The locale's short format is tried first, then ISO; text read by neither stores an
        // invalid QDate.
        setValue(d.isValid() ? d : QDate::fromString(text.trimmed(), Qt::ISODate));
        return;
    }
    default:
        setValue(text);
    }
}

QString formatNumber(double value, const QString& format, const QLocale& locale)
{
    // Masks of the form [prefix]#,##0.00[suffix]: ',' asks for digit grouping, the zeros after '.' give
    // the number of decimals.
    qsizetype start = 0;
    while (start < format.size() && !u"#0,."_s.contains(format[start]))
        ++start;
    qsizetype end = start;
    while (end < format.size() && u"#0,."_s.contains(format[end]))
        ++end;
    const QString mask = format.mid(start, end - start);
    const qsizetype dot = mask.indexOf(u'.');
    const int decimals = dot < 0 ? 0 : static_cast<int>(mask.size() - dot - 1);
    const bool grouping = mask.contains(u',');
    QLocale l = locale;
    l.setNumberOptions(grouping ? QLocale::DefaultNumberOptions : QLocale::OmitGroupSeparator);
    QString text = l.toString(value, 'f', decimals);
    // -0.001 with two decimals prints as "-0,00" in a comma locale; it reads back as 0, so the
    // minus goes.
    if (text.startsWith(u'-') && l.toDouble(text) == 0.0)
        text.remove(0, 1); // no "-0,00"
    return format.left(start) + text + format.mid(end);
}

QString valueToText(const QVariant& value, FieldType type)
{
    if (!value.isValid() || value.isNull())
        return {};
    switch (type) {
    case FieldType::Float: {
        QLocale l;
        l.setNumberOptions(QLocale::OmitGroupSeparator);
        // Up to 15 significant digits, without trailing zeros or grouping: 2.50 shows as "2,5" in
        // a comma locale.
        return l.toString(value.toDouble(), 'g', 15);
    }
    case FieldType::Date:
        return QLocale().toString(value.toDate(), QLocale::ShortFormat);
    case FieldType::Time: {
        // A time of day has no zone: the locale's long format without its zone name ("14:05:09").
        const QLocale l;
        QString format = l.timeFormat(QLocale::LongFormat);
        format.remove(u" t"_s).remove(u"t "_s);
        return l.toString(value.toTime(), format);
    }
    case FieldType::DateTime:
        return QLocale().toString(value.toDateTime(), QLocale::ShortFormat);
    default:
        return value.toString();
    }
}

QString displayValue(const QVariant& value, const FieldDef& def, const QLocale& locale)
{
    if (!value.isValid() || value.isNull())
        return {};
    if (!def.displayFormat.isEmpty() &&
        (def.type == FieldType::Float || def.type == FieldType::Integer || def.type == FieldType::LargeInt))
        return formatNumber(value.toDouble(), def.displayFormat, locale);
    // Only Float and formatted numbers use the locale passed in; other types go through
    // valueToText, which uses the default locale.
    if (def.type == FieldType::Float) {
        QLocale l = locale;
        l.setNumberOptions(QLocale::OmitGroupSeparator);
        return l.toString(value.toDouble(), 'g', 15);
    }
    return valueToText(value, def.type);
}

QString moneyFormat()
{
    return u"#,##0.00"_s;
}

QString quantityFormat()
{
    return u"#,##0.000"_s;
}

bool isForbiddenInText(QChar c)
{
    const char16_t u = c.unicode();
    if (u == u'\t' || u == u'\n' || u == u'\r')
        return false;
    // DEL and the C1 controls, the Arabic letter mark, the left-to-right and right-to-left marks,
    // the embeddings and overrides, and the isolates.
    return u < 0x20 || (u >= 0x7F && u <= 0x9F) || u == 0x061C || u == 0x200E || u == 0x200F ||
           (u >= 0x202A && u <= 0x202E) || (u >= 0x2066 && u <= 0x2069);
}

bool hasForbiddenCharacters(const QString& text)
{
    return std::any_of(text.begin(), text.end(), isForbiddenInText);
}

QString refusedValueMessage(const QString& typed, const QString& caption)
{
    // The text is cut to 40 characters first; forbidden characters then show as the replacement
    // character.
    QString shown = typed.left(40);
    for (QChar& c : shown) {
        if (isForbiddenInText(c))
            c = QChar::ReplacementCharacter;
    }
    return u"\"%1\" não é um valor válido para \"%2\". O valor anterior foi mantido."_s.arg(
        shown, caption.trimmed());
}

} // namespace ardeno::db
