/*
 * Binds single form widgets to one field of a db::Dataset. FieldBinder is owned by its control and
 * records the dataset on it for datasetOf. It follows the dataset's row, state and field signals
 * and calls the subclass's show with the current value. Each subclass turns user input into write,
 * which puts the dataset in edit on its current row and assigns the field inside runCommand; when
 * that fails, the stored value is shown again. m_writing keeps the dataset's own signals during a
 * write from overwriting the control. The free helpers upper-case input, refuse forbidden
 * characters and find a control's caption label for messages.
 */
#include "FieldBinder.h"

#include "ApplicationRule.h"

#include "CellEditors.h"
#include "Command.h"
#include "DatasetModel.h"
#include "DatasetShortcuts.h"
#include "Messages.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QButtonGroup>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableView>
#include <QTimer>
#include <limits>

using namespace Qt::StringLiterals;

namespace ardeno::ui {

namespace {

const char* const datasetProperty = "ardenoDataset";

} // namespace

void setDatasetOf(QWidget* widget, db::Dataset* dataset)
{
    // Kept as a QObject* in a dynamic property, so any widget can carry it; datasetOf casts it
    // back.
    widget->setProperty(datasetProperty, QVariant::fromValue<QObject*>(dataset));
}

db::Dataset* datasetOf(const QWidget* widget)
{
    // Walks up from the widget. A dataset property on the widget or an ancestor is found first;
    // otherwise an item view over a DatasetModel gives that model's dataset. The search stops at
    // the window, so a control never finds the dataset of the window that owns its dialog; null
    // when nothing is found.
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
    // Reacts only to the user's typing (textEdited), so text set by code is left as it is. setText
    // moves the cursor to the end, so the typing position is put back.
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit](const QString& text) {
        const QString upper = text.toUpper();
        if (upper == text)
            return;
        const int cursor = edit->cursorPosition();
        edit->setText(upper);
        edit->setCursorPosition(cursor);
    });
}

void upperCaseInput(QComboBox* box, const std::function<void(const QString& upper)>& typed)
{
    QLineEdit* edit = box->lineEdit();
    upperCaseInput(edit); // connected first: the box shows the upper case before the search runs
    QObject::connect(edit, &QLineEdit::textEdited, box,
                     [typed](const QString& text) { typed(text.toUpper()); });
}

void refuseForbiddenCharacters(QLineEdit* edit)
{
    static const char* const before = "ardenoTextBefore";
    edit->setProperty(before, edit->text());
    // Keeps the last acceptable text in a property, whether code or the user set it, so a refused
    // edit has something to return to.
    QObject::connect(edit, &QLineEdit::textChanged, edit, [edit](const QString& text) {
        if (!db::hasForbiddenCharacters(text))
            edit->setProperty(before, text);
    });
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit] {
        const QString typed = edit->text();
        if (!db::hasForbiddenCharacters(typed))
            return;
        edit->setText(edit->property(before).toString());
        // The caption of the box itself when the field is the text of an editable combo box.
        QWidget* box = edit->parentWidget();
        const QString caption = captionOf(qobject_cast<QComboBox*>(box) != nullptr ? box : edit);
        // The warning waits for the event loop, so the message box does not open inside the edit's
        // signal; text and caption are captured by value.
        QTimer::singleShot(0, edit, [typed, caption] {
            showMessage(refusedValueMessage(typed, caption), u"Atenção"_s, QMessageBox::Warning);
        });
    });
}

FieldBinder::FieldBinder(db::Dataset* dataset, const QString& field, QWidget* control)
    : QObject(control)
    , m_dataset(dataset)
    , m_field(field)
{
    // The binder is parented to the control and dies with it. A reset, a new current row or a
    // state change always re-shows the value. A row change only does so for the current row, and a
    // field change only for this field.
    setDatasetOf(control, dataset);
    connect(dataset, &db::Dataset::currentRowChanged, this, &FieldBinder::showValue);
    connect(dataset, &db::Dataset::rowsReset, this, &FieldBinder::showValue);
    connect(dataset, &db::Dataset::stateChanged, this, &FieldBinder::showValue);
    connect(dataset, &db::Dataset::rowChanged, this, [this](int row) {
        if (m_dataset && row == m_dataset->currentRow())
            showValue();
    });
    connect(dataset, &db::Dataset::fieldChanged, this, [this](int index) {
        if (m_dataset && index == m_dataset->fieldIndex(m_field))
            showValue();
    });
}

std::optional<db::Field> FieldBinder::boundField() const
{
    if (!m_dataset || !m_dataset->isActive())
        return std::nullopt;
    // Nothing when the dataset is gone or closed; otherwise whatever findField gives for the name.
    return m_dataset->findField(m_field);
}

QVariant FieldBinder::currentValue() const
{
    // An empty dataset in browse has no row to read, so controls show nothing.
    if (m_dataset && m_dataset->isEmpty() && m_dataset->state() == db::DatasetState::Browse)
        return {};
    const auto f = boundField();
    return f ? f->value() : QVariant();
}

void FieldBinder::showValue()
{
    // While this binder writes, the dataset's signals would put the old value back into the
    // control, so they are ignored.
    if (m_writing)
        return;
    const QVariant value = currentValue();
    // A valid value, even a null one, passes its field; an invalid one passes none, which every
    // show takes as empty.
    const auto f = value.isValid() ? boundField() : std::nullopt;
    show(value, f ? &*f : nullptr);
}

bool FieldBinder::beginEdit()
{
    if (!boundField())
        return false;
    // In insert or edit state the dataset is left as it is. In browse it enters edit only when it
    // has rows, so typing into a control over an empty list writes nothing.
    if (m_dataset->state() == db::DatasetState::Browse) {
        if (m_dataset->isEmpty())
            return false;
        m_dataset->edit();
    }
    return m_dataset->isEditing();
}

bool FieldBinder::write(const std::function<void(db::Field&)>& assign)
{
    m_writing = true; // the switch to edit state must not put the old value back into the control
    const bool written = runCommand([&] {
        // Abort ends the command silently: having no field or no row to edit is not an error to
        // show the clerk.
        if (!beginEdit())
            throw Abort();
        db::Field f = m_dataset->field(m_field);
        assign(f);
    });
    m_writing = false;
    if (!written)
        showValue(); // nothing written: the control keeps showing the data
    return written;
}

// --- one-line fields

LineEditBinder::LineEditBinder(db::Dataset* dataset, const QString& field, QLineEdit* edit,
                               LineEditOptions options)
    : FieldBinder(dataset, field, edit)
    , m_edit(edit)
    , m_explicitLength(options.maxLength > 0)
{
    // A length given in the options stays fixed; otherwise the column's length is applied again
    // after every reload.
    if (options.maxLength > 0)
        edit->setMaxLength(options.maxLength);
    else
        connect(dataset, &db::Dataset::rowsReset, this, &LineEditBinder::limitToColumn);
    limitToColumn();
    if (options.upperCase)
        upperCaseInput(edit); // connected first: the text is upper-cased before it is written
    connect(edit, &QLineEdit::textEdited, this, &LineEditBinder::textEdited);
    connect(edit, &QLineEdit::editingFinished, this, &LineEditBinder::editingFinished);
    // The binder filters its own edit to follow focus changes for display formats.
    edit->installEventFilter(this);
    showValue();
}

bool LineEditBinder::eventFilter(QObject* watched, QEvent* event)
{
    // A field with a display format shows it while the edit does not have the focus ("2,90"), and its
    // plain value to be edited while it has ("2,9"); other edits keep their text (and cursor) as they are.
    if (watched == m_edit && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) &&
        !m_edit->isReadOnly() && hasDisplayFormat())
        QTimer::singleShot(0, this, [this] {
            if (m_edit && !m_pendingInvalid)
                showValue();
        });
    return false;
}

QString captionOf(const QWidget* control)
{
    // Searches the labels next to the control under the same parent, and a label whose buddy is
    // the control wins at once. Otherwise the nearest visible, non-empty label wins, either on its
    // left on the same line or above it and overlapping it. Distances are in pixels with 2 pixels
    // of slack. For example, a label ending at x 100 with the control starting at 110 is 10 away.
    const QWidget* parent = control != nullptr ? control->parentWidget() : nullptr;
    if (parent == nullptr)
        return {};
    const QRect at = control->geometry();
    const QLabel* best = nullptr;
    int nearest = std::numeric_limits<int>::max();
    for (const QLabel* label : parent->findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
        if (label->buddy() == control) {
            best = label;
            break;
        }
        if (label->text().trimmed().isEmpty() || !label->isVisibleTo(parent))
            continue;
        const QRect l = label->geometry();
        int distance = std::numeric_limits<int>::max();
        if (l.right() <= at.left() + 2 && std::abs(l.center().y() - at.center().y()) <= at.height() / 2 + 2)
            distance = at.left() - l.right(); // on its left, on its line
        else if (l.bottom() <= at.top() + 2 && l.left() < at.right() && l.right() > at.left())
            distance = at.top() - l.bottom(); // above it
        if (distance < nearest) {
            nearest = distance;
            best = label;
        }
    }
    if (best == nullptr)
        return {};
    QString text = best->text();
    // Drops mnemonic markers but keeps doubled ampersands as one, then trims trailing colons and
    // spaces: "&Name && code:" becomes "Name & code".
    text.replace(u"&&"_s, u"\x01"_s).remove(u'&').replace(u'\x01', u'&');
    text = text.trimmed();
    while (text.endsWith(u':'))
        text.chop(1);
    return text.trimmed();
}

// A text field takes no more characters than its column holds: a longer text pasted stops there, where
// the clerk sees it, instead of being cut when it is stored.
void LineEditBinder::limitToColumn()
{
    if (m_explicitLength || !m_edit)
        return;
    const std::optional<db::Field> field = boundField();
    // Only a String field with a positive size limits the edit; other fields leave the edit's
    // limit as it was.
    if (field && field->def().type == db::FieldType::String && field->def().size > 0)
        m_edit->setMaxLength(field->def().size);
}

bool LineEditBinder::hasDisplayFormat() const
{
    const std::optional<db::Field> field = boundField();
    return field && !field->def().displayFormat.isEmpty();
}

void LineEditBinder::show(const QVariant&, const db::Field* field)
{
    // Showing a value from the dataset ends any pending edit: no unfinished number, and no saved
    // value before the edit.
    m_pendingInvalid = false;
    m_before.reset();
    if (!m_edit)
        return;
    // A read-only edit always shows the formatted text. An editable one shows it only without
    // focus and only when the field has a display format; otherwise it shows the text to edit.
    const bool formatted =
        field != nullptr &&
        (m_edit->isReadOnly() || (!m_edit->hasFocus() && !field->def().displayFormat.isEmpty()));
    m_edit->setText(field == nullptr ? QString() : formatted ? field->displayText() : field->asString());
    // The cursor goes to the start, so a long text shows its beginning.
    m_edit->setCursorPosition(0);
}

void LineEditBinder::textEdited()
{
    // Remembers the field's value before the first key of this edit, once per edit, for
    // editingFinished to put back.
    if (!m_before)
        m_before = currentValue();
    // Every key writes at once, so the dataset holds the typed value whenever it can be read.
    write([this](db::Field& f) {
        try {
            f.setAsString(m_edit->text());
            m_pendingInvalid = false;
        } catch (const db::Error&) {
            // A number still being typed ("1,", "-"): kept in the control, written once it is whole.
            m_pendingInvalid = true;
        }
    });
}

void LineEditBinder::editingFinished()
{
    // Taken and cleared in one step, so the next edit records its own value before.
    const std::optional<QVariant> before = std::exchange(m_before, std::nullopt);
    // When the last text was written, or the edit is gone, nothing is left to check.
    if (!m_pendingInvalid || !m_edit)
        return;
    // The text left in the control is not a value of the field: say so in the words of the window (its
    // caption, not the column's name), and put back the value the field held before this edit (never a
    // number read from the first keys typed, "1e30" of "1e309").
    const auto assign = [this](db::Field& f) {
        const QString text = m_edit->text();
        try {
            f.setAsString(text);
        } catch (const db::Error&) {
            const QString caption = captionOf(m_edit);
            // Without a caption, the field's own error goes on unchanged.
            if (caption.isEmpty())
                throw;
            throw db::Error(refusedValueMessage(text, caption));
        }
    };
    // The first write shows the refusal; the second restores the value saved before the edit, when
    // one was saved. showValue then replaces the text left in the control.
    if (!write(assign) && before)
        write([&before](db::Field& f) { f.setValue(*before); });
    showValue();
}

// --- memos

MemoBinder::MemoBinder(db::Dataset* dataset, const QString& field, QPlainTextEdit* memo)
    : FieldBinder(dataset, field, memo)
    , m_memo(memo)
{
    // textChanged also fires when code sets the text; show blocks the memo's signals and
    // memoEdited skips writes in progress.
    connect(memo, &QPlainTextEdit::textChanged, this, &MemoBinder::memoEdited);
    showValue();
}

void MemoBinder::show(const QVariant&, const db::Field* field)
{
    const QString text = field == nullptr ? QString() : field->asString();
    // The text is only replaced when it differs, so the cursor stays put when the user's own write
    // comes back.
    if (m_memo && m_memo->toPlainText() != text) {
        const QSignalBlocker blocker(m_memo);
        m_memo->setPlainText(text);
    }
}

void MemoBinder::memoEdited()
{
    if (!m_memo || writing())
        return;
    const std::optional<db::Field> field = boundField();
    // For example, a String field of size 200 with 250 characters pasted keeps the first 200 and
    // warns. Non-string fields and a size of 0 set no limit.
    const int room = field && field->def().type == db::FieldType::String ? field->def().size : 0;
    if (room > 0 && m_memo->toPlainText().size() > room) {
        // Never cut without a word when it is stored: the memo keeps what the column holds, and says so.
        {
            // Blocked so the cut text does not re-enter memoEdited; the write below stores the cut
            // text.
            const QSignalBlocker blocker(m_memo);
            m_memo->setPlainText(m_memo->toPlainText().left(room));
            m_memo->moveCursor(QTextCursor::End);
        }
        // Deferred, so the warning does not open inside the memo's change signal.
        QTimer::singleShot(0, m_memo, [room] {
            showMessage(u"O texto foi limitado a %1 caracteres, o máximo deste campo."_s.arg(room),
                        u"Atenção"_s, QMessageBox::Warning);
        });
    }
    write([this](db::Field& f) {
        const QString text = m_memo->toPlainText();
        try {
            f.setAsString(text);
        } catch (const db::Error&) {
            // Refused (a control character pasted in): in the words of the window, the value before kept.
            const QString caption = captionOf(m_memo);
            if (caption.isEmpty())
                throw;
            throw db::Error(refusedValueMessage(text, caption));
        }
    });
}

// --- choices

namespace {

int indexOfChoice(const QList<Choice>& choices, const QVariant& value)
{
    for (int i = 0; i < choices.size(); ++i) {
        const Choice& c = choices[i];
        // A null value matches the first choice with an empty text. Otherwise codes are compared
        // as strings, so an integer code 1 matches the value "1". A choice with a null code never
        // matches a non-null value, and no match gives -1.
        const bool match =
            value.isNull() ? c.text.isEmpty() : !c.code.isNull() && c.code.toString() == value.toString();
        if (match)
            return i;
    }
    return -1;
}

} // namespace

ComboBinder::ComboBinder(db::Dataset* dataset, const QString& field, QComboBox* combo)
    : FieldBinder(dataset, field, combo)
    , m_combo(combo)
{
    // activated fires only for the user's choice, never for the index show sets.
    connect(combo, &QComboBox::activated, this, &ComboBinder::chosen);
}

ComboBinder::ComboBinder(db::Dataset* dataset, const QString& field, QComboBox* combo,
                         const QList<Choice>& choices)
    : ComboBinder(dataset, field, combo)
{
    setChoices(choices);
}

void ComboBinder::setChoices(const QList<Choice>& choices)
{
    m_choices = choices;
    {
        // Refilled with signals blocked; showValue then selects the item that matches the current
        // value.
        const QSignalBlocker blocker(m_combo);
        m_combo->clear();
        for (const Choice& c : m_choices)
            m_combo->addItem(c.text, c.code);
    }
    showValue();
}

void ComboBinder::show(const QVariant& value, const db::Field*)
{
    // An index of -1, meaning no matching choice, leaves the box with no selection.
    if (m_combo)
        m_combo->setCurrentIndex(indexOfChoice(m_choices, value));
}

void ComboBinder::chosen(int index)
{
    if (index >= 0 && index < m_choices.size())
        write([&](db::Field& f) { f.setValue(m_choices[index].code); });
}

LookupComboBinder::LookupComboBinder(db::Dataset* dataset, const QString& field, QComboBox* combo,
                                     db::Dataset* list, const QString& listField, const QString& keyField)
    : ComboBinder(dataset, field, combo)
    , m_list(list)
    , m_listField(listField)
    , m_keyField(keyField)
{
    // A reload or a changed row of the list rebuilds every choice, and setChoices selects the
    // current value again.
    connect(list, &db::Dataset::rowsReset, this, &LookupComboBinder::fillFromList);
    connect(list, &db::Dataset::rowChanged, this, &LookupComboBinder::fillFromList);
    fillFromList();
}

void LookupComboBinder::fillFromList()
{
    QList<Choice> choices;
    // A closed list, or a list lacking either field, gives no choices.
    if (m_list && m_list->isActive()) {
        const int text = m_list->fieldIndex(m_listField);
        const int key = m_list->fieldIndex(m_keyField);
        if (text >= 0 && key >= 0) {
            for (int row = 0; row < m_list->rowCount(); ++row)
                choices.append(Choice{m_list->value(row, text).toString(), m_list->value(row, key)});
        }
    }
    setChoices(choices);
}

RadioGroupBinder::RadioGroupBinder(db::Dataset* dataset, const QString& field, QGroupBox* group,
                                   const QList<Choice>& choices)
    : FieldBinder(dataset, field, group)
    , m_buttons(new QButtonGroup(this))
    , m_choices(choices)
{
    // The group's existing layout is used when it has one; each radio's id is its choice's index.
    QLayout* layout = group->layout();
    if (layout == nullptr)
        layout = new QHBoxLayout(group);
    for (int i = 0; i < choices.size(); ++i) {
        auto* radio = new QRadioButton(choices[i].text, group);
        layout->addWidget(radio);
        m_buttons->addButton(radio, i);
    }
    connect(m_buttons, &QButtonGroup::idClicked, this, &RadioGroupBinder::chosen);
    showValue();
}

void RadioGroupBinder::show(const QVariant& value, const db::Field*)
{
    const int index = indexOfChoice(m_choices, value);
    // A value that matches no choice checks none of them.
    m_buttons->setExclusive(false);
    for (QAbstractButton* radio : m_buttons->buttons())
        radio->setChecked(m_buttons->id(radio) == index);
    m_buttons->setExclusive(true);
}

void RadioGroupBinder::chosen(int index)
{
    if (index >= 0 && index < m_choices.size())
        write([&](db::Field& f) { f.setValue(m_choices[index].code); });
}

// --- check boxes

CheckBoxBinder::CheckBoxBinder(db::Dataset* dataset, const QString& field, QCheckBox* box,
                               QVariant checkedValue, QVariant uncheckedValue)
    : FieldBinder(dataset, field, box)
    , m_box(box)
    , m_checked(std::move(checkedValue))
    , m_unchecked(std::move(uncheckedValue))
{
    // clicked fires only for the user's click, not for the setChecked in show.
    connect(box, &QCheckBox::clicked, this, &CheckBoxBinder::toggled);
    showValue();
}

void CheckBoxBinder::show(const QVariant& value, const db::Field*)
{
    // Checked only when the value equals the checked value as a string; a null or any other value
    // shows unchecked, even one equal to neither.
    if (m_box)
        m_box->setChecked(!value.isNull() && value.toString() == m_checked.toString());
}

void CheckBoxBinder::toggled(bool checked)
{
    write([&](db::Field& f) { f.setValue(checked ? m_checked : m_unchecked); });
}

// --- dates

DateEditBinder::DateEditBinder(db::Dataset* dataset, const QString& field, QDateEdit* edit)
    : FieldBinder(dataset, field, edit)
    , m_edit(edit)
{
    // The minimum date stands for an empty date, and the special value text shows it blank.
    edit->setSpecialValueText(u" "_s);
    connect(edit, &QDateEdit::dateChanged, this, &DateEditBinder::dateEdited);
    edit->installEventFilter(this);
    // Marks keys typed into the inner text, so losing focus can tell a typed date from an
    // untouched placeholder.
    if (auto* text = edit->findChild<QLineEdit*>())
        connect(text, &QLineEdit::textEdited, this, [this] { m_typed = true; });
    // Today's date chosen in the calendar of an empty edit shows no change in the edit: written here.
    if (edit->calendarPopup() && edit->calendarWidget() != nullptr)
        connect(edit->calendarWidget(), &QCalendarWidget::clicked, this, [this](const QDate& date) {
            // Only a placeholder is written here; other dates reach dateEdited through
            // dateChanged.
            if (m_placeholder) {
                m_placeholder = false;
                writeDate(date);
            }
        });
    showValue();
}

bool DateEditBinder::eventFilter(QObject* watched, QEvent* event)
{
    if (!m_edit)
        return false;
    // On focus-in, an empty edit shows today as a placeholder without writing it. On focus-out, an
    // untouched placeholder turns empty again. A typed one is written, since typing today's date
    // over today emits no dateChanged.
    const bool empty = m_edit->date() == m_edit->minimumDate();
    if (watched == m_edit && event->type() == QEvent::FocusIn) {
        m_typed = false;
        if (empty) {
            const QSignalBlocker blocker(m_edit);
            m_edit->setDate(QDate::currentDate());
            m_placeholder = true;
        }
    } else if (watched == m_edit && event->type() == QEvent::FocusOut && m_placeholder) {
        m_placeholder = false;
        if (m_typed) {
            writeDate(m_edit->date()); // typed today's date: the edit saw no change
        } else {
            const QSignalBlocker blocker(m_edit);
            m_edit->setDate(m_edit->minimumDate());
        }
    } else if (watched == m_edit && event->type() == QEvent::MouseButtonPress && (empty || m_placeholder) &&
               m_edit->calendarPopup()) {
        // The calendar the press may open shows the edit's date, the minimum date of an empty edit:
        // once it is open it turns to today instead.
        QTimer::singleShot(0, this, [this] {
            // Runs after the press, when the popup can already be open; a closed calendar or a
            // date already chosen is left alone.
            QCalendarWidget* calendar = m_edit ? m_edit->calendarWidget() : nullptr;
            if (calendar == nullptr || !calendar->isVisible() ||
                !(m_placeholder || m_edit->date() == m_edit->minimumDate()))
                return;
            const QSignalBlocker blocker(calendar);
            calendar->setSelectedDate(QDate::currentDate());
            calendar->setCurrentPage(QDate::currentDate().year(), QDate::currentDate().month());
        });
    }
    return false;
}

void DateEditBinder::show(const QVariant&, const db::Field* field)
{
    if (!m_edit)
        return;
    const QSignalBlocker blocker(m_edit);
    // A null field or an invalid date shows the minimum date, meaning empty; signals are blocked
    // so nothing is written back.
    const QDate date = field == nullptr || field->isNull() ? QDate() : field->asDate();
    m_placeholder = false;
    m_edit->setDate(date.isValid() ? date : m_edit->minimumDate());
}

void DateEditBinder::dateEdited()
{
    m_placeholder = false;
    writeDate(m_edit->date());
}

void DateEditBinder::writeDate(const QDate& date)
{
    // The minimum date is stored as a null value, so an emptied edit empties the field.
    write([&](db::Field& f) { f.setValue(date == m_edit->minimumDate() ? QVariant() : QVariant(date)); });
}

// --- numbers

CurrencyEditBinder::CurrencyEditBinder(db::Dataset* dataset, const QString& field, QDoubleSpinBox* edit,
                                       int decimals)
    : FieldBinder(dataset, field, edit)
    , m_edit(edit)
{
    constexpr double largest = 1e12;
    edit->setDecimals(decimals);
    // Limited to ±10^12, with grouping separators and no step buttons.
    edit->setRange(-largest, largest);
    edit->setGroupSeparatorShown(true);
    edit->setButtonSymbols(QAbstractSpinBox::NoButtons);
    connect(edit, &QDoubleSpinBox::valueChanged, this, &CurrencyEditBinder::valueEdited);
    showValue();
}

void CurrencyEditBinder::show(const QVariant&, const db::Field* field)
{
    if (!m_edit)
        return;
    const QSignalBlocker blocker(m_edit);
    // Signals are blocked, so showing a value does not write it back; no field shows 0.
    m_edit->setValue(field == nullptr ? 0 : field->asFloat());
}

void CurrencyEditBinder::valueEdited()
{
    const double value = m_edit->value();
    // Each change the user makes is written at once.
    write([value](db::Field& f) { f.setValue(value); });
}

// --- lookups

LookupBinder::LookupBinder(db::Dataset* dataset, const QString& field, QLineEdit* edit, db::Dataset* list,
                           const QString& listField, const QString& keyField)
    : FieldBinder(dataset, field, edit)
    , m_edit(edit)
    , m_list(list)
    , m_listField(listField)
    , m_keyField(keyField)
{
    // Read-only: the edit only shows the list's text for the key the field holds.
    edit->setReadOnly(true);
    connect(list, &db::Dataset::rowsReset, this, &LookupBinder::showValue);
    connect(list, &db::Dataset::rowChanged, this, &LookupBinder::showValue);
    showValue();
}

void LookupBinder::show(const QVariant& value, const db::Field* field)
{
    if (!m_edit)
        return;
    QString text;
    if (field != nullptr && !value.isNull() && m_list && m_list->isActive()) {
        // The list row whose key equals the field's value gives the text. For example, a field
        // holding 7 shows the list text of the row keyed 7; no such row, or no shown field, leaves
        // the edit empty.
        const int row = m_list->findRow(m_keyField, {value});
        const int shown = m_list->fieldIndex(m_listField);
        if (row >= 0 && shown >= 0)
            text = m_list->value(row, shown).toString();
    }
    m_edit->setText(text);
    m_edit->setCursorPosition(0);
}

} // namespace ardeno::ui
