// A dataset's view of its rows: the filter, the client-side order (IndexFieldNames), the rows taken in
// as a streamed read brings them, and the searches over them (locate, findRow).
#include "Dataset.h"

#include "DatasetDetail.h"
#include "FilterExpression.h"
#include "SqlText.h"

#include <QLocale>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace ardeno::db {

namespace {

// Builds the text under which findRow hashes a key: the values are joined with a control
// character, and a null gets a control character of its own.
QString keyText(const QVariantList& values)
{
    QString out;
    for (const QVariant& v : values) {
        if (!out.isEmpty())
            out += QChar(0x1f);
        // Doubles and numeric non-text values share the 'g' 17-digit form, so an integer 3 and a
        // double 3.0 both become "3" and hash alike.
        if (v.typeId() == QMetaType::Double) {
            const double d = v.toDouble();
            out += QString::number(d, 'g', 17);
        } else if (v.isNull()) {
            out += QChar(0x1e);
        } else if (v.canConvert<double>() && v.typeId() != QMetaType::QString) {
            out += QString::number(v.toDouble(), 'g', 17);
        } else {
            out += v.toString();
        }
    }
    return out;
}

} // namespace

namespace detail {

// Orders two values of one field: nulls first, numbers as numbers, dates as dates, text as text.
int compareValues(const QVariant& a, const QVariant& b, bool caseInsensitive)
{
    // Invalid and null values both count as null, come before everything else, and two nulls are
    // equal.
    const bool an = !a.isValid() || a.isNull();
    const bool bn = !b.isValid() || b.isNull();
    if (an || bn)
        return an == bn ? 0 : (an ? -1 : 1);
    // If either side is text, both are compared as text: "10" against the number 9 gives "10" <
    // "9".
    if (a.typeId() == QMetaType::QString || b.typeId() == QMetaType::QString)
        return a.toString().compare(b.toString(), caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive);
    // Values QVariant::compare cannot order come out as 0, that is, equal.
    const QPartialOrdering order = QVariant::compare(a, b);
    if (order == QPartialOrdering::Less)
        return -1;
    if (order == QPartialOrdering::Greater)
        return 1;
    return 0;
}

} // namespace detail

using detail::compareValues;

void Dataset::setFilter(const QString& expression)
{
    m_filterText = expression;
    // A blank expression clears the filter. Any other text is parsed when it is set, not at each
    // rebuild.
    m_filterExpr = expression.trimmed().isEmpty()
                       ? nullptr
                       : std::make_shared<FilterExpression>(FilterExpression::parse(expression));
    // The view is rebuilt only while filtering is on, and the current row goes back to the first
    // visible row.
    if (m_filtered && isActive()) {
        checkBrowseMode();
        rebuildView();
        setCurrent(m_view.empty() ? -1 : 0);
        emit rowsReset();
    }
}

void Dataset::setFiltered(bool on)
{
    if (m_filtered == on)
        return;
    m_filtered = on;
    if (isActive()) {
        checkBrowseMode();
        rebuildView();
        setCurrent(m_view.empty() ? -1 : 0);
        // eof and bof are both true when the filter leaves no rows.
        m_eof = m_bof = m_view.empty();
        emit rowsReset();
    }
}

void Dataset::setFilterCaseInsensitive(bool on)
{
    m_filterCaseInsensitive = on;
    if (m_filtered && isActive()) {
        rebuildView();
        setCurrent(m_view.empty() ? -1 : 0);
        emit rowsReset();
    }
}

void Dataset::setIndexFieldNames(const QString& fields)
{
    m_indexFieldNames = fields;
    if (isActive()) {
        checkBrowseMode();
        // The current row is followed by its physical number through the new order; if it is no
        // longer visible, the first row becomes current.
        const int phys = m_current >= 0 ? physicalOf(m_current) : -1;
        rebuildView();
        const auto it = std::find(m_view.begin(), m_view.end(), phys);
        m_current = it == m_view.end() ? (m_view.empty() ? -1 : 0) : static_cast<int>(it - m_view.begin());
        emit rowsReset();
        emit currentRowChanged();
    }
}

bool Dataset::ensureRow(int row)
{
    if (row < 0)
        return false;
    // Rows are pulled in batches, waiting for them, until the wanted visible row exists. The loop
    // stops when storage says no more will come, when the dataset is closed, or while a row is
    // being edited.
    while (static_cast<size_t>(row) >= m_view.size() && isActive() && !isEditing()) {
        const int before = storedRowCount();
        if (!fetchMoreRows(true))
            break;
        takeInStoredRows(before);
    }
    return static_cast<size_t>(row) < m_view.size();
}

void Dataset::fetchAll()
{
    // fetchAll asks each time for the row one past the end, until ensureRow reports that it cannot
    // be reached.
    while (ensureRow(rowCount())) {
    }
}

void Dataset::takeInStoredRows(int firstNew)
{
    // Stored rows come before appended ones: rows that arrive later only follow the first ones while
    // nothing was appended (a streamed query is read only).
    const int stored = storedRowCount();
    // m_removed is indexed by physical row: stored rows first, then appended ones. The new flags
    // go in at firstNew, so the appended flags move along with their rows: with firstNew 100 and
    // 150 stored rows, flags 100..149 are added.
    m_removed.insert(m_removed.begin() + firstNew, static_cast<size_t>(stored - firstNew), false);
    m_keyIndex.clear();
    const bool filtering = m_filtered && (m_filterExpr || onFilterRecord);
    // New rows can simply be added at the end only when the view is plain physical order. A
    // filter, an ordering or appended rows need a full rebuild.
    if (filtering || !m_indexFieldNames.isEmpty() || !m_appended.empty()) {
        rebuildView();
        return;
    }
    for (int phys = firstNew; phys < stored; ++phys)
        m_view.push_back(phys);
}

void Dataset::rebuildView()
{
    m_view.clear();
    m_keyIndex.clear();
    // Physical rows run over the stored rows, then the appended ones; removed rows are skipped.
    const int total = storedRowCount() + static_cast<int>(m_appended.size());
    m_view.reserve(static_cast<size_t>(total));
    const bool filtering = m_filtered && (m_filterExpr || onFilterRecord);
    for (int phys = 0; phys < total; ++phys) {
        if (m_removed[static_cast<size_t>(phys)])
            continue;
        if (filtering) {
            // The filter reads fields by name: data fields from storage, the others from
            // calculated values. An unknown name raises here, at rebuild, not in setFilter.
            auto valueOf = [&](const QString& name) -> QVariant {
                const int f = fieldIndex(name);
                if (f < 0)
                    throw Error(u"Campo '%1' do filtro não encontrado."_s.arg(name));
                if (m_fields[static_cast<size_t>(f)].kind != FieldKind::Data)
                    return calculatedValues(phys)[static_cast<size_t>(f)];
                return rawValue(phys, f);
            };
            if (m_filterExpr && !m_filterExpr->matches(valueOf, m_filterCaseInsensitive))
                continue;
            // onFilterRecord runs with m_calc pointing at this row's context, so Field reads
            // inside the hook see row phys. m_calc is reset even when the hook throws, so no later
            // read uses the dead context.
            if (onFilterRecord) {
                std::vector<QVariant> calc = calculatedValues(phys);
                CalcContext ctx{phys, &calc};
                m_calc = &ctx;
                bool keep = false;
                try {
                    keep = onFilterRecord(*this);
                } catch (...) {
                    m_calc = nullptr;
                    throw;
                }
                m_calc = nullptr;
                if (!keep)
                    continue;
            }
        }
        m_view.push_back(phys);
    }
    // Each part is "name" or "name DESC". Any other second word sorts ascending.
    const QStringList order = sql::splitFieldNames(m_indexFieldNames);
    if (order.isEmpty())
        return;
    struct SortKey
    {
        int field;
        bool descending;
    };
    std::vector<SortKey> keys;
    for (const QString& part : order) {
        const QStringList words = part.split(u' ', Qt::SkipEmptyParts);
        const int f = fieldIndex(words.value(0));
        if (f < 0)
            throw Error(u"Campo '%1' da ordenação não encontrado."_s.arg(words.value(0)));
        const bool desc = words.size() > 1 && words.at(1).compare(u"DESC", Qt::CaseInsensitive) == 0;
        keys.push_back({f, desc});
    }
    // Extract the keys once, then sort positions.
    std::vector<std::vector<QVariant>> extracted(keys.size());
    for (size_t k = 0; k < keys.size(); ++k) {
        extracted[k].reserve(m_view.size());
        const bool data = m_fields[static_cast<size_t>(keys[k].field)].kind == FieldKind::Data;
        for (int phys : m_view)
            extracted[k].push_back(data ? rawValue(phys, keys[k].field)
                                        : calculatedValues(phys)[static_cast<size_t>(keys[k].field)]);
    }
    std::vector<int> positions(m_view.size());
    for (size_t i = 0; i < positions.size(); ++i)
        positions[i] = static_cast<int>(i);
    std::stable_sort(positions.begin(), positions.end(), [&](int a, int b) {
        for (size_t k = 0; k < keys.size(); ++k) {
            const int c = compareValues(extracted[k][static_cast<size_t>(a)],
                                        extracted[k][static_cast<size_t>(b)], false);
            if (c != 0)
                return keys[k].descending ? c > 0 : c < 0;
        }
        return false;
    });
    std::vector<int> sorted;
    sorted.reserve(m_view.size());
    for (int p : positions)
        sorted.push_back(m_view[static_cast<size_t>(p)]);
    m_view.swap(sorted);
}

bool Dataset::locate(const QString& fields, const QVariantList& values, LocateOptions options)
{
    checkActive();
    checkBrowseMode();
    const QStringList names = sql::splitFieldNames(fields);
    // The field and value counts must match, one value for each field name.
    if (names.size() != values.size())
        throw Error(u"Localizar: %1 campos e %2 valores."_s.arg(names.size()).arg(values.size()));
    std::vector<int> idx;
    for (const QString& n : names) {
        const int f = fieldIndex(n);
        if (f < 0)
            throw Error(u"Campo '%1' não encontrado."_s.arg(n));
        idx.push_back(f);
    }
    const Qt::CaseSensitivity cs = options.caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive;
    // Visible rows are scanned in order, and the first row matching every field wins.
    for (int row = 0; row < rowCount(); ++row) {
        bool all = true;
        for (size_t k = 0; k < idx.size() && all; ++k) {
            const QVariant v = value(row, idx[k]);
            const QVariant& want = values[static_cast<qsizetype>(k)];
            const FieldType type = m_fields[static_cast<size_t>(idx[k])].type;
            // The text path is used for text fields or a text search value. A null on one side
            // only fails the row, except for a partial search with empty text, which matches any
            // value.
            if (type == FieldType::String || type == FieldType::Memo || want.typeId() == QMetaType::QString) {
                if (v.isNull() != want.isNull() && !(want.toString().isEmpty() && options.partialKey)) {
                    all = false;
                    break;
                }
                const QString have = valueToText(v, type);
                const QString w = want.toString();
                all = options.partialKey ? have.startsWith(w, cs) : have.compare(w, cs) == 0;
            } else {
                // Other types compare through compareValues, so a null search value matches only a
                // null field.
                all = compareValues(v, want, false) == 0;
            }
        }
        if (all) {
            setCurrent(row);
            m_eof = m_bof = false;
            return true;
        }
    }
    return false;
}

int Dataset::findRow(const QString& keyFields, const QVariantList& values) const
{
    // The index is cached under the keyFields text exactly as given, until the rows change
    // (rebuildView, takeInStoredRows, refreshRows clear it).
    auto it = m_keyIndex.find(keyFields);
    if (it == m_keyIndex.end()) {
        std::vector<int> idx;
        for (const QString& n : sql::splitFieldNames(keyFields)) {
            const int f = fieldIndex(n);
            // An unknown key field gives -1, and nothing is cached.
            if (f < 0)
                return -1;
            idx.push_back(f);
        }
        QHash<QString, int> index;
        index.reserve(rowCount());
        // Walking from the last row to the first makes the final insert for each key its lowest
        // row.
        for (int row = rowCount() - 1; row >= 0; --row) {
            QVariantList key;
            for (int f : idx)
                key.append(value(row, f));
            index.insert(keyText(key), row); // the first row of equal keys wins
        }
        it = m_keyIndex.insert(keyFields, index);
    }
    // The wanted values go through keyText too, so 3 and 3.0 find the same row.
    return it->value(keyText(values), -1);
}

} // namespace ardeno::db
