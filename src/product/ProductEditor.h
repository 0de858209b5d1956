#pragma once

#include "product/CentralCopy.h"

#include <QString>
#include <functional>
#include <optional>

namespace ardeno::db {
class Dataset;
}

namespace ardeno::product {

class ProductDatasets;

// Creating, editing, cancelling and saving products on the product tab: the dataset hooks of QRY1 (what
// every post fills in by itself, the new product's code, the copy into the management database), the
// save command with its bar-code check and the generation of the internal EAN-13 bar code. The window
// gives the hooks that touch its widgets; the tests drive this class through the window or directly.
class ProductEditor
{
public:
    struct WindowHooks
    {
        std::function<void()> showListTab;             // the tab "Listagem"
        std::function<void()> showDataTab;             // the tab "Dados do Produto"
        std::function<void()> focusDescription;        // the focus into the description
        std::function<void()> showEditToolbars;        // save/cancel shown, main and navigation hidden
        std::function<void()> restoreBrowseToolbars;   // the reverse
        std::function<void(bool)> setMarginVisible;    // the computed-margin field
        std::function<void(double)> showMargin;        // its number
        std::function<QString()> commercialBarcode;    // the text of the "Cod.Barra Comercial" control
        std::function<void(const QString&)> showEan13; // the drawn EAN-13 symbol
    };

    ProductEditor(ProductDatasets& datasets, WindowHooks hooks);
    ~ProductEditor();
    ProductEditor(const ProductEditor&) = delete;
    ProductEditor& operator=(const ProductEditor&) = delete;

    // "&Incluir": an empty product on the product tab.
    void actIncluirClick();
    // "&Cancelar  ": drops the changes of the product being edited and returns to the list.
    void actCancelarClick();
    // "&Salvar ": the promotion warning, the bar-code check, then the bar-code generation (which posts).
    void actSalvarClick();
    // "&Gerar": posts the product, then stores the internal EAN-13 bar code built from its code.
    void btnGerarClick();
    // The post key of the product form (without the save command's checks and bar-code generation): the
    // product being edited posted as one unit of work, as every post of the save command.
    void post() { postProduct(); }
    // Leaving "Pr.Vista": the margin of the cash price over the cost with IPI, shown and, while the
    // product is being edited, written into "M.L.Inver.%" and kept for the product's next post.
    void edtPrecoVistaExit();

    // Hooks of QRY1.
    void QRY1AfterEdit(db::Dataset& products);
    void QRY1BeforePost(db::Dataset& products);
    void QRY1AfterPost(db::Dataset& products);

    // The values of the product row that its copy for the management database takes.
    static CentralCopy::Product copiedProduct(db::Dataset& products);

    // The internal EAN-13 bar code of a product code: the code padded with zeros to 12 digits and its
    // check digit (1234 gives 0000000012348).
    static QString internalBarcode(double codigoProduto);

    // The store's name the copy for the management database carries (the configuration row's name, given
    // by the main window once the program has started).
    void setStoreName(const QString& name) { m_storeName = name; }

    // The margin kept for the product being edited, if the user computed one during this edit.
    std::optional<double> marginOfThisEdit() const { return m_margin; }

private:
    // Posts the product being edited as one unit of work on its connection (a new product's row, its
    // code and its copy request for the management database together). A save that fails leaves the form
    // in edit with what was typed.
    void postProduct();
    // After the product and its copy request are stored: the forwarder is told, and a store code that is
    // not a number is said.
    void copyQueued();
    void warnEmptyPromotionPrice();
    void listTab();
    void save(); // "Salvar" itself; actSalvarClick keeps the form in edit when it fails

    ProductDatasets& m_datasets;
    WindowHooks m_hooks;
    QString m_storeName;
    std::optional<double> m_margin; // computed for the row being edited; dropped when the edit ends
    bool m_copyQueued = false;      // a copy request was written by the post(s) of this save
    std::optional<QString> m_storeCodeNotANumber; // a qualifying product whose store code is not a number
};

} // namespace ardeno::product
