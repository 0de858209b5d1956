/*
 * Builds the fiscal consistency windows: TFrmFiscalErrado01 lists products whose fiscal fields are
 * out of standard, and TFrmVerificarCampo is one dialog that TFrmVerificarCest and
 * TFrmVerificarNcm fill with a heading, a dataset name and a statement. Both show the product
 * query in a grid where only the fiscal fields can be typed into. Both keep one order: a row still
 * being edited is posted first, and only then is the query closed and reopened, printed or the
 * dialog closed. If that post fails in done, the window stays open. Every dataset here runs on the
 * data module's MyConnection1.
 */
#include "FiscalChecks.h"

#include "TRptEstoqueGeralPorGrupoNcm.h"
#include "app/Branding.h"
#include "app/TDM.h"
#include "ui/Command.h"
#include "ui/DatasetModel.h"
#include "ui/FieldBinder.h"
#include "ui/TitleBand.h"

#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>
#include <utility>

using namespace Qt::StringLiterals;

namespace ardeno::fiscal {

namespace {

db::Connection& store()
{
    // The check datasets and the printed report are all built on this one connection.
    return app::dm().MyConnection1;
}

// Puts the grid over the dataset with the named fields typed into in place; a row is posted when the
// grid leaves it.
void attachEditableGrid(QTableView* view, db::Dataset* dataset,
                        const QList<ui::DatasetModel::Column>& columns, const QStringList& editable)
{
    // Turns field names into grid column indexes, ignoring case, so "Cst" matches a column named
    // "Cst" or "cst". In the out-of-standard list, {cfop, Cst, cson, ncm, un} gives columns 4 to
    // 8. A name with no column is ignored.
    QList<int> editableColumns;
    for (int i = 0; i < columns.size(); ++i)
        if (editable.contains(columns[i].field, Qt::CaseInsensitive))
            editableColumns << i;
    ui::attachEditableGrid(view, dataset, columns, editableColumns);
}

// A narrow button, at most 44 pixels wide, added to the navigator row. Its parent widget owns it.
QPushButton* navigatorButton(QWidget* parent, QHBoxLayout* row, const QString& text, const QString& tip)
{
    auto* button = new QPushButton(text, parent);
    button->setToolTip(tip);
    button->setMaximumWidth(44);
    row->addWidget(button);
    return button;
}

} // namespace

// --- the out-of-standard list

QString TFrmFiscalErrado01::statement()
{
    // The row key comes first: corrections are written to the product row by it.
    return u"select controle,codigoproduto,descricao, "
           u"un,quantidade,ncm,cst,cfop,cson,codigogrupo,descricaogrupo "
           u"from produto where (descricao <> '') and ((ncm is null) or (length(ncm) <> 8) or "
           u"(cson is null) or (length(cson) <> 3) or (cfop is null) or (length(cfop) <> 4) or "
           u"(cst is null) or (length(cst) <> 3) or (un is null) or (un = '')) order by descricao"_s;
}

TFrmFiscalErrado01::TFrmFiscalErrado01(QWidget* parent)
    : QDialog(parent)
    , tbProduto(&store())
{
    setWindowTitle(app::companyCaption());
    auto* layout = new QVBoxLayout(this);
    auto* heading = new QLabel(u"Tela Geral de Produtos com Campos Fora de Padrão para Venda Fiscal"_s, this);
    heading->setAlignment(Qt::AlignCenter);
    heading->setObjectName(u"lblBanda"_s);
    ui::styleTitleBand(heading);
    layout->addWidget(heading);
    auto* filter = new QGroupBox(u"Filtro"_s, this);
    auto* filterLayout = new QVBoxLayout(filter);
    rbGeral = new QRadioButton(u"Geral de Produtos com Campos Fora de Padrão para Venda Fiscal"_s, filter);
    rbGeral->setObjectName(u"rbGeral"_s);
    rbGeral->setChecked(true);
    filterLayout->addWidget(rbGeral);
    layout->addWidget(filter);

    grdProdutos = new QTableView(this);
    grdProdutos->setObjectName(u"grdProdutos"_s);
    layout->addWidget(grdProdutos, 1);
    const QString money = u"#,##0.00"_s;
    // The quantity field is declared as a float with this display pattern, so the read-only stock
    // column shows two decimals.
    tbProduto.defineField(u"quantidade"_s, db::FieldType::Float).displayFormat = money;
    attachEditableGrid(grdProdutos, &tbProduto,
                       {{u"CodigoProduto"_s, u"Codigo"_s, 8},
                        {u"Descricaogrupo"_s, u"Descricao Grupo"_s, 16},
                        {u"Descricao"_s, u"Descrição do Produto"_s, 36},
                        {u"quantidade"_s, u"Quantidade"_s, 10},
                        {u"cfop"_s, u"Cfop"_s, 6},
                        {u"Cst"_s, u"Cst"_s, 5},
                        {u"cson"_s, u"Cson"_s, 5},
                        {u"ncm"_s, u"Ncm"_s, 10},
                        {u"un"_s, u"Unid."_s, 6}},
                       // The stock is shown only: it changes through the stock windows, which add to it
                       // instead of overwriting what another workstation has just stored.
                       {u"cfop"_s, u"Cst"_s, u"cson"_s, u"ncm"_s, u"un"_s});

    // The navigator: first, previous, next, last, edit, save, cancel, refresh.
    auto* bottom = new QHBoxLayout;
    // The navigator is built inside a lambda that runs at once and hands back its container
    // widget.
    auto* nav = [&] {
        auto* w = new QWidget(this);
        auto* row = new QHBoxLayout(w);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(2);
        // Connects a button to a Dataset member function. Each click runs through ui::runCommand
        // and does nothing while tbProduto is closed, for example before the first load.
        const auto run = [this](QPushButton* button, void (db::Dataset::*action)()) {
            connect(button, &QPushButton::clicked, this, [this, action] {
                ui::runCommand([&] {
                    if (tbProduto.isActive())
                        (tbProduto.*action)();
                });
            });
        };
        run(navigatorButton(w, row, u"|◀"_s, u"Primeiro"_s), &db::Dataset::first);
        run(navigatorButton(w, row, u"◀"_s, u"Anterior"_s), &db::Dataset::prior);
        run(navigatorButton(w, row, u"▶"_s, u"Próximo"_s), &db::Dataset::next);
        run(navigatorButton(w, row, u"▶|"_s, u"Último"_s), &db::Dataset::last);
        run(navigatorButton(w, row, u"✎"_s, u"Alterar"_s), &db::Dataset::edit);
        run(navigatorButton(w, row, u"✔"_s, u"Gravar"_s), &db::Dataset::post);
        run(navigatorButton(w, row, u"✘"_s, u"Cancelar"_s), &db::Dataset::cancel);
        // Refresh does not call the dataset directly: carregar posts any pending edit and runs the
        // statement again.
        connect(navigatorButton(w, row, u"⟳"_s, u"Atualizar"_s), &QPushButton::clicked, this,
                [this] { ui::runCommand([this] { carregar(); }); });
        return w;
    }();
    bottom->addWidget(nav);
    bottom->addStretch();
    btnImpressao = new QPushButton(u"Impressão"_s, this);
    btnImpressao->setObjectName(u"btnImpressao"_s);
    btnFechar = new QPushButton(u"&Fechar"_s, this);
    btnFechar->setObjectName(u"btnFechar"_s);
    bottom->addWidget(btnImpressao);
    bottom->addWidget(btnFechar);
    layout->addLayout(bottom);

    // The only filter option: clicking it reloads the list.
    connect(rbGeral, &QRadioButton::clicked, this, [this] { ui::runCommand([this] { carregar(); }); });
    ui::onCommand(btnImpressao, &QPushButton::clicked, this, &TFrmFiscalErrado01::imprimir);
    // Fechar rejects the dialog, which goes through done, so a pending correction is posted before
    // closing.
    connect(btnFechar, &QPushButton::clicked, this, &QDialog::reject);
    resize(1000, 600);
}

TFrmFiscalErrado01::~TFrmFiscalErrado01() = default;

// Reopening runs the statement again, so a product corrected to the standard drops out of the
// list.
void TFrmFiscalErrado01::carregar()
{
    // A row being corrected is written before the list is read again.
    if (tbProduto.isEditing())
        tbProduto.post();
    // The dataset is closed before its statement is replaced and opened again.
    tbProduto.close();
    tbProduto.setSql(statement());
    tbProduto.open();
}

// The list is reloaded each time the window becomes active and visible, so changes stored in other
// windows show up on return.
void TFrmFiscalErrado01::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && isVisible())
        ui::runCommand([this] { carregar(); });
}

// The report gets the same tbProduto, so it prints the rows the grid shows, in the same order.
// Pending edits are posted first, and a closed dataset is loaded first.
void TFrmFiscalErrado01::imprimir()
{
    if (tbProduto.isEditing())
        tbProduto.post();
    if (!tbProduto.isActive())
        carregar();
    TRptEstoqueGeralPorGrupoNcm report(store(), tbProduto);
    report.open();
    report.preview(this);
    // The report is closed only after the preview returns.
    report.close();
}

// When the post fails, runCommand returns false and the dialog stays open with the correction
// still in the grid. tbProduto is closed only after a post succeeds, or when no edit is pending.
void TFrmFiscalErrado01::done(int result)
{
    if (tbProduto.isEditing() && !ui::runCommand([this] { tbProduto.post(); }))
        return;
    tbProduto.close();
    QDialog::done(result);
}

// --- the CEST and NCM checks

TFrmVerificarCampo::TFrmVerificarCampo(QWidget* parent, const QString& heading, const QString& datasetName,
                                       const QStringList& statement)
    : QDialog(parent)
    , consulta(&store())
{
    setWindowTitle(app::companyCaption());
    consulta.setObjectName(datasetName);
    // The statement is only set here and the query is not opened, so the grid stays empty until
    // Verificar is pressed.
    consulta.setSql(statement);
    auto* layout = new QVBoxLayout(this);
    auto* header = new QWidget(this);
    header->setObjectName(u"pnlBanda"_s);
    ui::styleTitleBand(header);
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(0, 0, 0, 0);
    pnlVerificar = new QPushButton(u"&Verificar"_s, header);
    pnlVerificar->setObjectName(u"pnlVerificar"_s);
    pnlSair = new QPushButton(u"&Sair"_s, header);
    pnlSair->setObjectName(u"pnlSair"_s);
    auto* title = new QLabel(heading, header);
    title->setAlignment(Qt::AlignCenter);
    headerRow->addWidget(pnlVerificar);
    headerRow->addWidget(title, 1);
    headerRow->addWidget(pnlSair);
    header->setAutoFillBackground(true);
    layout->addWidget(header);

    grdProdutos = new QTableView(this);
    grdProdutos->setObjectName(u"grdProdutos"_s);
    layout->addWidget(grdProdutos, 1);
    // Every shown column can be typed into except codigoproduto.
    const QStringList editable{u"descricao"_s, u"ativo"_s, u"ncm"_s,          u"cest"_s,       u"cfop"_s,
                               u"cson"_s,      u"cst"_s,   u"enviarfiscal"_s, u"enviafiscal"_s};
    attachEditableGrid(grdProdutos, &consulta,
                       {{u"codigoproduto"_s, u"Codigo"_s, 8},
                        {u"descricao"_s, u"Descrição do Produto"_s, 36},
                        {u"ativo"_s, u"Ativo"_s, 4},
                        {u"ncm"_s, u"Ncm"_s, 10},
                        {u"cest"_s, u"Cest"_s, 9},
                        {u"cfop"_s, u"Cfop"_s, 6},
                        {u"cson"_s, u"Cson"_s, 5},
                        {u"cst"_s, u"Cst"_s, 5},
                        {u"enviarfiscal"_s, u"Fiscal"_s, 5},
                        {u"enviafiscal"_s, u"Fiscal"_s, 5}},
                       editable);
    ui::onCommand(pnlVerificar, &QPushButton::clicked, this, &TFrmVerificarCampo::verificar);
    connect(pnlSair, &QPushButton::clicked, this, &QDialog::reject);
    resize(1000, 600);
}

TFrmVerificarCampo::~TFrmVerificarCampo() = default;

// Posts a pending correction, then closes and reopens the query with the same statement, so
// corrected rows drop out.
void TFrmVerificarCampo::verificar()
{
    if (consulta.isEditing())
        consulta.post();
    consulta.close();
    consulta.open();
}

void TFrmVerificarCampo::done(int result)
{
    // A correction not yet written is written before the window closes.
    if (consulta.isEditing() && !ui::runCommand([this] { consulta.post(); }))
        return;
    consulta.close();
    QDialog::done(result);
}

// In SQL, AND binds tighter than OR, so the description test applies only to a missing CEST. A
// CEST '123' is listed even with an empty description, while a null CEST is listed only when the
// description is not empty.
QStringList TFrmVerificarCest::statement()
{
    // The row key comes first: corrections are written to the product row by it.
    return {
        u"select controle,codigoproduto,descricao,ncm,cest,cst,cson,cfop,ativo,enviarfiscal,enviafiscal from produto"_s,
        u"where (length(cest)<7) or (cest is null) and ((descricao <> ''))"_s, u"order by descricao"_s};
}

// The dataset is named "MyCest"; the heading and statement are handed to the shared dialog.
TFrmVerificarCest::TFrmVerificarCest(QWidget* parent)
    : TFrmVerificarCampo(parent, u"Verificar Cest"_s, u"MyCest"_s, statement())
{}

QStringList TFrmVerificarNcm::statement()
{
    // Same precedence as the CEST check: any NCM shorter than 8 characters is listed, and a null
    // NCM only when the description is not empty.
    return {
        u"select controle,codigoproduto,descricao,ncm,cest,cst,cson,cfop,ativo,enviarfiscal,enviafiscal from produto"_s,
        u"where (length(ncm)<8) or (ncm is null) and ((descricao <> ''))"_s, u"order by descricao"_s};
}

// The dataset is named "MyNcm"; the heading and statement are handed to the shared dialog.
TFrmVerificarNcm::TFrmVerificarNcm(QWidget* parent)
    : TFrmVerificarCampo(parent, u"Verificar Ncm"_s, u"MyNcm"_s, statement())
{}

} // namespace ardeno::fiscal
