#include "app/IniFile.h"
#include "app/datamodule/TDM.h"
#include "db/Query.h"
#include "db/Unit.h"
#include "product/CentralCopy.h"
#include "product/ProductEditor.h"
#include "support/ScriptedMessages.h"
#include "support/TestCertificates.h"
#include "support/TestDatabase.h"
#include "support/TlsTestServer.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <mysql.h>

using namespace Qt::StringLiterals;
using namespace ardeno;
using test::TestCertificates;
using test::TestDatabase;

namespace {

// The authorities, certificates and server of every test here, made once: the chain's own authority
// signs the server's good certificate, one for another name and the workstation's; another authority
// signs a certificate with the server's right name.
struct Chain
{
    QTemporaryDir dir;
    std::unique_ptr<TestCertificates> certificates;
    QString authority;
    QString otherAuthority;
    TestCertificates::Issued good;
    TestCertificates::Issued fromOtherAuthority;
    TestCertificates::Issued otherName;
    TestCertificates::Issued workstation;
    test::TlsTestServer server;
    QString database;
    QString management; // the chain's management database, on the same server
    QString workstationPassword = u"C41xa-S3gura"_s;
};

Chain* chain = nullptr;

// "[SECTION]\nSERVIDOR=…" for a server, with the keys given after it.
QString section(const QString& name, const db::ConnectionParams& server, const QString& database,
                const QString& keys = QString())
{
    return u"[%1]\nSERVIDOR=%2\nPORTA=%3\nBANCO=%4\nUSUARIO=%5\nSENHA=%6\n%7"_s.arg(name, server.host)
        .arg(server.port)
        .arg(database, server.user, server.password, keys);
}

QString verified(const QString& authority)
{
    return u"TLS=S\nTLSCA=%1\n"_s.arg(authority);
}

// The four connection sections on the TLS server, each with the keys given.
QString everySection(const QString& keys)
{
    QString ini;
    for (const char* name : {"LOCAL", "LOJA", "GERENCIA", "TARSIO"})
        ini += section(QString::fromLatin1(name), chain->server.params(),
                       QByteArrayView(name) == "GERENCIA" ? chain->management : chain->database, keys);
    return ini;
}

QString sessionCipher(db::Connection& c)
{
    const db::ResultPtr result = c.select(u"SHOW STATUS LIKE 'Ssl_cipher'"_s);
    char** row = mysql_fetch_row(result.get());
    return row && row[1] ? QString::fromLatin1(row[1]) : QString();
}

class SecureConnection : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        chain = new Chain;
        ASSERT_TRUE(chain->dir.isValid());
        chain->certificates = std::make_unique<TestCertificates>(chain->dir.filePath(u"pki"_s));
        TestCertificates& pki = *chain->certificates;
        chain->authority = pki.authority(u"autoridade-da-rede"_s);
        chain->otherAuthority = pki.authority(u"outra-autoridade"_s);
        const QStringList rightNames{u"IP:127.0.0.1"_s, u"DNS:localhost"_s};
        chain->good = pki.issue(u"servidor"_s, chain->authority, rightNames);
        chain->fromOtherAuthority = pki.issue(u"servidor-impostor"_s, chain->otherAuthority, rightNames);
        chain->otherName = pki.issue(u"outro-servidor"_s, chain->authority, {u"DNS:outro.servidor.test"_s});
        chain->workstation = pki.issue(u"caixa01"_s, chain->authority, {u"DNS:caixa01"_s});
        chain->server.start(qEnvironmentVariable("ARDENO_TLS_TEST_SERVER_DIR"), chain->good,
                            chain->authority);

        // The store's tables, and an account that must show this chain's workstation certificate.
        chain->database = u"t_tls_%1"_s.arg(QCoreApplication::applicationPid());
        auto admin = chain->server.admin();
        admin->execute(u"DROP DATABASE IF EXISTS "_s + chain->database);
        admin->execute(u"CREATE DATABASE "_s + chain->database +
                       u" CHARACTER SET utf8mb4 COLLATE utf8mb4_unicode_ci"_s);
        admin->setDatabase(chain->database);
        admin->executeBatch(TestDatabase::schema(u"store.sql"_s));
        admin->execute(u"INSERT INTO configuracao (Nome) VALUES ('ÓTICA SEGURA')"_s);
        chain->management = chain->database + u"_mgmt"_s;
        admin->execute(u"DROP DATABASE IF EXISTS "_s + chain->management);
        admin->execute(u"CREATE DATABASE "_s + chain->management +
                       u" CHARACTER SET utf8mb4 COLLATE utf8mb4_unicode_ci"_s);
        admin->setDatabase(chain->management);
        admin->executeBatch(TestDatabase::schema(u"management.sql"_s));
        admin->setDatabase(chain->database);
        admin->execute(u"DROP USER IF EXISTS 'caixa'@'127.0.0.1'"_s);
        admin->execute(u"CREATE USER 'caixa'@'127.0.0.1' IDENTIFIED BY "_s +
                       admin->quote(chain->workstationPassword) + u" REQUIRE X509"_s);
        admin->execute(u"GRANT ALL ON "_s + chain->database + u".* TO 'caixa'@'127.0.0.1'"_s);
    }

    static void TearDownTestSuite()
    {
        auto admin = chain->server.admin();
        admin->execute(u"DROP DATABASE IF EXISTS "_s + chain->database);
        admin->execute(u"DROP DATABASE IF EXISTS "_s + chain->management);
        delete chain;
        chain = nullptr;
    }

    void TearDown() override
    {
        chain->server.present(chain->good, chain->authority);
        chain->server.admin()->execute(u"SET GLOBAL require_secure_transport = OFF"_s);
    }

    QString writeIni(const QString& text)
    {
        const QString path = m_dir.filePath(u"Admin.ini"_s);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text.toUtf8());
        return path;
    }

    QTemporaryDir m_dir;
};

} // namespace

// With TLS=S and the chain's authority in every section the program works on a server that refuses clear
// text (require_secure_transport): each of the four connections is encrypted (the server's Ssl_cipher
// and the client's agree), and so are the short-lived session that stops a statement and the group
// correction's and the cancellation's own connections, which take [LOCAL]'s keys, and the forwarder that
// copies a saved product to the management database on connections of its own. Without the keys the
// program connects as it always did, in clear text.
TEST_F(SecureConnection, EveryConnectionIsEncryptedWhenTheSectionsAskForIt)
{
    const struct
    {
        const char* name;
        QString keys;
        bool serverRefusesClearText;
        bool encrypted;
    } cases[] = {
        {"TLS=S with the chain's authority", verified(chain->authority), true, true},
        {"no TLS keys", QString(), false, false},
        {"TLS=N", u"TLS=N\n"_s, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        chain->server.admin()->execute(
            u"SET GLOBAL require_secure_transport = %1"_s.arg(c.serverRefusesClearText ? u"ON"_s : u"OFF"_s));
        {
            // The premise: a session in clear text is refused by this server, or taken.
            db::Connection clear(u"clear"_s);
            clear.setParams(chain->server.params());
            bool opened = true;
            try {
                clear.connect();
            } catch (const db::Error&) {
                opened = false;
            }
            EXPECT_EQ(opened, !c.serverRefusesClearText);
        }
        test::ScriptedMessages messages;
        app::TDM dm;
        ASSERT_TRUE(dm.start(writeIni(everySection(c.keys)))) << messages.texts().join(u'\n').toStdString();
        EXPECT_TRUE(messages.shown().isEmpty()) << messages.texts().join(u'\n').toStdString();
        for (db::Connection* connection :
             {&dm.MyConnection1, &dm.MyLoja, &dm.MyGerenciamento, &dm.MyTarsioEstoque}) {
            SCOPED_TRACE(connection->name().toStdString());
            const QString cipher = sessionCipher(*connection);
            EXPECT_EQ(!cipher.isEmpty(), c.encrypted) << cipher.toStdString();
            EXPECT_EQ(connection->tlsCipher(), cipher);
        }
        EXPECT_NO_THROW(dm.MyLoja.killQuery(dm.MyConnection1.threadId()));
        for (const app::ConnectionSection* own : {&dm.settings.CORRECAOGRUPOS, &dm.settings.CANCELAMENTO}) {
            db::Connection connection(u"own"_s);
            connection.setParams(app::connectionParams(*own));
            ASSERT_NO_THROW(connection.connect());
            EXPECT_EQ(!sessionCipher(connection).isEmpty(), c.encrypted);
        }

        // A product saved with its copy request; the forwarder's round reads the outbox and sends the copy.
        db::runUnit(dm.MyConnection1, u"gravar o produto"_s, [&] {
            dm.MyConnection1.execute(
                u"REPLACE INTO produto (controle, CodigoProduto, Descricao, UN, codigoquelvo, codigofilial, "
                "filial, ncm, codbarra) VALUES (10, 10, 'ARMACAO', 'UN', '7', 7, 'LOJA SETE', '90031100', "
                "'7891000100103')"_s);
            db::Query product(&dm.MyConnection1);
            product.setSql(u"select * from produto where CodigoProduto = 10"_s);
            product.open();
            ASSERT_EQ(product::CentralCopy::queue(
                          dm.MyConnection1, product::ProductEditor::copiedProduct(product), u"Loja Sete"_s),
                      product::CentralCopy::Queued::Yes);
        });
        product::CopyForwarder forwarder(dm.settings);
        ASSERT_TRUE(forwarder.waitForRound(60000));
        const product::CopyForwarder::Status status = forwarder.status();
        EXPECT_TRUE(status.outboxProblem.isEmpty()) << status.outboxProblem.toStdString();
        EXPECT_EQ(status.waiting, 0) << status.waitingReason.toStdString();
        EXPECT_EQ(chain->server.admin()
                      ->selectValue(u"SELECT COUNT(*) FROM %1.produto WHERE codbarra = '7891000100103'"_s.arg(
                          chain->management))
                      .toInt(),
                  1);
    }
}

// A server that cannot be verified is refused, never used in clear text: a certificate of another
// authority, a certificate for another name, the system's authorities (which do not know the chain's),
// a server without TLS. The message names the Admin.ini section, its server and port, and what did not
// match, then the client library's text; the account's password never shows. The store's own database
// stops the start; another section refused is said in the start's warning, naming it.
TEST_F(SecureConnection, AServerThatCannotBeVerifiedIsRefusedNamingSectionAndReason)
{
    const db::ConnectionParams tlsServer = chain->server.params();
    const db::ConnectionParams plainServer = TestDatabase::serverParams();
    const QString store = TestDatabase::database(TestDatabase::Kind::Store);
    const QString untrusted = u"o certificado do servidor não é de uma autoridade confiável (TLSCA)"_s;
    const QString otherName =
        u"o nome do servidor (127.0.0.1) não confere com o do certificado que ele apresentou"_s;
    const QString noTls = u"o servidor não oferece conexão segura (TLS), que a seção exige (TLS=S)"_s;
    const auto refusedLocal = [](const db::ConnectionParams& server, const QString& reason) {
        return u"Não foi possível conectar ao banco de dados da seção [LOCAL] do Admin.ini (servidor %1, "
               u"porta "
               "%2): conexão segura recusada: %3.\n\n("_s.arg(server.host)
                   .arg(server.port)
                   .arg(reason);
    };
    const struct
    {
        const char* name;
        const TestCertificates::Issued* presented;
        QString ini;
        bool started;
        QString head; // the message up to the client library's text
    } cases[] = {
        {"another authority's certificate", &chain->fromOtherAuthority,
         everySection(verified(chain->authority)), false, refusedLocal(tlsServer, untrusted)},
        {"a certificate for another name", &chain->otherName, everySection(verified(chain->authority)), false,
         refusedLocal(tlsServer, otherName)},
        {"the system's authorities", &chain->good, everySection(u"TLS=S\n"_s), false,
         refusedLocal(tlsServer, untrusted)},
        {"a server without TLS", &chain->good,
         section(u"LOCAL"_s, plainServer, store, verified(chain->authority)), false,
         refusedLocal(plainServer, noTls)},
        {"the closings server without TLS", &chain->good,
         section(u"LOCAL"_s, tlsServer, chain->database, verified(chain->authority)) +
             section(u"LOJA"_s, plainServer, store, verified(chain->authority)) +
             section(u"GERENCIA"_s, tlsServer, chain->database, verified(chain->authority)) +
             section(u"TARSIO"_s, tlsServer, chain->database, verified(chain->authority)),
         true,
         u"O programa foi aberto sem estes bancos de dados; cada um será tentado de novo quando uma janela "
         "precisar dele:\n\n• Banco de dados da seção [LOJA] do Admin.ini (servidor %1, porta %2): conexão "
         "segura recusada: %3. Sem ele não abrem"_s.arg(plainServer.host)
             .arg(plainServer.port)
             .arg(noTls)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        chain->server.present(*c.presented, chain->authority);
        test::ScriptedMessages messages;
        app::TDM dm;
        EXPECT_EQ(dm.start(writeIni(c.ini)), c.started);
        ASSERT_EQ(messages.shown().size(), 1);
        const QString text = messages.shown()[0].text;
        EXPECT_TRUE(text.startsWith(c.head)) << text.toStdString();
        EXPECT_FALSE(text.contains(tlsServer.password) || text.contains(plainServer.password));
        EXPECT_EQ(dm.MyConnection1.isConnected(), c.started);
        EXPECT_FALSE(dm.MyLoja.isConnected() && dm.MyLoja.tlsCipher().isEmpty());
    }
}

// The server's certificate changes while the program runs (another machine answering at the server's
// address): the session lost and opened again is refused, and the clerk reads which database, what did
// not match and that nothing was stored.
TEST_F(SecureConnection, ACertificateThatChangesWhileWorkingIsRefusedOnTheNextSession)
{
    test::ScriptedMessages messages;
    app::TDM dm;
    ASSERT_TRUE(dm.start(writeIni(everySection(verified(chain->authority)))));
    ASSERT_FALSE(dm.MyConnection1.tlsCipher().isEmpty());
    chain->server.present(chain->otherName, chain->authority);
    chain->server.admin()->execute(u"KILL CONNECTION "_s + QString::number(dm.MyConnection1.threadId()));
    try {
        dm.MyConnection1.selectValue(u"SELECT COUNT(*) FROM configuracao"_s);
        ADD_FAILURE() << "read through a server that could not be verified";
    } catch (const db::Error& e) {
        EXPECT_TRUE(e.message().startsWith(
            u"O banco de dados da seção [LOCAL] do Admin.ini (servidor 127.0.0.1, porta %1) não pôde ser "
            "aberto: conexão segura recusada: o nome do servidor (127.0.0.1) não confere com o do "
            "certificado "
            "que ele apresentou.\nNada foi gravado por esta operação: confira com o administrador a conexão "
            "segura (TLS, TLSCA, TLSCERTIFICADO, TLSCHAVE) dessa seção do Admin.ini.\n\n("_s.arg(
                chain->server.params().port)))
            << e.message().toStdString();
    }
    EXPECT_FALSE(dm.MyConnection1.isConnected());
}

// An account that the server opens only to a workstation showing a certificate of the chain's authority
// (REQUIRE X509): with TLSCERTIFICADO and TLSCHAVE the session opens encrypted; without them the server
// refuses the account.
TEST_F(SecureConnection, AWorkstationCertificateOpensAnAccountThatRequiresOne)
{
    db::ConnectionParams server = chain->server.params();
    server.user = u"caixa"_s;
    server.password = chain->workstationPassword;
    const struct
    {
        const char* name;
        QString keys;
        bool opens;
    } cases[] = {
        {"with the workstation's certificate",
         verified(chain->authority) + u"TLSCERTIFICADO=%1\nTLSCHAVE=%2\n"_s.arg(chain->workstation.certFile,
                                                                                chain->workstation.keyFile),
         true},
        {"without it", verified(chain->authority), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const app::Settings settings =
            app::Settings::read(app::IniFile::fromText(section(u"LOCAL"_s, server, chain->database, c.keys)));
        ASSERT_TRUE(settings.invalidValues.isEmpty()) << settings.invalidValues.join(u'\n').toStdString();
        db::Connection connection(u"caixa"_s);
        connection.setParams(app::connectionParams(settings.LOCAL));
        try {
            connection.connect();
            EXPECT_TRUE(c.opens);
            EXPECT_FALSE(sessionCipher(connection).isEmpty());
        } catch (const db::Error& e) {
            EXPECT_FALSE(c.opens) << e.message().toStdString();
            EXPECT_EQ(db::connectFailure(e.code()), db::ConnectFailure::AccountRefused)
                << e.message().toStdString();
        }
    }
}
