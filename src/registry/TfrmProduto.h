#pragma once

#include "ProductDatasets.h"
#include "ProductEditor.h"
#include "ProductSearch.h"

#include <QMainWindow>
#include <memory>

namespace Ui {
class TfrmProduto;
}

class QAction;
class QLabel;
class QMenu;

namespace ardeno::registry {

// The product registry, the program's main window (instance frmProduto). Every other window opens
// from it; closing it closes the datasets and every connection and ends the program.
class TfrmProduto : public QMainWindow
{
    Q_OBJECT
public:
    explicit TfrmProduto(QWidget* parent = nullptr);
    ~TfrmProduto() override;

    // The creation handler: takes the login name, runs the start-up user query, sets the caption and
    // opens the lookup and detail datasets. Returns false when the program must end (no login name).
    bool FormCreate(const QStringList& arguments);
    void FormShow();

    ProductDatasets& datasets() { return m_datasets; }
    ProductSearch& search() { return m_search; }
    ProductEditor& editor() { return m_editor; }
    // The widgets of the window, for the windows that read its fields and labels.
    Ui::TfrmProduto& form() { return *m_ui; }
    QLabel* lblUsuario() const;

    static QString captionFor(const QString& login, const QString& storeName, const QString& database);

    // The ten dataset actions of the keyboard shortcuts.
    enum class DatasetAction
    {
        Insert,  // Ctrl+I
        Edit,    // Ctrl+A
        Post,    // Ctrl+S
        Cancel,  // Ctrl+C
        Delete,  // Ctrl+E, without confirmation
        First,   // Ctrl+F1
        Prior,   // Ctrl+F2
        Next,    // Ctrl+F3
        Last,    // Ctrl+F4
        Refresh, // Ctrl+F
    };
    // Whether the action applies to the dataset in its present state.
    static bool applies(DatasetAction action, const db::Dataset& dataset);

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormClose();

    // Layout pieces the .ui file cannot hold.
    void setUpGrids();
    void setUpFiscalTabs();
    void setUpProductTab();
    void setUpMenus();
    void setUpShortcuts();
    void connectCommands();
    void connectSearch();
    void updateToolbars();

    // Navigation and refresh of the product list.
    void actPrimeiroClick();
    void actAnteriorClick();
    void actProximoClick();
    void actUltimoClick();
    void actAtualizarClick();
    // The dataset action on the dataset behind the focused data-aware control.
    void runDatasetAction(DatasetAction action);

    void actFecharClick();  // toolbar and the title panel's X
    void mnuFecharClick();  // menu
    void mnuTrocaClick();   // menu: not in this version
    void actImpostoClick(); // toolbar: code search first, then the fiscal data window
    void popEntradaRapidaClick();
    void dbedtNcmDblClick();

    // The product tab.
    void tsDadosShow();           // the cost figures are blacked out for users who may not see them
    void CRDBGrid3DblClick();     // a product of the list opens on the product tab
    void showEditToolbars();      // save/cancel shown, main and navigation hidden
    void restoreBrowseToolbars(); // the reverse
    void showCodBarra();          // the drawn EAN-13 symbol of the current product
    // The classification pick lists: the list is put back on its row when the user cancels.
    void btnSubGrupoClick();
    void btnGrupoClick();
    void btnGrifeClick();

    // Opens the window of a module; "trim" gives memory back once it has closed.
    void openModule(const QString& module, bool trim);
    // The one place for the modules that this version does not have yet.
    static void notYetAvailable(const QString& module);

    std::unique_ptr<Ui::TfrmProduto> m_ui;
    ProductDatasets m_datasets;
    ProductSearch m_search;
    ProductEditor m_editor;
    QMenu* m_relatorioMenu = nullptr;
    QMenu* m_listMenu = nullptr;
    QMenu* m_closingsMenu = nullptr;
    bool m_closed = false;
};

// Builds the application's objects in order (data module, main window, wait window) and runs the
// event loop. Returns the exit code.
int runArdeno(int argc, char** argv);

} // namespace ardeno::registry
