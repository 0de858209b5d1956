/*
 * A supplier pick list over a query the caller owns and passes by reference. The row left current
 * here is the supplier the caller reads after an accepted close. Searching rebuilds that query's
 * statement by name prefix; OK accepts only when a supplier row is current.
 */
#include "TFrmL_ProdutoFornecedor.h"

#include "db/SqlText.h"
#include "ui/DatasetModel.h"
#include "ui/Messages.h"

#include <QLineEdit>
#include <QTableView>

using namespace Qt::StringLiterals;

namespace ardeno::catalogue {

TFrmL_ProdutoFornecedor::TFrmL_ProdutoFornecedor(db::Query& suppliers, QWidget* parent)
    : ui::PickListDialog(suppliers, parent)
    , m_suppliers(suppliers)
{
    setBand(u"Localizar Fornecedor"_s);
    setSearchLabel(u"Digite o Nome do Fornecedor"_s);
    setColumns({{u"CodigoFornecedor"_s, u"Codigo"_s, 7}, {u"nome"_s, u"nome"_s}, {u"cgc"_s, u"Cnpj"_s, 18}});
    ui::applyColumnWidths(grid());
    // The name takes the room the code and the CNPJ leave.
    ui::stretchColumns(grid(), {1});
    // Opened with whatever statement the caller gave the query.
    m_suppliers.open();
}

void TFrmL_ProdutoFornecedor::searchClicked()
{
    const QString typed = searchBox()->text();
    if (typed.isEmpty()) {
        ui::showMessage(u"Nome do Fornecedor em Branco !!!"_s, u"Atenção"_s, QMessageBox::Warning);
        searchBox()->setFocus();
        return;
    }
    m_suppliers.close();
    m_suppliers.setSql(u"SELECT * FROM FORNECEDOR WHERE NOME LIKE("_s +
                       db::sql::likePattern(typed.trimmed() + u'%') + u") ORDER BY NOME"_s);
    m_suppliers.open();
}

void TFrmL_ProdutoFornecedor::okClicked()
{
    // Rejecting here makes the caller's Accepted check fail, so no association is prepared.
    if (!m_suppliers.isActive() || m_suppliers.currentRow() < 0) {
        reject(); // no supplier chosen: the window prepares nothing
        return;
    }
    accept();
}

} // namespace ardeno::catalogue
