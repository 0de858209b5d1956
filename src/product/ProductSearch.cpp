/*
 * Builds and runs the product registry's searches on the shared QRY1 query. Each search closes
 * QRY1, replaces its statement and reopens it, so the rows QRY1 held before are dropped. A
 * button's search also opens the four history queries and moves each to its last row, but only
 * once rows were found for a text that is not blank. The window can call the statement builders
 * and rowColour without running anything.
 */
#include "ProductSearch.h"

#include "ProductDatasets.h"
#include "db/SqlText.h"
#include "ui/Command.h"
#include "ui/Messages.h"

using namespace Qt::StringLiterals;

namespace ardeno::product {

namespace {

struct ButtonDef
{
    QString head;    // the statement up to the quoted pattern
    QString tail;    // after it
    bool prefixOnly; // text% instead of %text%
    QString notFound;
    QString blank;
};

const ButtonDef& defOf(ProductSearch::Button button)
{
    // Indexed by the Button's value, so the rows must stay in the enum's order, Codigo first and
    // BarraTributario last; only the code search matches from the start of the column.
    static const ButtonDef defs[] = {
        {u"select * from produto where codigoproduto like("_s, u") order by codigoproduto"_s, true,
         u"Codigo do Produto não Encontrado!!!"_s, u"Codigo do Produto em Branco !!!"_s},
        {u"select * from produto where descricao like("_s, u") order by descricao"_s, false,
         u"Descrição do Produto não Encontrado!!!"_s, u"Descrição do Produto em Branco !!!"_s},
        {u"select * from produto where referencia like("_s, u") order by referencia"_s, false,
         u"Referencia do Produto não Encontrado!!!"_s, u"Referencia do Produto em Branco !!!"_s},
        {u"select * from produto where descricaogrupo like("_s, u") order by descricao"_s, false,
         u"Grupo do Produto não Encontrado!!!"_s, u"Grupo do Produto em Branco !!!"_s},
        {u"select * from produto where descricaosubgrupo like("_s, u") order by descricao"_s, false,
         u"SubGrupo do Produto não Encontrado!!!"_s, u"SubGrupo do Produto em Branco !!!"_s},
        {u"select * from produto where descricaogrife like("_s, u") order by descricao"_s, false,
         u"Descrição da Grife do Produto não Encontrado!!!"_s,
         u"Descrição da Grife do Produto em Branco !!!"_s},
        {u"select * from produto where codbarra like("_s, u") order by Codbarra"_s, false,
         u"Codigo de Barra Comercial do Produto não Encontrado!!!"_s,
         u"Codigo de Barra Comercial do Produto em Branco !!!"_s},
        {u"select * from produto where codbarrainterno like("_s, u") order by codbarrainterno"_s, false,
         u"Codigo de Barra Interno do Produto não Encontrado!!!"_s,
         u"Codigo de Barra Interno do Produto em Branco !!!"_s},
        {u"select * from produto where codbarratrib LIKE("_s, u") order by codbarratrib"_s, false,
         u"Codigo de Barra Tributário do Produto não Encontrado!!!"_s,
         u"Codigo de Barra Tributário do Produto em Branco !!!"_s},
    };
    return defs[static_cast<int>(button)];
}

void attention(const QString& text)
{
    ui::showMessage(text, u"Atenção"_s, QMessageBox::Warning);
}

} // namespace

ProductSearch::ProductSearch(ProductDatasets& datasets, WindowHooks hooks)
    : m_datasets(datasets)
    , m_hooks(std::move(hooks))
{}

QString ProductSearch::statementFor(Button button, const QString& typed)
{
    const ButtonDef& def = defOf(button);
    const QString text = typed.trimmed();
    // The text is trimmed first: for Codigo, " 12 " gives the pattern 12%, for Descricao %12%; the
    // pattern goes through db::sql::likePattern before it sits between head and tail.
    const QString pattern = def.prefixOnly ? text + u'%' : u'%' + text + u'%';
    return def.head + db::sql::likePattern(pattern) + def.tail;
}

QString ProductSearch::statementForLetter(QChar letter)
{
    const QString quoted = db::sql::likePattern(QString(letter) + u'%');
    const QChar upper = letter.toUpper();
    // All three branches select the products whose description starts with the letter, ordered by
    // description; they differ only in the letter case of the statement's words.
    if (upper == u'A')
        return u"select * from produto where descricao like("_s + quoted + u") ORDER BY descricao"_s;
    if (upper == u'B' || upper == u'C' || upper == u'D')
        return u"SELECT * FROM produto WHERE descricao LIKE("_s + quoted + u") ORDER BY descricao"_s;
    return u"SELECT * FROM Produto WHERE Descricao LIKE("_s + quoted + u") ORDER BY Descricao"_s;
}

bool ProductSearch::search(Button button, const QString& typed)
{
    const ButtonDef& def = defOf(button);
    db::Query& qry = m_datasets.QRY1;
    ui::callHook(m_hooks.showListTab);
    qry.close();
    qry.clearSql();
    qry.setSql(statementFor(button, typed));
    qry.open();
    // Not-found is checked before blank. An empty text makes the pattern % or %%, which matches
    // every row whose column is not null, so on a filled table the blank message is usually the
    // one shown.
    if (qry.isEmpty()) {
        attention(def.notFound);
        ui::callHook(m_hooks.focusSearchField);
        return false;
    }
    // Checked on the text as typed, not trimmed, so spaces alone are not blank here and search
    // with the empty, trimmed text.
    if (typed.isEmpty()) {
        attention(def.blank);
        ui::callHook(m_hooks.focusSearchField);
        return false;
    }
    qry.close();
    qry.open();
    // Opened only after a successful search; each is then moved to its last row, in a different
    // order from the opening.
    for (db::Query* detail :
         {&m_datasets.MyProdForn, &m_datasets.mySaida, &m_datasets.MyEntrada, &m_datasets.tbTransferencia})
        detail->open();
    for (db::Query* detail :
         {&m_datasets.tbTransferencia, &m_datasets.mySaida, &m_datasets.MyEntrada, &m_datasets.MyProdForn})
        detail->last();
    return true;
}

void ProductSearch::searchLetter(QChar letter)
{
    ui::callHook(m_hooks.showListTab);
    db::Query& qry = m_datasets.QRY1;
    qry.close();
    qry.setSql(statementForLetter(letter));
    qry.open();
}

void ProductSearch::listInOrder(ListingOrder order)
{
    db::Query& qry = m_datasets.QRY1;
    qry.close();
    qry.setSql(
        order == ListingOrder::Fiscal
            ? u"select * from produto where ((descricao is not null) and (descricao <> \"\")) "
              "and (tipoProduto = \"F\") order by descricao"_s
            : u"select * from produto where ((descricao is not null) and (descricao <> \"\")) order by "
              "descricao"_s);
    qry.open();
    qry.last();
}

void ProductSearch::listPanel(Panel panel)
{
    db::Query& qry = m_datasets.QRY1;
    qry.close();
    // Unlike listInOrder, the panels keep products without a description.
    qry.setSql(panel == Panel::Fiscal
                   ? u"select * from produto where (tipoproduto = \"F\") order by descricao"_s
                   : u"select * from produto order by descricao"_s);
    qry.open();
    qry.last();
}

std::optional<QColor> ProductSearch::rowColour(const QString& tipoProduto, const QString& os)
{
    // tipoProduto F gives pale green, N or A pale yellow, anything else none; os S then overrides
    // either with pale red, so F with S is red.
    std::optional<QColor> colour;
    if (tipoProduto == u"F")
        colour = QColor(210, 255, 210);
    else if (tipoProduto == u"N" || tipoProduto == u"A")
        colour = QColor(255, 255, 168);
    if (os == u"S")
        colour = QColor(255, 166, 166);
    return colour;
}

} // namespace ardeno::product
