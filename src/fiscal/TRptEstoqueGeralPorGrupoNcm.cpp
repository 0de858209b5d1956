/*
 * Lays out the printed product list over a dataset the caller owns, with the company name read
 * from configuracao in the page header. The constructor builds the whole layout once. open
 * re-reads configuracao and restarts the report, preview and savePdf render it, and close releases
 * configuracao. A caller opens before rendering and closes after, as TFrmFiscalErrado01::imprimir
 * does.
 */
#include "TRptEstoqueGeralPorGrupoNcm.h"

#include "reports/engine/ReportOutput.h"
#include "reports/engine/ReportPreview.h"

using namespace Qt::StringLiterals;

namespace ardeno::fiscal {

using reports::Column;
using reports::SystemData;

TRptEstoqueGeralPorGrupoNcm::TRptEstoqueGeralPorGrupoNcm(db::Connection& connection, db::Dataset& products)
    : tbConfiguracao(&connection)
    , m_report(&products)
{
    tbConfiguracao.setSql(u"select * from configuracao"_s);
    m_report.setPage(reports::PageSetup::a4());
    m_report.setDocumentTitle(caption());
    // The right-hand pieces are placed from the body width w: the date takes the last 45 units of
    // the first line, the page number the last 38 of the second.
    const double w = m_report.page().body().width();
    reports::Band& header = m_report.pageHeader(17);
    // The company name comes from the current row of tbConfiguracao, which open positions on the
    // first row.
    header.field({0, 0, w - 45, 6}, u"Nome"_s, &tbConfiguracao).bold().size(11);
    header.system({w - 45, 0, 45, 6}, SystemData::Date).prefix(u"Data : "_s).right();
    header
        .text({0, 7, w - 45, 7},
              u"Relatorio Geral de Produtos com Campos Geral Fora de Padrão para Venda Fiscal"_s)
        .bold()
        .size(8.5);
    header.system({w - 38, 7, 38, 7}, SystemData::PageNumber).prefix(u"Pagina : "_s).right();
    header.rule({0, 15, w, 0}).pen(0.4);

    m_report.addColumns(
        {
            {u"Codigo"_s, u"CodigoProduto"_s, 18},
            {u"Descrição do Produto"_s, u"Descricao"_s, 65},
            {u"Qtd."_s, u"quantidade"_s, 16, u"#,##0.00"_s},
            Column(u"Cst"_s, u"cst"_s, 12),
            Column(u"Cfop"_s, u"cfop"_s, 13),
            Column(u"Cson"_s, u"cson"_s, 13),
            Column(u"Ncm"_s, u"ncm"_s, 20),
            Column(u"Unid."_s, u"un"_s, 12),
        },
        0, 3);
    // The rows keep the list's order by description: a group is headed again each time it comes back.
    const int group = m_report.addGroup(u"Descricaogrupo"_s);
    // Each group is headed by its Descricaogrupo, bold after the label.
    reports::Band& heading = m_report.groupHeader(group, 7);
    heading.text({0, 1.5, 20, 5}, u"Grupo =>"_s).bold();
    heading.field({21, 1.5, 120, 5}, u"Descricaogrupo"_s).bold();

    // A thin rule closes each group.
    m_report.groupFooter(group, 1.5).rule({0, 0.5, w, 0});

    reports::Band& summary = m_report.summary(7);
    // The summary counts the printed rows, shown as a whole number.
    summary.count({0, 1.5, 120, 5}).prefix(u"Quantidade de Ítens => "_s).mask(u"0"_s).bold();
}

void TRptEstoqueGeralPorGrupoNcm::open()
{
    // Closed before it is opened so each open reads configuracao again.
    tbConfiguracao.close();
    tbConfiguracao.open();
    // The header's Nome field prints this first row.
    tbConfiguracao.first();
    m_report.restart();
}

void TRptEstoqueGeralPorGrupoNcm::close()
{
    tbConfiguracao.close();
    // The report is restarted so a later open starts it fresh.
    m_report.restart();
}

void TRptEstoqueGeralPorGrupoNcm::preview(QWidget* parent)
{
    reports::previewReport(m_report, caption(), parent);
}

bool TRptEstoqueGeralPorGrupoNcm::savePdf(const QString& path)
{
    return reports::saveReportPdf(m_report, path);
}

} // namespace ardeno::fiscal
