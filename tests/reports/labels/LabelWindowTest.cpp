// The label window: its searches, the labels added for a product and for a range of codes, the batch and
// its status bar.
#include "app/Branding.h"
#include "reports/engine/ReportPreview.h"
#include "reports/labels/TFrmRelCodBarra1.h"
#include "reports/labels/TRptRelatorioA4.h"
#include "support/ModalScript.h"
#include "support/PdfCheck.h"
#include "support/ScriptedMessages.h"
#include "support/StartedDataModule.h"
#include "support/TestDatabase.h"
#include "support/Widgets.h"
#include "ui_TFrmRelCodBarra1.h"

#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QProgressDialog>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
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

class LabelWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TestDatabase::reset({u"produto"_s});
        m_db = TestDatabase::connect();
        m_db->execute(products);
        ASSERT_TRUE(m_dm.startOnTestDatabases());
        m_window =
            std::make_unique<TFrmRelCodBarra1>([this](QWidget* over) { m_registryOpenedOver.append(over); });
        test::showActive(*m_window);
        m_sent.attach(m_dm.MyConnection1);
    }

    Ui::TFrmRelCodBarra1& form() { return m_window->form(); }

    QString status() { return form().StatusBar1->findChild<QLabel*>()->text(); }

    void searchFor(QPushButton* button, const QString& typed)
    {
        form().edtLocalizar->setText(typed);
        button->click();
    }

    // A column of a dataset, row by row.
    static QStringList column(db::Dataset& dataset, const QString& field)
    {
        QStringList out;
        const int f = dataset.fieldIndex(field);
        for (int r = 0; r < dataset.rowCount(); ++r)
            out.append(dataset.value(r, f).toString());
        return out;
    }

    // Answers the number of labels with `typed` and "&Ok", or backs out with "&Voltar".
    static void answerCount(test::ModalScript& modal, const QString& typed, bool ok = true)
    {
        modal.on(u"TfrmDigiteNum"_s, [typed, ok](QDialog& d) {
            EXPECT_EQ(d.windowTitle(), u"Código de Barras"_s);
            auto* field = d.findChild<QLineEdit*>();
            EXPECT_EQ(field->maxLength(), 4);
            field->setText(typed);
            for (QPushButton* b : d.findChildren<QPushButton*>()) {
                if (b->text() == (ok ? u"&Ok"_s : u"&Voltar"_s))
                    b->click();
            }
            return d.result();
        });
    }

    // Finds product `code` by its code and adds labels for it, answering the price question.
    void addLabels(const QString& code, bool cashPrice, const QString& count)
    {
        searchFor(form().btnCodigo, code);
        ASSERT_EQ(m_window->products().rowCount(), 1);
        test::ModalScript modal;
        answerCount(modal, count);
        m_messages.answer(cashPrice ? QMessageBox::Yes : QMessageBox::No);
        form().btnGerar->click();
        EXPECT_EQ(modal.opened(), QStringList{u"TfrmDigiteNum"_s});
    }

    test::ScriptedMessages m_messages;
    std::unique_ptr<db::Connection> m_db;
    test::StartedDataModule m_dm;
    test::StatementLog m_sent;
    std::unique_ptr<TFrmRelCodBarra1> m_window;
    QList<QWidget*> m_registryOpenedOver;
};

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
    EXPECT_EQ(form().lblCabecalho->text(), u"Código de Barras"_s);
    EXPECT_EQ(form().gbConsulta->title(), u"Digite os Dados para a Consulta"_s);
    EXPECT_EQ(QApplication::focusWidget(), form().edtLocalizar);
    EXPECT_FALSE(m_window->products().isActive());
    EXPECT_EQ(form().grdProdutos->model()->rowCount(), 0);
    EXPECT_FALSE(form().btnLimpar->isEnabled());
    EXPECT_FALSE(form().btnImprimir->isEnabled());
    EXPECT_EQ(status(), u"Total de Etiquetas Geradas para Impressão: 0000"_s);
    EXPECT_EQ(
        titles(form().grdProdutos),
        (QStringList{u"Referencia"_s, u"Código"_s, u"Descrição da Mercadoria"_s, u"Descrição do Grupo"_s,
                     u"Pr, Vista"_s, u"Pr.Prazo"_s, u"Qtd.N.Fiscal"_s, u"Cod.Barra"_s}));
    EXPECT_EQ(titles(form().grdEtiquetas), (QStringList{u"Codigo"_s, u"Descrição do Produto"_s, u"Pr.Prazo"_s,
                                                        u"Referencia"_s, u"Cod,Barra"_s, u"Un"_s}));
    QStringList hints;
    for (const QToolButton* b : {form().btnPrimeiro, form().btnAnterior, form().btnProximo, form().btnUltimo})
        hints.append(b->toolTip());
    EXPECT_EQ(hints, (QStringList{u"Primeiro Registro"_s, u"Registro Anterior"_s, u"Próximo Registro"_s,
                                  u"Último Registro"_s}));
    QStringList entries;
    for (const QAction* a : m_window->printMenu()->actions())
        entries.append(a->text());
    EXPECT_EQ(entries, (QStringList{u"na Zebra "_s, u"na Comum"_s, u"A4"_s}));
    EXPECT_TRUE(m_sent.isEmpty());
}

TEST_F(LabelWindowTest, EachSearchSendsItsStatementWithTheTextQuoted)
{
    struct Case
    {
        QPushButton* Ui::TFrmRelCodBarra1::*button;
        QString typed;
        QString statement;
        QStringList codes;
    };
    const Case cases[] = {
        // whole: 12 is not 120
        {&Ui::TFrmRelCodBarra1::btnCodigo,
         u" 12 "_s,
         u"select * from produto where codigoproduto like('12') order by codigoproduto"_s,
         {u"12"_s}},
        {&Ui::TFrmRelCodBarra1::btnDescricao,
         u"CANETA"_s,
         u"select * from produto where descricao like('%CANETA%') order by descricao"_s,
         {u"10"_s, u"21"_s, u"11"_s, u"120"_s}},
        // % and _ typed keep their wildcard meaning
        {&Ui::TFrmRelCodBarra1::btnDescricao,
         u"CANETA%AZUL"_s,
         u"select * from produto where descricao like('%CANETA%AZUL%') order by descricao"_s,
         {u"10"_s}},
        {&Ui::TFrmRelCodBarra1::btnReferencia,
         u"CN_0"_s,
         u"select * from produto where referencia LIKE('%CN_0%') ORDER BY referencia"_s,
         {u"10"_s, u"11"_s, u"21"_s}},
        // a quote is text, not the end of the literal
        {&Ui::TFrmRelCodBarra1::btnReferencia,
         u"O'BRIEN"_s,
         u"select * from produto where referencia LIKE('%O''BRIEN%') ORDER BY referencia"_s,
         {u"312"_s}},
        {&Ui::TFrmRelCodBarra1::btnReferencia,
         u"') OR 1=1 -- "_s,
         u"select * from produto where referencia LIKE('%'') OR 1=1 --%') ORDER BY referencia"_s,
         {}},
        {&Ui::TFrmRelCodBarra1::btnCodBarra,
         u"7891000100127"_s,
         u"select * from produto where codbarra LIKE('7891000100127') ORDER BY codbarra"_s,
         {u"12"_s}},
        {&Ui::TFrmRelCodBarra1::btnGrupo,
         u"ACESS"_s,
         u"select * from produto where descricaogrupo LIKE('%ACESS%') ORDER BY descricaogrupo"_s,
         {u"312"_s}},
        {&Ui::TFrmRelCodBarra1::btnSubGrupo,
         u"LAPIS"_s,
         u"select * from produto where descricaosubgrupo LIKE('%LAPIS%') ORDER BY descricaosubgrupo"_s,
         {u"12"_s}},
        {&Ui::TFrmRelCodBarra1::btnValor,
         u"12.5"_s,
         u"select * from produto where precovenda LIKE('%12.5%') ORDER BY precovenda"_s,
         {u"10"_s}},
    };
    for (const Case& c : cases) {
        m_sent.clear();
        searchFor(form().*(c.button), c.typed);
        EXPECT_EQ(m_sent, QStringList{c.statement}) << c.typed.toStdString();
        EXPECT_EQ(column(m_window->products(), u"CodigoProduto"_s), c.codes) << c.typed.toStdString();
        EXPECT_EQ(form().grdProdutos->model()->rowCount(), c.codes.size());
    }
    EXPECT_TRUE(m_messages.shown().isEmpty());
}

TEST_F(LabelWindowTest, AnEmptySearchBoxShowsTheSearchsMessageAndRunsNothing)
{
    const std::pair<QPushButton * Ui::TFrmRelCodBarra1::*, QString> cases[] = {
        {&Ui::TFrmRelCodBarra1::btnCodigo, u"Codigo do Produto em Branco !!!"_s},
        {&Ui::TFrmRelCodBarra1::btnDescricao, u"Descricao do Produto em Branco !!!"_s},
        {&Ui::TFrmRelCodBarra1::btnReferencia, u"Referencia do Produto em Branco !!!"_s},
        {&Ui::TFrmRelCodBarra1::btnCodBarra, u"Codigo de Barra em Branco !!!"_s},
        {&Ui::TFrmRelCodBarra1::btnGrupo, u"Descricao do Grupo do Produto em Branco !!!"_s},
        {&Ui::TFrmRelCodBarra1::btnSubGrupo, u"Descricao do SubGrupo do Produto em Branco !!!"_s},
        {&Ui::TFrmRelCodBarra1::btnValor, u"Preço de Vista do Produto em Branco !!!"_s},
    };
    for (const auto& [button, text] : cases) {
        m_messages.clear();
        form().btnGerar->setFocus();
        searchFor(form().*button, u"   "_s);
        ASSERT_EQ(m_messages.shown().size(), 1);
        EXPECT_EQ(m_messages.shown()[0].text, text);
        EXPECT_EQ(m_messages.shown()[0].title, u"Atenção"_s);
        EXPECT_EQ(m_messages.shown()[0].icon, QMessageBox::Warning);
        EXPECT_EQ(m_messages.shown()[0].buttons, QMessageBox::Ok);
        EXPECT_EQ(QApplication::focusWidget(), form().edtLocalizar);
    }
    EXPECT_TRUE(m_sent.isEmpty());
}

TEST_F(LabelWindowTest, GerarAddsTheLabelsOfTheCurrentProductAtThePriceChosen)
{
    // No: the sale price; then Yes: the cash price. 3 + 2 labels of one product.
    addLabels(u"10"_s, false, u"3"_s);
    ASSERT_EQ(m_messages.shown().size(), 1);
    const ui::Message question = m_messages.shown()[0];
    EXPECT_EQ(question.text, u"Imprimir etiqueta com o Preço a Vista do Produto?"_s);
    EXPECT_EQ(question.title, u"Diferença de Preço"_s);
    EXPECT_EQ(question.icon, QMessageBox::Question);
    EXPECT_EQ(question.buttons, QMessageBox::Yes | QMessageBox::No);
    EXPECT_EQ(question.defaultButton, QMessageBox::No);
    EXPECT_EQ(status(), u"Total de Etiquetas Geradas para Impressão: 0003"_s);
    EXPECT_TRUE(form().btnLimpar->isEnabled());
    EXPECT_TRUE(form().btnImprimir->isEnabled());
    addLabels(u"10"_s, true, u"2"_s);

    db::MemTable& labels = m_window->labels();
    ASSERT_EQ(labels.rowCount(), 5);
    EXPECT_EQ(status(), u"Total de Etiquetas Geradas para Impressão: 0005"_s);
    EXPECT_EQ(form().grdEtiquetas->model()->rowCount(), 5);
    EXPECT_EQ(column(labels, u"CONTADOR"_s), (QStringList{u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s}));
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
    EXPECT_EQ(labels.field(u"PreVista").displayText(), QLocale().toString(12.5, 'f', 2));

    // A double-click on the product does the same; 0 or backing out adds nothing.
    for (const bool ok : {true, false}) {
        test::ModalScript modal;
        answerCount(modal, ok ? u"0"_s : u"7"_s, ok);
        m_messages.answerNo();
        const QRect cell = form().grdProdutos->visualRect(form().grdProdutos->model()->index(0, 2));
        QTest::mouseClick(form().grdProdutos->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(form().grdProdutos->viewport(), Qt::LeftButton, {}, cell.center());
        EXPECT_EQ(modal.opened(), QStringList{u"TfrmDigiteNum"_s});
        EXPECT_EQ(labels.rowCount(), 5);
    }
}

TEST_F(LabelWindowTest, GerarWithoutAProductSaysSoAndAsksNothing)
{
    test::ModalScript modal; // no answers: a window opening fails the test
    form().btnGerar->click();
    searchFor(form().btnCodigo, u"999"_s);
    form().btnGerar->click();
    EXPECT_EQ(
        m_messages.texts(),
        QStringList(2, u"Nenhum produto na lista: faça uma consulta e escolha o produto das etiquetas."_s));
    EXPECT_TRUE(modal.opened().isEmpty());
    EXPECT_EQ(m_window->labels().rowCount(), 0);
    EXPECT_EQ(status(), u"Total de Etiquetas Geradas para Impressão: 0000"_s);
}

TEST_F(LabelWindowTest, SequenceGivesOneLabelPerUnitOfNonFiscalStockOfProductsInStock)
{
    form().edtInicio->setValue(10);
    form().edtFinal->setValue(20);
    test::ModalScript modal; // nothing is asked
    form().btnSequencia->click();

    ASSERT_GE(m_sent.size(), 1);
    EXPECT_EQ(m_sent[0], u"SELECT * from Produto \nwhere (Codigoproduto >= 10 and Codigoproduto <= 20) and "
                         "(quantidade <> 0)\nORDER BY CodigoProduto"_s);
    // 10: 2.6 rounds to 3; 11 has no fiscal stock; 12 has no non-fiscal stock; 15: 1.4 gives 1.
    db::MemTable& labels = m_window->labels();
    EXPECT_EQ(column(labels, u"Codigo"_s), (QStringList{u"10"_s, u"10"_s, u"10"_s, u"15"_s}));
    EXPECT_EQ(column(labels, u"PreVista"_s), (QStringList{u"8"_s, u"8"_s, u"8"_s, u"2"_s}));
    EXPECT_EQ(column(labels, u"preprazo"_s), (QStringList{u"2"_s, u"2"_s, u"2"_s, u"0.5"_s}));
    EXPECT_EQ(column(labels, u"un"_s), QStringList(4, QString()));
    EXPECT_EQ(column(labels, u"descri"_s)[3], u"BORRACHA"_s);
    EXPECT_EQ(status(), u"Total de Etiquetas Geradas para Impressão: 0004"_s);
    EXPECT_TRUE(m_messages.shown().isEmpty());
    EXPECT_TRUE(modal.opened().isEmpty());
    // The list shows the range with the computed cash price.
    EXPECT_EQ(column(m_window->products(), u"CodigoProduto"_s), (QStringList{u"10"_s, u"12"_s, u"15"_s}));
    EXPECT_EQ(column(m_window->products(), u"vista"_s), (QStringList{u"2"_s, u"1.25"_s, u"0.5"_s}));

    // A range whose products have no non-fiscal stock adds nothing and says nothing.
    form().edtInicio->setValue(12);
    form().edtFinal->setValue(12);
    form().btnSequencia->click();
    EXPECT_EQ(labels.rowCount(), 4);
    EXPECT_TRUE(m_messages.shown().isEmpty());

    // "&Limpar Arquivo" empties the batch; numbering starts again.
    form().btnLimpar->click();
    EXPECT_EQ(labels.rowCount(), 0);
    EXPECT_EQ(status(), u"Total de Etiquetas Geradas para Impressão: 0000"_s);
    EXPECT_FALSE(form().btnLimpar->isEnabled());
    EXPECT_FALSE(form().btnImprimir->isEnabled());
    form().edtInicio->setValue(15);
    form().edtFinal->setValue(15);
    form().btnSequencia->click();
    EXPECT_EQ(column(labels, u"CONTADOR"_s), QStringList{u"1"_s});
}

TEST_F(LabelWindowTest, ALargeSequenceAsksFirstAndAnOversizedOneIsRefused)
{
    m_db->execute(u"UPDATE produto SET quantidadenaofiscal = 6000 WHERE CodigoProduto IN (10, 15)"_s);
    form().edtInicio->setValue(10);
    form().edtFinal->setValue(15);

    // No: nothing is added.
    m_messages.answerNo();
    form().btnSequencia->click();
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
    form().btnSequencia->click();
    EXPECT_EQ(m_window->labels().rowCount(), 12000);
    EXPECT_EQ(form().grdEtiquetas->model()->rowCount(), 12000);
    EXPECT_EQ(status(), u"Total de Etiquetas Geradas para Impressão: 12000"_s);

    // A stock of millions is refused before a row is added.
    m_db->execute(u"UPDATE produto SET quantidadenaofiscal = 5000000 WHERE CodigoProduto = 15"_s);
    m_messages.clear();
    form().btnSequencia->click();
    ASSERT_EQ(m_messages.shown().size(), 1);
    EXPECT_TRUE(m_messages.shown()[0].text.startsWith(u"As etiquetas desta sequência passam do limite"_s));
    EXPECT_EQ(m_window->labels().rowCount(), 12000);
}

TEST_F(LabelWindowTest, CadastroDeProdutosOpensTheRegistryOverTheWindowAndKeepsTheBatch)
{
    addLabels(u"12"_s, false, u"2"_s);
    form().btnCadastro->click();
    EXPECT_EQ(m_registryOpenedOver, QList<QWidget*>{m_window.get()});
    EXPECT_EQ(m_window->labels().rowCount(), 2);
    EXPECT_EQ(status(), u"Total de Etiquetas Geradas para Impressão: 0002"_s);
}

// The A4 labels print the price the question chose; each entry of "&Imprimir" previews the whole batch
// in its layout, and printing leaves the batch as it was.
TEST_F(LabelWindowTest, PrintMenuPreviewsTheBatchAtTheChosenPrices)
{
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    addLabels(u"10"_s, false, u"3"_s);
    addLabels(u"10"_s, true, u"2"_s);
    {
        reports::TRptRelatorioA4 a4(m_window->labels());
        test::PdfCheck pdf([&](const QString& path) { return a4.savePdf(path); });
        EXPECT_EQ(pdf.pages(), 1);
        EXPECT_EQ(pdf.text(1).count(u"R$ 12,50"_s), 3);
        EXPECT_EQ(pdf.text(1).count(u"R$ 10,00"_s), 2);
    }
    QLocale::setDefault(QLocale::c());

    test::ModalScript modal;
    QStringList previews;
    modal.on(u"ReportPreview"_s, [&previews](QDialog& d) {
        auto& preview = static_cast<reports::ReportPreview&>(d);
        previews.append(d.windowTitle() + u" / "_s + QString::number(preview.report().pageCount()));
        return int(QDialog::Rejected);
    });
    for (QAction* entry : {m_window->printZebra(), m_window->printComum(), m_window->printA4()})
        entry->trigger();
    EXPECT_EQ(previews, (QStringList{u"Etiquetas na Zebra / 2"_s, u"Relatório de Codigo de Barra / 1"_s,
                                     u"Relatorio Etiqueta Produtos / 1"_s}));
    EXPECT_EQ(m_window->labels().rowCount(), 5);
    EXPECT_EQ(status(), u"Total de Etiquetas Geradas para Impressão: 0005"_s);
}

// A long range shows its progress and can be stopped there: the labels added so far stay, and the status
// bar counts them.
TEST_F(LabelWindowTest, ALongRangeCanBeStoppedFromItsProgress)
{
    m_db->execute(u"UPDATE produto SET quantidadenaofiscal = 300000 WHERE CodigoProduto = 15"_s);
    form().edtInicio->setValue(15);
    form().edtFinal->setValue(15);
    QTimer cancel;
    cancel.setInterval(0);
    bool cancelled = false;
    QObject::connect(&cancel, &QTimer::timeout, [&] {
        if (auto* progress = m_window->findChild<QProgressDialog*>(); progress && progress->isVisible()) {
            progress->cancel();
            cancelled = true;
            cancel.stop();
        }
    });
    cancel.start();
    m_messages.answerYes();
    form().btnSequencia->click();
    ASSERT_TRUE(cancelled);
    const int added = m_window->labels().rowCount();
    EXPECT_GT(added, 0);
    EXPECT_LT(added, 300000);
    EXPECT_EQ(form().grdEtiquetas->model()->rowCount(), added);
    EXPECT_EQ(status(), u"Total de Etiquetas Geradas para Impressão: "_s + QString::number(added));
}
