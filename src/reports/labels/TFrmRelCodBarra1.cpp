/*
 * Runs the bar-code label window. The seven search buttons fill the product query qryEstEti from
 * the search box. "&Gerar" (or a double click) and "Por Sequencia" turn the current product, or a
 * range of codes, into label runs that LabelBatch appends to the in-memory table tbEtiqueta,
 * numbered on from m_nextCounter. AtualizaBotoes runs after every change to the batch: it resets
 * the numbering when the batch is empty and enables clear and print only when the batch has rows.
 * Printing builds one of three layouts over tbEtiqueta for a preview.
 */
#include "reports/labels/TFrmRelCodBarra1.h"

#include "reports/labels/LabelBatch.h"
#include "reports/labels/TRptCodigoBarra.h"
#include "reports/labels/TRptEtiquetaZebra.h"
#include "reports/labels/TRptRelatorioA4.h"

#include "app/Branding.h"
#include "app/Routines.h"
#include "db/SqlText.h"
#include "ui/Accelerators.h"
#include "ui/Command.h"
#include "ui/DatasetModel.h"
#include "ui/FieldBinder.h"
#include "ui/GridAttachment.h"
#include "ui/Messages.h"
#include "ui/TypedSearch.h"
#include "ui_TFrmRelCodBarra1.h"

#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QProgressDialog>
#include <QShowEvent>
#include <QStyledItemDelegate>
#include <functional>

using namespace Qt::StringLiterals;

namespace ardeno::reports {

namespace {

using Column = ui::DatasetModel::Column;

// Shared display mask of PrecoVenda, Preco and the calculated vista: digit grouping and always two
// decimals, so 1234.5 shows as 1,234.50 under the grid's locale separators.
const QString priceFormat = u"#,##0.00"_s;

// The searches of the box: the whole text typed, or "%" around it (the column contains it).
const ui::TypedSearch& defOf(TFrmRelCodBarra1::Search search)
{
    // Indexed by the Search value, so the entries must stay in the enum's order. Each entry gives
    // the statement text before and after the typed value, and the message shown for an empty box.
    // The last flag is false only for the product-code and bar-code searches.
    static const ui::TypedSearch defs[] = {
        {u"select * from produto where codigoproduto like("_s,
         u") order by codigoproduto"_s,
         false,
         {},
         u"Codigo do Produto em Branco !!!"_s,
         false},
        {u"select * from produto where descricao like("_s,
         u") order by descricao"_s,
         false,
         {},
         u"Descricao do Produto em Branco !!!"_s,
         true},
        {u"select * from produto where referencia LIKE("_s,
         u") ORDER BY referencia"_s,
         false,
         {},
         u"Referencia do Produto em Branco !!!"_s,
         true},
        {u"select * from produto where codbarra LIKE("_s,
         u") ORDER BY codbarra"_s,
         false,
         {},
         u"Codigo de Barra em Branco !!!"_s,
         false},
        {u"select * from produto where descricaogrupo LIKE("_s,
         u") ORDER BY descricaogrupo"_s,
         false,
         {},
         u"Descricao do Grupo do Produto em Branco !!!"_s,
         true},
        {u"select * from produto where descricaosubgrupo LIKE("_s,
         u") ORDER BY descricaosubgrupo"_s,
         false,
         {},
         u"Descricao do SubGrupo do Produto em Branco !!!"_s,
         true},
        {u"select * from produto where precovenda LIKE("_s,
         u") ORDER BY precovenda"_s,
         false,
         {},
         u"Preço de Vista do Produto em Branco !!!"_s,
         true},
    };
    return defs[static_cast<int>(search)];
}

// The selected row keeps its text colour (blue or black) on an aqua background.
class AquaSelection : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    // The base call must come first, because it takes the Text colour from the row's
    // ForegroundRole (the blue or black set in setUpGrids). Copying that colour into
    // HighlightedText afterwards keeps it readable on the cyan selection.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        option->palette.setColor(QPalette::Highlight, Qt::cyan);
        option->palette.setColor(QPalette::HighlightedText, option->palette.color(QPalette::Text));
    }
};

} // namespace

TFrmRelCodBarra1::TFrmRelCodBarra1(db::Connection& store, ProductRegistryOpener registry, QWidget* parent)
    : QDialog(parent)
    , m_ui(std::make_unique<Ui::TFrmRelCodBarra1>())
    , m_registry(std::move(registry))
    , qryEstEti(&store)
{
    // Must run before anything else here, since every later step reaches widgets through m_ui.
    m_ui->setupUi(this);
    setWindowTitle(app::companyCaption());
    QFont header = m_ui->lblCabecalho->font();
    // The heading grows by 1.6 times its designer size, e.g. 10 pt becomes 16 pt.
    header.setPointSizeF(header.pointSizeF() * 1.6);
    header.setBold(true);
    m_ui->lblCabecalho->setFont(header);
    ui::upperCaseInput(m_ui->edtLocalizar);
    // Extra height is split 3 to 2 between the product grid and the label grid.
    m_ui->mainLayout->setStretchFactor(m_ui->grdProdutos, 3);
    m_ui->mainLayout->setStretchFactor(m_ui->grdEtiquetas, 2);
    m_total = new QLabel(m_ui->StatusBar1);
    // A stretch of 1 lets the total label take the free width of the status bar.
    m_ui->StatusBar1->addWidget(m_total, 1);

    // The product list starts closed: the grid is empty until the first search.
    qryEstEti.setSql(
        QStringList{u"select * from produto"_s, u"where (descricao <> '')"_s, u"order by descricao"_s});
    // Has to precede tbEtiqueta.open(), since the label table's columns are declared there, as are
    // the query's fields and calculated vista.
    declareFields();
    tbEtiqueta.open();
    // Runs once both datasets have their fields, so each grid column can find its field by name.
    setUpGrids();

    m_printMenu = new QMenu(this);
    m_printZebra = m_printMenu->addAction(u"na Zebra "_s);
    m_printComum = m_printMenu->addAction(u"na Comum"_s);
    m_printA4 = m_printMenu->addAction(u"A4"_s);
    // The print button gets no click handler of its own: it only pops up this menu of three
    // layouts.
    m_ui->btnImprimir->setMenu(m_printMenu);
    ui::onCommand(m_printZebra, &QAction::triggered, this, [this] { print<TRptEtiquetaZebra>(); });
    ui::onCommand(m_printComum, &QAction::triggered, this, [this] { print<TRptCodigoBarra>(); });
    ui::onCommand(m_printA4, &QAction::triggered, this, [this] { print<TRptRelatorioA4>(); });
    connectCommands();
}

TFrmRelCodBarra1::~TFrmRelCodBarra1()
{
    // Closes the product query before the members that back it are destroyed.
    qryEstEti.close();
}

void TFrmRelCodBarra1::declareFields()
{
    using db::FieldType;
    qryEstEti.defineField(u"CodigoProduto"_s, FieldType::Float);
    qryEstEti.defineField(u"Referencia"_s, FieldType::String, 25);
    qryEstEti.defineField(u"codbarra"_s, FieldType::String, 15);
    qryEstEti.defineField(u"Descricao"_s, FieldType::String, 100);
    qryEstEti.defineField(u"Descricaogrupo"_s, FieldType::String, 50);
    qryEstEti.defineField(u"quantidadenaofiscal"_s, FieldType::Float);
    qryEstEti.defineField(u"preconaofiscal"_s, FieldType::Float);
    qryEstEti.defineField(u"un"_s, FieldType::String, 6);
    qryEstEti.defineField(u"PrecoVenda"_s, FieldType::Float).displayFormat = priceFormat;
    qryEstEti.defineField(u"Preco"_s, FieldType::Float).displayFormat = priceFormat;
    qryEstEti.addCalculatedField(u"vista"_s, FieldType::Float).displayFormat = priceFormat;
    // Run for each row of qryEstEti: vista is a quarter of preconaofiscal, e.g. 100.00 gives
    // 25.00.
    qryEstEti.onCalcFields = [](db::Dataset& d) {
        d.field(u"vista").setValue(d.field(u"preconaofiscal").asFloat() / 4);
    };

    LabelBatch::declareLabelTable(tbEtiqueta);
}

void TFrmRelCodBarra1::setUpGrids()
{
    ui::DatasetModel* products = ui::attachListGrid(m_ui->grdProdutos, &qryEstEti,
                                                    {{u"Referencia"_s, u"Referencia"_s, 14},
                                                     {u"CodigoProduto"_s, u"Código"_s, 8},
                                                     {u"Descricao"_s, u"Descrição da Mercadoria"_s, 40},
                                                     {u"Descricaogrupo"_s, u"Descrição do Grupo"_s, 20},
                                                     {u"Preco"_s, u"Pr, Vista"_s, 10},
                                                     {u"PrecoVenda"_s, u"Pr.Prazo"_s, 10},
                                                     {u"quantidadenaofiscal"_s, u"Qtd.N.Fiscal"_s, 10},
                                                     {u"codbarra"_s, u"Cod.Barra"_s, 15}});
    // Products with non-fiscal stock in blue.
    products->setRowStyle([this](int row, int role) -> QVariant {
        // Any other role gets an empty value, so the grid keeps its default for it.
        if (role != Qt::ForegroundRole)
            return {};
        // Looked up on each call. A missing field gives -1, and the row is then drawn black.
        const int f = qryEstEti.fieldIndex(u"quantidadenaofiscal");
        // Only a positive non-fiscal quantity counts: 0 or a negative value gives black.
        const bool inStock = f >= 0 && qryEstEti.value(row, f).toDouble() > 0;
        return QColor(inStock ? Qt::blue : Qt::black);
    });
    // Parented to the grid, so the grid frees the delegate.
    m_ui->grdProdutos->setItemDelegate(new AquaSelection(m_ui->grdProdutos));

    ui::attachListGrid(m_ui->grdEtiquetas, &tbEtiqueta,
                       {{u"Codigo"_s, u"Codigo"_s, 8},
                        {u"descri"_s, u"Descrição do Produto"_s, 32},
                        {u"PreVista"_s, u"Pr.Prazo"_s, 10},
                        {u"Referencia"_s, u"Referencia"_s, 14},
                        {u"CODBAR"_s, u"Cod,Barra"_s, 15},
                        {u"un"_s, u"Un"_s, 4}});
}

void TFrmRelCodBarra1::connectCommands()
{
    // Pairs each search button with its Search value, in the order of the buttons.
    const std::pair<QPushButton*, Search> searches[] = {
        {m_ui->btnCodigo, Search::Codigo},         {m_ui->btnDescricao, Search::Descricao},
        {m_ui->btnReferencia, Search::Referencia}, {m_ui->btnCodBarra, Search::CodBarra},
        {m_ui->btnGrupo, Search::Grupo},           {m_ui->btnSubGrupo, Search::SubGrupo},
        {m_ui->btnValor, Search::Valor},
    };
    QList<QAbstractButton*> accelerated;
    for (const auto& [button, which] : searches) {
        // The init-capture copies the structured binding, so each button's lambda keeps its own
        // search.
        ui::onCommand(button, &QPushButton::clicked, this, [this, which = which] { search(which); });
        accelerated.append(button);
    }
    // Alt+G and Alt+V belong to "Por &Grupo" and "Por &Valor " first, as the search comes first in the
    // window; "&Gerar" and "&Voltar" keep their mouse and Enter.
    accelerated += {m_ui->btnSequencia, m_ui->btnGerar,    m_ui->btnLimpar,
                    m_ui->btnImprimir,  m_ui->btnCadastro, m_ui->btnVoltar};
    // Parented to the dialog. The buttons are listed in window order, which sets who gets a shared
    // Alt letter first.
    new ui::ButtonAccelerators(this, accelerated);

    ui::onCommand(m_ui->btnSequencia, &QPushButton::clicked, this, &TFrmRelCodBarra1::btnSequenciaClick);
    ui::onCommand(m_ui->btnGerar, &QPushButton::clicked, this, &TFrmRelCodBarra1::btnGerarClick);
    // A double click on a product row does the same as "&Gerar".
    ui::onCommand(m_ui->grdProdutos, &QAbstractItemView::doubleClicked, this,
                  &TFrmRelCodBarra1::btnGerarClick);
    ui::onCommand(m_ui->btnLimpar, &QPushButton::clicked, this, &TFrmRelCodBarra1::btnLimparClick);
    ui::onCommand(m_ui->btnCadastro, &QPushButton::clicked, this, &TFrmRelCodBarra1::btnCadastroClick);
    connect(m_ui->btnVoltar, &QPushButton::clicked, this, &QDialog::reject);

    const std::pair<QToolButton*, void (db::Dataset::*)()> moves[] = {
        {m_ui->btnPrimeiro, &db::Dataset::first},
        {m_ui->btnAnterior, &db::Dataset::prior},
        {m_ui->btnProximo, &db::Dataset::next},
        {m_ui->btnUltimo, &db::Dataset::last},
    };
    for (const auto& [button, move] : moves) {
        ui::onCommand(button, &QToolButton::clicked, this, [this, move = move] {
            // The list starts unopened, so the navigation buttons do nothing until a search or a
            // range has opened it.
            if (qryEstEti.isActive())
                (qryEstEti.*move)();
        });
    }
}

QString TFrmRelCodBarra1::statementFor(Search search, const QString& typed)
{
    // Static, so it builds the same statement as the search buttons from the shared table without
    // a window.
    return ui::typedSearchStatement(defOf(search), typed);
}

void TFrmRelCodBarra1::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous shows come from the window system, e.g. restoring a minimised window. Only a
    // show requested by code refocuses the box and refreshes the buttons.
    if (!event->spontaneous())
        FormShow();
}

void TFrmRelCodBarra1::FormShow()
{
    m_ui->edtLocalizar->setFocus();
    AtualizaBotoes();
}

void TFrmRelCodBarra1::search(Search search)
{
    // The shared search table entry drives the statement, the empty-box message and the reopening
    // of qryEstEti.
    ui::runBoxSearch(qryEstEti, m_ui->edtLocalizar, defOf(search), true);
}

void TFrmRelCodBarra1::btnGerarClick()
{
    // With no current row (list unopened or empty), nothing is asked and focus goes back to the
    // search box.
    if (!qryEstEti.hasCurrentRow()) {
        ui::showMessage(u"Nenhum produto na lista: faça uma consulta e escolha o produto das etiquetas."_s,
                        u"Atenção"_s, QMessageBox::Warning);
        m_ui->edtLocalizar->setFocus();
        return;
    }
    const bool cashPrice =
        ui::ask(u"Imprimir etiqueta com o Preço a Vista do Produto?"_s, u"Diferença de Preço"_s);
    const int count = app::AskNumber(u"Código de Barras"_s, u"Quant.:"_s, 4, false);
    // A count of zero or less, which includes a cancelled prompt, adds nothing. The list is still
    // refreshed and the buttons updated.
    if (count > 0) {
        if (!tbEtiqueta.isActive())
            tbEtiqueta.open();
        // The run takes the product from qryEstEti's current row.
        appendLabels(LabelBatch::productRun(qryEstEti, count, cashPrice));
    }
    qryEstEti.refresh();
    AtualizaBotoes();
}

qint64 TFrmRelCodBarra1::confirmRange()
{
    // Counted on the range query just opened, before any label is added.
    const qint64 total = LabelBatch::rangeCount(qryEstEti);
    const QLocale locale;
    // Counts the labels already in the batch: with 900 rows and a range of 200, 1100 is compared
    // with batchLimit.
    if (tbEtiqueta.rowCount() + total > LabelBatch::batchLimit) {
        ui::showMessage(u"As etiquetas desta sequência passam do limite de %1 etiquetas por impressão. "
                        "Gere a sequência em partes menores."_s.arg(locale.toString(LabelBatch::batchLimit)),
                        u"Atenção"_s, QMessageBox::Warning);
        return -1;
    }
    // Past largeBatch the user must confirm; declining returns -1 like the limit.
    if (total > LabelBatch::largeBatch &&
        !ui::ask(u"A sequência gera %1 etiquetas (uma por unidade em estoque não fiscal). Gerar todas?"_s.arg(
                     locale.toString(total)),
                 u"Atenção"_s))
        return -1;
    return total;
}

void TFrmRelCodBarra1::btnSequenciaClick()
{
    // Closed before the statement and parameters change. The product grid then shows the range
    // instead of the last search.
    qryEstEti.close();
    qryEstEti.setSql(QStringList{
        u"SELECT * from Produto "_s,
        u"where (Codigoproduto >= :Mcodigo01 and Codigoproduto <= :Mcodigo02) and (quantidade <> 0)"_s,
        u"ORDER BY CodigoProduto"_s});
    // The range is inclusive on both ends and keeps only products whose quantidade is not zero.
    qryEstEti.setParam(u"Mcodigo01"_s, m_ui->edtInicio->value());
    qryEstEti.setParam(u"Mcodigo02"_s, m_ui->edtFinal->value());
    qryEstEti.open();

    const qint64 total = confirmRange();
    // Zero (nothing in the range) and -1 (refused) both leave the batch untouched.
    if (total <= 0)
        return;
    if (!tbEtiqueta.isActive())
        tbEtiqueta.open();
    for (qryEstEti.first(); !qryEstEti.eof(); qryEstEti.next()) {
        const LabelRun run = LabelBatch::rangeRun(qryEstEti);
        // Products whose run has no labels are skipped without stopping the range.
        if (run.count <= 0)
            continue;
        if (!appendLabels(run))
            break;
    }
    qryEstEti.refresh();
    AtualizaBotoes();
}

bool TFrmRelCodBarra1::appendLabels(LabelRun run)
{
    // Each run continues the numbering of the batch: after labels 1 to 5, the next run starts at
    // 6.
    run.firstCounter = m_nextCounter;
    // Long runs: a progress window can stop the run.
    std::unique_ptr<QProgressDialog> progress;
    std::function<bool(qint64)> keepGoing;
    // Short runs get no window, and keepGoing stays empty for LabelBatch::append.
    if (run.count > LabelBatch::progressStep) {
        progress = std::make_unique<QProgressDialog>(
            u"Gerando etiquetas de %1..."_s.arg(run.descri.left(30)), u"Cancelar"_s, 0,
            static_cast<int>(run.count / LabelBatch::progressStep), this);
        progress->setWindowTitle(app::companyCaption());
        progress->setWindowModality(Qt::WindowModal);
        progress->setMinimumDuration(500); // shown only when the run will take longer
        progress->setValue(0);
        // Captures the local pointer by reference, so the function is only valid during the append
        // below.
        keepGoing = [&progress](qint64 added) {
            progress->setValue(static_cast<int>(added / LabelBatch::progressStep));
            return !progress->wasCanceled();
        };
    }
    const LabelRunOutcome outcome = LabelBatch::append(tbEtiqueta, run, keepGoing);
    // Taken from the outcome even when stopped, so the numbering follows the labels actually
    // added.
    m_nextCounter = outcome.nextCounter;
    if (progress)
        m_ui->grdEtiquetas->scrollToBottom();
    return !outcome.stopped;
}

void TFrmRelCodBarra1::AtualizaBotoes()
{
    // An unopened table counts as empty too.
    const bool empty = !tbEtiqueta.isActive() || tbEtiqueta.isEmpty();
    if (empty) {
        // Clearing and resetting here makes the first label after an empty batch number 1 again.
        tbEtiqueta.emptyTable();
        m_nextCounter = 1;
    }
    m_ui->btnLimpar->setEnabled(!empty);
    m_ui->btnImprimir->setEnabled(!empty);
    m_total->setText(u"Total de Etiquetas Geradas para Impressão: "_s +
                     app::ZeroPadLeft(QString::number(tbEtiqueta.rowCount()), 4));
}

void TFrmRelCodBarra1::btnLimparClick()
{
    // Resets the numbering itself as well; AtualizaBotoes then finds the batch empty and disables
    // clear and print.
    tbEtiqueta.emptyTable();
    m_nextCounter = 1;
    // Refreshes the product list only when a search or range has opened it.
    if (qryEstEti.isActive())
        qryEstEti.refresh();
    AtualizaBotoes();
}

template <typename Layout> void TFrmRelCodBarra1::print()
{
    // The layout is made for the preview and freed after it; the batch stays as it is.
    Layout layout(tbEtiqueta);
    layout.preview(this);
}

void TFrmRelCodBarra1::btnCadastroClick()
{
    // m_registry is empty when the window is built without an opener.
    ui::callHook(m_registry, this);
}

} // namespace ardeno::reports
