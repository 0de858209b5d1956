// The program started with only the store's own server there: the management server and the server of
// the chain's other stores away, the closings server refusing the program's account until the
// administrator fixes it.
#include "app/datamodule/TDM.h"
#include "registry/Modules.h"
#include "registry/TfrmProduto.h"
#include "stock/adjustment/QuantityAdjustmentWindow.h"
#include "stock/transfer/TfrmL_CancelamentoEntrada.h"
#include "support/ModalScript.h"
#include "support/ScriptedMessages.h"
#include "support/SmtpTestServer.h"
#include "support/TestDatabase.h"
#include "support/Widgets.h"
#include "ui/Command.h"

#include <QAction>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace ardeno;
using test::TestDatabase;

namespace {

// Every text the clerk reads here is Portuguese from its first word: none begins with the driver's.
bool startsInPortuguese(const QString& text)
{
    for (const char* english : {"Can't", "Access denied", "Unknown", "Lost connection", "Host"})
        if (text.startsWith(QString::fromLatin1(english)) || text.contains(QString::fromLatin1(english)))
            return false;
    return true;
}

} // namespace

// The start opens the store's own connection and says once, naming each section, which others it could
// not open and why (a server that does not answer, an account refused), without the driver's text. The
// main window opens on the store: a search and a quick entry work. A window that needs the closings server
// opens it when the clerk opens the window (the account fixed meanwhile); the transfer cancellation says
// in Portuguese that the stores' server is away and names every store it holds.
TEST(ServersAway, TheProgramStartsOnTheStoresOwnServerAlone)
{
    TestDatabase::reset({u"produto"_s, u"setup_i"_s, u"configuracao"_s, u"copiacadastrogeral"_s});
    auto db = TestDatabase::connect();
    db->execute(u"INSERT INTO configuracao (Nome) VALUES ('LOJA TESTE')"_s);
    db->execute(
        u"INSERT INTO setup_i (USUARIO, setor, alteraestoque) VALUES ('GERENTE', 'GERENCIAL', 'S')"_s);
    db->execute(u"INSERT INTO produto (CodigoProduto, Descricao, TipoProduto, Quantidade, codbarra) VALUES "
                "(1234, 'OCULOS SOLAR', 'F', 12, '7891000100103')"_s);
    const db::ConnectionParams p = TestDatabase::serverParams();
    const int away = test::closedPort();
    const QString closingsAccount = u"fechamentos_%1"_s.arg(QCoreApplication::applicationPid());
    auto admin = TestDatabase::connectServer(u"admin"_s);
    admin->execute(u"DROP USER IF EXISTS '%1'@'127.0.0.1', '%1'@'localhost'"_s.arg(closingsAccount));
    const auto section = [&](const char* name, const QString& database, int port, const QString& user,
                             const QString& password) {
        return u"[%1]\nPORTA=%2\nSERVIDOR=127.0.0.1\nBANCO=%3\nUSUARIO=%4\nSENHA=%5\n"_s
            .arg(QString::fromLatin1(name))
            .arg(port)
            .arg(database, user, password);
    };
    QTemporaryDir dir;
    const QString ini = dir.filePath(u"Admin.ini"_s);
    QFile f(ini);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write((section("LOCAL", TestDatabase::database(TestDatabase::Kind::Store), p.port, p.user, p.password) +
             section("LOJA", TestDatabase::database(TestDatabase::Kind::Closings), p.port, closingsAccount,
                     u"Fechamentos1"_s) +
             section("GERENCIA", TestDatabase::database(TestDatabase::Kind::Management), away, p.user,
                     p.password) +
             section("TARSIO", TestDatabase::database(TestDatabase::Kind::SiblingStock), p.port, p.user,
                     p.password) +
             section("CANCELAMENTO", QString(), away, p.user, p.password) +
             u"[GERAL]\nEMAILALTERAESTOQUE=N\n"_s)
                .toUtf8());
    f.close();

    test::ScriptedMessages messages;
    app::TDM dm;
    ASSERT_TRUE(dm.start(ini));
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_EQ(messages.shown()[0].icon, QMessageBox::Warning);
    EXPECT_EQ(
        messages.shown()[0].text,
        u"O programa foi aberto sem estes bancos de dados; cada um será tentado de novo quando uma janela "
        "precisar dele:\n\n"
        "• Banco de dados da seção [LOJA] do Admin.ini (servidor 127.0.0.1, porta %1): o servidor recusou a "
        "conta (usuário ou senha). Sem ele não abrem a posição de estoque, a busca e o relatório de "
        "fechamentos de estoque e as transferências entre lojas.\n\n"
        "• Banco de dados da seção [GERENCIA] do Admin.ini (servidor 127.0.0.1, porta %2): o servidor não "
        "respondeu. Sem ele as cópias dos produtos gravados para o cadastro geral da rede ficam guardadas na "
        "loja e são enviadas quando ele voltar."_s.arg(p.port)
            .arg(away));
    EXPECT_TRUE(dm.MyConnection1.isConnected());
    EXPECT_TRUE(dm.MyTarsioEstoque.isConnected());
    EXPECT_FALSE(dm.MyLoja.isConnected());
    EXPECT_FALSE(dm.MyGerenciamento.isConnected());
    messages.clear();

    // The main window opens on the store.
    registry::TfrmProduto frm(dm.MyConnection1);
    ASSERT_TRUE(frm.FormCreate({u"Ardeno"_s, u"ARDENO"_s, u"GERENTE"_s}));
    test::showActive(frm);
    EXPECT_TRUE(messages.shown().isEmpty()) << messages.texts().join(u'|').toStdString();

    // A search by code, as the clerk types it.
    test::child<QLineEdit>(frm, u"edtLocalizar"_s)->setText(u"1234"_s);
    QTest::mouseClick(test::child<QPushButton>(frm, u"SpeedButton5"_s), Qt::LeftButton);
    ASSERT_TRUE(frm.datasets().QRY1.isActive());
    ASSERT_EQ(frm.datasets().QRY1.rowCount(), 1);

    // A quick entry.
    {
        test::ModalScript modal;
        modal.on(u"TFrmEntradaQuantidade"_s, [](QDialog& d) {
            auto& w = static_cast<stock::QuantityAdjustmentWindow&>(d);
            test::child<QDoubleSpinBox>(w, u"edtQuantidadeNova"_s)->setValue(3);
            test::child<QPushButton>(w, u"btnConfirma"_s)->click();
            return d.result();
        });
        test::child<QAction>(frm, u"popEntradaRapida"_s)->trigger();
    }
    EXPECT_EQ(db->selectValue(u"SELECT Quantidade FROM produto WHERE CodigoProduto = 1234"_s).toDouble(), 15);
    EXPECT_TRUE(messages.shown().isEmpty()) << messages.texts().join(u'|').toStdString();

    // A window of the closings server while its account is still refused says so; once the administrator
    // fixed the account, the same window opens: the connection is opened when it is needed.
    EXPECT_FALSE(ui::runCommand([] { registry::requireServers(registry::Module::PosicaoEstoque); }));
    ASSERT_EQ(messages.texts().size(), 1);
    EXPECT_EQ(
        messages.texts()[0],
        u"Não é possível abrir a posição de estoque agora: o banco de dados da seção [LOJA] do Admin.ini "
        "(servidor 127.0.0.1, porta %1) não está disponível: o servidor recusou a conta (usuário ou "
        "senha). Nada foi alterado; confira essa seção do Admin.ini com o administrador."_s.arg(p.port));
    messages.clear();
    for (const QString& host : {u"127.0.0.1"_s, u"localhost"_s})
        admin->execute(u"CREATE USER '%1'@'%2' IDENTIFIED BY 'Fechamentos1'"_s.arg(closingsAccount, host));
    admin->execute(u"GRANT ALL PRIVILEGES ON *.* TO '%1'@'127.0.0.1'"_s.arg(closingsAccount));
    EXPECT_TRUE(ui::runCommand([] { registry::requireServers(registry::Module::PosicaoEstoque); }));
    EXPECT_TRUE(dm.MyLoja.isConnected());
    EXPECT_TRUE(messages.shown().isEmpty()) << messages.texts().join(u'|').toStdString();

    // The transfer cancellation, whose stores live on a server that is away.
    EXPECT_FALSE(
        ui::runCommand([&dm] { stock::TfrmL_CancelamentoEntrada window(dm.settings.CANCELAMENTO); }));
    ASSERT_EQ(messages.texts().size(), 1);
    EXPECT_EQ(
        messages.texts()[0],
        u"Não é possível abrir o cancelamento de transferências agora: o servidor das lojas da rede (banco "
        "de dados da seção [CANCELAMENTO] do Admin.ini (servidor 127.0.0.1, porta %1)) não está disponível: "
        "o servidor não respondeu. As lojas BOREL, K4, MIRTE e TREVANO não podem ser consultadas. Nada foi "
        "alterado; tente de novo quando o servidor voltar a responder."_s.arg(away));
    for (const QString& text : messages.texts())
        EXPECT_TRUE(startsInPortuguese(text)) << text.toStdString();
    frm.close();
    admin->execute(u"DROP USER IF EXISTS '%1'@'127.0.0.1', '%1'@'localhost'"_s.arg(closingsAccount));
}
