#pragma once

#include "db/Dataset.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QVariant>

class QAbstractItemView;
class QButtonGroup;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;
class QWidget;

namespace ardeno::ui {

class DatasetModel;

// The dataset behind a data-aware control: the one set on the widget (or on one of its parents), or the
// dataset of a grid over a DatasetModel. Null for a control that shows no data.
void setDatasetOf(QWidget* widget, db::Dataset* dataset);
db::Dataset* datasetOf(const QWidget* widget);

// Turns letters typed into the field to upper case, keeping the cursor where it was.
void upperCaseInput(QLineEdit* edit);

// Binds a one-line field, a memo, a drop-down or a group of choices to a field of a dataset, by name. The
// control shows the value of the current row whenever the row moves, is re-read or changes state; what
// the user types or chooses is written into the field at once, putting the dataset in edit state first
// (nothing is written while the dataset is closed or has no row). A read-only field shows the field's
// display text (with its display format). The binder lives as long as its control.
class FieldBinder : public QObject
{
    Q_OBJECT
public:
    struct Options
    {
        bool upperCase = false;
        int maxLength = 0; // characters; 0: no limit
    };
    // One entry of a drop-down: the text shown and the value stored.
    struct Entry
    {
        QString text;
        QVariant code;
    };

    FieldBinder(db::Dataset* dataset, const QString& field, QLineEdit* edit, Options options);
    FieldBinder(db::Dataset* dataset, const QString& field, QLineEdit* edit)
        : FieldBinder(dataset, field, edit, Options{})
    {}
    // The drop-down is filled with the entries; a null value shows the entry with an empty text, a value
    // that matches no entry shows none.
    FieldBinder(db::Dataset* dataset, const QString& field, QComboBox* combo, const QList<Entry>& entries);
    // A drop-down over the rows of another dataset: shows its `listField`, stores its `keyField`. The
    // entries follow that dataset whenever it is re-read.
    FieldBinder(db::Dataset* dataset, const QString& field, QComboBox* combo, db::Dataset* list,
                const QString& listField, const QString& keyField);
    // One radio button per entry, created inside the group box; choosing one stores its value.
    FieldBinder(db::Dataset* dataset, const QString& field, QGroupBox* group, const QList<Entry>& entries);
    FieldBinder(db::Dataset* dataset, const QString& field, QPlainTextEdit* memo);

    // Shows the current row's value in the control.
    void showValue();
    const QString& fieldName() const { return m_field; }

private:
    void connectDataset();
    QVariant currentValue() const;
    bool beginEdit();
    void textEdited(const QString& text);
    void editingFinished();
    void entryChosen(int index);
    void fillFromList();
    void showEntries(); // the drop-down's items from the entries
    int entryIndexOf(const QVariant& value) const;
    void memoEdited();

    QPointer<db::Dataset> m_dataset;
    QString m_field;
    QPointer<QLineEdit> m_edit;
    QPointer<QComboBox> m_combo;
    QPointer<QPlainTextEdit> m_memo;
    QList<QRadioButton*> m_radios;
    QButtonGroup* m_radioGroup = nullptr;
    QList<Entry> m_entries;
    QPointer<db::Dataset> m_list; // the rows of a lookup drop-down
    QString m_listField;
    QString m_keyField;
    bool m_writing = false;
    bool m_pendingInvalid = false; // the text typed is not a value of the field yet
};

// Links a grid to the dataset of its DatasetModel: the grid's current row follows the dataset and a row
// chosen in the grid becomes the dataset's current row. Ctrl+Delete is swallowed, so rows are never
// deleted from a grid by that key.
class GridLink : public QObject
{
    Q_OBJECT
public:
    GridLink(QAbstractItemView* view, DatasetModel* model);

private:
    void selectCurrentRow();
    void rowChosen(int row);

    QPointer<QAbstractItemView> m_view;
    DatasetModel* m_model;
    bool m_syncing = false;
};

} // namespace ardeno::ui
