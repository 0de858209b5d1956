#pragma once

#include "db/Connection.h"
#include "db/MemTable.h"

namespace ardeno::stock {

// The technical sheets (FichaTecnica): one row per finished product and component, no header row.
class TechnicalSheet
{
public:
    // Declares the fields of the in-memory list of components waiting to be written, as the component
    // list fills it: texts pass through it cut to its widths (descriptions to 50, the user to 35).
    static void definePendingComponents(db::MemTable& pending);

    // Writes one FichaTecnica row per pending row, first to last, in one unit of work: one multi-row
    // INSERT that goes with the COMMIT (one round trip), all of them or none. Empty pending fields stay
    // empty (NULL) in the sheet. Returns the rows written.
    static int transfer(db::Connection& connection, db::Dataset& pending);

    // The widest descriptions and user name the pending list keeps.
    static constexpr int descriptionSize = 50;
    static constexpr int userSize = 35;
};

} // namespace ardeno::stock
