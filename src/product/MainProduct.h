#pragma once

#include <QString>
#include <functional>

namespace ardeno::db {
class Query;
}

namespace ardeno::product {

class ProductDatasets;
class ProductEditor;

// The main window's product as the other windows see it: its product dataset QRY1 and lookup lists, its
// save command, the user label and the search text. Subsystem windows
// take this handle instead of the main window, which gives it to every module it opens.
class MainProduct
{
public:
    struct WindowHooks
    {
        std::function<QString()> userLabel;             // the text of the main window's user label
        std::function<QString()> searchText;            // the text of its search field, as typed
        std::function<void(const QString&)> searchCode; // puts the code into the search field and searches
    };

    MainProduct(ProductDatasets& datasets, ProductEditor& editor, WindowHooks hooks);

    // The product list; its current row is "the main product".
    db::Query& QRY1() const;
    // QRY1 with the lookup and history datasets beside it (groups, subgroups, brands, units, ...).
    ProductDatasets& datasets() const { return m_datasets; }
    // The main window's save command "&Salvar ": its checks, the storing of QRY1 and the return to the
    // browse layout.
    void save() const;

    QString userLabel() const;
    QString searchText() const;
    // The code search of the main window for this code, as if typed into the search field.
    void searchCode(const QString& code) const;

private:
    ProductDatasets& m_datasets;
    ProductEditor& m_editor;
    WindowHooks m_hooks;
};

} // namespace ardeno::product
