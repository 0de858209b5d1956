#include "MainWindowFixture.h"
#include "fiscal/TFrmFiscalErrado01.h"
#include "registry/StockChartView.h"
#include "stock/adjustment/QuantityAdjustmentWindow.h"
#include "stock/adjustment/ReleaseWindow.h"
#include "support/ModalScript.h"
#include "support/SmtpTestServer.h"
#include "support/StallingSmtpRelay.h"
#include "support/UnknownCommit.h"
#include "support/Widgets.h"
#include "ui/BackgroundWork.h"
#include "ui/FieldBinder.h"
#include "ui/InputRules.h"
#include "ui/ReadProgressWindow.h"
#include "ui/StatusNotes.h"

#include <QAction>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <algorithm>

using namespace Qt::StringLiterals;
using namespace ardeno;

namespace {

const QString refusal = u"Você não tem autorização para este Modulo  !!!"_s;
const QString deleteQuestion = u"Deseja excluir o Registro do Produto?"_s;

class StockCommandsTest : public test::MainWindowTest
{
protected:
    void SetUp() override
    {
        test::MainWindowTest::SetUp();
        test::TestDatabase::reset({u"produtosalterados"_s, u"filial"_s});
        m_db->execute(u"INSERT INTO filial (Nomefilial) VALUES ('Loja Centro')"_s);
        m_dm.tbFilial.close();
        m_dm.tbFilial.open();
        m_db->execute(
            u"INSERT INTO produto (CodigoProduto, Descricao, TipoProduto, Quantidade, Preco, "
            "PrecoVenda, PrecoCusto, codbarra) VALUES (1234, 'OCULOS <SOLAR>', 'F', 12, 99.9, NULL, 40, "
            "'7891000100103'), (1235, 'ARO', 'F', 3, 50, 60, 20, '7891000100103')"_s);
        listAll();
        ASSERT_TRUE(qry().locate(u"CodigoProduto"_s, QVariant(1234)));
        ASSERT_TRUE(m_smtp.start()) << m_smtp.error().toStdString();
        app::Settings& s = m_dm.settings;
        s.EMAIL1 = u"gerente@loja.test"_s;
        s.SMTP.SERVIDOR = u"127.0.0.1"_s;
        s.PORTA = QString::number(m_smtp.implicitTlsPort());
        s.SMTP.CERTIFICADOS = m_smtp.caFile();
        s.SMTP.REMETENTE = u"estoque@loja.test"_s;
        s.SMTP.REMETENTEALTERACAO = u"alteracao@loja.test"_s;
        s.SMTP.USUARIO = QString::fromLatin1(test::SmtpTestServer::account);
        s.SMTP.SENHA = QString::fromLatin1(test::SmtpTestServer::password);
    }

    double stock(int code)
    {
        return m_db->selectValue(u"SELECT Quantidade FROM produto WHERE CodigoProduto = %1"_s.arg(code))
            .toDouble();
    }

    // The window answers: the value and the reason typed, then the confirm button.
    static ui::ModalAnswers::Answer adjust(double value, const QString& reason = {})
    {
        return [value, reason](QDialog& d) {
            auto& w = static_cast<stock::QuantityAdjustmentWindow&>(d);
            test::child<QDoubleSpinBox>(w, u"edtQuantidadeNova"_s)->setValue(value);
            QTest::keyClicks(test::child<QLineEdit>(w, u"edtMotivo"_s), reason);
            test::child<QPushButton>(w, u"btnConfirma"_s)->click();
            return d.result();
        };
    }
    static ui::ModalAnswers::Answer release(const QString& typed)
    {
        return [typed](QDialog& d) {
            auto& w = static_cast<stock::ReleaseWindow&>(d);
            QTest::keyClicks(test::child<QLineEdit>(w, u"edtSenha"_s), typed);
            test::child<QPushButton>(w, u"btnOk"_s)->click();
            return d.result();
        };
    }
    void doubleClickQuantity()
    {
        test::child<QLineEdit>(*m_frm, u"dbedtquantidadenaofiscal"_s)->setEnabled(true);
        QTest::mouseDClick(test::child<QLineEdit>(*m_frm, u"dbedtquantidadenaofiscal"_s), Qt::LeftButton);
    }

    test::SmtpTestServer m_smtp;
};

} // namespace

// Both commands ask the user table first; a user without the right is refused and the program closes.
// With the right, the setting CONTROLAALTERACAOESTOQUE picks the window.
TEST_F(StockCommandsTest, QuantityCommandsCheckTheRightThenPickTheirWindow)
{
    struct Case
    {
        const char* name;
        QString right;
        QString controlled;
        bool quickEntry;
        QStringList opened;
    };
    const Case cases[] = {
        {"change, uncontrolled", u"S"_s, u"N"_s, false, {u"TFrmAlteracaoquantidadeSemControle"_s}},
        {"change, controlled", u"S"_s, u"S"_s, false, {u"TFrmLiberacao02"_s}},
        {"entry, uncontrolled", u"S"_s, u"s"_s, true, {u"TFrmEntradaQuantidade"_s}},
        {"entry, controlled", u"S"_s, u"S"_s, true, {u"TFrmLiberacao02"_s}},
        {"change, refused", u"N"_s, u"N"_s, false, {}},
        {"entry, refused", u"N"_s, u"S"_s, true, {}},
    };
    for (const Case& c : cases) {
        m_db->execute(u"UPDATE setup_i SET alteraestoque = '%1'"_s.arg(c.right));
        m_dm.settings.CONTROLAALTERACAOESTOQUE = c.controlled;
        m_frm->show();
        m_messages.clear();
        test::ModalScript modal;
        double prefilled = -1;
        QString user;
        for (const QString& name : c.opened)
            modal.on(name, [&](QDialog& d) {
                if (auto* w = dynamic_cast<stock::QuantityAdjustmentWindow*>(&d)) {
                    prefilled = test::child<QDoubleSpinBox>(*w, u"edtQuantidadeNova"_s)->value();
                    user = test::child<QLabel>(*w, u"lblUsuario"_s)->text();
                } else {
                    user =
                        test::child<QLabel>(static_cast<stock::ReleaseWindow&>(d), u"lblUsuario"_s)->text();
                }
                return int(QDialog::Rejected);
            });
        if (c.quickEntry)
            test::child<QAction>(*m_frm, u"popEntradaRapida"_s)->trigger();
        else
            doubleClickQuantity();
        EXPECT_EQ(modal.opened(), c.opened) << c.name;
        if (c.opened.isEmpty()) {
            EXPECT_EQ(m_messages.texts(), QStringList{refusal}) << c.name;
            EXPECT_EQ(m_messages.shown().value(0).title, u"Quelvo, Atenção !!!"_s);
            EXPECT_FALSE(m_frm->isVisible()) << c.name;
        } else {
            EXPECT_TRUE(m_messages.texts().isEmpty()) << c.name;
            // The change window without release starts from the current stock; the quick entry's
            // release shows no user.
            if (QString::fromLatin1(c.name) == u"change, uncontrolled"_s) {
                EXPECT_EQ(prefilled, 12);
            }
            EXPECT_EQ(user, c.quickEntry ? QString() : u"GERENTE"_s) << c.name;
        }
    }
}

// Without release: the stock set, its log row (previous stock read by the change itself), the main
// product refreshed, the quantity-change e-mail with the reason as typed. An empty reason is refused.
TEST_F(StockCommandsTest, UncontrolledChangeWritesStockLogAndMail)
{
    test::ModalScript modal;
    modal.on(u"TFrmAlteracaoquantidadeSemControle"_s, adjust(20));
    doubleClickQuantity();
    EXPECT_EQ(m_messages.texts(), QStringList{u"Campo do Motivo em Branco"_s});
    EXPECT_EQ(stock(1234), 12);

    m_messages.clear();
    m_db->execute(u"UPDATE produto SET Quantidade = 13 WHERE CodigoProduto = 1234"_s); // another workstation
    test::ModalScript again;
    again.on(u"TFrmAlteracaoquantidadeSemControle"_s, adjust(20, u"contagem <b> & cia"_s));
    doubleClickQuantity();
    EXPECT_TRUE(m_messages.texts().isEmpty()) << m_messages.texts().join(u'|').toStdString();
    EXPECT_EQ(stock(1234), 20);
    EXPECT_EQ(qry().field(u"Quantidade").asFloat(), 20);
    EXPECT_EQ(
        m_db->selectValue(u"SELECT CONCAT_WS('|', codigoproduto, produto, quantidadeanterior, quantidade, "
                          "funcionario, motivo) FROM produtosalterados"_s)
            .toString(),
        u"1234|OCULOS <SOLAR>|13|20|GERENTE|CONTAGEM <B> & CIA"_s);
    const QList<QJsonObject> mail = m_smtp.messages(1);
    ASSERT_EQ(mail.size(), 1);
    EXPECT_EQ(mail[0][u"subject"_s].toString(), u"Alteração de Quantidade"_s);
    EXPECT_EQ(mail[0][u"from"_s].toString(), u"estoque@loja.test"_s);
    const QString html = mail[0][u"html"_s].toString();
    EXPECT_TRUE(html.contains(u"Quantidade Antiga : \r\n</th>\r\n<td align='Right'>\r\n13,00\r\n"_s))
        << html.toStdString();
    EXPECT_TRUE(html.contains(u"Quantidade Nova : \r\n</th>\r\n<td align='Right'>\r\n20,00\r\n"_s));
    EXPECT_TRUE(html.contains(u"CONTAGEM &lt;B&gt; &amp; CIA"_s));
    EXPECT_TRUE(html.contains(u"OCULOS &lt;SOLAR&gt;"_s));
    EXPECT_TRUE(html.contains(u"<p><b>LOJA LOJA CENTRO</b></p>"_s));
}

// The quick entry of −5 on 12 stores 7, logs nothing and mails "12,00" and "-5,00". With
// EMAILALTERAESTOQUE other than "S" nothing is sent.
TEST_F(StockCommandsTest, QuickEntryAddsOnTheServerAndMails)
{
    test::ModalScript modal;
    modal.on(u"TFrmEntradaQuantidade"_s, adjust(-5));
    test::child<QAction>(*m_frm, u"popEntradaRapida"_s)->trigger();
    EXPECT_EQ(stock(1234), 7);
    EXPECT_EQ(qry().field(u"Quantidade").asFloat(), 7);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM produtosalterados"_s), 0);
    const QList<QJsonObject> mail = m_smtp.messages(1);
    ASSERT_EQ(mail.size(), 1);
    EXPECT_EQ(mail[0][u"subject"_s].toString(), u"Entrada Rapida de Quantidade"_s);
    const QString html = mail[0][u"html"_s].toString();
    EXPECT_TRUE(html.contains(u"Quantidade Antiga : \r\n</th>\r\n<td align='Right'>\r\n12,00\r\n"_s));
    EXPECT_TRUE(html.contains(u"Quantidade Nova : \r\n</th>\r\n<td align='Right'>\r\n-5,00\r\n"_s));
    EXPECT_TRUE(html.contains(u"<p><b>LOJA LOJA CENTRO</b></p>"_s));

    m_dm.settings.EMAILALTERAESTOQUE = u"N"_s;
    test::child<QAction>(*m_frm, u"popEntradaRapida"_s)->trigger();
    EXPECT_EQ(stock(1234), 2);
    EXPECT_EQ(m_smtp.messages(2, 300).size(), 1);
    EXPECT_TRUE(m_messages.texts().isEmpty());
}

// What a careless hand types into the quick entry: a number the box cannot hold is refused with a message
// naming the range and nothing is added; a double press of "OK" adds once; a reason longer than its
// column stops at the column's width in the box.
TEST_F(StockCommandsTest, QuickEntryRefusesWhatItCannotHoldAndAddsOnce)
{
    ui::installNumberRangeRule();
    m_dm.settings.EMAILALTERAESTOQUE = u"N"_s;
    test::ModalScript modal;
    const QString range = u"Valor não aceito: digite um número de -999.999.999,00 a 999.999.999,00 com no "
                          "máximo 2 casa(s) decimal(is)."_s;
    struct Case
    {
        QString typed;
        double stock;
        QStringList messages;
    };
    const Case cases[] = {
        {u"1.000.000.000"_s, 12, {range}}, // 100.000.000 on the way
        {u"1,234.56"_s, 12, {range}},      // 1,23 on the way
        {u"3"_s, 15, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        m_db->execute(u"UPDATE produto SET Quantidade = 12 WHERE CodigoProduto = 1234"_s);
        qry().refreshRecord();
        m_messages.clear();
        modal.on(u"TFrmEntradaQuantidade"_s, [&c](QDialog& d) {
            auto& w = static_cast<stock::QuantityAdjustmentWindow&>(d);
            test::showActive(d);
            QDoubleSpinBox* box = test::child<QDoubleSpinBox>(w, u"edtQuantidadeNova"_s);
            box->setFocus();
            box->selectAll();
            QTest::keyClicks(box, c.typed);
            QApplication::processEvents();
            if (!c.messages.isEmpty())
                return int(QDialog::Rejected); // the clerk reads the message and gives up
            QTest::mouseDClick(test::child<QPushButton>(w, u"btnConfirma"_s), Qt::LeftButton);
            test::child<QPushButton>(w, u"btnConfirma"_s)->click();
            return d.result();
        });
        test::child<QAction>(*m_frm, u"popEntradaRapida"_s)->trigger();
        EXPECT_EQ(stock(1234), c.stock);
        EXPECT_EQ(m_messages.texts(), c.messages);
    }

    modal.on(u"TFrmEntradaQuantidade"_s, [](QDialog& d) {
        auto& w = static_cast<stock::QuantityAdjustmentWindow&>(d);
        EXPECT_EQ(test::child<QLineEdit>(w, u"edtMotivo"_s)->maxLength(), 100);
        return int(QDialog::Rejected);
    });
    test::child<QAction>(*m_frm, u"popEntradaRapida"_s)->trigger();
}

// The current store is known from start-up on: the quick entry's e-mail names it although no window
// opened the branch table before.
TEST_F(StockCommandsTest, QuickEntryMailNamesTheStoreWithoutAnotherWindowFirst)
{
    m_dm.tbFilial.close();
    test::ModalScript modal;
    modal.on(u"TFrmEntradaQuantidade"_s, adjust(1));
    test::child<QAction>(*m_frm, u"popEntradaRapida"_s)->trigger();
    const QList<QJsonObject> mail = m_smtp.messages(1);
    ASSERT_EQ(mail.size(), 1);
    EXPECT_TRUE(mail[0][u"html"_s].toString().contains(u"<p><b>LOJA LOJA CENTRO</b></p>"_s))
        << mail[0][u"html"_s].toString().toStdString();
}

// A failed e-mail says in Portuguese that it was not sent, why, and that the change is stored, then the
// library's text; the stored change stays.
TEST_F(StockCommandsTest, FailedMailKeepsTheChange)
{
    const int port = test::closedPort();
    m_dm.settings.PORTA = QString::number(port);
    test::ModalScript modal;
    modal.on(u"TFrmEntradaQuantidade"_s, adjust(3));
    test::child<QAction>(*m_frm, u"popEntradaRapida"_s)->trigger();
    EXPECT_EQ(stock(1234), 15);
    ASSERT_EQ(m_messages.shown().size(), 1);
    const ui::Message& shown = m_messages.shown()[0];
    EXPECT_TRUE(
        shown.text.startsWith(u"O e-mail de aviso não foi enviado: o servidor de e-mail (127.0.0.1, porta "
                              "%1) não aceitou a conexão. A alteração de estoque foi gravada; não é preciso "
                              "repeti-la.\n\n("_s.arg(port)))
        << shown.text.toStdString();
    EXPECT_TRUE(shown.text.contains(u"Failed to connect"_s)) << shown.text.toStdString();
    EXPECT_EQ(shown.title, u"Atenção"_s);
}

// A relay that takes the connection and then stops answering, at each step of the conversation: the
// quick entry is stored once, the window's thread keeps running its events all along (a timer of 10 ms
// on it notes how late it ever came), and within the time limit the clerk reads in Portuguese that the
// e-mail was not sent, why, and that the entry is stored.
TEST_F(StockCommandsTest, ARelayThatStopsAnsweringNeverFreezesTheWindow)
{
    using Stall = test::StallingSmtpRelay::Stall;
    // As the program runs: every statement's wait keeps the windows painted too.
    const db::ScopedReadMonitor served(std::make_shared<ui::ReadProgressMonitor>());
    m_dm.settings.SSL = false;
    m_dm.settings.TLS = false;
    m_dm.settings.SMTP.USUARIO.clear();
    m_dm.settings.SMTP.SENHA.clear();
    m_dm.settings.SMTP.TEMPOCONEXAO = 2;
    m_dm.settings.SMTP.TEMPOTOTAL = 2;
    test::ModalScript modal;
    modal.on(u"TFrmEntradaQuantidade"_s, adjust(1));
    double expected = stock(1234);
    for (const Stall stall :
         {Stall::AfterConnect, Stall::AfterGreeting, Stall::AtMailFrom, Stall::AtData, Stall::AtFinalDot}) {
        SCOPED_TRACE(test::StallingSmtpRelay::name(stall));
        test::StallingSmtpRelay relay(stall);
        m_dm.settings.PORTA = QString::number(relay.port());
        m_messages.clear();
        qint64 longestLate = 0;
        QElapsedTimer sinceTick;
        QTimer meter;
        meter.setInterval(10);
        meter.setTimerType(Qt::PreciseTimer);
        QObject::connect(&meter, &QTimer::timeout,
                         [&] { longestLate = std::max(longestLate, sinceTick.restart() - 10); });
        sinceTick.start();
        meter.start();
        QElapsedTimer took;
        took.start();
        test::child<QAction>(*m_frm, u"popEntradaRapida"_s)->trigger();
        meter.stop();
        longestLate = std::max(longestLate, sinceTick.elapsed() - 10);
        expected += 1;
        EXPECT_EQ(stock(1234), expected);
        EXPECT_LT(took.elapsed(), 2000 + 2000);
        EXPECT_LT(longestLate, 250);
        ASSERT_EQ(m_messages.shown().size(), 1) << m_messages.texts().join(u'|').toStdString();
        EXPECT_TRUE(m_messages.shown()[0].text.startsWith(
            u"O e-mail de aviso não foi enviado: o servidor de e-mail (127.0.0.1, porta %1) não respondeu a "
            u"tempo "
            "(limites de 2 s para conectar e 2 s para o envio, TEMPOCONEXAO e TEMPOTOTAL da seção [SMTP] do "
            "Admin.ini). A alteração de estoque foi gravada; não é preciso repeti-la."_s.arg(relay.port())))
            << m_messages.texts().join(u'|').toStdString();
        EXPECT_EQ(relay.delivered(), 0);
    }
}

// The clerk stops waiting for an e-mail: the window closes at once, the e-mail goes on and the status bar
// says so. Closing the program while it is on its way waits for it in sight; asked, the clerk closes
// without it, and the close ends at once. An e-mail that ends by itself meanwhile lets the close go on
// without a question.
TEST_F(StockCommandsTest, ClosingWhileAnEMailIsOnItsWayWaitsOrAsks)
{
    using Stall = test::StallingSmtpRelay::Stall;
    m_dm.settings.SSL = false;
    m_dm.settings.TLS = false;
    m_dm.settings.SMTP.USUARIO.clear();
    m_dm.settings.SMTP.SENHA.clear();
    m_dm.settings.SMTP.TEMPOTOTAL = 60;
    test::StallingSmtpRelay relay(Stall::AtData);
    m_dm.settings.PORTA = QString::number(relay.port());
    // Presses the button of the wait window once it is up (the clerk who stops waiting).
    int pressed = 0;
    QTimer presser;
    presser.setInterval(20);
    QObject::connect(&presser, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* wait = qobject_cast<ui::WaitWindow*>(w);
                wait && wait->isVisible() && !wait->pressed() && wait->button()->isEnabled()) {
                wait->button()->click();
                ++pressed;
            }
    });
    presser.start();
    test::ModalScript modal;
    modal.on(u"TFrmEntradaQuantidade"_s, adjust(2));
    QElapsedTimer took;
    took.start();
    test::child<QAction>(*m_frm, u"popEntradaRapida"_s)->trigger();
    EXPECT_LT(took.elapsed(), 5000);
    EXPECT_EQ(pressed, 1);
    EXPECT_EQ(stock(1234), 14);
    EXPECT_TRUE(m_messages.texts().isEmpty()) << m_messages.texts().join(u'|').toStdString();
    EXPECT_EQ(ui::runningJobs().size(), 1);
    const QStringList notes = ui::StatusNotes::instance().texts();
    EXPECT_TRUE(std::any_of(notes.begin(), notes.end(), [](const QString& n) {
        return n.startsWith(u"Enviando o e-mail de aviso \"Entrada Rapida de Quantidade\" de "_s);
    })) << notes.join(u'|').toStdString();

    // The close waits in sight; the clerk asks to close without it and says yes.
    m_messages.answerYes();
    took.restart();
    m_frm->close();
    EXPECT_LT(took.elapsed(), 5000);
    EXPECT_EQ(pressed, 2);
    ASSERT_EQ(m_messages.texts().size(), 1);
    EXPECT_TRUE(m_messages.texts()[0].startsWith(
        u"Ainda não terminou o envio: e-mail de aviso \"Entrada Rapida de Quantidade\". Fechar o programa "
        "assim mesmo?"_s))
        << m_messages.texts()[0].toStdString();
    EXPECT_TRUE(ui::runningJobs().isEmpty());
    EXPECT_EQ(relay.delivered(), 0);
    presser.stop();
}

// The stock release: the typed text turned to upper case against the trimmed setting; on success the
// change window with reason sets (not adds) the stock, logs nothing, and mails only when ALTERAESTOQUE
// is "S" (from its own mailbox, then says so).
TEST_F(StockCommandsTest, StockReleaseThenChangeWithReason)
{
    m_dm.settings.CONTROLAALTERACAOESTOQUE = u"S"_s;
    struct Refused
    {
        QString setting, typed;
    };
    for (const Refused& r :
         {Refused{u"abc1"_s, u"abc1"_s}, Refused{u"ABC1"_s, u" abc1"_s}, Refused{u"ABC1"_s, u""_s}}) {
        m_dm.settings.SENHAALTERAESTOQUE = r.setting;
        m_messages.clear();
        test::ModalScript modal;
        modal.on(u"TFrmLiberacao02"_s, release(r.typed));
        test::child<QAction>(*m_frm, u"popEntradaRapida"_s)->trigger();
        EXPECT_EQ(m_messages.texts(), QStringList{u"Senha Incorreta !!!"_s}) << r.setting.toStdString();
        EXPECT_EQ(m_messages.shown().value(0).title, u"Liberação"_s);
        EXPECT_EQ(modal.opened().size(), 1);
    }
    EXPECT_EQ(stock(1234), 12);

    m_dm.settings.SENHAALTERAESTOQUE = u"  ABC1  "_s;
    m_dm.settings.ALTERAESTOQUE = u"S"_s;
    m_dm.settings.EMAILALTERAESTOQUE = u"N"_s;
    m_messages.clear();
    test::ModalScript modal;
    modal.on(u"TFrmLiberacao02"_s, release(u"abc1"_s));
    modal.on(u"TFrmAlteracaoquantidade"_s, adjust(30, u"inventario"_s));
    test::child<QAction>(*m_frm, u"popEntradaRapida"_s)->trigger();
    EXPECT_EQ(modal.opened(), (QStringList{u"TFrmLiberacao02"_s, u"TFrmAlteracaoquantidade"_s}));
    EXPECT_EQ(stock(1234), 30);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM produtosalterados"_s), 0);
    EXPECT_EQ(m_messages.texts(), QStringList{u"A Messagem Foi Enviada com Sucesso"_s});
    const QList<QJsonObject> mail = m_smtp.messages(1);
    ASSERT_EQ(mail.size(), 1);
    EXPECT_EQ(mail[0][u"from"_s].toString(), u"alteracao@loja.test"_s);
    EXPECT_TRUE(mail[0][u"html"_s].toString().contains(
        u"Motivo : \r\n</th>\r\n<td align='Right'>\r\nINVENTARIO\r\n"_s));

    // ALTERAESTOQUE "N": changed, nothing sent, nothing said.
    m_dm.settings.ALTERAESTOQUE = u"N"_s;
    m_dm.settings.EMAILALTERAESTOQUE = u"S"_s;
    m_messages.clear();
    test::ModalScript second;
    second.on(u"TFrmLiberacao02"_s, release(u"ABC1"_s));
    second.on(u"TFrmAlteracaoquantidade"_s, adjust(31, u"X"_s));
    doubleClickQuantity();
    EXPECT_EQ(stock(1234), 31);
    EXPECT_TRUE(m_messages.texts().isEmpty());
    EXPECT_EQ(m_smtp.messages(2, 300).size(), 1);
}

// Deleting: released deletions ask and write their record; the menu deletes the row only; controlled
// deletions need a manager and the release password, then record and mail the deleted product (with
// Preco when PrecoVenda is empty).
TEST_F(StockCommandsTest, DeletionOnBothPaths)
{
    const auto records = [this] { return count(u"SELECT COUNT(*) FROM produtosexcluidos"_s); };
    const auto exists = [this](int code) {
        return count(u"SELECT COUNT(*) FROM produto WHERE CodigoProduto = %1"_s.arg(code)) == 1;
    };
    m_dm.settings.EXCLUSAOLIBERADAPRODUTO = u"S"_s;
    m_messages.answerNo();
    test::child<QAction>(*m_frm, u"actExcluir"_s)->trigger();
    EXPECT_TRUE(exists(1234));
    m_messages.answerYes();
    test::child<QAction>(*m_frm, u"actExcluir"_s)->trigger();
    EXPECT_FALSE(exists(1234));
    EXPECT_EQ(m_db->selectValue(
                      u"SELECT CONCAT_WS('|', codigoproduto, produto, precovenda, precocusto, quantidade, "
                      "funcionario, data = CURDATE(), computador <> '') FROM produtosexcluidos"_s)
                  .toString(),
              u"1234|OCULOS <SOLAR>|99.90|40.00|12.00|GERENTE|1|1"_s);
    EXPECT_EQ(qry().field(u"CodigoProduto").asFloat(), 1235);
    EXPECT_EQ(m_messages.texts(), (QStringList{deleteQuestion, deleteQuestion}));

    // The menu: the same deletion, with its record.
    m_db->execute(
        u"INSERT INTO produto (CodigoProduto, Descricao, TipoProduto) VALUES (1236, 'LENTE', 'F')"_s);
    listAll();
    m_messages.answerYes();
    test::child<QAction>(*m_frm, u"mnuExcluir"_s)->trigger();
    EXPECT_FALSE(exists(1235));
    EXPECT_EQ(records(), 2);

    // Controlled: the release window, the password, the question, the record and the e-mail.
    m_dm.settings.EXCLUSAOLIBERADAPRODUTO = u"N"_s;
    m_dm.settings.SENHACAIXA = u" 9876 "_s;
    listAll();
    m_messages.clear();
    test::ModalScript modal;
    modal.on(u"TFrmLiberacao1"_s, release(u"9876"_s));
    m_messages.answerYes();
    test::child<QAction>(*m_frm, u"actExcluir"_s)->trigger();
    EXPECT_EQ(modal.opened(), QStringList{u"TFrmLiberacao1"_s});
    EXPECT_FALSE(exists(1236));
    EXPECT_EQ(records(), 3);
    const QList<QJsonObject> mail = m_smtp.messages(1);
    ASSERT_EQ(mail.size(), 1);
    EXPECT_EQ(mail[0][u"subject"_s].toString(), u"Exclusão do Registro"_s);
    EXPECT_TRUE(mail[0][u"html"_s].toString().contains(u"<p><b>LOJA LOJA TESTE</b></p>"_s));
    EXPECT_TRUE(mail[0][u"html"_s].toString().contains(
        u"Codigo do Produto : \r\n</th>\r\n<td align='left'>\r\n1236\r\n"_s));

    // A user outside the sector "GERENCIAL" is refused and the program closes.
    m_db->execute(
        u"INSERT INTO produto (CodigoProduto, Descricao, TipoProduto) VALUES (1237, 'ESTOJO', 'F')"_s);
    listAll();
    m_db->execute(u"UPDATE setup_i SET setor = 'VENDAS'"_s);
    m_messages.clear();
    test::child<QAction>(*m_frm, u"actExcluir"_s)->trigger();
    EXPECT_EQ(m_messages.texts(), QStringList{refusal});
    EXPECT_FALSE(m_frm->isVisible());
}

// A deletion whose e-mail fails keeps the release window open (the deletion and its record stay); "OK"
// again then only sends the e-mail again: it never deletes the product the list moved on to.
TEST_F(StockCommandsTest, ReleasedDeletionWhoseMailFailedIsNeverRepeated)
{
    const auto exists = [this](int code) {
        return count(u"SELECT COUNT(*) FROM produto WHERE CodigoProduto = %1"_s.arg(code)) == 1;
    };
    m_dm.settings.EXCLUSAOLIBERADAPRODUTO = u"N"_s;
    m_dm.settings.SENHACAIXA = u"9876"_s;
    const QString workingPort = m_dm.settings.PORTA;
    m_dm.settings.PORTA = QString::number(test::closedPort());
    listAll();
    ASSERT_TRUE(qry().locate(u"CodigoProduto"_s, QVariant(1234)));
    test::ModalScript modal;
    modal.on(u"TFrmLiberacao1"_s, [&](QDialog& d) {
        auto& w = static_cast<stock::ReleaseWindow&>(d);
        QTest::keyClicks(test::child<QLineEdit>(w, u"edtSenha"_s), u"9876"_s);
        m_messages.answerYes();
        test::child<QPushButton>(w, u"btnOk"_s)->click(); // deleted; the e-mail fails
        EXPECT_FALSE(exists(1234));
        EXPECT_TRUE(exists(1235));
        EXPECT_TRUE(d.isVisible() || d.result() != QDialog::Accepted);
        test::child<QPushButton>(w, u"btnOk"_s)
            ->click(); // the relay still down: the e-mail fails again, nothing deleted
        EXPECT_TRUE(exists(1235));
        m_dm.settings.PORTA = workingPort;
        test::child<QPushButton>(w, u"btnOk"_s)
            ->click(); // the relay back: the e-mail goes, the window closes
        return d.result();
    });
    test::child<QAction>(*m_frm, u"actExcluir"_s)->trigger();
    EXPECT_TRUE(exists(1235));
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM produtosexcluidos"_s), 1);
    const QList<QJsonObject> mail = m_smtp.messages(1);
    ASSERT_EQ(mail.size(), 1);
    EXPECT_TRUE(mail[0][u"html"_s].toString().contains(u"1234"_s));
    EXPECT_EQ(m_messages.texts().count(u"Deseja excluir o Registro do Produto?"_s), 1);
}

// Duplicating a fiscal product: an active product of type "A" with IPI "53", no bar codes, the same
// description and prices, and its own key as its code; the list then shows it.
TEST_F(StockCommandsTest, DuplicatingMakesANewProductOfTypeA)
{
    m_db->execute(u"UPDATE produto SET bPercIPItPrd = 5, PrecoCompra = 33, Ativo = 'N', codbarratrib = '123' "
                  "WHERE CodigoProduto = 1234"_s);
    listAll();
    ASSERT_TRUE(qry().locate(u"CodigoProduto"_s, QVariant(1234)));
    test::child<QAction>(*m_frm, u"popDuplicar"_s)->trigger();
    EXPECT_EQ(m_messages.texts(), QStringList{u"Registro Duplicato no Cadastro Concluido com Sucesso !!!"_s});
    EXPECT_EQ(m_messages.shown().value(0).title, u"Atenção !!!"_s);
    const QString copy =
        m_db->selectValue(
                u"SELECT CONCAT_WS('|', CodigoProduto = controle, Descricao, TipoProduto, Ativo, IPI, Preco, "
                "IFNULL(PrecoVenda, 'null'), PrecoCusto, IFNULL(codbarra, ''), IFNULL(codbarratrib, ''), "
                "IFNULL(Quantidade, 0), bPercIPItPrd, PrecoCompra, datalancamento = CURDATE(), codfil) "
                "FROM produto WHERE CodigoProduto NOT IN (1234, 1235)"_s)
            .toString();
    EXPECT_EQ(copy, u"1|OCULOS <SOLAR>|A|S|53|99.9|null|40|||0|5|33|1|1"_s);
    const double code =
        m_db->selectValue(u"SELECT CodigoProduto FROM produto WHERE CodigoProduto NOT IN (1234, 1235)"_s)
            .toDouble();
    EXPECT_EQ(test::child<QLineEdit>(*m_frm, u"edtLocalizar"_s)->text(), QString::number(code, 'f', 0));
    EXPECT_EQ(qry().field(u"CodigoProduto").asFloat(), code);
}

// A duplicate whose COMMIT's fate no server can tell: the list is read again (on the server's return,
// whose first session settles the outcome: the copy was not stored) before the clerk reads that the
// program checks by itself and that the screen was refreshed.
TEST_F(StockCommandsTest, DuplicateOfUnknownOutcomeReadsTheListAgain)
{
    {
        const test::UnknownCommit unknown(m_dm.MyConnection1, u"select * from produto order by descricao"_s);
        test::child<QAction>(*m_frm, u"popDuplicar"_s)->trigger();
        ASSERT_EQ(m_messages.shown().size(), 1);
        EXPECT_TRUE(m_messages.shown()[0].text.contains(u"O programa confere sozinho"_s))
            << m_messages.shown()[0].text.toStdString();
        EXPECT_TRUE(m_messages.shown()[0].text.contains(u"A tela foi atualizada."_s))
            << m_messages.shown()[0].text.toStdString();
        const QStringList after = unknown.sent().mid(unknown.sent().indexOf(u"COMMIT"_s) + 1);
        EXPECT_TRUE(after.contains(u"select * from produto order by descricao"_s))
            << after.join(u'\n').toStdString();
        ASSERT_EQ(unknown.settled().size(), 1);
        EXPECT_TRUE(unknown.settled()[0].contains(u"não foi gravada"_s))
            << unknown.settled()[0].toStdString();
    }
    EXPECT_EQ(db::pendingOutcomes(m_dm.MyConnection1), 0);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM produto WHERE CodigoProduto NOT IN (1234, 1235)"_s), 0);
}

// "Busca Fechamento de Estoque": from the closings database when TABELAESTOQUE is "estoque", otherwise
// from the sibling product's table named by TABELA; on the most recent closing.
TEST_F(StockCommandsTest, ClosingsLookupTakesEitherDatabase)
{
    test::TestDatabase::reset({u"estoque"_s}, test::TestDatabase::Kind::Closings);
    test::TestDatabase::reset({u"estoque"_s}, test::TestDatabase::Kind::SiblingStock);
    test::TestDatabase::connect(test::TestDatabase::Kind::Closings)
        ->execute(
            u"INSERT INTO estoque (Codigoproduto, Quantidade, Data, Hora) VALUES (1234, 5, '2025-01-31', "
            "'10:00:00'), (1234, 8, '2025-02-28', '10:00:00'), (1235, 1, '2025-02-28', '10:00:00')"_s);
    test::TestDatabase::connect(test::TestDatabase::Kind::SiblingStock)
        ->execute(
            u"INSERT INTO estoque (Codigoproduto, Quantidade, Data, Hora) VALUES (1234, 40, '2024-12-31', "
            "'09:00:00')"_s);
    db::Query& closings = m_frm->datasets().MyEstoque;
    struct Case
    {
        QString tabelaEstoque;
        QString statement;
        int rows;
        double last;
    };
    const Case cases[] = {
        {u"estoque"_s, u"select * from estoque Where Codigoproduto = 1234 Order by data"_s, 2, 8},
        {u"outra"_s, u"select * from estoque Where Codigoproduto = 1234 Order by data"_s, 1, 40},
    };
    m_dm.settings.TABELA = u"estoque"_s;
    for (const Case& c : cases) {
        m_dm.settings.TABELAESTOQUE = c.tabelaEstoque;
        test::child<QAction>(*m_frm, u"popBuscaFechamento"_s)->trigger();
        EXPECT_TRUE(m_messages.texts().isEmpty()) << m_messages.texts().join(u'|').toStdString();
        EXPECT_EQ(closings.lastStatement(), c.statement);
        EXPECT_EQ(closings.rowCount(), c.rows);
        EXPECT_EQ(closings.field(u"Quantidade").asFloat(), c.last);
    }
    EXPECT_EQ(closings.connection(), &m_dm.MyTarsioEstoque);
    EXPECT_EQ(test::child<QTableView>(*m_frm, u"grdEstoque"_s)->model()->rowCount(), 1);
}

// The average purchase cost over the period: 10 at 5.00 and 30 at 6.00 give 5,75; an empty period says
// so; quantities adding up to 0 give 0,00; a search text that is not a code is refused before anything
// is sent.
TEST_F(StockCommandsTest, AveragePurchaseCost)
{
    m_db->execute(
        u"INSERT INTO itensnota (codigoproduto, qt, preco, data, Nfcancelada, codigodevolucao) VALUES "
        "(1234, 10, 5, '2025-04-01', 'N', 0), (1234, 30, 6, '2025-04-05', 'S', 0), "
        "(1234, 99, 1, '2025-04-06', 'N', 0), (1235, 2, 7, '2025-04-02', 'N', 0), "
        "(1235, -2, 9, '2025-04-03', 'N', 0)"_s);
    struct Case
    {
        QString search;
        QDate from, to;
        QString shown;
        QStringList messages;
    };
    const Case cases[] = {
        {u"1234"_s, {2025, 4, 1}, {2025, 4, 5}, u"5,75"_s, {}},
        {u" 1234 "_s, {2025, 4, 5}, {2025, 4, 1}, QString(), {u"Não Existe Entrada para este Produto !!!"_s}},
        {u"1235"_s, {2025, 4, 1}, {2025, 4, 5}, u"0,00"_s, {}},
        {u"OCULOS"_s,
         {2025, 4, 1},
         {2025, 4, 5},
         QString(),
         {u"Código do produto inválido: \"OCULOS\". Digite somente números."_s}},
    };
    for (const Case& c : cases) {
        test::child<QLineEdit>(*m_frm, u"edtCustoMedio"_s)->clear();
        m_messages.clear();
        test::child<QLineEdit>(*m_frm, u"edtLocalizar"_s)->setText(c.search);
        test::child<QDateEdit>(*m_frm, u"Dti"_s)->setDate(c.from);
        test::child<QDateEdit>(*m_frm, u"Dtf"_s)->setDate(c.to);
        test::StatementLog sent(m_dm.MyConnection1);
        test::child<QPushButton>(*m_frm, u"btnCustoMedio"_s)->click();
        EXPECT_EQ(test::child<QLineEdit>(*m_frm, u"edtCustoMedio"_s)->text(), c.shown)
            << c.search.toStdString();
        EXPECT_EQ(m_messages.texts(), c.messages) << c.search.toStdString();
        if (c.search == u"OCULOS"_s) {
            EXPECT_TRUE(sent.isEmpty());
        }
    }
}

// "Relatorio de Fechamento de Estoque": the closings of the product whose code is in the search box
// (blanks around it ignored), previewed; a search text that is not a code is refused with a message
// before anything reaches the closings database.
TEST_F(StockCommandsTest, ClosingsReportTakesTheSearchedCode)
{
    test::TestDatabase::reset({u"estoque"_s}, test::TestDatabase::Kind::Closings);
    test::TestDatabase::connect(test::TestDatabase::Kind::Closings)
        ->execute(u"INSERT INTO estoque (Codigoproduto, Quantidade, Data) VALUES (1234, 5, '2025-01-31'), "
                  "(1234, 8, '2025-02-28'), (1235, 1, '2025-02-28')"_s);
    m_dm.settings.TABELAESTOQUE = u"estoque"_s;
    struct Case
    {
        QString search;
        QStringList sent;
        QStringList messages;
    };
    const Case cases[] = {
        {u" 1234 "_s, {u"select * from estoque where codigoproduto = 1234 Order by data"_s}, {}},
        {u"1234 or 1=1"_s, {}, {u"Código do produto inválido: \"1234 or 1=1\". Digite somente números."_s}},
        {QString(), {}, {u"Código do produto inválido: \"\". Digite somente números."_s}},
    };
    for (const Case& c : cases) {
        m_messages.clear();
        test::child<QLineEdit>(*m_frm, u"edtLocalizar"_s)->setText(c.search);
        test::StatementLog sent(m_dm.MyLoja);
        test::ModalScript modals;
        modals.on(u"ReportPreview"_s, [](QDialog&) { return int(QDialog::Rejected); });
        test::child<QAction>(*m_frm, u"popRelatorioFechamento"_s)->trigger();
        EXPECT_EQ(sent, c.sent) << c.search.toStdString();
        EXPECT_EQ(m_messages.texts(), c.messages) << c.search.toStdString();
        EXPECT_EQ(modals.opened().size(), c.sent.size());
    }
}

// "Relatorio de Produtos Por Estoque e Preço" opens the product report window.
TEST_F(StockCommandsTest, ProductReportsCommandOpensTheReportWindow)
{
    test::ModalScript modals;
    modals.on(u"TFrmRelatoriosPreco"_s, [](QDialog&) { return int(QDialog::Rejected); });
    test::child<QAction>(*m_frm, u"relProdutosEstoquePreco"_s)->trigger();
    EXPECT_EQ(modals.opened(), QStringList{u"TFrmRelatoriosPreco"_s});
    EXPECT_TRUE(m_messages.texts().isEmpty());
}

// The product reports' fiscal check (option 11) is the fiscal subsystem's window, handed down by the
// module table with the store's connection.
TEST_F(StockCommandsTest, ProductReportsFiscalCheckWorksOnTheStoresConnection)
{
    test::ModalScript modals;
    const db::Connection* checked = nullptr;
    modals.on(u"TFrmFiscalErrado01"_s, [&checked](QDialog& d) {
        checked = static_cast<fiscal::TFrmFiscalErrado01&>(d).tbProduto().connection();
        return int(QDialog::Rejected);
    });
    modals.on(u"TFrmRelatoriosPreco"_s, [](QDialog& d) {
        test::child<QRadioButton>(d, u"rbOpcao11"_s)->click();
        return int(QDialog::Rejected);
    });
    test::child<QAction>(*m_frm, u"relProdutosEstoquePreco"_s)->trigger();
    EXPECT_EQ(modals.opened(), (QStringList{u"TFrmRelatoriosPreco"_s, u"TFrmFiscalErrado01"_s}));
    EXPECT_EQ(checked, &m_dm.MyConnection1);
    EXPECT_TRUE(m_messages.texts().isEmpty());
}

// Not a check: with ARDENO_SCREENSHOTS=<folder> (run under Xvfb), saves the list, the product tab and
// the quantity change window over this fixture, for the README and the user guide.
TEST_F(StockCommandsTest, Screenshots)
{
    const QString folder = qEnvironmentVariable("ARDENO_SCREENSHOTS");
    if (folder.isEmpty())
        GTEST_SKIP() << "ARDENO_SCREENSHOTS not set";
    m_frm->resize(1280, 740);
    test::child<QTabWidget>(*m_frm, u"PageControl1"_s)
        ->setCurrentWidget(test::child<QWidget>(*m_frm, u"tsListagem"_s));
    QApplication::processEvents();
    m_frm->grab().save(folder + u"/listagem.png"_s);
    test::child<QTabWidget>(*m_frm, u"PageControl1"_s)
        ->setCurrentWidget(test::child<QWidget>(*m_frm, u"tsDados"_s));
    QApplication::processEvents();
    m_frm->grab().save(folder + u"/produto.png"_s);
    test::ModalScript modal;
    modal.on(u"TFrmAlteracaoquantidadeSemControle"_s, [](QDialog& d) {
        auto& w = static_cast<stock::QuantityAdjustmentWindow&>(d);
        test::child<QDoubleSpinBox>(w, u"edtQuantidadeNova"_s)->setValue(15);
        test::child<QLineEdit>(w, u"edtMotivo"_s)->setText(u"contagem do balanço"_s);
        QApplication::processEvents();
        d.grab().save(qEnvironmentVariable("ARDENO_SCREENSHOTS") + u"/estoque-alteracao.png"_s);
        test::child<QPushButton>(w, u"btnConfirma"_s)->click();
        return d.result();
    });
    doubleClickQuantity();
}

// Not a check: with ARDENO_SCREENSHOTS=<folder>, saves the stock-over-time chart of a month of
// movements and two closings, for the README and the user guide.
TEST(StockChartScreenshot, AMonthOfMovements)
{
    const QString folder = qEnvironmentVariable("ARDENO_SCREENSHOTS");
    if (folder.isEmpty())
        GTEST_SKIP() << "ARDENO_SCREENSHOTS not set";
    const QDateTime start(QDate(2026, 11, 2), QTime(9, 0));
    std::vector<product::StockMovement> movements;
    for (int day = 0; day < 30; ++day) {
        const QDateTime at = start.addDays(day);
        if (day % 7 == 0)
            movements.push_back({at, 24, product::MovementKind::Entry});
        if (day % 2 == 1)
            movements.push_back({at.addSecs(3600), -double(2 + day % 5), product::MovementKind::Exit});
        if (day == 12)
            movements.push_back({at.addSecs(7200), -6, product::MovementKind::Transfer});
        if (day == 20)
            movements.push_back({at.addSecs(7200), 4, product::MovementKind::Transfer});
    }
    const std::vector<product::StockClosing> closings{{start.addDays(9), 40}, {start.addDays(23), 55}};
    registry::StockChartView view;
    view.resize(900, 480);
    view.showLevels(product::stockLevels(movements, closings, 62, start.addDays(30)), u"1234 OCULOS SOLAR"_s);
    QApplication::processEvents();
    view.grab().save(folder + u"/grafico-estoque.png"_s);
}
