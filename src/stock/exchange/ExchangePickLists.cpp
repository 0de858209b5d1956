/*
 * Builds the exchange window's product lists over a query that the caller owns. Each search
 * rewrites the query's SQL as a prefix match on the chosen field, ordered by that field and capped
 * at listedRows rows, and then reopens it. Typing that matches nothing restores the previous
 * statement and position. A code search refuses text that is not a number. The two subclasses
 * differ only in their search label.
 */
#include "stock/exchange/ExchangePickLists.h"

#include "db/SqlText.h"
#include "ui/Messages.h"

#include <QApplication>

using namespace Qt::StringLiterals;

namespace ardeno::stock {

namespace {

const QStringList& searchFields()
{
    static const QStringList fields = {u"CodigoProduto"_s, u"Descricao"_s, u"Referencia"_s};
    return fields;
}

} // namespace

ExchangeProductPickList::ExchangeProductPickList(db::Query& products, const QString& label, QWidget* parent)
    : ui::PickListDialog(products, parent)
    , m_products(products)
{
    setWindowTitle(u"Localizar Produto"_s);
    setBand(u"Localizar Produto"_s);
    setSearchButtonShown(false);
    setSearchOptions({u"Codigo"_s, u"Descrição"_s, u"Referencia"_s});
    setSearchLabel(label);
    setColumns({{u"CodigoProduto"_s, u"Codigo"_s, 8},
                {u"Referencia"_s, u"Referencia"_s, 12},
                {u"Descricao"_s, u"Descrição do Produto"_s, 40},
                {u"quantidade"_s, u"Qt.Atual"_s, 8},
                {u"PrecoVenda"_s, u"Preço"_s, 10}});
    ui::applyColumnWidths(grid());
    resize(760, 460);
    // On show: an empty box, the list by description, the search by code.
    showRows(1, QString());
    selectSearchOption(0);
    clearSearch();
}

QString ExchangeProductPickList::searchStatement(int option, const QString& text)
{
    // An option outside the three fields falls back to CodigoProduto, e.g. option 5 searches by
    // code.
    const QString field = searchFields().value(option, searchFields().first());
    QString statement = u"SELECT * FROM produto"_s;
    if (!text.isEmpty())
        statement += u" WHERE "_s + field + u" LIKE "_s + db::sql::likePattern(text + u'%');
    return statement + u" ORDER BY "_s + field + u" LIMIT "_s + QString::number(listedRows);
}

void ExchangeProductPickList::showRows(int option, const QString& text)
{
    m_products.close();
    m_products.setSql(searchStatement(option, text));
    m_products.open();
}

void ExchangeProductPickList::searchOptionChosen(int option)
{
    showRows(option, QString());
    clearSearch();
}

void ExchangeProductPickList::searchTextChanged(const QString& text)
{
    // Emptying the box keeps the rows already listed.
    if (text.isEmpty())
        return;
    const int option = searchOption();
    if (option == 0) {
        bool number = false;
        text.toDouble(&number);
        // In a code search, text such as "12a" beeps, warns and empties the box, and no query
        // runs.
        if (!number) {
            QApplication::beep();
            ui::showMessage(u"Caracter Inválido"_s);
            searchBox()->clear();
            return;
        }
    }
    // The list stays where it was when nothing begins with the text.
    const QString before = m_products.sql();
    // The statement and the position are saved before the search, so that a search with no rows
    // can reopen them.
    const db::Bookmark mark = m_products.bookmark();
    showRows(option, text);
    if (m_products.isEmpty()) {
        m_products.close();
        m_products.setSql(before);
        m_products.open();
        m_products.gotoBookmark(mark);
        return;
    }
    m_products.first();
}

TFrmL_DevolucaoEntrada::TFrmL_DevolucaoEntrada(db::Query& products, QWidget* parent)
    : ExchangeProductPickList(products, u"Digite os Dados:"_s, parent)
{}

TFrmL_DevolucaoSaida::TFrmL_DevolucaoSaida(db::Query& products, QWidget* parent)
    : ExchangeProductPickList(products, u"Digite os Dados"_s, parent)
{}

} // namespace ardeno::stock
