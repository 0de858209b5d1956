/*
 * Tests the GTIN consultation window and its client against a canned HTTPS service that demands a
 * client certificate. SetUpTestSuite builds a throwaway CA, a server certificate and the store's
 * PKCS#12 files with openssl, then starts the service script and reads its port. Every test starts
 * with an empty answer cache, and settings() points the client at that service. open() shows a
 * window and waits for its consultation on show, and boxes() reads the four result fields for
 * comparison.
 */
#include "fiscal/GtinClient.h"
#include "fiscal/TFrmGetin.h"
#include "support/ScriptedMessages.h"
#include "support/Widgets.h"

#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace ardeno;
using fiscal::GtinSettings;
using fiscal::TFrmGetin;

namespace {

// The cases below expect these answers from the canned service: a product for the first, the 9494
// rejection for the second, and for the third no answer within the 1.5-second timeout.
const QString found = u"7891000100103"_s;
const QString notFound = u"7890000000017"_s;
const QString slow = u"7891000999993"_s;

// Runs openssl in the folder; fails the test on an error.
void openssl(const QString& folder, const QStringList& arguments)
{
    QProcess p;
    p.setWorkingDirectory(folder);
    p.start(u"openssl"_s, arguments);
    // Waits up to 60 seconds; on a nonzero exit, the failure message shows the command line and
    // openssl's standard error.
    ASSERT_TRUE(p.waitForFinished(60000));
    ASSERT_EQ(p.exitCode(), 0) << arguments.join(u' ').toStdString() << "\n"
                               << p.readAllStandardError().toStdString();
}

// A test CA, the server's certificate for 127.0.0.1, the store's certificate as PKCS#12 with a password
// (modern and legacy RC2 encryption), and the canned service on a free port requiring that certificate.
class GtinTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // The folder lasts for the whole suite, and deleting it in TearDownTestSuite removes every
        // key and certificate.
        s_dir = new QTemporaryDir;
        const QString d = s_dir->path();
        const auto req = [&d](const QString& name, const QString& subject) {
            openssl(d, {u"req"_s, u"-newkey"_s, u"rsa:2048"_s, u"-nodes"_s, u"-keyout"_s, name + u".key"_s,
                        u"-out"_s, name + u".csr"_s, u"-subj"_s, subject});
        };
        // A self-signed CA valid for two days; -nodes leaves every key unencrypted, so neither
        // openssl nor the server asks for a passphrase.
        openssl(d, {u"req"_s, u"-x509"_s, u"-newkey"_s, u"rsa:2048"_s, u"-nodes"_s, u"-keyout"_s, u"ca.key"_s,
                    u"-out"_s, u"ca.pem"_s, u"-days"_s, u"2"_s, u"-subj"_s, u"/CN=Ardeno Teste CA"_s});
        req(u"server"_s, u"/CN=127.0.0.1"_s);
        req(u"client"_s, u"/CN=LOJA TESTE:00000000000191"_s);
        QFile ext(d + u"/server.ext"_s);
        ASSERT_TRUE(ext.open(QIODevice::WriteOnly));
        // The URL names the host by IP, so the server certificate needs this IP subjectAltName to
        // pass the client's host check.
        ext.write("subjectAltName=IP:127.0.0.1\n");
        ext.close();
        // -CAcreateserial creates the serial file on the first signing, and the second signing
        // reuses it.
        const QStringList sign = {
            u"x509"_s,  u"-req"_s, u"-CA"_s, u"ca.pem"_s, u"-CAkey"_s, u"ca.key"_s, u"-CAcreateserial"_s,
            u"-days"_s, u"2"_s};
        openssl(d, sign + QStringList{u"-in"_s, u"server.csr"_s, u"-out"_s, u"server.pem"_s, u"-extfile"_s,
                                      u"server.ext"_s});
        openssl(d, sign + QStringList{u"-in"_s, u"client.csr"_s, u"-out"_s, u"client.pem"_s});
        const QStringList pkcs12 = {u"pkcs12"_s, u"-export"_s,    u"-in"_s,      u"client.pem"_s,
                                    u"-inkey"_s, u"client.key"_s, u"-passout"_s, u"pass:segredo"_s};
        openssl(d, pkcs12 + QStringList{u"-out"_s, u"client.pfx"_s});
        // -legacy writes the older RC2 encryption, which the second case of the first test must
        // still open.
        openssl(d, pkcs12 + QStringList{u"-legacy"_s, u"-out"_s, u"legacy.pfx"_s});

        s_server = new QProcess;
        // The server's standard error goes to the test's own, which keeps standard output for the
        // port line alone.
        s_server->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        s_server->start(u"/usr/bin/python3"_s, {QStringLiteral(ARDENO_GTIN_SERVER), d + u"/server.pem"_s,
                                                d + u"/server.key"_s, d + u"/ca.pem"_s});
        ASSERT_TRUE(s_server->waitForStarted(10000));
        ASSERT_TRUE(s_server->waitForReadyRead(10000));
        // The service's first output line is its port; text that is not a number gives 0, which
        // the next assertion rejects.
        s_port = s_server->readLine().trimmed().toInt();
        ASSERT_GT(s_port, 0);
    }

    static void TearDownTestSuite()
    {
        if (s_server) {
            s_server->kill();
            // Waits after the kill so the process has ended before the QProcess is deleted.
            s_server->waitForFinished();
        }
        delete s_server;
        delete s_dir;
    }

    // clearCache is static, so cached answers outlive each window; without this, one test's
    // answers would leak into the next.
    void SetUp() override { fiscal::GtinClient::clearCache(); }

    static GtinSettings settings(const QString& pfx = u"client.pfx"_s)
    {
        GtinSettings s;
        s.url = u"https://127.0.0.1:%1/ws/ccgConsGTIN/ccgConsGTIN.asmx"_s.arg(s_port);
        s.certificate = s_dir->path() + u'/' + pfx;
        s.password = u"segredo"_s;
        s.caFile = s_dir->path() + u"/ca.pem"_s;
        // 1500 ms is the value behind the "1.5 segundos" text expected in the time-out case.
        s.timeoutMs = 1500;
        return s;
    }

    // The window opened on the GTIN, after its consultation of the first show.
    static std::unique_ptr<TFrmGetin> open(const GtinSettings& s, const QString& gtin)
    {
        auto window = std::make_unique<TFrmGetin>(s);
        window->setGtin(gtin);
        window->show();
        // qWaitFor runs the event loop for up to 15 seconds; if it times out, the failure is
        // recorded but the window is still returned.
        EXPECT_TRUE(QTest::qWaitFor([&] { return window->consultedOnShow(); }, 15000));
        return window;
    }

    static QStringList boxes(TFrmGetin& w)
    {
        // The order is description, NCM, CEST, then the return text, the same order as each Case's
        // shown list.
        return {
            test::child<QLineEdit>(w, u"EdtDesc"_s)->text(), test::child<QLineEdit>(w, u"EdtNcm"_s)->text(),
            test::child<QLineEdit>(w, u"EdtCest"_s)->text(), test::child<QLineEdit>(w, u"EdtRet"_s)->text()};
    }

    // Records the message boxes the windows raise, so tests can require none or exactly one
    // critical message.
    test::ScriptedMessages m_messages;
    static inline QTemporaryDir* s_dir = nullptr;
    static inline QProcess* s_server = nullptr;
    static inline int s_port = 0;
};

} // namespace

TEST_F(GtinTest, EachAnswerOfTheRegistryFillsTheFourBoxes)
{
    struct Case
    {
        QString gtin;
        QString pfx;
        QStringList shown;
    };
    const Case cases[] = {
        {found,
         u"client.pfx"_s,
         {u"ARMACAO OCULOS ACETATO PRETO"_s, u"90031100"_s, u"2806300, 2806400"_s,
          u"9490 : Consulta realizada com sucesso"_s}},
        // An old certificate with the legacy RC2-40 encryption opens too.
        {found,
         u"legacy.pfx"_s,
         {u"ARMACAO OCULOS ACETATO PRETO"_s, u"90031100"_s, u"2806300, 2806400"_s,
          u"9490 : Consulta realizada com sucesso"_s}},
        {notFound,
         u"client.pfx"_s,
         {QString(), QString(), QString(),
          u"9494 : Rejeição: GTIN não encontrado no Cadastro Centralizado de GTIN"_s}},
        {u"123"_s, u"client.pfx"_s, {QString(), QString(), QString(), u"9491 : Rejeição: GTIN inválido"_s}},
        // An empty bar-code box is consulted as it is.
        {QString(), u"client.pfx"_s, {QString(), QString(), QString(), u"9491 : Rejeição: GTIN inválido"_s}},
    };
    for (const Case& c : cases) {
        // Cleared inside the loop so the legacy certificate case really reaches the service
        // instead of reusing the first case's cached answer.
        fiscal::GtinClient::clearCache();
        const auto window = open(settings(c.pfx), c.gtin);
        EXPECT_EQ(boxes(*window), c.shown) << c.gtin.toStdString() << " " << c.pfx.toStdString();
    }
    EXPECT_TRUE(m_messages.texts().isEmpty()) << m_messages.texts().join(u'|').toStdString();
}

TEST_F(GtinTest, PesquisarReplacesTheBoxesAndARepeatedConsultationIsAnsweredFromTheDaysCache)
{
    const auto window = open(settings(), found);
    // Clearing and then typing into the box drives the window the way a user would before the
    // click.
    test::child<QLineEdit>(*window, u"edtGetin"_s)->clear();
    QTest::keyClicks(test::child<QLineEdit>(*window, u"edtGetin"_s), notFound);
    QTest::mouseClick(test::child<QPushButton>(*window, u"btnPesquisar"_s), Qt::LeftButton);
    EXPECT_EQ(boxes(*window),
              (QStringList{QString(), QString(), QString(),
                           u"9494 : Rejeição: GTIN não encontrado no Cadastro Centralizado de GTIN"_s}));
    // The service is not reached again for a GTIN consulted today.
    GtinSettings unreachable = settings();
    // Port 1 refuses connections, so a filled window here can only come from the cache.
    unreachable.url = u"https://127.0.0.1:1/"_s;
    const auto again = open(unreachable, found);
    EXPECT_EQ(test::child<QLineEdit>(*again, u"EdtDesc"_s)->text(), u"ARMACAO OCULOS ACETATO PRETO"_s);
    // The timestamp in the expected text is replaced with the same instant formatted in the
    // machine's local time zone, so the check holds in any zone.
    EXPECT_EQ(test::child<QLineEdit>(*again, u"EdtRet"_s)->text(),
              u"9490 : Consulta realizada com sucesso (consulta repetida: resposta do Cadastro GTIN de "
              "10/05/2024 14:05:00, guardada por um dia)"_s.replace(
                  u"10/05/2024 14:05:00"_s, QDateTime::fromString(u"2024-05-10T14:05:00-03:00"_s, Qt::ISODate)
                                                .toString(u"dd/MM/yyyy HH:mm:ss"_s)));
    EXPECT_TRUE(m_messages.texts().isEmpty());
}

TEST_F(GtinTest, AFailedConsultationShowsItsMessageAndKeepsTheBoxes)
{
    // Opened before the failures so the final check shows that failing windows leave this window's
    // boxes untouched.
    const auto window = open(settings(), found);
    const QStringList before = boxes(*window);
    struct Case
    {
        QString what;
        std::function<void(GtinSettings&)> change;
        QString gtin;
        QString message; // the beginning of the message
    };
    const Case cases[] = {
        {u"wrong password"_s, [](GtinSettings& s) { s.password = u"errada"_s; }, notFound,
         u"Senha do certificado digital incorreta (Admin.ini, seção [CERTIFICADO], chave senha)."_s},
        {u"no certificate file"_s, [](GtinSettings& s) { s.certificate += u".nao"_s; }, notFound,
         u"Certificado digital não encontrado: "_s},
        {u"refused connection"_s, [](GtinSettings& s) { s.url = u"https://127.0.0.1:1/ws"_s; }, notFound,
         u"Não foi possível conectar ao serviço do Cadastro GTIN (https://127.0.0.1:1/ws): "_s},
        {u"time-out"_s, [](GtinSettings&) {}, slow,
         u"O serviço do Cadastro GTIN não respondeu em 1.5 segundos (tempo esgotado). Tente novamente mais "
         "tarde."_s},
    };
    for (const Case& c : cases) {
        m_messages.clear();
        GtinSettings s = settings();
        c.change(s);
        // Never shown, so no consultation on show runs; only the click below consults.
        TFrmGetin failing(s);
        failing.setGtin(c.gtin);
        const QStringList shown = boxes(failing);
        QElapsedTimer timer;
        timer.start();
        QTest::mouseClick(test::child<QPushButton>(failing, u"btnPesquisar"_s), Qt::LeftButton);
        // The limit applies to every case, so the time-out case must give up near its 1.5 seconds
        // rather than hang.
        EXPECT_LT(timer.elapsed(), 5000) << c.what.toStdString();
        ASSERT_EQ(m_messages.shown().size(), 1) << c.what.toStdString();
        EXPECT_TRUE(m_messages.shown().first().text.startsWith(c.message))
            << c.what.toStdString() << ": " << m_messages.shown().first().text.toStdString();
        EXPECT_EQ(m_messages.shown().first().icon, QMessageBox::Critical);
        // A failed consultation must leave the boxes as they were before the click.
        EXPECT_EQ(boxes(failing), shown);
        // The window must be usable again after the error.
        EXPECT_TRUE(failing.isEnabled());
    }
    EXPECT_EQ(boxes(*window), before);
}

TEST_F(GtinTest, TheRequestIsTheSoap12ConsGtinMessage)
{
    const QByteArray body = fiscal::GtinClient::requestBody(found);
    EXPECT_TRUE(body.contains("<soap12:Envelope xmlns:soap12=\"http://www.w3.org/2003/05/soap-envelope\">"));
    EXPECT_TRUE(
        body.contains("<ccgConsGTIN xmlns=\"http://www.portalfiscal.inf.br/nfe/wsdl/ccgConsGtin\">"
                      "<nfeDadosMsg><consGTIN versao=\"1.00\" xmlns=\"http://www.portalfiscal.inf.br/nfe\">"
                      "<GTIN>7891000100103</GTIN></consGTIN></nfeDadosMsg></ccgConsGTIN>"));
    // An answer that is not the expected SOAP reply raises GtinError instead of giving empty
    // fields.
    EXPECT_THROW(fiscal::GtinClient::parseAnswer("<html>erro</html>"), fiscal::GtinError);
}

// Not a check: with ARDENO_SCREENSHOTS=<folder> (run under Xvfb), saves the GTIN window with a found
// product as a PNG file.
TEST_F(GtinTest, Screenshot)
{
    const QString folder = qEnvironmentVariable("ARDENO_SCREENSHOTS");
    // Without the variable the test is skipped, so ordinary runs write no files.
    if (folder.isEmpty())
        GTEST_SKIP() << "ARDENO_SCREENSHOTS not set";
    const auto window = open(settings(), found);
    // A short wait lets the window paint before it is grabbed.
    QTest::qWait(300);
    window->grab().save(folder + u"/gtin-window.png"_s);
}
