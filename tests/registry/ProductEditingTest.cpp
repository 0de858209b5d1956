/*
 * Drives the product window through its widgets and actions against a store database and a
 * separate management database. The fixture seeds units, groups and two products, then hooks the
 * copy forwarder so that every statement it sends to the management database from its own thread
 * lands in a mutex-guarded log. Tests type into bound line edits, trigger actIncluir, actSalvar
 * and actCancelar, then check stored columns, message boxes, toolbars, the current tab and the
 * statements captured on the store connection. managementRows waits for a forwarder round before
 * counting, so copy assertions read settled data. Plain TESTs cover the price figures, GTIN check
 * digits, the internal bar code and the EAN-13 symbol.
 */
#include "MainWindowFixture.h"
#include "app/Gtin.h"
#include "product/CentralCopy.h"
#include "product/ProductPricing.h"
#include "support/ModalScript.h"
#include "support/Widgets.h"
#include "ui/Barcode.h"

#include <QAction>
#include <QComboBox>
#include <QDate>
#include <QDialog>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTime>
#include <QToolBar>
#include <QWidget>
#include <mutex>

using namespace Qt::StringLiterals;

using namespace ardeno;
using ardeno::test::TestDatabase;
using Kind = TestDatabase::Kind;

namespace {

// The main window over a store with units, groups, the management database's product list and one
// store-owned product that qualifies for the management copy once it has a commercial bar code.
class ProductEditingTest : public test::MainWindowTest
{
protected:
    // The extra tables are reset and seeded before MainWindowTest::SetUp, which creates the window
    // over them.
    void SetUp() override
    {
        TestDatabase::reset({u"unidades"_s, u"grupo"_s, u"copiacadastrogeral"_s});
        // The management database holds its own produto table; m_mgmt reads it to see what the
        // copies wrote.
        TestDatabase::reset({u"produto"_s}, Kind::Management);
        m_mgmt = TestDatabase::connect(Kind::Management);
        auto store = TestDatabase::connect();
        store->execute(u"INSERT INTO unidades (UnidAbrev, descricao) VALUES ('UN', 'UNIDADE'), "
                       "('CX', 'CAIXA'), ('PC', 'PECA')"_s);
        store->execute(u"INSERT INTO grupo (CodigoGrupo, Descricao) VALUES (1, 'ARMACOES'), "
                       "(2, 'LENTES'), (3, 'SOLARES')"_s);
        // The base reset also empties produto, so the two products below are inserted after it.
        MainWindowTest::SetUp();
        // Product 10 qualifies for the copy once it gets a commercial code: it has a valid tax
        // GTIN, a numeric codigoquelvo and an internal codbarra. Product 11 has no tax code and
        // cost 50. Controle and CodigoProduto are equal, which stored() relies on.
        m_db->execute(
            u"INSERT INTO produto (controle, CodigoProduto, Descricao, UN, codigoquelvo, codigofilial, "
            "filial, "
            "ncm, cest, codbarra, codbarratrib, codbarrainterno, margeminversa, PrecoCusto, bPercIPItPrd, "
            "bPercFretetPrd, bPercICMStPrd, bPercDivtPrd, Preco, PrecoVenda, enviarfiscal, TipoProduto) "
            "VALUES "
            "(10, 10, 'ARMACAO TESTE', 'UN', '7', 7, 'LOJA SETE', '90031100', '1234567', '0000000000109', "
            "'7891000100103', 'int-10', 5, 100, 10, 5, 18, 30, 150, 160, 'S', 'F'),"
            "(11, 11, 'LENTE TESTE', 'UN', '7', 7, 'LOJA SETE', '90015000', NULL, '0000000000116', NULL, "
            "NULL, "
            "8, 50, 0, 0, 0, 0, 70, 75, 'N', 'F')"_s);
        // The copies go through the outbox: the forwarder's statements to the management database are
        // recorded from its thread.
        product::CopyForwarder* forwarder = product::CopyForwarder::current();
        // The forwarder exists only once the data module has started, so this check fails the test
        // early if it is missing.
        ASSERT_NE(forwarder, nullptr);
        // The lambda captures the shared_ptr by value, so the log stays alive as long as the
        // recorder does, even if the forwarder calls it from its thread after the fixture ends.
        forwarder->setManagementRecorder(
            [sent = m_mgmtSent](const QString& statement) { sent->add(statement); });
    }

    // Lists the products and opens the product tab on the one with that code.
    void openProduct(int code)
    {
        // listAll clicks the panel that lists every product, then locate moves QRY1 to the code so
        // the data tab shows it.
        listAll();
        ASSERT_TRUE(qry().locate(u"CodigoProduto"_s, code));
        test::child<QTabWidget>(*m_frm, u"PageControl1"_s)
            ->setCurrentWidget(test::child<QWidget>(*m_frm, u"tsDados"_s));
    }

    // Types into a bound field as a user would (the field replaces its text).
    void type(QLineEdit* edit, const QString& text)
    {
        // Selecting all first makes the typed keys replace the old text instead of adding to it.
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }

    void chooseUnit(const QString& description)
    {
        QComboBox* combo = test::child<QComboBox>(*m_frm, u"dblcbUnidade"_s);
        // findText returns -1 for an unknown description; the assert stops before setting an
        // invalid index.
        const int index = combo->findText(description);
        ASSERT_GE(index, 0);
        combo->setCurrentIndex(index);
        // setCurrentIndex alone does not emit activated in Qt, and the window acts on activated,
        // so it is emitted by hand.
        emit combo->activated(index);
    }

    // Triggering the action runs the same path as the toolbar button.
    void save() { test::child<QAction>(*m_frm, u"actSalvar"_s)->trigger(); }

    QVariant stored(int controle, const QString& column)
    {
        // Reads one column of the stored row, bypassing the window's dataset.
        return m_db->selectValue(u"SELECT %1 FROM produto WHERE controle = %2"_s.arg(column).arg(controle));
    }

    // The rows of the management database once the forwarder has sent what the outbox holds.
    int managementRows(const QString& where = u"1"_s)
    {
        // Waits up to 20000 ms for the forwarder to send what the outbox holds. EXPECT rather than
        // ASSERT lets the count still be returned, and a timeout is reported as a failure.
        EXPECT_TRUE(product::CopyForwarder::current()->waitForRound(20000));
        return m_mgmt->selectValue(u"SELECT COUNT(*) FROM produto WHERE "_s + where).toInt();
    }

    // Statements recorded on another thread.
    struct SentLog
    {
        void add(const QString& statement)
        {
            // Every member locks the same mutex, because add runs on the forwarder's thread while
            // the test reads.
            const std::lock_guard<std::mutex> lock(mutex);
            statements.append(statement);
        }
        bool contains(const QString& statement)
        {
            const std::lock_guard<std::mutex> lock(mutex);
            return statements.contains(statement);
        }
        bool isEmpty()
        {
            const std::lock_guard<std::mutex> lock(mutex);
            return statements.isEmpty();
        }
        std::mutex mutex;
        QStringList statements;
    };

    std::unique_ptr<db::Connection> m_mgmt;
    // Shared with the recorder lambda.
    std::shared_ptr<SentLog> m_mgmtSent = std::make_shared<SentLog>();
};

// The first warning a save shows for a code that is not a valid GTIN.
const QString invalidBarcode = u"Codigo de Barras Invalido !!!"_s;

} // namespace

TEST_F(ProductEditingTest, NewProductGetsItsCodeOldCodeUnitAndInternalBarcode)
{
    // The next auto-increment value makes the new product's controle 57, the value every check
    // below uses.
    m_db->execute(u"ALTER TABLE produto AUTO_INCREMENT = 57"_s);
    test::child<QAction>(*m_frm, u"actIncluir"_s)->trigger();
    EXPECT_EQ(test::child<QTabWidget>(*m_frm, u"PageControl1"_s)->currentWidget(),
              test::child<QWidget>(*m_frm, u"tsDados"_s));
    EXPECT_EQ(qry().state(), db::DatasetState::Insert);
    EXPECT_TRUE(test::child<QToolBar>(*m_frm, u"tbGravacao"_s)->isVisible());
    EXPECT_FALSE(test::child<QToolBar>(*m_frm, u"tbPrincipal"_s)->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), test::child<QLineEdit>(*m_frm, u"dbedtDescricaoProduto"_s));
    QTest::keyClicks(test::child<QLineEdit>(*m_frm, u"dbedtDescricaoProduto"_s), u"estojo novo"_s);
    chooseUnit(u"CAIXA"_s); // the first post gives every new product the unit UN
    type(test::child<QLineEdit>(*m_frm, u"dbedtPrecoVenda"_s), u"42"_s);
    // No commercial bar code: the check says so, and the user saves anyway.
    m_messages.answerYes();
    save();
    // Two boxes: the invalid-code warning, then the question whose default button is No.
    EXPECT_EQ(m_messages.texts(),
              (QStringList{invalidBarcode, u"Deseja salvar um codigo de barra invalido?"_s}));
    EXPECT_EQ(m_messages.shown()[0].title, u"Ardeno"_s);
    EXPECT_EQ(m_messages.shown()[1].title, u"Exclusão"_s);
    EXPECT_EQ(m_messages.shown()[1].defaultButton, QMessageBox::No);

    // The product takes its controle as its code; CodigoAntigo is the same number as text.
    EXPECT_EQ(stored(57, u"CodigoProduto"_s).toInt(), 57);
    EXPECT_EQ(stored(57, u"CodigoAntigo"_s).toString(), u"57"_s);
    EXPECT_EQ(stored(57, u"UN"_s).toString(), u"UN"_s);
    // 57 padded to twelve digits, plus its check digit 4; the description is stored in upper case.
    EXPECT_EQ(stored(57, u"codbarra"_s).toString(), u"0000000000574"_s);
    EXPECT_EQ(stored(57, u"Descricao"_s).toString(), u"ESTOJO NOVO"_s);
    // The price typed into dbedtPrecoVenda is stored in Precoatacado.
    EXPECT_DOUBLE_EQ(stored(57, u"Precoatacado"_s).toDouble(), 42);
    // Two seeded products plus the new one.
    EXPECT_EQ(m_db->selectValue(u"SELECT COUNT(*) FROM produto"_s).toInt(), 3);
    // Back on the list, in browse state, with the symbol of the new code drawn.
    EXPECT_EQ(qry().state(), db::DatasetState::Browse);
    EXPECT_EQ(test::child<QTabWidget>(*m_frm, u"PageControl1"_s)->currentWidget(),
              test::child<QWidget>(*m_frm, u"tsListagem"_s));
    EXPECT_TRUE(test::child<QToolBar>(*m_frm, u"tbPrincipal"_s)->isVisible());
    EXPECT_FALSE(test::child<QToolBar>(*m_frm, u"tbGravacao"_s)->isVisible());
    EXPECT_EQ(test::child<ardeno::ui::Ean13View>(*m_frm, u"ACBrEANCodBarra"_s)->code(), u"0000000000574"_s);
    EXPECT_TRUE(test::child<ardeno::ui::Ean13View>(*m_frm, u"ACBrEANCodBarra"_s)->hasSymbol());
    EXPECT_EQ(managementRows(), 0); // an internal code is never copied

    // A unit chosen in a later edit stays.
    test::child<QTabWidget>(*m_frm, u"PageControl1"_s)
        ->setCurrentWidget(test::child<QWidget>(*m_frm, u"tsDados"_s));
    chooseUnit(u"CAIXA"_s);
    save();
    // Only the first post forces UN; this later edit stores the chosen CX.
    EXPECT_EQ(stored(57, u"UN"_s).toString(), u"CX"_s);
}

TEST_F(ProductEditingTest, ManagementCopyIsInsertedOnceThenUpdatedForTheSameGtin)
{
    openProduct(10);
    // A valid GTIN typed into the commercial field makes the save copy the product to the
    // management database.
    type(test::child<QLineEdit>(*m_frm, u"dbedtcodbarra"_s), u"7891000100103"_s);
    save();
    // A valid code asks nothing, so no box appears.
    EXPECT_TRUE(m_messages.shown().isEmpty()) << m_messages.texts().join(u'|').toStdString();
    ASSERT_EQ(managementRows(), 1);
    // The forwarder first looks the GTIN up to choose between insert and update.
    EXPECT_TRUE(m_mgmtSent->contains(u"select * from produto where codbarra ='7891000100103'"_s));
    auto value = [&](const char* column) {
        return m_mgmt->selectValue(u"SELECT %1 FROM produto"_s.arg(QString::fromLatin1(column)));
    };
    EXPECT_EQ(value("CodigoProduto").toInt(), 10);
    EXPECT_EQ(value("Descricao").toString(), u"ARMACAO TESTE"_s);
    EXPECT_EQ(value("un").toString(), u"UN"_s);
    EXPECT_EQ(value("ncm").toString(), u"90031100"_s);
    EXPECT_EQ(value("cest").toString(), u"1234567"_s);
    EXPECT_EQ(value("codbarratrib").toString(), u"7891000100103"_s);
    // The internal code is copied in upper case, and filial comes from the store's configuracao
    // name rather than the product's own filial column.
    EXPECT_EQ(value("codbarrainterno").toString(), u"INT-10"_s);
    EXPECT_EQ(value("codigofilial").toInt(), 7);
    EXPECT_EQ(value("filial").toString(), u"LOJA TESTE"_s); // the store's own name, upper case
    // The copy is stamped with the moment it was made; 5 s allows for the round trip.
    EXPECT_EQ(value("datauniao").toDate(), QDate::currentDate());
    EXPECT_LE(std::abs(value("horauniao").toTime().secsTo(QTime::currentTime())), 5);
    // The product itself now carries its internal code.
    EXPECT_EQ(stored(10, u"codbarra"_s).toString(), u"0000000000109"_s);

    // The same GTIN again, with a new description: the row is updated, not added.
    test::child<QTabWidget>(*m_frm, u"PageControl1"_s)
        ->setCurrentWidget(test::child<QWidget>(*m_frm, u"tsDados"_s));
    // The same GTIN is typed again because the save has since replaced the field with the internal
    // code.
    type(test::child<QLineEdit>(*m_frm, u"dbedtcodbarra"_s), u"7891000100103"_s);
    type(test::child<QLineEdit>(*m_frm, u"dbedtDescricaoProduto"_s), u"armacao renovada"_s);
    save();
    // The lookup finds the earlier row, so it is updated rather than duplicated.
    EXPECT_EQ(managementRows(), 1);
    EXPECT_EQ(value("Descricao").toString(), u"ARMACAO RENOVADA"_s);
}

// What "Salvar" sends: the product's post (a new product's two posts) with its copy request for the
// management database, in one unit whose copy request goes with the COMMIT; then the internal bar code's
// post in a unit of its own. The histories read their rows once the new product is stored, outside the
// unit, not at each of its posts.
TEST_F(ProductEditingTest, StatementsOfASave)
{
    // The first save here only warms the session, so the log sees a steady state.
    openProduct(10);
    type(test::child<QLineEdit>(*m_frm, u"dbedtcodbarra"_s), u"7891000100103"_s);
    save(); // the session's first post also looks up the table's key (the layer's own statement)
    // The data layer names the table with its database, so the expected text is built the same
    // way.
    const QString table = u"`%1`.`produto`"_s.arg(m_dm.MyConnection1.database());
    // Each unit ends with a statement mentioning unidadegravada, just before its COMMIT.
    const auto marker = [](const QString& s) { return s.contains(u"unidadegravada"_s); };
    test::StatementLog sent(m_dm.MyConnection1);

    // An edit whose commercial GTIN goes to the management database.
    test::child<QTabWidget>(*m_frm, u"PageControl1"_s)
        ->setCurrentWidget(test::child<QWidget>(*m_frm, u"tsDados"_s));
    type(test::child<QLineEdit>(*m_frm, u"dbedtcodbarra"_s), u"7891000100103"_s);
    sent.clear();
    save();
    // Nine statements make two units: the product's UPDATE and its copy request (5), then the
    // internal bar code's UPDATE (4).
    ASSERT_EQ(sent.size(), 9) << sent.join(u'\n').toStdString();
    EXPECT_EQ(sent[0], u"START TRANSACTION"_s);
    EXPECT_EQ(sent[1], u"UPDATE "_s + table + u" SET `codbarra` = '7891000100103' WHERE `controle` = 10"_s);
    EXPECT_TRUE(sent[2].startsWith(u"INSERT INTO copiacadastrogeral (CodigoProduto, "_s))
        << sent[2].toStdString();
    EXPECT_TRUE(marker(sent[3])) << sent[3].toStdString();
    EXPECT_EQ(sent[4], u"COMMIT"_s);
    EXPECT_EQ(sent[5], u"START TRANSACTION"_s);
    EXPECT_EQ(sent[6], u"UPDATE "_s + table + u" SET `codbarra` = '0000000000109' WHERE `controle` = 10"_s);
    EXPECT_TRUE(marker(sent[7])) << sent[7].toStdString();
    EXPECT_EQ(sent[8], u"COMMIT"_s);

    // A new product.
    m_db->execute(u"ALTER TABLE produto AUTO_INCREMENT = 57"_s);
    test::child<QAction>(*m_frm, u"actIncluir"_s)->trigger();
    QTest::keyClicks(test::child<QLineEdit>(*m_frm, u"dbedtDescricaoProduto"_s), u"estojo novo"_s);
    sent.clear();
    m_messages.answerYes(); // no commercial bar code
    save();
    // History reads for product 57 are found by their filter, since their count depends on the
    // datasets.
    const QStringList histories = sent.filter(u"Codigoproduto = 57"_s);
    ASSERT_EQ(sent.size(), 9 + histories.size()) << sent.join(u'\n').toStdString();
    EXPECT_EQ(sent[0], u"START TRANSACTION"_s);
    // The first post sends only the edited columns; the unset ones are NULL.
    EXPECT_EQ(sent[1], u"INSERT INTO "_s + table +
                           u" (`Descricao`,`Precoatacado`,`enviafiscal`) VALUES "
                           "('ESTOJO NOVO',NULL,NULL)"_s);
    // The second post, in the same unit, fills the code, the old code and the unit from the new
    // controle.
    EXPECT_EQ(sent[2], u"UPDATE "_s + table +
                           u" SET `CodigoProduto` = 57, `CodigoAntigo` = '57', `un` = 'UN' "
                           "WHERE `controle` = 57"_s);
    EXPECT_TRUE(marker(sent[3])) << sent[3].toStdString();
    EXPECT_EQ(sent[4], u"COMMIT"_s);
    EXPECT_FALSE(histories.isEmpty());
    // The history reads come right after the first COMMIT, once, and before the bar-code unit.
    EXPECT_EQ(sent.mid(5, histories.size()), histories); // read once, for the stored product
    const QStringList barcode = sent.mid(5 + histories.size());
    ASSERT_EQ(barcode.size(), 4);
    EXPECT_EQ(barcode[0], u"START TRANSACTION"_s);
    EXPECT_EQ(barcode[1],
              u"UPDATE "_s + table + u" SET `codbarra` = '0000000000574' WHERE `controle` = 57"_s);
    EXPECT_TRUE(marker(barcode[2])) << barcode[2].toStdString();
    EXPECT_EQ(barcode[3], u"COMMIT"_s);
    EXPECT_EQ(stored(57, u"codbarra"_s).toString(), u"0000000000574"_s);
}

// A save the server refuses (here a trigger; a server gone mid-save ends the same way) leaves the form in
// edit with what was typed, ready to be saved again; the second save stores it once.
TEST_F(ProductEditingTest, AFailedSaveKeepsTheFormInEditWithWhatWasTyped)
{
    // Dropped first in case an earlier run left it behind.
    m_db->execute(u"DROP TRIGGER IF EXISTS produto_falha"_s);
    openProduct(10);
    type(test::child<QLineEdit>(*m_frm, u"dbedtcodbarra"_s), u"7891000100103"_s);
    type(test::child<QLineEdit>(*m_frm, u"dbedtDescricaoProduto"_s), u"armacao depois da falha"_s);
    // Any update of produto now fails with this server message.
    m_db->execute(u"CREATE TRIGGER produto_falha BEFORE UPDATE ON produto FOR EACH ROW "
                  "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'servidor fora do ar'"_s);
    save();
    // Dropped before the checks, so the second save can succeed.
    m_db->execute(u"DROP TRIGGER produto_falha"_s);
    // One box, which says first in Portuguese what failed and that nothing was stored; the server's text
    // follows.
    ASSERT_EQ(m_messages.shown().size(), 1) << m_messages.texts().join(u'|').toStdString();
    // The Portuguese explanation comes first, with the server's text in parentheses after a line
    // break.
    EXPECT_EQ(m_messages.texts()[0],
              u"Não foi possível gravar o produto: o servidor de banco de dados recusou a operação. Nada foi "
              "gravado; confira o motivo abaixo e repita a operação (se o motivo não for claro, chame o "
              "administrador).\n(servidor fora do ar)"_s);
    // The refused update left the stored description as it was.
    EXPECT_EQ(stored(10, u"Descricao"_s).toString(), u"ARMACAO TESTE"_s);
    // The form stays in edit on the data tab with the gravação toolbar, and the typed text is
    // kept, in upper case.
    EXPECT_TRUE(qry().isEditing());
    EXPECT_TRUE(test::child<QToolBar>(*m_frm, u"tbGravacao"_s)->isVisible());
    EXPECT_FALSE(test::child<QToolBar>(*m_frm, u"tbPrincipal"_s)->isVisible());
    EXPECT_EQ(test::child<QTabWidget>(*m_frm, u"PageControl1"_s)->currentWidget(),
              test::child<QWidget>(*m_frm, u"tsDados"_s));
    EXPECT_EQ(test::child<QLineEdit>(*m_frm, u"dbedtDescricaoProduto"_s)->text(),
              u"ARMACAO DEPOIS DA FALHA"_s);

    m_messages.clear();
    // The retry stores the description once and makes the management copy once.
    save();
    EXPECT_TRUE(m_messages.shown().isEmpty()) << m_messages.texts().join(u'|').toStdString();
    EXPECT_FALSE(qry().isEditing());
    EXPECT_EQ(stored(10, u"Descricao"_s).toString(), u"ARMACAO DEPOIS DA FALHA"_s);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM produto WHERE Descricao = 'ARMACAO DEPOIS DA FALHA'"_s), 1);
    EXPECT_EQ(managementRows(), 1);
}

// A number the form refuses is named by the caption the clerk reads, and the field keeps what it held:
// nothing read from the first keys typed is saved.
TEST_F(ProductEditingTest, RefusedNumbersAreNamedByTheirCaptionAndNeverSaved)
{
    // A refused number shows one box naming the field's caption, and the field keeps its old
    // value.
    openProduct(10);
    const struct
    {
        QLineEdit* edit;
        QString caption;
        QString column;
        double before;
    } cases[] = {
        {test::child<QLineEdit>(*m_frm, u"dbedtPrecoCusto"_s), u"Pr.Compra"_s, u"PrecoCusto"_s, 100},
        {test::child<QLineEdit>(*m_frm, u"dbedtbPercDivtPrd"_s), u"M.Lucro%"_s, u"bPercDivtPrd"_s, 30},
    };
    for (const auto& c : cases) {
        // 1e309 is beyond the range of double; "1,234.5" is the other form refused here.
        for (const QString& typed : {u"1e309"_s, u"1,234.5"_s}) {
            SCOPED_TRACE((c.column + u' ' + typed).toStdString());
            m_messages.clear();
            type(c.edit, typed);
            // Moving focus away is what makes the edit read and check its text.
            test::child<QLineEdit>(*m_frm, u"dbedtDescricaoProduto"_s)->setFocus();
            // Lets the focus change and the box it raises run before the checks.
            QApplication::processEvents();
            ASSERT_EQ(m_messages.texts().size(), 1);
            EXPECT_EQ(m_messages.texts()[0],
                      u"\"%1\" não é um valor válido para \"%2\". O valor anterior foi "
                      "mantido."_s.arg(typed, c.caption));
            // The dataset still holds the seeded value: 100 cost, 30 margin.
            EXPECT_EQ(qry().field(c.column).asFloat(), c.before);
        }
    }
    // Texts take no more than their columns hold: a pasted 5,000-character description stops at 120, a
    // 20-digit NCM at 15, where the clerk sees it (nothing is cut when stored).
    const struct
    {
        QLineEdit* edit;
        int width;
        QString column;
    } texts[] = {{test::child<QLineEdit>(*m_frm, u"dbedtDescricaoProduto"_s), 120, u"Descricao"_s},
                 {test::child<QLineEdit>(*m_frm, u"dbedtNcm"_s), 15, u"ncm"_s}};
    for (const auto& t : texts) {
        SCOPED_TRACE(t.column.toStdString());
        // maxLength cuts the paste at the widget, so the stored text is already as long as the
        // column allows.
        EXPECT_EQ(t.edit->maxLength(), t.width);
        t.edit->setFocus();
        t.edit->selectAll();
        t.edit->insert(QString(5000, u'7')); // a paste
        EXPECT_EQ(t.edit->text().size(), t.width);
    }
    // A valid GTIN, so the save asks nothing and the stored values can be read.
    type(test::child<QLineEdit>(*m_frm, u"dbedtcodbarra"_s), u"7891000100103"_s);
    m_messages.clear();
    save();
    EXPECT_EQ(stored(10, u"Descricao"_s).toString(), QString(120, u'7'));
    EXPECT_EQ(stored(10, u"ncm"_s).toString(), QString(15, u'7'));
    // The refused numbers never reached the stored row.
    EXPECT_EQ(stored(10, u"PrecoCusto"_s).toDouble(), 100);
    EXPECT_EQ(stored(10, u"bPercDivtPrd"_s).toDouble(), 30);
}

// A bar code such as "1 or 1=1" is a text like any other: it finds no other store's row to overwrite.
TEST_F(ProductEditingTest, TypedBarcodeNeverBecomesPartOfTheManagementStatement)
{
    // A row of another store, with a different bar code, that must stay as it is.
    m_mgmt->execute(u"INSERT INTO produto (CodigoProduto, Descricao, codbarra, filial) VALUES "
                    "(900, 'PRODUTO DE OUTRA LOJA', '7890000000001', 'OUTRA')"_s);
    openProduct(10);
    type(test::child<QLineEdit>(*m_frm, u"dbedtcodbarra"_s), u"1 or 1=1"_s);
    // The code is not a valid GTIN, so Yes is queued for the question.
    m_messages.answerYes(); // save the invalid code
    save();
    EXPECT_EQ(managementRows(u"CodigoProduto = 900 AND Descricao = 'PRODUTO DE OUTRA LOJA'"_s), 1);
    // The typed text appears only inside the quoted literal of the lookup.
    EXPECT_TRUE(m_mgmtSent->contains(u"select * from produto where codbarra ='1 or 1=1'"_s));
    // Product 10 is copied with the code in upper case, and row 900 is unchanged.
    EXPECT_EQ(managementRows(u"CodigoProduto = 10 AND codbarra = '1 OR 1=1'"_s), 1);
}

TEST_F(ProductEditingTest, CodesThatAreNotCommercialGtinsAreNeverCopied)
{
    // name labels the failure output; asked says whether the invalid-code warning and question
    // appear.
    struct Case
    {
        const char* name;
        QString typed;
        bool answerYes; // to "Deseja salvar um codigo de barra invalido?"; none asked for a valid code
        bool asked;
    };
    // 123 is refused with No. 0001234567895 is a valid GTIN but starts with 000, so nothing is
    // asked and it is still not copied. SEM GTIN is typed and accepted with Yes.
    const Case cases[] = {
        {"refused invalid code", u"123"_s, false, true},
        {"starts with 000", u"0001234567895"_s, false, false},
        {"typed SEM GTIN", u"SEM GTIN"_s, true, true},
    };
    for (const Case& c : cases) {
        openProduct(10);
        m_messages.clear();
        // Attached per case, so each iteration's log holds only its own save.
        test::StatementLog sent;
        sent.attach(m_dm.MyConnection1);
        type(test::child<QLineEdit>(*m_frm, u"dbedtcodbarra"_s), c.typed);
        if (c.asked)
            c.answerYes ? m_messages.answerYes() : m_messages.answerNo();
        save();
        // The recorder is cleared before the next iteration attaches a new log.
        m_dm.MyConnection1.setRecorder({});
        EXPECT_EQ(m_messages.texts().contains(invalidBarcode), c.asked) << c.name;
        EXPECT_EQ(managementRows(), 0) << c.name;
        // In every case the save ends by storing the internal code 0000000000109 over what was
        // typed.
        EXPECT_EQ(stored(10, u"codbarra"_s).toString(), u"0000000000109"_s) << c.name;
        if (c.asked && !c.answerYes) {
            // No: "SEM GTIN" goes into the field and is stored by the save's first post.
            EXPECT_TRUE(std::any_of(sent.begin(), sent.end(), [](const QString& s) {
                return s.startsWith(u"UPDATE"_s) && s.contains(u"'SEM GTIN'"_s);
            })) << c.name;
        }
    }
    // The forwarder never sent anything to the management database in any case.
    EXPECT_TRUE(m_mgmtSent->isEmpty());
}

TEST_F(ProductEditingTest, StoreCodeThatIsNotANumberSavesTheProductAndSkipsTheCopy)
{
    // A store code that is not a number stops the copy but not the save.
    m_db->execute(u"UPDATE produto SET codigoquelvo = 'L7' WHERE controle = 10"_s);
    openProduct(10);
    type(test::child<QLineEdit>(*m_frm, u"dbedtDescricaoProduto"_s), u"armacao gravada"_s);
    type(test::child<QLineEdit>(*m_frm, u"dbedtcodbarra"_s), u"7891000100103"_s);
    save();
    EXPECT_EQ(stored(10, u"Descricao"_s).toString(), u"ARMACAO GRAVADA"_s);
    EXPECT_EQ(managementRows(), 0);
    EXPECT_TRUE(m_mgmtSent->isEmpty());
    ASSERT_FALSE(m_messages.shown().isEmpty());
    // The warning names the code L7.
    EXPECT_TRUE(m_messages.shown()[0].text.contains(u"L7"_s));
    // The management-side table dataset is in neither Edit nor Insert, and QRY1 is back in Browse.
    EXPECT_NE(m_dm.tbProdutoTarsio.state(), db::DatasetState::Edit); // nothing left half written
    EXPECT_NE(m_dm.tbProdutoTarsio.state(), db::DatasetState::Insert);
    EXPECT_EQ(qry().state(), db::DatasetState::Browse);
}

TEST_F(ProductEditingTest, CancelDuringInsertDiscardsTheNewProduct)
{
    listAll();
    const int rows = qry().rowCount();
    // A new row exists only in the dataset until it is saved.
    test::child<QAction>(*m_frm, u"actIncluir"_s)->trigger();
    QTest::keyClicks(test::child<QLineEdit>(*m_frm, u"dbedtDescricaoProduto"_s), u"descartado"_s);
    // Cancel drops the row: the list keeps its count, returns to tsListagem with the navigation
    // toolbar, and hides the margin edit.
    test::child<QAction>(*m_frm, u"actCancelar"_s)->trigger();
    EXPECT_EQ(qry().state(), db::DatasetState::Browse);
    EXPECT_EQ(qry().rowCount(), rows);
    EXPECT_EQ(test::child<QTabWidget>(*m_frm, u"PageControl1"_s)->currentWidget(),
              test::child<QWidget>(*m_frm, u"tsListagem"_s));
    EXPECT_TRUE(test::child<QToolBar>(*m_frm, u"tbNavegacao"_s)->isVisible());
    EXPECT_FALSE(test::child<QLineEdit>(*m_frm, u"CurrencyEdit4"_s)->isVisible());
    // Only the two seeded products are in the table.
    EXPECT_EQ(m_db->selectValue(u"SELECT COUNT(*) FROM produto"_s).toInt(), 2);
}

TEST_F(ProductEditingTest, PromotionWithoutPriceWarnsAndTheSaveGoesOn)
{
    openProduct(11);
    // The first radio button is "Sim", which sets promocao to S.
    test::child<QGroupBox>(*m_frm, u"rgpromocao"_s)->findChildren<QRadioButton*>().at(0)->click(); // "Sim"
    EXPECT_EQ(qry().field(u"promocao").asString(), u"S"_s);
    save();
    ASSERT_FALSE(m_messages.shown().isEmpty());
    // An empty promotion price is only a warning; the product is still stored with promocao S.
    EXPECT_EQ(m_messages.shown()[0].text, u"Preço de Promoção está Vazio."_s);
    EXPECT_EQ(m_messages.shown()[0].title, u"ATENÇÃO"_s);
    EXPECT_EQ(stored(11, u"promocao"_s).toString(), u"S"_s);
}

TEST(ProductPrices, FiguresFollowTheRunningTotalsAndOnlyTheSuggestedPriceIsRounded)
{
    struct Case
    {
        const char* name = nullptr;
        product::PriceInputs in;
        product::PriceFigures out;
    };
    // Worked example with 100 and 2: 100×2 = 200; 100 plus 10% is 110; 5% of 110 is 5.5; 18% of
    // 115.5 is 20.79; 30% of 136.29 is 40.887; the sum 177.177 is rounded to 177.18. Only PrVenda
    // is rounded; 0.125 becomes 0.13.
    const Case cases[] = {
        {"worked example", {100, 2, 10, 5, 18, 30}, {200, 110, 5.5, 20.79, 40.887, 177.18}},
        {"all percentages zero", {12.5, 3, 0, 0, 0, 0}, {37.5, 12.5, 0, 0, 0, 12.5}},
        {"everything zero", {0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}},
        {"negative stock", {10, -4, 0, 0, 0, 0}, {-40, 10, 0, 0, 0, 10}},
        {"half a cent rounds away from zero", {0.125, 1, 0, 0, 0, 0}, {0.125, 0.125, 0, 0, 0, 0.13}},
    };
    for (const Case& c : cases) {
        const product::PriceFigures f = product::computePrices(c.in);
        EXPECT_DOUBLE_EQ(f.custototalestoque, c.out.custototalestoque) << c.name;
        EXPECT_DOUBLE_EQ(f.mcompras, c.out.mcompras) << c.name;
        EXPECT_DOUBLE_EQ(f.Mfrete, c.out.Mfrete) << c.name;
        // Micms and MMargem are unrounded products, so they get a tolerance instead of exact
        // equality.
        EXPECT_NEAR(f.Micms, c.out.Micms, 1e-9) << c.name;
        EXPECT_NEAR(f.MMargem, c.out.MMargem, 1e-9) << c.name;
        EXPECT_DOUBLE_EQ(f.PrVenda, c.out.PrVenda) << c.name;
    }
    // The margin is taken over the cost: (150 − 110) / 110 = 36.3636…%; with a cost of 0 there is
    // no value.
    EXPECT_NEAR(*product::cashPriceMargin(150, 110), 36.363636, 1e-6);
    EXPECT_FALSE(product::cashPriceMargin(150, 0).has_value());
    // marginText rounds to two decimals in the current locale, so −5.556 shows as −5.56.
    EXPECT_EQ(product::marginText(36.3636), QLocale().toString(36.36, 'f', 2));
    EXPECT_EQ(product::marginText(-5.556), QLocale().toString(-5.56, 'f', 2));
}

TEST_F(ProductEditingTest, ListedProductShowsItsFiguresAndTheCashPriceMargin)
{
    openProduct(10);
    // Product 10's seeded cost and percentages equal the worked example, so the list shows 110 and
    // 177.18.
    EXPECT_DOUBLE_EQ(qry().field(u"mcompras").asFloat(), 110);
    EXPECT_DOUBLE_EQ(qry().field(u"PrVenda").asFloat(), 177.18);
    EXPECT_EQ(test::child<QLineEdit>(*m_frm, u"dbedtPrVenda"_s)->text(), QLocale().toString(177.18, 'f', 2));
    EXPECT_FALSE(test::child<QLineEdit>(*m_frm, u"CurrencyEdit4"_s)->isVisible());
    // Editing shows the margin field; leaving "Pr.Vista" fills it and "M.L.Inver.%".
    type(test::child<QLineEdit>(*m_frm, u"dbedtPreco"_s), QLocale().toString(150.0, 'f', 2));
    EXPECT_TRUE(test::child<QLineEdit>(*m_frm, u"CurrencyEdit4"_s)->isVisible());
    // Return leaves the field, which computes 36.36 from 150 and 110 and writes it into
    // margeminversa.
    QTest::keyClick(test::child<QLineEdit>(*m_frm, u"dbedtPreco"_s), Qt::Key_Return);
    EXPECT_EQ(test::child<QLineEdit>(*m_frm, u"CurrencyEdit4"_s)->text(), QLocale().toString(36.36, 'f', 2));
    EXPECT_DOUBLE_EQ(qry().field(u"margeminversa").asFloat(), 36.36);
    save();
    EXPECT_DOUBLE_EQ(stored(10, u"margeminversa"_s).toDouble(), 36.36);
    EXPECT_FALSE(test::child<QLineEdit>(*m_frm, u"CurrencyEdit4"_s)->isVisible());

    // Without a cost the margin is undefined: it shows 0,00, and the edit goes on without an error.
    openProduct(11);
    // With a zero cost cashPriceMargin has no value, so the field shows 0 and no error is raised.
    type(test::child<QLineEdit>(*m_frm, u"dbedtPrecoCusto"_s), u"0"_s);
    type(test::child<QLineEdit>(*m_frm, u"dbedtPreco"_s), u"70"_s);
    QTest::keyClick(test::child<QLineEdit>(*m_frm, u"dbedtPreco"_s), Qt::Key_Return);
    EXPECT_EQ(test::child<QLineEdit>(*m_frm, u"CurrencyEdit4"_s)->text(), QLocale().toString(0.0, 'f', 2));
    EXPECT_EQ(qry().state(), db::DatasetState::Edit);
    EXPECT_TRUE(m_messages.shown().isEmpty());
}

// A margin computed for one product is never written into another: the next product keeps its own.
TEST_F(ProductEditingTest, MarginComputedForOneProductIsNotStoredInAnother)
{
    openProduct(10);
    type(test::child<QLineEdit>(*m_frm, u"dbedtPreco"_s), u"200"_s);
    // The margin is computed from 200 and 110 (81.82%) but cancelled.
    QTest::keyClick(test::child<QLineEdit>(*m_frm, u"dbedtPreco"_s),
                    Qt::Key_Return); // 81,82 % for product 10
    test::child<QAction>(*m_frm, u"actCancelar"_s)->trigger();
    // The cancel leaves product 10's stored margin at its seeded 5.
    EXPECT_DOUBLE_EQ(stored(10, u"margeminversa"_s).toDouble(), 5);

    openProduct(11);
    type(test::child<QLineEdit>(*m_frm, u"dbedtDescricaoProduto"_s), u"lente alterada"_s);
    save();
    EXPECT_EQ(stored(11, u"Descricao"_s).toString(), u"LENTE ALTERADA"_s);
    // Product 11 keeps its seeded 8, not the value computed for product 10.
    EXPECT_DOUBLE_EQ(stored(11, u"margeminversa"_s).toDouble(), 8);
}

TEST_F(ProductEditingTest, CostFiguresAreBlackedOutOnlyForExactlyOneHidingRow)
{
    struct Case
    {
        int hidingRows;
        bool black;
    };
    // Only exactly one 'N' row for the user blacks out the cost figures; none or two do not.
    for (const Case& c : {Case{0, false}, Case{1, true}, Case{2, false}}) {
        m_db->execute(u"DELETE FROM setup_i WHERE visualizarprecocusto = 'N'"_s);
        for (int i = 0; i < c.hidingRows; ++i)
            m_db->execute(u"INSERT INTO setup_i (USUARIO, visualizarprecocusto) VALUES ('GERENTE', 'N')"_s);
        // A new window per case, because the setting is read when the window is created.
        registry::TfrmProduto window(m_dm.MyConnection1);
        ASSERT_TRUE(window.FormCreate({u"Ardeno"_s, u"ARDENO"_s, u"GERENTE"_s}));
        test::child<QTabWidget>(window, u"PageControl1"_s)
            ->setCurrentWidget(test::child<QWidget>(window, u"tsDados"_s));
        for (QLineEdit* edit : {test::child<QLineEdit>(window, u"dbedtPrecoCusto"_s),
                                test::child<QLineEdit>(window, u"dbedtbPercIPItPrd"_s),
                                test::child<QLineEdit>(window, u"dbedtmcompras"_s),
                                test::child<QLineEdit>(window, u"dbedtcustototalestoque"_s),
                                test::child<QLineEdit>(window, u"dbedtbPercFretetPrd"_s),
                                test::child<QLineEdit>(window, u"dbedtbPercDivtPrd"_s),
                                test::child<QLineEdit>(window, u"dbedtbPercICMStPrd"_s),
                                test::child<QLineEdit>(window, u"dbedtbPercReajtPrd"_s),
                                test::child<QLineEdit>(window, u"dbedtPrVenda"_s)}) {
            EXPECT_EQ(edit->palette().color(QPalette::Base) == Qt::black, c.black)
                << c.hidingRows << " " << edit->objectName().toStdString();
        }
        // The cash price field is never blacked out, and the cost field stays editable even when
        // black.
        EXPECT_NE(test::child<QLineEdit>(window, u"dbedtPreco"_s)->palette().color(QPalette::Base),
                  Qt::black);
        EXPECT_FALSE(test::child<QLineEdit>(window, u"dbedtPrecoCusto"_s)->isReadOnly()); // still editable
    }
}

TEST_F(ProductEditingTest, GroupPickListWritesIntoTheProductOrPutsTheListBack)
{
    // Runs the handler registered under a dialog's name when that dialog opens modally, and
    // records each name opened.
    test::ModalScript modal;
    db::Query& groups = m_frm->datasets().MyGrupo;
    openProduct(10);
    groups.first();

    // Cancel: the list returns to its row, the product is untouched.
    modal.on(u"TFrmL_ProdutoGrupo"_s, [&](QDialog& d) {
        groups.last();
        d.findChild<QPushButton*>(u"btnCancelar"_s)->click();
        return d.result();
    });
    test::child<QPushButton>(*m_frm, u"btnGrupo"_s)->click();
    // Cancel restored row 0 and left the product in Browse.
    EXPECT_EQ(groups.currentRow(), 0);
    EXPECT_EQ(qry().state(), db::DatasetState::Browse);

    // OK: the chosen group goes into the product being edited; saving stores it.
    modal.on(u"TFrmL_ProdutoGrupo"_s, [&](QDialog& d) {
        // Row 1 is LENTES, group code 2.
        groups.moveTo(1);
        d.findChild<QPushButton*>(u"btnOk"_s)->click();
        return d.result();
    });
    test::child<QPushButton>(*m_frm, u"btnGrupo"_s)->click();
    EXPECT_EQ(groups.currentRow(), 1);
    // OK puts the product in edit with the chosen group.
    EXPECT_EQ(qry().state(), db::DatasetState::Edit);
    EXPECT_EQ(test::child<QLineEdit>(*m_frm, u"dbedtDescricaogrupo"_s)->text(), u"LENTES"_s);
    EXPECT_EQ(modal.opened(), (QStringList{u"TFrmL_ProdutoGrupo"_s, u"TFrmL_ProdutoGrupo"_s}));
    // A valid GTIN, so the save asks nothing.
    type(test::child<QLineEdit>(*m_frm, u"dbedtcodbarra"_s), u"7891000100103"_s);
    save();
    EXPECT_EQ(stored(10, u"CodigoGrupo"_s).toInt(), 2);
    EXPECT_EQ(stored(10, u"Descricaogrupo"_s).toString(), u"LENTES"_s);
}

TEST(Gtin, LengthAndCheckDigitByTheGs1Rules)
{
    // The valid cases are 8, 12, 13 and 14 digits with a correct check digit; the punctuated form
    // is accepted, while an 11-digit code, a letter, SEM GTIN and an empty string are refused.
    const std::pair<const char*, bool> cases[] = {
        {"7891000100103", true},    {"7891000100104", false},
        {"96385074", true},         {"96385075", false},
        {"036000291452", true},     {"17891000100100", true},
        {"789.1000/100-103", true}, {"", false},
        {"SEM GTIN", false},        {"78910001001", false},
        {"789100010010a", false},   {"0000000000574", true},
    };
    for (const auto& [text, valid] : cases)
        EXPECT_EQ(app::isValidGtin(QString::fromLatin1(text)), valid) << text;
}

TEST(Gtin, InternalBarcodeIsTheCodePaddedWithItsCheckDigit)
{
    // The code is padded to twelve digits and the check digit added: 57 gives 0000000000574, 1234
    // gives 0000000012348.
    EXPECT_EQ(product::ProductEditor::internalBarcode(57), u"0000000000574"_s);
    EXPECT_EQ(product::ProductEditor::internalBarcode(1234), u"0000000012348"_s);
    EXPECT_TRUE(app::isValidGtin(product::ProductEditor::internalBarcode(987654)));
}

TEST(Ean13Symbol, DrawsOnlyWholeEan13Codes)
{
    // Twelve digits are accepted and completed with their check digit; a wrong check digit and an
    // 8-digit code are refused.
    const std::pair<const char*, bool> cases[] = {
        {"0000000000574", true}, {"000000000057", true}, {"0000000000575", false},
        {"SEM GTIN", false},     {"96385074", false},    {"", false},
    };
    for (const auto& [text, drawn] : cases) {
        const ui::BarcodeSymbol symbol(ui::BarcodeSymbol::Kind::Ean13, QString::fromLatin1(text));
        EXPECT_EQ(symbol.isValid(), drawn) << text;
    }
    const ui::BarcodeSymbol symbol(ui::BarcodeSymbol::Kind::Ean13, u"000000000057"_s);
    // The twelve-digit input is shown with its check digit added.
    EXPECT_EQ(symbol.humanReadable(), u"0000000000574"_s);
    // The width counts the 95 modules plus the quiet zones.
    EXPECT_GT(symbol.size().width(), 95); // 95 modules of bars and the quiet zones
}
