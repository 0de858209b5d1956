#pragma once

#include "ui/TypedSearch.h"

#include "db/Query.h"
#include "ui/DatasetModel.h"

#include <QDialog>
#include <QList>
#include <memory>
#include <optional>

namespace Ui {
class ClassificationWindow;
}

class QTableView;
class QToolBar;

namespace ardeno::catalogue {

// A search of a maintenance window.
using ClassificationSearch = ui::TypedSearch;

// The layout and the mechanics the maintenance windows of groups, subgroups and brands share: the title
// band, the box with the code and the upper-case description, the grid of the rows, the record, edit and
// navigation toolbars and, for subgroups and brands, the search box. Each window is a member that gives
// its definition and overrides the handlers where it differs.
//
// The window's dataset is opened by "Incluir" or a search (or the group list), never when the window is
// shown; it is closed when the window closes, which discards a row being inserted or edited. Enter moves
// the focus on to the next control, as Tab does.
class ClassificationWindow : public QDialog
{
    Q_OBJECT
public:
    // The commands of the record toolbar, each shown only where the window lists it.
    enum class Command
    {
        Incluir,
        Alterar,
        Atualizar,
        Localizar,
        Alteracao,
        Excluir,
        Fechar,
    };

    // What a member window shows and sends.
    struct Definition
    {
        QString band;
        QString statement;      // what opens the dataset (before any search)
        int refreshSeconds = 0; // the dataset re-reads itself while browsing; 0: never
        QString codeField;
        bool codeTyped = false; // the code is an edit field without border, else read-only text
        QString descriptionField;
        QString descriptionLabel;
        int descriptionSize = 0;
        bool relatorios = false; // the radio group "Relatorios (Sim / Não )"
        QList<ui::DatasetModel::Column> columns;
        QList<Command> recordToolbar;
        std::optional<ClassificationSearch> byCode;
        std::optional<ClassificationSearch> byDescription;
    };

    ~ClassificationWindow() override;

    db::Query& dataset() { return m_data; }

    // Every close (Fechar, Escape, the title bar) closes the dataset.
    void done(int result) override;

protected:
    // The rows are read and written through `connection` (the store's).
    ClassificationWindow(db::Connection& connection, const Definition& definition, QWidget* parent);

    // Browse layout: the record and navigation toolbars. Edit layout: only "Salvar" and "  Cancelar  ".
    void showBrowseLayout();
    void showEditLayout();

    // The dataset shortcuts of the window (the catalogue's keys) on its data-aware controls and grid.
    void installShortcuts();

    // The grid of the rows and the navigation toolbar, for a member's own settings.
    QTableView* grid() const;
    QToolBar* navigationBar() const;

    // --- handlers of the toolbars and the search buttons, each run as a command (errors shown)
    virtual void incluirClicked();   // opens the dataset, appends a row, edit layout
    virtual void atualizarClicked(); // re-reads the dataset when it is open
    virtual void alterarClicked() {}
    virtual void localizarClicked() {}
    virtual void alteracaoClicked() {}
    virtual void excluirClicked() {}
    virtual void salvarClicked();   // stores an insert or an edit in progress, browse layout
    virtual void cancelarClicked(); // cancels an insert or an edit in progress, browse layout
    void navigate(void (db::Dataset::*move)());
    void search(const ClassificationSearch& definition);

    void keyPressEvent(QKeyEvent* event) override;

private:
    QAction* actionOf(Command command) const;

    std::unique_ptr<Ui::ClassificationWindow> m_ui;
    db::Query m_data;
};

} // namespace ardeno::catalogue
