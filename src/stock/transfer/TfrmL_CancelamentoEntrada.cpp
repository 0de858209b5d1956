/*
 * Runs the transfer-cancellation dialog. The constructors open a TransferCancellation on the
 * stores' server and bind the two Loja queries to its store connection and the two Temp queries to
 * its working connection; a failure to connect is rethrown with a message the clerk can read. The
 * clerk then works in a fixed order: choosing a store loads its entries of the past year and shows
 * the order search, the search narrows them to one service order and gathers that order's rows
 * from every store of the chain, and "Confirna" cancels the selected listed order store by store.
 */
#include "stock/transfer/TfrmL_CancelamentoEntrada.h"

#include "app/Branding.h"
#include "app/ConnectionSections.h"
#include "db/Field.h"
#include "ui/Command.h"
#include "ui/FieldBinder.h"
#include "ui/GridAttachment.h"
#include "ui/Messages.h"
#include "ui/TitleBand.h"
#include "ui_TfrmL_CancelamentoEntrada.h"

using namespace Qt::StringLiterals;

namespace ardeno::stock {

namespace {

// Shared by the store's headers grid and the gathered headers grid, so both show the same columns.
const QList<ui::DatasetModel::Column> headerColumns{
    {u"origem"_s, u"Origem"_s, 9},
    {u"Os"_s, u"Nº Os"_s, 8},
    {u"Data"_s, u"Data"_s, 10},
    {u"CodigoFornecedor"_s, u"Codigo"_s, 7},
    {u"NomeFornecedor"_s, u"Nome do Fornecedor"_s, 22},
    {u"NomeFuncionario"_s, u"Funcionario"_s, 16},
    {u"Valor"_s, u"Valor R$"_s, 10},
};

// Both item grids use these columns; only the price caption and the total's field can differ, and
// both calls in build pass "Tot", the calculated field.
QList<ui::DatasetModel::Column> itemColumns(const QString& price, const QString& total)
{
    return {{u"origem"_s, u"Origem"_s, 9},
            {u"Os"_s, u"Nº Os"_s, 8},
            {u"Data"_s, u"Data"_s, 10},
            {u"Codigoproduto"_s, u"Codigo"_s, 7},
            {u"Produto"_s, u"Descrição do Produto"_s, 34},
            {u"Preco"_s, price, 9},
            {u"Qt"_s, u"Quantidade"_s, 9},
            {total, u"Total R$"_s, 9}};
}

} // namespace

QString TfrmL_CancelamentoEntrada::absentServerMessage(const QString& server, const db::Error& error)
{
    // Store captions are trimmed, so "K4 " prints as "K4".
    QStringList stores;
    for (const ChainStore& s : chainStores())
        stores.append(s.caption.trimmed());
    // The last store is taken out so the message reads "BOREL, K4, MIRTE and TREVANO": three
    // joined by commas, the fourth in %4.
    const QString last = stores.takeLast();
    // An unreachable server only needs a retry later; any other failure points the clerk at the
    // section's settings.
    const QString next = db::connectFailure(error.code()) == db::ConnectFailure::Unreachable
                             ? u"tente de novo quando o servidor voltar a responder"_s
                             : u"confira a seção [CANCELAMENTO] do Admin.ini com o administrador"_s;
    return u"Não é possível abrir o cancelamento de transferências agora: o servidor das lojas da rede (%1) "
           u"não "
           u"está disponível: %2. As lojas %3 e %4 não podem ser consultadas. Nada foi alterado; %5."_s.arg(
               server, db::connectFailureReason(error), stores.join(u", "_s), last, next);
}

QString TfrmL_CancelamentoEntrada::absentStoreMessage(const ChainStore& store, const db::Error& error)
{
    // When the server did not answer, a fixed phrase replaces the driver's reason; any other
    // failure shows that reason.
    return u"A loja %1 (banco de dados %2) não pode ser consultada agora: %3. Nada foi alterado; escolha a "
           "loja de novo quando o servidor das lojas (seção [CANCELAMENTO] do Admin.ini) a tiver."_s.arg(
               store.caption.trimmed(), store.database,
               db::connectFailure(error.code()) == db::ConnectFailure::Unreachable
                   ? u"o servidor das lojas não respondeu"_s
                   : db::connectFailureReason(error));
}

namespace {
// Builds a section holding only the host and port, so the test constructor names the server in
// messages the same way the section does.
QString sectionOf(const db::ConnectionParams& server)
{
    app::ConnectionSection section;
    section.SERVIDOR = server.host;
    section.PORTA = server.port;
    return app::sectionDatabase(u"CANCELAMENTO"_s, section);
}
} // namespace

TfrmL_CancelamentoEntrada::TfrmL_CancelamentoEntrada(const app::ConnectionSection& server, QWidget* parent)
    : TfrmL_CancelamentoEntrada(app::connectionParams(server),
                                app::sectionDatabase(u"CANCELAMENTO"_s, server), parent)
{}

TfrmL_CancelamentoEntrada::TfrmL_CancelamentoEntrada(const db::ConnectionParams& server, QWidget* parent)
    : TfrmL_CancelamentoEntrada(server, sectionOf(server), parent)
{}

TfrmL_CancelamentoEntrada::TfrmL_CancelamentoEntrada(const db::ConnectionParams& server,
                                                     const QString& description, QWidget* parent)
    : QDialog(parent)
    , m_ui(std::make_unique<Ui::TfrmL_CancelamentoEntrada>())
{
    // The failure is rethrown with the same code before any widget is built, so the opener gets
    // the error instead of a half-built dialog.
    try {
        m_cancellation = std::make_unique<TransferCancellation>(server);
    } catch (const db::Error& e) {
        throw db::Error(absentServerMessage(description, e), e.code());
    }
    tbTransferenciaLoja.setConnection(&m_cancellation->store());
    tbItensTransferenciaLoja.setConnection(&m_cancellation->store());
    tbTransferenciaTemp.setConnection(&m_cancellation->working());
    tbItensTransferenciaTemp.setConnection(&m_cancellation->working());
    tbItensTransferenciaLoja.addCalculatedField(u"Tot"_s, db::FieldType::Float);
    // Tot is Qt times Preco, e.g. 3 × 12.50 gives 37.50; the Temp items reuse the same function,
    // so both grids compute it alike.
    tbItensTransferenciaLoja.onCalcFields = [](db::Dataset& d) {
        d.field(u"Tot").setValue(d.field(u"Qt").asFloat() * d.field(u"Preco").asFloat());
    };
    tbItensTransferenciaTemp.addCalculatedField(u"Tot"_s, db::FieldType::Float);
    tbItensTransferenciaTemp.onCalcFields = tbItensTransferenciaLoja.onCalcFields;
    for (db::Query* q : {&tbTransferenciaLoja, &tbTransferenciaTemp})
        q->setDisplayFormat(u"Valor"_s, db::moneyFormat());
    for (db::Query* q : {&tbItensTransferenciaLoja, &tbItensTransferenciaTemp}) {
        q->setDisplayFormat(u"Preco"_s, db::moneyFormat());
        q->setDisplayFormat(u"Tot"_s, db::moneyFormat());
        q->setDisplayFormat(u"Qt"_s, db::quantityFormat());
    }
    // Runs last, so the grids attach to queries that already have their connections, calculated
    // fields and formats.
    build();
}

TfrmL_CancelamentoEntrada::~TfrmL_CancelamentoEntrada() = default;

void TfrmL_CancelamentoEntrada::build()
{
    m_ui->setupUi(this);
    setWindowTitle(app::companyCaption());
    ui::styleTitleBand(m_ui->lblBanda);

    // The combo lists the stores in chainStores order, so cbLojaChange can map the index straight
    // to chainStores().at(index).
    for (const ChainStore& s : chainStores())
        m_ui->cbLoja->addItem(s.caption);
    // No store is preselected, so the clerk has to pick one before anything is loaded.
    m_ui->cbLoja->setCurrentIndex(-1);

    ui::attachListGrid(m_ui->grdLoja, &tbTransferenciaLoja, headerColumns);
    ui::attachListGrid(m_ui->grdItensLoja, &tbItensTransferenciaLoja, itemColumns(u"Preço R$"_s, u"Tot"_s));
    ui::attachListGrid(m_ui->grdTemp, &tbTransferenciaTemp, headerColumns);
    ui::attachListGrid(m_ui->grdItensTemp, &tbItensTransferenciaTemp, itemColumns(u"Preco R$"_s, u"Tot"_s));

    // The store's entries and the search show once a store is chosen; the gathered rows once an order
    // is found.
    m_ui->grdLoja->hide();
    m_ui->grdItensLoja->hide();
    m_ui->edtOs->hide();
    m_ui->btnOs->hide();
    m_ui->pnlTemp->hide();

    connect(m_ui->cbLoja, &QComboBox::activated, this,
            [this](int i) { ui::runCommand([&] { cbLojaChange(i); }); });
    ui::onCommand(m_ui->btnOs, &QPushButton::clicked, this, [this] { btnOsClick(); });
    ui::onCommand(m_ui->btnConfirma, &QPushButton::clicked, this, [this] { btnConfirmaClick(); });
    // Clears the typed order and hides the confirm buttons before closing with a rejected result.
    connect(m_ui->btnCancelar, &QPushButton::clicked, this, [this] {
        m_ui->edtOs->clear();
        m_ui->btnConfirma->hide();
        m_ui->btnCancelar->hide();
        reject();
    });
}

void TfrmL_CancelamentoEntrada::cbLojaChange(int index)
{
    // An index of -1 (nothing chosen) or one past the list does nothing.
    if (index < 0 || index >= chainStores().size())
        return;
    const ChainStore& store = chainStores().at(index);
    // If the store cannot be chosen, its message is thrown before the queries are touched, so the
    // grids keep the previous store's rows.
    try {
        m_cancellation->chooseStore(store);
    } catch (const db::Error& e) {
        throw db::Error(absentStoreMessage(store, e), e.code());
    }
    tbTransferenciaLoja.close();
    tbTransferenciaLoja.setSql(TransferCancellation::storeHeadersStatement(store));
    tbTransferenciaLoja.open();
    // Puts the cursor on the final header row.
    tbTransferenciaLoja.last();
    tbItensTransferenciaLoja.close();
    tbItensTransferenciaLoja.setSql(TransferCancellation::storeItemsStatement(store));
    tbItensTransferenciaLoja.open();
    m_ui->grdLoja->show();
    m_ui->grdItensLoja->show();
    m_ui->edtOs->show();
    m_ui->btnOs->show();
    m_ui->edtOs->setFocus();
}

void TfrmL_CancelamentoEntrada::btnOsClick()
{
    // Blanks around the typed number are dropped before the empty check, so an order of only
    // spaces counts as blank.
    const QString number = m_ui->edtOs->text().trimmed();
    if (number.isEmpty()) {
        ui::showMessage(u"Nº da OS em Branco !!!"_s, u"Atenção"_s, QMessageBox::Warning);
        m_ui->edtOs->setFocus();
        return;
    }
    tbTransferenciaLoja.close();
    tbTransferenciaLoja.setSql(m_cancellation->searchStatement(number));
    tbTransferenciaLoja.open();
    // Items are loaded and the panels swapped only for an order that exists in the chosen store.
    if (tbTransferenciaLoja.isEmpty()) {
        ui::showMessage(u"Nº da OS não Encontrado!!!"_s, u"Atenção"_s, QMessageBox::Warning);
        m_ui->edtOs->setFocus();
        return;
    }
    tbItensTransferenciaLoja.close();
    tbItensTransferenciaLoja.setSql(m_cancellation->searchItemsStatement(number));
    tbItensTransferenciaLoja.open();
    m_ui->pnlLoja->hide();
    m_ui->pnlTemp->show();

    // The date comes from the current header row of the search, and the gathered list holds every
    // store's rows for that date and number.
    const QDate date = tbTransferenciaLoja.field(u"Data").asDate();
    // The number as searched: blanks typed around it would make the list miss every row.
    m_cancellation->buildList(date, number);
    // The temporary tables were just rebuilt on the working session, so both Temp queries are
    // reopened to read them.
    tbTransferenciaTemp.close();
    tbTransferenciaTemp.setSql(u"SELECT * FROM transferenciatemp"_s);
    tbTransferenciaTemp.open();
    tbItensTransferenciaTemp.close();
    tbItensTransferenciaTemp.setSql(u"SELECT * FROM itenstransferenciatemp"_s);
    tbItensTransferenciaTemp.open();
}

void TfrmL_CancelamentoEntrada::btnConfirmaClick()
{
    // With no list open or no row selected, there is nothing to cancel and the press does nothing.
    if (!tbTransferenciaTemp.isActive() || !tbTransferenciaTemp.hasCurrentRow())
        return;
    // The order and date come from the selected listed row, not from the search box.
    const QString number = tbTransferenciaTemp.field(u"Os").asString();
    const QDate date = tbTransferenciaTemp.field(u"Data").asDate();
    // The callback that refreshes both gathered grids is handed to ui::refreshingOnUnknownOutcome
    // together with the cancellation.
    const QList<StoreCancellation> done =
        ui::refreshingOnUnknownOutcome([&] { return m_cancellation->cancel(date, number); },
                                       [this] {
                                           tbTransferenciaTemp.refresh();
                                           tbItensTransferenciaTemp.refresh();
                                       });
    // One identical message for each inactive product in each store, e.g. two stores with one
    // inactive product each show it twice.
    for (const StoreCancellation& store : done)
        for (qsizetype i = 0; i < store.inactive.size(); ++i)
            ui::showMessage(TransferCancellation::inactiveProductMessage());
    // The refresh shows the rows removed from the list for the stores that were cancelled.
    tbTransferenciaTemp.refresh();
    tbItensTransferenciaTemp.refresh();
    m_ui->pnlLoja->hide();
    m_ui->pnlTemp->hide();
    m_ui->pnlTopo->hide();
}

} // namespace ardeno::stock
