#pragma once

#include "db/Query.h"
#include "ui/PickListDialog.h"

namespace ardeno::catalogue {

// "Localizar Fornecedor": the supplier list of the supplier references window, over that window's
// supplier query (opened with every supplier by name when the list opens). "&Localizar" lists the
// suppliers whose name begins with the text typed. OK leaves the query on the chosen supplier, which
// the window then prepares a new reference for; "Cancelar" takes the query back to its row.
class TFrmL_ProdutoFornecedor : public ui::PickListDialog
{
    Q_OBJECT
public:
    explicit TFrmL_ProdutoFornecedor(db::Query& suppliers, QWidget* parent = nullptr);

private:
    void searchClicked() override; // "&Localizar"
    void okClicked() override;

    db::Query& m_suppliers;
};

} // namespace ardeno::catalogue
