#pragma once

#include "product/ModuleContext.h"

class QWidget;

namespace ardeno::db {
class Connection;
}

namespace ardeno::fiscal {

// The fiscal windows the main window opens (rows of its module table).

// "&Imposto" / "Imposto": the fiscal data window, nothing passed in.
void openDadosFiscais(const product::ModuleContext& context);
// "Consultar" beside the NCM box: the NCM list on the main window's MyNcm, given the text of the
// product's ncm (what the NCM box shows); pick-list rule on MyNcm.
void openListaNcmProduto(const product::ModuleContext& context);
// A double-click on the NCM box: the NCM lookup; its OK puts the code into the product's ncm as if typed.
void openLookupNcm(const product::ModuleContext& context);
// "Testar": the GTIN consultation with the text of the product's codbarratrib (the tax bar-code box).
void openConsultaGtin(const product::ModuleContext& context);
// "Verificar Produtos com Cest vazio ou menor que o indicado": the CEST check.
void openVerificacaoCest(const product::ModuleContext& context);
// "Verificar Produtos com Ncm vazio ou menor que o indicado": the NCM check.
void openVerificacaoNcm(const product::ModuleContext& context);

// The products whose fields are out of the fiscal standard, over another window (the product reports'
// option "Produtos com campos fiscais fora de padrão"), on the store's connection.
void openCamposForaDoPadrao(db::Connection& store, QWidget* parent);

} // namespace ardeno::fiscal
