/*
 * Builds the two printouts of the stock position, on letter pages. Both run the given statement on
 * the closings connection through qryRelatorio and take company data from tbConfiguracao. The
 * stock list prints code, description, unit, ncm, cest, position and cost, with a row count and
 * column sums. The inventory register draws a ruled six-column table, values each row at quantity
 * times unit cost, and totals the quantities and values.
 */
#include "reports/position/TRptPosicaoestoquecontador.h"

#include <QLocale>

using namespace Qt::StringLiterals;

namespace ardeno::reports {

TRptPosicaoestoquecontador::TRptPosicaoestoquecontador(db::Connection& store, db::Connection& closings,
                                                       const QString& statement, const QDate& date)
    : ReportWindow(store, u"Relatório de Estoque dos Produtos"_s)
{
    qryRelatorio.setConnection(&closings);
    qryRelatorio.setSql(statement);
    report().setPage(PageSetup::letter());
    const double w = bodyWidth();
    // A right-hand strip 45 wide holds the date and page number, and the company name takes the
    // remaining w - 45.
    const double side = 45;

    Band& header = report().pageHeader();
    header.field({0, 0, w - side, 8}, u"Nome"_s, &tbConfiguracao).bold().size(14);
    header.system({w - side, 0, side, 5}, SystemData::Date).prefix(u"Data : "_s).right();
    header.system({w - side, 5, side, 5}, SystemData::PageNumber).prefix(u"Página : "_s).right();
    header
        .text({0, 10, w, 6}, u"Relatório de Estoque dos Produtos até está Data: "_s +
                                 QLocale().toString(date, QLocale::ShortFormat))
        .bold()
        .size(10);
    header.rule({0, 17, w, 0}).pen(0.4);
    // The header ends at 18, just under the rule drawn at 17.
    header.setHeight(18);

    // The returned cells follow the list order, so cells[5] is quantestoque and cells[6] is custo.
    // The sums below are those same cells moved down 1.5, which places each one under its column.
    const auto cells = report().addColumns({
        {u"Código"_s, u"codigo"_s, 18},
        {u"Decrição do Produto"_s, u"descricao"_s, 78},
        {u"Unid"_s, u"un"_s, 10},
        {u"Ncm"_s, u"ncm"_s, 18},
        {u"Cest"_s, u"cest"_s, 18},
        {u"Qtd.Estoque"_s, u"quantestoque"_s, 22, moneyMask()},
        {u"Preço R$"_s, u"custo"_s, 22, moneyMask()},
    });

    Band& summary = report().summary();
    summary.rule({0, 0.5, w, 0});
    summary.count({0, 1.5, 90, 5}).prefix(u"Quantidade de Lançamentos => "_s).bold().mask(u"0"_s);
    summary.sum(cells[5].translated(0, 1.5), u"quantestoque"_s).mask(moneyMask()).right().bold();
    summary.sum(cells[6].translated(0, 1.5), u"custo"_s).mask(moneyMask()).right().bold();
    summary.setHeight(8);
}

TRptPosicaoestoquecontador01::TRptPosicaoestoquecontador01(db::Connection& store, db::Connection& closings,
                                                           const QString& statement)
    : ReportWindow(store, u"Registro de Inventário"_s)
{
    qryRelatorio.setConnection(&closings);
    qryRelatorio.setSql(statement);
    report().setPage(PageSetup::letter());
    const double w = bodyWidth();
    const double side = 45;

    Band& header = report().pageHeader();
    header.text({0, 0, w - side, 8}, u"Registro de Inventário "_s).bold().size(14);
    header.system({w - side, 0, side, 5}, SystemData::Date).prefix(u"Data : "_s).right();
    header.system({w - side, 5, side, 5}, SystemData::PageNumber).prefix(u"Página : "_s).right();
    header.field({0, 10, w, 5}, u"Nome"_s, &tbConfiguracao).prefix(u"Empresa : "_s);
    header.field({0, 15, 90, 5}, u"Cnpj"_s, &tbConfiguracao).prefix(u"Cnpj : "_s);
    header.field({90, 15, 80, 5}, u"Insc"_s, &tbConfiguracao).prefix(u"I.Estadual : "_s);
    // Read from the report's own rows, not from the company table.
    header.field({0, 20, 100, 5}, u"datareferencia"_s, &qryRelatorio).prefix(u"Estoque Existente em : "_s);
    header.setHeight(26);

    // Column edges: Classificação Fiscal | Descriminação | Unidade | Quantidade | Unitário | Total.
    const double edges[] = {0, 24, 109, 126, 151, 173, w};
    const auto cell = [&](int column, double y, double height) {
        return QRectF{edges[column] + 1, y, edges[column + 1] - edges[column] - 2, height};
    };
    Band& columns = report().columnHeader();
    columns.frame({0, 0, w, 11});
    // Edges 1 to 5 are the inner dividers; the frame draws the outer ones.
    for (int column = 1; column < 6; ++column)
        columns.rule({edges[column], 0, 0.01, 11});
    // Splits the Unitário and Total columns at half height, with "Valores" above and the two
    // headings below.
    columns.rule({edges[4], 5.5, edges[6] - edges[4], 0});
    columns.text(cell(0, 0.5, 5), u"Classificação"_s).bold().center();
    columns.text(cell(0, 5.5, 5), u"Fiscal"_s).bold().center();
    columns.text(cell(1, 3, 5), u"Descriminação do Produto"_s).bold();
    columns.text(cell(2, 3, 5), u"Unidade"_s).bold().center();
    columns.text(cell(3, 3, 5), u"Quantidade"_s).bold().right();
    columns.text({edges[4], 0.5, edges[6] - edges[4], 5}, u"Valores"_s).bold().center();
    columns.text(cell(4, 6, 5), u"Unitário R$"_s).bold().right();
    columns.text(cell(5, 6, 5), u"Total R$"_s).bold().right();
    columns.setHeight(12);

    // One lambda feeds both the row value and the summary sum, so the total equals the sum of the
    // printed row totals. For example, 3 × 12.50 = 37.50.
    const auto total = [](const Row& row) { return row.number(u"quantestoque"_s) * row.number(u"custo"_s); };
    Band& detail = report().detail(5);
    // Repeats the dividers at row height so the header's columns continue down each row.
    for (int column = 1; column < 6; ++column)
        detail.rule({edges[column], 0, 0.01, 5});
    detail.field(cell(0, 0, 5), u"ncm"_s);
    detail.field(cell(1, 0, 5), u"descricao"_s);
    detail.field(cell(2, 0, 5), u"un"_s).center();
    detail.field(cell(3, 0, 5), u"quantestoque"_s).mask(moneyMask()).right();
    detail.field(cell(4, 0, 5), u"custo"_s).mask(moneyMask()).right();
    detail.value(cell(5, 0, 5), total).mask(moneyMask()).right();

    Band& summary = report().summary();
    summary.rule({0, 0.5, w, 0});
    summary.count({0, 1.5, 100, 5}).prefix(u"Quantidade de Itens Listados => "_s).bold().mask(u"0"_s);
    summary.sum(cell(3, 1.5, 5), u"quantestoque"_s).mask(u"#,####"_s).right().bold();
    summary.sum(cell(5, 1.5, 5), total).mask(moneyMask()).right().bold();
    summary.setHeight(8);
}

} // namespace ardeno::reports
