#pragma once

#include "DatasetModel.h"
#include "db/Dataset.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QVariant>
#include <functional>
#include <optional>

class QAbstractItemView;
class QAbstractSpinBox;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QDoubleSpinBox;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;
class QTableView;
class QWidget;

namespace ardeno::ui {

class DatasetModel;

// The dataset behind a data-aware control: the one set on the widget (or on one of its parents), or the
// dataset of a grid over a DatasetModel. Null for a control that shows no data.
void setDatasetOf(QWidget* widget, db::Dataset* dataset);
db::Dataset* datasetOf(const QWidget* widget);

// Turns letters typed into the field to upper case, keeping the cursor where it was.
void upperCaseInput(QLineEdit* edit);
// The same for the text typed into an editable drop-down, then `typed` runs with the upper-case text on
// every edit (the box's own search as the clerk types).
void upperCaseInput(QComboBox* box, const std::function<void(const QString& upper)>& typed);
// A text field stored without a bound field to refuse what it cannot take (a reason, a service order): a
// control or text-direction character typed or pasted is refused as a bound field refuses it, with the
// same message, and the text before it stays.
void refuseForbiddenCharacters(QLineEdit* edit);

// One choice of a drop-down or a radio group: the text shown and the value stored.
struct Choice
{
    QString text;
    QVariant code;
};

// Binds a control to a field of a dataset, by name: the control shows the value of the current row
// whenever the row moves, is re-read or changes state; what the user types or chooses is written into the
// field at once, putting the dataset in edit state first (nothing is written while the dataset is closed
// or has no row). The binder lives as long as its control. Each kind of control has its adapter below.
class FieldBinder : public QObject
{
    Q_OBJECT
public:
    // Shows the current row's value in the control.
    void showValue();
    const QString& fieldName() const { return m_field; }
    db::Dataset* dataset() const { return m_dataset; }

protected:
    FieldBinder(db::Dataset* dataset, const QString& field, QWidget* control);

    // Shows the value; `field` is null when there is no row (or no such field): the control is emptied.
    virtual void show(const QVariant& value, const db::Field* field) = 0;
    // Writes into the field of the row, editing it first; shows the errors. False when nothing was
    // written (no row, or the assignment failed).
    bool write(const std::function<void(db::Field&)>& assign);
    // While the binder writes, the dataset's signals do not put the old value back into the control.
    bool writing() const { return m_writing; }
    // The bound field of the open dataset (its definition: type, width, display format); none while the
    // dataset is closed or has no such field.
    std::optional<db::Field> boundField() const;
    // The field's value on the current row; invalid when there is no row.
    QVariant currentValue() const;

private:
    bool beginEdit();

    QPointer<db::Dataset> m_dataset;
    QString m_field;
    bool m_writing = false;
};

struct LineEditOptions
{
    bool upperCase = false;
    int maxLength = 0; // characters; 0: the text column's own width (a text field), else no limit
};

// The caption a window shows for a control ("Pr.Custo"): the label that is its buddy, or else the nearest
// label on its left on its line or above it, without its accelerator mark and colon; empty when none.
QString captionOf(const QWidget* control);

// A one-line field. A read-only field shows the field's display text (with its display format).
class LineEditBinder : public FieldBinder
{
    Q_OBJECT
public:
    LineEditBinder(db::Dataset* dataset, const QString& field, QLineEdit* edit, LineEditOptions options = {});

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void show(const QVariant& value, const db::Field* field) override;
    bool hasDisplayFormat() const;
    void textEdited();
    void editingFinished();

    void limitToColumn();

    QPointer<QLineEdit> m_edit;
    bool m_explicitLength = false;
    bool m_pendingInvalid = false;    // the text typed is not a value of the field yet
    std::optional<QVariant> m_before; // the field's value before this edit's first keystroke
};

// A memo of several lines.
class MemoBinder : public FieldBinder
{
    Q_OBJECT
public:
    MemoBinder(db::Dataset* dataset, const QString& field, QPlainTextEdit* memo);

private:
    void show(const QVariant& value, const db::Field* field) override;
    void memoEdited();

    QPointer<QPlainTextEdit> m_memo;
};

// A drop-down of fixed choices. A null value shows the choice with an empty text; a value that matches
// no choice shows none.
class ComboBinder : public FieldBinder
{
    Q_OBJECT
public:
    ComboBinder(db::Dataset* dataset, const QString& field, QComboBox* combo, const QList<Choice>& choices);

protected:
    ComboBinder(db::Dataset* dataset, const QString& field, QComboBox* combo);
    void setChoices(const QList<Choice>& choices);

private:
    void show(const QVariant& value, const db::Field* field) override;
    void chosen(int index);

    QPointer<QComboBox> m_combo;
    QList<Choice> m_choices;
};

// A drop-down over the rows of another dataset: shows its `listField`, stores its `keyField`. The
// choices follow that dataset whenever it is re-read.
class LookupComboBinder : public ComboBinder
{
    Q_OBJECT
public:
    LookupComboBinder(db::Dataset* dataset, const QString& field, QComboBox* combo, db::Dataset* list,
                      const QString& listField, const QString& keyField);

private:
    void fillFromList();

    QPointer<db::Dataset> m_list;
    QString m_listField;
    QString m_keyField;
};

// One radio button per choice, created inside the group box; choosing one stores its value. A value
// that matches no choice checks none.
class RadioGroupBinder : public FieldBinder
{
    Q_OBJECT
public:
    RadioGroupBinder(db::Dataset* dataset, const QString& field, QGroupBox* group,
                     const QList<Choice>& choices);

private:
    void show(const QVariant& value, const db::Field* field) override;
    void chosen(int index);

    QButtonGroup* m_buttons;
    QList<Choice> m_choices;
};

// A check box storing one value when checked and another when not ("S"/"N"); any other value shows it
// unchecked.
class CheckBoxBinder : public FieldBinder
{
    Q_OBJECT
public:
    CheckBoxBinder(db::Dataset* dataset, const QString& field, QCheckBox* box, QVariant checkedValue,
                   QVariant uncheckedValue);

private:
    void show(const QVariant& value, const db::Field* field) override;
    void toggled(bool checked);

    QPointer<QCheckBox> m_box;
    QVariant m_checked;
    QVariant m_unchecked;
};

// A date field. A null date shows the edit's minimum date, which Qt displays as its special-value text
// (set to a blank by the binder). An empty edit that takes the focus shows today's date to be typed
// over, section by section, in the edit's format (see installDateTypingRule); leaving it without typing
// leaves the field empty, and a date typed is kept even when it
// is today's. Its calendar opens on its date, or on today when it is empty (never on the minimum date).
class DateEditBinder : public FieldBinder
{
    Q_OBJECT
public:
    DateEditBinder(db::Dataset* dataset, const QString& field, QDateEdit* edit);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void show(const QVariant& value, const db::Field* field) override;
    void dateEdited();
    void writeDate(const QDate& date);

    QPointer<QDateEdit> m_edit;
    bool m_placeholder = false; // showing today's date in an empty edit, to be typed over
    bool m_typed = false;       // the user typed in the edit since it took the focus
};

// A money or quantity field: a number with a fixed count of decimals in the workstation's locale.
class CurrencyEditBinder : public FieldBinder
{
    Q_OBJECT
public:
    CurrencyEditBinder(db::Dataset* dataset, const QString& field, QDoubleSpinBox* edit, int decimals = 2);

private:
    void show(const QVariant& value, const db::Field* field) override;
    void valueEdited();

    QPointer<QDoubleSpinBox> m_edit;
};

// A read-only lookup: shows the `listField` of the row of another dataset whose `keyField` equals the
// field's value (empty when none does).
class LookupBinder : public FieldBinder
{
    Q_OBJECT
public:
    LookupBinder(db::Dataset* dataset, const QString& field, QLineEdit* edit, db::Dataset* list,
                 const QString& listField, const QString& keyField);

private:
    void show(const QVariant& value, const db::Field* field) override;

    QPointer<QLineEdit> m_edit;
    QPointer<db::Dataset> m_list;
    QString m_listField;
    QString m_keyField;
};

} // namespace ardeno::ui
