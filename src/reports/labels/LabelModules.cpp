/*
 * Opens the label window modally with the context's trim, store connection, parent and
 * product-registry opener.
 */
#include "reports/labels/LabelModules.h"

#include "ui/ModalRunner.h"

namespace ardeno::reports {

void openEtiquetas(const product::ModuleContext& context, const ProductRegistryOpener& registry)
{
    ui::openModal<TFrmRelCodBarra1>(context.trim, context.connections.store, registry, context.parent);
}

} // namespace ardeno::reports
