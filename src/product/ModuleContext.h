#pragma once

#include "app/Settings.h"
#include "app/StoreIdentity.h"
#include "ui/ModalRunner.h"

#include <QString>

class QWidget;

namespace ardeno::db {
class Connection;
class Query;
} // namespace ardeno::db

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

// The datasets the program keeps open for every window, which a module's window binds.
struct SharedDatasets
{
    db::Query& tbEntrada; // each product's entries after a cut date (app/StockMovementQueries.h)
    db::Query& tbSaida;   // and its exits
};

// What the opener of a module's window is given, and all that its window and commands may use of the
// program: the main product, the main window as the parent of its window, whether the working set is
// trimmed once the window has closed, the connections, the settings of Admin.ini, the store's identity
// (read when the module opens), the login and the shared datasets. Nothing of a module reaches for the
// data module; a test builds this from its own connections and settings.
struct ModuleContext
{
    const MainProduct& product;
    QWidget* parent;
    ui::Trim trim;
    Connections connections;
    const app::Settings& settings;
    app::StoreIdentity store;
    QString login;
    SharedDatasets datasets;
};

// A subsystem's typed opener: creates its window, fills it, shows it modally, frees it and trims when
// the context says so (ui::openModal does all of that).
using ModuleOpener = void (*)(const ModuleContext& context);

} // namespace ardeno::product
