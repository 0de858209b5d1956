#pragma once

#include "Modules.h"
#include "product/MainProduct.h"
#include "product/ProductDatasets.h"
#include "product/ProductEditor.h"
#include "product/ProductSearch.h"

#include <QMainWindow>
#include <memory>

namespace Ui {
class TfrmProduto;
}

namespace ardeno::product {
class CopyForwarder;
}

class QAction;
class QLabel;
class QMenu;

namespace ardeno::registry {

class StockChartView;

// The product registry, the program's main window (instance frmProduto). Every other window opens
// from it; closing it closes the datasets and every connection and ends the program.
class TfrmProduto : public QMainWindow
{
    Q_OBJECT
public:
    // `store`: the store's connection (the data module's), which the product list, the average cost and
    // a second instance work on; the windows of the modules get theirs from the module table. The main
    // instance still starts and stops the data module's connections itself.
    explicit TfrmProduto(db::Connection& store, QWidget* parent = nullptr);
    ~TfrmProduto() override;

    // The creation handler: takes the login name, runs the start-up user query, sets the caption and
    // opens the lookup and detail datasets. Returns false when the program must end (no login name).
    bool FormCreate(const QStringList& arguments);
    // The creation of a second instance shown over another window (the label window's "Cadastro de
    // &Produtos"): its own product list and datasets over the same connections, the caption of `main`.
    // Closing it closes only its datasets; `main` stays the window the program refers to: the one a
    // refused right closes and whose closing ends the program.
    void FormCreateSecond(TfrmProduto& main);

    // The program's main window: this one, or the one a second instance was created for.
    TfrmProduto& mainInstance() { return m_main != nullptr ? *m_main : *this; }
    bool isSecondInstance() const { return m_main != nullptr; }

    db::Connection& store() const { return m_store; }
    product::ProductDatasets& datasets() { return m_datasets; }
    product::ProductSearch& search() { return m_search; }
    product::ProductEditor& editor() { return m_editor; }
    // What the windows of the modules get of this window.
    const product::MainProduct& mainProduct() const { return m_mainProduct; }

    static QString captionFor(const QString& login, const QString& storeName, const QString& database);

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormShow();
    void FormClose();

    // Layout pieces the .ui file cannot hold.
    void setUpGrids();
    void setUpFiscalTabs();
    void setUpProductTab();
    void setUpMenus();
    void setUpAccelerators();
    void connectCommands();
    void connectSearch();
    void updateToolbars();

    // Navigation and refresh of the product list.
    void actPrimeiroClick();
    void actAnteriorClick();
    void actProximoClick();
    void actUltimoClick();
    void actAtualizarClick();

    void actFecharClick();  // toolbar and the title panel's X
    void mnuFecharClick();  // menu
    void mnuTrocaClick();   // menu: not in this version
    void actImpostoClick(); // toolbar: code search first, then the fiscal data window
    void popEntradaRapidaClick();
    void dbedtNcmDblClick();
    void dbedtquantidadeDblClick(); // the stock change of the current product
    void mnuExcluirClick();         // the menu's deletion: the tool bar's, question, release and record
    // Ctrl+E: the product through the tool bar's deletion, a stock history's row through its question
    // and the same release. False: the key's plain action (an unsaved new product dropped).
    bool deleteKey(db::Dataset& dataset);
    void btnCustoMedioClick(); // the average purchase cost over the period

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

    // The stock chart tab: drawn again for the current product while it is the tab shown.
    void setUpStockChart();
    void showStockChart();

    // Opens the window of a module through the module table.
    void open(Module module);

    // Work that goes on without a window (the product copies waiting for the management database, an
    // e-mail the clerk stopped waiting for): its forwarder started, and its state in the status bar.
    void setUpBackgroundWork();
    void showStatusNotes();

    db::Connection& m_store;
    std::unique_ptr<Ui::TfrmProduto> m_ui;
    product::ProductDatasets m_datasets;
    product::ProductSearch m_search;
    product::ProductEditor m_editor;
    product::MainProduct m_mainProduct;
    QMenu* m_relatorioMenu = nullptr;
    QMenu* m_listMenu = nullptr;
    QMenu* m_closingsMenu = nullptr;
    StockChartView* m_stockChart = nullptr;
    bool m_stockChartPending = false;
    bool m_closed = false;
    TfrmProduto* m_main = nullptr; // set on a second instance
    QLabel* m_statusNotes = nullptr;
    std::unique_ptr<product::CopyForwarder> m_copyForwarder; // the main instance's
};

} // namespace ardeno::registry
