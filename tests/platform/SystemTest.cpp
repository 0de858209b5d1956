#include "platform/System.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <stdexcept>

using namespace Qt::StringLiterals;
using namespace ardeno;
using platform::CertificateCheck;

namespace {

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// What raw printing raises, or an empty text when it did not raise.
QString rawPrintingError(const QByteArray& bytes, const QString& printer)
{
    try {
        platform::writeRaw(bytes, printer);
    } catch (const std::runtime_error& e) {
        return QString::fromStdString(e.what());
    }
    return {};
}

// The voucher's bytes: ESC/P control codes, a NUL and the top half of the code page arrive untouched.
const QByteArray voucherBytes = QByteArrayLiteral("\x1b@\x0f VALE DE MERCADORIA\r\n\x00\xc7\xc3O\x0c");

} // namespace

TEST(SystemNames, UserAndComputerAreNamedAndTheInstanceKeyIsSafeInAName)
{
    EXPECT_FALSE(platform::userName().isEmpty());
    EXPECT_FALSE(platform::computerName().isEmpty());
    const QString key = platform::userKey();
    EXPECT_FALSE(key.isEmpty());
    EXPECT_TRUE(QRegularExpression(u"^[A-Za-z0-9_.-]+$"_s).match(key).hasMatch()) << key.toStdString();
#ifdef Q_OS_WIN
    // The NetBIOS name the logs and release rows take, whole.
    EXPECT_LE(platform::computerName().size(), 15);
#endif
    // Giving memory back leaves the program as it was.
    platform::trimWorkingSet();
    EXPECT_EQ(platform::userKey(), key);
}

TEST(RawPrinting, BytesReachAFileUnchangedAndAFailureNamesThePrinter)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(u"vale.prn"_s);
    ASSERT_EQ(rawPrintingError(voucherBytes, file), QString());
    EXPECT_EQ(readAll(file), voucherBytes);
    // A second voucher replaces the first.
    ASSERT_EQ(rawPrintingError(QByteArrayLiteral("2"), file), QString());
    EXPECT_EQ(readAll(file), QByteArrayLiteral("2"));

    const QString missing = dir.filePath(u"sem-pasta/vale.prn"_s);
    EXPECT_TRUE(rawPrintingError(voucherBytes, missing).startsWith(u"Impressora "_s + missing + u": "_s));
}

#ifdef Q_OS_WIN
// LPT1 is the printer port. The Wine run maps it to a file, which it reads after this test (Wine keeps the
// port's file to itself while the program runs).
TEST(RawPrinting, BytesReachThePrinterPort)
{
    if (qEnvironmentVariableIsEmpty("ARDENO_TEST_LPT1_MAPPED"))
        GTEST_SKIP() << "LPT1 is not mapped to a file (ARDENO_TEST_LPT1_MAPPED)";
    EXPECT_EQ(rawPrintingError(voucherBytes, u"LPT1"_s), QString());
    // lp:NAME asks for the spooler: a printer that is not installed is refused by name.
    EXPECT_TRUE(rawPrintingError(voucherBytes, u"lp:IMPRESSORA INEXISTENTE"_s)
                    .startsWith(u"Impressora IMPRESSORA INEXISTENTE: "_s));
}
#else
TEST(RawPrinting, ASpoolerQueueThatCannotTakeThePageIsRefusedByName)
{
    // With no spooler command, or no such queue, the clerk reads which printer failed.
    EXPECT_TRUE(rawPrintingError(voucherBytes, u"lp:FILA_INEXISTENTE_ARDENO"_s)
                    .startsWith(u"Impressora lp:FILA_INEXISTENTE_ARDENO: "_s));
}
#endif

// The store's certificates: made here with openssl where it is installed, else taken from the folder in
// ARDENO_TEST_CERTIFICATES (the Wine run makes them on the Linux side).
class Certificates : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_dir = new QTemporaryDir;
        s_folder = qEnvironmentVariable("ARDENO_TEST_CERTIFICATES");
        if (!s_folder.isEmpty())
            return;
        if (QStandardPaths::findExecutable(u"openssl"_s).isEmpty())
            return;
        s_folder = s_dir->path();
        run({u"req"_s, u"-x509"_s, u"-newkey"_s, u"rsa:2048"_s, u"-nodes"_s, u"-keyout"_s, u"client.key"_s,
             u"-out"_s, u"client.pem"_s, u"-days"_s, u"2"_s, u"-subj"_s, u"/CN=LOJA TESTE:00000000000191"_s});
        const QStringList pkcs12 = {u"pkcs12"_s, u"-export"_s,    u"-in"_s,      u"client.pem"_s,
                                    u"-inkey"_s, u"client.key"_s, u"-passout"_s, u"pass:segredo"_s};
        run(pkcs12 + QStringList{u"-out"_s, u"client.pfx"_s});
        run(pkcs12 + QStringList{u"-legacy"_s, u"-out"_s, u"legacy.pfx"_s});
    }
    static void TearDownTestSuite() { delete s_dir; }

    static void run(const QStringList& arguments)
    {
        QProcess p;
        p.setWorkingDirectory(s_folder);
        p.start(u"openssl"_s, arguments);
        ASSERT_TRUE(p.waitForFinished(60000));
        ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    }

    static QTemporaryDir* s_dir;
    static QString s_folder;
};
QTemporaryDir* Certificates::s_dir = nullptr;
QString Certificates::s_folder;

TEST_F(Certificates, APfxOpensOnlyWithItsPasswordWhateverItsEncryption)
{
    if (s_folder.isEmpty())
        GTEST_SKIP() << "no openssl and no ARDENO_TEST_CERTIFICATES";
    const QByteArray modern = readAll(QDir(s_folder).filePath(u"client.pfx"_s));
    const QByteArray legacy = readAll(QDir(s_folder).filePath(u"legacy.pfx"_s));
    ASSERT_FALSE(modern.isEmpty());
    ASSERT_FALSE(legacy.isEmpty());
    struct Case
    {
        const char* name;
        QByteArray file;
        QByteArray password;
        CertificateCheck expected;
    } cases[] = {
        {"AES, right password", modern, "segredo", CertificateCheck::Opened},
        {"RC2-40 (A1 certificates), right password", legacy, "segredo", CertificateCheck::Opened},
        {"AES, wrong password", modern, "errada", CertificateCheck::WrongPassword},
        {"RC2-40, no password", legacy, "", CertificateCheck::WrongPassword},
        {"a PEM file", readAll(QDir(s_folder).filePath(u"client.pem"_s)), "segredo",
         CertificateCheck::NotPkcs12},
        {"nothing", QByteArray(), "segredo", CertificateCheck::NotPkcs12},
    };
    platform::prepareClientCertificates();
    for (const Case& c : cases)
        EXPECT_EQ(platform::checkCertificate(c.file, c.password), c.expected) << c.name;
}

TEST(ConfigurationAccess, AReadableFileIsReadableAndAMissingOneIsNot)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"Admin.ini"_s);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    EXPECT_TRUE(platform::readable(path));
    EXPECT_FALSE(platform::readable(dir.filePath(u"nenhum.ini"_s)));
    EXPECT_FALSE(platform::configurationGroup().isEmpty());
}
