#pragma once

#include <QDialog>

namespace ardeno::registry {

class TfrmProduto;

// A second instance of the product registry, shown modally over another window: the dialog holds the
// registry's window and closes with it. The program's main window stays the one it refers to.
class ProductRegistryDialog : public QDialog
{
    Q_OBJECT
public:
    ProductRegistryDialog(TfrmProduto& main, QWidget* over);
    ~ProductRegistryDialog() override;

    TfrmProduto& registry() { return *m_registry; }

    void done(int result) override;

private:
    TfrmProduto* m_registry; // a child of the dialog
};

// Opens a second instance of the registry over `over` and returns when it has closed.
void openSecondRegistry(TfrmProduto& main, QWidget* over);

} // namespace ardeno::registry
