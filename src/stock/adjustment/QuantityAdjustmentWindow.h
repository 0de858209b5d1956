#pragma once

#include "product/ModuleContext.h"

#include <QDialog>
#include <QString>
#include <memory>

namespace Ui {
class QuantityAdjustmentWindow;
}

namespace ardeno::stock {

// The three windows that set or raise the stock of the main window's current product by hand. They
// share one layout and one implementation; each is its own class so that the modal runner and the
// tests know it by name.
//
// The confirm button changes the stock on the server in one unit of work (with its log row, where the
// window writes one), refreshes the main product's row, runs the main window's save command, sends the
// window's e-mail when the settings ask for it, and closes. An empty reason is refused and keeps the
// window open.
class QuantityAdjustmentWindow : public QDialog
{
    Q_OBJECT
public:
    enum class Kind
    {
        SetWithRelease,    // TFrmAlteracaoquantidade: sets; reason; no log; the e-mail with reason
        SetWithoutRelease, // TFrmAlteracaoquantidadeSemControle: sets; reason; produtosalterados
        QuickEntry,        // TFrmEntradaQuantidade: adds; no reason; no log
    };

    ~QuantityAdjustmentWindow() override;

    // What the opener gives: the product code as text and the description ...
    void setProduct(const QString& code, const QString& description);
    // ... and, for the window without release, the login name and the current stock (the new quantity
    // starts from it; the log's previous quantity is the one read under the change's row lock).
    void setUser(const QString& login);
    void setCurrentStock(double quantity);

protected:
    QuantityAdjustmentWindow(Kind kind, const product::ModuleContext& context, QWidget* parent);

private:
    void btnConfirmaClick();
    void confirm();
    void showCurrentQuantity();
    bool asksReason() const { return m_kind != Kind::QuickEntry; }

    Kind m_kind;
    const product::ModuleContext m_context;
    const product::MainProduct& m_product;
    std::unique_ptr<Ui::QuantityAdjustmentWindow> m_ui;
    QString m_code;
    QString m_description;
    QString m_user;
};

// "Alteração de Estoque" after the stock release: sets the stock to the value typed.
class TFrmAlteracaoquantidade : public QuantityAdjustmentWindow
{
    Q_OBJECT
public:
    explicit TFrmAlteracaoquantidade(const product::ModuleContext& context, QWidget* parent = nullptr)
        : QuantityAdjustmentWindow(Kind::SetWithRelease, context, parent)
    {}
};

// "Alteração de Estoque" without release: sets the stock and logs the change in produtosalterados.
class TFrmAlteracaoquantidadeSemControle : public QuantityAdjustmentWindow
{
    Q_OBJECT
public:
    explicit TFrmAlteracaoquantidadeSemControle(const product::ModuleContext& context,
                                                QWidget* parent = nullptr)
        : QuantityAdjustmentWindow(Kind::SetWithoutRelease, context, parent)
    {}
};

// "Entrada Quantidade de Produtos": adds the quantity typed to the stock.
class TFrmEntradaQuantidade : public QuantityAdjustmentWindow
{
    Q_OBJECT
public:
    explicit TFrmEntradaQuantidade(const product::ModuleContext& context, QWidget* parent = nullptr)
        : QuantityAdjustmentWindow(Kind::QuickEntry, context, parent)
    {}
};

} // namespace ardeno::stock
