#pragma once

#include "product/ModuleContext.h"

#include <functional>

class QWidget;

namespace ardeno::reports {

// The report windows as the main window's module table opens them.

// "Relatorio de Produtos Por Estoque e Preço": the product report window; its fiscal check (option 11)
// through the opener the module table gives.
void openRelatorioProdutosEstoquePreco(const product::ModuleContext& context,
                                       const std::function<void(QWidget* parent)>& fiscalCheck);

// "Relatorio de Fechamento de Estoque": the stock closings of the product whose code is in the main
// window's search box. A search text that is not a product code is refused with a message before
// anything runs.
void openRelatorioFechamento(const product::ModuleContext& context);

// "Posição de Estoque": the stock position at a date for the accountant.
void openPosicaoEstoque(const product::ModuleContext& context);

} // namespace ardeno::reports
