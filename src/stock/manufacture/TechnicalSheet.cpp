/*
 * Builds the in-memory list of the components that make up a finished product, then copies that
 * list into the fichatecnica table. definePendingComponents fixes the list's fields before the
 * component list fills it. transfer later reads each row by those same field names and writes it
 * under the sheet's own column names.
 */
#include "stock/manufacture/TechnicalSheet.h"

#include "db/Field.h"
#include "db/InsertRows.h"
#include "db/Unit.h"

using namespace Qt::StringLiterals;

namespace ardeno::stock {

// transfer looks up these names with fieldIndex. A name changed here without its pair in
// transfer's table is no longer copied to the sheet.
void TechnicalSheet::definePendingComponents(db::MemTable& pending)
{
    using db::FieldType;
    pending.defineField(u"CodProdAcabado"_s, FieldType::Float);
    pending.defineField(u"DescrProdAcabado"_s, FieldType::String, descriptionSize);
    pending.defineField(u"CodProdMatPrima"_s, FieldType::Float);
    pending.defineField(u"DescrProdMatPrima"_s, FieldType::String, descriptionSize);
    pending.defineField(u"Quantidade"_s, FieldType::Float);
    pending.defineField(u"Custo_Atual"_s, FieldType::Float).displayFormat = u"#,##0.00"_s;
    pending.defineField(u"Custo_Cheio"_s, FieldType::Float).displayFormat = u"#,##0.00"_s;
    pending.defineField(u"USUARIO"_s, FieldType::String, userSize);
    pending.defineField(u"Data"_s, FieldType::Date);
    pending.defineField(u"hora"_s, FieldType::String, 10);
    pending.defineField(u"QuantidadeMatPrima"_s, FieldType::Float).displayFormat = db::quantityFormat();
    pending.defineField(u"SaidaMatPrima"_s, FieldType::Float).displayFormat = db::quantityFormat();
}

int TechnicalSheet::transfer(db::Connection& connection, db::Dataset& pending)
{
    // An inactive or empty list writes nothing and opens no unit of work, so the caller gets 0
    // rows.
    if (!pending.isActive() || pending.isEmpty())
        return 0;
    // Pending field -> sheet column.
    static const std::pair<QString, QString> columns[] = {
        {u"CodProdMatPrima"_s, u"CodProdMatPrima"_s},
        {u"DescrProdMatPrima"_s, u"DescrProdMatPrima"_s},
        {u"CodProdAcabado"_s, u"CodProdAcabado"_s},
        {u"DescrProdAcabado"_s, u"DescrProdAcabado"_s},
        {u"Data"_s, u"DataCadastro"_s},
        {u"hora"_s, u"Hora"_s},
        {u"Custo_Cheio"_s, u"Custo_Cheio"_s},
        {u"Custo_Atual"_s, u"Custo_Atual"_s},
        {u"Quantidade"_s, u"QuantidadeProdAcabado"_s},
        {u"QuantidadeMatPrima"_s, u"QuantidadeMatPrima"_s},
        {u"SaidaMatPrima"_s, u"SaidaMatPrima"_s},
        {u"USUARIO"_s, u"USUARIO"_s},
    };
    // A row still being edited is posted first, so its values are part of what the loop below
    // copies.
    if (pending.isEditing())
        pending.post();
    // Nobody reads the sheet rows by their key here: they go in one INSERT, with the COMMIT.
    return db::runUnit(connection, u"transferir a ficha técnica"_s, [&] {
        db::InsertRows sheet(connection, u"fichatecnica"_s);
        // Each pending row becomes one sheet row, in list order, and the 12 pairs above each copy
        // one field. For example, a list of 3 rows queues 3 rows of 12 columns.
        for (int row = 0; row < pending.rowCount(); ++row) {
            sheet.row();
            for (const auto& [from, to] : columns)
                sheet.set(to, pending.value(row, pending.fieldIndex(from)));
        }
        // The count is taken before queue(), which hands the rows over to go with the COMMIT. It
        // is the value transfer returns.
        const int written = static_cast<int>(sheet.rowCount());
        sheet.queue();
        return written;
    });
}

} // namespace ardeno::stock
