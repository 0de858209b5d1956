/*
 * Opens three report windows for the main window's module table, each over the store connection
 * from the module context. The price report also receives the fiscal check it is given, while the
 * closings and position reports additionally get the closings connection; the position report also
 * gets the context's entry and exit datasets.
 */
#include "ReportModules.h"

#include "product/MainProduct.h"
#include "reports/closing/TRptRelatorioFechamentoEstoque.h"
#include "reports/position/TOpPosicaoestoquecontador.h"
#include "reports/product/TFrmRelatoriosPreco.h"
#include "ui/ModalRunner.h"

namespace ardeno::reports {

void openRelatorioProdutosEstoquePreco(const product::ModuleContext& context,
                                       const std::function<void(QWidget* parent)>& fiscalCheck)
{
    ui::openModal<TFrmRelatoriosPreco>(context.trim, context.connections.store, context.parent, fiscalCheck);
}

void openRelatorioFechamento(const product::ModuleContext& context)
{
    // Declared before the report, so it is destroyed after it: the working set is trimmed only
    // once the report and its datasets are gone, whether the function returns normally or an
    // exception leaves it.
    struct TrimAtEnd
    {
        ui::Trim trim;
        ~TrimAtEnd()
        {
            if (trim == ui::Trim::Yes)
                ui::TrimWorkingSet();
        }
    } trimAtEnd{context.trim};
    TRptRelatorioFechamentoEstoque report(context.connections.store, context.connections.closings);
    // The product is the text in the main window's search box, read as the function runs, with the
    // stock table chosen in the settings.
    report.setProduct(context.settings.TABELAESTOQUE, context.product.searchText());
    report.open();
    report.preview(context.parent);
    report.close();
}

void openPosicaoEstoque(const product::ModuleContext& context)
{
    ui::openModal<TOpPosicaoestoquecontador>(context.trim, context.connections.store,
                                             context.connections.closings, context.datasets.tbEntrada,
                                             context.datasets.tbSaida, context.parent);
}

} // namespace ardeno::reports
