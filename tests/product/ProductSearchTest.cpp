/*
 * Exercises ProductSearch over a ProductDatasets built on a test module, against a produto table
 * seeded once per suite with eight rows chosen for edge cases. Those rows include quotes, a
 * backslash, a percent sign, Greek text, a lowercase type, and an empty and a NULL description. A
 * StatementLog attached to the module's store records every statement, so tests compare the SQL
 * text exactly and then read QRY1's rows, the message boxes the scripted messages collected, and
 * how often the two window hooks ran. The colour rule is tested on its own through the static
 * rowColour.
 */
#include "product/ProductSearch.h"
#include "product/ProductDatasets.h"
#include "support/ScriptedMessages.h"
#include "support/TestDatabase.h"
#include "support/TestModule.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using namespace ardeno;
using ardeno::test::TestDatabase;
using Button = product::ProductSearch::Button;

namespace {

class ProductSearchTest : public ::testing::Test
{
protected:
    // Runs once for the whole suite, so every test reads the same rows; none of the tests writes
    // to produto, and the last search test checks that the table still holds 8 rows.
    static void SetUpTestSuite()
    {
        // The history tables and fornecedor are emptied too, so the only history rows are the ones
        // inserted below.
        TestDatabase::reset({u"produto"_s, u"itensnota"_s, u"itenssaida"_s, u"produtofornecedor"_s,
                             u"itenstransferencia"_s, u"fornecedor"_s});
        auto c = TestDatabase::connect();
        // Code 12 is a prefix of 120 and 1234, which the code search must return together; 313 has
        // a lowercase 'f' type, 315 an empty description and 316 a NULL one, which the listing
        // tests count in or out.
        c->execute(
            u"INSERT INTO produto (CodigoProduto, Descricao, Referencia, Descricaogrupo, DescricaosubGrupo, "
            "DescricaoGrife, codbarra, codbarrainterno, codbarratrib, TipoProduto, os) VALUES "
            "(12, 'ARMACAO ACETATO PRETA', 'AC-01', 'ARMACOES', 'ACETATO', 'VIZZARI', '0000000000123', "
            "'INT12', "
            "'7891000100103', 'F', 'N'),"
            "(120, 'LENTE RESINA', 'LR-150', 'LENTES', 'RESINA', 'LUMENTA', '0000000001205', 'INT120', NULL, "
            "'N', 'N'),"
            "(1234, 'O''BRIEN ÓCULOS DE SOL', 'OB''1', 'SOLARES', 'SOL', 'O''BRIEN', NULL, NULL, NULL, 'A', "
            "'S'),"
            "(312, 'C:\\TEMP ESTOJO 50% OFF', 'X_1', 'ACESSORIOS', 'ESTOJOS', 'GENERICA', NULL, NULL, NULL, "
            "'F', NULL),"
            "(313, 'ΓΥΑΛΙΆ ΗΛΊΟΥ', NULL, NULL, NULL, NULL, NULL, NULL, NULL, 'f', NULL),"
            "(314, 'BOLSA', NULL, NULL, NULL, NULL, NULL, NULL, NULL, 'N', NULL),"
            "(315, '', NULL, NULL, NULL, NULL, NULL, NULL, NULL, 'F', NULL),"
            "(316, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 'N', NULL)"_s);
        // Product 12 gets two entries (the second, N2, is 2 at 11, a total of 22) and 120 gets
        // one, so moving from 12 to 120 changes the entry count from 2 to 1.
        c->execute(u"INSERT INTO itensnota (codigoproduto, qt, preco, notafiscal) VALUES "
                   "(12, 1, 10, 'N1'), (12, 2, 11, 'N2'), (120, 5, 3, 'N3')"_s);
        // Both exits belong to product 12, so product 120 has no exit rows.
        c->execute(u"INSERT INTO itenssaida (codigoproduto, qt, preco, Codigonota) VALUES "
                   "(12, 1, 20, 7), (12, 1, 21, 8)"_s);
    }

    void SetUp() override
    {
        // The module must be open before the log and the datasets can use its store.
        ASSERT_TRUE(m_module.open());
        // Attached before the datasets open, so their opening statements are recorded too; the
        // clear at the end of SetUp leaves each test only its own statements.
        m_sent.attach(m_module.store);
        m_datasets = std::make_unique<product::ProductDatasets>(&m_module.store);
        m_datasets->openAtStart();
        // The first hook counts how often the list is shown and the second how often the search
        // field is given focus.
        m_search = std::make_unique<product::ProductSearch>(
            *m_datasets,
            product::ProductSearch::WindowHooks{[this] { ++m_listShown; }, [this] { ++m_focused; }});
        m_sent.clear();
    }

    // Returns CodigoProduto of every row of QRY1, as text and in the order the query returned
    // them, so a test can compare both the set of rows and the sort order.
    QStringList codes()
    {
        QStringList out;
        db::Query& q = m_datasets->QRY1;
        const int f = q.fieldIndex(u"CodigoProduto");
        for (int r = 0; r < q.rowCount(); ++r)
            out.append(q.value(r, f).toString());
        return out;
    }

    // Collects every message box the code under test shows; tests read shown() for text, title and
    // icon, or texts() for the texts alone.
    test::ScriptedMessages m_messages;
    test::TestModule m_module;
    std::unique_ptr<product::ProductDatasets> m_datasets;
    std::unique_ptr<product::ProductSearch> m_search;
    test::StatementLog m_sent;
    // Raised by the first hook.
    int m_listShown = 0;
    // Raised by the second hook; each failed search adds exactly one.
    int m_focused = 0;
};

} // namespace

// Each button must send its own statement and leave QRY1 on its first row.
TEST_F(ProductSearchTest, EachButtonSendsItsStatementAndFindsItsRows)
{
    struct Case
    {
        Button button;
        QString typed;
        QString statement;
        QStringList codes;
    };
    // Only Codigo matches from the start of the value ('12%'); every other button matches anywhere
    // ('%…%'). The typed " acetato " reaches the statement trimmed, and a quote in OB'1 or O'BRIEN
    // is doubled. Grupo, SubGrupo and Grife sort by descricao rather than by the column searched,
    // and only BarraTributario spells LIKE in upper case.
    const Case cases[] = {
        {Button::Codigo,
         u"12"_s,
         u"select * from produto where codigoproduto like('12%') order by codigoproduto"_s,
         {u"12"_s, u"120"_s, u"1234"_s}},
        {Button::Descricao,
         u" acetato "_s,
         u"select * from produto where descricao like('%acetato%') order by descricao"_s,
         {u"12"_s}},
        {Button::Referencia,
         u"OB'1"_s,
         u"select * from produto where referencia like('%OB''1%') order by referencia"_s,
         {u"1234"_s}},
        {Button::Grupo,
         u"LENTES"_s,
         u"select * from produto where descricaogrupo like('%LENTES%') order by descricao"_s,
         {u"120"_s}},
        {Button::SubGrupo,
         u"SOL"_s,
         u"select * from produto where descricaosubgrupo like('%SOL%') order by descricao"_s,
         {u"1234"_s}},
        {Button::Grife,
         u"O'BRIEN"_s,
         u"select * from produto where descricaogrife like('%O''BRIEN%') order by descricao"_s,
         {u"1234"_s}},
        {Button::BarraComercial,
         u"1205"_s,
         u"select * from produto where codbarra like('%1205%') order by Codbarra"_s,
         {u"120"_s}},
        {Button::BarraInterno,
         u"INT12"_s,
         u"select * from produto where codbarrainterno like('%INT12%') order by codbarrainterno"_s,
         {u"12"_s, u"120"_s}},
        {Button::BarraTributario,
         u"7891000"_s,
         u"select * from produto where codbarratrib LIKE('%7891000%') order by codbarratrib"_s,
         {u"12"_s}},
    };
    // The log is cleared for each case, so index 0 is always the search statement of that case.
    for (const Case& c : cases) {
        m_sent.clear();
        // search returns true when it finds rows.
        EXPECT_TRUE(m_search->search(c.button, c.typed)) << c.typed.toStdString();
        // Run, then executed once more after the checks (the histories' statements come in between).
        ASSERT_FALSE(m_sent.isEmpty());
        EXPECT_EQ(m_sent[0], c.statement);
        // Exactly two copies are expected: one for the search and one for the re-run after the
        // history statements.
        EXPECT_EQ(m_sent.count(c.statement), 2) << c.statement.toStdString();
        EXPECT_EQ(codes(), c.codes) << c.typed.toStdString();
        // A successful search leaves the list on its first row.
        EXPECT_EQ(m_datasets->QRY1.currentRow(), 0);
    }
    EXPECT_TRUE(m_messages.shown().isEmpty());
    // Nine cases, all successful, so the list was shown once per case.
    EXPECT_EQ(m_listShown, 9);
}

// A failed search shows one warning, asks for focus once and returns false.
TEST_F(ProductSearchTest, NotFoundComesBeforeBlankAndBothKeepTheSearchField)
{
    struct Case
    {
        Button button = Button::Codigo;
        int rows = 0;
        QString typed;
        QString message;
    };
    // rows is what QRY1 holds after each failed case. Nothing typed still runs with an empty
    // pattern: seven descriptions are not NULL (316 is, and 315's '' matches '%%'), and only
    // product 12 has a tax bar code, so rows reads 7 and then 1, although the blank warning is
    // shown. The typed '1A' gets the not-found text, not a blank one.
    const Case cases[] = {
        {Button::Codigo, 0, u"99"_s, u"Codigo do Produto não Encontrado!!!"_s},
        {Button::Codigo, 0, u"1A"_s, u"Codigo do Produto não Encontrado!!!"_s},
        {Button::Descricao, 7, QString(), u"Descrição do Produto em Branco !!!"_s}, // '' too
        {Button::BarraTributario, 1, QString(), u"Codigo de Barra Tributário do Produto em Branco !!!"_s},
        {Button::Grife, 0, u"NENHUMA"_s, u"Descrição da Grife do Produto não Encontrado!!!"_s},
        {Button::Referencia, 0, u"ZZZ"_s, u"Referencia do Produto não Encontrado!!!"_s},
    };
    for (const Case& c : cases) {
        m_messages.clear();
        // Taken per case, so each check counts only this case's focus request.
        const int focusedBefore = m_focused;
        EXPECT_FALSE(m_search->search(c.button, c.typed));
        // Exactly one box per failure: either not found or blank, never both.
        ASSERT_EQ(m_messages.shown().size(), 1);
        EXPECT_EQ(m_messages.shown()[0].text, c.message);
        EXPECT_EQ(m_messages.shown()[0].title, u"Atenção"_s);
        EXPECT_EQ(m_messages.shown()[0].icon, QMessageBox::Warning);
        EXPECT_EQ(m_focused, focusedBefore + 1);
        EXPECT_EQ(m_datasets->QRY1.rowCount(), c.rows) << c.message.toStdString(); // the list keeps its rows
    }
    // Blanks only: trimmed to nothing, so everything matches; as typed it is not empty, so it succeeds.
    m_messages.clear();
    // Three spaces are not empty, so the blank check passes, and once trimmed they match every
    // description.
    EXPECT_TRUE(m_search->search(Button::Descricao, u"   "_s));
    EXPECT_TRUE(m_messages.shown().isEmpty());
}

// A successful search opens the four history datasets for the current product, each on its last
// row.
TEST_F(ProductSearchTest, SuccessfulSearchOpensTheHistoriesOnTheirLastRows)
{
    ASSERT_TRUE(m_search->search(Button::Codigo, u"12"_s));
    // The code search orders by code, so the first row is 12, not 120 or 1234.
    EXPECT_EQ(m_datasets->QRY1.field(u"CodigoProduto").asInteger(), 12);
    for (db::Query* detail : {&m_datasets->MyEntrada, &m_datasets->mySaida, &m_datasets->MyProdForn,
                              &m_datasets->tbTransferencia})
        EXPECT_TRUE(detail->isActive());
    // Product 12 has two entries; the second (N2) is the current row, and its Total of 22 is 2
    // units at 11.
    EXPECT_EQ(m_datasets->MyEntrada.rowCount(), 2);
    EXPECT_EQ(m_datasets->MyEntrada.currentRow(), 1);
    EXPECT_EQ(m_datasets->MyEntrada.field(u"notafiscal").asString(), u"N2"_s);
    EXPECT_DOUBLE_EQ(m_datasets->MyEntrada.field(u"Total").asFloat(), 22);
    // The exits also stand on the last of their two rows.
    EXPECT_EQ(m_datasets->mySaida.currentRow(), 1);
    // The histories follow the product.
    m_datasets->QRY1.next();
    EXPECT_EQ(m_datasets->MyEntrada.rowCount(), 1);
    EXPECT_EQ(m_datasets->mySaida.rowCount(), 0);
}

// Each index letter sends a statement whose case differs by letter, and the statements are
// compared exactly.
TEST_F(ProductSearchTest, IndexLettersUseTheirOwnSpellings)
{
    // The spellings differ by letter: A lowercase, B and D with uppercase keywords, E and Z with
    // capitalised table and column names.
    const std::pair<QChar, QString> cases[] = {
        {u'A', u"select * from produto where descricao like('A%') ORDER BY descricao"_s},
        {u'B', u"SELECT * FROM produto WHERE descricao LIKE('B%') ORDER BY descricao"_s},
        {u'D', u"SELECT * FROM produto WHERE descricao LIKE('D%') ORDER BY descricao"_s},
        {u'E', u"SELECT * FROM Produto WHERE Descricao LIKE('E%') ORDER BY Descricao"_s},
        {u'Z', u"SELECT * FROM Produto WHERE Descricao LIKE('Z%') ORDER BY Descricao"_s},
    };
    for (const auto& [letter, statement] : cases) {
        m_sent.clear();
        m_search->searchLetter(letter);
        EXPECT_EQ(m_sent.value(0), statement);
    }
    // The letter search leaves an empty list without a message, unlike search().
    EXPECT_EQ(m_datasets->QRY1.rowCount(), 0); // nothing starts with Z, and no message
    m_search->searchLetter(u'B');
    // Only BOLSA starts with B; ARMACAO and O'BRIEN start with other letters.
    EXPECT_EQ(codes(), QStringList{u"314"_s});
    EXPECT_TRUE(m_messages.shown().isEmpty());
}

// The listings ignore the typed text and end on the last row.
TEST_F(ProductSearchTest, ListingOrderAndPanelsListEverythingAndGoToTheLastRow)
{
    using Order = product::ProductSearch::ListingOrder;
    using Panel = product::ProductSearch::Panel;
    // Fiscal needs a non-empty description and type F. That gives 12, 312 and 313 ('f' matches
    // because the server ignores case), but not 315 (empty description), so 3 rows with the last
    // one current.
    m_search->listInOrder(Order::Fiscal);
    EXPECT_EQ(m_sent.value(0), u"select * from produto where ((descricao is not null) and (descricao <> "
                               "\"\")) and (tipoProduto = \"F\") order by descricao"_s);
    // "f" is not "F" for the colour, but the server compares without case.
    EXPECT_EQ(m_datasets->QRY1.rowCount(), 3);
    EXPECT_EQ(m_datasets->QRY1.currentRow(), 2);
    m_sent.clear();
    // Every non-empty, non-NULL description: 12, 120, 1234, 312, 313 and 314, 6 rows.
    m_search->listInOrder(Order::NaoFiscal);
    EXPECT_EQ(m_sent.value(0), u"select * from produto where ((descricao is not null) and (descricao <> "
                               "\"\")) order by descricao"_s);
    EXPECT_EQ(m_datasets->QRY1.rowCount(), 6);
    m_sent.clear();
    // The panel skips the description test, so 315 with its empty description joins 12, 312 and
    // 313, giving 4.
    m_search->listPanel(Panel::Fiscal);
    EXPECT_EQ(m_sent.value(0), u"select * from produto where (tipoproduto = \"F\") order by descricao"_s);
    EXPECT_EQ(m_datasets->QRY1.rowCount(), 4);
    m_sent.clear();
    // No filter at all, so all 8 rows, the NULL description included, with row 7 current.
    m_search->listPanel(Panel::NaoFiscalEAmbos);
    EXPECT_EQ(m_sent.value(0), u"select * from produto order by descricao"_s);
    EXPECT_EQ(m_datasets->QRY1.rowCount(), 8); // with the rows without a description
    EXPECT_EQ(m_datasets->QRY1.currentRow(), 7);
    // Unlike search(), the listings never call the list-shown hook.
    EXPECT_EQ(m_listShown, 0); // the tab is not switched
}

// Typed text is matched only as a LIKE pattern inside its quoted literal.
TEST_F(ProductSearchTest, UnusualSearchTextsStayInsideTheirLiteral)
{
    struct Case
    {
        QString typed;
        QStringList codes; // empty: the not-found message
    };
    // A quote followed by OR 1=1 and a comment marker finds nothing, and the row count is
    // unchanged. RESINA_ finds nothing because _ needs one more character and 'LENTE RESINA' ends
    // there. 3000 X's simply match nothing.
    const Case cases[] = {
        {u"O'BRIEN"_s, {u"1234"_s}}, {u"\\' OR 1=1 -- "_s, {}},
        {u"C:\\TEMP"_s, {u"312"_s}}, // a backslash stands for itself
        {u"50%"_s, {u"312"_s}},      // % and _ are wildcards, as intended
        {u"RESINA_"_s, {}},          {u"ΓΥΑΛΙΆ"_s, {u"313"_s}},
        {QString(3000, u'X'), {}},   {u"ÓCULOS"_s, {u"1234"_s}},
    };
    for (const Case& c : cases) {
        m_messages.clear();
        // All cases use the description button, so a miss always gives the description not-found
        // text.
        const bool found = m_search->search(Button::Descricao, c.typed);
        EXPECT_EQ(found, !c.codes.isEmpty()) << c.typed.left(40).toStdString();
        if (found) {
            EXPECT_EQ(codes(), c.codes) << c.typed.toStdString();
        } else {
            EXPECT_EQ(m_messages.texts(), QStringList{u"Descrição do Produto não Encontrado!!!"_s});
        }
    }
    // The table still holds its 8 seeded rows after all these texts.
    EXPECT_EQ(m_module.store.selectValue(u"SELECT COUNT(*) FROM produto"_s).toInt(), 8);
}

// rowColour compares tipo and os as given, so a lowercase 'f' gets no colour.
TEST(ProductListColours, TypeAndServiceOrderDecide)
{
    // Each case gives tipo and os, and an invalid QColor where no colour is expected.
    const struct
    {
        const char* tipo = nullptr;
        const char* os = nullptr;
        QColor expected; // invalid: grid default
    } cases[] = {
        {"F", "N", QColor(210, 255, 210)},
        {"N", "", QColor(255, 255, 168)},
        {"A", "N", QColor(255, 255, 168)},
        {"A", "S", QColor(255, 166, 166)},
        {"", "S", QColor(255, 166, 166)},
        {"f", "N", QColor()},
        {"F", "s", QColor(210, 255, 210)},
        {"X", "", QColor()},
        {"", "", QColor()},
    };
    for (const auto& c : cases) {
        // The Latin-1 C strings become the two column values, and the empty strings stand in for
        // blank columns.
        const auto colour =
            product::ProductSearch::rowColour(QString::fromLatin1(c.tipo), QString::fromLatin1(c.os));
        // A nullopt result becomes an invalid QColor, so it equals the expected invalid colour;
        // type F gives green with os 'N' and with a lowercase 's', while os 'S' gives red with
        // type A or an empty type.
        EXPECT_EQ(colour.value_or(QColor()), c.expected) << c.tipo << "/" << c.os;
    }
}
