/*
 * Runs the product registry window: a product list, record tabs bound field by field to the
 * product query QRY1, stock histories and a stock chart. Its tool bar, menu and button commands go
 * to a search object, an editor and a main-product helper, all built over one shared set of
 * datasets. The constructor wires controls and fields from static tables. Then FormCreate (main
 * window) or FormCreateSecond (second instance) opens the datasets; only FormCreate checks the
 * login argument and starts the background copy forwarding. The tool bars swap between browse and
 * edit sets as QRY1's state changes, and FormClose runs once, from closeEvent.
 */
#include "TfrmProduto.h"

#include "SiblingProgram.h"
#include "StockChartView.h"
#include "app/UserRights.h"
#include "app/datamodule/TDM.h"
#include "catalogue/ClassificationPickList.h"
#include "product/CentralCopy.h"
#include "product/ProductPricing.h"
#include "product/StockChart.h"
#include "product/StockHistory.h"
#include "stock/StockModules.h"
#include "ui/Accelerators.h"
#include "ui/BackgroundWork.h"
#include "ui/Barcode.h"
#include "ui/Command.h"
#include "ui/DatasetModel.h"
#include "ui/DatasetShortcuts.h"
#include "ui/FieldBinder.h"
#include "ui/GridAttachment.h"
#include "ui/Messages.h"
#include "ui/ModalRunner.h"
#include "ui/StatusNotes.h"
#include "ui_TfrmProduto.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QDialog>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace ardeno::registry {

using product::marginText;
using product::ProductEditor;
using product::ProductSearch;

namespace {

using Column = ui::DatasetModel::Column;

// Colours of the list's price titles.
const QColor priceTitleGreen(0, 160, 0);
const QColor priceTitleLightBlue(166, 202, 240);

// Product list columns in grid order: Descrição do Produto is index 7 (widened in setUpGrids), and
// only the two price titles get a colour.
QList<Column> listColumns()
{
    // A column built without a colour keeps a default-constructed QColor as its title colour.
    const auto c = [](const char16_t* field, const char16_t* title, QColor titleColour = {}) {
        Column column{QString::fromUtf16(field), QString::fromUtf16(title)};
        column.titleColour = titleColour;
        return column;
    };
    return {c(u"CodigoProduto", u"Codigo"),
            c(u"ncm", u"Ncm"),
            c(u"cfop", u"Cfop"),
            c(u"cst", u"Cst"),
            c(u"cson", u"Cson"),
            c(u"cest", u"Cest"),
            c(u"Referencia", u"Referencia"),
            c(u"Descricao", u"Descrição do Produto"),
            c(u"quantidade", u"Quantidade"),
            c(u"Preco", u"Pr.Vista", priceTitleGreen),
            c(u"PrecoVenda", u"Pr.Venda", priceTitleLightBlue),
            c(u"Ativo", u"Ativo"),
            c(u"Descricaogrupo", u"Grupo"),
            c(u"DescricaosubGrupo", u"Sub Grupo"),
            c(u"DescricaoGrife", u"Grife"),
            c(u"codbarra", u"B.Comercial"),
            c(u"codbarrainterno", u"B.Interno"),
            c(u"codbarratrib", u"B.Tributario"),
            c(u"TipoProduto", u"T.Prod."),
            c(u"escaninho", u"Box"),
            c(u"prateleira", u"Prat."),
            c(u"gaveta", u"Gaveta")};
}

// Plain columns, field then title, with no title colour; used for the history grids.
QList<Column> columns(std::initializer_list<std::pair<const char16_t*, const char16_t*>> list)
{
    QList<Column> out;
    for (const auto& [field, title] : list)
        out.append(Column{QString::fromUtf16(field), QString::fromUtf16(title)});
    return out;
}

QList<Column> entryColumns()
{
    return columns({{u"notafiscal", u"Nº Nota"},
                    {u"Data", u"Data"},
                    {u"CodigoFornecedor", u"Código"},
                    {u"Fornecedor", u"Nome do Fornecedor"},
                    {u"Qt", u"Quantidade"},
                    {u"Preco", u"Preco R$"},
                    {u"Total", u"Total R$"},
                    {u"usuario", u"Usuário Login"},
                    {u"NFCancelada", u"NF Cancelada"},
                    {u"chavenota", u"Chave da Nota"},
                    {u"descfornecedor", u"Descrição do Produto peo Fornecedor"},
                    {u"reffornecedor", u"Ref.Fornecedor"}});
}

QList<Column> exitColumns()
{
    return columns({{u"Codigonota", u"Nº Nota"},
                    {u"nfce", u"Nfce"},
                    {u"Data", u"Data"},
                    {u"hora", u"Hora"},
                    {u"CodigoCliente", u"Código"},
                    {u"Cliente", u"Nome do Cliente"},
                    {u"Qt", u"Quantidade"},
                    {u"Preco", u"Preço"},
                    {u"Total", u"Total R$"},
                    {u"chave", u"Chave Nota"}});
}

QList<Column> supplierColumns()
{
    return columns({{u"data", u"Data"},
                    {u"CodigoFornecedor", u"Codigo"},
                    {u"Nomefor", u"Nome do Fornecedor"},
                    {u"DescricaoFornecedor", u"Descrição do Produto no Fornecedor"},
                    {u"ReferenciaFornecedor", u"Referencia"}});
}

QList<Column> transferColumns()
{
    return columns({{u"Data", u"Data"},
                    {u"hora", u"Hora"},
                    {u"Os", u"Os"},
                    {u"Codigonota", u"Nº Controle"},
                    {u"Codigoproduto", u"Codigo"},
                    {u"Produto", u"Descrição do Produto"},
                    {u"Preco", u"Preço R$"},
                    {u"Qt", u"Qtd."},
                    {u"origem", u"Origem"},
                    {u"usuario", u"Usuario"}});
}

QList<Column> serviceOrderColumns()
{
    return columns({{u"codigonota", u"Nº Controle"},
                    {u"data", u"Data"},
                    {u"hora", u"Hora"},
                    {u"codigoproduto", u"Codigo"},
                    {u"produto", u"Descrição do Produto"},
                    {u"qt", u"Qtd."},
                    {u"preco", u"Preço R$"},
                    {u"totpro", u"Total R$"}});
}

// The fields of the tab "Campos Fiscais": control, field, upper-case, at most so many characters.
struct BoundEdit
{
    // A pointer to member, resolved against this window's Ui object when the loops bind it, so the
    // one static table serves every instance.
    QLineEdit* Ui::TfrmProduto::*edit = nullptr;
    QStringView field;
    bool upperCase = false;
    // The cst, cson, PIS, COFINS and FCP entries carry 3 here; all other entries carry 0.
    int maxLength = 0;
};

// setUpFiscalTabs binds these in order. The first two name the same fields as the first two of
// productEdits, so CodigoProduto and Descricao each have two editors on QRY1.
const BoundEdit fiscalEdits[] = {
    {&Ui::TfrmProduto::dbedtCodigo, u"CodigoProduto", false, 0},
    {&Ui::TfrmProduto::dbedtDescricao, u"Descricao", false, 0},
    {&Ui::TfrmProduto::dbedtNcm, u"ncm", true, 0},
    {&Ui::TfrmProduto::dbedtCest, u"cest", false, 0},
    {&Ui::TfrmProduto::dbedtCfop, u"cfop", false, 0},
    {&Ui::TfrmProduto::dbedtCst, u"cst", false, 3},
    {&Ui::TfrmProduto::dbedtCodAlq, u"codalq", false, 0},
    {&Ui::TfrmProduto::dbedtOrigemMercadoria, u"OrigemMercadoria", false, 0},
    {&Ui::TfrmProduto::dbedtCson, u"cson", false, 3},
    {&Ui::TfrmProduto::dbedtPis, u"cPIS", false, 3},
    {&Ui::TfrmProduto::dbedtCofins, u"cCOFINS", false, 3},
    {&Ui::TfrmProduto::dbedtOCustos, u"cCOFINS", false, 3},
    {&Ui::TfrmProduto::dbedtMva, u"mva", false, 0},
    {&Ui::TfrmProduto::dbedtPercFcp, u"PercFCP", false, 3},
    {&Ui::TfrmProduto::dbedtAliqIcmsEfet, u"ALIQ_ICMS_EFET", false, 0},
    {&Ui::TfrmProduto::dbedtAliqRedIcmsEfet, u"ALIQ_RED_ICMS_EFET", false, 0},
    {&Ui::TfrmProduto::dbedtVBCSTRet, u"vBCSTRet", false, 0},
    {&Ui::TfrmProduto::dbedtVICMSSTRet, u"vICMSSTRet", false, 0},
    // tab "Monofásicos"
    {&Ui::TfrmProduto::dbedtAliqAdRem, u"ALIQ_ADREMICMS", false, 0},
    {&Ui::TfrmProduto::dbedtAliqMonoDif, u"ALIQ_ICMS_MONO_DIF", false, 0},
    {&Ui::TfrmProduto::dbedtAliqAdRemRet, u"ALIQ_ADREMICMSRET", false, 0},
    {&Ui::TfrmProduto::dbedtAliqAdRemReten, u"ALIQ_ADREMICMSRETEN", false, 0},
    {&Ui::TfrmProduto::dbedtAliqAdRemRed, u"ALIQ_adRemICMSRed", false, 0},
};

// The fields of the tab "Dados do Produto".
const BoundEdit productEdits[] = {
    {&Ui::TfrmProduto::dbedtCodigoProduto, u"CodigoProduto", false, 0},
    {&Ui::TfrmProduto::dbedtDescricaoProduto, u"Descricao", true, 0},
    {&Ui::TfrmProduto::dbedtReferencia, u"Referencia", true, 0},
    {&Ui::TfrmProduto::dbedtRefFornecedor, u"reffornecedor", false, 0},
    {&Ui::TfrmProduto::dbedtCodigoSubGrupo, u"CodigoSubGrupo", false, 0},
    {&Ui::TfrmProduto::dbedtDescricaosubGrupo, u"DescricaosubGrupo", false, 0},
    {&Ui::TfrmProduto::dbedtCodigoGrupo, u"CodigoGrupo", false, 0},
    {&Ui::TfrmProduto::dbedtDescricaogrupo, u"Descricaogrupo", false, 0},
    {&Ui::TfrmProduto::dbedtCodigoGrife, u"CodigoGrife", false, 0},
    {&Ui::TfrmProduto::dbedtDescricaoGrife, u"DescricaoGrife", false, 0},
    {&Ui::TfrmProduto::dbedtDescricaoFornecedor, u"DescricaoFornecedor", false, 0},
    {&Ui::TfrmProduto::dbedtDTULTE_PRO, u"DTULTE_PRO", false, 0},
    {&Ui::TfrmProduto::dbedtquantidadenaofiscal, u"Quantidade", false, 0},
    {&Ui::TfrmProduto::dbedtQuantEmbalagemVenda, u"QuantEmbalagemVenda", false, 0},
    {&Ui::TfrmProduto::dbedtQtMinima, u"QtMinima", false, 0},
    {&Ui::TfrmProduto::dbedtestoquemaximo, u"estoquemaximo", false, 0},
    {&Ui::TfrmProduto::dbedtPrecoCusto, u"PrecoCusto", false, 0},
    {&Ui::TfrmProduto::dbedtbPercIPItPrd, u"bPercIPItPrd", false, 0},
    {&Ui::TfrmProduto::dbedtbPercFretetPrd, u"bPercFretetPrd", false, 0},
    {&Ui::TfrmProduto::dbedtbPercICMStPrd, u"bPercICMStPrd", false, 0},
    {&Ui::TfrmProduto::dbedtbPercDivtPrd, u"bPercDivtPrd", false, 0},
    {&Ui::TfrmProduto::dbedtmargeminversa, u"margeminversa", false, 0},
    {&Ui::TfrmProduto::dbedtbPercReajtPrd, u"bPercReajtPrd", false, 0},
    {&Ui::TfrmProduto::dbedtmcompras, u"mcompras", false, 0},
    {&Ui::TfrmProduto::dbedtcustototalestoque, u"custototalestoque", false, 0},
    {&Ui::TfrmProduto::dbedtPrVenda, u"PrVenda", false, 0},
    {&Ui::TfrmProduto::dbedtPreco, u"Preco", false, 0},
    {&Ui::TfrmProduto::dbedtPrecoVenda, u"PrecoVenda", false, 0},
    {&Ui::TfrmProduto::dbedtprecopromocao, u"precopromocao", false, 0},
    {&Ui::TfrmProduto::dbedtquantpromocao, u"quantpromocao", false, 0},
    {&Ui::TfrmProduto::dbedtdescri, u"descri", true, 0},
    {&Ui::TfrmProduto::dbedtdescri1, u"descri1", true, 0},
    {&Ui::TfrmProduto::dbedtcodbarra, u"codbarra", false, 0},
    {&Ui::TfrmProduto::dbedtcodbarratrib, u"codbarratrib", false, 0},
    {&Ui::TfrmProduto::dbedtcodbarrainterno, u"codbarrainterno", false, 0},
    {&Ui::TfrmProduto::dbedtescaninho, u"escaninho", true, 0},
    {&Ui::TfrmProduto::dbedtprateleira, u"prateleira", true, 0},
    {&Ui::TfrmProduto::dbedtgaveta, u"gaveta", true, 0},
    {&Ui::TfrmProduto::dbedtbalcao, u"balcao", true, 0},
    {&Ui::TfrmProduto::dbedtgancho, u"gancho", true, 0},
    {&Ui::TfrmProduto::dbedtpainel, u"painel", true, 0},
};

// The choices of the product tab, stored as one-letter codes.
struct BoundChoice
{
    // The radio group is reached through the Ui object, as with BoundEdit; each choice pairs a
    // caption with the one-letter code stored.
    QGroupBox* Ui::TfrmProduto::*group = nullptr;
    QString field;
    QList<ui::Choice> choices;
};

// The caption comes first and the stored code second: "S" for Sim, "N" for Não.
QList<ui::Choice> yesNo()
{
    return {{u"Sim"_s, u"S"_s}, {u"Não"_s, u"N"_s}};
}

// The controls whose figures a user without the right to see costs finds blacked out.
QLineEdit* Ui::TfrmProduto::*const costControls[] = {
    &Ui::TfrmProduto::dbedtPrecoCusto,     &Ui::TfrmProduto::dbedtbPercIPItPrd,
    &Ui::TfrmProduto::dbedtmcompras,       &Ui::TfrmProduto::dbedtcustototalestoque,
    &Ui::TfrmProduto::dbedtbPercFretetPrd, &Ui::TfrmProduto::dbedtbPercDivtPrd,
    &Ui::TfrmProduto::dbedtbPercICMStPrd,  &Ui::TfrmProduto::dbedtbPercReajtPrd,
    &Ui::TfrmProduto::dbedtPrVenda,
};

// Commands that open the window of a module (the module table says how).
struct ModuleCommand
{
    // A tool bar action and its menu twin (actGrupo and mnuGrupo, say) appear as separate entries;
    // each gets its own connection in connectCommands, and all of them call open().
    QAction* Ui::TfrmProduto::*action;
    Module module;
};

const ModuleCommand moduleCommands[] = {
    {&Ui::TfrmProduto::actExcluir, Module::ExclusaoProduto},
    {&Ui::TfrmProduto::actSubGrupo, Module::CadastroSubGrupo},
    {&Ui::TfrmProduto::mnuSubGrupo, Module::CadastroSubGrupo},
    {&Ui::TfrmProduto::actGrupo, Module::CadastroGrupo},
    {&Ui::TfrmProduto::mnuGrupo, Module::CadastroGrupo},
    {&Ui::TfrmProduto::actGrife, Module::CadastroGrife},
    {&Ui::TfrmProduto::mnuGrife, Module::CadastroGrife},
    {&Ui::TfrmProduto::mnuCorrigirGrupos, Module::CorrecaoGrupos},
    {&Ui::TfrmProduto::actAssociar, Module::AssociacaoFornecedor},
    {&Ui::TfrmProduto::mnuAssociar, Module::AssociacaoFornecedor},
    {&Ui::TfrmProduto::mnuImposto, Module::DadosFiscais},
    {&Ui::TfrmProduto::actTroca, Module::TrocaProdutos},
    {&Ui::TfrmProduto::actTransferencia, Module::Transferencia},
    {&Ui::TfrmProduto::mnuTransferencia, Module::Transferencia},
    {&Ui::TfrmProduto::actMontagem, Module::Montagem},
    {&Ui::TfrmProduto::mnuMontagem, Module::Montagem},
    {&Ui::TfrmProduto::actFabricacao, Module::Fabricacao},
    {&Ui::TfrmProduto::mnuFabricacao, Module::Fabricacao},
    {&Ui::TfrmProduto::relProdutosEstoquePreco, Module::RelatorioProdutosEstoquePreco},
    {&Ui::TfrmProduto::relEtiquetas, Module::Etiquetas},
    {&Ui::TfrmProduto::relPosicaoEstoque, Module::PosicaoEstoque},
    {&Ui::TfrmProduto::relVerificaCest, Module::VerificacaoCest},
    {&Ui::TfrmProduto::relVerificaNcm, Module::VerificacaoNcm},
    {&Ui::TfrmProduto::popDuplicar, Module::DuplicacaoProduto},
    {&Ui::TfrmProduto::popBuscaFechamento, Module::BuscaFechamento},
    {&Ui::TfrmProduto::popRelatorioFechamento, Module::RelatorioFechamento},
};

// Ties each search button to the kind of search it runs on the text of edtLocalizar.
struct SearchButton
{
    QPushButton* Ui::TfrmProduto::*button;
    ProductSearch::Button search;
};

// The order counts twice: connectSearch binds each button here to its kind, and setUpAccelerators
// passes the buttons in this order, so the earlier button takes a shared letter.
const SearchButton searchButtons[] = {
    {&Ui::TfrmProduto::SpeedButton5, ProductSearch::Button::Codigo},
    {&Ui::TfrmProduto::SpeedButton7, ProductSearch::Button::Descricao},
    {&Ui::TfrmProduto::TSpeedButton17, ProductSearch::Button::Referencia},
    {&Ui::TfrmProduto::TSpeedButton11, ProductSearch::Button::Grupo},
    {&Ui::TfrmProduto::TSpeedButton12, ProductSearch::Button::SubGrupo},
    {&Ui::TfrmProduto::TSpeedButton13, ProductSearch::Button::Grife},
    {&Ui::TfrmProduto::TSpeedButton15, ProductSearch::Button::BarraComercial},
    {&Ui::TfrmProduto::BitBtn1, ProductSearch::Button::BarraInterno},
    {&Ui::TfrmProduto::BitBtn2, ProductSearch::Button::BarraTributario},
};

} // namespace

// m_datasets is built over the store before m_search, m_editor and m_mainProduct, which depend on
// it. The hooks given to them capture this and reach widgets that exist only after setupUi in the
// body, so none of them may run before that call.
TfrmProduto::TfrmProduto(db::Connection& store, QWidget* parent)
    : QMainWindow(parent)
    , m_store(store)
    , m_ui(std::make_unique<Ui::TfrmProduto>())
    , m_datasets(&store)
    , m_search(m_datasets,
               ProductSearch::WindowHooks{[this] { m_ui->PageControl1->setCurrentWidget(m_ui->tsListagem); },
                                          [this] { m_ui->edtLocalizar->setFocus(); }})
    , m_editor(m_datasets, ProductEditor::WindowHooks{
                               [this] { m_ui->PageControl1->setCurrentWidget(m_ui->tsListagem); },
                               [this] { m_ui->PageControl1->setCurrentWidget(m_ui->tsDados); },
                               [this] { m_ui->dbedtDescricaoProduto->setFocus(); },
                               [this] { showEditToolbars(); }, [this] { restoreBrowseToolbars(); },
                               [this](bool visible) { m_ui->CurrencyEdit4->setVisible(visible); },
                               [this](double margin) { m_ui->CurrencyEdit4->setText(marginText(margin)); },
                               [this] { return m_ui->dbedtcodbarra->text(); },
                               [this](const QString& code) { m_ui->ACBrEANCodBarra->setCode(code); }})
    , m_mainProduct(m_datasets, m_editor,
                    product::MainProduct::WindowHooks{[this] { return m_ui->lblUsuario->text(); },
                                                      [this] { return m_ui->edtLocalizar->text(); },
                                                      [this](const QString& code) {
                                                          // The code is put in the search field and then
                                                          // searched by code, so the list moves to that
                                                          // product.
                                                          m_ui->edtLocalizar->setText(code);
                                                          m_search.search(ProductSearch::Button::Codigo,
                                                                          code);
                                                      }})
{
    // Every setUp step below uses widgets created here, so this call must stay first.
    m_ui->setupUi(this);
    setObjectName(u"frmProduto"_s);
    ui::upperCaseInput(m_ui->edtLocalizar);
    setUpGrids();
    setUpFiscalTabs();
    setUpProductTab();
    setUpStockChart();
    setUpMenus();
    // Installs the dataset keys for the window; the two handlers that follow decide what Delete
    // and Post do, a false return leaving the key to the default handling.
    ui::installDatasetShortcuts(this);
    ui::handleDatasetAction(this, ui::DatasetAction::Delete,
                            [this](db::Dataset& dataset) { return deleteKey(dataset); });
    // The product's post key stores it as the save command's posts do: a new product's row, its code and
    // its copy request in one unit of work, never its row without its code.
    ui::handleDatasetAction(this, ui::DatasetAction::Post, [this](db::Dataset& dataset) {
        // Only the product query is posted through the editor; the posts of the history datasets
        // keep their default handling.
        if (&dataset != &m_datasets.QRY1)
            return false;
        m_editor.post();
        return true;
    });
    setUpAccelerators();
    connectSearch();
    connectCommands();
    // The tool bars follow QRY1's edit state from now on; the direct call sets them for the state
    // at construction.
    connect(&m_datasets.QRY1, &db::Dataset::stateChanged, this, &TfrmProduto::updateToolbars);
    updateToolbars();
}

TfrmProduto::~TfrmProduto() = default;

void TfrmProduto::setUpGrids()
{
    // The list's number formats are declared on QRY1 itself (ProductDatasets).

    ui::DatasetModel* list = ui::attachListGrid(m_ui->CRDBGrid3, &m_datasets.QRY1, listColumns());
    // Colours whole rows by TipoProduto and os, a missing field counting as empty text. When
    // rowColour gives a colour it becomes the background and the text turns black; otherwise, and
    // for any role other than the two colour roles, the default styling applies.
    list->setRowStyle([list](int row, int role) -> QVariant {
        if (role != Qt::BackgroundRole && role != Qt::ForegroundRole)
            return {};
        db::Dataset* dataset = list->dataset();
        const int tipo = dataset->fieldIndex(u"TipoProduto");
        const int os = dataset->fieldIndex(u"os");
        const auto colour =
            ProductSearch::rowColour(tipo < 0 ? QString() : dataset->value(row, tipo).toString(),
                                     os < 0 ? QString() : dataset->value(row, os).toString());
        if (!colour)
            return {};
        return role == Qt::BackgroundRole ? QVariant(*colour) : QVariant(QColor(Qt::black));
    });
    // Section 7 is Descrição do Produto in listColumns' order.
    m_ui->CRDBGrid3->horizontalHeader()->resizeSection(7, 420);

    ui::attachListGrid(m_ui->grdEntrada, &m_datasets.MyEntrada, entryColumns());
    ui::attachListGrid(m_ui->grdSaida, &m_datasets.mySaida, exitColumns());
    ui::attachListGrid(m_ui->grdProdForn, &m_datasets.MyProdForn, supplierColumns());
    ui::attachListGrid(m_ui->grdTransferencia, &m_datasets.tbTransferencia, transferColumns());
    ui::attachListGrid(m_ui->grdOs, &m_datasets.tbOs, serviceOrderColumns());
    ui::attachListGrid(m_ui->grdEstoque, &m_datasets.MyEstoque,
                       columns({{u"Data", u"Data"}, {u"Hora", u"Hora"}, {u"Quantidade", u"Qtd.Fiscal"}}));
    // Each history grid and the product list get the dataset keys, so Delete on a history row
    // reaches deleteKey.
    for (QTableView* view : {m_ui->grdEntrada, m_ui->grdSaida, m_ui->grdProdForn, m_ui->grdTransferencia,
                             m_ui->grdOs, m_ui->grdEstoque})
        ui::DatasetKeyFilter::install(view);
}

void TfrmProduto::setUpFiscalTabs()
{
    db::Query* QRY1 = &m_datasets.QRY1;
    for (const BoundEdit& b : fiscalEdits) {
        // Reaches the control through the pointer to member; each binder is created with new and
        // given no parent here.
        QLineEdit* edit = (*m_ui).*(b.edit);
        new ui::LineEditBinder(QRY1, b.field.toString(), edit, {b.upperCase, b.maxLength});
        ui::DatasetKeyFilter::install(edit);
    }
    // The empty first entry stands for 0, so a product without a reason shows a blank choice.
    new ui::ComboBinder(
        QRY1, u"MOTIVO_ADREMICMSRED"_s, m_ui->cbMotivoAdRem,
        {{QString(), 0}, {u"1 - TRANSPORTE COLETIVO DE PASSAGEIROS "_s, 1}, {u"9 - OUTROS"_s, 9}});
    ui::DatasetKeyFilter::install(m_ui->cbMotivoAdRem);
    // The window filters this field's events; eventFilter turns its double-click into the NCM
    // lookup.
    m_ui->dbedtNcm->installEventFilter(this); // a double-click opens the NCM lookup
}

void TfrmProduto::setUpStockChart()
{
    // The chart tab is built in code and placed right after the service-order tab.
    auto* tab = new QWidget;
    tab->setObjectName(u"tsGraficoEstoque"_s);
    auto* layout = new QVBoxLayout(tab);
    m_stockChart = new StockChartView(tab);
    m_stockChart->setObjectName(u"chtEstoque"_s);
    layout->addWidget(m_stockChart);
    m_ui->PageControl1->insertTab(m_ui->PageControl1->indexOf(m_ui->tsOs) + 1, tab, u"Gráfico de Estoque"_s);
    // The histories re-read themselves when the product changes: the chart follows once they did.
    const auto later = [this] {
        // Coalesces redraws. A burst of signals, such as one product change resetting several
        // histories, sets the flag once and draws a single chart on the next event-loop turn,
        // after the histories have re-read. While another tab is showing nothing is drawn;
        // switching to the chart tab fires currentChanged and draws it then.
        if (m_stockChartPending || m_ui->PageControl1->currentWidget() != m_stockChart->parentWidget())
            return;
        m_stockChartPending = true;
        QTimer::singleShot(0, this, [this] {
            m_stockChartPending = false;
            showStockChart();
        });
    };
    for (db::Dataset* ds :
         std::initializer_list<db::Dataset*>{&m_datasets.QRY1, &m_datasets.MyEntrada, &m_datasets.mySaida,
                                             &m_datasets.tbTransferencia, &m_datasets.MyEstoque}) {
        connect(ds, &db::Dataset::rowsReset, this, later);
        connect(ds, &db::Dataset::currentRowChanged, this, later);
    }
    connect(m_ui->PageControl1, &QTabWidget::currentChanged, this, later);
}

void TfrmProduto::showStockChart()
{
    db::Query& products = m_datasets.QRY1;
    // With no open list or no current product, the chart only shows the "nenhum produto" note.
    if (!products.isActive() || !products.hasCurrentRow()) {
        m_stockChart->showLevels({}, u"nenhum produto"_s);
        return;
    }
    const double code = products.field(u"CodigoProduto").asFloat();
    // The closings of the last lookup count only when they are this product's.
    std::vector<product::StockClosing> closings;
    const db::Query& found = m_datasets.MyEstoque;
    const int codeField = found.isActive() ? found.fieldIndex(u"Codigoproduto") : -1;
    // Closings count only when the first lookup row carries this product's code. For example,
    // after looking up product 12 and moving to product 15, the rows still say 12 and the chart
    // shows no closings. A closed lookup or a missing Codigoproduto field (index -1) also leaves
    // them out.
    if (codeField >= 0 && found.rowCount() > 0 && found.value(0, codeField).toDouble() == code)
        closings = product::stockClosings(&found);
    // The movements of the entry, exit and transfer histories are combined with the closings, the
    // product's current Quantidade and the present time into the levels.
    const auto levels = product::stockLevels(
        product::stockMovements(&m_datasets.MyEntrada, &m_datasets.mySaida, &m_datasets.tbTransferencia),
        std::move(closings), products.field(u"Quantidade").asFloat(), QDateTime::currentDateTime());
    // The chart title reads code, then the trimmed description, such as "123 - PARAFUSO".
    m_stockChart->showLevels(levels, u"%1 - %2"_s.arg(products.field(u"CodigoProduto").asString(),
                                                      products.field(u"Descricao").asString().trimmed()));
}

void TfrmProduto::setUpProductTab()
{
    db::Query* QRY1 = &m_datasets.QRY1;
    for (const BoundEdit& b : productEdits) {
        QLineEdit* edit = (*m_ui).*(b.edit);
        new ui::LineEditBinder(QRY1, b.field.toString(), edit, {b.upperCase, b.maxLength});
        ui::DatasetKeyFilter::install(edit);
    }
    // The unit is chosen from myqryUn: the list shows descricao and UnidAbrev is stored in UN.
    new ui::LookupComboBinder(QRY1, u"UN"_s, m_ui->dblcbUnidade, &m_datasets.myqryUn, u"descricao"_s,
                              u"UnidAbrev"_s);
    const BoundChoice choices[] = {
        {&Ui::TfrmProduto::rgAtivo, u"Ativo"_s, {{u"Ativo"_s, u"S"_s}, {u"Não Ativo"_s, u"N"_s}}},
        {&Ui::TfrmProduto::rgbalanca, u"balanca"_s, yesNo()},
        {&Ui::TfrmProduto::rgTipoProduto,
         u"TipoProduto"_s,
         {{u"Fiscal"_s, u"F"_s}, {u"Não Fiscal"_s, u"N"_s}, {u"Ambos"_s, u"A"_s}}},
        {&Ui::TfrmProduto::rgenviarfiscal, u"enviarfiscal"_s, yesNo()},
        {&Ui::TfrmProduto::rgpromocao, u"promocao"_s, yesNo()},
    };
    // Every radio group stores the one-letter code of the checked choice in its QRY1 field.
    for (const BoundChoice& c : choices)
        new ui::RadioGroupBinder(QRY1, c.field, (*m_ui).*(c.group), c.choices);
    // The window watches this field; a double-click on it leads to the stock-change module.
    m_ui->dbedtquantidadenaofiscal->installEventFilter(this); // a double-click changes the stock
    // The period of the average cost: today to today at start.
    m_ui->Dti->setDate(QDate::currentDate());
    m_ui->Dtf->setDate(QDate::currentDate());
    m_ui->btnCustoMedio->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
    new ui::MemoBinder(QRY1, u"Aplicacao"_s, m_ui->dbmemAplicacao);
    ui::DatasetKeyFilter::install(m_ui->dbmemAplicacao);

    // The computed margin of the cash price: shown only while a listed product is edited.
    m_ui->CurrencyEdit4->setText(marginText(0));
    m_ui->CurrencyEdit4->setVisible(false);
    // Leaving the cash price field makes the editor recompute the margin.
    ui::onCommand(m_ui->dbedtPreco, &QLineEdit::editingFinished, this,
                  [this] { m_editor.edtPrecoVistaExit(); });

    // The drawn EAN-13 symbol follows the product's bar code.
    for (auto signal : {&db::Dataset::currentRowChanged, &db::Dataset::rowsReset, &db::Dataset::stateChanged})
        connect(QRY1, signal, this, &TfrmProduto::showCodBarra);
    connect(QRY1, &db::Dataset::rowChanged, this, &TfrmProduto::showCodBarra);

    // Each time the data tab comes up, tsDadosShow checks again whether the costs must be blacked
    // out.
    connect(m_ui->PageControl1, &QTabWidget::currentChanged, this, [this] {
        if (m_ui->PageControl1->currentWidget() == m_ui->tsDados)
            ui::runCommand([this] { tsDadosShow(); });
    });
    ui::onCommand(m_ui->btnGerar, &QPushButton::clicked, this, [this] { m_editor.btnGerarClick(); });
    ui::onCommand(m_ui->btnSubGrupo, &QPushButton::clicked, this, &TfrmProduto::btnSubGrupoClick);
    ui::onCommand(m_ui->btnGrupo, &QPushButton::clicked, this, &TfrmProduto::btnGrupoClick);
    ui::onCommand(m_ui->btnGrife, &QPushButton::clicked, this, &TfrmProduto::btnGrifeClick);
    // Binds a button to open a module, so the four include and associate buttons share one lambda.
    const auto module = [this](QAbstractButton* button, Module which) {
        ui::onCommand(button, &QAbstractButton::clicked, this, [this, which] { open(which); });
    };
    module(m_ui->btnIncluirSubGrupo, Module::CadastroSubGrupo);
    module(m_ui->btnIncluirGrupo, Module::CadastroGrupo);
    module(m_ui->btnIncluirGrife, Module::CadastroGrife);
    module(m_ui->btnAssociarProdutos, Module::AssociacaoProdutoAtual);
}

void TfrmProduto::setUpMenus()
{
    m_relatorioMenu = new QMenu(this);
    const QList<QAction*> reports{m_ui->relProdutosEstoquePreco, m_ui->relEtiquetas,
                                  m_ui->relPosicaoEstoque,       m_ui->relAtualizaNcm,
                                  m_ui->relVerificaCest,         m_ui->relVerificaNcm};
    // The reports appear in this order with a separator between each pair, never before the first.
    for (QAction* report : reports) {
        if (report != reports.first())
            m_relatorioMenu->addSeparator();
        m_relatorioMenu->addAction(report);
    }
    m_ui->actRelatorio->setMenu(m_relatorioMenu);
    // With InstantPopup, clicking the report button opens the menu at once instead of waiting for
    // a long press.
    if (auto* button = qobject_cast<QToolButton*>(m_ui->tbPrincipal->widgetForAction(m_ui->actRelatorio)))
        button->setPopupMode(QToolButton::InstantPopup);

    m_listMenu = new QMenu(this);
    m_listMenu->addAction(m_ui->popDuplicar);
    m_listMenu->addAction(m_ui->popEntradaRapida);
    m_listMenu->addSeparator();
    m_listMenu->addAction(m_ui->popEntradaAvulsa);
    m_listMenu->addAction(m_ui->popSaidaAvulsa);
    // The request gives a position in the viewport's coordinates; mapping it to the screen puts
    // the menu under the pointer.
    connect(m_ui->CRDBGrid3, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { m_listMenu->popup(m_ui->CRDBGrid3->viewport()->mapToGlobal(at)); });

    m_closingsMenu = new QMenu(this);
    m_closingsMenu->addAction(m_ui->popBuscaFechamento);
    m_closingsMenu->addAction(m_ui->popRelatorioFechamento);
    connect(m_ui->grdEstoque, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        m_closingsMenu->popup(m_ui->grdEstoque->viewport()->mapToGlobal(at));
    });
}

void TfrmProduto::setUpAccelerators()
{
    // The index letters "&A" to "&Z" are captions, not commands: their underlined letter takes no key.
    for (int i = 0; i < 26; ++i)
        findChild<QToolButton*>(u"RxLabel%1"_s.arg(i + 2))->setShortcut(QKeySequence());
    // Alt+letter reaches the search button whose caption carries it, before the menu bar's commands of
    // the same letter; "Por &Codigo" comes before "Barra &Comercial" and takes the C.
    QList<QAbstractButton*> buttons;
    for (const SearchButton& b : searchButtons)
        buttons.append((*m_ui).*(b.button));
    // The buttons are handed over in searchButtons' order, which decides who takes a letter two
    // captions share.
    new ui::ButtonAccelerators(this, buttons);
}

void TfrmProduto::connectSearch()
{
    for (const SearchButton& b : searchButtons) {
        const ProductSearch::Button which = b.search;
        ui::onCommand((*m_ui).*(b.button), &QPushButton::clicked, this,
                      [this, which] { m_search.search(which, m_ui->edtLocalizar->text()); });
    }
    // Label i+2 carries letter 'A'+i: i = 0 gives RxLabel2 and A, and i = 25 gives RxLabel27 and
    // Z.
    for (int i = 0; i < 26; ++i) {
        auto* label = findChild<QToolButton*>(u"RxLabel%1"_s.arg(i + 2));
        const QChar letter(u'A' + i);
        connect(label, &QToolButton::clicked, this, [this, letter] {
            // The letter goes into the search field and the list tab comes to the front before the
            // letter search runs.
            m_ui->edtLocalizar->setText(letter);
            m_ui->PageControl1->setCurrentWidget(m_ui->tsListagem);
            ui::runCommand([&] { m_search.searchLetter(letter); });
        });
    }
    // Each button's id is its ListingOrder value, cast back when clicked, so the order of these
    // two calls does not matter.
    auto* order = new QButtonGroup(this);
    order->addButton(m_ui->rbFiscal, static_cast<int>(ProductSearch::ListingOrder::Fiscal));
    order->addButton(m_ui->rbNaoFiscal, static_cast<int>(ProductSearch::ListingOrder::NaoFiscal));
    connect(order, &QButtonGroup::idClicked, this, [this](int id) {
        ui::runCommand([&] { m_search.listInOrder(static_cast<ProductSearch::ListingOrder>(id)); });
    });
    ui::onCommand(m_ui->Panel3, &QPushButton::clicked, this,
                  [this] { m_search.listPanel(ProductSearch::Panel::Fiscal); });
    ui::onCommand(m_ui->Panel4, &QPushButton::clicked, this,
                  [this] { m_search.listPanel(ProductSearch::Panel::NaoFiscalEAmbos); });
    // A double-click on a product shows its data.
    connect(m_ui->CRDBGrid3, &QAbstractItemView::doubleClicked, this, &TfrmProduto::CRDBGrid3DblClick);
}

void TfrmProduto::connectCommands()
{
    // Binds an action to a member handler of the window; editorCommand below does the same for the
    // editor's handlers.
    const auto on = [this](QAction* action, void (TfrmProduto::*handler)()) {
        ui::onCommand(action, &QAction::triggered, this, handler);
    };
    on(m_ui->actPrimeiro, &TfrmProduto::actPrimeiroClick);
    on(m_ui->mnuPrimeiro, &TfrmProduto::actPrimeiroClick);
    on(m_ui->actAnterior, &TfrmProduto::actAnteriorClick);
    on(m_ui->mnuAnterior, &TfrmProduto::actAnteriorClick);
    on(m_ui->actProximo, &TfrmProduto::actProximoClick);
    on(m_ui->mnuProximo, &TfrmProduto::actProximoClick);
    on(m_ui->actUltimo, &TfrmProduto::actUltimoClick);
    on(m_ui->mnuUltimo, &TfrmProduto::actUltimoClick);
    on(m_ui->actAtualizar, &TfrmProduto::actAtualizarClick);
    on(m_ui->mnuAtualizar, &TfrmProduto::actAtualizarClick);
    on(m_ui->actFechar, &TfrmProduto::actFecharClick);
    // Unlike actFechar, the menu's close leaves disconnecting to FormClose.
    on(m_ui->mnuFechar, &TfrmProduto::mnuFecharClick);
    on(m_ui->mnuTroca, &TfrmProduto::mnuTrocaClick);
    on(m_ui->actImposto, &TfrmProduto::actImpostoClick);
    on(m_ui->popEntradaRapida, &TfrmProduto::popEntradaRapidaClick);
    on(m_ui->mnuExcluir, &TfrmProduto::mnuExcluirClick);
    ui::onCommand(m_ui->btnCustoMedio, &QPushButton::clicked, this, &TfrmProduto::btnCustoMedioClick);
    // The handler is a pointer to a ProductEditor member, called on m_editor when the action
    // fires.
    const auto editorCommand = [this](QAction* action, void (ProductEditor::*handler)()) {
        ui::onCommand(action, &QAction::triggered, this, [this, handler] { (m_editor.*handler)(); });
    };
    editorCommand(m_ui->actIncluir, &ProductEditor::actIncluirClick);
    editorCommand(m_ui->mnuIncluir, &ProductEditor::actIncluirClick);
    editorCommand(m_ui->actSalvar, &ProductEditor::actSalvarClick);
    editorCommand(m_ui->actCancelar, &ProductEditor::actCancelarClick);
    ui::onCommand(m_ui->btnX, &QToolButton::clicked, this, &TfrmProduto::actFecharClick);
    // "Importação" has no action.

    for (const ModuleCommand& c : moduleCommands) {
        const Module which = c.module;
        ui::onCommand((*m_ui).*(c.action), &QAction::triggered, this, [this, which] { open(which); });
    }
    ui::onCommand(m_ui->btnTestar, &QPushButton::clicked, this, [this] { open(Module::ConsultaGtin); });
    ui::onCommand(m_ui->btnConsultar, &QPushButton::clicked, this, [this] { open(Module::ListaNcmProduto); });

    // The sibling programs and tools.
    const auto incomingInvoices = [] {
        // The login is passed as the only argument, and the window waits here until that program
        // ends.
        ui::runCommand([] { SiblingProgram::fendral().runAndWait({app::loginName()}); });
    };
    connect(m_ui->actEntrada, &QAction::triggered, this, incomingInvoices);
    connect(m_ui->mnuEntrada, &QAction::triggered, this, incomingInvoices);
    connect(m_ui->popEntradaAvulsa, &QAction::triggered, this, incomingInvoices);
    ui::onCommand(m_ui->popSaidaAvulsa, &QAction::triggered, this,
                  [] { SiblingProgram::molvek().runAndWait({app::loginName()}); });
    // The tools start by name, without arguments and without waiting; a failure to start shows
    // nothing.
    connect(m_ui->mnuConsultaNcm, &QAction::triggered, this,
            [] { SiblingProgram::startTool(u"AcbrNcmDemo"_s); });
    connect(m_ui->relAtualizaNcm, &QAction::triggered, this,
            [] { SiblingProgram::startTool(u"Norvane.exe"_s); });
}

void TfrmProduto::updateToolbars()
{
    if (m_datasets.QRY1.isEditing())
        showEditToolbars();
    else
        restoreBrowseToolbars();
}

void TfrmProduto::showEditToolbars()
{
    m_ui->tbPrincipal->setVisible(false);
    m_ui->tbNavegacao->setVisible(false);
    m_ui->tbGravacao->setVisible(true);
}

void TfrmProduto::restoreBrowseToolbars()
{
    m_ui->tbGravacao->setVisible(false);
    m_ui->tbPrincipal->setVisible(true);
    m_ui->tbNavegacao->setVisible(true);
}

// Joins the fixed prefix, the login, the store name and the database name with " - " between them.
QString TfrmProduto::captionFor(const QString& login, const QString& storeName, const QString& database)
{
    return u"Versão Data 05-04-2025 / 19:30 - Nome do Usuario : "_s + login + u" - "_s + storeName +
           u" - "_s + database;
}

bool TfrmProduto::FormCreate(const QStringList& arguments)
{
    m_ui->CurrencyEdit4->setVisible(false);
    // The login is the argument at index 2; value() gives an empty string for a shorter list, so
    // two arguments count as no login.
    const QString login = arguments.value(2);
    if (login.isEmpty()) {
        ui::showMessage(u"Este sistema só pode ser executado através dos aplicativos da QUELVO."_s,
                        u"Erro de Inicialização"_s, QMessageBox::Warning);
        return false;
    }
    // The login is stored before the startup work, which reads it through app::loginName.
    app::setLoginName(login);
    ui::runCommand([this, &login] {
        app::TDM& dm = app::dm();
        app::runStartupUserQuery(dm.tbsetup_i);
        // Only where the store allows it does the quantity lead to the stock change.
        m_ui->dbedtquantidadenaofiscal->setEnabled(app::isYes(dm.settings.SENHAALTERACAOPRODUTO));
        m_ui->PageControl1->setCurrentWidget(m_ui->tsListagem);
        const QString storeName = dm.storeIdentity().configuredName;
        m_editor.setStoreName(storeName);
        setWindowTitle(captionFor(login, storeName, dm.settings.LOCAL.BANCO));
        // The datasets open last, after the store name and the title are set.
        m_datasets.openAtStart();
    });
    // Only the main instance reaches this step; FormCreateSecond starts no status notes and no
    // copy forwarding.
    setUpBackgroundWork();
    return true;
}

void TfrmProduto::setUpBackgroundWork()
{
    m_statusNotes = new QLabel(this);
    m_statusNotes->setObjectName(u"lblStatusNotes"_s);
    m_statusNotes->setWordWrap(false);
    statusBar()->addWidget(m_statusNotes, 1);
    connect(&ui::StatusNotes::instance(), &ui::StatusNotes::changed, this, &TfrmProduto::showStatusNotes);
    // The copies of saved products for the management database: sent at start, after each save and
    // then and again until each arrived.
    m_copyForwarder = std::make_unique<product::CopyForwarder>(app::dm().settings);
    connect(m_copyForwarder.get(), &product::CopyForwarder::statusChanged, this, [this] {
        ui::StatusNotes::instance().set(u"cadastro geral"_s,
                                        product::CopyForwarder::statusText(m_copyForwarder->status()));
    });
    // Shows the notes already present, before any change signal arrives.
    showStatusNotes();
}

void TfrmProduto::showStatusNotes()
{
    // The status bar shows all notes on one line with " | " between them, and the tooltip shows
    // one note per line.
    const QStringList notes = ui::StatusNotes::instance().texts();
    m_statusNotes->setText(notes.join(u"   |   "_s));
    m_statusNotes->setToolTip(notes.join(u'\n'));
}

void TfrmProduto::FormCreateSecond(TfrmProduto& main)
{
    // A second instance keeps the main instance and copies its title, so both windows read the
    // same.
    m_main = &main.mainInstance();
    m_ui->CurrencyEdit4->setVisible(false);
    setWindowTitle(m_main->windowTitle());
    ui::runCommand([this] {
        m_ui->dbedtquantidadenaofiscal->setEnabled(app::isYes(app::dm().settings.SENHAALTERACAOPRODUTO));
        m_ui->PageControl1->setCurrentWidget(m_ui->tsListagem);
        m_datasets.openAtStart();
    });
}

void TfrmProduto::FormShow()
{
    updateToolbars();
    m_ui->lblUsuario->setText(app::loginName());
    m_ui->edtLocalizar->setFocus();
}

void TfrmProduto::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // Spontaneous show events, which come from the window system, do not run FormShow again; only
    // a show the program asks for does.
    if (!event->spontaneous())
        FormShow();
}

void TfrmProduto::FormClose()
{
    // m_closed makes the method run once, however many close events arrive.
    if (m_closed)
        return;
    m_closed = true;
    // A second instance closes only its own datasets; the connections, the waits and the forwarder
    // belong to the main window.
    if (isSecondInstance()) {
        m_datasets.closeAll();
        return;
    }
    // Stops waiting for sibling programs first, so that nothing is still waiting once the datasets
    // close.
    SiblingProgram::stopWaiting();
    m_copyForwarder.reset(); // what it was sending stays in the outbox for the next start
    m_datasets.closeAll();
    if (app::hasDm())
        app::dm().disconnectAll();
}

void TfrmProduto::closeEvent(QCloseEvent* event)
{
    // An e-mail still on its way is waited for, in sight (or left behind when the clerk says so).
    if (!isSecondInstance() && !m_closed)
        ui::finishRunningJobs(this);
    FormClose();
    event->accept();
    if (isSecondInstance()) {
        // The dialog that holds a second instance closes with it.
        if (auto* host = qobject_cast<QDialog*>(parentWidget()); host != nullptr && host->isVisible())
            host->reject();
        return;
    }
    // Closing the main window ends the whole application.
    QApplication::quit();
}

void TfrmProduto::keyPressEvent(QKeyEvent* event)
{
    // Enter moves on to the next control when the window itself, not one of its controls, has the focus.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    const QWidget* focused = QApplication::focusWidget();
    // A null focus or the window itself counts as "no control focused"; in every other case the
    // key goes through unchanged.
    if (enter && (focused == nullptr || focused == this)) {
        focusNextChild();
        event->accept();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

bool TfrmProduto::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_ui->dbedtNcm && event->type() == QEvent::MouseButtonDblClick) {
        // The double-click is consumed so the field does not act on it as well.
        dbedtNcmDblClick();
        return true;
    }
    if (watched == m_ui->dbedtquantidadenaofiscal && event->type() == QEvent::MouseButtonDblClick) {
        // Runs through runCommand, unlike the NCM lookup, so a refused right ends the command
        // there.
        ui::runCommand([this] { dbedtquantidadeDblClick(); });
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

void TfrmProduto::actPrimeiroClick()
{
    // Navigation on a closed list does nothing; the same guard holds for the four commands that
    // follow.
    if (m_datasets.QRY1.isActive())
        m_datasets.QRY1.first();
}

void TfrmProduto::actAnteriorClick()
{
    if (m_datasets.QRY1.isActive())
        m_datasets.QRY1.prior();
}

void TfrmProduto::actProximoClick()
{
    if (m_datasets.QRY1.isActive())
        m_datasets.QRY1.next();
}

void TfrmProduto::actUltimoClick()
{
    if (m_datasets.QRY1.isActive())
        m_datasets.QRY1.last();
}

void TfrmProduto::actAtualizarClick()
{
    if (m_datasets.QRY1.isActive())
        m_datasets.QRY1.refresh();
}

void TfrmProduto::actFecharClick()
{
    // A second instance leaves the connections to the windows beneath it.
    if (!isSecondInstance())
        app::dm().disconnectAll();
    close();
}

void TfrmProduto::mnuFecharClick()
{
    close();
}

void TfrmProduto::mnuTrocaClick()
{
    ui::showMessage(u"Modulo em Desenvolvimento !!!"_s, u"Quelvo, Atenção !!!"_s, QMessageBox::Question);
}

void TfrmProduto::actImpostoClick()
{
    // With a code in the search field, that product is looked up first; the window opens either way.
    if (!m_ui->edtLocalizar->text().isEmpty())
        m_search.search(ProductSearch::Button::Codigo, m_ui->edtLocalizar->text());
    open(Module::DadosFiscais);
}

void TfrmProduto::popEntradaRapidaClick()
{
    // The module opens only when the check returns; the check is made against the main instance's
    // window.
    app::requireUserRight(m_store, app::dm().settings, app::GuardedOperation::QuickStockEntry,
                          &mainInstance());
    open(Module::EntradaRapida);
}

void TfrmProduto::dbedtquantidadeDblClick()
{
    // A disabled field, meaning the store does not allow the change, makes the double-click do
    // nothing.
    if (!m_ui->dbedtquantidadenaofiscal->isEnabled())
        return;
    app::requireUserRight(m_store, app::dm().settings, app::GuardedOperation::ChangeStockQuantity,
                          &mainInstance());
    open(Module::AlteracaoQuantidade);
}

void TfrmProduto::mnuExcluirClick()
{
    // The same deletion as the tool bar's: its question, its release and its record.
    if (m_datasets.QRY1.isEditing())
        return;
    open(Module::ExclusaoProduto);
}

bool TfrmProduto::deleteKey(db::Dataset& dataset)
{
    if (&dataset == &m_datasets.QRY1) {
        // A new product not yet saved is only dropped; one being edited is saved or cancelled first, as
        // the tool bar's "Excluir" is not offered then either.
        if (dataset.state() == db::DatasetState::Insert)
            return false;
        // true claims the key even when nothing opens: for example, on an empty list the key does
        // nothing at all.
        if (!dataset.isEditing() && dataset.isActive() && !dataset.isEmpty())
            open(Module::ExclusaoProduto);
        return true;
    }
    // A row of a stock history: a question, and the release of a product's deletion.
    stock::deleteHistoryLine(moduleContext(m_mainProduct, this, ui::Trim::Yes), dataset);
    return true;
}

void TfrmProduto::btnCustoMedioClick()
{
    const std::optional<double> average = product::averagePurchaseCost(m_store, m_ui->edtLocalizar->text(),
                                                                       m_ui->Dti->date(), m_ui->Dtf->date());
    // With no average, the old figure stays and the focus returns to the search field whose text
    // named the product.
    if (!average) {
        m_ui->edtLocalizar->setFocus();
        return;
    }
    // Shown with grouping and two decimals in the current locale.
    m_ui->edtCustoMedio->setText(db::formatNumber(*average, u"#,##0.00"_s, QLocale()));
}

void TfrmProduto::dbedtNcmDblClick()
{
    ui::runCommand([this] { open(Module::LookupNcm); });
}

void TfrmProduto::CRDBGrid3DblClick()
{
    m_ui->PageControl1->setCurrentWidget(m_ui->tsDados);
    // The margin is hidden again, since it belongs only to editing a product opened from the list.
    m_ui->CurrencyEdit4->setVisible(false);
}

void TfrmProduto::tsDadosShow()
{
    // The check runs each time the tab is shown; users allowed to see costs leave it untouched.
    if (!app::costsHiddenForUser(m_store))
        return;
    // Black on black: the figures stay editable but cannot be read. Not undone during the run.
    for (QLineEdit* Ui::TfrmProduto::*control : costControls) {
        QLineEdit* edit = (*m_ui).*control;
        QPalette palette = edit->palette();
        palette.setColor(QPalette::Base, Qt::black);
        palette.setColor(QPalette::Text, Qt::black);
        edit->setPalette(palette);
    }
}

void TfrmProduto::showCodBarra()
{
    const db::Query& QRY1 = m_datasets.QRY1;
    QString code;
    if (QRY1.hasCurrentRow()) {
        const int f = QRY1.fieldIndex(u"codbarra");
        // With no current row, or no codbarra field, an empty code is drawn.
        code = f < 0 ? QString() : QRY1.currentValue(f).toString();
    }
    m_ui->ACBrEANCodBarra->setCode(code);
}

void TfrmProduto::btnSubGrupoClick()
{
    // The subgroup list opens modally over MySubGrupo together with QRY1; the group and label
    // buttons below follow the same pattern.
    ui::openModal<catalogue::TFrmL_ProdutoSubGrupo>(ui::Trim::No, m_datasets.MySubGrupo, m_datasets.QRY1,
                                                    this);
}

void TfrmProduto::btnGrupoClick()
{
    ui::openModal<catalogue::TFrmL_ProdutoGrupo>(ui::Trim::No, m_datasets.MyGrupo, m_datasets.QRY1, this);
}

void TfrmProduto::btnGrifeClick()
{
    ui::openModal<catalogue::TFrmL_ProdutoGrife>(ui::Trim::No, m_datasets.MyGrife, m_datasets.QRY1, this);
}

void TfrmProduto::open(Module module)
{
    // Every module command in the window comes through here, with the main-product helper and this
    // window as parent.
    openModule(module, m_mainProduct, this);
}

} // namespace ardeno::registry
