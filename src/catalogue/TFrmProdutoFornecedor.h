#pragma once

#include "db/Query.h"
#include "product/ModuleContext.h"

#include <QDialog>
#include <memory>
#include <optional>

namespace Ui {
class TFrmProdutoFornecedor;
}

namespace ardeno::catalogue {

// "Cadastro de  Fornecedor Por Produto": the references of a product at its suppliers (produtofornecedor).
// The user finds a product, picks a supplier in TFrmL_ProdutoFornecedor, types the supplier's reference
// and description of the product, and associates; an association of the product can be deleted. The
// same product and supplier may be associated more than once.
//
// Given a product code (not 0), the window opens on that product, active or not, with its associations;
// given 0 it starts with empty lists. The searches find active products only; a product found, or
// clicked in the grid, has its associations listed. An association keeps the supplier's code, name and
// CNPJ, the product's code and description, the reference (cut to 20 characters) and description typed,
// and the date and time.
class TFrmProdutoFornecedor : public QDialog
{
    Q_OBJECT
public:
    TFrmProdutoFornecedor(db::Connection& connection, double productCode, QWidget* parent = nullptr);
    ~TFrmProdutoFornecedor() override;

    db::Query& products() { return MyProduto; }
    db::Query& suppliers() { return MyFornecedor; }
    db::Query& associations() { return MyProdutoFornecedor; }
    db::Query& allAssociations() { return MyTodosProdutoFornecedor; }

    // Every close closes the products, the suppliers and the list of all associations.
    void done(int result) override;

private:
    enum class ProductSearch
    {
        Code,
        Description,
        Barcode,
    };

    void FormShow(double productCode);
    void searchProducts(ProductSearch by);
    // The current product's code as the plain number its statement takes; nothing without a product.
    std::optional<QString> productCode();
    void loadAssociations();
    void btnFornecedorClick();
    void prepareAssociation();
    void btnAssociarClick();
    void btnExcluirClick();

    std::unique_ptr<Ui::TFrmProdutoFornecedor> m_ui;
    db::Query MyProduto;                // products: the opener's product, then each search
    db::Query MyFornecedor;             // suppliers of the pick list
    db::Query MyProdutoFornecedor;      // associations of the current product
    db::Query MyTodosProdutoFornecedor; // all associations, where new ones are appended
};

// Opens the window from the main window's toolbar or menu: no product.
void openAssociacaoFornecedor(const product::ModuleContext& context);
// Opens it from the product page: on the main window's current product.
void openAssociacaoProdutoAtual(const product::ModuleContext& context);

} // namespace ardeno::catalogue
