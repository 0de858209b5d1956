/*
 * Holds a loaded result as a table that can be moved through and edited. A view of physical row
 * numbers spans the stored rows, read through storedValue, plus rows appended by post; posted
 * edits become per-row overrides and deletions set a per-row removed flag. Declarations made
 * before open refine the result's fields and add calculated and lookup fields, whose values are
 * computed per physical row and cached. Edits go through m_buffer: append and edit fill it,
 * setCurrentValue changes it, and post writes it through applyInsert or applyUpdate before keeping
 * it locally. m_generation, raised on each load, tells bookmarks and snapshots whether their row
 * numbers still hold.
 */
#include "Dataset.h"

#include "DatasetDetail.h"
#include "SqlText.h"

#include <QLocale>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace ardeno::db {

using detail::compareValues;

namespace {

// When the cache reaches this many rows it is cleared entirely, not trimmed one entry at a time.
constexpr size_t kCalcCacheLimit = 20000;

// Invalid and null count as the same value. Values of one type compare with ==. Values of
// different types must both compare equal and give the same text, so an integer 5 and a text "5"
// match only when compareValues also finds them equal.
bool sameValue(const QVariant& a, const QVariant& b)
{
    const bool an = !a.isValid() || a.isNull();
    const bool bn = !b.isValid() || b.isNull();
    if (an || bn)
        return an == bn;
    if (a.typeId() == b.typeId())
        return a == b;
    return compareValues(a, b, false) == 0 && a.toString() == b.toString();
}

} // namespace

Dataset::Dataset(QObject* parent)
    : QObject(parent)
{
    // The timer repeats every m_refreshSeconds seconds for as long as announceLoad left it
    // running; close stops it.
    m_refreshTimer.setSingleShot(false);
    QObject::connect(&m_refreshTimer, &QTimer::timeout, this, &Dataset::onRefreshTimer);
    // The key index is dropped on any reset or row change, so the next key search rebuilds it from
    // current values.
    QObject::connect(this, &Dataset::rowsReset, this, [this] { m_keyIndex.clear(); });
    QObject::connect(this, &Dataset::rowChanged, this, [this] { m_keyIndex.clear(); });
}

Dataset::~Dataset() = default;

// The declaration is only recorded here. It takes effect at the next load, when applyOpenFieldDefs
// merges it into the result's fields.
FieldDef& Dataset::defineField(const QString& name, FieldType type, int size)
{
    FieldDef def;
    def.name = name;
    def.type = type;
    def.size = size;
    def.kind = FieldKind::Data;
    m_declared.push_back(def);
    return m_declared.back();
}

FieldDef& Dataset::addCalculatedField(const QString& name, FieldType type, int size)
{
    FieldDef& def = defineField(name, type, size);
    def.kind = FieldKind::Calculated;
    return def;
}

FieldDef& Dataset::addLookupField(const QString& name, FieldType type, const QString& keyFields,
                                  Dataset* lookup, const QString& lookupKeyFields, const QString& resultField,
                                  int size)
{
    FieldDef& def = defineField(name, type, size);
    def.kind = FieldKind::Lookup;
    def.keyFields = keyFields;
    def.lookupDataset = lookup;
    def.lookupKeyFields = lookupKeyFields;
    def.lookupResultField = resultField;
    // When the lookup table reloads, this table's cached calculated values are discarded, and
    // rowsReset is emitted if any were cached.
    if (lookup)
        QObject::connect(lookup, &Dataset::rowsReset, this, &Dataset::invalidateCalculated);
    return def;
}

// Updates the first matching declaration and the live field when one is open. While closed, a name
// not declared yet gets a format-only declaration, so the format survives the next open. While
// open, a name that is not a field changes nothing.
void Dataset::setDisplayFormat(const QString& field, const QString& format)
{
    for (auto& d : m_declared) {
        if (d.name.compare(field, Qt::CaseInsensitive) == 0) {
            d.displayFormat = format;
            break;
        }
    }
    const int i = fieldIndex(field);
    if (i >= 0)
        m_fields[static_cast<size_t>(i)].displayFormat = format;
    else if (!isActive() && std::none_of(m_declared.begin(), m_declared.end(), [&](const FieldDef& d) {
                 return d.name.compare(field, Qt::CaseInsensitive) == 0;
             })) {
        FieldDef def;
        def.name = field;
        def.kind = FieldKind::Data;
        def.size = -1; // format only: type and width come from the result
        def.displayFormat = format;
        m_declared.push_back(def);
    }
}

void Dataset::addDataField(FieldDef def)
{
    m_fields.push_back(std::move(def));
}

void Dataset::applyOpenFieldDefs()
{
    // Persistent declarations refine the result's data fields; calculated and lookup fields follow them.
    for (const FieldDef& declared : m_declared) {
        // This pass refines only data fields; calculated and lookup declarations are appended by
        // the next loop.
        if (declared.kind != FieldKind::Data)
            continue;
        auto it = std::find_if(m_fields.begin(), m_fields.end(), [&](const FieldDef& f) {
            return f.name.compare(declared.name, Qt::CaseInsensitive) == 0;
        });
        // A declared data field missing from the result fails the load, and loadRows then closes
        // the table.
        if (it == m_fields.end())
            throw Error(u"Campo '%1' não encontrado."_s.arg(declared.name));
        // A size of -1 marks a format-only declaration, which keeps the result's own type and
        // width.
        if (declared.size >= 0) {
            it->type = declared.type;
            it->size = declared.size;
        }
        if (!declared.displayFormat.isEmpty())
            it->displayFormat = declared.displayFormat;
        if (!declared.displayLabel.isEmpty())
            it->displayLabel = declared.displayLabel;
        // Visibility always comes from the declaration, unlike format and label, which apply only
        // when set.
        it->visible = declared.visible;
    }
    // Calculated and lookup fields come after all result fields, in declaration order, so their
    // indexes follow the data columns.
    for (const FieldDef& declared : m_declared) {
        if (declared.kind != FieldKind::Data)
            m_fields.push_back(declared);
    }
    m_fieldIndex.clear();
    m_cellFields.clear();
    m_cellFields.reserve(m_fields.size());
    for (size_t i = 0; i < m_fields.size(); ++i) {
        const QString key = m_fields[i].name.toLower();
        // When two fields share a name (case ignored), the first one is the one found by name.
        if (!m_fieldIndex.contains(key))
            m_fieldIndex.insert(key, static_cast<int>(i));
        // m_cellFields is kept index for index with m_fields.
        m_cellFields.push_back({m_fields[i].column, m_fields[i].type, m_fields[i].kind});
    }
}

void Dataset::checkActive() const
{
    if (!isActive())
        throw Error(u"Operação não permitida: a tabela está fechada."_s);
}

void Dataset::open()
{
    if (isActive())
        return;
    if (beforeOpen)
        beforeOpen(*this);
    loadRows(false);
    // setCurrent is called without notifying, because announceLoad emits the signals and
    // afterScroll runs once after afterOpen.
    setCurrent(m_view.empty() ? -1 : 0, false);
    m_bof = true;
    m_eof = m_view.empty();
    announceLoad();
    if (afterOpen)
        afterOpen(*this);
    if (afterScroll)
        afterScroll(*this);
}

// All per-load state is dropped before doOpen. If the load fails, the table ends Inactive and
// emits signals only when it was open before, since only then did observers see rows.
void Dataset::loadRows(bool wasOpen)
{
    m_fields.clear();
    m_cellFields.clear();
    m_appended.clear();
    m_overrides.clear();
    m_calcCache.clear();
    try {
        doOpen();
        applyOpenFieldDefs();
    } catch (...) {
        doClose();
        m_fields.clear();
        m_cellFields.clear();
        m_view.clear();
        m_current = -1;
        m_state = DatasetState::Inactive;
        if (wasOpen) {
            emit stateChanged();
            emit rowsReset();
        }
        throw;
    }
    // The new generation makes bookmarks and snapshots from the previous load fall back to keys,
    // or be ignored.
    ++m_generation;
    // Removed flags start sized to the stored rows; post appends one flag for each inserted row.
    m_removed.assign(static_cast<size_t>(storedRowCount()), false);
    m_state = DatasetState::Browse;
    rebuildView();
}

void Dataset::announceLoad()
{
    if (m_refreshSeconds > 0)
        m_refreshTimer.start(m_refreshSeconds * 1000);
    emit stateChanged();
    emit rowsReset();
    emit currentRowChanged();
}

void Dataset::close()
{
    if (!isActive())
        return;
    m_refreshTimer.stop();
    m_state = DatasetState::Inactive;
    doClose();
    m_view.clear();
    m_appended.clear();
    m_overrides.clear();
    m_removed.clear();
    m_calcCache.clear();
    m_buffer.clear();
    m_current = -1;
    m_eof = m_bof = true;
    emit stateChanged();
    emit rowsReset();
}

QVariantList Dataset::keyValuesOf(int physicalRow) const
{
    QVariantList out;
    for (int f : keyFieldIndexes())
        out.append(rawValue(physicalRow, f));
    return out;
}

// A bookmark keeps the physical row for this load and the key values for any later load.
Bookmark Dataset::bookmark() const
{
    if (m_current < 0)
        return {};
    const int phys = physicalOf(m_current);
    return Bookmark{phys, m_generation, keyValuesOf(phys)};
}

bool Dataset::gotoBookmark(const Bookmark& mark)
{
    if (!mark.isValid() || !isActive())
        return false;
    checkBrowseMode();
    // Within the same load the physical row is searched in the view, so a row deleted since then
    // gives false.
    if (mark.generation == m_generation) {
        const auto it = std::find(m_view.begin(), m_view.end(), mark.physicalRow);
        if (it == m_view.end())
            return false;
        setCurrent(static_cast<int>(it - m_view.begin()));
        return true;
    }
    const std::vector<int> keys = keyFieldIndexes();
    // After a reload the bookmark needs key fields; without them it cannot be followed.
    if (keys.empty() || mark.key.isEmpty())
        return false;
    QStringList names;
    for (int k : keys)
        names.append(m_fields[static_cast<size_t>(k)].name);
    // The key field names are joined with ';', for example "id;branch", the form findRow takes for
    // several fields.
    const int row = findRow(names.join(u';'), mark.key);
    if (row < 0)
        return false;
    setCurrent(row);
    return true;
}

int Dataset::rowCount() const
{
    return static_cast<int>(m_view.size());
}

int Dataset::fieldIndex(QAnyStringView name) const
{
    return m_fieldIndex.value(name.toString().toLower(), -1);
}

Field Dataset::field(QAnyStringView name)
{
    const int i = fieldIndex(name);
    if (i < 0)
        throw Error(u"Campo '%1' não encontrado."_s.arg(name.toString()));
    return Field(this, i);
}

std::optional<Field> Dataset::findField(QAnyStringView name)
{
    const int i = fieldIndex(name);
    if (i < 0)
        return std::nullopt;
    return Field(this, i);
}

// Physical rows below storedRowCount are stored rows; those above it index m_appended. With 10
// stored rows and 2 appended, row 11 is m_appended[1]. An appended row shorter than the field list
// gives an invalid value.
QVariant Dataset::rawValue(int physicalRow, int fieldIndex) const
{
    const FieldDef& def = m_fields[static_cast<size_t>(fieldIndex)];
    const int stored = storedRowCount();
    if (physicalRow >= stored) {
        const auto& row = m_appended[static_cast<size_t>(physicalRow - stored)];
        return static_cast<size_t>(fieldIndex) < row.size() ? row[static_cast<size_t>(fieldIndex)]
                                                            : QVariant();
    }
    if (!m_overrides.empty()) {
        const auto it = m_overrides.find(physicalRow);
        if (it != m_overrides.end())
            return it->second[static_cast<size_t>(fieldIndex)];
    }
    return storedValue(physicalRow, def.column, def.type);
}

// The key is read through dataValue, so the same code serves a stored row and the edit buffer. An
// inactive lookup table, an unknown key field, no matching row or an unknown result field all give
// an empty value.
QVariant Dataset::lookupValue(int fieldIndex, const std::function<QVariant(int)>& dataValue) const
{
    const FieldDef& def = m_fields[static_cast<size_t>(fieldIndex)];
    Dataset* other = def.lookupDataset;
    if (!other || !other->isActive())
        return {};
    QVariantList key;
    for (const QString& name : sql::splitFieldNames(def.keyFields)) {
        const int i = this->fieldIndex(name);
        if (i < 0)
            return {};
        key.append(dataValue(i));
    }
    const int row = other->findRow(def.lookupKeyFields, key);
    if (row < 0)
        return {};
    const int result = other->fieldIndex(def.lookupResultField);
    return result < 0 ? QVariant() : other->value(row, result);
}

// A physicalRow of -1 means the edit buffer. Lookups are filled first so onCalcFields can read
// them. While the hook runs, m_calc and the CalcFields state send currentValue and setCurrentValue
// to this row's output. The previous context is restored on both return and exception, so nested
// calculations unwind correctly.
void Dataset::computeCalculated(int physicalRow, std::vector<QVariant>& out) const
{
    out.assign(m_fields.size(), QVariant());
    auto dataValue = [&](int f) {
        return physicalRow >= 0 ? rawValue(physicalRow, f) : m_buffer[static_cast<size_t>(f)];
    };
    for (size_t i = 0; i < m_fields.size(); ++i) {
        if (m_fields[i].kind == FieldKind::Lookup)
            out[i] = lookupValue(static_cast<int>(i), dataValue);
    }
    if (!onCalcFields)
        return;
    CalcContext context{physicalRow, &out};
    const CalcContext* previous = m_calc;
    const DatasetState previousState = m_state;
    m_calc = &context;
    auto* self = const_cast<Dataset*>(this);
    self->m_state = DatasetState::CalcFields;
    try {
        onCalcFields(*self);
    } catch (...) {
        self->m_state = previousState;
        m_calc = previous;
        throw;
    }
    self->m_state = previousState;
    m_calc = previous;
}

const std::vector<QVariant>& Dataset::calculatedValues(int physicalRow) const
{
    auto it = m_calcCache.find(physicalRow);
    if (it != m_calcCache.end())
        return it->second;
    // Clearing everything at the limit bounds memory; rows are simply computed again on their next
    // read.
    if (m_calcCache.size() >= kCalcCacheLimit)
        m_calcCache.clear();
    std::vector<QVariant> values;
    computeCalculated(physicalRow, values);
    return m_calcCache.emplace(physicalRow, std::move(values)).first->second;
}

// A no-op when nothing is cached, which avoids a needless reset of attached views.
void Dataset::invalidateCalculated()
{
    if (m_calcCache.empty())
        return;
    m_calcCache.clear();
    emit rowsReset();
}

// The row being edited shows its buffer, so views see values not yet posted. Out-of-range rows or
// fields give an empty value.
QVariant Dataset::valueOf(int row, int fieldIndex) const
{
    if (row < 0 || row >= rowCount() || fieldIndex < 0 || fieldIndex >= fieldCount())
        return {};
    if (row == m_current && isEditing())
        return m_buffer[static_cast<size_t>(fieldIndex)];
    const int phys = physicalOf(row);
    if (m_fields[static_cast<size_t>(fieldIndex)].kind != FieldKind::Data)
        return calculatedValues(phys)[static_cast<size_t>(fieldIndex)];
    return rawValue(phys, fieldIndex);
}

// Formatting uses the field's display format and the default QLocale.
QString Dataset::displayText(int row, int fieldIndex) const
{
    return displayValue(value(row, fieldIndex), m_fields[static_cast<size_t>(fieldIndex)], QLocale());
}

// The order is: inside a calculation the row being calculated, then the edit buffer, then the
// current row.
QVariant Dataset::currentValue(int fieldIndex) const
{
    if (fieldIndex < 0 || fieldIndex >= fieldCount())
        return {};
    const auto f = static_cast<size_t>(fieldIndex);
    if (m_calc) {
        if (m_fields[f].kind != FieldKind::Data)
            return (*m_calc->target)[f];
        return m_calc->physicalRow >= 0 ? rawValue(m_calc->physicalRow, fieldIndex) : m_buffer[f];
    }
    if (isEditing())
        return m_buffer[f];
    if (m_current < 0)
        return {};
    return value(m_current, fieldIndex);
}

// The checks run in this order: forbidden characters, width, the calculation context, then edit
// mode.
void Dataset::setCurrentValue(int fieldIndex, const QVariant& value)
{
    const auto f = static_cast<size_t>(fieldIndex);
    const FieldDef& def = m_fields.at(f);
    QVariant v = value;
    // A text with control or text-direction characters is never stored; a value the row already holds
    // (stored before) is let through unchanged.
    if (def.type == FieldType::String && def.kind == FieldKind::Data && !m_calc && v.isValid() &&
        !v.isNull() && hasForbiddenCharacters(v.toString()) && !(isEditing() && sameValue(m_buffer[f], v)))
        throw Error(
            refusedValueMessage(v.toString(), def.displayLabel.isEmpty() ? def.name : def.displayLabel));
    // The width check counts UTF-16 code units. With size 5 and a high surrogate at index 4, the
    // cut moves to 4, so a surrogate pair is never split.
    if (def.size > 0 && (def.type == FieldType::String) && v.isValid() && !v.isNull()) {
        // A text longer than the field is cut to its width, as the server would refuse it.
        QString text = v.toString();
        if (text.size() > def.size) {
            qsizetype cut = def.size;
            if (text[cut - 1].isHighSurrogate())
                --cut;
            text.truncate(cut);
        }
        v = text;
    }
    // During a calculation only calculated and lookup values can be set, and they go to the
    // calculation's output rather than the buffer.
    if (m_calc) {
        if (def.kind == FieldKind::Data)
            throw Error(u"O campo %1 não pode ser alterado durante o cálculo."_s.arg(def.name));
        (*m_calc->target)[f] = v;
        return;
    }
    if (!isEditing())
        throw Error(u"A tabela não está em modo de edição ou inclusão (campo %1)."_s.arg(def.name));
    // Calculated fields can be set in the buffer, but the next data change recomputes and
    // overwrites them.
    if (def.kind == FieldKind::Lookup)
        throw Error(u"O campo %1 não pode ser alterado."_s.arg(def.name));
    m_buffer[f] = v;
    m_modified[f] = true;
    // Any data change recomputes every calculated and lookup value from the buffer.
    if (def.kind == FieldKind::Data) {
        std::vector<QVariant> calc;
        computeCalculated(-1, calc);
        for (size_t i = 0; i < m_fields.size(); ++i) {
            if (m_fields[i].kind != FieldKind::Data)
                m_buffer[i] = calc[i];
        }
    }
    emit fieldChanged(fieldIndex);
}

bool Dataset::isModified(int fieldIndex) const
{
    return isEditing() && m_modified.at(static_cast<size_t>(fieldIndex));
}

// Signals and afterScroll run only when the row actually changed and notify is set.
void Dataset::setCurrent(int row, bool notify)
{
    const bool moved = row != m_current;
    m_current = row;
    if (moved && notify) {
        emit currentRowChanged();
        if (afterScroll)
            afterScroll(*this);
    }
}

void Dataset::checkBrowseMode()
{
    // Moving away from an edited row posts it first; if posting throws, the move does not happen.
    if (isEditing())
        post();
}

void Dataset::first()
{
    checkActive();
    checkBrowseMode();
    setCurrent(m_view.empty() ? -1 : 0);
    m_bof = true;
    m_eof = m_view.empty();
}

void Dataset::last()
{
    checkActive();
    checkBrowseMode();
    // fetchAll runs before reading m_view.size(), so the position taken is the view's last row
    // after that call.
    fetchAll();
    setCurrent(static_cast<int>(m_view.size()) - 1);
    m_eof = true;
    m_bof = m_view.empty();
}

void Dataset::next()
{
    checkActive();
    checkBrowseMode();
    // When ensureRow finds no next row, the position stays where it is and only eof is set.
    if (ensureRow(m_current + 1)) {
        setCurrent(m_current + 1);
        m_eof = false;
    } else {
        m_eof = true;
    }
    // The net effect is that bof is true only when the view is empty.
    m_bof = m_view.empty();
    if (!m_view.empty())
        m_bof = false;
}

void Dataset::prior()
{
    checkActive();
    checkBrowseMode();
    // At the first row the position stays where it is and bof is set.
    if (m_current > 0) {
        setCurrent(m_current - 1);
        m_bof = false;
    } else {
        m_bof = true;
    }
    m_eof = m_view.empty();
}

void Dataset::moveTo(int row)
{
    checkActive();
    // A row outside the view is ignored silently, before any pending edit is posted.
    if (row < 0 || row >= rowCount())
        return;
    checkBrowseMode();
    setCurrent(row);
    m_eof = m_bof = false;
}

void Dataset::append()
{
    checkActive();
    checkBrowseMode();
    m_buffer.assign(m_fields.size(), QVariant());
    m_modified.assign(m_fields.size(), false);
    // The row that was current is kept so cancel can return to it.
    m_rowBeforeInsert = m_current;
    m_state = DatasetState::Insert;
    std::vector<QVariant> calc;
    // Calculated and lookup fields start from the empty buffer, so afterInsert already sees their
    // values.
    computeCalculated(-1, calc);
    for (size_t i = 0; i < m_fields.size(); ++i) {
        if (m_fields[i].kind != FieldKind::Data)
            m_buffer[i] = calc[i];
    }
    emit stateChanged();
    if (afterInsert)
        afterInsert(*this);
}

void Dataset::edit()
{
    checkActive();
    if (isEditing())
        return;
    // Editing an empty table starts an insert instead.
    if (m_current < 0) {
        append();
        return;
    }
    m_buffer.resize(m_fields.size());
    for (int i = 0; i < fieldCount(); ++i)
        m_buffer[static_cast<size_t>(i)] = value(m_current, i);
    m_modified.assign(m_fields.size(), false);
    m_state = DatasetState::Edit;
    emit stateChanged();
    if (afterEdit)
        afterEdit(*this);
}

// beforePost may cancel the edit, so edit mode is checked again afterwards. Only data fields are
// written; calculated slots stay empty in values.
void Dataset::post()
{
    if (!isEditing())
        return;
    if (beforePost)
        beforePost(*this);
    if (!isEditing())
        return; // the hook cancelled
    std::vector<QVariant> values(m_fields.size());
    std::vector<bool> modified(m_fields.size(), false);
    const bool editing = m_state == DatasetState::Edit;
    for (size_t i = 0; i < m_fields.size(); ++i) {
        if (m_fields[i].kind == FieldKind::Data) {
            values[i] = m_buffer[i];
            // A field set back to the value it had is not written.
            modified[i] =
                m_modified[i] &&
                !(editing && sameValue(m_buffer[i], rawValue(physicalOf(m_current), static_cast<int>(i))));
        }
    }
    // The new physical row follows the stored and appended rows. With 10 stored rows and none
    // appended, it becomes 10, and it is placed at the end of the view.
    if (m_state == DatasetState::Insert) {
        applyInsert(values, modified);
        m_appended.push_back(values);
        const int phys = storedRowCount() + static_cast<int>(m_appended.size()) - 1;
        m_removed.push_back(false);
        m_view.push_back(phys);
        m_state = DatasetState::Browse;
        m_current = static_cast<int>(m_view.size()) - 1;
        m_eof = m_bof = false;
        emit stateChanged();
        emit rowsReset();
        emit currentRowChanged();
    } else {
        const int phys = physicalOf(m_current);
        // The server is updated only when a field really changed, but the row override is stored
        // either way.
        if (std::any_of(modified.begin(), modified.end(), [](bool b) { return b; }))
            applyUpdate(phys, values, modified);
        setRowOverride(phys, std::move(values));
        m_state = DatasetState::Browse;
        emit stateChanged();
        emit rowChanged(m_current);
    }
    if (afterPost)
        afterPost(*this);
}

// A snapshot copies the edit buffer, position and every local row change, so restore can undo them
// within the same load.
Dataset::Snapshot Dataset::snapshot() const
{
    Snapshot s;
    s.generation = m_generation;
    s.state = m_state;
    s.buffer = m_buffer;
    s.modified = m_modified;
    s.current = m_current;
    s.rowBeforeInsert = m_rowBeforeInsert;
    s.eof = m_eof;
    s.bof = m_bof;
    s.view = m_view;
    s.appendedRows = m_appended;
    s.removed = m_removed;
    s.overrides = m_overrides;
    return s;
}

void Dataset::restore(const Snapshot& s)
{
    // The snapshot is ignored after a reload, when it was taken while closed, or when the table is
    // closed now.
    if (s.generation != m_generation || s.state == DatasetState::Inactive || !isActive())
        return;
    m_state = s.state;
    m_buffer = s.buffer;
    m_modified = s.modified;
    m_current = s.current;
    m_rowBeforeInsert = s.rowBeforeInsert;
    m_eof = s.eof;
    m_bof = s.bof;
    m_view = s.view;
    m_appended = s.appendedRows;
    m_removed = s.removed;
    m_overrides = s.overrides;
    m_calcCache.clear();
    m_keyIndex.clear();
    emit stateChanged();
    emit rowsReset();
    emit currentRowChanged();
}

void Dataset::cancel()
{
    if (!isEditing())
        return;
    const bool inserting = m_state == DatasetState::Insert;
    m_state = DatasetState::Browse;
    m_buffer.clear();
    // After an insert the previous row comes back, clamped to the last row: a remembered 5 with
    // only 3 rows gives 2, and -1 stays -1.
    if (inserting)
        m_current = m_rowBeforeInsert < rowCount() ? m_rowBeforeInsert : rowCount() - 1;
    emit stateChanged();
    // rowChanged makes views drop the buffer values they were showing.
    if (m_current >= 0)
        emit rowChanged(m_current);
    if (afterCancel)
        afterCancel(*this);
}

void Dataset::remove()
{
    checkActive();
    // A row being inserted is only discarded, and nothing is deleted. A row being edited has its
    // changes discarded, not posted, before it is deleted.
    if (m_state == DatasetState::Insert) {
        cancel();
        return;
    }
    if (m_state == DatasetState::Edit)
        cancel();
    if (m_current < 0)
        throw Error(u"Não há registro para excluir."_s);
    // beforeDelete can stop the deletion by throwing before applyDelete runs.
    if (beforeDelete)
        beforeDelete(*this);
    const int phys = physicalOf(m_current);
    applyDelete(phys);
    // The physical row stays in place and is only flagged and dropped from the view, so other
    // physical numbers and bookmarks keep their meaning.
    m_removed[static_cast<size_t>(phys)] = true;
    m_calcCache.erase(phys);
    m_view.erase(m_view.begin() + m_current);
    if (m_current >= rowCount())
        m_current = rowCount() - 1;
    m_eof = m_view.empty();
    m_bof = m_view.empty();
    emit rowsReset();
    emit currentRowChanged();
    if (afterDelete)
        afterDelete(*this);
    if (afterScroll)
        afterScroll(*this);
}

} // namespace ardeno::db
