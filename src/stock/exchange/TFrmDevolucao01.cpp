/*
 * A dialog for a merchandise exchange in two halves: an incoming note of returned goods (nota with
 * ItensNota) and an outgoing sale (Saida with ItensSaida). In each half an item query is slaved to
 * its header by Codigonota. Two Half records hold each half's queries, grid, product list and
 * lookup settings, so one set of item-entry methods serves both grids. The closes must run in
 * order. SpeedButton1Click closes the note through ExchangeClosing::closeIncoming, which creates
 * the sale; BitBtn2Click compares the totals; BitBtn1Click closes the exchange. The codes created
 * here are kept so the header queries can be reopened on exactly those rows, and so empty sales
 * can be dropped in done().
 */
#include "stock/exchange/TFrmDevolucao01.h"

#include "stock/exchange/ExchangeGrid.h"

#include "app/Routines.h"
#include "app/UserRights.h"
#include "db/Field.h"
#include "db/SqlText.h"
#include "db/Unit.h"
#include "stock/exchange/MerchandiseVoucher.h"
#include "ui/CellEditors.h"
#include "ui/Command.h"
#include "ui/DatasetModel.h"
#include "ui/FieldBinder.h"
#include "ui/GridAttachment.h"
#include "ui/Messages.h"
#include "ui/ModalRunner.h"
#include "ui_TFrmDevolucao01.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QScopeGuard>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace ardeno::stock {

using exchange::CodeDelegate;
using exchange::GridKeys;

namespace {

// The text a header's "Fechada" field holds once that half is closed. Every closed check compares
// against it, and the check box binder writes it when checked ("0" when unchecked).
const QString closedMark = u"1"_s;

// Messages of the refusals: a close with nothing to close writes nothing.
const QString noIncomingItems = u"Inclua os Produtos Devolvidos antes de Fechar a Entrada !!!"_s;
// Shown when the sale has no stored key yet, and when the exchange close answers NotStarted.
const QString incomingNotClosed = u"Feche a Entrada da Troca antes de Fechar a Saída !!!"_s;
// Shown before the exchange close when the sale has no items, and when the close answers NoItems.
const QString noOutgoingItems = u"Inclua os Produtos da Saída antes de Fechar a Troca !!!"_s;
// Shown both by the check before the incoming close and when that close answers NoCustomer.
const QString noCustomer =
    u"Escolha o Cliente em \"Razão Social do Cliente\" antes de Fechar a Entrada !!!"_s;
// Shown once for each entry in a successful close's missingProducts list.
const QString missingProduct = u"Erro Nº 50, Comunique ao Suporte"_s;

// Title of both close confirmation questions.
const QString confirmation = u"Confirmação"_s;

QString money(double value)
{
    // Uses the current locale's grouping and decimal signs with exactly two decimals. Under an
    // English locale, 1234.5 becomes "R$ 1,234.50".
    return u"R$ "_s + QLocale().toString(value, 'f', 2);
}

// The plain number form of a stock quantity in the warning ("3", "2.5").
QString plainNumber(double value)
{
    // Fifteen significant digits in 'g' form drop trailing zeros and the fixed six decimals. They
    // also keep a stored 0.1 from printing its binary rounding tail.
    return QString::number(value, 'g', 15);
}

// The refusal for a close that found an item quantity of zero or less. The argument is that item's
// product code, printed in plain form so 123 shows as "123".
QString badQuantity(double product)
{
    return u"Quantidade Zerada ou Negativa no Produto %1 !!! Corrija a quantidade antes de fechar."_s.arg(
        plainNumber(product));
}

// Opens a half's product list over its products.
template <class List> int openList(db::Query& products, QWidget* parent)
{
    // The list runs modally over the given query, and its result code is returned. chooseProduct
    // compares that code with QDialog::Accepted and then reads the row the query stands on.
    return ui::openModal<List>(ui::Trim::No, products, parent);
}

} // namespace

// --- the window

TFrmDevolucao01::TFrmDevolucao01(db::Connection& connection, app::StoreIdentity store, QString login,
                                 QString voucherPrinter, QWidget* parent)
    : QDialog(parent)
    , m_ui(std::make_unique<Ui::TFrmDevolucao01>())
    , m_connection(connection)
    , m_store(std::move(store))
    , m_login(std::move(login))
    , m_voucherPrinter(std::move(voucherPrinter))
    , m_incoming{.header = tbNota,
                 .items = tbItensNota,
                 .products = tbProduto,
                 .openList = &openList<TFrmL_DevolucaoEntrada>,
                 .storesNewHeader = true,
                 .lastLookupColumn = 2,
                 .lookupDescriptionLength = 120,
                 .listDescriptionLength = 120,
                 .listRemembersChoice = false,
                 .grid = nullptr, // set once the form stands
                 .lastChosen = std::nullopt}
    , m_outgoing{.header = tbSaida,
                 .items = tbItensSaida,
                 .products = tbProdutoS,
                 .openList = &openList<TFrmL_DevolucaoSaida>,
                 .storesNewHeader = false,
                 .lastLookupColumn = 1,
                 .lookupDescriptionLength = 100,
                 .listDescriptionLength = 100,
                 .listRemembersChoice = true,
                 .grid = nullptr,
                 .lastChosen = std::nullopt}
{
    // setupUi must come before anything touching widgets. The two Half records only get their grid
    // pointers on the next lines, so every grid use has to follow them.
    m_ui->setupUi(this);
    m_incoming.grid = m_ui->DBGrid1;
    m_outgoing.grid = m_ui->DBGrid2;
    // Every query, including the scratch product query m_product, shares the window's one
    // connection.
    for (db::Query* q : {&tbNota, &tbItensNota, &tbSaida, &tbItensSaida, &QryTotalEntrada, &QryTotalSaida,
                         &tbProduto, &tbProdutoS, &tbFornecedor, &tbFuncionario, &tbConfiguracao, &m_product})
        q->setConnection(&m_connection);

    // Both headers open filtered to negative codes. reopenCreated later replaces this SQL with the
    // list of codes created while the window is open.
    tbNota.setSql(QStringList{u"select * from nota"_s, u"where codigonota < 0"_s, u"order by codigonota"_s});
    tbItensNota.setSql(u"Select * from ItensNota"_s);
    // The items follow the current note by Codigonota, so moving tbNota reloads tbItensNota. The
    // outgoing pair is linked the same way.
    tbItensNota.setMaster(&tbNota, u"Codigonota"_s, u"Codigonota"_s);
    tbSaida.setSql(QStringList{u"Select * From Saida"_s, u"Where codigonota < 0"_s});
    tbItensSaida.setSql(u"Select * From ItensSaida"_s);
    tbItensSaida.setMaster(&tbSaida, u"Codigonota"_s, u"Codigonota"_s);
    // A line typed in a grid is stored whole or not at all, and never left of unknown fate.
    tbItensNota.setPostsAsUnits(u"gravar o item da entrada da troca"_s);
    tbItensSaida.setPostsAsUnits(u"gravar o item da saída da troca"_s);
    // Sums quantity times price for one note. updateTotals sets :Codigonota, and a note without
    // items returns no row, which incomingTotal counts as 0.
    QryTotalEntrada.setSql(QStringList{u"SELECT Codigonota, SUM(  Qt * Preco  ) Total"_s, u"FROM Itensnota"_s,
                                       u"WHERE  ItensNota.Codigonota = :Codigonota "_s,
                                       u"GROUP BY Codigonota"_s});
    QryTotalSaida.setSql(QStringList{u"SELECT Codigonota, SUM(Qt * Preco) Total"_s, u"FROM ItensSaida"_s,
                                     u"WHERE  ItensSaida.Codigonota =:Codigonota "_s,
                                     u"GROUP BY Codigonota"_s});
    // The customer table feeds both the customer combo and the "fornecedor" lookup field.
    tbFornecedor.setSql(QStringList{u"select * from cliente"_s, u"Order By nome"_s});
    tbFuncionario.setSql(QStringList{u"Select * from Funcionario"_s, u"Order By NomeFuncionario"_s});
    tbConfiguracao.setSql(u"Select * From Configuracao"_s);

    // Adds a read-only "fornecedor" field that resolves Codigofornecedor against tbFornecedor's
    // codigocliente to Nome. SpeedButton1Click passes it as the customer name to the close.
    tbNota.addLookupField(u"fornecedor"_s, db::FieldType::String, u"Codigofornecedor"_s, &tbFornecedor,
                          u"codigocliente"_s, u"Nome"_s, 50);
    tbSaida.addLookupField(u"Funcionario"_s, db::FieldType::String, u"CodigoFuncionario"_s, &tbFuncionario,
                           u"CodigoFuncionario"_s, u"NomeFuncionario"_s, 50);
    // "valorind" is computed for each row and never stored. For example, Qt 2 and Preco 10.5 show
    // 21.00 in the "Valor Total" column.
    tbItensNota.addCalculatedField(u"valorind"_s, db::FieldType::Float);
    tbItensNota.onCalcFields = [](db::Dataset& d) {
        d.field(u"valorind").setValue(d.field(u"Qt").asFloat() * d.field(u"Preco").asFloat());
    };
    tbItensSaida.addCalculatedField(u"total"_s, db::FieldType::Float);
    tbItensSaida.onCalcFields = [](db::Dataset& d) {
        d.field(u"total").setValue(d.field(u"Qt").asFloat() * d.field(u"Preco").asFloat());
    };
    for (db::Query* items : {&tbItensNota, &tbItensSaida}) {
        // The two item lists name their computed total differently, so the ternary picks the right
        // field for each.
        items->setDisplayFormat(items == &tbItensNota ? u"valorind"_s : u"total"_s, db::moneyFormat());
        items->setDisplayFormat(u"Preco"_s, db::moneyFormat());
        items->setDisplayFormat(u"Qt"_s, db::quantityFormat());
    }
    // The pick lists' stock and price.
    for (db::Query* products : {&tbProduto, &tbProdutoS}) {
        products->setDisplayFormat(u"quantidade"_s, db::quantityFormat());
        products->setDisplayFormat(u"PrecoVenda"_s, db::moneyFormat());
    }
    // A posted note's customer and date are its items' too. (The close writes both again in its own
    // transaction, so a copy lost here costs nothing.)
    tbNota.afterPost = [this](db::Dataset& note) {
        const QVariant code = note.field(u"Codigonota").value();
        // A header that has no key yet has no items to copy into.
        if (code.isNull())
            return;
        // Posted in the header's unit (postHeader), it goes with the unit's next trip.
        m_connection.queueWrite(u"UPDATE itensnota SET CodigoFornecedor = "_s +
                                db::sql::literal(note.field(u"Codigofornecedor").value()) + u", Data = "_s +
                                db::sql::literal(note.field(u"Data").value()) + u" WHERE Codigonota = "_s +
                                db::sql::literal(code));
        // Only an open item list that is not mid-edit and has rows is re-read, so the copied
        // values show without disturbing a line being typed.
        if (tbItensNota.isActive() && !tbItensNota.isEditing() && !tbItensNota.isEmpty())
            tbItensNota.refresh();
    };
    // A new item belongs to its header.
    tbItensNota.afterInsert = [this](db::Dataset& d) {
        // The item takes whatever key the header has now. For a header still being inserted that
        // key is null, which is why appendItem requires a stored key first.
        d.field(u"Codigonota").setValue(tbNota.field(u"Codigonota").value());
    };
    tbItensSaida.afterInsert = [this](db::Dataset& d) {
        d.field(u"Codigonota").setValue(tbSaida.field(u"Codigonota").value());
    };

    // Header controls.
    new ui::LineEditBinder(&tbNota, u"Codigonota"_s, m_ui->edtCodigonota);
    new ui::DateEditBinder(&tbNota, u"Data"_s, m_ui->dtEmissao);
    new ui::LookupComboBinder(&tbNota, u"Codigofornecedor"_s, m_ui->cbFornecedor, &tbFornecedor, u"Nome"_s,
                              u"codigocliente"_s);
    // Checking the box writes closedMark and unchecking writes "0", the same text every closed
    // check compares against.
    new ui::CheckBoxBinder(&tbNota, u"Fechada"_s, m_ui->chkFechada, closedMark, u"0"_s);
    new ui::LineEditBinder(&tbSaida, u"CodigoNota"_s, m_ui->edtCodigoNotaS);
    new ui::LineEditBinder(&tbSaida, u"CodigoCliente"_s, m_ui->edtCodigoCliente);
    new ui::LineEditBinder(&tbSaida, u"Cliente"_s, m_ui->edtCliente, {true, 50});
    new ui::DateEditBinder(&tbSaida, u"Data"_s, m_ui->dtSaida);
    new ui::LookupComboBinder(&tbSaida, u"CodigoFuncionario"_s, m_ui->DBLookupComboBox2, &tbFuncionario,
                              u"NomeFuncionario"_s, u"CodigoFuncionario"_s);
    // The payment choices start with nothing selected, so currentText stays empty until one is
    // picked. Typed text is forced to upper case, and forbidden characters are refused.
    m_ui->ComboBox1->addItems({u"DINHEIRO"_s, u"CHEQUE"_s, u"CARTAO"_s, u"CARTAO DEBITO"_s, u"PIX"_s});
    m_ui->ComboBox1->setCurrentIndex(-1);
    if (QLineEdit* typed = m_ui->ComboBox1->lineEdit()) {
        ui::upperCaseInput(typed);
        ui::refuseForbiddenCharacters(typed);
    }
    // setupGrids relies on the grid pointers set into both Half records above.
    setupGrids();

    // The outgoing tool bars are icon bars.
    QStyle* s = style();
    m_ui->btnAlterarS->setIcon(s->standardIcon(QStyle::SP_FileDialogDetailedView));
    m_ui->btnExcluirS->setIcon(s->standardIcon(QStyle::SP_TrashIcon));
    m_ui->btnFecharS->setIcon(s->standardIcon(QStyle::SP_DialogCloseButton));
    m_ui->btnGravarS->setIcon(s->standardIcon(QStyle::SP_DialogSaveButton));
    m_ui->btnCancelarS->setIcon(s->standardIcon(QStyle::SP_DialogCancelButton));
    m_ui->btnPrimeiroS->setIcon(s->standardIcon(QStyle::SP_MediaSkipBackward));
    m_ui->btnAnteriorS->setIcon(s->standardIcon(QStyle::SP_MediaSeekBackward));
    m_ui->btnProximoS->setIcon(s->standardIcon(QStyle::SP_MediaSeekForward));
    m_ui->btnUltimoS->setIcon(s->standardIcon(QStyle::SP_MediaSkipForward));
    // The outgoing half gets no include button, because its header is created by the incoming
    // close.
    m_ui->btnIncluirS->setVisible(false);
    m_ui->btnIncluirS->setEnabled(false);

    ui::onCommand(m_ui->btnIncluir, &QPushButton::clicked, this, &TFrmDevolucao01::btnIncluirClick);
    ui::onCommand(m_ui->btnAlterar, &QPushButton::clicked, this, &TFrmDevolucao01::btnAlterarClick);
    ui::onCommand(m_ui->btnExcluir, &QPushButton::clicked, this, &TFrmDevolucao01::btnExcluirClick);
    ui::onCommand(m_ui->btnSalvar, &QPushButton::clicked, this, &TFrmDevolucao01::btnSalvarClick);
    ui::onCommand(m_ui->btnCancelar, &QPushButton::clicked, this, &TFrmDevolucao01::btnCancelarClick);
    ui::onCommand(m_ui->btnPrimeiro, &QPushButton::clicked, this, [this] { tbNota.first(); });
    ui::onCommand(m_ui->btnAnterior, &QPushButton::clicked, this, [this] { tbNota.prior(); });
    ui::onCommand(m_ui->btnProximo, &QPushButton::clicked, this, [this] { tbNota.next(); });
    ui::onCommand(m_ui->btnUltimo, &QPushButton::clicked, this, [this] { tbNota.last(); });
    // Either close button rejects the whole dialog, so leaving always passes through done().
    connect(m_ui->btnFecharE, &QPushButton::clicked, this, &QDialog::reject);
    ui::onCommand(m_ui->btnAlterarS, &QToolButton::clicked, this, &TFrmDevolucao01::btnAlterarSClick);
    ui::onCommand(m_ui->btnExcluirS, &QToolButton::clicked, this, &TFrmDevolucao01::btnExcluirSClick);
    ui::onCommand(m_ui->btnGravarS, &QToolButton::clicked, this, &TFrmDevolucao01::btnGravarSClick);
    ui::onCommand(m_ui->btnCancelarS, &QToolButton::clicked, this, &TFrmDevolucao01::btnCancelarSClick);
    ui::onCommand(m_ui->btnPrimeiroS, &QToolButton::clicked, this, [this] { tbSaida.first(); });
    ui::onCommand(m_ui->btnAnteriorS, &QToolButton::clicked, this, [this] { tbSaida.prior(); });
    ui::onCommand(m_ui->btnProximoS, &QToolButton::clicked, this, [this] { tbSaida.next(); });
    ui::onCommand(m_ui->btnUltimoS, &QToolButton::clicked, this, [this] { tbSaida.last(); });
    connect(m_ui->btnFecharS, &QToolButton::clicked, this, &QDialog::reject);
    ui::onCommand(m_ui->SpeedButton1, &QPushButton::clicked, this, &TFrmDevolucao01::SpeedButton1Click);
    ui::onCommand(m_ui->BitBtn2, &QPushButton::clicked, this, &TFrmDevolucao01::BitBtn2Click);
    ui::onCommand(m_ui->BitBtn1, &QPushButton::clicked, this, &TFrmDevolucao01::BitBtn1Click);
    // "Funcionario" leads to "Tipo Pagamento", which leads to "&Fechar".
    connect(m_ui->DBLookupComboBox2, &QComboBox::activated, this, [this] { m_ui->ComboBox1->setFocus(); });
    connect(m_ui->ComboBox1, &QComboBox::activated, this, [this] { m_ui->BitBtn1->setFocus(); });

    // The edit and browse bars follow each header's state changes.
    for (db::Query* header : {&tbNota, &tbSaida})
        connect(header, &db::Dataset::stateChanged, this, &TFrmDevolucao01::showBars);
    for (db::Query* items : {&tbItensNota, &tbItensSaida}) {
        // Moving rows, reloading, editing a field or storing a row in either item list all requery
        // both totals, unless m_totalsHeld suspends this.
        connect(items, &db::Dataset::currentRowChanged, this, &TFrmDevolucao01::updateTotals);
        connect(items, &db::Dataset::rowsReset, this, &TFrmDevolucao01::updateTotals);
        connect(items, &db::Dataset::fieldChanged, this, &TFrmDevolucao01::updateTotals);
        connect(items, &db::Dataset::rowChanged, this, &TFrmDevolucao01::updateTotals);
    }

    // Leaving the outgoing grid for another control of the window stores the row being typed, so the
    // totals count it at once. A pick list opened from the grid is not a departure.
    m_leavingGrid = connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
        // A widget is "in the grid" if it is the grid itself or inside it, such as an open cell
        // editor.
        const QTableView* grid = m_outgoing.grid;
        const auto inGrid = [grid](const QWidget* w) {
            return w != nullptr && (w == grid || grid->isAncestorOf(w));
        };
        // Focus going to another window (a pick list) or to no widget is ignored. Only a move to
        // another control of this dialog stores the outgoing row.
        if (inGrid(old) && !inGrid(now) && now != nullptr && now->window() == this)
            ui::runCommand([this] { leaveGrid(m_outgoing); });
    });

    // The employee and payment controls stay hidden until BitBtn2Click finds the outgoing total
    // above the incoming one.
    m_ui->lblFuncionario->setVisible(false);
    m_ui->DBLookupComboBox2->setVisible(false);
    m_ui->lblTipoPagamento->setVisible(false);
    m_ui->ComboBox1->setVisible(false);
    // The queries are opened only after every field, format, binder and connection is in place.
    FormShow();
}

TFrmDevolucao01::~TFrmDevolucao01()
{
    // The base class hides the window after the datasets are gone: a cell still being typed is committed
    // now, and nothing reacts to the focus moving away later.
    commitCellEditors();
    // The focus connection lives on qApp. Cutting it here, before the datasets are destroyed,
    // keeps a late focus change from posting into a destroyed dataset.
    disconnect(m_leavingGrid);
}

void TFrmDevolucao01::commitCellEditors()
{
    for (QTableView* grid : {m_ui->DBGrid1, m_ui->DBGrid2}) {
        // The focus widget is read again for each grid, because handling the first grid may
        // already have moved it.
        const QWidget* focus = QApplication::focusWidget();
        if (focus != nullptr && grid->isAncestorOf(focus))
            grid->setFocus(); // the editor loses the focus: its text goes to the row and it closes
    }
}

void TFrmDevolucao01::setupGrids()
{
    // Each model pairs a field with a caption and a width. The list given before the columns
    // differs between halves: the incoming one includes column 1, the outgoing one leaves it out.
    auto* incoming = new ui::EditableDatasetModel(&tbItensNota, {0, 1, 2, 3}, this);
    incoming->setColumns({{u"Codigoproduto"_s, u"Codigo"_s, 9},
                          {u"produto"_s, u"Descrição do Produto"_s, 40},
                          {u"Qt"_s, u"Quant."_s, 7},
                          {u"Preco"_s, u"Preco"_s, 10},
                          {u"valorind"_s, u"Valor Total"_s, 11}});
    auto* outgoing = new ui::EditableDatasetModel(&tbItensSaida, {0, 2, 3}, this);
    outgoing->setColumns({{u"Codigoproduto"_s, u"Codigo"_s, 9},
                          {u"produto"_s, u"Descrição"_s, 40},
                          {u"Qt"_s, u"Qt"_s, 7},
                          {u"Preco"_s, u"Preço"_s, 10},
                          {u"total"_s, u"total"_s, 11}});
    // The callbacks capture the Half by reference. Both Half records are members of the window, so
    // they outlive the grids that call back.
    const auto setup = [this](Half& half, ui::EditableDatasetModel* model, const QString& removeCaption) {
        QTableView* grid = half.grid;
        grid->setModel(model);
        new ui::GridLink(grid, model);
        grid->setSelectionBehavior(QAbstractItemView::SelectItems);
        grid->setSelectionMode(QAbstractItemView::SingleSelection);
        grid->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked |
                              QAbstractItemView::EditKeyPressed);
        // The row height is the font height plus 8 pixels, with no row numbers shown.
        grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 8);
        grid->verticalHeader()->setVisible(false);
        ui::applyColumnWidths(grid);
        // Column 1, the description, takes whatever width is left over.
        ui::stretchColumns(grid, {1});
        grid->setItemDelegate(new ui::NumberCellDelegate(grid));
        // The code column gets its own delegate, whose callback opens the half's product list
        // through chooseProduct.
        grid->setItemDelegateForColumn(
            0, new CodeDelegate([this, &half] { ui::runCommand([&] { chooseProduct(half); }); }, grid));
        connect(grid->selectionModel(), &QItemSelectionModel::currentChanged, this,
                [this, &half](const QModelIndex& current, const QModelIndex& previous) {
                    // Only a move to a different column counts as leaving a cell. For example,
                    // typing a code in column 0 and moving to Qt in column 2 runs the lookup for
                    // column 0, while moving down within the same column does nothing.
                    if (previous.isValid() && current.column() != previous.column())
                        ui::runCommand([&] { columnExit(half, previous.column()); });
                });
        // GridKeys receives two actions: storing the half's header before items are typed, and
        // appending a new item line.
        new GridKeys(
            grid, [this, &half] { enterGrid(half); }, [this, &half] { appendItem(half); });
        // The right-click menu holds a single action that removes the current item.
        grid->setContextMenuPolicy(Qt::ActionsContextMenu);
        auto* del = new QAction(removeCaption, grid);
        grid->addAction(del);
        ui::onCommand(del, &QAction::triggered, this, [this, &half] { removeItem(half); });
    };
    setup(m_incoming, incoming, u"Excluir Item"_s);
    setup(m_outgoing, outgoing, u"Excluir"_s);
}

void TFrmDevolucao01::FormShow()
{
    tbItensSaida.open();
    tbSaida.open();
    // The totals open with code 0 so they are active before any header has a row. updateTotals
    // reopens them later with the real codes.
    QryTotalSaida.setParam(u"Codigonota"_s, 0);
    QryTotalSaida.open();
    QryTotalEntrada.setParam(u"Codigonota"_s, 0);
    QryTotalEntrada.open();
    tbNota.open();
    tbFornecedor.open();
    tbConfiguracao.open();
    tbFuncionario.open();
    tbItensNota.open();
    // Both halves are shown at start. btnIncluirClick shrinks the window to the incoming half
    // until its close.
    setHalves(true);
    showBars();
    updateTotals();
}

void TFrmDevolucao01::done(int result)
{
    // Cell editors are committed first so the outgoing post below sees the typed text.
    commitCellEditors();
    // An outgoing half "Fechar Entrada" created and left without goods is no document: it goes.
    ui::runCommand([this] {
        if (tbItensSaida.isEditing())
            tbItensSaida.post();
        // Every sale created while the window was open is handed to dropEmptyOutgoing, which
        // decides for each code whether it goes.
        for (const qint64 code : std::as_const(m_createdSales))
            ExchangeClosing::dropEmptyOutgoing(m_connection, code);
    });
    // All queries close only after the drops, which run on the shared connection.
    for (db::Query* q : {&tbItensNota, &tbFuncionario, &tbConfiguracao, &tbFornecedor, &tbNota, &tbProduto,
                         &QryTotalEntrada, &QryTotalSaida, &tbProdutoS, &tbSaida, &tbItensSaida, &m_product})
        q->close();
    QDialog::done(result);
}

void TFrmDevolucao01::setHalves(bool both)
{
    m_ui->gbSaida->setVisible(both);
    // Minimum and maximum are set to the same constant, which fixes the height and blocks vertical
    // resizing.
    const int height = both ? fullHeight : incomingHeight;
    setMinimumHeight(height);
    setMaximumHeight(height);
    resize(width(), height);
}

// Each half shows its edit bar while its header is being inserted or edited, its browse and navigation
// bars otherwise.
void TFrmDevolucao01::showBars()
{
    const bool editingIn = tbNota.isEditing();
    m_ui->barEntradaEdit->setVisible(editingIn);
    m_ui->barEntradaBrowse->setVisible(!editingIn);
    m_ui->barEntradaNav->setVisible(!editingIn);
    const bool editingOut = tbSaida.isEditing();
    m_ui->barSaidaEdit->setVisible(editingOut);
    m_ui->barSaidaBrowse->setVisible(!editingOut);
    m_ui->barSaidaNav->setVisible(!editingOut);
}

double TFrmDevolucao01::incomingTotal() const
{
    // The const_cast exists because the query's read methods are not const. The GROUP BY query
    // holds at most one row, and a closed or empty query counts as 0.
    auto& q = const_cast<db::Query&>(QryTotalEntrada);
    return q.isActive() && !q.isEmpty() ? q.field(u"Total").asFloat() : 0;
}

double TFrmDevolucao01::outgoingTotal() const
{
    auto& q = const_cast<db::Query&>(QryTotalSaida);
    return q.isActive() && !q.isEmpty() ? q.field(u"Total").asFloat() : 0;
}

void TFrmDevolucao01::updateTotals()
{
    // While reopenCreated holds the totals, a call does nothing, so the reopens inside it cost a
    // single reading at the end.
    if (m_totalsHeld > 0)
        return;
    const auto reopen = [](db::Query& total, db::Query& header) {
        // A header with no row or no key yet (still being inserted) uses code 0, so its total
        // shows as R$ 0.00.
        const QVariant code = header.hasCurrentRow() ? header.field(u"Codigonota").value() : QVariant();
        total.close();
        total.setParam(u"Codigonota"_s, code.isNull() ? QVariant(0) : code);
        total.open();
    };
    ui::runCommand([&] {
        reopen(QryTotalEntrada, tbNota);
        reopen(QryTotalSaida, tbSaida);
    });
    m_ui->lblTotalEntrada->setText(money(incomingTotal()));
    m_ui->lblTotalSaida->setText(money(outgoingTotal()));
    // The difference is outgoing minus incoming. An incoming total of 50.00 against an outgoing
    // total of 80.00 shows R$ 30.00, and the reverse shows a negative value.
    m_ui->lblDiferenca->setText(money(outgoingTotal() - incomingTotal()));
}

ExchangeContext TFrmDevolucao01::context() const
{
    // A snapshot of the login, the store, and the current date and time, which each close
    // receives.
    ExchangeContext c;
    c.login = m_login;
    c.storeCode = m_store.code;
    c.storeName = m_store.name;
    c.today = QDate::currentDate();
    c.now = QTime::currentTime();
    c.timeText = app::TimeText();
    return c;
}

// The headers created while the window is open, read again after a close wrote them.
void TFrmDevolucao01::refreshAfterUnknownOutcome()
{
    reopenCreated();
    showBars();
    updateTotals();
}

void TFrmDevolucao01::reopenCreated()
{
    // Each header and item list opened again would read both totals anew, a round trip apiece; every
    // caller reads them once afterwards.
    ++m_totalsHeld;
    // The guard releases the hold even if a reopen throws.
    const auto release = qScopeGuard([this] { --m_totalsHeld; });
    const auto list = [](const QList<qint64>& codes) {
        QStringList texts;
        for (qint64 c : codes)
            texts << QString::number(c);
        return texts.join(u", "_s);
    };
    const auto reopen = [](db::Query& header, const QString& table, const QString& codes, qint64 current) {
        // A header still in edit is cancelled, which drops its unsaved changes before its SQL is
        // replaced.
        if (header.isEditing())
            header.cancel();
        header.close();
        // The codes are integers joined by commas: notes 12 and 15 give "in (12, 15)". An empty
        // list would give "in ()", which is why the callers skip it.
        header.setSql(u"select * from "_s + table + u" where codigonota in ("_s + codes +
                      u") order by codigonota"_s);
        header.open();
        // The note list stays on the note it stood on (0 when there was none). The sale list moves
        // to the most recently created sale.
        header.locate(u"Codigonota"_s, current);
    };
    const qint64 note = tbNota.hasCurrentRow() ? tbNota.field(u"Codigonota").asInteger() : 0;
    if (!m_createdNotes.isEmpty())
        reopen(tbNota, u"nota"_s, list(m_createdNotes), note);
    if (!m_createdSales.isEmpty())
        reopen(tbSaida, u"saida"_s, list(m_createdSales), m_createdSales.last());
}

// --- starting an exchange and its headers

void TFrmDevolucao01::btnIncluirClick()
{
    // A pending outgoing edit is dropped before both headers go into insert.
    if (tbSaida.isEditing())
        tbSaida.cancel();
    // The new exchange's halves show no items and no totals until their headers are stored (the item
    // lists follow their headers, and a header being inserted has no key yet).
    tbNota.append();
    // The sale header also enters insert, but enterGrid never stores it (storesNewHeader is
    // false). The incoming close creates the real sale.
    tbSaida.append();
    m_ui->lblFuncionario->setVisible(false);
    m_ui->DBLookupComboBox2->setVisible(false);
    m_ui->lblTipoPagamento->setVisible(false);
    m_ui->ComboBox1->setVisible(false);
    // The close buttons are enabled again, since BitBtn1Click disables them after a finished
    // exchange.
    m_ui->BitBtn1->setEnabled(true);
    m_ui->BitBtn2->setEnabled(true);
    // Only the incoming half shows until SpeedButton1Click calls setHalves(true).
    setHalves(false);
    m_ui->dtEmissao->setFocus();
}

void TFrmDevolucao01::btnAlterarClick()
{
    if (tbNota.isEmpty())
        return;
    tbNota.edit();
    // The sale is put in edit only when it has rows, so an empty outgoing list is left alone.
    if (!tbSaida.isEmpty())
        tbSaida.edit();
}

void TFrmDevolucao01::btnSalvarClick()
{
    // Only the note is stored here. An outgoing header in edit stays in edit.
    if (tbNota.isEditing())
        postHeader(m_incoming);
    showBars();
}

void TFrmDevolucao01::btnCancelarClick()
{
    if (tbNota.isEditing())
        tbNota.cancel();
    if (tbSaida.isEditing())
        tbSaida.cancel();
}

void TFrmDevolucao01::btnExcluirClick()
{
    // Nothing is deleted while the list is empty or the note is being edited.
    if (tbNota.isEmpty() || tbNota.isEditing())
        return;
    // A closed note has put its goods back into stock: deleting it would leave that stock without its
    // document. Its items are refused the same way.
    if (tbNota.field(u"Fechada").asString() == closedMark) {
        ui::showMessage(u"Nota já Foi Fechada"_s);
        return;
    }
    if (!ui::ask(u"Deseja excluir?"_s, u"Tela de Exclusão"_s))
        return;
    // The note and its items go together (another workstation may have closed it meanwhile).
    const qint64 note = tbNota.field(u"Codigonota").asInteger();
    // ExchangeClosing deletes the note and its items against the stored row. An AlreadyClosed
    // answer means the database found the note closed although this window still showed it open.
    const CloseOutcome outcome = ui::refreshingOnUnknownOutcome(
        [&] { return ExchangeClosing::deleteIncomingNote(m_connection, note); },
        [this] { refreshAfterUnknownOutcome(); });
    if (outcome == CloseOutcome::AlreadyClosed)
        ui::showMessage(u"Nota já Foi Fechada"_s);
    // Both lists are re-read whatever the outcome, then the totals.
    tbNota.refresh();
    tbItensNota.refresh();
    updateTotals();
}

void TFrmDevolucao01::btnAlterarSClick()
{
    if (!tbSaida.isEmpty())
        tbSaida.edit();
}

void TFrmDevolucao01::btnExcluirSClick()
{
    if (tbSaida.isEmpty() || tbSaida.isEditing())
        return;
    // A closed sale has taken its goods out of stock and settled the difference: it stays.
    if (tbSaida.field(u"Fechada").asString() == closedMark) {
        ui::showMessage(u"Troca já Foi Fechada"_s);
        return;
    }
    // Only the sale header is removed here. Its items are not touched by this method.
    if (ui::ask(u"Deseja excluir?"_s, u"Tela de Exclusão"_s))
        tbSaida.remove();
}

void TFrmDevolucao01::btnGravarSClick()
{
    if (tbSaida.isEditing())
        postHeader(m_outgoing);
    showBars();
}

void TFrmDevolucao01::btnCancelarSClick()
{
    if (tbSaida.isEditing())
        tbSaida.cancel();
}

// --- item entry

void TFrmDevolucao01::enterGrid(Half& half)
{
    // A header with unsaved edits is stored before items are typed, so new items can take its key.
    if (!half.header.isEditing())
        return;
    if (half.header.state() == db::DatasetState::Insert && !half.storesNewHeader)
        return; // the outgoing header of a new exchange is created by "Fechar Entrada"
    postHeader(half);
}

// A header is stored as a unit of work: the note's post and the copy of its customer and date into its
// items go together or not at all, and a COMMIT lost on its way is settled by the unit's marker row
// instead of leaving the clerk unsure whether the note exists. A post that fails for good leaves the
// header in edit with what was typed.
void TFrmDevolucao01::postHeader(Half& half)
{
    // The operation name is chosen by which Half was passed, and is given to the unit of work.
    const QString operation =
        &half == &m_incoming ? u"gravar a nota da troca"_s : u"gravar a saída da troca"_s;
    db::runUnitKeeping(m_connection, operation, {&half.header}, [&half] { half.header.post(); });
}

void TFrmDevolucao01::leaveGrid(Half& half)
{
    // Stores the line being typed, if any. Called when focus leaves the outgoing grid.
    if (half.items.isEditing())
        half.items.post();
}

void TFrmDevolucao01::appendItem(Half& half)
{
    // The header is stored first. If that fails, its key stays null and the check below stops the
    // append.
    enterGrid(half);
    // Nothing is appended without a header row, without a stored key, or under a closed header.
    if (!half.header.hasCurrentRow() || half.header.field(u"Codigonota").isNull() ||
        half.header.field(u"Fechada").asString() == closedMark)
        return;
    if (half.items.isEditing())
        half.items.post();
    // append fires afterInsert, which copies the header key. The immediate post stores the blank
    // line, so later typing updates a stored row.
    half.items.append();
    half.items.post();
    // The cursor moves to the code column of the new line.
    half.grid->setCurrentIndex(half.grid->model()->index(half.items.currentRow(), 0));
}

bool TFrmDevolucao01::findProduct(db::Query& product, double code)
{
    // The one scratch query is rebuilt with the code as an SQL literal. It is true when some
    // product has that code, false for an unknown code such as 0.
    product.close();
    product.setSql(u"SELECT * FROM produto WHERE CodigoProduto = "_s + db::sql::literal(code));
    product.open();
    return !product.isEmpty();
}

void TFrmDevolucao01::stockWarning(QTableView* grid, double quantity, double stock, int quantityColumn)
{
    // If stock covers the quantity, focus moves to the quantity column instead of showing a
    // warning. Qt 2 with stock 5 moves; Qt 6 with stock 5 warns "…5". A line whose Qt is still 0
    // always moves.
    if (stock >= quantity) {
        // Deferred by a zero timer so the move happens after the selection change that triggered
        // columnExit has finished.
        QTimer::singleShot(0, grid, [grid, quantityColumn] {
            grid->setCurrentIndex(grid->model()->index(grid->currentIndex().row(), quantityColumn));
        });
        return;
    }
    ui::showMessage(u"Quantidade em Estoque é:"_s + plainNumber(stock));
}

void TFrmDevolucao01::columnExit(Half& half, int column)
{
    // Only columns 0 up to lastLookupColumn run the lookup. Leaving Qt (column 2) repeats it for
    // the incoming half but not for the outgoing one, whose limit is 1.
    if (!half.items.isEditing() || column < 0 || column > half.lastLookupColumn)
        return;
    if (!findProduct(m_product, half.items.field(u"Codigoproduto").asFloat()))
        return;
    // Price, code and the shortened description are taken from the product row found, so the typed
    // code is rewritten in the product table's form.
    half.items.field(u"Preco").setValue(m_product.field(u"PrecoVenda").value());
    half.items.field(u"Codigoproduto").setValue(m_product.field(u"CodigoProduto").value());
    // The description is cut to the half's length: 120 characters incoming, 100 outgoing.
    if (half.lookupDescriptionLength > 0)
        half.items.field(u"Produto")
            .setValue(m_product.field(u"Descricao").asString().left(half.lookupDescriptionLength));
    // Column 2 is the quantity column in both grids.
    stockWarning(half.grid, half.items.field(u"Qt").asFloat(), m_product.field(u"quantidade").asFloat(), 2);
}

void TFrmDevolucao01::chooseProduct(Half& half)
{
    // The list opens only from the code column.
    if (half.grid->currentIndex().column() > 0)
        return;
    // A product counts as chosen only when the list was accepted and still stands on a row.
    const bool chosen =
        half.openList(half.products, this) == QDialog::Accepted && half.products.hasCurrentRow();
    // The choice records the code, description, sale price and cost. The outgoing half reuses it
    // on later openings.
    if (chosen)
        half.lastChosen = Chosen{
            half.products.field(u"CodigoProduto").asFloat(), half.products.field(u"Descricao").asString(),
            half.products.field(u"PrecoVenda").asFloat(), half.products.field(u"PrecoCusto").asFloat()};
    // The outgoing row gets the product its list stands on, chosen or not (after Cancel, the one before).
    if ((!chosen && !half.listRemembersChoice) || !half.lastChosen)
        return;
    // An empty item list gets a new line first, through the same checks as appendItem.
    if (!half.items.hasCurrentRow())
        appendItem(half);
    half.items.edit();
    half.items.field(u"Produto").setValue(half.lastChosen->description.left(half.listDescriptionLength));
    // Only the outgoing half copies price and cost here. Both halves also get the looked-up price
    // when the next line leaves column 0.
    if (half.listRemembersChoice) {
        half.items.field(u"Preco").setValue(half.lastChosen->price);
        half.items.field(u"PrecoCusto").setValue(half.lastChosen->cost);
    }
    half.items.field(u"Codigoproduto").setValue(half.lastChosen->code);
    // Moving to column 2 leaves column 0, which fires columnExit and so the product lookup and
    // stock check.
    half.grid->setCurrentIndex(half.grid->model()->index(half.items.currentRow(), 2));
}

void TFrmDevolucao01::removeItem(Half& half)
{
    // Nothing is removed from an empty list or under a closed header.
    if (half.items.isEmpty() || half.header.field(u"Fechada").asString() == closedMark)
        return;
    // A pending edit is cancelled first so the remove acts on a stored row.
    if (half.items.isEditing())
        half.items.cancel();
    half.items.remove();
}

// --- the closes

void TFrmDevolucao01::SpeedButton1Click()
{
    // A note already marked closed is refused before anything is stored.
    if (tbNota.hasCurrentRow() && tbNota.field(u"Fechada").asString() == closedMark) {
        ui::showMessage(u"Nota já Foi Fechada"_s);
        return;
    }
    // What was typed is stored before the close reads it.
    enterGrid(m_incoming);
    // A line still being typed is stored so the close counts it.
    if (tbItensNota.isEditing())
        tbItensNota.post();
    if (!tbNota.hasCurrentRow() || tbItensNota.isEmpty()) {
        ui::showMessage(noIncomingItems, u"Atenção"_s, QMessageBox::Warning);
        return;
    }
    // The customer code must be positive. A missing code reads as 0 and is refused, and focus goes
    // to the customer combo.
    if (tbNota.field(u"Codigofornecedor").asFloat() <= 0) {
        ui::showMessage(noCustomer, u"Atenção"_s, QMessageBox::Warning);
        m_ui->cbFornecedor->setFocus();
        return;
    }
    if (!ui::ask(u"Confirma o Fechamento da Entrada da Troca?"_s, confirmation))
        return;
    // Carries the note's code, the customer code, and the looked-up customer name.
    const IncomingHalf half{tbNota.field(u"Codigonota").asInteger(),
                            tbNota.field(u"Codigofornecedor").asFloat(),
                            tbNota.field(u"fornecedor").asString()};
    const CloseResult result = ui::refreshingOnUnknownOutcome(
        [&] { return ExchangeClosing::closeIncoming(m_connection, half, context()); },
        [this] { refreshAfterUnknownOutcome(); });
    // Every refusal returns with the window unchanged. Only Closed goes on to record the new sale.
    switch (result.outcome) {
    case CloseOutcome::AlreadyClosed:
        ui::showMessage(u"Nota já Foi Fechada"_s);
        return;
    case CloseOutcome::NoItems:
    case CloseOutcome::NotStarted:
        ui::showMessage(noIncomingItems, u"Atenção"_s, QMessageBox::Warning);
        return;
    case CloseOutcome::BadQuantity:
        ui::showMessage(badQuantity(result.badProduct), u"Atenção"_s, QMessageBox::Warning);
        return;
    case CloseOutcome::NoCustomer:
        ui::showMessage(noCustomer, u"Atenção"_s, QMessageBox::Warning);
        return;
    case CloseOutcome::Closed:
        break;
    }
    for (qsizetype i = 0; i < result.missingProducts.size(); ++i)
        ui::showMessage(missingProduct);
    // A note reached again is not listed twice. Every successful close adds its new sale.
    if (!m_createdNotes.contains(half.noteCode))
        m_createdNotes << half.noteCode;
    m_createdSales << result.outgoingCode;
    // Remembers which note each sale came from, for BitBtn1Click.
    m_incomingOf.insert(result.outgoingCode, half.noteCode);
    // The headers are reopened on the created rows, so the new sale appears in the outgoing half.
    reopenCreated();
    setHalves(true);
    showBars();
    updateTotals();
    m_ui->DBGrid1->setFocus();
}

void TFrmDevolucao01::BitBtn2Click()
{
    // The line being typed is stored and the totals are requeried before comparing.
    if (tbItensSaida.isEditing())
        tbItensSaida.post();
    updateTotals();
    // Both totals are rounded to cents before comparing, so 10.004 and 10.00 count as equal.
    const double incoming = app::RoundTo(2, incomingTotal());
    const double outgoing = app::RoundTo(2, outgoingTotal());
    // An outgoing total above the incoming one shows the employee and payment controls and goes to
    // them. Equal totals do nothing. A higher incoming total shows a message and prints the
    // voucher.
    if (incoming < outgoing) {
        m_ui->lblFuncionario->setVisible(true);
        m_ui->DBLookupComboBox2->setVisible(true);
        m_ui->lblTipoPagamento->setVisible(true);
        m_ui->ComboBox1->setVisible(true);
        m_ui->DBLookupComboBox2->setFocus();
        return;
    }
    if (incoming == outgoing)
        return;
    ui::showMessage(u"Diferença de Valores"_s);
    // The voucher gets the unrounded totals.
    printVoucherFor(incomingTotal(), outgoingTotal());
    m_ui->BitBtn1->setFocus();
}

void TFrmDevolucao01::printVoucherFor(double incoming, double outgoing)
{
    VoucherData data;
    if (tbSaida.hasCurrentRow()) {
        data.branch = tbSaida.field(u"Filial").asString();
        data.customer = tbSaida.field(u"Cliente").asString();
        data.control = tbSaida.field(u"Codigonota").asInteger();
        data.date = tbSaida.field(u"Data").asDate();
    }
    // Before "&Fechar" the sale has no store yet: it will get the incoming note's.
    if (data.branch.isEmpty() && tbNota.hasCurrentRow())
        data.branch = tbNota.field(u"Filial").asString();
    if (tbConfiguracao.isActive() && !tbConfiguracao.isEmpty()) {
        // Only the first configuration row supplies the address and phone.
        tbConfiguracao.first();
        data.address = tbConfiguracao.field(u"Endereco").asString();
        data.district = tbConfiguracao.field(u"Bairro").asString();
        data.city = tbConfiguracao.field(u"Cidade").asString();
        data.phone = tbConfiguracao.field(u"Tel1").asString();
    }
    data.timeText = app::TimeText();
    data.incomingTotal = incoming;
    data.outgoingTotal = outgoing;
    printVoucher(merchandiseVoucher(data), m_voucherPrinter, this);
}

void TFrmDevolucao01::BitBtn1Click()
{
    // A sale with no row or no key (the inserted header from btnIncluirClick) means the incoming
    // half has not been closed.
    if (!tbSaida.hasCurrentRow() || tbSaida.field(u"Codigonota").isNull()) {
        ui::showMessage(incomingNotClosed, u"Atenção"_s, QMessageBox::Warning);
        return;
    }
    if (tbSaida.field(u"Fechada").asString() == closedMark) {
        ui::showMessage(u"Troca já Foi Fechada"_s);
        return;
    }
    // The line being typed is stored before the empty check and before the close.
    if (tbItensSaida.isEditing())
        tbItensSaida.post();
    if (tbItensSaida.isEmpty()) {
        ui::showMessage(noOutgoingItems, u"Atenção"_s, QMessageBox::Warning);
        return;
    }
    if (!ui::ask(u"Confirma o Fechamento da Saída da Troca?"_s, confirmation))
        return;
    OutgoingHalf half;
    half.outgoingCode = tbSaida.field(u"Codigonota").asInteger();
    // The note this sale was created for, wherever the incoming half's navigation stands now.
    half.incomingCode = m_incomingOf.value(
        half.outgoingCode, tbNota.hasCurrentRow() ? tbNota.field(u"Codigonota").asInteger() : 0);
    // The counter of the current incoming item, or 0 when the list has no row.
    half.incomingItemCounter = tbItensNota.hasCurrentRow() ? tbItensNota.field(u"Contador").asFloat() : 0;
    half.customerCode = tbSaida.field(u"Codigocliente").asFloat();
    half.customerName = tbSaida.field(u"Cliente").asString();
    half.date = tbSaida.field(u"Data").asDate();
    half.employeeCode = tbSaida.field(u"CodigoFuncionario").asFloat();
    // The employee name and payment type are read as shown in the combos. Either is empty when
    // BitBtn2Click never revealed them or nothing was chosen.
    half.employeeName = m_ui->DBLookupComboBox2->currentText();
    half.paymentType = m_ui->ComboBox1->currentText();
    const CloseResult result = ui::refreshingOnUnknownOutcome(
        [&] { return ExchangeClosing::closeExchange(m_connection, half, context()); },
        [this] { refreshAfterUnknownOutcome(); });
    switch (result.outcome) {
    case CloseOutcome::AlreadyClosed:
        ui::showMessage(u"Troca já Foi Fechada"_s);
        return;
    case CloseOutcome::NotStarted:
        ui::showMessage(incomingNotClosed, u"Atenção"_s, QMessageBox::Warning);
        return;
    case CloseOutcome::NoItems:
        ui::showMessage(noOutgoingItems, u"Atenção"_s, QMessageBox::Warning);
        return;
    case CloseOutcome::BadQuantity:
        ui::showMessage(badQuantity(result.badProduct), u"Atenção"_s, QMessageBox::Warning);
        return;
    case CloseOutcome::NoCustomer: // the incoming close refuses it
    case CloseOutcome::Closed:
        break;
    }
    for (qsizetype i = 0; i < result.missingProducts.size(); ++i)
        ui::showMessage(missingProduct);
    // Reopening shows the closed state that was written, then the bars and totals follow.
    reopenCreated();
    showBars();
    updateTotals();
    // Both close buttons stay disabled until btnIncluirClick starts a new exchange.
    m_ui->BitBtn1->setEnabled(false);
    m_ui->BitBtn2->setEnabled(false);
}

} // namespace ardeno::stock
