#include "MainProduct.h"

#include "ProductDatasets.h"
#include "ProductEditor.h"
#include "app/TDM.h"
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

QString MainProduct::login() const
{
    return app::loginName();
}

QString MainProduct::userLabel() const
{
    return m_hooks.userLabel ? m_hooks.userLabel() : login();
}

QString MainProduct::searchText() const
{
    return m_hooks.searchText ? m_hooks.searchText() : QString();
}

void MainProduct::searchCode(const QString& code) const
{
    if (m_hooks.searchCode)
        m_hooks.searchCode(code);
}

QString MainProduct::storeCode() const
{
    if (!app::hasDm())
        return {};
    const app::TDM::Store store = app::dm().currentStore();
    return store.name.isEmpty() && store.code == 0 ? QString() : QString::number(store.code, 'f', 0);
}

QString MainProduct::storeName() const
{
    return app::hasDm() ? app::dm().currentStore().name : QString();
}

} // namespace ardeno::product
