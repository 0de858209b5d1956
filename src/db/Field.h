#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <QVariant>
#include <cstddef>

namespace ardeno::db {

class Dataset;

enum class FieldType
{
    String,
    Memo,
    Integer,
    LargeInt,
    Float,
    Date,
    Time,
    DateTime,
    Blob,
};

enum class FieldKind
{
    Data,       // a column of the rows
    Calculated, // filled by the dataset's onCalcFields handler
    Lookup,     // a column of another dataset found by key
};

struct FieldDef
{
    QString name;
    FieldType type = FieldType::String;
    int size = 0; // text width in characters; a longer text assigned to the field is cut to it. 0: none
    FieldKind kind = FieldKind::Data;
    QString displayFormat; // "#,##0.00"; empty: plain
    bool visible = true;
    QString displayLabel;

    // Lookup fields: this dataset's key fields (';'-separated), the other dataset, its key fields and the
    // column shown.
    QString keyFields;
    Dataset* lookupDataset = nullptr;
    QString lookupKeyFields;
    QString lookupResultField;

    // Filled from the result's metadata when the dataset opens.
    int column = -1;
    QString table;     // the table or alias the column is read from
    QString baseTable; // the underlying base table (empty for expressions)
    QString database;
    QString originName; // the column's own name in its table
    bool autoIncrement = false;
};

// A handle on one field of a dataset; reads and writes the dataset's current row.
class Field
{
public:
    Field(Dataset* dataset, int index)
        : m_dataset(dataset)
        , m_index(index)
    {}

    const FieldDef& def() const;
    const QString& name() const { return def().name; }
    FieldType type() const { return def().type; }
    int index() const { return m_index; }

    QVariant value() const;
    bool isNull() const;
    QString asString() const; // null gives ""
    double asFloat() const;   // null gives 0
    qint64 asInteger() const;
    bool asBoolean() const;
    QDate asDate() const;
    QTime asTime() const;
    QDateTime asDateTime() const;
    QString displayText() const; // formatted with the display format and the workstation's locale

    void setValue(const QVariant& value);
    void setAsString(const QString& text); // converted to the field's type
    void setAsFloat(double value) { setValue(value); }
    void setAsInteger(qint64 value) { setValue(value); }
    void setAsDate(const QDate& value) { setValue(value); }
    void setAsDateTime(const QDateTime& value) { setValue(value); }
    void clear() { setValue(QVariant()); }

private:
    Dataset* m_dataset;
    int m_index;
};

// Conversions shared by fields, grids and reports.
// The typed value of a column as the server sends it in text (nullptr: NULL). Zero dates are "no date".
QVariant textToValue(const char* data, std::size_t length, FieldType type);
QString formatNumber(double value, const QString& format, const QLocale& locale);
QString valueToText(const QVariant& value, FieldType type);
QString displayValue(const QVariant& value, const FieldDef& def, const QLocale& locale);

// The display formats of the windows, the same in every one: money with two decimals ("#,##0.00"), a
// quantity (a stock, a movement, a component) with three ("#,##0.000").
QString moneyFormat();
QString quantityFormat();

// Characters no stored text takes: control characters (a tab, line feed and carriage return excepted)
// and the marks that turn the direction of the text around (embeddings, overrides, isolates), which
// would show a description reversed in every list.
bool isForbiddenInText(QChar c);
bool hasForbiddenCharacters(const QString& text);
// The message of a value a field refuses, naming what was typed (with any forbidden character shown as
// "\uFFFD") and the caption of the field.
QString refusedValueMessage(const QString& typed, const QString& caption);

} // namespace ardeno::db
