#pragma once

#include "db/Query.h"
#include "ui/PickListDialog.h"

class QPushButton;

namespace ardeno::stock {

// A product search of the sheet's pick lists: the button, the statement around the quoted text typed,
// the "%" appended or not, and the message of an empty field.
struct ProductSearch
{
    QPushButton* button = nullptr;
    QString head;
    QString tail;
    bool wildcard = false;
    QString blank;
    QString notFound;
};

// The look the two product lists of the technical sheet share on the pick-list base: the caption, the
// three search buttons beside the search box, a navigator and the two buttons renamed. The list's product
// query belongs to the dialog.
class SheetProductList : public ui::PickListDialog
{
    Q_OBJECT
public:
    db::Query& products() { return m_products; }

protected:
    // The three search buttons ("btnCodigo", "btnDescricao", "btnReferencia").
    QPushButton* btnCodigo() const { return m_btnCodigo; }
    QPushButton* btnDescricao() const { return m_btnDescricao; }
    QPushButton* btnReferencia() const { return m_btnReferencia; }

    SheetProductList(db::Connection& connection, const QString& okText, QWidget* parent);
    // Runs a search, then once more when it found rows for a text typed; says so when it found nothing or
    // nothing was typed. True when it listed rows for a text typed.
    bool search(const ProductSearch& definition);
    void showEvent(QShowEvent* event) override;
    // The product's description takes the room the other columns leave.
    void stretchDescription(int column);

private:
    db::Query& m_products;
    QPushButton* m_btnCodigo;
    QPushButton* m_btnDescricao;
    QPushButton* m_btnReferencia;
};

// "Localizar Produtos Matriz Centro", the finished-product list of the assembly window: the products of
// kind "04". "&Confirma" puts the chosen product into the assembly window's current sheet row (editing
// it, or keeping it inserted) without storing it.
class TFrmL_ProdutoAcabado : public SheetProductList
{
    Q_OBJECT
public:
    TFrmL_ProdutoAcabado(db::Dataset& sheet, db::Connection& connection, QWidget* parent = nullptr);

private:
    void okClicked() override; // "&Confirma"

    db::Dataset& m_sheet;
};

} // namespace ardeno::stock
