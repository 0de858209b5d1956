#pragma once

#include "TFrmTransfereciaSaidaEntrada.h"
#include "product/ModuleContext.h"

namespace ardeno::stock {

// The stock windows as the main window's module table opens them. The main window has checked the
// user's right before; each opener trims the working set after its window when the context says so.

// A double-click on the product's quantity: the stock release when stock changes are controlled,
// otherwise the stock change window without release, filled with the product and the current stock.
void openAlteracaoQuantidade(const product::ModuleContext& context);

// "Entrada de Produtos Rapida - Soma no Estoque": the stock release when stock changes are controlled,
// otherwise the quick entry window.
void openEntradaRapida(const product::ModuleContext& context);

// "&Excluir" on the toolbar: with deletions released, a confirmation and the deletion with its record;
// otherwise a manager's release through the deletion release window.
void openExclusaoProduto(const product::ModuleContext& context);

// "Montagem": the technical sheets of the finished products.
void openMontagem(const product::ModuleContext& context);

// "Fabricação": the manufacture of finished products from their technical sheets.
void openFabricacao(const product::ModuleContext& context);

// "&Troca": the exchange window "Troca de Produtos".
void openTrocaProdutos(const product::ModuleContext& context);

// "Transferencia": the transfers between stores; "&Imprimir" prints the listing through `printer`.
void openTransferencia(const product::ModuleContext& context, TransferReportPrinter printer);

} // namespace ardeno::stock
