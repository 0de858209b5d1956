#include "FieldBinder.h"

#include "Command.h"
#include "DatasetModel.h"
#include "DatasetShortcuts.h"

#include <QAbstractItemView>
#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>

namespace ardeno::ui {

namespace {

const char* const datasetProperty = "ardenoDataset";

} // namespace

void setDatasetOf(QWidget* widget, db::Dataset* dataset)
{
    widget->setProperty(datasetProperty, QVariant::fromValue<QObject*>(dataset));
}

db::Dataset* datasetOf(const QWidget* widget)
{
    for (const QWidget* w = widget; w != nullptr; w = w->parentWidget()) {
        if (auto* set = qobject_cast<db::Dataset*>(w->property(datasetProperty).value<QObject*>()))
            return set;
        if (const auto* view = qobject_cast<const QAbstractItemView*>(w))
            if (const auto* model = qobject_cast<const DatasetModel*>(view->model()))
                return model->dataset();
        if (w->isWindow())
            break;
    }
    return nullptr;
}

void upperCaseInput(QLineEdit* edit)
{
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit](const QString& text) {
        const QString upper = text.toUpper();
        if (upper == text)
            return;
        const int cursor = edit->cursorPosition();
        edit->setText(upper);
        edit->setCursorPosition(cursor);
    });
}

FieldBinder::FieldBinder(db::Dataset* dataset, const QString& field, QLineEdit* edit, Options options)
    : QObject(edit)
    , m_dataset(dataset)
    , m_field(field)
    , m_edit(edit)
{
    setDatasetOf(edit, dataset);
    if (options.maxLength > 0)
        edit->setMaxLength(options.maxLength);
    if (options.upperCase)
        upperCaseInput(edit); // connected first: the text is upper-cased before it is written
    connect(edit, &QLineEdit::textEdited, this, &FieldBinder::textEdited);
    connect(edit, &QLineEdit::editingFinished, this, &FieldBinder::editingFinished);
    connectDataset();
    showValue();
}

FieldBinder::FieldBinder(db::Dataset* dataset, const QString& field, QComboBox* combo,
                         const QList<Entry>& entries)
    : QObject(combo)
    , m_dataset(dataset)
    , m_field(field)
    , m_combo(combo)
    , m_entries(entries)
{
    setDatasetOf(combo, dataset);
    connect(combo, &QComboBox::activated, this, &FieldBinder::entryChosen);
    connectDataset();
    showEntries();
}

FieldBinder::FieldBinder(db::Dataset* dataset, const QString& field, QComboBox* combo, db::Dataset* list,
                         const QString& listField, const QString& keyField)
    : QObject(combo)
    , m_dataset(dataset)
    , m_field(field)
    , m_combo(combo)
    , m_list(list)
    , m_listField(listField)
    , m_keyField(keyField)
{
    setDatasetOf(combo, dataset);
    connect(combo, &QComboBox::activated, this, &FieldBinder::entryChosen);
    connect(list, &db::Dataset::rowsReset, this, &FieldBinder::fillFromList);
    connect(list, &db::Dataset::rowChanged, this, &FieldBinder::fillFromList);
    connectDataset();
    fillFromList();
}

FieldBinder::FieldBinder(db::Dataset* dataset, const QString& field, QGroupBox* group,
                         const QList<Entry>& entries)
    : QObject(group)
    , m_dataset(dataset)
    , m_field(field)
    , m_entries(entries)
{
    setDatasetOf(group, dataset);
    QLayout* layout = group->layout();
    if (layout == nullptr)
        layout = new QHBoxLayout(group);
    auto* buttons = new QButtonGroup(this);
    m_radioGroup = buttons;
    for (int i = 0; i < entries.size(); ++i) {
        auto* radio = new QRadioButton(entries[i].text, group);
        layout->addWidget(radio);
        buttons->addButton(radio, i);
        m_radios.append(radio);
    }
    connect(buttons, &QButtonGroup::idClicked, this, &FieldBinder::entryChosen);
    connectDataset();
    showValue();
}

FieldBinder::FieldBinder(db::Dataset* dataset, const QString& field, QPlainTextEdit* memo)
    : QObject(memo)
    , m_dataset(dataset)
    , m_field(field)
    , m_memo(memo)
{
    setDatasetOf(memo, dataset);
    connect(memo, &QPlainTextEdit::textChanged, this, &FieldBinder::memoEdited);
    connectDataset();
    showValue();
}

void FieldBinder::fillFromList()
{
    if (!m_combo || !m_list)
        return;
    m_entries.clear();
    if (m_list->isActive()) {
        const int text = m_list->fieldIndex(m_listField);
        const int key = m_list->fieldIndex(m_keyField);
        if (text >= 0 && key >= 0) {
            for (int row = 0; row < m_list->rowCount(); ++row)
                m_entries.append(Entry{m_list->value(row, text).toString(), m_list->value(row, key)});
        }
    }
    showEntries();
}

void FieldBinder::showEntries()
{
    const QSignalBlocker blocker(m_combo);
    m_combo->clear();
    for (const Entry& e : m_entries)
        m_combo->addItem(e.text, e.code);
    showValue();
}

int FieldBinder::entryIndexOf(const QVariant& value) const
{
    for (int i = 0; i < m_entries.size(); ++i) {
        const Entry& e = m_entries[i];
        const bool match =
            value.isNull() ? e.text.isEmpty() : !e.code.isNull() && e.code.toString() == value.toString();
        if (match)
            return i;
    }
    return -1;
}

void FieldBinder::memoEdited()
{
    // Filling the memo from the row also signals a change: only the user's typing is written.
    if (!m_writing && m_memo)
        textEdited(m_memo->toPlainText());
}

void FieldBinder::connectDataset()
{
    connect(m_dataset, &db::Dataset::currentRowChanged, this, &FieldBinder::showValue);
    connect(m_dataset, &db::Dataset::rowsReset, this, &FieldBinder::showValue);
    connect(m_dataset, &db::Dataset::stateChanged, this, &FieldBinder::showValue);
    connect(m_dataset, &db::Dataset::rowChanged, this, [this](int row) {
        if (m_dataset && row == m_dataset->currentRow())
            showValue();
    });
    connect(m_dataset, &db::Dataset::fieldChanged, this, [this](int index) {
        if (m_dataset && index == m_dataset->fieldIndex(m_field))
            showValue();
    });
}

QVariant FieldBinder::currentValue() const
{
    if (!m_dataset || !m_dataset->isActive() ||
        (m_dataset->isEmpty() && m_dataset->state() == db::DatasetState::Browse))
        return {};
    const auto f = m_dataset->findField(m_field);
    return f ? f->value() : QVariant();
}

void FieldBinder::showValue()
{
    if (m_writing)
        return;
    m_pendingInvalid = false;
    const QVariant value = currentValue();
    const auto f = m_dataset ? m_dataset->findField(m_field) : std::nullopt;
    if (m_edit) {
        QString text;
        if (f && value.isValid())
            text = m_edit->isReadOnly() ? f->displayText() : f->asString();
        m_edit->setText(text);
        m_edit->setCursorPosition(0);
    }
    if (m_memo) {
        const QString text = f && value.isValid() ? f->asString() : QString();
        if (m_memo->toPlainText() != text) {
            m_writing = true;
            m_memo->setPlainText(text);
            m_writing = false;
        }
    }
    if (m_combo)
        m_combo->setCurrentIndex(entryIndexOf(value));
    if (!m_radios.isEmpty()) {
        const int index = entryIndexOf(value);
        // A value that matches no entry checks none of them.
        m_radioGroup->setExclusive(false);
        for (int i = 0; i < m_radios.size(); ++i)
            m_radios[i]->setChecked(i == index);
        m_radioGroup->setExclusive(true);
    }
}

bool FieldBinder::beginEdit()
{
    if (!m_dataset || !m_dataset->isActive() || !m_dataset->findField(m_field))
        return false;
    if (m_dataset->state() == db::DatasetState::Browse) {
        if (m_dataset->isEmpty())
            return false;
        m_dataset->edit();
    }
    return m_dataset->isEditing();
}

void FieldBinder::textEdited(const QString& text)
{
    bool written = false;
    m_writing = true; // the switch to edit state must not put the old value back into the control
    runCommand([&] {
        if (!beginEdit())
            return;
        try {
            m_dataset->field(m_field).setAsString(m_edit ? m_edit->text() : text);
            m_pendingInvalid = false;
        } catch (const db::Error&) {
            // A number still being typed ("1,", "-"): kept in the control, written once it is whole.
            m_pendingInvalid = true;
        }
        written = true;
    });
    m_writing = false;
    if (!written)
        showValue(); // nothing to write into: the control keeps showing the data
}

void FieldBinder::editingFinished()
{
    if (!m_pendingInvalid || !m_edit)
        return;
    // The text left in the control is not a value of the field: say so and show the stored value again.
    runCommand([this] {
        if (beginEdit())
            m_dataset->field(m_field).setAsString(m_edit->text());
    });
    showValue();
}

void FieldBinder::entryChosen(int index)
{
    if (index < 0 || index >= m_entries.size())
        return;
    m_writing = true;
    const bool written = runCommand([&] {
        if (!beginEdit())
            throw Abort();
        m_dataset->field(m_field).setValue(m_entries[index].code);
    });
    m_writing = false;
    if (!written)
        showValue();
}

GridLink::GridLink(QAbstractItemView* view, DatasetModel* model)
    : QObject(view)
    , m_view(view)
    , m_model(model)
{
    DatasetKeyFilter::install(view); // Ctrl+Delete never deletes a row
    db::Dataset* dataset = model->dataset();
    connect(view->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                if (current.isValid())
                    rowChosen(current.row());
            });
    connect(dataset, &db::Dataset::currentRowChanged, this, &GridLink::selectCurrentRow);
    connect(dataset, &db::Dataset::rowsReset, this, &GridLink::selectCurrentRow);
    connect(model, &QAbstractItemModel::modelReset, this, &GridLink::selectCurrentRow);
    selectCurrentRow();
}

void GridLink::selectCurrentRow()
{
    db::Dataset* dataset = m_model->dataset();
    if (!m_view || !dataset || m_syncing)
        return;
    m_syncing = true;
    const int row = dataset->isActive() ? dataset->currentRow() : -1;
    if (row >= 0 && row < m_model->rowCount()) {
        const int column = std::max(m_view->currentIndex().column(), 0);
        m_view->setCurrentIndex(m_model->index(row, column));
    } else {
        m_view->setCurrentIndex({});
    }
    m_syncing = false;
}

void GridLink::rowChosen(int row)
{
    db::Dataset* dataset = m_model->dataset();
    if (m_syncing || !dataset || !dataset->isActive() || row == dataset->currentRow())
        return;
    m_syncing = true;
    runCommand([&] { dataset->moveTo(row); }); // leaving an edited row posts it
    m_syncing = false;
    selectCurrentRow(); // the row the dataset is really on (a failed post keeps it)
}

} // namespace ardeno::ui
