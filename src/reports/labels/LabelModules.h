#pragma once

#include "product/ModuleContext.h"
#include "reports/labels/TFrmRelCodBarra1.h"

namespace ardeno::reports {

// "Gerar Etiquetas dos Produtos": the label window, nothing passed in; its "Cadastro de &Produtos" opens
// the product registry through `registry`, which the main window's module table hands in.
void openEtiquetas(const product::ModuleContext& context, const ProductRegistryOpener& registry);

} // namespace ardeno::reports
