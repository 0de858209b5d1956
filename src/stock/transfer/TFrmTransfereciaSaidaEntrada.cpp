/*
 * Runs the transfers window. One tab lists stored transfers and their items, by service order or
 * by period, and prints them. The other tab builds a transfer in two halves: Incluir draws a
 * number and empties the scratch list, each half looks up a product with F1 or its label and adds
 * it with its Confirma button, and each half's movement button writes the list through
 * StoreTransfer. m_pending lets only Exit act, then only Entry, then neither until the next
 * Incluir. Both halves share tbProduto and tbItensSaida, which are reopened after each change so
 * they show what the server holds.
 */
#include "stock/transfer/TFrmTransfereciaSaidaEntrada.h"

#include "app/Branding.h"
#include "app/Routines.h"
#include "app/UserRights.h"
#include "db/Field.h"
#include "db/SqlText.h"
#include "stock/transfer/TfrmL_CancelamentoEntrada.h"
#include "ui/Command.h"
#include "ui/FieldBinder.h"
#include "ui/GridAttachment.h"
#include "ui/Messages.h"
#include "ui/ModalRunner.h"
#include "ui/TitleBand.h"
#include "ui_TFrmTransfereciaSaidaEntrada.h"

#include <QAction>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>

using namespace Qt::StringLiterals;

namespace ardeno::stock {

namespace {

// Two decimals in the user's locale, as the totals boxes show them. For example, 1234.5 becomes
// "1,234.50" in an English locale.
QString money(double value)
{
    return QLocale().toString(value, 'f', 2);
}

void warn(const QString& text)
{
    ui::showMessage(text, u"Atenção"_s, QMessageBox::Warning);
}

// Runs a command when the watched label is pressed (a double click presses it again).
class ClickFilter : public QObject
{
public:
    // Parented to the label, the filter is deleted along with it, so callers neither keep it nor
    // free it.
    ClickFilter(QLabel* label, std::function<void()> clicked)
        : QObject(label)
        , m_clicked(std::move(clicked))
    {
        label->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Other events pass on unchanged. A press is consumed by returning true, so the label
        // itself never receives it.
        if (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseButtonDblClick)
            return QObject::eventFilter(watched, event);
        ui::runCommand(m_clicked);
        return true;
    }

private:
    std::function<void()> m_clicked;
};

} // namespace

TFrmTransfereciaSaidaEntrada::TFrmTransfereciaSaidaEntrada(db::Connection& store, db::Connection& closings,
                                                           app::StoreIdentity runningIn, QString login,
                                                           app::ConnectionSection cancellation,
                                                           TransferReportPrinter printer, QWidget* parent)
    : QDialog(parent)
    , m_ui(std::make_unique<Ui::TFrmTransfereciaSaidaEntrada>())
    , m_connection(store)
    , m_store(std::move(runningIn))
    , m_login(std::move(login))
    , m_cancellation(std::move(cancellation))
    , m_printer(printer)
{
    // Built first, because its constructor makes itenssaidatemp this session's own work table, and
    // tbItensSaida reads that table.
    m_transfer = std::make_unique<StoreTransfer>(store, closings);
    // All four datasets read the store database. The closings connection is used only by
    // StoreTransfer, to number transfers.
    for (db::Query* q : {&tbItensSaida, &tbProduto, &tbTransferenciaLoja, &tbItensTransferenciaLoja})
        q->setConnection(&store);
    tbItensSaida.setSql(u"select * from itenssaidatemp order by Contador"_s);
    tbTransferenciaLoja.setSql(u"Select * from transferencia"_s);
    tbItensTransferenciaLoja.setSql(u"Select * from ItensTransferencia"_s);
    const QString money = u"#,##0.00"_s;
    tbTransferenciaLoja.setDisplayFormat(u"Valor"_s, money);
    tbItensTransferenciaLoja.setDisplayFormat(u"Preco"_s, money);
    for (const QString& f : {u"Preco"_s, u"totalcusto"_s})
        tbItensSaida.setDisplayFormat(f, money);
    tbProduto.setDisplayFormat(u"precocusto"_s, money);
    tbProduto.setDisplayFormat(u"quantidade"_s, db::quantityFormat());
    tbItensSaida.setDisplayFormat(u"Qt"_s, db::quantityFormat());
    tbItensTransferenciaLoja.setDisplayFormat(u"Qt"_s, db::quantityFormat());
    build();
}

TFrmTransfereciaSaidaEntrada::~TFrmTransfereciaSaidaEntrada() = default;

void TFrmTransfereciaSaidaEntrada::build()
{
    m_ui->setupUi(this);
    setWindowTitle(app::companyCaption());
    // The form's menu bar runs across the top of the dialog, over the title band.
    m_ui->mainLayout->setMenuBar(m_ui->menuBar);
    ui::styleTitleBand(m_ui->lblBanda);
    connect(m_ui->actCodigoProduto, &QAction::triggered, this,
            [this] { ui::runCommand([this] { F1CodigoProdutoClick(); }); });
    connect(m_ui->actCancelamento, &QAction::triggered, this,
            [this] { ui::runCommand([this] { CancelamentoClick(); }); });

    // Listing
    ui::attachListGrid(m_ui->grdTransferencia, &tbTransferenciaLoja,
                       {{u"Codigonota"_s, u"Nº Controle"_s, 9},
                        {u"OS"_s, u"Nº da OS"_s, 8},
                        {u"hora"_s, u"Hora"_s, 8},
                        {u"Data"_s, u"Data"_s, 10},
                        {u"CodigoFornecedor"_s, u"Codigo"_s, 7},
                        {u"NomeFornecedor"_s, u"Descrição da Loja"_s, 20},
                        {u"origem"_s, u"Origem"_s, 9},
                        {u"nome"_s, u"Nome Funcionario"_s, 14},
                        {u"Valor"_s, u"Valor R$"_s, 10}});
    ui::attachListGrid(m_ui->grdItensTransferencia, &tbItensTransferenciaLoja,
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
    connect(m_ui->actExclusao, &QAction::triggered, this,
            [this] { ui::runCommand([this] { CancelamentoClick(); }); });
    // The items follow the selected header only while the header grid has focus. Row moves made by
    // code, such as open and first in PorOsClick, therefore leave in place the items those
    // searches loaded.
    connect(&tbTransferenciaLoja, &db::Dataset::currentRowChanged, this, [this] {
        if (!tbTransferenciaLoja.hasCurrentRow() || !m_ui->grdTransferencia->hasFocus())
            return;
        ui::runCommand([this] {
            tbItensTransferenciaLoja.close();
            tbItensTransferenciaLoja.setSql(
                u"SELECT * FROM Itenstransferencia WHERE Codigonota ="_s +
                QString::number(tbTransferenciaLoja.field(u"Codigonota").asInteger()));
            tbItensTransferenciaLoja.open();
        });
    });
    for (QDateEdit* d : {m_ui->dtInicial, m_ui->dtFinal})
        d->setDate(QDate::currentDate());
    // "Por &OS" is the window's default button (the form says so): Enter in the service order box
    // searches by it. Enter in a box of the maintenance tab presses no button.
    ui::onCommand(m_ui->btnPorOs, &QPushButton::clicked, this, [this] { PorOsClick(); });
    ui::onCommand(m_ui->btnPorData, &QPushButton::clicked, this, [this] { PorDataClick(); });
    ui::onCommand(m_ui->btnImprimir, &QPushButton::clicked, this, [this] { ImprimirClick(); });

    // Maintenance
    m_ui->btnRelatorios->setMenu(new QMenu(m_ui->btnRelatorios));
    m_ui->btnRelatorios->menu()->addAction(u"No Período"_s);
    m_ui->dtEmissao->setDate(QDate::currentDate());
    QLineEdit* os = m_ui->edtOs;
    // Upper-cases the service order as it is typed and puts the cursor back where it was, because
    // setText moves it to the end.
    connect(os, &QLineEdit::textEdited, os, [os](const QString& t) {
        const int at = os->cursorPosition();
        os->setText(t.toUpper());
        os->setCursorPosition(at);
    });
    ui::refuseForbiddenCharacters(os);
    buildHalf(Side::Exit);
    buildHalf(Side::Entry);
    // The window opens on the exit half alone. The entry half is shown only once its exit is
    // confirmed.
    entrada.box->hide();

    ui::onCommand(m_ui->btnIncluir, &QPushButton::clicked, this, [this] { IncluirClick(); });
    connect(m_ui->btnFechar, &QPushButton::clicked, this, &QDialog::reject);
    // Switching to the tab at index 1 starts from an empty scratch list with today's emission
    // date, dropping lines left from before.
    connect(m_ui->pgc, &QTabWidget::currentChanged, this, [this](int index) {
        if (index == 1)
            ui::runCommand([this] {
                m_ui->dtEmissao->setDate(QDate::currentDate());
                m_transfer->emptyScratch();
                reopenScratch();
            });
    });
}

// Fills the Half for side with either the exit widgets or the entry widgets of the form, so every
// handler works on either half alike. Both halves' grids are bound to the same tbProduto and
// tbItensSaida.
void TFrmTransfereciaSaidaEntrada::buildHalf(Side side)
{
    const bool exit = side == Side::Exit;
    Ui::TFrmTransfereciaSaidaEntrada& f = *m_ui;
    Half& half = halfOf(side);
    half.box = exit ? f.gbSaida : f.gbEntrada;
    half.edtQtd = exit ? f.edtQtdSaida : f.edtQtdEntrada;
    half.edtCodigo = exit ? f.edtCodigoSaida : f.edtCodigoEntrada;
    half.lblF1 = exit ? f.lblF1Saida : f.lblF1Entrada;
    half.grdProduto = exit ? f.grdProdutoSaida : f.grdProdutoEntrada;
    half.edtPreco = exit ? f.edtPrecoSaida : f.edtPrecoEntrada;
    half.edtTotal = exit ? f.edtTotalSaida : f.edtTotalEntrada;
    half.btnConfirma = exit ? f.btnConfirmaProdutoSaida : f.btnConfirmaProdutoEntrada;
    half.btnProximo = exit ? f.btnProximoSaida : f.btnProximoEntrada;
    half.grdItens = exit ? f.grdItensSaida : f.grdItensEntrada;
    half.edtTotalTransferencia = exit ? f.edtTotalTransferenciaSaida : f.edtTotalTransferenciaEntrada;
    half.btnMovimento = exit ? f.btnConfirmaSaida : f.btnConfirmaEntrada;
    QAction* remove = exit ? f.actExcluirProdutoSaida : f.actExcluirProdutoEntrada;

    new ClickFilter(half.lblF1, [this, side] { LabelClick(side); });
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
    // Both halves' remove actions run the same handler, which deletes the current row of the
    // shared scratch list.
    connect(remove, &QAction::triggered, this, [this] { ui::runCommand([this] { ExcluirProdutoClick(); }); });
    // Until a lookup finds a product, only the code, quantity, price and total boxes stay visible.
    for (QWidget* w : std::initializer_list<QWidget*>{half.grdProduto, half.btnConfirma, half.btnProximo,
                                                      half.grdItens, half.btnMovimento})
        w->hide();
    ui::onCommand(half.btnConfirma, &QPushButton::clicked, this, [this, side] { ConfirmaClick(side); });
    ui::onCommand(half.btnProximo, &QPushButton::clicked, this, [this, side] { ProximoClick(side); });
    ui::onCommand(half.btnMovimento, &QPushButton::clicked, this,
                  [this, exit] { exit ? ConfirmaSaidaClick() : ConfirmaEntradaClick(); });
    connect(half.edtCodigo, &QLineEdit::textEdited, half.edtCodigo,
            [e = half.edtCodigo](const QString& t) { e->setText(t.toUpper()); });
}

// Reads the scratch list again from the server and moves to the row with the highest Contador,
// since the list is ordered by that column.
void TFrmTransfereciaSaidaEntrada::reopenScratch()
{
    tbItensSaida.close();
    tbItensSaida.open();
    tbItensSaida.last();
}

void TFrmTransfereciaSaidaEntrada::IncluirClick()
{
    // The number is drawn and committed on the closings database before anything else. It becomes
    // the Codigonota of every scratch row added for this transfer.
    m_number = m_transfer->drawNumber();
    m_ui->lblControle->setText(QString::number(m_number));
    m_ui->lblControle->show();
    // Each transfer starts as the window did: the exit half shown with nothing found, the entry half
    // (shown by the last transfer's exit) put away.
    for (Half* h : {&saida, &entrada})
        for (QWidget* w : std::initializer_list<QWidget*>{h->grdProduto, h->btnConfirma, h->btnProximo,
                                                          h->grdItens, h->btnMovimento})
            w->hide();
    entrada.box->hide();
    saida.box->show();
    saida.edtCodigo->clear();
    saida.btnConfirma->show();
    // Emptying the list here means a new transfer never carries lines left by an earlier or
    // unfinished one.
    m_transfer->emptyScratch();
    reopenScratch();
    saida.edtTotalTransferencia->setText(money(0));
    entrada.edtTotalTransferencia->setText(money(0));
    // Incluir stays disabled until ConfirmaEntradaClick re-enables it, so only one transfer is
    // built at a time.
    m_ui->btnIncluir->setEnabled(false);
    m_ui->btnAtualizar->setEnabled(false);
    // In this state only ConfirmaSaidaClick acts. It moves the state to Entry, and
    // ConfirmaEntradaClick then moves it to None.
    m_pending = Pending::Exit;
}

// Marks half as holding a found product at price and shows quantity × price. For example, 3 at
// 12.50 shows 37.50. ConfirmaClick takes the line's price from half.price, not from the grid.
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
    const QString a = saida.edtCodigo->text().trimmed();
    const QString b = entrada.edtCodigo->text().trimmed();
    // Warnings send focus back to the code box of the visible half. The entry box is visible only
    // after an exit is confirmed.
    Half& inUse = entrada.box->isVisible() ? entrada : saida;
    if (a.isEmpty() && b.isEmpty()) {
        warn(u"Codigo do Produto em Branco !!!"_s);
        inUse.edtCodigo->setFocus();
        return;
    }
    tbProduto.close();
    // An empty box is sent as code 0.
    tbProduto.setSql(StoreTransfer::findStatement(a, b));
    tbProduto.open();
    if (tbProduto.isEmpty()) {
        warn(u"Codigo não Encontrado!!!"_s);
        inUse.edtCodigo->setFocus();
        return;
    }
    // The half is chosen by the exit box alone. With a code in the exit box it is the exit half,
    // even while the entry half is shown; only an empty exit box gives the entry half.
    Half& half = a.isEmpty() ? entrada : saida;
    // F1 prices the line at cost (precocusto), while the label lookup uses precovenda.
    showFound(half, tbProduto.field(u"precocusto").asFloat());
    half.btnProximo->hide();
    half.btnMovimento->hide();
    half.btnConfirma->show();
}

void TFrmTransfereciaSaidaEntrada::LabelClick(Side side)
{
    Half& half = halfOf(side);
    // Each half's label looks up its own code box.
    const QString code = half.edtCodigo->text().trimmed();
    if (code.isEmpty()) {
        warn(u"Codigo do Produto em Branco !!!"_s);
        return;
    }
    tbProduto.close();
    // The statement selects every column, so all the fields ConfirmaClick reads are present.
    tbProduto.setSql(StoreTransfer::findByLabelStatement(code));
    tbProduto.open();
    if (tbProduto.isEmpty()) {
        warn(u"Codigo não Encontrado!!!"_s);
        half.edtCodigo->setFocus();
        return;
    }
    showFound(half, tbProduto.field(u"precovenda").asFloat());
}

void TFrmTransfereciaSaidaEntrada::ConfirmaClick(Side side)
{
    Half& half = halfOf(side);
    if (!half.found || !tbProduto.isActive() || !tbProduto.hasCurrentRow())
        return; // nothing found since the last line was added (a double-click adds it once)
    // Commits the text typed in the spin box, so a quantity typed without leaving the box is the
    // one checked and added.
    half.edtQtd->interpretText();
    if (half.edtQtd->value() <= 0) {
        warn(u"Quantidade Zerada !!!"_s);
        half.edtQtd->setFocus();
        return;
    }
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
    line.date = m_ui->dtEmissao->date();
    line.time = app::TimeText();
    line.login = m_login;
    // addToScratch computes the line's total as quantity × price. For example, 2 at 10.00 adds
    // 20.00.
    m_transfer->addToScratch(line);
    half.found = false;
    reopenScratch();
    // The running total is summed from the stored scratch rows, not from the grid.
    half.edtTotalTransferencia->setText(money(m_transfer->scratchTotal()));
    half.btnProximo->show();
    half.grdItens->show();
    half.btnMovimento->show();
}

void TFrmTransfereciaSaidaEntrada::ProximoClick(Side side)
{
    Half& half = halfOf(side);
    // Clears the half for the next product. The list and its grid stay as they are.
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
    tbItensSaida.remove();
    // The same list backs both halves, so both totals are set from the server's new sum.
    const QString total = money(m_transfer->scratchTotal());
    saida.edtTotalTransferencia->setText(total);
    entrada.edtTotalTransferencia->setText(total);
}

TransferHeader TFrmTransfereciaSaidaEntrada::header() const
{
    TransferHeader h;
    // The service order goes out as typed. confirm trims it and cuts it to the column's width.
    h.serviceOrder = m_ui->edtOs->text();
    h.login = m_login;
    h.storeCode = m_store.code;
    h.storeName = m_store.name;
    // confirm takes the header's time from this moment, and its date too when the list is empty.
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
    ui::TrimWorkingSet();
    const TransferResult result = ui::refreshingOnUnknownOutcome(
        [&] { return m_transfer->confirm(movement, header()); }, [this] { reopenScratch(); });
    // Each product skipped because it is no longer registered gets its own warning, after the rest
    // of the transfer was stored.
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
    // This is reached only if confirmMovement returns normally. If it throws, the state stays Exit
    // and the same list can be confirmed again.
    m_pending = Pending::Entry;
    for (QWidget* w : std::initializer_list<QWidget*>{saida.grdProduto, saida.btnConfirma, saida.btnProximo,
                                                      saida.btnMovimento})
        w->hide();
    saida.edtQtd->setValue(0);
    saida.edtCodigo->clear();
    saida.edtPreco->clear();
    saida.edtTotal->clear();
    saida.edtTotalTransferencia->setText(money(0));
    saida.box->hide();
    // Rereads the list as it now stands on the server, since confirm empties it after an exit.
    reopenScratch();
    // Closing tbProduto leaves the entry half's grid without the exit's last lookup.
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
    // An entry's list is not emptied by confirm; only an exit's is. showStoredEntry reads the
    // remaining rows to show their products, and the next Incluir empties them.
    confirmMovement(TransferMovement::Entry);
    // With None, both movement buttons do nothing until Incluir draws a new number.
    m_pending = Pending::None;
    entrada.btnMovimento->hide();
    m_ui->edtOs->clear();
    saida.edtCodigo->clear();
    for (Half* h : {&saida, &entrada}) {
        h->edtQtd->setValue(0);
        h->edtPreco->setText(money(0));
        h->edtTotal->setText(money(0));
        h->edtTotalTransferencia->setText(money(0));
    }
    m_ui->lblControle->hide();
    m_ui->btnIncluir->setEnabled(true);
    showStoredEntry();
}

// After "Confirma &Entrada" the window shows what the server now holds: the products of the transfer
// read again, with the stock the entry left them, in place of the last product looked up (whose stock
// was the one before); the code typed is cleared and nothing is left to add.
void TFrmTransfereciaSaidaEntrada::showStoredEntry()
{
    entrada.edtCodigo->clear();
    entrada.found = false;
    entrada.btnConfirma->hide();
    entrada.btnProximo->hide();
    reopenScratch();
    QStringList codes;
    const int code = tbItensSaida.fieldIndex(u"Codigoproduto");
    for (int row = 0; row < tbItensSaida.rowCount(); ++row)
        codes << db::sql::literal(tbItensSaida.value(row, code));
    // Two lines of product 15 give a single 15 in the IN list.
    codes.removeDuplicates();
    tbProduto.close();
    // With no lines, no query runs and the grid is hidden, since the IN list would be empty.
    if (codes.isEmpty()) {
        entrada.grdProduto->hide();
        return;
    }
    tbProduto.setSql(u"SELECT controle,codigoproduto,descricao,precocusto,quantidade FROM Produto WHERE "
                     u"Codigoproduto IN ("_s +
                     codes.join(u", "_s) + u") ORDER BY descricao"_s);
    tbProduto.open();
    entrada.grdProduto->show();
}

void TFrmTransfereciaSaidaEntrada::PorOsClick()
{
    const QString number = m_ui->edtOsConsulta->text().trimmed();
    if (number.isEmpty()) {
        warn(u"Nº da OS em Branco !!!"_s);
        return;
    }
    // The typed number reaches the SQL only through the connection's quote.
    const QString quoted = m_connection.quote(number);
    tbTransferenciaLoja.close();
    tbTransferenciaLoja.setSql(u"SELECT * FROM transferencia WHERE OS ="_s + quoted);
    tbTransferenciaLoja.open();
    if (tbTransferenciaLoja.isEmpty()) {
        warn(u"Nº da OS não Encontrado!!!"_s);
        m_ui->edtOsConsulta->setFocus();
        return;
    }
    // Items are matched on the OS and on the first matching header's Data. Items of the same OS
    // dated differently are not loaded.
    tbTransferenciaLoja.first();
    tbItensTransferenciaLoja.close();
    tbItensTransferenciaLoja.setSql(u"SELECT * FROM Itenstransferencia WHERE Data =:DataOS and Os ="_s +
                                    quoted);
    tbItensTransferenciaLoja.setParam(u"DataOS"_s, tbTransferenciaLoja.field(u"Data").asDate());
    tbItensTransferenciaLoja.open();
}

void TFrmTransfereciaSaidaEntrada::PorDataClick()
{
    // A period search also empties this session's scratch list, so a transfer being built loses
    // its lines.
    m_transfer->emptyScratch();
    tbTransferenciaLoja.close();
    tbTransferenciaLoja.setSql(QStringList{u"Select * from transferencia "_s,
                                           u"where (data >= :dti and data <= :dtf)"_s, u"ORDER BY data"_s});
    // Both ends are compared with >= and <=, so giving the same day for dti and dtf finds that
    // day's rows.
    tbTransferenciaLoja.setParam(u"dti"_s, m_ui->dtInicial->date());
    tbTransferenciaLoja.setParam(u"dtf"_s, m_ui->dtFinal->date());
    tbTransferenciaLoja.open();
    tbItensTransferenciaLoja.close();
    tbItensTransferenciaLoja.setSql(QStringList{u"Select * from Itenstransferencia "_s,
                                                u"where (data >= :dti and data <= :dtf)"_s,
                                                u"ORDER BY data"_s});
    tbItensTransferenciaLoja.setParam(u"dti"_s, m_ui->dtInicial->date());
    tbItensTransferenciaLoja.setParam(u"dtf"_s, m_ui->dtFinal->date());
    tbItensTransferenciaLoja.open();
}

void TFrmTransfereciaSaidaEntrada::ImprimirClick()
{
    // Without a printer passed to the constructor, Imprimir does nothing.
    if (!m_printer)
        return;
    const QLocale locale;
    const QString period = u"Relatório de Transferência no Período: "_s +
                           locale.toString(m_ui->dtInicial->date(), QLocale::ShortFormat) + u" à "_s +
                           locale.toString(m_ui->dtFinal->date(), QLocale::ShortFormat);
    // The store selector of this window is never filled: the line names no store.
    m_printer(this, tbItensTransferenciaLoja, period, u"Loja : "_s);
    ui::TrimWorkingSet();
}

void TFrmTransfereciaSaidaEntrada::CancelamentoClick()
{
    // Opens the cancellation window modally on the connection section given to the constructor.
    ui::openModal<TfrmL_CancelamentoEntrada>(ui::Trim::Yes, m_cancellation, this);
}

} // namespace ardeno::stock
