/*
 * Implements the two release windows. The constructor shapes one layout for either kind, setting
 * the title, the OK button and whether the product and user labels show. OK first checks the typed
 * password against the setting for the kind. A deletion then does one of three things, in this
 * order: resends an e-mail that failed, deletes a stock history line, or deletes the product
 * list's current row and mails it. A stock change opens the set-with-release quantity window for
 * the product given through setProduct, then closes.
 */
#include "stock/adjustment/ReleaseWindow.h"

#include "app/Branding.h"
#include "app/Routines.h"
#include "app/UserRights.h"
#include "db/Query.h"
#include "db/SqlText.h"
#include "product/MainProduct.h"
#include "stock/adjustment/ProductDeletion.h"
#include "stock/adjustment/QuantityAdjustmentWindow.h"
#include "stock/mail/StockMail.h"
#include "ui/Command.h"
#include "ui/FieldBinder.h"
#include "ui/Messages.h"
#include "ui/ModalRunner.h"
#include "ui/TitleBand.h"
#include "ui_ReleaseWindow.h"

using namespace Qt::StringLiterals;

namespace ardeno::stock {

ReleaseWindow::ReleaseWindow(Kind kind, const product::ModuleContext& context, QWidget* parent)
    : QDialog(parent)
    , m_kind(kind)
    , m_context(context)
    , m_product(context.product)
    , m_ui(std::make_unique<Ui::ReleaseWindow>())
    , m_question(productDeletionQuestion())
{
    m_ui->setupUi(this);
    ui::styleTitleBand(m_ui->lblBanda);
    setWindowTitle(app::companyCaption());
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    // Only the stock change makes OK the default button and shows the product and user labels,
    // since setProduct and setUser are only meaningful for it.
    const bool stock = kind == Kind::StockChange;
    m_ui->lblBanda->setText(stock ? u"LIBERAÇÃO DO ALTERAÇÃO DE ESTOQUE"_s : u"LIBERAÇÃO DO EXCLUSÃO"_s);
    m_ui->btnOk->setText(stock ? u"OK"_s : u"&OK"_s);
    m_ui->btnOk->setDefault(stock);
    m_ui->btnOk->setAutoDefault(stock);
    for (QWidget* w :
         {static_cast<QWidget*>(m_ui->lblCodigoDescricao), static_cast<QWidget*>(m_ui->lblCodigo),
          static_cast<QWidget*>(m_ui->lblDescricao), static_cast<QWidget*>(m_ui->lblUsuarioTitulo),
          static_cast<QWidget*>(m_ui->lblUsuario)})
        w->setVisible(stock);
    ui::upperCaseInput(m_ui->edtSenha);
    m_ui->edtSenha->setStyleSheet(u"lineedit-password-character: 42"_s); // "*" for each character

    connect(m_ui->btnX, &QToolButton::clicked, this, &QDialog::reject);
    connect(m_ui->btnCancelado, &QPushButton::clicked, this, &QDialog::reject);
    ui::onCommand(m_ui->btnOk, &QPushButton::clicked, this, &ReleaseWindow::btnOkClick);

    adjustSize();
    ui::centreOnScreen(this);
    // The password field gets the focus so the clerk can type at once and press Enter.
    m_ui->edtSenha->setFocus();
}

ReleaseWindow::~ReleaseWindow() = default;

void ReleaseWindow::setProduct(const QString& code, const QString& description)
{
    m_code = code;
    m_description = description;
    m_ui->lblCodigo->setText(code);
    m_ui->lblDescricao->setText(description);
}

void ReleaseWindow::setUser(const QString& login)
{
    m_ui->lblUsuario->setText(login);
}

bool ReleaseWindow::passwordAccepted()
{
    const app::Settings& settings = m_context.settings;
    // Only the configured password is trimmed; the typed text is compared exactly. For example, a
    // configured " 123 " is matched by a typed "123".
    const QString expected =
        (m_kind == Kind::Deletion ? settings.SENHACAIXA : settings.SENHAALTERAESTOQUE).trimmed();
    if (m_ui->edtSenha->text() == expected)
        return true;
    ui::showMessage(u"Senha Incorreta !!!"_s, u"Liberação"_s, QMessageBox::Warning);
    m_ui->edtSenha->clear();
    // Closing here ends the release, so a retry needs a fresh window. Returning false stops
    // btnOkClick before any deletion or stock window.
    reject();
    return false;
}

void ReleaseWindow::btnOkClick()
{
    if (!passwordAccepted())
        return;
    if (m_kind == Kind::Deletion)
        releaseDeletion();
    else
        releaseStockChange();
}

void ReleaseWindow::releaseDeletion()
{
    // A pending e-mail is checked before anything else, so pressing OK again after a failed send
    // can only retry that e-mail. It never deletes the product the list now points at.
    if (m_unsentDeletionMail) {
        if (!sendStockMail(StockMailKind::ProductDeletion, *m_unsentDeletionMail, m_context.settings))
            return;
        m_unsentDeletionMail.reset();
        ui::TrimWorkingSet();
        accept();
        return;
    }
    // A history line, when set, replaces the product deletion. Declining its question still
    // accepts the window, with nothing removed.
    if (m_line != nullptr) {
        if (ui::ask(historyLineDeletionQuestion(), u"Exclusão"_s))
            removeHistoryLine(*m_line);
        ui::TrimWorkingSet();
        accept();
        return;
    }
    // Declining the question skips the deletion and the e-mail, but the window still closes
    // through accept below.
    if (ui::ask(m_question, u"Exclusão"_s)) {
        db::Query& list = m_product.QRY1();
        const DeletedProduct row =
            deleteListProduct(list, *list.connection(), app::loginName(), app::computerName());
        if (stockMailEnabled(StockMailKind::ProductDeletion, m_context.settings)) {
            StockMailValues values;
            values.storeName = m_context.store.configuredName;
            values.user = m_product.userLabel();
            values.code = db::sql::literal(row.code);
            values.description = row.description;
            values.computer = row.computer;
            values.date = QLocale().toString(row.date, QLocale::ShortFormat);
            values.time = app::TimeText();
            values.quantity = row.quantity.toDouble();
            values.cost = row.cost.toDouble();
            values.price = row.salePrice.toDouble();
            // A failed e-mail leaves the window open; the deletion and its record stay, and "OK" then
            // only tries the e-mail again.
            if (!sendStockMail(StockMailKind::ProductDeletion, values, m_context.settings)) {
                // Keeping the values sends the next OK into the first branch of this method.
                m_unsentDeletionMail = values;
                return;
            }
        }
    }
    ui::TrimWorkingSet();
    accept();
}

void ReleaseWindow::releaseStockChange()
{
    // The quantity window gets only the code and description. This window accepts after it closes,
    // whether or not the change was confirmed there.
    ui::openModalWith<TFrmAlteracaoquantidade>(
        ui::Trim::No, [this](TFrmAlteracaoquantidade& w) { w.setProduct(m_code, m_description); },
        [](TFrmAlteracaoquantidade&) {}, m_context, this);
    accept();
}

} // namespace ardeno::stock
