/*
 * Opens the fiscal windows for the main window's module table, each as a modal through
 * ui::openModal or openModalWith, with the context's trim setting and parent. The NCM pick lists
 * get the main window's MyNcm as their table and the main product's QRY1 as the row a chosen code
 * is written into. The NCM list and the GTIN window are first given the current text of the
 * product's ncm or codbarratrib field. The out-of-standard list uses Trim::No and a connection
 * passed in by the caller, not the module context.
 */
#include "FiscalModules.h"

#include "FiscalChecks.h"
#include "FiscalPickList.h"
#include "TFrmDadosFiscais.h"
#include "TFrmGetin.h"
#include "product/MainProduct.h"
#include "product/ProductDatasets.h"

using namespace Qt::StringLiterals;

namespace ardeno::fiscal {

namespace {

// A text field of the main product's current row, as its box shows it; empty without a row.
QString mainProductText(const product::MainProduct& product, QAnyStringView field)
{
    db::Query& QRY1 = product.QRY1();
    if (!QRY1.hasCurrentRow())
        return {};
    // A field the query does not have gives a negative index, and then empty text instead of a
    // read.
    const int f = QRY1.fieldIndex(field);
    return f < 0 ? QString() : QRY1.currentValue(f).toString();
}

} // namespace

void openDadosFiscais(const product::ModuleContext& context)
{
    ui::openModal<TFrmDadosFiscais>(context.trim, context.connections.store, context.parent);
}

void openListaNcmProduto(const product::ModuleContext& context)
{
    // The first callback stores the NCM text in the list, which uses it as its search text when
    // activated. The second callback does nothing.
    const QString typed = mainProductText(context.product, u"ncm");
    ui::openModalWith<TfrmL_TabelaNcmProduto>(
        context.trim, [&typed](TfrmL_TabelaNcmProduto& list) { list.setStoredText(typed); },
        [](TfrmL_TabelaNcmProduto&) {}, context.product.datasets().MyNcm, context.product.QRY1(),
        context.parent);
}

void openLookupNcm(const product::ModuleContext& context)
{
    // The lookup gets no search text. Its OK writes the chosen code into QRY1's ncm.
    ui::openModal<TFrmL_Ncm>(context.trim, context.product.datasets().MyNcm, context.product.QRY1(),
                             context.parent);
}

void openConsultaGtin(const product::ModuleContext& context)
{
    const QString gtin = mainProductText(context.product, u"codbarratrib");
    ui::openModalWith<TFrmGetin>(
        context.trim, [&gtin](TFrmGetin& window) { window.setGtin(gtin); }, [](TFrmGetin&) {},
        GtinSettings::from(context.settings), context.parent);
}

void openVerificacaoCest(const product::ModuleContext& context)
{
    ui::openModal<TFrmVerificarCest>(context.trim, context.connections.store, context.parent);
}

void openVerificacaoNcm(const product::ModuleContext& context)
{
    ui::openModal<TFrmVerificarNcm>(context.trim, context.connections.store, context.parent);
}

void openCamposForaDoPadrao(db::Connection& store, QWidget* parent)
{
    // Unlike the context-driven openers, this one always passes Trim::No.
    ui::openModal<TFrmFiscalErrado01>(ui::Trim::No, store, parent);
}

} // namespace ardeno::fiscal
