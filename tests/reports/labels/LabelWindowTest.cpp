// The label window: its searches, the labels added for a product and for a range of codes, the batch and
// its status bar.
#include "app/Branding.h"
#include "reports/engine/ReportPreview.h"
#include "reports/labels/TFrmRelCodBarra1.h"
#include "reports/labels/TRptRelatorioA4.h"
#include "support/ModalScript.h"
#include "support/PdfCheck.h"
#include "support/ScriptedMessages.h"
#include "support/TestDatabase.h"
#include "support/TestModule.h"
#include "support/Widgets.h"

#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QProgressDialog>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace ardeno;
using reports::TFrmRelCodBarra1;
using test::TestDatabase;
using Search = TFrmRelCodBarra1::Search;

namespace {

// The products of every test: codes 10 to 21 for the ranges, 120 and 312 for the searches.
const QString products =
    u"INSERT INTO produto (CodigoProduto, Descricao, Referencia, codbarra, Descricaogrupo, "
    u"DescricaosubGrupo, "
    "un, Preco, PrecoVenda, preconaofiscal, quantidade, quantidadenaofiscal) VALUES "
    "(10, 'CANETA ESFEROGRAFICA AZUL PONTA FINA 0.7MM', 'CN-07', '7891000100103', "
    "'PAPELARIA E ESCRITORIO DE TODOS OS TIPOS', 'CANETAS', 'UN', 10, 12.5, 8, 5, 2.6),"
    "(11, 'CANETA SEM ESTOQUE FISCAL', 'CN-08', '7891000100110', 'PAPELARIA', 'CANETAS', 'UN', 1, 2, 3, 0, "
    "4),"
    "(12, 'LAPIS PRETO', 'LP-1', '7891000100127', 'PAPELARIA', 'LAPIS', 'CX', 3, 4, 5, 3, 0),"
    "(15, 'BORRACHA', 'BR_1', '7891000100134', 'PAPELARIA', 'BORRACHAS', 'UN', 1.5, 1.75, 2, 1, 1.4),"
    "(21, 'CANETA FORA DA FAIXA', 'CN-09', '7891000100141', 'PAPELARIA', 'CANETAS', 'UN', 1, 1, 1, 9, 9),"
    "(120, 'CANETA VERMELHA', 'CN-10', '7891000100158', 'PAPELARIA', 'CANETAS', 'UN', 2, 2.5, 2, 1, 0),"
    "(312, 'ESTOJO 50% OFF', 'O''BRIEN', '7891000100165', 'ACESSORIOS', 'ESTOJOS', 'PC', 20, 25, 24, 1, 1)"_s;

// Each test starts from a fresh produto table holding the rows above and a shown window over it.
class LabelWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The table is reset and filled before the module opens, so the window sees these rows.
        TestDatabase::reset({u"produto"_s});
        m_db = TestDatabase::connect();
        m_db->execute(products);
        ASSERT_TRUE(m_module.open());
        m_window = std::make_unique<TFrmRelCodBarra1>(
            m_module.store, [this](QWidget* over) { m_registryOpenedOver.append(over); });
        test::showActive(*m_window);
        // The statement log is attached last, so it records only what the window sends after it is
        // shown.
        m_sent.attach(m_module.store);
    }

    // The window's control of that name, as the clerk finds it.
    template <class T> T* control(const QString& name) { return test::child<T>(*m_window, name); }
    void press(const QString& button) { test::press(*m_window, button); }

    // The status text is the first QLabel inside the status bar.
    QString status() { return control<QStatusBar>(u"StatusBar1"_s)->findChild<QLabel*>()->text(); }

    void searchFor(const QString& button, const QString& typed)
    {
        control<QLineEdit>(u"edtLocalizar"_s)->setText(typed);
        press(button);
    }

    // A column of a dataset, row by row.
    static QStringList column(db::Dataset& dataset, const QString& field)
    {
        // Reads by row index, so the dataset's current row is left where it was.
        QStringList out;
        const int f = dataset.fieldIndex(field);
        for (int r = 0; r < dataset.rowCount(); ++r)
            out.append(dataset.value(r, f).toString());
        return out;
    }

    // Answers the number of labels with `typed` and "&Ok", or backs out with "&Voltar".
    static void answerCount(test::ModalScript& modal, const QString& typed, bool ok = true)
    {
        // Registers a handler for the count dialog: it checks the title and the four-character
        // limit, types the count and clicks Ok or Voltar.
        modal.on(u"TfrmDigiteNum"_s, [typed, ok](QDialog& d) {
            EXPECT_EQ(d.windowTitle(), u"Código de Barras"_s);
            auto* field = d.findChild<QLineEdit*>();
            EXPECT_EQ(field->maxLength(), 4);
            field->setText(typed);
            for (QPushButton* b : d.findChildren<QPushButton*>()) {
                if (b->text() == (ok ? u"&Ok"_s : u"&Voltar"_s))
                    b->click();
            }
            // The dialog's result is handed back to the script as the modal's return value.
            return d.result();
        });
    }

    // Finds product `code` by its code and adds labels for it, answering the price question.
    void addLabels(const QString& code, bool cashPrice, const QString& count)
    {
        // The search must leave exactly one product so that Gerar applies to it.
        searchFor(u"btnCodigo"_s, code);
        ASSERT_EQ(m_window->products().rowCount(), 1);
        test::ModalScript modal;
        answerCount(modal, count);
        // The scripted answer is for the price question that Gerar asks after the count.
        m_messages.answer(cashPrice ? QMessageBox::Yes : QMessageBox::No);
        press(u"btnGerar"_s);
        // The count dialog must be the only window opened.
        EXPECT_EQ(modal.opened(), QStringList{u"TfrmDigiteNum"_s});
    }

    test::ScriptedMessages m_messages;
    std::unique_ptr<db::Connection> m_db;
    test::TestModule m_module;
    test::StatementLog m_sent;
    // Declared last so it is destroyed first, while the module and connection it was given still
    // exist.
    std::unique_ptr<TFrmRelCodBarra1> m_window;
    QList<QWidget*> m_registryOpenedOver;
};

// Header captions of a grid's columns, left to right.
QStringList titles(const QTableView* grid)
{
    QStringList out;
    for (int c = 0; c < grid->model()->columnCount(); ++c)
        out.append(grid->model()->headerData(c, Qt::Horizontal).toString());
    return out;
}

} // namespace

TEST_F(LabelWindowTest, OpensWithAnEmptyListAnEmptyBatchAndItsCommandsDisabled)
{
    EXPECT_EQ(m_window->windowTitle(), app::companyCaption());
    EXPECT_EQ(control<QLabel>(u"lblCabecalho"_s)->text(), u"Código de Barras"_s);
    EXPECT_EQ(control<QGroupBox>(u"gbConsulta"_s)->title(), u"Digite os Dados para a Consulta"_s);
    EXPECT_EQ(QApplication::focusWidget(), control<QLineEdit>(u"edtLocalizar"_s));
    // No query has run, so the product list is not active.
    EXPECT_FALSE(m_window->products().isActive());
    EXPECT_EQ(control<QTableView>(u"grdProdutos"_s)->model()->rowCount(), 0);
    EXPECT_FALSE(control<QPushButton>(u"btnLimpar"_s)->isEnabled());
    EXPECT_FALSE(control<QToolButton>(u"btnImprimir"_s)->isEnabled());
    // The count is zero-padded to four digits.
    EXPECT_EQ(status(), u"Total de Etiquetas Geradas para Impressão: 0000"_s);
    EXPECT_EQ(
        titles(control<QTableView>(u"grdProdutos"_s)),
        (QStringList{u"Referencia"_s, u"Código"_s, u"Descrição da Mercadoria"_s, u"Descrição do Grupo"_s,
                     u"Pr, Vista"_s, u"Pr.Prazo"_s, u"Qtd.N.Fiscal"_s, u"Cod.Barra"_s}));
    EXPECT_EQ(titles(control<QTableView>(u"grdEtiquetas"_s)),
              (QStringList{u"Codigo"_s, u"Descrição do Produto"_s, u"Pr.Prazo"_s, u"Referencia"_s,
                           u"Cod,Barra"_s, u"Un"_s}));
    QStringList hints;
    for (const QToolButton* b :
         {control<QToolButton>(u"btnPrimeiro"_s), control<QToolButton>(u"btnAnterior"_s),
          control<QToolButton>(u"btnProximo"_s), control<QToolButton>(u"btnUltimo"_s)})
        hints.append(b->toolTip());
    EXPECT_EQ(hints, (QStringList{u"Primeiro Registro"_s, u"Registro Anterior"_s, u"Próximo Registro"_s,
                                  u"Último Registro"_s}));
    QStringList entries;
    for (const QAction* a : control<QToolButton>(u"btnImprimir"_s)->menu()->actions())
        entries.append(a->text());
    EXPECT_EQ(entries, (QStringList{u"na Zebra "_s, u"na Comum"_s, u"A4"_s}));
    // Showing the window sends no statement.
    EXPECT_TRUE(m_sent.isEmpty());
}

TEST_F(LabelWindowTest, EachSearchSendsItsStatementWithTheTextQuoted)
{
    struct Case
    {
        QString button;
        QString typed;
        QString statement;
        QStringList codes;
    };
    // Each case pairs a button and typed text with the exact statement sent and the codes listed.
    // Code and bar code match the whole text after trimming, while the other searches wrap it in
    // %.
    const Case cases[] = {
        // whole: 12 is not 120
        {u"btnCodigo"_s,
         u" 12 "_s,
         u"select * from produto where codigoproduto like('12') order by codigoproduto"_s,
         {u"12"_s}},
        {u"btnDescricao"_s,
         u"CANETA"_s,
         u"select * from produto where descricao like('%CANETA%') order by descricao"_s,
         {u"10"_s, u"21"_s, u"11"_s, u"120"_s}},
        // % and _ typed keep their wildcard meaning
        {u"btnDescricao"_s,
         u"CANETA%AZUL"_s,
         u"select * from produto where descricao like('%CANETA%AZUL%') order by descricao"_s,
         {u"10"_s}},
        {u"btnReferencia"_s,
         u"CN_0"_s,
         u"select * from produto where referencia LIKE('%CN_0%') ORDER BY referencia"_s,
         {u"10"_s, u"11"_s, u"21"_s}},
        // a quote is text, not the end of the literal
        {u"btnReferencia"_s,
         u"O'BRIEN"_s,
         u"select * from produto where referencia LIKE('%O''BRIEN%') ORDER BY referencia"_s,
         {u"312"_s}},
        {u"btnReferencia"_s,
         u"') OR 1=1 -- "_s,
         u"select * from produto where referencia LIKE('%'') OR 1=1 --%') ORDER BY referencia"_s,
         {}},
        {u"btnCodBarra"_s,
         u"7891000100127"_s,
         u"select * from produto where codbarra LIKE('7891000100127') ORDER BY codbarra"_s,
         {u"12"_s}},
        {u"btnGrupo"_s,
         u"ACESS"_s,
         u"select * from produto where descricaogrupo LIKE('%ACESS%') ORDER BY descricaogrupo"_s,
         {u"312"_s}},
        {u"btnSubGrupo"_s,
         u"LAPIS"_s,
         u"select * from produto where descricaosubgrupo LIKE('%LAPIS%') ORDER BY descricaosubgrupo"_s,
         {u"12"_s}},
        {u"btnValor"_s,
         u"12.5"_s,
         u"select * from produto where precovenda LIKE('%12.5%') ORDER BY precovenda"_s,
         {u"10"_s}},
    };
    for (const Case& c : cases) {
        // Cleared per case so each search's statements are checked alone.
        m_sent.clear();
        searchFor(c.button, c.typed);
        EXPECT_EQ(m_sent, QStringList{c.statement}) << c.typed.toStdString();
        EXPECT_EQ(column(m_window->products(), u"CodigoProduto"_s), c.codes) << c.typed.toStdString();
        EXPECT_EQ(control<QTableView>(u"grdProdutos"_s)->model()->rowCount(), c.codes.size());
    }
    // No search showed a message, even the one that found nothing.
    EXPECT_TRUE(m_messages.shown().isEmpty());
}

TEST_F(LabelWindowTest, AnEmptySearchBoxShowsTheSearchsMessageAndRunsNothing)
{
    const std::pair<QString, QString> cases[] = {
        {u"btnCodigo"_s, u"Codigo do Produto em Branco !!!"_s},
        {u"btnDescricao"_s, u"Descricao do Produto em Branco !!!"_s},
        {u"btnReferencia"_s, u"Referencia do Produto em Branco !!!"_s},
        {u"btnCodBarra"_s, u"Codigo de Barra em Branco !!!"_s},
        {u"btnGrupo"_s, u"Descricao do Grupo do Produto em Branco !!!"_s},
        {u"btnSubGrupo"_s, u"Descricao do SubGrupo do Produto em Branco !!!"_s},
        {u"btnValor"_s, u"Preço de Vista do Produto em Branco !!!"_s},
    };
    for (const auto& [button, text] : cases) {
        m_messages.clear();
        // Focus is moved away first, so the later check proves that the window puts it back in the
        // search box.
        control<QPushButton>(u"btnGerar"_s)->setFocus();
        // Text of spaces only counts as blank.
        searchFor(button, u"   "_s);
        ASSERT_EQ(m_messages.shown().size(), 1);
        EXPECT_EQ(m_messages.shown()[0].text, text);
        EXPECT_EQ(m_messages.shown()[0].title, u"Atenção"_s);
        EXPECT_EQ(m_messages.shown()[0].icon, QMessageBox::Warning);
        EXPECT_EQ(m_messages.shown()[0].buttons, QMessageBox::Ok);
        EXPECT_EQ(QApplication::focusWidget(), control<QLineEdit>(u"edtLocalizar"_s));
    }
    // A blank search sends no statement.
    EXPECT_TRUE(m_sent.isEmpty());
}

TEST_F(LabelWindowTest, GerarAddsTheLabelsOfTheCurrentProductAtThePriceChosen)
{
    // No: the sale price; then Yes: the cash price. 3 + 2 labels of one product.
    addLabels(u"10"_s, false, u"3"_s);
    // The answer No is the question's default.
    ASSERT_EQ(m_messages.shown().size(), 1);
    const ui::Message question = m_messages.shown()[0];
    EXPECT_EQ(question.text, u"Imprimir etiqueta com o Preço a Vista do Produto?"_s);
    EXPECT_EQ(question.title, u"Diferença de Preço"_s);
    EXPECT_EQ(question.icon, QMessageBox::Question);
    EXPECT_EQ(question.buttons, QMessageBox::Yes | QMessageBox::No);
    EXPECT_EQ(question.defaultButton, QMessageBox::No);
    // After the first three labels the commands that need a batch are enabled.
    EXPECT_EQ(status(), u"Total de Etiquetas Geradas para Impressão: 0003"_s);
    EXPECT_TRUE(control<QPushButton>(u"btnLimpar"_s)->isEnabled());
    EXPECT_TRUE(control<QToolButton>(u"btnImprimir"_s)->isEnabled());
    addLabels(u"10"_s, true, u"2"_s);

    db::MemTable& labels = m_window->labels();
    ASSERT_EQ(labels.rowCount(), 5);
    EXPECT_EQ(status(), u"Total de Etiquetas Geradas para Impressão: 0005"_s);
    EXPECT_EQ(control<QTableView>(u"grdEtiquetas"_s)->model()->rowCount(), 5);
    // Counters go on from 4 in the second run, so they are 1 to 5 across both.
    EXPECT_EQ(column(labels, u"CONTADOR"_s), (QStringList{u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s}));
    // No gave PrecoVenda, 12.5, and Yes gave Preco, 10.
    EXPECT_EQ(column(labels, u"PreVista"_s),
              (QStringList{u"12.5"_s, u"12.5"_s, u"12.5"_s, u"10"_s, u"10"_s}));
    EXPECT_EQ(column(labels, u"preprazo"_s), column(labels, u"PreVista"_s));
    labels.first();
    EXPECT_EQ(labels.field(u"CODBAR").asString(), u"7891000100103"_s);
    EXPECT_EQ(labels.field(u"Codigo").asInteger(), 10);
    EXPECT_EQ(labels.field(u"descri").asString(), u"CANETA ESFEROGRAFICA AZUL PONT"_s);         // cut to 30
    EXPECT_EQ(labels.field(u"DESCRUP").asString(), u"PAPELARIA E ESCRITORIO DE TODOS OS TI"_s); // 37
    EXPECT_EQ(labels.field(u"Referencia").asString(), u"CN-07"_s);
    EXPECT_EQ(labels.field(u"un").asString(), u"UN"_s);
    // Shown in the current locale with two decimals.
    EXPECT_EQ(labels.field(u"PreVista").displayText(), QLocale().toString(12.5, 'f', 2));

    // A double-click on the product does the same; 0 or backing out adds nothing.
    for (const bool ok : {true, false}) {
        // A count of 0 with Ok, or 7 backed out with Voltar, each opens the count dialog and adds
        // nothing.
        test::ModalScript modal;
        answerCount(modal, ok ? u"0"_s : u"7"_s, ok);
        m_messages.answerNo();
        // A single click first makes row 0 current before the double-click.
        const QRect cell = control<QTableView>(u"grdProdutos"_s)
                               ->visualRect(control<QTableView>(u"grdProdutos"_s)->model()->index(0, 2));
        QTest::mouseClick(control<QTableView>(u"grdProdutos"_s)->viewport(), Qt::LeftButton, {},
                          cell.center());
        QTest::mouseDClick(control<QTableView>(u"grdProdutos"_s)->viewport(), Qt::LeftButton, {},
                           cell.center());
        EXPECT_EQ(modal.opened(), QStringList{u"TfrmDigiteNum"_s});
        EXPECT_EQ(labels.rowCount(), 5);
    }
}

TEST_F(LabelWindowTest, GerarWithoutAProductSaysSoAndAsksNothing)
{
    // No handlers are registered, so any window that opens fails the test.
    test::ModalScript modal; // no answers: a window opening fails the test
    press(u"btnGerar"_s);
    // A search for a code that does not exist leaves an empty list, and Gerar gives the same
    // message again.
    searchFor(u"btnCodigo"_s, u"999"_s);
    press(u"btnGerar"_s);
    EXPECT_EQ(
        m_messages.texts(),
        QStringList(2, u"Nenhum produto na lista: faça uma consulta e escolha o produto das etiquetas."_s));
    EXPECT_TRUE(modal.opened().isEmpty());
    EXPECT_EQ(m_window->labels().rowCount(), 0);
    EXPECT_EQ(status(), u"Total de Etiquetas Geradas para Impressão: 0000"_s);
}

TEST_F(LabelWindowTest, SequenceGivesOneLabelPerUnitOfNonFiscalStockOfProductsInStock)
{
    control<QDoubleSpinBox>(u"edtInicio"_s)->setValue(10);
    control<QDoubleSpinBox>(u"edtFinal"_s)->setValue(20);
    test::ModalScript modal; // nothing is asked
    press(u"btnSequencia"_s);

    ASSERT_GE(m_sent.size(), 1);
    // The quantidade <> 0 condition drops product 11; 21 falls outside 10 to 20.
    EXPECT_EQ(m_sent[0], u"SELECT * from Produto \nwhere (Codigoproduto >= 10 and Codigoproduto <= 20) and "
                         "(quantidade <> 0)\nORDER BY CodigoProduto"_s);
    // 10: 2.6 rounds to 3; 11 has no fiscal stock; 12 has no non-fiscal stock; 15: 1.4 gives 1.
    db::MemTable& labels = m_window->labels();
    // One label per unit of quantidadenaofiscal, rounded: 2.6 gives 3 labels for product 10, 0
    // gives none for 12 and 1.4 gives 1 for 15.
    EXPECT_EQ(column(labels, u"Codigo"_s), (QStringList{u"10"_s, u"10"_s, u"10"_s, u"15"_s}));
    // PreVista takes preconaofiscal (8 and 2), and preprazo takes the list's vista value.
    EXPECT_EQ(column(labels, u"PreVista"_s), (QStringList{u"8"_s, u"8"_s, u"8"_s, u"2"_s}));
    EXPECT_EQ(column(labels, u"preprazo"_s), (QStringList{u"2"_s, u"2"_s, u"2"_s, u"0.5"_s}));
    EXPECT_EQ(column(labels, u"un"_s), QStringList(4, QString()));
    EXPECT_EQ(column(labels, u"descri"_s)[3], u"BORRACHA"_s);
    EXPECT_EQ(status(), u"Total de Etiquetas Geradas para Impressão: 0004"_s);
    EXPECT_TRUE(m_messages.shown().isEmpty());
    EXPECT_TRUE(modal.opened().isEmpty());
    // The list shows the range with the computed cash price.
    EXPECT_EQ(column(m_window->products(), u"CodigoProduto"_s), (QStringList{u"10"_s, u"12"_s, u"15"_s}));
    // vista matches a quarter of preconaofiscal in this data: 8 gives 2, 5 gives 1.25 and 2 gives
    // 0.5.
    EXPECT_EQ(column(m_window->products(), u"vista"_s), (QStringList{u"2"_s, u"1.25"_s, u"0.5"_s}));

    // A range whose products have no non-fiscal stock adds nothing and says nothing.
    control<QDoubleSpinBox>(u"edtInicio"_s)->setValue(12);
    control<QDoubleSpinBox>(u"edtFinal"_s)->setValue(12);
    press(u"btnSequencia"_s);
    // Product 12 alone, with no non-fiscal stock, adds nothing.
    EXPECT_EQ(labels.rowCount(), 4);
    EXPECT_TRUE(m_messages.shown().isEmpty());

    // "&Limpar Arquivo" empties the batch; numbering starts again.
    press(u"btnLimpar"_s);
    EXPECT_EQ(labels.rowCount(), 0);
    EXPECT_EQ(status(), u"Total de Etiquetas Geradas para Impressão: 0000"_s);
    // An empty batch disables Limpar and Imprimir again.
    EXPECT_FALSE(control<QPushButton>(u"btnLimpar"_s)->isEnabled());
    EXPECT_FALSE(control<QToolButton>(u"btnImprimir"_s)->isEnabled());
    control<QDoubleSpinBox>(u"edtInicio"_s)->setValue(15);
    control<QDoubleSpinBox>(u"edtFinal"_s)->setValue(15);
    press(u"btnSequencia"_s);
    // After clearing, the counter starts again at 1.
    EXPECT_EQ(column(labels, u"CONTADOR"_s), QStringList{u"1"_s});
}

TEST_F(LabelWindowTest, ALargeSequenceAsksFirstAndAnOversizedOneIsRefused)
{
    // 6000 units each for products 10 and 15 make 12000 labels.
    m_db->execute(u"UPDATE produto SET quantidadenaofiscal = 6000 WHERE CodigoProduto IN (10, 15)"_s);
    control<QDoubleSpinBox>(u"edtInicio"_s)->setValue(10);
    control<QDoubleSpinBox>(u"edtFinal"_s)->setValue(15);

    // No: nothing is added.
    m_messages.answerNo();
    press(u"btnSequencia"_s);
    ASSERT_EQ(m_messages.shown().size(), 1);
    EXPECT_EQ(m_messages.shown()[0].text,
              u"A sequência gera %1 etiquetas (uma por unidade em estoque não fiscal). Gerar todas?"_s.arg(
                  QLocale().toString(12000)));
    EXPECT_EQ(m_messages.shown()[0].buttons, QMessageBox::Yes | QMessageBox::No);
    EXPECT_EQ(m_messages.shown()[0].defaultButton, QMessageBox::No);
    EXPECT_EQ(m_window->labels().rowCount(), 0);

    // Yes: all of them, the status beyond four digits.
    m_messages.clear();
    m_messages.answerYes();
    press(u"btnSequencia"_s);
    // With Yes every label is added, and the grid shows all of them.
    EXPECT_EQ(m_window->labels().rowCount(), 12000);
    EXPECT_EQ(control<QTableView>(u"grdEtiquetas"_s)->model()->rowCount(), 12000);
    // Past four digits the count is shown without padding.
    EXPECT_EQ(status(), u"Total de Etiquetas Geradas para Impressão: 12000"_s);

    // A stock of millions is refused before a row is added.
    m_db->execute(u"UPDATE produto SET quantidadenaofiscal = 5000000 WHERE CodigoProduto = 15"_s);
    m_messages.clear();
    press(u"btnSequencia"_s);
    ASSERT_EQ(m_messages.shown().size(), 1);
    EXPECT_TRUE(m_messages.shown()[0].text.startsWith(u"As etiquetas desta sequência passam do limite"_s));
    // The refusal comes before any row is added, so the earlier 12000 labels stay.
    EXPECT_EQ(m_window->labels().rowCount(), 12000);
}

TEST_F(LabelWindowTest, CadastroDeProdutosOpensTheRegistryOverTheWindowAndKeepsTheBatch)
{
    addLabels(u"12"_s, false, u"2"_s);
    press(u"btnCadastro"_s);
    // The registry is opened over the label window, and the batch is kept.
    EXPECT_EQ(m_registryOpenedOver, QList<QWidget*>{m_window.get()});
    EXPECT_EQ(m_window->labels().rowCount(), 2);
    EXPECT_EQ(status(), u"Total de Etiquetas Geradas para Impressão: 0002"_s);
}

// The A4 labels print the price the question chose; each entry of "&Imprimir" previews the whole batch
// in its layout, and printing leaves the batch as it was.
TEST_F(LabelWindowTest, PrintMenuPreviewsTheBatchAtTheChosenPrices)
{
    // Brazilian Portuguese only for the A4 PDF check, then back to C.
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    addLabels(u"10"_s, false, u"3"_s);
    addLabels(u"10"_s, true, u"2"_s);
    {
        reports::TRptRelatorioA4 a4(m_window->labels());
        test::PdfCheck pdf([&](const QString& path) { return a4.savePdf(path); });
        EXPECT_EQ(pdf.pages(), 1);
        // Three labels print at the sale price chosen by No and two at the cash price chosen by
        // Yes.
        EXPECT_EQ(pdf.text(1).count(u"R$ 12,50"_s), 3);
        EXPECT_EQ(pdf.text(1).count(u"R$ 10,00"_s), 2);
    }
    QLocale::setDefault(QLocale::c());

    test::ModalScript modal;
    QStringList previews;
    // Each preview is recorded with its title and page count, then rejected so nothing prints.
    modal.on(u"ReportPreview"_s, [&previews](QDialog& d) {
        auto& preview = static_cast<reports::ReportPreview&>(d);
        previews.append(d.windowTitle() + u" / "_s + QString::number(preview.report().pageCount()));
        return int(QDialog::Rejected);
    });
    // "na Zebra ", "na Comum" and "A4", as picked from the menu.
    for (QAction* entry : control<QToolButton>(u"btnImprimir"_s)->menu()->actions())
        entry->trigger();
    // The five labels take two Zebra pages at three a page, one Comum sheet and one A4 page.
    EXPECT_EQ(previews, (QStringList{u"Etiquetas na Zebra / 2"_s, u"Relatório de Codigo de Barra / 1"_s,
                                     u"Relatorio Etiqueta Produtos / 1"_s}));
    // Previewing leaves the batch unchanged.
    EXPECT_EQ(m_window->labels().rowCount(), 5);
    EXPECT_EQ(status(), u"Total de Etiquetas Geradas para Impressão: 0005"_s);
}

// A long range shows its progress and can be stopped there: the labels added so far stay, and the status
// bar counts them.
TEST_F(LabelWindowTest, ALongRangeCanBeStoppedFromItsProgress)
{
    // 300000 labels, enough for the progress dialog to be visible before the run ends.
    m_db->execute(u"UPDATE produto SET quantidadenaofiscal = 300000 WHERE CodigoProduto = 15"_s);
    control<QDoubleSpinBox>(u"edtInicio"_s)->setValue(15);
    control<QDoubleSpinBox>(u"edtFinal"_s)->setValue(15);
    QTimer cancel;
    // A zero interval fires whenever the event loop runs, including inside the progress dialog
    // while the run goes on.
    cancel.setInterval(0);
    bool cancelled = false;
    QObject::connect(&cancel, &QTimer::timeout, [&] {
        if (auto* progress = m_window->findChild<QProgressDialog*>(); progress && progress->isVisible()) {
            progress->cancel();
            cancelled = true;
            // Stopped after one cancel, so it does not act again.
            cancel.stop();
        }
    });
    cancel.start();
    // Answers Yes to the large-sequence question that comes before the run.
    m_messages.answerYes();
    press(u"btnSequencia"_s);
    ASSERT_TRUE(cancelled);
    const int added = m_window->labels().rowCount();
    EXPECT_GT(added, 0);
    EXPECT_LT(added, 300000);
    EXPECT_EQ(control<QTableView>(u"grdEtiquetas"_s)->model()->rowCount(), added);
    // The status bar counts only the labels actually added, unpadded.
    EXPECT_EQ(status(), u"Total de Etiquetas Geradas para Impressão: "_s + QString::number(added));
}
