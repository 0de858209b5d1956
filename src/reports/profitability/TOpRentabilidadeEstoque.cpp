/*
 * Lets the clerk put product groups into an in-memory list, or take every group with GERAL, has
 * Profitability copy their products in stock into this session's work table, shows that table in a
 * grid and a chart, and previews the costed stock report. The group query feeds the combo box;
 * chooseGroup positions that query from the box's text, and inserirGrupos appends the query's
 * current row. Each showing reloads the groups and the work table, and m_copied is checked before
 * every preview.
 */
#include "reports/profitability/TOpRentabilidadeEstoque.h"

#include "db/Field.h"
#include "db/Unit.h"
#include "reports/product/TRptRelatorioZeradoCusto01.h"
#include "reports/profitability/Profitability.h"
#include "reports/profitability/ProfitabilityChart.h"
#include "ui/Command.h"
#include "ui/FieldBinder.h"
#include "ui/GridAttachment.h"
#include "ui/Messages.h"
#include "ui/TitleBand.h"
#include "ui_TOpRentabilidadeEstoque.h"

#include <QCoreApplication>
#include <QMenu>

using namespace Qt::StringLiterals;

namespace ardeno::reports {

namespace {

const QString allGroups = u"GERAL"_s;

} // namespace

TOpRentabilidadeEstoque::TOpRentabilidadeEstoque(db::Connection& store, QWidget* parent)
    : QDialog(parent)
    , tbGrupo(&store)
    , tbProdutoTemp(&store)
    , m_ui(std::make_unique<Ui::TOpRentabilidadeEstoque>())
    , m_store(store)
    , m_copied(store, Profitability::lostRowsMessage())
{
    m_ui->setupUi(this);
    ui::styleTitleBand(m_ui->lblBanda);
    // This session's own work table, from here on.
    Profitability::useOwnWorkTable(m_store);

    tbGrupo.setSql(u"select * from grupo order by Descricao"_s);
    tbGrupoSelecionado.defineField(u"CodigoGrupo"_s, db::FieldType::Float);
    tbGrupoSelecionado.defineField(u"descricaoGrupo"_s, db::FieldType::String, 30);
    tbGrupoSelecionado.open();
    tbProdutoTemp.setSql(u"select * from produtotemp order by id"_s);
    const QString money = u"#,##0.00"_s;

    ui::attachListGrid(m_ui->grdGrupos, &tbGrupoSelecionado,
                       {{u"CodigoGrupo"_s, u"Codigo"_s, 7}, {u"descricaoGrupo"_s, u"Descricao Grupo"_s, 24}});
    tbProdutoTemp.defineField(u"quantidade"_s, db::FieldType::Float).displayFormat = db::quantityFormat();
    tbProdutoTemp.defineField(u"precocusto"_s, db::FieldType::Float).displayFormat = money;
    tbProdutoTemp.defineField(u"preco"_s, db::FieldType::Float).displayFormat = money;
    ui::attachListGrid(m_ui->grdProdutos, &tbProdutoTemp,
                       {{u"codigoproduto"_s, u"Codigo"_s, 8},
                        {u"descricao"_s, u"Descrição do Produto"_s, 34},
                        {u"descricaogrupo"_s, u"Descrição Grupo"_s, 16},
                        {u"quantidade"_s, u"Quantidade"_s, 10, Qt::AlignRight},
                        {u"precocusto"_s, u"Pr.Custo"_s, 10, Qt::AlignRight},
                        {u"preco"_s, u"Preço"_s, 10, Qt::AlignRight}});
    m_ui->pbProgresso->setVisible(false);

    // A right click on the chosen-groups grid offers one action, which removes that grid's current
    // row after confirmation.
    connect(m_ui->grdGrupos, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        QMenu menu(this);
        QAction* remove = menu.addAction(u"Excluir Registro"_s);
        if (menu.exec(m_ui->grdGrupos->viewport()->mapToGlobal(at)) == remove)
            ui::runCommand([this] { excluirRegistro(); });
    });
    QComboBox* box = m_ui->cbGrupo;
    connect(box, &QComboBox::activated, this,
            [this, box](int) { ui::runCommand([this, box] { chooseGroup(box->currentText()); }); });
    ui::upperCaseInput(
        box, [this](const QString& upper) { ui::runCommand([this, upper] { chooseGroup(upper); }); });
    ui::onCommand(m_ui->btnInserir, &QPushButton::clicked, this, &TOpRentabilidadeEstoque::inserirGrupos);
    ui::onCommand(m_ui->btnTodos, &QPushButton::clicked, this, &TOpRentabilidadeEstoque::todosGrupos);
    ui::onCommand(m_ui->btnLimpar, &QPushButton::clicked, this, &TOpRentabilidadeEstoque::limparDados);
    ui::onCommand(m_ui->btnGerar, &QPushButton::clicked, this, &TOpRentabilidadeEstoque::gerarRelatorios);
}

TOpRentabilidadeEstoque::~TOpRentabilidadeEstoque()
{
    // The box's last focus change comes after the datasets are gone.
    m_ui->cbGrupo->blockSignals(true);
    // The box is a child widget, deleted by the QDialog base destructor only after every member,
    // the queries included, is destroyed; its line edit is blocked too because it emits signals of
    // its own.
    m_ui->cbGrupo->lineEdit()->blockSignals(true);
}

void TOpRentabilidadeEstoque::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Runs on every showing, so groups added since the last opening appear and the chosen list
    // starts empty each time.
    ui::runCommand([this] {
        tbGrupo.close();
        tbGrupo.open();
        const QSignalBlocker block(m_ui->cbGrupo);
        m_ui->cbGrupo->clear();
        const int shown = tbGrupo.fieldIndex(u"Descricao");
        // Items are added in the query's row order, so a box index equals a tbGrupo row;
        // chooseGroup relies on this.
        for (int row = 0; row < tbGrupo.rowCount(); ++row)
            m_ui->cbGrupo->addItem(tbGrupo.displayText(row, shown).toUpper());
        m_ui->cbGrupo->setEditText(allGroups);
        chooseGroup(allGroups);
        tbGrupoSelecionado.emptyTable();
        setButtonsEnabled(true);
        showWorkTable();
        // Rows kept from an earlier opening are this session's too.
        if (!tbProdutoTemp.isEmpty())
            m_copied.filled();
    });
}

void TOpRentabilidadeEstoque::done(int result)
{
    tbGrupo.close();
    tbProdutoTemp.close();
    QDialog::done(result);
}

void TOpRentabilidadeEstoque::chooseGroup(const QString& text)
{
    // An inactive query (before the first showing or after done) or empty text leaves both the
    // query and the box as they are.
    if (!tbGrupo.isActive() || text.isEmpty())
        return;
    // The first description that starts with what was typed: the one the box completes the text to, in
    // the same order, so that the group inserted is the one the clerk sees. The box itself moves only on
    // a whole description: moving it sooner would put the description in place of the text being typed.
    if (tbGrupo.locate(u"Descricao"_s, text, {.partialKey = true, .caseInsensitive = true}) &&
        tbGrupo.field(u"Descricao").asString().compare(text, Qt::CaseInsensitive) == 0) {
        // Even when the box does not move, locate has left tbGrupo on the first matching group,
        // and that current row is what inserirGrupos appends: typing FER chooses the first group
        // whose description starts with FER.
        const QSignalBlocker block(m_ui->cbGrupo);
        m_ui->cbGrupo->setCurrentIndex(tbGrupo.currentRow());
    }
}

void TOpRentabilidadeEstoque::setButtonsEnabled(bool on)
{
    // btnLimpar is not among these and stays enabled throughout.
    m_ui->btnTodos->setEnabled(on);
    m_ui->btnInserir->setEnabled(on);
    m_ui->btnGerar->setEnabled(on);
}

void TOpRentabilidadeEstoque::inserirGrupos()
{
    // btnTodos turns off at the first insert attempt, even one that inserts nothing, and comes
    // back only when a Restore or the next showing enables the buttons.
    m_ui->btnTodos->setEnabled(false);
    if (!tbGrupo.isActive() || !tbGrupo.hasCurrentRow())
        return;
    tbGrupoSelecionado.append();
    tbGrupoSelecionado.field(u"CodigoGrupo").setValue(tbGrupo.field(u"CodigoGrupo").value());
    tbGrupoSelecionado.field(u"descricaoGrupo").setValue(tbGrupo.field(u"Descricao").asString().left(30));
    tbGrupoSelecionado.post();
}

void TOpRentabilidadeEstoque::limparDados()
{
    tbGrupoSelecionado.emptyTable();
}

void TOpRentabilidadeEstoque::excluirRegistro()
{
    if (tbGrupoSelecionado.isEmpty())
        return;
    if (ui::ask(u"Deseja excluir o Registro?"_s, u"Exclusão"_s))
        tbGrupoSelecionado.remove();
}

void TOpRentabilidadeEstoque::showWorkTable()
{
    // Close and open reread the work table from the server; the chart is built from those same
    // rows.
    tbProdutoTemp.close();
    tbProdutoTemp.open();
    fillGroupValueChart(*m_ui->chtGrupos, groupStockValues(tbProdutoTemp));
}

void TOpRentabilidadeEstoque::previewReport()
{
    TRptRelatorioZeradoCusto01 report(m_store);
    report.open();
    try {
        // Read on a session opened again after a loss, the report would lack every row copied before.
        m_copied.check();
    } catch (const db::SessionRowsLostError&) {
        showWorkTable();
        throw;
    }
    report.preview(this);
    report.close();
}

void TOpRentabilidadeEstoque::gerarRelatorios()
{
    // Restore hides the bar and enables the buttons on every way out, the rethrown loss included.
    struct Restore
    {
        TOpRentabilidadeEstoque* window;
        ~Restore()
        {
            window->m_ui->pbProgresso->setVisible(false);
            window->setButtonsEnabled(true);
        }
    } restore{this};
    // Asked before any copy: the answer decides whether the unit empties the table or adds to the
    // rows kept from before.
    const bool clear = ui::ask(u"Deseja limpar o arquivo?"_s, u"Exclusão"_s);
    const int groups = tbGrupoSelecionado.rowCount();
    QVariantList codes;
    for (int row = 0; row < groups; ++row)
        codes << tbGrupoSelecionado.value(row, tbGrupoSelecionado.fieldIndex(u"CodigoGrupo"));
    // With 3 groups the bar runs 0 to 3 and the callback gets 0, 1, 2, 3; with none the bar stays
    // hidden, though a Sim still empties the table and the table is still read back.
    if (groups > 0) {
        m_ui->pbProgresso->setRange(0, groups);
        m_ui->pbProgresso->setVisible(true);
    }
    try {
        // copyGroups may run its whole unit again after a lost session, so the bar can start again
        // from 0.
        Profitability::copyGroups(
            m_store, ChosenGroups{codes, clear}, m_copied,
            [this](int copied) {
                m_ui->pbProgresso->setValue(copied);
                // The copy holds this thread: the bar paints; the clerk's input waits for its end.
                QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            },
            [this] { showWorkTable(); });
    } catch (const db::SessionRowsLostError&) {
        showWorkTable(); // the table as it is now: empty
        throw;
    }
    if (ui::ask(u"Deseja imprmir o relatorio?"_s, u"Exclusão"_s))
        previewReport();
}

void TOpRentabilidadeEstoque::todosGrupos()
{
    struct Restore
    {
        TOpRentabilidadeEstoque* window;
        ~Restore()
        {
            window->m_ui->pbProgresso->setVisible(false);
            window->setButtonsEnabled(true);
        }
    } restore{this};
    setButtonsEnabled(false);
    // Only the exact text GERAL copies every group; any other text in the box just empties the
    // work table and shows it empty.
    if (m_ui->cbGrupo->currentText() == allGroups) {
        // A QProgressBar whose minimum and maximum are both 0 shows a busy indicator instead of a
        // percentage.
        m_ui->pbProgresso->setRange(0, 0); // busy while the server copies
        m_ui->pbProgresso->setVisible(true);
        // The busy bar paints before the server's copy holds this thread; input waits for its end.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        Profitability::copyAllGroups(m_store, m_copied, [this] { showWorkTable(); });
        // The preview follows at once, with no question, and its check of m_copied runs just after
        // the rows were filled.
        previewReport();
    } else {
        Profitability::emptyWorkTable(m_store, m_copied);
        showWorkTable();
    }
}

} // namespace ardeno::reports
