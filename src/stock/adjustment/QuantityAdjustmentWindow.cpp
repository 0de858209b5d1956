/*
 * Runs one stock change on the main product's connection, chosen by Kind: setting the quantity
 * (with a ChangeLogRow of description, user, computer, reason, date and time for
 * SetWithoutRelease) or adding to it for QuickEntry. The caller fills the code, description and
 * user through setProduct and setUser before the clerk confirms, since confirm parses m_code and
 * records m_description and m_user. The confirm button checks the reason when one is asked, runs
 * the change, and closes the window either way. After the change the main product's row is read
 * again and saved, then an e-mail with the previous and typed quantities is sent.
 */
#include "stock/adjustment/QuantityAdjustmentWindow.h"

#include "app/Branding.h"
#include "app/Routines.h"
#include "db/Field.h"
#include "db/Query.h"
#include "db/SqlText.h"
#include "product/MainProduct.h"
#include "stock/adjustment/StockAdjustment.h"
#include "stock/mail/StockMail.h"
#include "ui/Command.h"
#include "ui/FieldBinder.h"
#include "ui/Messages.h"
#include "ui/ModalRunner.h"
#include "ui/TitleBand.h"
#include "ui_QuantityAdjustmentWindow.h"

#include <QLocale>

using namespace Qt::StringLiterals;

namespace ardeno::stock {

namespace {

// Formats a quantity with the program's quantity format in the current locale, for the "Quantidade
// Atual" label.
QString quantityText(double value)
{
    return db::formatNumber(value, db::quantityFormat(), QLocale());
}

} // namespace

QuantityAdjustmentWindow::QuantityAdjustmentWindow(Kind kind, const product::ModuleContext& context,
                                                   QWidget* parent)
    : QDialog(parent)
    , m_kind(kind)
    , m_context(context)
    , m_product(context.product)
    , m_ui(std::make_unique<Ui::QuantityAdjustmentWindow>())
{
    m_ui->setupUi(this);
    ui::styleTitleBand(m_ui->lblBanda);
    setWindowTitle(app::companyCaption());
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    // Only QuickEntry gets its own band title; only SetWithRelease gets its own button text, and
    // only SetWithoutRelease shows the user.
    const QString band =
        kind == Kind::QuickEntry ? u"Entrada Quantidade de Produtos"_s : u"Alteração de Estoque"_s;
    m_ui->lblBanda->setText(band);
    m_ui->btnConfirma->setText(kind == Kind::SetWithRelease ? u"&Confrma"_s : u"OK"_s);
    m_ui->lblMotivo->setVisible(asksReason());
    m_ui->edtMotivo->setVisible(asksReason());
    ui::upperCaseInput(m_ui->edtMotivo);
    ui::refuseForbiddenCharacters(m_ui->edtMotivo);
    // The reason takes no more than the change row's column holds (it was cut when stored).
    m_ui->edtMotivo->setMaxLength(StockAdjustment::reasonSize);
    m_ui->lblUsuarioTitulo->setVisible(kind == Kind::SetWithoutRelease);
    m_ui->lblUsuario->setVisible(kind == Kind::SetWithoutRelease);

    connect(m_ui->btnX, &QToolButton::clicked, this, &QDialog::reject);
    // A second press while the change or its e-mail is under way is ignored.
    ui::onCommand(m_ui->btnConfirma, &QPushButton::clicked, this,
                  &QuantityAdjustmentWindow::btnConfirmaClick);

    // "Quantidade Atual" follows the main product.
    db::Query& QRY1 = m_product.QRY1();
    // A move, reset or state change of QRY1, and any change inside a row, all repaint the current
    // quantity, so the label tracks the main product while the window stays open.
    for (auto signal : {&db::Dataset::currentRowChanged, &db::Dataset::rowsReset, &db::Dataset::stateChanged})
        connect(&QRY1, signal, this, &QuantityAdjustmentWindow::showCurrentQuantity);
    connect(&QRY1, &db::Dataset::rowChanged, this, &QuantityAdjustmentWindow::showCurrentQuantity);
    // Fills the label once now, since none of the signals above has fired yet.
    showCurrentQuantity();

    adjustSize();
    ui::centreOnScreen(this);
    m_ui->edtQuantidadeNova->setFocus();
}

QuantityAdjustmentWindow::~QuantityAdjustmentWindow() = default;

void QuantityAdjustmentWindow::setProduct(const QString& code, const QString& description)
{
    m_code = code;
    m_description = description;
    m_ui->lblCodigo->setText(code);
    m_ui->lblDescricao->setText(description);
}

void QuantityAdjustmentWindow::setUser(const QString& login)
{
    m_user = login;
    m_ui->lblUsuario->setText(login);
}

// Only presets the new-quantity editor; the current quantity label always comes from QRY1.
void QuantityAdjustmentWindow::setCurrentStock(double quantity)
{
    m_ui->edtQuantidadeNova->setValue(quantity);
}

void QuantityAdjustmentWindow::showCurrentQuantity()
{
    const db::Query& QRY1 = m_product.QRY1();
    // With no current row or no Quantidade field, f is -1 and the label is emptied rather than
    // left showing an older value.
    const int f = QRY1.hasCurrentRow() ? QRY1.fieldIndex(u"Quantidade") : -1;
    m_ui->lblQuantidadeAtual->setText(f < 0 ? QString() : quantityText(QRY1.currentValue(f).toDouble()));
}

void QuantityAdjustmentWindow::btnConfirmaClick()
{
    // The reason is checked before anything runs, so a blank reason keeps the window open with
    // focus on it.
    if (asksReason() && m_ui->edtMotivo->text().isEmpty()) {
        ui::showMessage(u"Campo do Motivo em Branco"_s, u"Atenção"_s, QMessageBox::Warning);
        m_ui->edtMotivo->setFocus();
        return;
    }
    // Done or failed (the error shown), the window closes.
    ui::runCommand([this] { confirm(); });
    ui::TrimWorkingSet();
    accept();
}

void QuantityAdjustmentWindow::confirm()
{
    db::Query& QRY1 = m_product.QRY1();
    db::Connection& connection = *QRY1.connection();
    // The code text set by setProduct becomes the numeric product code.
    const double code = db::sql::plainNumber(m_code, u"Código do produto"_s).toDouble();
    const double typed = m_ui->edtQuantidadeNova->value();
    const QString reason = m_ui->edtMotivo->text();
    const QString storeName = m_context.store.name.toUpper();

    // The second lambda runs only when the COMMIT's outcome is unknown: it reads QRY1's current
    // row again, but not while it is being edited or has no row, so that no pending edit is lost.
    const QuantityChange change = ui::refreshingOnUnknownOutcome(
        [&] {
            switch (m_kind) {
            case Kind::SetWithRelease:
                return StockAdjustment::setQuantity(connection, code, typed);
            case Kind::SetWithoutRelease:
                return StockAdjustment::setQuantity(connection, code, typed,
                                                    ChangeLogRow{m_description, m_user, app::computerName(),
                                                                 reason, QDate::currentDate(),
                                                                 QTime::currentTime()});
            case Kind::QuickEntry:
                break;
            }
            // QuickEntry breaks out of the switch to here, so it adds the typed amount instead of
            // setting it.
            return StockAdjustment::addQuantity(connection, code, typed);
        },
        [&QRY1] {
            if (QRY1.isActive() && QRY1.hasCurrentRow() && !QRY1.isEditing())
                QRY1.refreshRecord();
        });
    // The main product shows what the server stored, then goes through the main window's save. The change
    // is stored whatever happens to these: a failure here never keeps back its notice.
    try {
        if (QRY1.isActive() && QRY1.hasCurrentRow() && !QRY1.isEditing())
            QRY1.refreshRecord();
        m_product.save();
    } catch (const db::Error& e) {
        ui::showError(e.message());
    }

    StockMailValues values;
    values.storeName = storeName;
    values.user = m_product.userLabel();
    values.code = m_code;
    values.description = m_description;
    values.computer = app::computerName();
    values.date = app::DateText();
    values.time = app::TimeText();
    values.previousQuantity = change.previous;
    // For QuickEntry, typed is the amount added, so newQuantity carries that amount rather than
    // the resulting stock.
    values.newQuantity = typed;
    values.reason = reason;
    // SetWithRelease maps to the mail with reason, SetWithoutRelease to the plain change, and
    // QuickEntry to the quick entry.
    const StockMailKind mail = m_kind == Kind::SetWithRelease      ? StockMailKind::QuantityChangeWithReason
                               : m_kind == Kind::SetWithoutRelease ? StockMailKind::QuantityChange
                                                                   : StockMailKind::QuickEntry;
    // Sent while the clerk waited: the window with reason says so (an e-mail the clerk stopped waiting for
    // says how it ended in the main window's status bar).
    bool sent = false;
    // sent is set through the pointer only when the mail went out while the clerk waited.
    sendStockMail(mail, values, m_context.settings, &sent);
    if (sent && mail == StockMailKind::QuantityChangeWithReason)
        ui::showMessage(u"A Messagem Foi Enviada com Sucesso"_s, u"Atenção"_s, QMessageBox::Warning);
}

} // namespace ardeno::stock
