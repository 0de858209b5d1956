#pragma once

#include "ui/ModalRunner.h"

class QWidget;

namespace ardeno::product {

class MainProduct;

// What the opener of a module's window is given: the main product, the main window as the parent of
// its window, and whether the working set is trimmed once the window has closed.
struct ModuleContext
{
    const MainProduct& product;
    QWidget* parent;
    ui::Trim trim;
};

// A subsystem's typed opener: creates its window, fills it, shows it modally, frees it and trims when
// the context says so (ui::openModal does all of that).
using ModuleOpener = void (*)(const ModuleContext& context);

} // namespace ardeno::product
