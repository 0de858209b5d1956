#include "stock/manufacture/TechnicalSheet.h"

#include "db/Field.h"
#include "db/Query.h"
#include "db/Unit.h"

using namespace Qt::StringLiterals;

namespace ardeno::stock {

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

QString TechnicalSheet::appendStatement()
{
    return u"SELECT * FROM FichaTecnica WHERE controle < 0"_s;
}

int TechnicalSheet::transfer(db::Connection& connection, db::Dataset& pending)
{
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
    if (pending.isEditing())
        pending.post();
    return db::runUnit(connection, u"transferir a ficha técnica"_s, [&] {
        db::Query sheet(&connection);
        sheet.setSql(appendStatement());
        sheet.open();
        int written = 0;
        for (int row = 0; row < pending.rowCount(); ++row) {
            sheet.append();
            for (const auto& [from, to] : columns) {
                const QVariant value = pending.value(row, pending.fieldIndex(from));
                if (!value.isNull())
                    sheet.field(to).setValue(value);
            }
            sheet.post();
            ++written;
        }
        return written;
    });
}

} // namespace ardeno::stock
