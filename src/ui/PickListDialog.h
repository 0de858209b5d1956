#pragma once

#include "DatasetModel.h"
#include "db/Dataset.h"

#include <QDialog>
#include <QStringList>
#include <memory>

namespace Ui {
class PickListDialog;
}

class QBoxLayout;
class QButtonGroup;
class QLineEdit;
class QPushButton;
class QTableView;

namespace ardeno::ui {

// The base of every pick list: a small modal list over one dataset from which the user chooses a row
// for the window that opened it. It has a header band, an upper-case search box (with "&Localizar" or
// "Digite os Dados" and a radio group "Localizar Por:" of search fields), a grid that ignores Ctrl+Delete,
// OK (the default button) and "Cancelar" (Escape).
//
// The list owns no data: it shows its owner's dataset. The row that dataset is on when the list opens is
// remembered, and Cancel (or Escape) takes the dataset back to it. A member configures the texts, the
// columns and the search, and overrides the handlers of the controls.
class PickListDialog : public QDialog
{
    Q_OBJECT
public:
    ~PickListDialog() override;

    db::Dataset& list() const { return m_list; }

protected:
    PickListDialog(db::Dataset& list, QWidget* parent);

    // The search box ("edtLocalizar") and the grid ("DBGrid1"), for the member's own handlers.
    QLineEdit* searchBox() const;
    QTableView* grid() const;

    // --- configuration, from the member's constructor
    void setBand(const QString& text);
    void setColumns(const QList<DatasetModel::Column>& columns);
    // "&Localizar" beside the search box (shown by default).
    void setSearchButtonShown(bool shown);
    // The radio group "Localizar Por:" with one option per caption, the first one selected unless told;
    // the label "Digite os Dados" comes with it. None: both hidden (the default).
    void setSearchOptions(const QStringList& captions, int selected = 0);
    int searchOption() const;
    // The label above the search box, shown with this text (an empty text hides it).
    void setSearchLabel(const QString& text);
    void selectSearchOption(int option); // without running searchOptionChosen

    // Moves the list to the first row whose field matches the text (see LocateOptions); the list stays
    // where it was when nothing matches. A text the field cannot be compared with (letters for a numeric
    // field) or a failing search: a beep, "Caracter Inválido" and the search box cleared.
    void positionOn(const QString& field, const QString& text, db::LocateOptions options);
    // Empties the search box and gives it the focus.
    void clearSearch();

    // --- where a member adds controls of its own: the row of the search box, the body (band to buttons)
    // and the row of OK and Cancel, with those two buttons
    QBoxLayout* searchRow() const;
    QBoxLayout* body() const;
    QBoxLayout* buttonRow() const;
    QPushButton* okButton() const;
    QPushButton* cancelButton() const;

    // --- handlers of the controls, each run as a command (errors shown)
    virtual void searchClicked() {}                   // "&Localizar"
    virtual void searchTextChanged(const QString&) {} // each change the user makes to the search box
    virtual void searchOptionChosen(int) {}           // a radio of "Localizar Por:"
    virtual void rowDoubleClicked() {}                // a double-click on a grid row
    virtual void okClicked() { accept(); }            // OK; the member accepts when it is done
    // Cancel: the list returns to its remembered row.
    void done(int result) override;

private:
    db::Dataset& m_list;
    std::unique_ptr<Ui::PickListDialog> m_ui;
    DatasetModel* m_model;
    QButtonGroup* m_options;
    db::Bookmark m_remembered;
};

} // namespace ardeno::ui
