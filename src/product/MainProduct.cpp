/*
 * Forwards the other windows' requests to the main window: the product list goes to the datasets
 * and the save goes to the editor. The label, search text and code search go through the hooks,
 * each with a fallback when its hook is empty.
 */
#include "MainProduct.h"

#include "ProductDatasets.h"
#include "ProductEditor.h"
#include "app/UserRights.h"

using namespace Qt::StringLiterals;

namespace ardeno::product {

MainProduct::MainProduct(ProductDatasets& datasets, ProductEditor& editor, WindowHooks hooks)
    : m_datasets(datasets)
    , m_editor(editor)
    , m_hooks(std::move(hooks))
{}

db::Query& MainProduct::QRY1() const
{
    return m_datasets.QRY1;
}

void MainProduct::save() const
{
    m_editor.actSalvarClick();
}

QString MainProduct::userLabel() const
{
    // Without a userLabel hook the label is the login name.
    return m_hooks.userLabel ? m_hooks.userLabel() : app::loginName();
}

QString MainProduct::searchText() const
{
    return m_hooks.searchText ? m_hooks.searchText() : QString();
}

void MainProduct::searchCode(const QString& code) const
{
    // Without a searchCode hook the call does nothing.
    if (m_hooks.searchCode)
        m_hooks.searchCode(code);
}

} // namespace ardeno::product
