#pragma once

#include "db/Query.h"
#include "ui/PickListDialog.h"

namespace ardeno::stock {

// "Localizar Produto": the product lists of the exchange window. They search the server as the user
// types (by code, description or reference, each from its first characters) instead of holding the
// whole catalogue; OK leaves the list on the chosen product.
class ExchangeProductPickList : public ui::PickListDialog
{
    Q_OBJECT
public:
    // The statement of a search: products whose field begins with the text, in the field's order.
    static QString searchStatement(int option, const QString& text);
    static constexpr int listedRows = 200;

protected:
    ExchangeProductPickList(db::Query& products, const QString& label, QWidget* parent);

private:
    void searchTextChanged(const QString& text) override;
    void searchOptionChosen(int option) override;
    void showRows(int option, const QString& text);

    db::Query& m_products;
};

// The incoming half's list (over the window's tbProduto).
class TFrmL_DevolucaoEntrada : public ExchangeProductPickList
{
    Q_OBJECT
public:
    explicit TFrmL_DevolucaoEntrada(db::Query& products, QWidget* parent = nullptr);
};

// The outgoing half's list (over the window's tbProdutoS).
class TFrmL_DevolucaoSaida : public ExchangeProductPickList
{
    Q_OBJECT
public:
    explicit TFrmL_DevolucaoSaida(db::Query& products, QWidget* parent = nullptr);
};

} // namespace ardeno::stock
