#pragma once

#include "product/ModuleContext.h"

namespace ardeno::reports {

// The report windows as the main window's module table opens them.

// "Relatorio de Produtos Por Estoque e Preço": the product report window.
void openRelatorioProdutosEstoquePreco(const product::ModuleContext& context);

// "Relatorio de Fechamento de Estoque": the stock closings of the product whose code is in the main
// window's search box. A search text that is not a product code is refused with a message before
// anything runs.
void openRelatorioFechamento(const product::ModuleContext& context);

// "Posição de Estoque": the stock position at a date for the accountant.
void openPosicaoEstoque(const product::ModuleContext& context);

} // namespace ardeno::reports
