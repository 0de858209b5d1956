/*
 * Embeds a second TfrmProduto, sharing the main window's store, inside a modal dialog.
 * FormCreateSecond sets it up against the main instance. The dialog then takes its caption and
 * closes the registry window whenever the dialog ends.
 */
#include "ProductRegistryDialog.h"

#include "TfrmProduto.h"
#include "ui/ModalRunner.h"

#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>

namespace ardeno::registry {

ProductRegistryDialog::ProductRegistryDialog(TfrmProduto& main, QWidget* over)
    : QDialog(over)
    , m_registry(new TfrmProduto(main.store(), this))
{
    // With the Qt::Widget flag it sits inside the layout instead of opening as its own top-level
    // window.
    m_registry->setWindowFlags(Qt::Widget);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_registry);
    // The title is copied only after this call, so the dialog shows the caption the second
    // instance set.
    m_registry->FormCreateSecond(main);
    setWindowTitle(m_registry->windowTitle());
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
    // Nine tenths of the free screen area: 1920×1040 becomes 1728×936.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        resize(screen->availableSize() * 9 / 10);
}

ProductRegistryDialog::~ProductRegistryDialog() = default;

void ProductRegistryDialog::done(int result)
{
    // Its datasets close with the registry's window, whichever way the dialog is closed.
    if (m_registry->isVisible())
        m_registry->close();
    QDialog::done(result);
}

void openSecondRegistry(TfrmProduto& main, QWidget* over)
{
    ui::openModal<ProductRegistryDialog>(ui::Trim::No, main, over);
}

} // namespace ardeno::registry
