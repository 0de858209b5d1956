#include "MemTable.h"

namespace ardeno::db {

MemTable::MemTable(QObject* parent)
    : Dataset(parent)
{}

void MemTable::doOpen()
{
    // The declared data fields are the table's columns; their values live in the appended rows.
    int column = 0;
    for (const FieldDef& declared : declaredFields()) {
        if (declared.kind != FieldKind::Data)
            continue;
        FieldDef def = declared;
        if (def.size < 0)
            def.size = 0;
        def.column = column++;
        addDataField(def);
    }
}

void MemTable::emptyTable()
{
    if (!isActive()) {
        open();
        return;
    }
    close();
    open();
}

} // namespace ardeno::db
