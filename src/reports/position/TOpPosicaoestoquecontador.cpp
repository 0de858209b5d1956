/*
 * Runs the stock-position dialog. OK closes the grid's dataset and runs
 * PosicaoEstoqueCalculo::compute, with a progress callback that repaints the step label and
 * reports the cancel flag. It then reopens qryVirtualEstoque on the work table, first with the
 * full statement and then with the filtered one, and shows the grid, navigation and print
 * controls. The option buttons reopen the grid with another statement, and option 2 also previews
 * the inventory register. Closing while a computation runs only requests a cancel; otherwise the
 * dataset closes and the work table is emptied before the dialog ends.
 */
#include "reports/position/TOpPosicaoestoquecontador.h"

#include "db/Field.h"
#include "reports/position/TRptPosicaoestoquecontador.h"
#include "ui/Command.h"
#include "ui/DatasetModel.h"
#include "ui/FieldBinder.h"
#include "ui/GridAttachment.h"
#include "ui/Messages.h"
#include "ui_TOpPosicaoestoquecontador.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QHeaderView>
#include <QTableView>

using namespace Qt::StringLiterals;

namespace ardeno::reports {

namespace {

// Built once, on the first call. Each entry is field, heading and width. The order matters: the
// constructor makes every index from 2 upward editable, so moving a column changes which ones can
// be typed into.
const QList<ui::DatasetModel::Column>& gridColumns()
{
    static const QList<ui::DatasetModel::Column> columns = {
        {u"codigo"_s, u"Codigo"_s, 8},
        {u"descricao"_s, u"Descricão do Produto"_s, 36},
        {u"un"_s, u"Und."_s, 4},
        {u"ncm"_s, u"Ncm"_s, 9},
        {u"cest"_s, u"Cest"_s, 9},
        {u"csosn"_s, u"Csosn"_s, 5},
        {u"cfop"_s, u"Cfop"_s, 5},
        {u"cst"_s, u"Cst"_s, 4},
        {u"quantidade"_s, u"Qtd.em Estoque Hoje"_s, 17},
        {u"qtentradas"_s, u"Qtd.Entrada"_s, 10},
        {u"qtsaidas"_s, u"Qtd.Saida"_s, 10},
        {u"quantestoque"_s, u"Qtd.Dia Consuta"_s, 14},
        {u"custo"_s, u"Pr.Custo"_s, 10},
    };
    return columns;
}

} // namespace

TOpPosicaoestoquecontador::TOpPosicaoestoquecontador(db::Connection& store, db::Connection& closings,
                                                     db::Query& tbEntrada, db::Query& tbSaida,
                                                     QWidget* parent)
    : QDialog(parent)
    , qryVirtualEstoque(&closings)
    , m_store(store)
    , m_closings(closings)
    , m_ui(std::make_unique<Ui::TOpPosicaoestoquecontador>())
    , m_calculo(store, closings, tbEntrada, tbSaida)
{
    m_ui->setupUi(this);
    m_ui->dtDataAte->setDate(QDate::currentDate());
    for (const QString& field : {u"quantidade"_s, u"qtentradas"_s, u"qtsaidas"_s, u"quantestoque"_s})
        qryVirtualEstoque.setDisplayFormat(field, db::quantityFormat());
    qryVirtualEstoque.setDisplayFormat(u"custo"_s, db::moneyFormat());

    // The review grid: every column but the code and the description is typed into in place, each
    // change posted to the work table at once.
    QTableView* grid = m_ui->DBGrid1;
    QList<int> editable;
    // With the 13 columns above, this gives indexes 2 to 12.
    for (int i = 2; i < gridColumns().size(); ++i)
        editable << i;
    ui::attachEditableGrid(grid, &qryVirtualEstoque, gridColumns(), editable,
                           ui::EditableDatasetModel::Post::EachCell);
    auto* deleta = new QAction(u"Deleta Registro"_s, grid);
    grid->addAction(deleta);
    ui::onCommand(deleta, &QAction::triggered, this, [this] { DeletaRegistroClick(); });

    // The ids 0 to 2 are the same numbers that optionStatement and choose take, so the clicked id
    // is passed straight through.
    m_options = new QButtonGroup(this);
    m_options->addButton(m_ui->rbOpcao0, 0);
    m_options->addButton(m_ui->rbOpcao1, 1);
    m_options->addButton(m_ui->rbOpcao2, 2);
    connect(m_options, &QButtonGroup::idClicked, this,
            [this](int id) { ui::runCommand([&] { choose(id); }); });

    ui::onCommand(m_ui->btnOK, &QPushButton::clicked, this, [this] { OKClick(); });
    ui::onCommand(m_ui->btnImprimir, &QPushButton::clicked, this, [this] { ImprimirClick(); });
    // Cancelar only sets a flag, and the computation sees it at its next progress call through
    // showStep.
    connect(m_ui->btnCancelar, &QPushButton::clicked, this, [this] { cancel(); });
    connect(m_ui->btnFechar, &QPushButton::clicked, this, &QDialog::reject);
    ui::onCommand(m_ui->btnPrimeiro, &QToolButton::clicked, this, [this] { qryVirtualEstoque.first(); });
    ui::onCommand(m_ui->btnAnterior, &QToolButton::clicked, this, [this] { qryVirtualEstoque.prior(); });
    ui::onCommand(m_ui->btnProximo, &QToolButton::clicked, this, [this] { qryVirtualEstoque.next(); });
    ui::onCommand(m_ui->btnUltimo, &QToolButton::clicked, this, [this] { qryVirtualEstoque.last(); });
    ui::onCommand(m_ui->btnAtualiza, &QToolButton::clicked, this, [this] { qryVirtualEstoque.refresh(); });

    // Before the first computation only the date, "OK" and the close button show.
    for (QWidget* w : std::initializer_list<QWidget*>{m_ui->DBGrid1, m_ui->btnImprimir, m_ui->RadioGroup1,
                                                      m_ui->Animacao, m_ui->lblPasso, m_ui->btnCancelar,
                                                      m_ui->btnPrimeiro, m_ui->btnAnterior, m_ui->btnProximo,
                                                      m_ui->btnUltimo, m_ui->btnAtualiza})
        w->hide();
}

TOpPosicaoestoquecontador::~TOpPosicaoestoquecontador() = default;

QDate TOpPosicaoestoquecontador::dataAte() const
{
    return m_ui->dtDataAte->date();
}

QString TOpPosicaoestoquecontador::gridStatement()
{
    return u"Select * from VirtualEstoque\nOrder By Descricao"_s;
}

QString TOpPosicaoestoquecontador::gridFilterStatement()
{
    // Keeps rows with ncm and cest filled, a nonzero code and a nonzero position. After OK, the
    // grid ends on this statement.
    return u"select * from virtualestoque Where (ncm <> \"\") and (cest <> \"\") and (codigo <> 0) and "
           u"(quantestoque <> 0) ORDER BY descricao"_s;
}

QString TOpPosicaoestoquecontador::optionStatement(int option)
{
    // Option 0 is classified rows with a positive position; option 1 is rows lacking both ncm and
    // cest, with a zero position. Every other id, 2 included, gets the default: rows with a code
    // or a description and a nonzero position.
    switch (option) {
    case 0:
        return u"select * from virtualestoque Where (ncm <> \"\") and (cest <> \"\") and (quantestoque > 0) "
               u"ORDER BY descricao"_s;
    case 1:
        return u"select * from virtualestoque Where (ncm = \"\") and (Cest = \"\") and (quantestoque = 0) "
               u"ORDER BY descricao"_s;
    default:
        return u"select * from virtualestoque v   Where ((v.codigo <> 0) or (v.descricao <> \"\"))  and "
               u"(v.QuantEstoque <> 0)  ORDER BY v.descricao "_s;
    }
}

bool TOpPosicaoestoquecontador::showStep(const QString& step)
{
    m_ui->lblPasso->setText(step);
    // Between the steps of the calculation, which hold this thread: the step shows and the window's
    // "Cancelar" is taken (the window is modal, so no other command can start).
    QApplication::processEvents();
    // False once Cancelar was clicked, which makes compute stop and empty the work table.
    return !m_cancelRequested;
}

void TOpPosicaoestoquecontador::setComputing(bool on)
{
    // m_computing is what makes OKClick and done turn away a second start or a close during the
    // run.
    m_computing = on;
    m_ui->Animacao->setVisible(on);
    m_ui->lblPasso->setVisible(on);
    m_ui->btnCancelar->setVisible(on);
    m_ui->btnOK->setEnabled(!on);
    m_ui->dtDataAte->setEnabled(!on);
}

void TOpPosicaoestoquecontador::reopenGrid(const QString& statement)
{
    qryVirtualEstoque.close();
    qryVirtualEstoque.setSql(statement);
    qryVirtualEstoque.open();
}

void TOpPosicaoestoquecontador::OKClick()
{
    // Turns away a second start while a computation is still running, since showStep hands control
    // back to the event loop mid-run.
    if (m_computing)
        return;
    // The grid's dataset is closed before compute replaces the rows it reads.
    qryVirtualEstoque.close();
    // Reset so that a cancel left over from an earlier run does not stop this one.
    m_cancelRequested = false;
    setComputing(true);
    // Restores the idle controls on every way out: a cancel, the final message, or a database
    // error raised by compute.
    struct Stop
    {
        TOpPosicaoestoquecontador* window;
        ~Stop() { window->setComputing(false); }
    } stop{this};
    m_calculo.setProgress([this](const QString& step) { return showStep(step); });
    const QDate date = dataAte();
    const PosicaoEstoqueCalculo::Result result = m_calculo.compute(date);
    // A cancelled run leaves the grid closed and m_computedDate on the last completed day.
    if (result.cancelled)
        return;
    // Kept apart from the date box, which can be changed after the run, so that the printout names
    // the day actually computed.
    m_computedDate = date;
    reopenGrid(gridStatement());
    m_ui->DBGrid1->show();
    for (QWidget* w : std::initializer_list<QWidget*>{m_ui->btnPrimeiro, m_ui->btnAnterior, m_ui->btnProximo,
                                                      m_ui->btnUltimo, m_ui->btnAtualiza})
        w->show();
    m_ui->DBGrid1->setFocus();
    m_ui->btnImprimir->show();
    m_ui->RadioGroup1->show();
    // The grid, and therefore what Imprimir prints, shows the filtered set until an option is
    // chosen.
    reopenGrid(gridFilterStatement());
    ui::showMessage(u"Quantidade de Produtos Negativos !!! - "_s + QString::number(result.negatives),
                    u"Atenção"_s, QMessageBox::Warning);
}

void TOpPosicaoestoquecontador::choose(int option)
{
    // A click has already checked the button; this keeps the radio group in step when choose is
    // reached another way.
    if (QAbstractButton* button = m_options->button(option); button && !button->isChecked())
        button->setChecked(true);
    reopenGrid(optionStatement(option));
    // The register gets the same statement the grid now runs, read on the closings connection.
    if (option == 2)
        showReport<TRptPosicaoestoquecontador01>(this, m_store, m_closings, optionStatement(2));
}

void TOpPosicaoestoquecontador::ImprimirClick()
{
    // The grid's current statement is passed, so the list follows the chosen option.
    showReport<TRptPosicaoestoquecontador>(this, m_store, m_closings, qryVirtualEstoque.sql(),
                                           m_computedDate);
}

void TOpPosicaoestoquecontador::DeletaRegistroClick()
{
    // With no current row (an empty or closed grid), nothing is asked.
    if (!qryVirtualEstoque.hasCurrentRow())
        return;
    if (!ui::ask(u"Deseja excluir o Registro?"_s, u"Exclusão"_s))
        return;
    qryVirtualEstoque.remove();
}

void TOpPosicaoestoquecontador::done(int result)
{
    // The window stays open; a later close request reaches QDialog::done once m_computing is
    // false.
    if (m_computing) {
        cancel(); // the computation ends at its next step and empties the work table
        return;
    }
    // The work table's rows are not left behind the window.
    ui::runCommand([&] {
        qryVirtualEstoque.close();
        m_calculo.empty();
    });
    QDialog::done(result);
}

} // namespace ardeno::reports
