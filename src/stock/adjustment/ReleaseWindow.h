#pragma once

#include "stock/mail/StockMail.h"

#include "product/ModuleContext.h"

#include <QDialog>
#include <QString>
#include <memory>
#include <optional>

namespace Ui {
class ReleaseWindow;
}

namespace ardeno::db {
class Dataset;
}

namespace ardeno::stock {

// The two release windows: the typed password (turned to upper case) must equal the configured release
// password with its surrounding blanks ignored before the operation goes on. A wrong password says so
// and closes the window; nothing is remembered for the next operation.
class ReleaseWindow : public QDialog
{
    Q_OBJECT
public:
    enum class Kind
    {
        Deletion,    // TFrmLiberacao1: SENHACAIXA, then the deletion with its record and e-mail
        StockChange, // TFrmLiberacao02: SENHAALTERAESTOQUE, then the stock change window with reason
    };

    ~ReleaseWindow() override;

    // The stock release shows the product and the user it was opened for.
    void setProduct(const QString& code, const QString& description);
    void setUser(const QString& login);
    // The deletion release's question (by default the usual one; one that names the product when the clerk
    // could not see which one is current).
    void setDeletionQuestion(const QString& question) { m_question = question; }
    // The deletion release deletes this row of a stock history instead of the product, after the
    // question "Deseja excluir o Registro?": no record, no e-mail.
    void setHistoryLine(db::Dataset* line) { m_line = line; }

protected:
    ReleaseWindow(Kind kind, const product::ModuleContext& context, QWidget* parent);

private:
    void btnOkClick();
    bool passwordAccepted();
    void releaseDeletion();
    void releaseStockChange();

    Kind m_kind;
    const product::ModuleContext m_context;
    const product::MainProduct& m_product;
    std::unique_ptr<Ui::ReleaseWindow> m_ui;
    QString m_code;
    QString m_description;
    // A deletion done whose e-mail failed: "OK" again sends the e-mail again, never deletes another
    // product (the list has moved on to the next one).
    std::optional<StockMailValues> m_unsentDeletionMail;
    QString m_question;
    db::Dataset* m_line = nullptr;
};

// "LIBERAÇÃO DO EXCLUSÃO": deletes the main window's current product once released.
class TFrmLiberacao1 : public ReleaseWindow
{
    Q_OBJECT
public:
    explicit TFrmLiberacao1(const product::ModuleContext& context, QWidget* parent = nullptr)
        : ReleaseWindow(Kind::Deletion, context, parent)
    {}
};

// "LIBERAÇÃO DO ALTERAÇÃO DE ESTOQUE": opens the stock change window once released.
class TFrmLiberacao02 : public ReleaseWindow
{
    Q_OBJECT
public:
    explicit TFrmLiberacao02(const product::ModuleContext& context, QWidget* parent = nullptr)
        : ReleaseWindow(Kind::StockChange, context, parent)
    {}
};

} // namespace ardeno::stock
