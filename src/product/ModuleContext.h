#pragma once

#include "ui/ModalRunner.h"

class QWidget;

namespace ardeno::db {
class Connection;
}

namespace ardeno::product {

class MainProduct;

// The connections a module's windows work on, handed down by the module table: a window takes the ones
// it needs in its constructor and never reaches for the data module to find them.
struct Connections
{
    db::Connection& store;        // LOCAL: the store's own database
    db::Connection& closings;     // LOJA: the stock closings and the chain's stores
    db::Connection& siblingStock; // TARSIO: the sibling product's stock closings
};

// What the opener of a module's window is given: the main product, the main window as the parent of
// its window, whether the working set is trimmed once the window has closed, and the connections.
struct ModuleContext
{
    const MainProduct& product;
    QWidget* parent;
    ui::Trim trim;
    Connections connections;
};

// A subsystem's typed opener: creates its window, fills it, shows it modally, frees it and trims when
// the context says so (ui::openModal does all of that).
using ModuleOpener = void (*)(const ModuleContext& context);

} // namespace ardeno::product
