#pragma once

#include "product/ModuleContext.h"
#include "stock/transfer/TFrmTransfereciaSaidaEntrada.h"

namespace ardeno::db {
class Dataset;
}

namespace ardeno::stock {

// The stock windows as the main window's module table opens them. The main window has checked the
// user's right before; each opener trims the working set after its window when the context says so.

// A double-click on the product's quantity: the stock release when stock changes are controlled,
// otherwise the stock change window without release, filled with the product and the current stock.
void openAlteracaoQuantidade(const product::ModuleContext& context);

// "Entrada de Produtos Rapida - Soma no Estoque": the stock release when stock changes are controlled,
// otherwise the quick entry window.
void openEntradaRapida(const product::ModuleContext& context);

// "&Excluir" on the toolbar and in the menu, and Ctrl+E on the product: with deletions released, a
// confirmation and the deletion with its record; otherwise a manager's release through the deletion
// release window. Before any search the list is opened first and the question names its product.
void openExclusaoProduto(const product::ModuleContext& context);
// Deletes the current row of a stock history of the main window (an invoice line of the entries, an exit,
// a transfer): with EXCLUSAOLIBERADAPRODUTO "S" after the question "Deseja excluir o Registro?", otherwise
// for a manager through the deletion release window and its password, as a product's deletion.
void deleteHistoryLine(const product::ModuleContext& context, db::Dataset& line);

// "Montagem": the technical sheets of the finished products.
void openMontagem(const product::ModuleContext& context);

// "Fabricação": the manufacture of finished products from their technical sheets.
void openFabricacao(const product::ModuleContext& context);

// "&Troca": the exchange window "Troca de Produtos".
void openTrocaProdutos(const product::ModuleContext& context);

// "Transferencia": the transfers between stores; "&Imprimir" prints the listing through `printer`.
void openTransferencia(const product::ModuleContext& context, TransferReportPrinter printer);

} // namespace ardeno::stock
