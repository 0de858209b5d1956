/*
 * Provides the product pick list that both technical-sheet lists share, plus its finished-product
 * variant. SheetProductList builds a product query that the dialog owns. It adds three search
 * buttons to the search row and a four-button navigator to the button row, and renames the
 * dialog's two buttons. TFrmL_ProdutoAcabado lists the products of kind "04" and rebuilds that
 * query's statement for each typed search. On confirm it copies the chosen product's code and
 * description into the sheet's current row. It leaves the sheet in its edit or insert state
 * without posting.
 */
#include "stock/manufacture/TFrmL_ProdutoAcabado.h"

#include "ui/TypedSearch.h"

#include "db/Field.h"
#include "db/SqlText.h"
#include "ui/Command.h"
#include "ui/FieldBinder.h"
#include "ui/Messages.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTableView>

using namespace Qt::StringLiterals;

namespace ardeno::stock {

namespace {

// Inserts the button at index, where the default -1 puts it at the end of the layout. autoDefault
// is turned off so a focused button does not become the dialog's default for Enter.
QPushButton* addButton(QBoxLayout* layout, const QString& text, int index = -1)
{
    auto* button = new QPushButton(text);
    button->setAutoDefault(false);
    layout->insertWidget(index, button);
    return button;
}

} // namespace

// The query is created here and passed to the base by reference; m_products refers to that same
// object, so the static_cast holds because the object really is a db::Query.
SheetProductList::SheetProductList(db::Connection& connection, const QString& okText, QWidget* parent)
    : ui::PickListDialog(*new db::Query(&connection), parent)
    , m_products(static_cast<db::Query&>(list()))
{
    // Parenting the query to the dialog makes Qt delete it along with the dialog.
    m_products.setParent(this);
    setWindowTitle(u"Localizar Produtos Matriz Centro"_s);
    setBand(QString());
    // The base's own search button is hidden; the three buttons added below take its place beside
    // the search box.
    setSearchButtonShown(false);
    m_btnCodigo = addButton(searchRow(), u"&Codigo"_s);
    m_btnDescricao = addButton(searchRow(), u"&Descrição"_s);
    m_btnReferencia = addButton(searchRow(), u"&Referencia"_s);
    m_btnCodigo->setObjectName(u"btnCodigo"_s);
    m_btnDescricao->setObjectName(u"btnDescricao"_s);
    m_btnReferencia->setObjectName(u"btnReferencia"_s);

    // The navigator, left of the dialog's buttons.
    const struct
    {
        QString text;
        QString tip;
        void (db::Dataset::*move)();
    } moves[] = {{u"|<"_s, u"Primeiro"_s, &db::Dataset::first},
                 {u"<"_s, u"Anterior"_s, &db::Dataset::prior},
                 {u">"_s, u"Próximo"_s, &db::Dataset::next},
                 {u">|"_s, u"Último"_s, &db::Dataset::last}};
    // at runs from 0 to 3, so the four navigator buttons land in order at the start of the button
    // row, before the dialog's buttons.
    int at = 0;
    for (const auto& m : moves) {
        QPushButton* button = addButton(buttonRow(), m.text, at++);
        button->setToolTip(m.tip);
        button->setMaximumWidth(40);
        // The member pointer is copied out of the loop element so that each lambda holds its own
        // move. The isActive check makes a click on a closed query do nothing.
        const auto move = m.move;
        ui::onCommand(button, &QPushButton::clicked, this, [this, move] {
            if (m_products.isActive())
                (m_products.*move)();
        });
    }
    okButton()->setText(okText);
    cancelButton()->setText(u"&Fechar"_s);
    m_products.setDisplayFormat(u"quantidade"_s, db::quantityFormat());
    m_products.setDisplayFormat(u"precocusto"_s, db::moneyFormat());
    resize(1100, 560);
}

void SheetProductList::stretchDescription(int column)
{
    ui::stretchColumns(grid(), {column});
}

// Each showing clears the search once the base class has shown the dialog.
void SheetProductList::showEvent(QShowEvent* event)
{
    ui::PickListDialog::showEvent(event);
    clearSearch();
}

// Maps the definition onto runTypedSearch's fields by name (head, tail, wildcard, notFound, blank)
// and returns its result unchanged.
bool SheetProductList::search(const ProductSearch& definition)
{
    return ui::runTypedSearch(
        m_products, searchBox(),
        {definition.head, definition.tail, definition.wildcard, definition.notFound, definition.blank});
}

TFrmL_ProdutoAcabado::TFrmL_ProdutoAcabado(db::Dataset& sheet, db::Connection& connection, QWidget* parent)
    : SheetProductList(connection, u"&Confirma"_s, parent)
    , m_sheet(sheet)
{
    setObjectName(u"TFrmL_ProdutoAcabado"_s);
    setColumns({{u"referencia"_s, u"Referencia"_s, 10},
                {u"codprodtipo"_s, u"Cod.Acabado"_s},
                {u"codigoproduto"_s, u"Codigo"_s, 8},
                {u"descrprodtipo"_s, u"Descrição do Produto Acabado"_s},
                {u"descricao"_s, u"Descrição do Produto"_s, 36},
                {u"quantidade"_s, u"Quantidade"_s, 11},
                {u"precocusto"_s, u"Pr.Custo"_s, 11}});
    ui::applyColumnWidths(grid());
    // Column 4 is "descricao", counting from 0 at "referencia".
    stretchDescription(4);
    // At construction the list opens on every kind-"04" product, ordered by description.
    products().setSql(QStringList{
        u"SELECT codigoproduto,codprodtipo,descrprodtipo,descricao,quantidade,precocusto,referencia FROM PRODUTO"_s,
        u"WHERE codprodtipo = 04"_s, u"Order By Descricao"_s});
    products().open();

    // Each search below adds a WHERE that keeps the kind-"04" restriction and ends in "LIKE(". The
    // quoted pattern follows, then the tail closes it with ")". For example, typing " caneta "
    // under Descrição gives the pattern from "caneta%", while Código adds no "%".
    const QString head =
        u"SELECT codigoproduto,codprodtipo,descrprodtipo,descricao,quantidade,precocusto,referencia from produto "_s;
    const QList<ProductSearch> searches = {
        {btnCodigo(),
         head + u"WHERE (codprodtipo =04) and Codigoproduto LIKE("_s,
         u") ORDER BY CODIGOPRODUTO"_s,
         false,
         u"Codigo do Produto em Branco !!!"_s,
         {}},
        {btnDescricao(),
         head + u"WHERE (codprodtipo =04) and descricao LIKE("_s,
         u") ORDER BY DESCRICAO"_s,
         true,
         u"Descrição do Produto em Branco !!!"_s,
         {}},
        {btnReferencia(),
         head + u"WHERE (codprodtipo = 04) and REFERENCIA LIKE("_s,
         u") ORDER BY REFERENCIA"_s,
         true,
         u"Referencia do Produto em Branco !!!"_s,
         {}},
    };
    // An empty field is refused before anything runs; otherwise the list shows what the search found (an
    // empty list is the answer when nothing matches).
    for (const ProductSearch& s : searches)
        ui::onCommand(s.button, &QPushButton::clicked, this, [this, s] {
            const QString typed = searchBox()->text();
            if (typed.isEmpty()) {
                ui::showMessage(s.blank, u"Atenção"_s, QMessageBox::Warning);
                searchBox()->setFocus();
                return;
            }
            // The query is closed before its statement is replaced, then reopened on the new one.
            // An empty result simply leaves the grid empty.
            products().close();
            products().setSql(
                s.head + db::sql::likePattern(typed.trimmed() + (s.wildcard ? u"%"_s : QString())) + s.tail);
            products().open();
            // Focus moves to the grid so the clerk can pick a row straight away.
            grid()->setFocus();
        });
}

void TFrmL_ProdutoAcabado::okClicked()
{
    // With no product chosen, the dialog closes as a cancel and the sheet stays untouched.
    if (!products().isActive() || products().currentRow() < 0) {
        reject();
        return;
    }
    if (!m_sheet.isActive())
        m_sheet.open();
    // A sheet already in edit or insert state is kept as it is. Otherwise an empty sheet gets a
    // new row and a browsed row is put into edit.
    if (!m_sheet.isEditing()) {
        if (m_sheet.currentRow() < 0)
            m_sheet.append(); // an empty sheet: the chosen product goes into a new row
        else
            m_sheet.edit();
    }
    // Nothing is posted here, so the sheet stays in its edit state. That state change is what
    // makes the assembly window show its edit layout.
    m_sheet.field(u"CodProdAcabado").setValue(products().field(u"codigoproduto").value());
    m_sheet.field(u"DescrProdAcabado").setValue(products().field(u"descricao").value());
    accept();
}

} // namespace ardeno::stock
