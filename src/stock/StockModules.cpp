/*
 * Opens the stock windows of the main window's module table. Each opener reads what it needs from
 * the ModuleContext (the product list's current row, the settings, the connections, the login) and
 * opens a modal window, filling it through the first lambda before it shows.
 * CONTROLAALTERACAOESTOQUE "S" sends quantity changes and quick entries to the release window
 * TFrmLiberacao02. EXCLUSAOLIBERADAPRODUTO "S" lets deletions be confirmed and done here;
 * otherwise they pass the user-right check and the deletion release window.
 */
#include "StockModules.h"

#include "app/Routines.h"
#include "app/UserRights.h"
#include "db/Query.h"
#include "db/SqlText.h"
#include "product/MainProduct.h"
#include "stock/adjustment/ProductDeletion.h"
#include "stock/adjustment/QuantityAdjustmentWindow.h"
#include "stock/adjustment/ReleaseWindow.h"
#include "stock/exchange/TFrmDevolucao01.h"
#include "stock/manufacture/TFrmFabricacao.h"
#include "stock/manufacture/TFrmmontagem.h"
#include "ui/Messages.h"

using namespace Qt::StringLiterals;

namespace ardeno::stock {

namespace {

// A copy of the current product row, taken before any window opens; code is the SQL literal text
// of the numeric code.
struct Current
{
    QString code;
    QString description;
    double quantity = 0;
};

// Raises when the list has no current row, so no window opens without a product.
Current currentProduct(const product::MainProduct& product)
{
    db::Query& QRY1 = product.QRY1();
    if (!QRY1.hasCurrentRow())
        throw db::Error(u"Nenhum produto selecionado."_s);
    return {db::sql::literal(QRY1.field(u"CodigoProduto").asFloat()), QRY1.field(u"Descricao").asString(),
            QRY1.field(u"Quantidade").asFloat()};
}

bool controlledStockChanges(const product::ModuleContext& context)
{
    return app::isYes(context.settings.CONTROLAALTERACAOESTOQUE);
}

} // namespace

void openAlteracaoQuantidade(const product::ModuleContext& context)
{
    const Current p = currentProduct(context.product);
    const QString& login = context.login;
    // The fill lambdas capture p and login by reference, so they must run before this function
    // returns. The release window gets no current stock; the window without release does.
    if (controlledStockChanges(context)) {
        ui::openModalWith<TFrmLiberacao02>(
            context.trim,
            [&](TFrmLiberacao02& w) {
                w.setProduct(p.code, p.description);
                w.setUser(login);
            },
            [](TFrmLiberacao02&) {}, context, context.parent);
        return;
    }
    ui::openModalWith<TFrmAlteracaoquantidadeSemControle>(
        context.trim,
        [&](TFrmAlteracaoquantidadeSemControle& w) {
            w.setProduct(p.code, p.description);
            w.setUser(login);
            w.setCurrentStock(p.quantity);
        },
        [](TFrmAlteracaoquantidadeSemControle&) {}, context, context.parent);
}

void openEntradaRapida(const product::ModuleContext& context)
{
    const Current p = currentProduct(context.product);
    // Unlike the quantity change, the quick entry passes no login to either window.
    if (controlledStockChanges(context)) {
        ui::openModalWith<TFrmLiberacao02>(
            context.trim, [&](TFrmLiberacao02& w) { w.setProduct(p.code, p.description); },
            [](TFrmLiberacao02&) {}, context, context.parent);
        return;
    }
    ui::openModalWith<TFrmEntradaQuantidade>(
        context.trim, [&](TFrmEntradaQuantidade& w) { w.setProduct(p.code, p.description); },
        [](TFrmEntradaQuantidade&) {}, context, context.parent);
}

namespace {

// The deletion's question. Before any search the list is not open: the deletion acts on the first
// product of the list as it opens, which the clerk has not seen, so the question names it.
QString deletionQuestionFor(db::Query& QRY1)
{
    const bool listed = QRY1.isActive();
    if (!listed)
        QRY1.open();
    // An empty list stops the deletion here, before any question or window.
    if (!QRY1.hasCurrentRow())
        throw db::Error(u"Não há registro para excluir."_s);
    return listed ? productDeletionQuestion()
                  : productDeletionQuestion(QRY1.field(u"CodigoProduto").asFloat(),
                                            QRY1.field(u"Descricao").asString());
}

} // namespace

void openExclusaoProduto(const product::ModuleContext& context)
{
    db::Query& QRY1 = context.product.QRY1();
    // A released deletion needs only the clerk's confirmation and is done at once, with the login
    // and this computer's name.
    if (app::isYes(context.settings.EXCLUSAOLIBERADAPRODUTO)) {
        if (!ui::ask(deletionQuestionFor(QRY1), u"Exclusão"_s))
            return;
        deleteListProduct(QRY1, context.connections.store, context.login, app::computerName());
        return;
    }
    // The right is checked before the question is built, so the list is opened only after that
    // call returns.
    app::requireUserRight(context.connections.store, context.settings, app::GuardedOperation::DeleteProduct,
                          context.parent);
    const QString question = deletionQuestionFor(QRY1);
    ui::openModalWith<TFrmLiberacao1>(
        ui::Trim::Yes, [&](TFrmLiberacao1& w) { w.setDeletionQuestion(question); }, [](TFrmLiberacao1&) {},
        context, context.parent);
}

void deleteHistoryLine(const product::ModuleContext& context, db::Dataset& line)
{
    // A closed or empty history, or a line being edited, ignores the request.
    if (!line.isActive() || line.isEmpty() || line.isEditing())
        return;
    if (app::isYes(context.settings.EXCLUSAOLIBERADAPRODUTO)) {
        if (ui::ask(historyLineDeletionQuestion(), u"Exclusão"_s))
            removeHistoryLine(line);
        return;
    }
    app::requireUserRight(context.connections.store, context.settings, app::GuardedOperation::DeleteProduct,
                          context.parent);
    // The window keeps a pointer to line, which must stay alive while the modal window runs.
    ui::openModalWith<TFrmLiberacao1>(
        ui::Trim::Yes, [&](TFrmLiberacao1& w) { w.setHistoryLine(&line); }, [](TFrmLiberacao1&) {}, context,
        context.parent);
}

void openMontagem(const product::ModuleContext& context)
{
    ui::openModal<TFrmmontagem>(context.trim, context.connections.store, context.parent);
}

void openFabricacao(const product::ModuleContext& context)
{
    // Manufacture also gets the store's configured name.
    ui::openModal<TFrmFabricacao>(context.trim, context.connections.store, context.store.configuredName,
                                  context.parent);
}

void openTrocaProdutos(const product::ModuleContext& context)
{
    // The exchange also gets the voucher printer setting IMPRESSORAVALE.
    ui::openModal<TFrmDevolucao01>(context.trim, context.connections.store, context.store, context.login,
                                   context.settings.IMPRESSORAVALE, context.parent);
}

void openTransferencia(const product::ModuleContext& context, TransferReportPrinter printer)
{
    // The transfer window also gets the closings connection, CANCELAMENTO and the report printer.
    ui::openModal<TFrmTransfereciaSaidaEntrada>(context.trim, context.connections.store,
                                                context.connections.closings, context.store, context.login,
                                                context.settings.CANCELAMENTO, printer, context.parent);
}

} // namespace ardeno::stock
