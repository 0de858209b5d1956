#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <stdexcept>

namespace ardeno::app {
struct Settings;
}

namespace ardeno::fiscal {

// Where and how the GTIN registry is consulted: Admin.ini [CERTIFICADO].
struct GtinSettings
{
    QString url;         // URLGTIN: the service address
    QString certificate; // Caminho: the store's certificate (PKCS#12 / PFX)
    QString password;    // senha
    QString caFile;      // CAGTIN: CA bundle checking the service (empty: the system's)
    QString saveFolder;  // Salvargetin: where the request and answer of each consultation are saved
    int timeoutMs = 12000; // TEMPOGTIN

    static GtinSettings from(const app::Settings& settings);
};

// The registry's answer (retConsGTIN) as the window shows it.
struct GtinAnswer
{
    int cStat = 0;
    QString xMotivo;
    QString xProd;
    QString ncm;
    QString cest;      // up to three codes, joined by ", "
    QDateTime dhResp;  // when the registry answered (as it says), else when the answer arrived
    bool fromCache = false;

    // "cStat : xMotivo"; an answer repeated from the cache says so after it.
    QString motivo() const;
};

// A consultation that did not get an answer: no certificate, wrong password, no connection, time-out,
// an answer that is not a retConsGTIN. The text is the message shown to the user.
class GtinError : public std::runtime_error
{
public:
    explicit GtinError(const QString& message)
        : std::runtime_error(message.toStdString())
    {}
};

// The GTIN registry's web service (ccgConsGTIN): SOAP 1.2 over HTTPS on libcurl with the store's
// PKCS#12 client certificate (OpenSSL's legacy provider is loaded, so certificates with the old RC2/3DES
// encryption open too); the answer read with QXmlStreamReader.
//
// The registry blocks callers who repeat the same consultation: each GTIN's answer is kept in memory for
// a day and a repeated consultation is answered from it (fromCache). Safe to call from a worker thread.
class GtinClient
{
public:
    explicit GtinClient(GtinSettings settings);

    // Consults one GTIN (the text unchanged); raises GtinError when no answer came.
    GtinAnswer consult(const QString& gtin);

    static QByteArray requestBody(const QString& gtin);
    // Reads a SOAP answer; raises GtinError when it holds no retConsGTIN.
    static GtinAnswer parseAnswer(const QByteArray& xml);
    // Forgets every kept answer (tests).
    static void clearCache();

private:
    QByteArray post(const QString& gtin, const QByteArray& body);
    void checkCertificate() const;
    void save(const QString& gtin, const QString& suffix, const QByteArray& data) const;

    GtinSettings m_settings;
};

} // namespace ardeno::fiscal
