/*
 * A dialog for making finished products. The clerk searches for a finished product by code,
 * description or reference, and the dialog loads that product's technical sheet. The clerk then
 * types a quantity and confirms. currentOrder turns the loaded sheet rows into a ManufactureOrder,
 * and Manufacture::confirm stores it, asking the clerk about each shortage through a message box.
 * After every confirmation the quantity is set back to zero and the quantity controls are hidden
 * again, so a new search must come before the next manufacture. Both lists are refreshed after a
 * stored manufacture.
 */
#include "stock/manufacture/TFrmFabricacao.h"

#include "ui/TypedSearch.h"

#include "app/Branding.h"
#include "app/Routines.h"
#include "db/Field.h"
#include "db/SqlText.h"
#include "ui/Command.h"
#include "ui/DatasetShortcuts.h"
#include "ui/FieldBinder.h"
#include "ui/GridAttachment.h"
#include "ui/Messages.h"
#include "ui/TitleBand.h"
#include "ui_TFrmFabricacao.h"

#include <QDate>

using namespace Qt::StringLiterals;

namespace ardeno::stock {

namespace {

void attention(const QString& message)
{
    ui::showMessage(message, u"Atenção"_s, QMessageBox::Warning);
}

// The head shared by the three searches: each one appends its condition, the typed text and its
// ORDER BY, always within the products whose codprodtipo is 4.
const QString productsHead =
    u"SELECT Codigoproduto,descricao,quantidade,referencia,codprodtipo,descrprodtipo "
    "from Produto WHERE ((codprodtipo = 04) or (codprodtipo = 4)) and "_s;

} // namespace

TFrmFabricacao::TFrmFabricacao(db::Connection& connection, QString storeName, QWidget* parent)
    : QDialog(parent)
    , m_ui(std::make_unique<Ui::TFrmFabricacao>())
    , m_connection(connection)
    , m_storeName(std::move(storeName))
    , m_products(&connection)
    , m_sheet(&connection)
{
    m_ui->setupUi(this);
    ui::styleTitleBand(m_ui->lblBanda);
    setWindowTitle(app::companyCaption());
    setWindowState(windowState() | Qt::WindowMaximized);
    ui::upperCaseInput(m_ui->edtConsulta);

    m_products.setDisplayFormat(u"quantidade"_s, db::quantityFormat());
    ui::attachListGrid(m_ui->DBGrid1, &m_products,
                       {{u"referencia"_s, u"Referencia"_s, 12},
                        {u"Codigoproduto"_s, u"Codigo"_s, 9},
                        {u"descricao"_s, u"Descrição do Produto"_s, 44},
                        {u"quantidade"_s, u"Quantidade"_s, 12, Qt::AlignRight | Qt::AlignVCenter},
                        {u"codprodtipo"_s, u"Cod.Tipo"_s, 7},
                        {u"descrprodtipo"_s, u"Descrição do Tipo"_s, 24}});
    m_sheet.setDisplayFormat(u"Custo_Atual"_s, u"#,##0.00"_s);
    m_sheet.setDisplayFormat(u"Custo_Cheio"_s, u"#,##0.00"_s);
    m_sheet.setDisplayFormat(u"SaidaMatPrima"_s, db::quantityFormat());
    ui::attachListGrid(
        m_ui->DBGrid2, &m_sheet,
        {{u"CodProdMatPrima"_s, u"Cod.M.Prima"_s, 10},
         {u"DescrProdMatPrima"_s, u"Descrição Materia Prima"_s, 50},
         {u"Custo_Atual"_s, u"Custo Atual"_s, 12, Qt::AlignRight | Qt::AlignVCenter},
         {u"Custo_Cheio"_s, u"Custo Cheio"_s, 12, Qt::AlignRight | Qt::AlignVCenter},
         {u"SaidaMatPrima"_s, u"Qtd.Saida Mat.Prima"_s, 18, Qt::AlignRight | Qt::AlignVCenter}});
    // The descriptions take the room the other columns leave.
    ui::stretchColumns(m_ui->DBGrid1, {2});
    ui::stretchColumns(m_ui->DBGrid2, {1});
    for (QTableView* grid : {m_ui->DBGrid1, m_ui->DBGrid2})
        ui::DatasetKeyFilter::install(grid); // Ctrl+Delete deletes nothing here
    // Reads the current index rather than the clicked one, and ignores an invalid index, so a
    // click outside any row loads nothing.
    ui::onCommand(m_ui->DBGrid1, &QTableView::clicked, this, [this] {
        const QModelIndex at = m_ui->DBGrid1->currentIndex();
        if (at.isValid())
            productClicked(at.row());
    });

    // Each search button with its condition, its order and its two messages; only the code search
    // runs without a wildcard.
    const struct
    {
        QPushButton* button = nullptr;
        FinishedProductSearch search;
    } searches[] = {
        {m_ui->btnPorCodigo,
         {u"CodigoProduto LIKE("_s, u") ORDER BY CodigoProduto"_s, false,
          u"Codigo do Material Acabado não Encontrado!!!"_s, u"Codigo do Material Acabado em Branco !!!"_s}},
        {m_ui->btnPorDescricao,
         {u"descricao LIKE("_s, u") ORDER BY descricao"_s, true,
          u"Descrição do Material Acabado não Encontrado!!!"_s,
          u"Descrição do Material Acabado em Branco !!!"_s}},
        {m_ui->btnPorReferencia,
         {u"referencia LIKE("_s, u") ORDER BY referencia"_s, true,
          u"Referencia do Material Acabado não Encontrado!!!"_s,
          u"Referencia do Material Acabado em Branco !!!"_s}},
    };
    for (const auto& s : searches) {
        // Copied into the lambda because the searches array is local and ends with the
        // constructor, while the lambda lives as long as the button.
        const FinishedProductSearch definition = s.search;
        ui::onCommand(s.button, &QPushButton::clicked, this, [this, definition] { search(definition); });
    }
    ui::onCommand(m_ui->btnConfirma, &QPushButton::clicked, this, &TFrmFabricacao::confirmaClicked);
    connect(m_ui->btnFechar, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_ui->pnlFechar, &QPushButton::clicked, this, &QDialog::reject);

    // Hidden until a search finds a product, so Confirma cannot be pressed before a sheet is
    // loaded.
    setQuantityControlsVisible(false);
    m_ui->edtConsulta->setFocus();
}

TFrmFabricacao::~TFrmFabricacao() = default;

void TFrmFabricacao::setQuantityControlsVisible(bool visible)
{
    m_ui->lblQuantidade->setVisible(visible);
    m_ui->edtQuantidade->setVisible(visible);
    m_ui->btnConfirma->setVisible(visible);
}

void TFrmFabricacao::resetSearch()
{
    setQuantityControlsVisible(false);
    m_ui->edtConsulta->clear();
    m_ui->edtConsulta->setFocus();
}

void TFrmFabricacao::loadSheet(const QString& statement)
{
    m_sheet.close();
    m_sheet.setSql(statement);
    m_sheet.open();
}

// Runs the typed search and, when it finds a product, loads the sheet of the product it moved to.
// It then shows the quantity controls with the focus on the quantity.
void TFrmFabricacao::search(const FinishedProductSearch& definition)
{
    if (!ui::runTypedSearch(m_products, m_ui->edtConsulta,
                            {productsHead + definition.condition, definition.order, definition.wildcard,
                             definition.notFound, definition.blank}))
        return;
    const double code = m_products.field(u"Codigoproduto").asFloat();
    if (code == 0) {
        attention(u"Codigo do Produto em Branco !!!"_s);
        return;
    }
    loadSheet(u"SELECT * FROM FichaTecnica inner join produto on fichatecnica.codprodmatprima = "
              "Produto.codigoproduto WHERE codprodacabado ="_s +
              db::sql::literal(code));
    setQuantityControlsVisible(true);
    m_ui->edtQuantidade->setFocus();
    m_ui->edtQuantidade->selectAll();
    // An empty sheet still leaves the controls shown; Confirma then refuses it with the
    // empty-sheet message.
    if (m_sheet.isEmpty())
        attention(u"Codigo não Encontrado!!!"_s);
}

// Moves the list to the clicked row and loads that product's sheet from FichaTecnica alone. It
// leaves the quantity controls as they are.
void TFrmFabricacao::productClicked(int row)
{
    if (!m_products.isActive() || row < 0 || row >= m_products.rowCount())
        return;
    m_products.moveTo(row);
    const double code = m_products.field(u"Codigoproduto").asFloat();
    if (code == 0) {
        attention(u"Codigo do Produto em Branco !!!"_s);
        return;
    }
    loadSheet(u"SELECT * FROM FichaTecnica WHERE codprodacabado ="_s + db::sql::literal(code));
    if (m_sheet.isEmpty())
        attention(u"Codigo não Encontrado!!!"_s);
}

// Builds the order from the quantity typed, the current date and time, the store name and the
// loaded sheet rows. The sheet stays empty when no sheet is open or it has no rows, and
// confirmaClicked refuses that order.
ManufactureOrder TFrmFabricacao::currentOrder()
{
    // Commits the text still being typed in the box, so value() returns what the clerk sees rather
    // than the last committed value.
    m_ui->edtQuantidade->interpretText();
    ManufactureOrder order;
    order.quantity = m_ui->edtQuantidade->value();
    order.date = QDate::currentDate();
    order.time = app::TimeText();
    order.storeName = m_storeName;
    if (!m_sheet.isActive() || m_sheet.isEmpty())
        return order;
    // Taken from the first row: every row was read with one codprodacabado.
    order.finishedProduct = m_sheet.value(0, m_sheet.fieldIndex(u"CodProdAcabado")).toDouble();
    const int code = m_sheet.fieldIndex(u"CodProdMatPrima");
    const int description = m_sheet.fieldIndex(u"DescrProdMatPrima");
    const int perUnit = m_sheet.fieldIndex(u"SaidaMatPrima");
    const int cost = m_sheet.fieldIndex(u"Custo_Atual");
    // SaidaMatPrima is kept as a QVariant, so an empty cell consumes nothing. For example, a value
    // of 0.5 with a quantity of 10 requires 5 units of that component.
    for (int row = 0; row < m_sheet.rowCount(); ++row)
        order.sheet.append({m_sheet.value(row, code).toDouble(), m_sheet.value(row, description).toString(),
                            m_sheet.value(row, perUnit), m_sheet.value(row, cost).toDouble()});
    return order;
}

void TFrmFabricacao::confirmaClicked()
{
    // A manufacture hides the quantity and its button: the second press of a double-click finds the
    // order made and makes nothing, until a product is searched again.
    if (!m_ui->btnConfirma->isVisible())
        return;
    const ManufactureOrder order = currentOrder();
    if (order.sheet.isEmpty() || order.finishedProduct == 0) {
        attention(Manufacture::emptySheetMessage());
        m_ui->edtConsulta->setFocus();
        return;
    }
    // Written as a negated comparison, so a NaN value is refused as well as zero and negative
    // quantities.
    if (!(order.quantity > 0)) {
        // Nothing to make: a quantity of 0 made nothing and said "Operação Concluido com Sucesso".
        attention(u"Quantidade a Fabricar Zerada !!!"_s);
        m_ui->edtQuantidade->setFocus();
        return;
    }
    const auto done = ui::refreshingOnUnknownOutcome(
        [&] {
            // A shortage the clerk declines makes confirm return nothing. done is then empty, and
            // no success message is shown.
            return Manufacture::confirm(m_connection, order, [](const Shortage& shortage) {
                return ui::ask(Manufacture::shortageQuestion(shortage), u"Informação"_s);
            });
        },
        [this] {
            m_products.refresh();
            m_sheet.refresh();
        });
    // The next product's quantity is asked anew: kept, a "Confirma" without typing made it again.
    m_ui->edtQuantidade->setValue(0);
    resetSearch();
    if (!done)
        return;
    // The lists show the stocks as the manufacture left them.
    m_products.refresh();
    m_sheet.refresh();
    ui::showMessage(u"Operação Concluido com Sucesso !!!"_s, u"Quelvo, Atenção !!!"_s, QMessageBox::Warning);
}

// Both Fechar buttons reach this through reject, so the two datasets are closed however the dialog
// ends.
void TFrmFabricacao::done(int result)
{
    m_sheet.close();
    m_products.close();
    QDialog::done(result);
}

} // namespace ardeno::stock
