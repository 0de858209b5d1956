/*
 * Runs the dialog of transfers between stores. The Listing tab loads stored transfers and their
 * items by OS number or date range into tbTransferenciaLoja and tbItensTransferenciaLoja, and
 * prints them through m_printer. The Maintenance tab builds one transfer in a scratch list that
 * m_transfer keeps and tbItensSaida reads. Incluir draws a number, a lookup fills the shared
 * tbProduto and Confirma adds a line; Confirma Saida then writes the exit and swaps the exit half
 * for the entry half, and Confirma Entrada writes the entry. m_pending keeps those two writes in
 * order and single, and showingLostScratch resets the screen when the scratch list is lost.
 */
#include "TFrmTransfereciaSaidaEntrada.h"

#include "TfrmL_CancelamentoEntrada.h"
#include "app/Branding.h"
#include "app/Routines.h"
#include "app/TDM.h"
#include "app/UserRights.h"
#include "db/Field.h"
#include "ui/Command.h"
#include "ui/FieldBinder.h"
#include "ui/Messages.h"
#include "ui/ModalRunner.h"

#include <QAction>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace ardeno::stock {

namespace {

// Two decimals in the default locale, for the total boxes.
QString money(double value)
{
    return QLocale().toString(value, 'f', 2);
}

void warn(const QString& text)
{
    ui::showMessage(text, u"Atenção"_s, QMessageBox::Warning);
}

// A label that runs a command when clicked.
class ClickLabel : public QLabel
{
public:
    using QLabel::QLabel;
    // The command run on a press; an empty function leaves the label inert.
    std::function<void()> clicked;

protected:
    // Acts on press rather than release, through ui::runCommand like the buttons.
    void mousePressEvent(QMouseEvent*) override
    {
        if (clicked)
            ui::runCommand(clicked);
    }
};

} // namespace

TFrmTransfereciaSaidaEntrada::TFrmTransfereciaSaidaEntrada(TransferReportPrinter printer, QWidget* parent)
    : QDialog(parent)
    , m_printer(printer)
{
    // The StoreTransfer and all four queries share MyConnection1, so tbItensSaida reads the
    // scratch lines that m_transfer writes on that same connection.
    app::TDM& dm = app::dm();
    m_transfer = std::make_unique<StoreTransfer>(dm.MyConnection1, dm.MyLoja);
    for (db::Query* q : {&tbItensSaida, &tbProduto, &tbTransferenciaLoja, &tbItensTransferenciaLoja})
        q->setConnection(&dm.MyConnection1);
    tbItensSaida.setSql(u"select * from itenssaidatemp order by Contador"_s);
    tbTransferenciaLoja.setSql(u"Select * from transferencia"_s);
    tbItensTransferenciaLoja.setSql(u"Select * from ItensTransferencia"_s);
    // Display formats are set before build attaches the grids. This local text hides the money()
    // helper only inside the constructor.
    const QString money = u"#,##0.00"_s;
    tbTransferenciaLoja.setDisplayFormat(u"Valor"_s, money);
    tbItensTransferenciaLoja.setDisplayFormat(u"Preco"_s, money);
    for (const QString& f : {u"Preco"_s, u"totalcusto"_s})
        tbItensSaida.setDisplayFormat(f, money);
    tbProduto.setDisplayFormat(u"precocusto"_s, money);
    build();
}

TFrmTransfereciaSaidaEntrada::~TFrmTransfereciaSaidaEntrada() = default;

void TFrmTransfereciaSaidaEntrada::build()
{
    setWindowTitle(app::companyCaption());
    auto* layout = new QVBoxLayout(this);
    auto* menu = new QMenuBar(this);
    // Added to the dialog as well as to the menu bar, so F1 fires from any widget of the window.
    QAction* f1 = menu->addAction(u"F1-Codigo Produto"_s);
    f1->setShortcut(Qt::Key_F1);
    addAction(f1);
    QAction* cancel = menu->addAction(u"Cancelamento"_s);
    layout->setMenuBar(menu);
    connect(f1, &QAction::triggered, this, [this] { ui::runCommand([this] { F1CodigoProdutoClick(); }); });
    connect(cancel, &QAction::triggered, this, [this] { ui::runCommand([this] { CancelamentoClick(); }); });

    auto* title = new QLabel(u"TRANSFERENCIA ENTRE LOJAS"_s);
    title->setAlignment(Qt::AlignCenter);
    title->setStyleSheet(
        u"font-weight: bold; font-size: 14pt; background: #1f4e79; color: white; padding: 4px;"_s);
    layout->addWidget(title);

    pgc = new QTabWidget;
    layout->addWidget(pgc, 1);

    // Listing
    auto* listing = new QWidget;
    auto* lv = new QVBoxLayout(listing);
    grdTransferencia = new QTableView;
    grdItensTransferencia = new QTableView;
    ui::attachListGrid(grdTransferencia, &tbTransferenciaLoja,
                       {{u"Codigonota"_s, u"Nº Controle"_s, 9},
                        {u"OS"_s, u"Nº da OS"_s, 8},
                        {u"hora"_s, u"Hora"_s, 8},
                        {u"Data"_s, u"Data"_s, 10},
                        {u"CodigoFornecedor"_s, u"Codigo"_s, 7},
                        {u"NomeFornecedor"_s, u"Descrição da Loja"_s, 20},
                        {u"origem"_s, u"Origem"_s, 9},
                        {u"nome"_s, u"Nome Funcionario"_s, 14},
                        {u"Valor"_s, u"Valor R$"_s, 10}});
    ui::attachListGrid(grdItensTransferencia, &tbItensTransferenciaLoja,
                       {{u"Codigonota"_s, u"Nº Controle"_s, 9},
                        {u"Data"_s, u"Data"_s, 10},
                        {u"Os"_s, u"º da OS"_s, 8},
                        {u"origem"_s, u"Origem"_s, 9},
                        {u"Fornecedor"_s, u"Descrição da Loja"_s, 18},
                        {u"Codigoproduto"_s, u"Codigo"_s, 7},
                        {u"Produto"_s, u"Descrição do Produto"_s, 34},
                        {u"Qt"_s, u"Quantidade"_s, 9},
                        {u"Preco"_s, u"Preço R$"_s, 9},
                        {u"Nome"_s, u"Nome do Funcionario"_s, 14}});
    grdTransferencia->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto* exclusao = new QAction(u"Exclusão"_s, grdTransferencia);
    grdTransferencia->addAction(exclusao);
    connect(exclusao, &QAction::triggered, this, [this] { ui::runCommand([this] { CancelamentoClick(); }); });
    // Items are reloaded only when the row changes while the transfer grid has focus. The searches
    // move rows through open() and first() without that focus, so they keep the items they loaded.
    // Codigonota 57 gives SELECT * FROM Itenstransferencia WHERE Codigonota =57.
    connect(&tbTransferenciaLoja, &db::Dataset::currentRowChanged, this, [this] {
        if (!tbTransferenciaLoja.hasCurrentRow() || !grdTransferencia->hasFocus())
            return;
        ui::runCommand([this] {
            tbItensTransferenciaLoja.close();
            tbItensTransferenciaLoja.setSql(
                u"SELECT * FROM Itenstransferencia WHERE Codigonota ="_s +
                QString::number(tbTransferenciaLoja.field(u"Codigonota").asInteger()));
            tbItensTransferenciaLoja.open();
        });
    });
    lv->addWidget(grdTransferencia, 1);
    lv->addWidget(
        new QLabel(u"Para Excluir uma Transferencia basta, Selecionar a Transferencia no Grid a cima e "
                   "depois Clik com o Botão Esquerdo do Mouse"_s));
    lv->addWidget(grdItensTransferencia, 1);
    auto* query = new QGroupBox(u"Digite os Dados para a Consulta:"_s);
    auto* qh = new QHBoxLayout(query);
    edtOsConsulta = new QLineEdit;
    edtOsConsulta->setMaxLength(10);
    btnPorOs = new QPushButton(u"Por &OS"_s);
    dtInicial = new QDateEdit(QDate::currentDate());
    dtFinal = new QDateEdit(QDate::currentDate());
    for (QDateEdit* d : {dtInicial, dtFinal})
        d->setCalendarPopup(true);
    btnPorData = new QPushButton(u"Por &Data"_s);
    btnImprimir = new QPushButton(u"&Imprimir"_s);
    qh->addWidget(new QLabel(u"Nº da OS"_s));
    qh->addWidget(edtOsConsulta);
    qh->addWidget(btnPorOs);
    qh->addSpacing(16);
    qh->addWidget(new QLabel(u"Data Inicial"_s));
    qh->addWidget(dtInicial);
    qh->addWidget(new QLabel(u"Data Final"_s));
    qh->addWidget(dtFinal);
    qh->addWidget(btnPorData);
    qh->addStretch();
    qh->addWidget(btnImprimir);
    lv->addWidget(query);
    pgc->addTab(listing, u"Listagem"_s);
    ui::onCommand(btnPorOs, &QPushButton::clicked, this, [this] { PorOsClick(); });
    ui::onCommand(btnPorData, &QPushButton::clicked, this, [this] { PorDataClick(); });
    ui::onCommand(btnImprimir, &QPushButton::clicked, this, [this] { ImprimirClick(); });

    // Maintenance
    auto* maintenance = new QWidget;
    auto* mv = new QVBoxLayout(maintenance);
    auto* tools = new QHBoxLayout;
    btnIncluir = new QPushButton(u"Incluir"_s);
    auto* btnExcluir = new QPushButton(u"Excluir"_s);
    btnExcluir->setEnabled(false);
    btnAtualizar = new QPushButton(u"Atualizar"_s);
    auto* btnRelatorios = new QPushButton(u"Relatórios"_s);
    btnRelatorios->setMenu(new QMenu(btnRelatorios));
    btnRelatorios->menu()->addAction(u"No Período"_s);
    auto* btnFechar = new QPushButton(u"  Fechar   "_s);
    for (QPushButton* b : {btnIncluir, btnExcluir, btnAtualizar, btnRelatorios, btnFechar})
        tools->addWidget(b);
    tools->addStretch();
    mv->addLayout(tools);
    auto* head = new QHBoxLayout;
    lblControle = new QLabel;
    lblControle->setMinimumWidth(80);
    lblControle->setStyleSheet(u"font-weight: bold; color: #b00000;"_s);
    dtEmissao = new QDateEdit(QDate::currentDate());
    dtEmissao->setCalendarPopup(true);
    edtOs = new QLineEdit;
    edtOs->setMaxLength(10);
    // textEdited fires only on user edits, so setText here does not re-enter. The cursor position
    // is saved and put back because setText moves it to the end.
    connect(edtOs, &QLineEdit::textEdited, edtOs, [this](const QString& t) {
        const int at = edtOs->cursorPosition();
        edtOs->setText(t.toUpper());
        edtOs->setCursorPosition(at);
    });
    head->addWidget(new QLabel(u"Controle"_s));
    head->addWidget(lblControle);
    head->addWidget(new QLabel(u"Data Emissão"_s));
    head->addWidget(dtEmissao);
    head->addWidget(new QLabel(u"Nº Transferencia"_s));
    head->addWidget(edtOs);
    head->addStretch();
    mv->addLayout(head);
    auto* halves = new QHBoxLayout;
    buildHalf(saida, true);
    buildHalf(entrada, false);
    halves->addWidget(saida.box);
    halves->addWidget(entrada.box);
    mv->addLayout(halves, 1);
    pgc->addTab(maintenance, u"Manutenção de Transferencia Saida"_s);
    // The entry half stays hidden until the exit is confirmed.
    entrada.box->hide();

    ui::onCommand(btnIncluir, &QPushButton::clicked, this, [this] { IncluirClick(); });
    connect(btnFechar, &QPushButton::clicked, this, &QDialog::reject);
    // Index 1 is the maintenance tab. Each visit resets the issue date and empties the scratch
    // list, so lines from an earlier visit do not carry over.
    connect(pgc, &QTabWidget::currentChanged, this, [this](int index) {
        if (index == 1)
            ui::runCommand([this] {
                dtEmissao->setDate(QDate::currentDate());
                m_transfer->emptyScratch();
                reopenScratch();
            });
    });
    m_login = app::loginName();
    resize(1100, 700);
}

// Builds one half. Both halves show the same tbProduto and tbItensSaida, so their grids always
// list the same rows. The lambdas capture half by reference; it is the member saida or entrada and
// lives as long as the dialog.
void TFrmTransfereciaSaidaEntrada::buildHalf(Half& half, bool exit)
{
    half.box = new QGroupBox(exit ? u"Saida"_s : u"Entrada"_s);
    auto* g = new QGridLayout(half.box);
    half.edtQtd = new QDoubleSpinBox;
    half.edtQtd->setRange(0, 999999);
    half.edtCodigo = new QLineEdit;
    auto* label = new ClickLabel(u"F1 - Localizar Produto Por Codigo"_s);
    label->setStyleSheet(u"color: #1f4e79; text-decoration: underline;"_s);
    label->clicked = [this, &half] { LabelClick(half); };
    half.lblF1 = label;
    half.grdProduto = new QTableView;
    half.edtPreco = new QLineEdit;
    half.edtTotal = new QLineEdit;
    half.edtTotal->setReadOnly(true);
    half.btnConfirma = new QPushButton(u"&Confirma"_s);
    half.btnProximo = new QPushButton(u"&Proximo"_s);
    half.grdItens = new QTableView;
    half.edtTotalTransferencia = new QLineEdit;
    half.edtTotalTransferencia->setReadOnly(true);
    half.btnMovimento = new QPushButton(exit ? u"Confirma &Saida"_s : u"Confirma &Entrada"_s);
    g->addWidget(new QLabel(exit ? u"Qtd.Saida"_s : u"Qtd.Entrada"_s), 0, 0);
    g->addWidget(half.edtQtd, 0, 1);
    g->addWidget(new QLabel(u"Digite o Codigo"_s), 0, 2);
    g->addWidget(half.edtCodigo, 0, 3);
    g->addWidget(half.lblF1, 1, 0, 1, 4);
    g->addWidget(half.grdProduto, 2, 0, 1, 4);
    g->addWidget(new QLabel(u"Preço R$"_s), 3, 0);
    g->addWidget(half.edtPreco, 3, 1);
    g->addWidget(new QLabel(u"Total R$"_s), 3, 2);
    g->addWidget(half.edtTotal, 3, 3);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(half.btnConfirma);
    buttons->addWidget(half.btnProximo);
    buttons->addStretch();
    g->addLayout(buttons, 4, 0, 1, 4);
    g->addWidget(half.grdItens, 5, 0, 1, 4);
    g->addWidget(new QLabel(u"Total Transferencia R$"_s), 6, 0, 1, 2);
    g->addWidget(half.edtTotalTransferencia, 6, 2);
    g->addWidget(half.btnMovimento, 6, 3);
    g->setRowStretch(5, 1);
    half.grdProduto->setMaximumHeight(70);
    ui::attachListGrid(half.grdProduto, &tbProduto,
                       {{u"codigoproduto"_s, u"Codigo"_s, 7},
                        {u"descricao"_s, u"Descrição do,Produto"_s, 34},
                        {u"quantidade"_s, u"Quantidade"_s, 9},
                        {u"precocusto"_s, u"Pr.Custo R$"_s, 9}});
    ui::attachListGrid(half.grdItens, &tbItensSaida,
                       {{u"Codigoproduto"_s, u"Codigo"_s, 7},
                        {u"Produto"_s, u"Descrição do Produto"_s, 34},
                        {u"Qt"_s, u"Quantidade"_s, 9},
                        {u"Preco"_s, u"Pr.Prazo"_s, 9},
                        {u"totalcusto"_s, u"Total R$"_s, 9}});
    half.grdItens->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto* remove = new QAction(u"Excluir Produto"_s, half.grdItens);
    half.grdItens->addAction(remove);
    connect(remove, &QAction::triggered, this, [this] { ui::runCommand([this] { ExcluirProdutoClick(); }); });
    // Hidden until a lookup or a confirmed line shows them.
    for (QWidget* w : std::initializer_list<QWidget*>{half.grdProduto, half.btnConfirma, half.btnProximo,
                                                      half.grdItens, half.btnMovimento})
        w->hide();
    // Return presses Proximo only in the exit half.
    half.btnProximo->setDefault(exit);
    ui::onCommand(half.btnConfirma, &QPushButton::clicked, this, [this, &half] { ConfirmaClick(half); });
    ui::onCommand(half.btnProximo, &QPushButton::clicked, this, [this, &half] { ProximoClick(half); });
    ui::onCommand(half.btnMovimento, &QPushButton::clicked, this,
                  [this, exit] { exit ? ConfirmaSaidaClick() : ConfirmaEntradaClick(); });
    connect(half.edtCodigo, &QLineEdit::textEdited, half.edtCodigo,
            [e = half.edtCodigo](const QString& t) { e->setText(t.toUpper()); });
}

// Runs work and passes its result through. On ScratchLostError the grid is re-read from storage,
// totals go to zero, and found is cleared in both halves so Confirma needs a new lookup. The error
// is then rethrown for the command runner to report.
template <typename Work> decltype(auto) TFrmTransfereciaSaidaEntrada::showingLostScratch(Work&& work)
{
    try {
        return std::forward<Work>(work)();
    } catch (const ScratchLostError&) {
        // The lines on screen are no longer stored anywhere: the grids and totals show the list as it is.
        reopenScratch();
        for (Half* h : {&saida, &entrada}) {
            h->edtTotalTransferencia->setText(money(0));
            h->found = false;
        }
        throw;
    }
}

// Close and open re-read the stored list; last() puts the cursor on the newest line, ordered by
// Contador.
void TFrmTransfereciaSaidaEntrada::reopenScratch()
{
    tbItensSaida.close();
    tbItensSaida.open();
    tbItensSaida.last();
}

// The number is drawn first: if drawing raises, nothing on screen changes. m_pending Exit is what
// lets Confirma Saida write, and Incluir stays disabled until the entry is confirmed.
void TFrmTransfereciaSaidaEntrada::IncluirClick()
{
    m_number = m_transfer->drawNumber();
    lblControle->setText(QString::number(m_number));
    lblControle->show();
    saida.edtCodigo->clear();
    saida.btnConfirma->show();
    m_transfer->emptyScratch();
    reopenScratch();
    saida.edtTotalTransferencia->setText(money(0));
    entrada.edtTotalTransferencia->setText(money(0));
    btnIncluir->setEnabled(false);
    btnAtualizar->setEnabled(false);
    m_pending = Pending::Exit;
}

// Marks the half's lookup as usable by Confirma and keeps the price used for the line; quantity 3
// at 12.50 shows a total of 37.50.
void TFrmTransfereciaSaidaEntrada::showFound(Half& half, double price)
{
    half.grdProduto->show();
    half.grdProduto->setFocus();
    half.found = true;
    half.price = price;
    half.edtPreco->setText(money(price));
    half.edtTotal->setText(money(half.edtQtd->value() * price));
}

void TFrmTransfereciaSaidaEntrada::F1CodigoProdutoClick()
{
    // Both halves' code boxes feed one statement. The exit half shows the result whenever its box
    // has text, even while the entry half is visible; inUse only decides where focus goes after a
    // warning.
    const QString a = saida.edtCodigo->text().trimmed();
    const QString b = entrada.edtCodigo->text().trimmed();
    Half& inUse = entrada.box->isVisible() ? entrada : saida;
    if (a.isEmpty() && b.isEmpty()) {
        warn(u"Codigo do Produto em Branco !!!"_s);
        inUse.edtCodigo->setFocus();
        return;
    }
    tbProduto.close();
    tbProduto.setSql(StoreTransfer::findStatement(a, b));
    tbProduto.open();
    if (tbProduto.isEmpty()) {
        warn(u"Codigo não Encontrado!!!"_s);
        inUse.edtCodigo->setFocus();
        return;
    }
    Half& half = a.isEmpty() ? entrada : saida;
    // The F1 lookup prices the line at cost (precocusto); the label lookup uses the sale price
    // (precovenda).
    showFound(half, tbProduto.field(u"precocusto").asFloat());
    half.btnProximo->hide();
    half.btnMovimento->hide();
    half.btnConfirma->show();
}

void TFrmTransfereciaSaidaEntrada::LabelClick(Half& half)
{
    // Each half's label looks up its own code box.
    const QString code = half.edtCodigo->text().trimmed();
    if (code.isEmpty()) {
        warn(u"Codigo do Produto em Branco !!!"_s);
        return;
    }
    tbProduto.close();
    tbProduto.setSql(StoreTransfer::findByLabelStatement(code));
    tbProduto.open();
    if (tbProduto.isEmpty()) {
        warn(u"Codigo não Encontrado!!!"_s);
        half.edtCodigo->setFocus();
        return;
    }
    showFound(half, tbProduto.field(u"precovenda").asFloat());
}

void TFrmTransfereciaSaidaEntrada::ConfirmaClick(Half& half)
{
    // tbProduto is shared, so a lookup in the other half replaces the row this half found, and
    // that replacing row is what gets added.
    if (!half.found || !tbProduto.isActive() || !tbProduto.hasCurrentRow())
        return; // nothing found since the last line was added (a double-click adds it once)
    // Commits text typed but not yet parsed by the spin box, so value() sees it; zero or less is
    // refused.
    half.edtQtd->interpretText();
    if (half.edtQtd->value() <= 0) {
        warn(u"Quantidade Zerada !!!"_s);
        half.edtQtd->setFocus();
        return;
    }
    // Every product field comes from tbProduto's current row. The price is half.price from the
    // lookup; the text in edtPreco is not read.
    ScratchLine line;
    TransferProduct& p = line.product;
    const auto f = [this](const char16_t* name) { return tbProduto.field(QStringView(name)); };
    p.code = f(u"codigoproduto").asFloat();
    p.description = f(u"descricao").asString();
    p.costPrice = f(u"precocusto").asFloat();
    p.salePrice = f(u"precovenda").asFloat();
    p.groupCode = f(u"codigogrupo").asFloat();
    p.group = f(u"descricaogrupo").asString();
    p.brandCode = f(u"codigogrife").asFloat();
    p.brand = f(u"descricaogrife").asString();
    p.supplierCode = f(u"codigofornecedor").asFloat();
    p.supplier = f(u"nomefornecedor").asString();
    p.reference = f(u"referencia").asString();
    p.newCost = f(u"custonovo").asFloat();
    p.currentCost = f(u"custoatual").asFloat();
    p.withIpi = f(u"valorcomIPI").asFloat();
    line.transferNumber = static_cast<double>(m_number);
    line.quantity = half.edtQtd->value();
    line.price = half.price;
    line.date = dtEmissao->date();
    line.time = app::TimeText();
    line.login = m_login;
    // If the scratch list is lost, showingLostScratch resets the screen, and the rethrow leaves
    // the rest of this method undone.
    showingLostScratch([&] { m_transfer->addToScratch(line); });
    // Cleared after a successful add, so a second press adds nothing until the next lookup. The
    // total is read back from the stored list, not summed on screen.
    half.found = false;
    reopenScratch();
    half.edtTotalTransferencia->setText(money(m_transfer->scratchTotal()));
    half.btnProximo->show();
    half.grdItens->show();
    half.btnMovimento->show();
}

void TFrmTransfereciaSaidaEntrada::ProximoClick(Half& half)
{
    // Prepares the half for the next product: zero quantity, empty code, no usable lookup.
    half.edtQtd->setValue(0);
    half.edtQtd->setFocus();
    half.edtCodigo->clear();
    half.found = false;
    half.grdProduto->hide();
    half.btnProximo->hide();
}

void TFrmTransfereciaSaidaEntrada::ExcluirProdutoClick()
{
    if (!tbItensSaida.hasCurrentRow())
        return;
    if (!ui::ask(u"Deseja excluir o Registro ?"_s, u"Exclusão"_s))
        return;
    // Removes tbItensSaida's current row, the one selected in the items grid, then recomputes the
    // total from storage and shows it in both halves.
    tbItensSaida.remove();
    const QString total = money(m_transfer->scratchTotal());
    saida.edtTotalTransferencia->setText(total);
    entrada.edtTotalTransferencia->setText(total);
}

TransferHeader TFrmTransfereciaSaidaEntrada::header() const
{
    // The store and the time are read when the transfer is confirmed, not when Incluir ran.
    const app::TDM::Store store = app::dm().currentStore();
    TransferHeader h;
    h.serviceOrder = edtOs->text();
    h.login = m_login;
    h.storeCode = store.code;
    h.storeName = store.name;
    h.now = QDateTime::currentDateTime();
    return h;
}

bool TFrmTransfereciaSaidaEntrada::scratchHasItems()
{
    // The list as stored: it may have been emptied since the lines were shown (another search, the
    // session lost).
    reopenScratch();
    if (!tbItensSaida.isEmpty())
        return true;
    warn(u"Nenhum produto na lista desta transferência: inclua os produtos antes de confirmar !!!"_s);
    for (Half* h : {&saida, &entrada})
        h->edtTotalTransferencia->setText(money(0));
    return false;
}

void TFrmTransfereciaSaidaEntrada::confirmMovement(TransferMovement movement)
{
    // The working set is trimmed before and after the write. The confirm runs inside
    // showingLostScratch, and reopenScratch is the refresh handed to refreshingOnUnknownOutcome.
    // Each code in result.missing gets its own warning after the write.
    ui::TrimWorkingSet();
    const TransferResult result = ui::refreshingOnUnknownOutcome(
        [&] { return showingLostScratch([&] { return m_transfer->confirm(movement, header()); }); },
        [this] { reopenScratch(); });
    for (double code : result.missing)
        warn(StoreTransfer::missingProductMessage(code));
    ui::TrimWorkingSet();
}

void TFrmTransfereciaSaidaEntrada::ConfirmaSaidaClick()
{
    if (m_pending != Pending::Exit)
        return; // confirmed already: a second press writes nothing
    if (!scratchHasItems())
        return; // a transfer with no items is never written
    confirmMovement(TransferMovement::Exit);
    // m_pending changes only after confirmMovement returns, so a raised write leaves Exit in place
    // and the press can be repeated.
    m_pending = Pending::Entry;
    for (QWidget* w : std::initializer_list<QWidget*>{saida.grdProduto, saida.btnConfirma, saida.btnProximo,
                                                      saida.btnMovimento})
        w->hide();
    saida.edtQtd->setValue(0);
    saida.edtCodigo->clear();
    saida.edtPreco->clear();
    saida.edtTotal->clear();
    saida.edtTotalTransferencia->setText(money(0));
    // The exit half is cleared and hidden, and the entry half is shown with zero totals, ready for
    // its own lookups.
    saida.box->hide();
    reopenScratch();
    tbProduto.close();
    entrada.box->show();
    entrada.edtTotalTransferencia->setText(money(0));
    entrada.edtTotal->setText(money(0));
    entrada.edtQtd->setFocus();
}

void TFrmTransfereciaSaidaEntrada::ConfirmaEntradaClick()
{
    if (m_pending != Pending::Entry)
        return; // confirmed already: a second press writes nothing
    if (!scratchHasItems())
        return;
    confirmMovement(TransferMovement::Entry);
    // None blocks both confirm buttons until the next Incluir, which is enabled again below.
    m_pending = Pending::None;
    entrada.btnMovimento->hide();
    edtOs->clear();
    saida.edtCodigo->clear();
    for (Half* h : {&saida, &entrada}) {
        h->edtQtd->setValue(0);
        h->edtPreco->setText(money(0));
        h->edtTotal->setText(money(0));
        h->edtTotalTransferencia->setText(money(0));
    }
    lblControle->hide();
    btnIncluir->setEnabled(true);
}

void TFrmTransfereciaSaidaEntrada::PorOsClick()
{
    const QString number = edtOsConsulta->text().trimmed();
    if (number.isEmpty()) {
        warn(u"Nº da OS em Branco !!!"_s);
        return;
    }
    // The OS text is quoted by the connection before it joins the statement.
    const QString quoted = app::dm().MyConnection1.quote(number);
    tbTransferenciaLoja.close();
    tbTransferenciaLoja.setSql(u"SELECT * FROM transferencia WHERE OS ="_s + quoted);
    tbTransferenciaLoja.open();
    if (tbTransferenciaLoja.isEmpty()) {
        warn(u"Nº da OS não Encontrado!!!"_s);
        edtOsConsulta->setFocus();
        return;
    }
    tbTransferenciaLoja.first();
    tbItensTransferenciaLoja.close();
    // Items are filtered by OS and by the date of the first transfer found, so items of a transfer
    // with the same OS on another date are not listed.
    tbItensTransferenciaLoja.setSql(u"SELECT * FROM Itenstransferencia WHERE Data =:DataOS and Os ="_s +
                                    quoted);
    tbItensTransferenciaLoja.setParam(u"DataOS"_s, tbTransferenciaLoja.field(u"Data").asDate());
    tbItensTransferenciaLoja.open();
}

void TFrmTransfereciaSaidaEntrada::PorDataClick()
{
    // Empties the scratch list first, so a date search while a transfer is being built drops its
    // lines. Both dates are inclusive.
    m_transfer->emptyScratch();
    tbTransferenciaLoja.close();
    tbTransferenciaLoja.setSql(QStringList{u"Select * from transferencia "_s,
                                           u"where (data >= :dti and data <= :dtf)"_s, u"ORDER BY data"_s});
    tbTransferenciaLoja.setParam(u"dti"_s, dtInicial->date());
    tbTransferenciaLoja.setParam(u"dtf"_s, dtFinal->date());
    tbTransferenciaLoja.open();
    tbItensTransferenciaLoja.close();
    tbItensTransferenciaLoja.setSql(QStringList{u"Select * from Itenstransferencia "_s,
                                                u"where (data >= :dti and data <= :dtf)"_s,
                                                u"ORDER BY data"_s});
    tbItensTransferenciaLoja.setParam(u"dti"_s, dtInicial->date());
    tbItensTransferenciaLoja.setParam(u"dtf"_s, dtFinal->date());
    tbItensTransferenciaLoja.open();
}

void TFrmTransfereciaSaidaEntrada::ImprimirClick()
{
    // Without a printer the button does nothing.
    if (!m_printer)
        return;
    const QLocale locale;
    // The title names the date range, while the printed rows are whatever tbItensTransferenciaLoja
    // holds now, loaded by OS or by date.
    const QString period = u"Relatório de Transferência no Período: "_s +
                           locale.toString(dtInicial->date(), QLocale::ShortFormat) + u" à "_s +
                           locale.toString(dtFinal->date(), QLocale::ShortFormat);
    // The store selector of this window is never filled: the line names no store.
    m_printer(this, tbItensTransferenciaLoja, period, u"Loja : "_s);
    ui::TrimWorkingSet();
}

void TFrmTransfereciaSaidaEntrada::CancelamentoClick()
{
    // Opens the cancellation window modally; the working set is trimmed after it.
    ui::openModal<TfrmL_CancelamentoEntrada>(ui::Trim::Yes, this);
}

} // namespace ardeno::stock
