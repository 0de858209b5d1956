/*
 * Runs one of fourteen product reports or option windows as soon as a radio button in the dialog's
 * group becomes checked. The static options table pairs each generated radio button with the
 * member function it runs. The constructor adds the buttons to a QButtonGroup, using each button's
 * table index as its id, so the id that idToggled reports leads straight back to the table through
 * RadioGroup1Click. Direct reports are built over the shared store and previewed; the other
 * options open a modal window, and the fiscal check goes through the opener the caller passed in.
 * qryEntradas is the one query the dialog owns, and it is reopened each time the average cost
 * report runs.
 */
#include "reports/product/TFrmRelatoriosPreco.h"

#include "reports/product/ReportOptionWindows.h"
#include "reports/profitability/TOpRentabilidadeEstoque.h"

#include "app/Branding.h"
#include "reports/product/TRptProdutoMinimo.h"
#include "reports/product/TRptProdutoSemCodigoBarras.h"
#include "reports/product/TRptProdutoSemCusto.h"
#include "reports/product/TRptRelatorioCustoMedio.h"
#include "reports/product/TRptRelatorioprodutoCusto.h"
#include "reports/product/TrptGeralProduto.h"
#include "ui/Command.h"
#include "ui/Messages.h"
#include "ui/ModalRunner.h"
#include "ui_TFrmRelatoriosPreco.h"

#include <QButtonGroup>
#include <QRadioButton>
#include <iterator>

using namespace Qt::StringLiterals;

namespace ardeno::reports {

// What each option of "Filtros para o Relatorios" runs, in the group's order.
struct TFrmRelatoriosPreco::Option
{
    // A pointer to a radio-button member of the generated Ui class, so the table can name buttons
    // before any Ui object exists; the constructor applies it to *m_ui.
    QRadioButton* Ui::TFrmRelatoriosPreco::*button;
    // The handler is a pointer to a member function, so it can only be called on a dialog
    // instance, as RadioGroup1Click does with this.
    void (TFrmRelatoriosPreco::*run)();
};

// Direct reports preview at once; the other options open their window.
const TFrmRelatoriosPreco::Option TFrmRelatoriosPreco::options[] = {
    {&Ui::TFrmRelatoriosPreco::rbOpcao0, &TFrmRelatoriosPreco::relatorioProdutoCusto},
    {&Ui::TFrmRelatoriosPreco::rbOpcao1, &TFrmRelatoriosPreco::geralProduto},
    {&Ui::TFrmRelatoriosPreco::rbOpcao2, &TFrmRelatoriosPreco::tabelaPreco},
    {&Ui::TFrmRelatoriosPreco::rbOpcao3, &TFrmRelatoriosPreco::grupoProd},
    {&Ui::TFrmRelatoriosPreco::rbOpcao4, &TFrmRelatoriosPreco::produtoSemCodigoBarras},
    {&Ui::TFrmRelatoriosPreco::rbOpcao5, &TFrmRelatoriosPreco::relatorioZerado1},
    {&Ui::TFrmRelatoriosPreco::rbOpcao6, &TFrmRelatoriosPreco::relatorioZerado},
    {&Ui::TFrmRelatoriosPreco::rbOpcao7, &TFrmRelatoriosPreco::produtoMinimo},
    {&Ui::TFrmRelatoriosPreco::rbOpcao8, &TFrmRelatoriosPreco::rentabilidadeEstoque},
    {&Ui::TFrmRelatoriosPreco::rbOpcao9, &TFrmRelatoriosPreco::fornecedor},
    {&Ui::TFrmRelatoriosPreco::rbOpcao10, &TFrmRelatoriosPreco::grife},
    {&Ui::TFrmRelatoriosPreco::rbOpcao11, &TFrmRelatoriosPreco::fiscalErrado},
    {&Ui::TFrmRelatoriosPreco::rbOpcao12, &TFrmRelatoriosPreco::relatorioCustoMedio},
    {&Ui::TFrmRelatoriosPreco::rbOpcao13, &TFrmRelatoriosPreco::produtoSemCusto},
};

// qryEntradas is bound to the same connection that every report and option window receives, so the
// average cost entries come from the store the report prints over.
TFrmRelatoriosPreco::TFrmRelatoriosPreco(db::Connection& store, QWidget* parent, WindowOpener fiscalCheck)
    : QDialog(parent)
    , qryEntradas(&store)
    , m_store(store)
    , m_fiscalCheck(std::move(fiscalCheck))
    , m_ui(std::make_unique<Ui::TFrmRelatoriosPreco>())
{
    m_ui->setupUi(this);
    setWindowTitle(app::companyCaption());
    m_options = new QButtonGroup(this);
    // Each button's id is its index in options, and that index is what RadioGroup1Click uses to
    // find the function to run.
    for (int i = 0; i < optionCount(); ++i)
        m_options->addButton((*m_ui).*(options[i].button), i);
    // idToggled fires both for the button being unchecked and for the one being checked; only the
    // checked one runs, so switching from option 2 to option 5 runs option 5 alone.
    connect(m_options, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        if (checked)
            ui::runCommand([this, id] { RadioGroup1Click(id); });
    });
    // pnlFechar is the only close action here, and it closes the dialog as rejected.
    connect(m_ui->pnlFechar, &QPushButton::clicked, this, &QDialog::reject);
}

TFrmRelatoriosPreco::~TFrmRelatoriosPreco() = default;

int TFrmRelatoriosPreco::optionCount()
{
    return static_cast<int>(std::size(options));
}

int TFrmRelatoriosPreco::chosen() const
{
    // The group itself holds the choice; the dialog keeps no copy that could drift from it.
    return m_options->checkedId();
}

void TFrmRelatoriosPreco::RadioGroup1Click(int option)
{
    // Ids outside the table, such as -1 when no button is checked, do nothing instead of indexing
    // past the end of options.
    if (option < 0 || option >= optionCount())
        return;
    // Read into a local first: the sanitised build's compiler otherwise takes the table's entry for a
    // value it cannot prove set.
    const auto run = options[static_cast<size_t>(option)].run;
    (this->*run)();
}

void TFrmRelatoriosPreco::relatorioProdutoCusto()
{
    showReport<TRptRelatorioprodutoCusto>(this, m_store);
}

void TFrmRelatoriosPreco::geralProduto()
{
    showReport<TrptGeralProduto>(this, m_store);
}

void TFrmRelatoriosPreco::produtoSemCodigoBarras()
{
    showReport<TRptProdutoSemCodigoBarras>(this, m_store);
}

void TFrmRelatoriosPreco::produtoMinimo()
{
    showReport<TRptProdutoMinimo>(this, m_store);
}

void TFrmRelatoriosPreco::relatorioCustoMedio()
{
    // Closing, resetting the statement and reopening makes each run read the current entries; the
    // report prints from this open dataset, which its own open() leaves untouched.
    qryEntradas.close();
    qryEntradas.setSql(TRptRelatorioCustoMedio::entriesStatement());
    qryEntradas.open();
    showReport<TRptRelatorioCustoMedio>(this, m_store, qryEntradas);
}

void TFrmRelatoriosPreco::produtoSemCusto()
{
    showReport<TRptProdutoSemCusto>(this, m_store);
}

void TFrmRelatoriosPreco::tabelaPreco()
{
    // Each option window gets the store and this dialog as its parent, and all seven are opened
    // with ui::Trim::No alike.
    ui::openModal<TOpTabelaPreco>(ui::Trim::No, m_store, this);
}

void TFrmRelatoriosPreco::grupoProd()
{
    ui::openModal<TOPGrupoProd>(ui::Trim::No, m_store, this);
}

void TFrmRelatoriosPreco::relatorioZerado1()
{
    ui::openModal<TOpRelatorioZerado1>(ui::Trim::No, m_store, this);
}

void TFrmRelatoriosPreco::relatorioZerado()
{
    ui::openModal<TOpRelatorioZerado>(ui::Trim::No, m_store, this);
}

void TFrmRelatoriosPreco::rentabilidadeEstoque()
{
    ui::openModal<TOpRentabilidadeEstoque>(ui::Trim::No, m_store, this);
}

void TFrmRelatoriosPreco::fornecedor()
{
    ui::openModal<TOPFornecedor>(ui::Trim::No, m_store, this);
}

void TFrmRelatoriosPreco::grife()
{
    ui::openModal<TOPGrife>(ui::Trim::No, m_store, this);
}

void TFrmRelatoriosPreco::fiscalErrado()
{
    // The fiscal check is whatever opener the constructor received, called with this dialog as its
    // parent; when none is given, the default is an empty std::function.
    ui::callHook(m_fiscalCheck, this);
}

} // namespace ardeno::reports
