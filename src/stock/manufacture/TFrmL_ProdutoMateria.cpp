/*
 * Collects the components of a finished product and hands them to the technical sheet. The
 * finished product is read once, at construction, from the sheet's current row. The constructor
 * inserts a quantity row and a grid of pending components under the product grid. The pending rows
 * live in an in-memory table laid out by TechnicalSheet::definePendingComponents. Confirma or a
 * double-click adds a pending row, and the pop-up menu removes one. "Transferir" passes every
 * pending row to TechnicalSheet::transfer and then closes the list.
 */
#include "stock/manufacture/TFrmL_ProdutoMateria.h"

#include "app/Routines.h"
#include "app/UserRights.h"
#include "stock/manufacture/TechnicalSheet.h"
#include "ui/Command.h"
#include "ui/FieldBinder.h"
#include "ui/GridAttachment.h"
#include "ui/Messages.h"

#include <QApplication>
#include <QDate>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>

using namespace Qt::StringLiterals;

namespace ardeno::stock {

TFrmL_ProdutoMateria::TFrmL_ProdutoMateria(db::Dataset& sheet, db::Connection& connection, QWidget* parent)
    : SheetProductList(connection, u"Transferir"_s, parent)
    , m_sheet(sheet)
    , m_connection(connection)
    , m_pending(this)
    , m_quantity(new QDoubleSpinBox)
    , m_btnConfirma(new QPushButton(u"Confirma"_s))
    , m_pendingGrid(new QTableView)
{
    setObjectName(u"TFrmL_ProdutoMateria"_s);
    // The finished product of the assembly window's current row, kept for every component added.
    m_finishedCode = 0.0;
    if (sheet.hasCurrentRow()) {
        m_finishedCode = sheet.field(u"CodProdAcabado").asFloat();
        m_finishedDescription = sheet.field(u"DescrProdAcabado").asString();
    }

    setColumns({{u"referencia"_s, u"Referencia"_s, 10},
                {u"codprodtipo"_s, u"Cod,Tipo"_s},
                {u"codigoproduto"_s, u"Codigo"_s, 8},
                {u"descrprodtipo"_s, u"Descrição do Tipo"_s, 20},
                {u"descricao"_s, u"Descrição do Produto"_s, 36},
                {u"quantidade"_s, u"Quantidade"_s, 11},
                {u"precocusto"_s, u"Pr.Custo"_s, 11}});
    ui::applyColumnWidths(grid());
    stretchDescription(4);
    // The statement is set but not opened, so the product grid stays empty until the first search.
    products().setSql(QStringList{
        u"SELECT codigoproduto,codprodtipo,descrprodtipo,descricao,quantidade,precocusto,referencia FROM PRODUTO"_s,
        u"Order By Descricao"_s});

    // The quantity with its "Confirma", then the pending components, under the product grid.
    auto* quantityRow = new QHBoxLayout;
    auto* label = new QLabel(u"Quantidade"_s);
    label->setBuddy(m_quantity);
    m_quantity->setDecimals(3);
    // Three decimals. The range admits negative values; addComponent refuses only zero.
    m_quantity->setRange(-999999999.0, 999999999.0);
    m_quantity->setButtonSymbols(QAbstractSpinBox::NoButtons);
    m_quantity->setMinimumWidth(120);
    m_quantity->setAlignment(Qt::AlignRight);
    m_btnConfirma->setAutoDefault(false);
    quantityRow->addWidget(label);
    quantityRow->addWidget(m_quantity);
    quantityRow->addWidget(m_btnConfirma);
    quantityRow->addStretch();
    // The quantity row goes right below the product grid, and the pending grid goes right below
    // that.
    const int gridAt = body()->indexOf(grid());
    body()->insertLayout(gridAt + 1, quantityRow);
    body()->insertWidget(gridAt + 2, m_pendingGrid);

    // The table's fields are defined before it is opened and attached to the grid.
    TechnicalSheet::definePendingComponents(m_pending);
    m_pending.open();
    ui::attachListGrid(m_pendingGrid, &m_pending,
                       {{u"CodProdAcabado"_s, u"Cod.Acabado"_s},
                        {u"DescrProdAcabado"_s, u"Descrição do Acabado"_s},
                        {u"CodProdMatPrima"_s, u"Cod.M.Prima"_s},
                        {u"DescrProdMatPrima"_s, u"Descrição Materia Prima"_s},
                        {u"QuantidadeMatPrima"_s, u"Quantida de MatPrima"_s},
                        {u"SaidaMatPrima"_s, u"Saida Mat.Prima"_s},
                        {u"Custo_Atual"_s, u"Custo Atual"_s},
                        {u"Custo_Cheio"_s, u"Custo Cheio"_s}});
    // The two descriptions share the room the numbers leave.
    ui::stretchColumns(m_pendingGrid, {1, 3});
    m_pendingGrid->setContextMenuPolicy(Qt::CustomContextMenu);
    auto* popup = new QMenu(this);
    QAction* excluir = popup->addAction(u"Excluir Registro"_s);
    excluir->setObjectName(u"popExcluirRegistro"_s);
    // The click position is given in the viewport's coordinates and is mapped to the screen for
    // the menu.
    connect(m_pendingGrid, &QWidget::customContextMenuRequested, this,
            [this, popup](const QPoint& at) { popup->popup(m_pendingGrid->viewport()->mapToGlobal(at)); });
    ui::onCommand(excluir, &QAction::triggered, this, &TFrmL_ProdutoMateria::excluirRegistroClicked);
    ui::onCommand(m_btnConfirma, &QPushButton::clicked, this, &TFrmL_ProdutoMateria::confirmaClicked);

    // Unlike the finished-product list, these statements cover products of any kind. Each also
    // carries a not-found message.
    const QList<ProductSearch> searches = {
        {btnCodigo(), u"SELECT * from produto WHERE Codigoproduto LIKE("_s, u") ORDER BY CODIGOPRODUTO"_s,
         false, u"Codigo do Produto em Branco !!!"_s, u"Codigo do Produto não Encontrado!!!"_s},
        {btnDescricao(), u"SELECT * from produto WHERE descricao LIKE("_s, u") ORDER BY DESCRICAO"_s, true,
         u"Descrição do Produto em Branco !!!"_s, u"Descrição do Produto não Encontrado!!!"_s},
        {btnReferencia(), u"SELECT * from produto WHERE REFERENCIA LIKE("_s, u") ORDER BY REFERENCIA"_s, true,
         u"Referencia do Produto em Branco !!!"_s, u"Referencia do Produto não Encontrado!!!"_s},
    };
    for (const ProductSearch& s : searches)
        ui::onCommand(s.button, &QPushButton::clicked, this, [this, s] {
            // search is true only when rows were listed for a typed text. The quantity is then
            // focused and selected so the next number typed replaces the old one.
            if (search(s)) {
                m_quantity->setFocus();
                m_quantity->selectAll();
            }
        });
    resize(1200, 700);
}

void TFrmL_ProdutoMateria::confirmaClicked()
{
    addComponent(Path::Confirma);
}

void TFrmL_ProdutoMateria::rowDoubleClicked()
{
    addComponent(Path::DoubleClick);
}

void TFrmL_ProdutoMateria::addComponent(Path path)
{
    // Commits text typed into the spin box but not yet parsed, so value() reflects what is on
    // screen.
    m_quantity->interpretText();
    const double typed = m_quantity->value();
    if (typed == 0) {
        ui::showMessage(u"Quantidade da Materia Prima Zerada !!!"_s, u"Quelvo, Atenção !!!"_s,
                        QMessageBox::Warning);
        m_quantity->setFocus();
        return;
    }
    db::Query& p = products();
    if (!p.isActive() || p.currentRow() < 0) {
        QApplication::beep(); // no product chosen yet
        searchBox()->setFocus();
        return;
    }
    // Custo_Atual is cost times the quantity typed: a cost of 2.50 with 4 typed gives 10.00.
    // Custo_Cheio keeps the unit cost.
    const double cost = p.field(u"precocusto").asFloat();
    const double stock = p.field(u"quantidade").asFloat();
    m_pending.append();
    m_pending.field(u"CodProdMatPrima").setValue(p.field(u"codigoproduto").value());
    m_pending.field(u"DescrProdMatPrima").setValue(p.field(u"descricao").asString());
    m_pending.field(u"CodProdAcabado").setValue(m_finishedCode);
    m_pending.field(u"DescrProdAcabado").setValue(m_finishedDescription);
    m_pending.field(u"Data").setValue(QDate::currentDate());
    m_pending.field(u"hora").setValue(app::TimeText());
    m_pending.field(u"Custo_Cheio").setValue(cost);
    m_pending.field(u"Custo_Atual").setValue(cost * typed);
    // On the Confirma path, QuantidadeMatPrima and Quantidade hold the product's stock on hand and
    // SaidaMatPrima holds the quantity typed. A double-click instead puts the typed quantity in
    // Quantidade and leaves SaidaMatPrima unset.
    if (path == Path::Confirma) {
        m_pending.field(u"QuantidadeMatPrima").setValue(stock);
        m_pending.field(u"Quantidade").setValue(stock);
        m_pending.field(u"SaidaMatPrima").setValue(typed);
    } else {
        // Added this way the component consumes nothing in manufacture; the row records who added it.
        m_pending.field(u"Quantidade").setValue(typed);
        m_pending.field(u"USUARIO").setValue(app::loginName());
    }
    // post stores the row only in the in-memory table; nothing reaches the database until
    // "Transferir".
    m_pending.post();
    // The search and the quantity are reset, so every addition needs a new pick and a new
    // quantity.
    clearSearch();
    m_quantity->setValue(0);
}

void TFrmL_ProdutoMateria::excluirRegistroClicked()
{
    // With no pending row selected, the menu item does nothing.
    if (!m_pending.hasCurrentRow())
        return;
    if (ui::ask(u"Deseja excluir o Registro da Ficha Tecnica?"_s, u"Exclusão"_s))
        m_pending.remove();
}

void TFrmL_ProdutoMateria::okClicked()
{
    // When the rows' fate is unknown, the assembly window's sheet is read again before the clerk checks.
    ui::refreshingOnUnknownOutcome([this] { return TechnicalSheet::transfer(m_connection, m_pending); },
                                   [this] {
                                       if (m_sheet.isActive())
                                           m_sheet.refresh();
                                   });
    // The list closes once the transfer call has returned.
    accept();
}

} // namespace ardeno::stock
