/*
 * Consults the GTIN registry for one code and keeps each answer in a process-wide map. consult
 * first looks in that map under cacheMutex. On a miss, or an entry older than a day, it checks the
 * certificate file, builds the SOAP body, saves it when a folder is set, posts it with libcurl,
 * saves the reply, parses it and stores the parsed answer with the current time. Every failure on
 * that path is a GtinError whose text is the user's message, and a failure leaves the map
 * unchanged. libcurl's global setup runs once, from the first constructor.
 */
#include "GtinClient.h"

#include "app/Settings.h"
#include "platform/System.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <curl/curl.h>
#include <mutex>

using namespace Qt::StringLiterals;

namespace ardeno::fiscal {

namespace {

// A day in seconds (86400). consult tests the age with strict less-than, so an entry stored
// exactly 86400 s ago is already stale.
constexpr qint64 cacheSeconds = qint64{24} * 60 * 60;

// One kept answer with the moment it was stored. The age test uses stored, never the registry's
// dhResp.
struct CacheEntry
{
    GtinAnswer answer;
    QDateTime stored;
};

// Guards every access to the map returned by cache(). The map is a function-local static, built on
// first use and shared by all GtinClient objects.
std::mutex cacheMutex;
QHash<QString, CacheEntry>& cache()
{
    static QHash<QString, CacheEntry> entries;
    return entries;
}

// libcurl once per process, and what the system's TLS needs to read the store's certificate.
void initialiseOnce()
{
    static std::once_flag once;
    std::call_once(once, [] {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        platform::prepareClientCertificates();
    });
}

// libcurl write callback: appends each chunk to the QByteArray given as WRITEDATA and returns the
// byte count. Returning less would make libcurl abort the transfer with a write error.
size_t collect(char* data, size_t size, size_t count, void* target)
{
    const size_t bytes = size * count;
    static_cast<QByteArray*>(target)->append(data, static_cast<qsizetype>(bytes));
    return bytes;
}

// Let post release the easy handle and header list on every exit, including the throws after
// curl_easy_perform.
struct CurlDeleter
{
    void operator()(CURL* c) const { curl_easy_cleanup(c); }
};
struct SlistDeleter
{
    void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};

} // namespace

// Copies the Admin.ini values across. A TEMPOGTIN of zero or below falls back to 12000 ms, e.g. 0
// gives 12000 and 5000 stays 5000.
GtinSettings GtinSettings::from(const app::Settings& s)
{
    GtinSettings out;
    out.url = s.URLGTIN;
    out.certificate = s.Caminho;
    out.password = s.senha;
    out.caFile = s.CAGTIN;
    out.saveFolder = s.Salvargetin;
    out.timeoutMs = s.TEMPOGTIN > 0 ? s.TEMPOGTIN : 12000;
    return out;
}

QString GtinAnswer::motivo() const
{
    // With cStat 42 and xMotivo "X" this gives "42 : X"; a cached answer gets the note with dhResp
    // appended.
    QString text = QString::number(cStat) + u" : "_s + xMotivo;
    if (fromCache)
        text += u" (consulta repetida: resposta do Cadastro GTIN de %1, guardada por um dia)"_s.arg(
            dhResp.toString(u"dd/MM/yyyy HH:mm:ss"_s));
    return text;
}

GtinClient::GtinClient(GtinSettings settings)
    : m_settings(std::move(settings))
{
    // Every constructor passes the once flag, so only the first client made in the process does
    // the libcurl and certificate setup.
    initialiseOnce();
}

QByteArray GtinClient::requestBody(const QString& gtin)
{
    // Escaping keeps characters such as < or & in the typed text from breaking the envelope's XML.
    QString escaped = gtin.toHtmlEscaped();
    return (u"<?xml version=\"1.0\" encoding=\"utf-8\"?>"
            "<soap12:Envelope xmlns:soap12=\"http://www.w3.org/2003/05/soap-envelope\"><soap12:Body>"
            "<ccgConsGTIN xmlns=\"http://www.portalfiscal.inf.br/nfe/wsdl/ccgConsGtin\"><nfeDadosMsg>"
            "<consGTIN versao=\"1.00\" xmlns=\"http://www.portalfiscal.inf.br/nfe\"><GTIN>"_s +
            escaped +
            u"</GTIN></consGTIN></nfeDadosMsg></ccgConsGTIN></soap12:Body></soap12:Envelope>"_s)
        .toUtf8();
}

GtinAnswer GtinClient::parseAnswer(const QByteArray& xml)
{
    QXmlStreamReader reader(xml);
    GtinAnswer answer;
    bool inAnswer = false;
    bool found = false;
    QString fault;
    QStringList cests;
    // Reads the whole document. Fields count only between the retConsGTIN start and end tags and
    // are matched by local name, so namespace prefixes do not matter.
    while (!reader.atEnd()) {
        reader.readNext();
        // Checked before the start-element filter so leaving retConsGTIN stops the capture;
        // same-named elements after it are ignored.
        if (reader.isEndElement() && reader.name() == u"retConsGTIN")
            inAnswer = false;
        if (!reader.isStartElement())
            continue;
        const QStringView name = reader.name();
        if (name == u"retConsGTIN") {
            inAnswer = found = true;
            continue;
        }
        // SOAP 1.2 carries the fault reason in Text and SOAP 1.1 in faultstring; whichever is read
        // last is kept, even outside retConsGTIN.
        if (name == u"Text" || name == u"faultstring") {
            fault = reader.readElementText(QXmlStreamReader::IncludeChildElements);
            continue;
        }
        if (!inAnswer)
            continue;
        // A cStat that is not a number becomes 0 through toInt. CEST may repeat; each one is
        // collected and joined at the end.
        if (name == u"cStat")
            answer.cStat = reader.readElementText().trimmed().toInt();
        else if (name == u"xMotivo")
            answer.xMotivo = reader.readElementText();
        else if (name == u"xProd")
            answer.xProd = reader.readElementText();
        else if (name == u"NCM")
            answer.ncm = reader.readElementText();
        else if (name == u"CEST")
            cests.append(reader.readElementText());
        else if (name == u"dhResp")
            answer.dhResp = QDateTime::fromString(reader.readElementText(), Qt::ISODate);
    }
    // Success depends on seeing retConsGTIN, not on cStat: any cStat is returned as an answer. The
    // fault text is used only when no retConsGTIN came.
    if (!found) {
        throw GtinError(fault.isEmpty()
                            ? u"O serviço do Cadastro GTIN não devolveu uma resposta reconhecível."_s
                            : u"O serviço do Cadastro GTIN recusou a consulta: "_s + fault.trimmed());
    }
    answer.cest = cests.join(u", "_s);
    // A missing or non-ISO dhResp falls back to now, so motivo() always has a time to show for a
    // cached answer.
    if (!answer.dhResp.isValid())
        answer.dhResp = QDateTime::currentDateTime();
    return answer;
}

void GtinClient::clearCache()
{
    const std::lock_guard lock(cacheMutex);
    cache().clear();
}

GtinAnswer GtinClient::consult(const QString& gtin)
{
    {
        // The lookup uses the exact text, so "123" and " 123" are separate entries. The lock is
        // released before the network work, so other lookups are not held up by a slow request.
        // Two threads missing the same GTIN at once may both post, and the later insert replaces
        // the earlier.
        const std::lock_guard lock(cacheMutex);
        const auto it = cache().constFind(gtin);
        if (it != cache().constEnd() && it->stored.secsTo(QDateTime::currentDateTime()) < cacheSeconds) {
            // The flag is set on a copy, so the stored entry keeps fromCache false.
            GtinAnswer kept = it->answer;
            kept.fromCache = true;
            return kept;
        }
    }
    // The certificate is checked before anything is saved or sent, so a bad certificate leaves no
    // files. The request is saved before post, so it is on disk even when post throws.
    checkCertificate();
    const QByteArray body = requestBody(gtin);
    save(gtin, u"ped-cons"_s, body);
    const QByteArray reply = post(gtin, body);
    save(gtin, u"cons"_s, reply);
    // parseAnswer throws before the insert, so only recognised answers are kept; a failed
    // consultation goes to the service again next time.
    GtinAnswer answer = parseAnswer(reply);
    const std::lock_guard lock(cacheMutex);
    cache().insert(gtin, CacheEntry{answer, QDateTime::currentDateTime()});
    return answer;
}

// The certificate file must exist and open with its password (checked here, so each failure has its own
// message; libcurl would say "could not parse PKCS12 file" for all of them).
void GtinClient::checkCertificate() const
{
    if (m_settings.certificate.isEmpty())
        throw GtinError(u"Certificado digital não configurado: informe o arquivo em Admin.ini, seção "
                        "[CERTIFICADO], chave Caminho."_s);
    QFile file(m_settings.certificate);
    if (!file.exists())
        throw GtinError(u"Certificado digital não encontrado: "_s + m_settings.certificate);
    if (!file.open(QIODevice::ReadOnly))
        throw GtinError(u"Certificado digital sem permissão de leitura: "_s + m_settings.certificate);
    // The whole file is read into memory and passed with the UTF-8 password; each outcome below
    // has its own message.
    switch (platform::checkCertificate(file.readAll(), m_settings.password.toUtf8())) {
    case platform::CertificateCheck::Opened:
        return;
    case platform::CertificateCheck::NotPkcs12:
        throw GtinError(u"O arquivo não é um certificado digital PFX (PKCS#12): "_s + m_settings.certificate);
    case platform::CertificateCheck::WrongPassword:
        throw GtinError(u"Senha do certificado digital incorreta (Admin.ini, seção [CERTIFICADO], chave senha)."_s);
    case platform::CertificateCheck::Unsupported:
        throw GtinError(u"O certificado digital não pôde ser aberto (criptografia não suportada): "_s +
                        m_settings.certificate);
    }
}

QByteArray GtinClient::post(const QString& gtin, const QByteArray& body)
{
    Q_UNUSED(gtin);
    std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
    if (!curl)
        throw GtinError(u"Não foi possível iniciar a consulta ao Cadastro GTIN."_s);
    // SOAP 1.2 carries the action as a Content-Type parameter instead of a SOAPAction header.
    std::unique_ptr<curl_slist, SlistDeleter> headers(curl_slist_append(
        nullptr, "Content-Type: application/soap+xml; charset=utf-8; "
                 "action=\"http://www.portalfiscal.inf.br/nfe/wsdl/ccgConsGtin/ccgConsGTIN\""));
    const QByteArray url = m_settings.url.toUtf8();
    const QByteArray cert = QFile::encodeName(m_settings.certificate);
    const QByteArray password = m_settings.password.toUtf8();
    const QByteArray ca = QFile::encodeName(m_settings.caFile);
    QByteArray reply;
    char error[CURL_ERROR_SIZE] = {};
    CURL* c = curl.get();
    curl_easy_setopt(c, CURLOPT_URL, url.constData());
    curl_easy_setopt(c, CURLOPT_POST, 1L);
    // CURLOPT_POSTFIELDS does not copy the data, so body must outlive curl_easy_perform. It does,
    // being the caller's argument. The explicit size keeps libcurl from measuring it with strlen.
    curl_easy_setopt(c, CURLOPT_POSTFIELDS, body.constData());
    curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());
    curl_easy_setopt(c, CURLOPT_SSLCERT, cert.constData());
    curl_easy_setopt(c, CURLOPT_SSLCERTTYPE, "P12");
    curl_easy_setopt(c, CURLOPT_KEYPASSWD, password.constData());
    // Without a CA file, libcurl verifies the service against its default CA store.
    if (!ca.isEmpty())
        curl_easy_setopt(c, CURLOPT_CAINFO, ca.constData());
    // The same budget bounds the whole transfer and the connect phase alone.
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, static_cast<long>(m_settings.timeoutMs));
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(m_settings.timeoutMs));
    // Keeps libcurl from using signals for its timeouts, which is needed when this runs on a
    // worker thread.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &reply);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, error);
    const CURLcode code = curl_easy_perform(c);
    // The error buffer's specific text is preferred; when libcurl left it empty, the generic text
    // for the code is used.
    const QString detail = QString::fromUtf8(error[0] != 0 ? error : curl_easy_strerror(code));
    switch (code) {
    case CURLE_OK:
        break;
    case CURLE_OPERATION_TIMEDOUT:
        // The 'g' format with 3 digits prints 12000 ms as "12" and 7500 ms as "7.5".
        throw GtinError(u"O serviço do Cadastro GTIN não respondeu em %1 segundos (tempo esgotado). "
                        "Tente novamente mais tarde."_s.arg(m_settings.timeoutMs / 1000.0, 0, 'g', 3));
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
        throw GtinError(u"Não foi possível conectar ao serviço do Cadastro GTIN (%1): %2"_s.arg(m_settings.url,
                                                                                                 detail));
    case CURLE_SSL_CERTPROBLEM:
        throw GtinError(u"O certificado digital foi recusado: "_s + detail);
    default:
        throw GtinError(u"Falha na comunicação com o serviço do Cadastro GTIN (%1): %2"_s.arg(m_settings.url,
                                                                                               detail));
    }
    long status = 0;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
    // A non-200 status still passes when the body holds retConsGTIN, so such an answer is parsed.
    // Without it, e.g. a SOAP fault sent with 500, only the HTTP status is reported.
    if (status != 200 && !reply.contains("retConsGTIN"))
        throw GtinError(u"O serviço do Cadastro GTIN respondeu com o erro HTTP %1."_s.arg(status));
    return reply;
}

// The exchanged documents, when Admin.ini names a folder (Salvargetin): <GTIN>-<time>-ped-cons.xml and
// <GTIN>-<time>-cons.xml. A folder that cannot be written is skipped silently.
void GtinClient::save(const QString& gtin, const QString& suffix, const QByteArray& data) const
{
    if (m_settings.saveFolder.isEmpty())
        return;
    QDir folder(m_settings.saveFolder);
    if (!folder.exists())
        return;
    // Only letters and digits stay in the file name, e.g. "789-12/3" becomes "78912 3" without the
    // space: "789123". The millisecond timestamp separates repeated consultations; the suffix
    // separates request from reply. A folder that does not exist is not created.
    QString name = gtin;
    name.remove(QRegularExpression(u"[^0-9A-Za-z]"_s));
    QFile file(folder.filePath(u"%1-%2-%3.xml"_s.arg(
        name, QDateTime::currentDateTime().toString(u"yyyyMMddHHmmsszzz"_s), suffix)));
    if (file.open(QIODevice::WriteOnly))
        file.write(data);
}

} // namespace ardeno::fiscal
