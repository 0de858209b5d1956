/*
 * Turns an Admin.ini connection section into driver parameters and wording for the clerk, applies
 * them to a connection, and builds the failure messages that name the section, server and port.
 * connectionParams fills the parameters. configureConnection closes a connection and hands it
 * those parameters together with the text from sectionDatabase, and both connectionFailure forms
 * reuse that same text. applyRetryRule keeps a counter owned by the caller and uses it to choose
 * between a silent reconnect and raising.
 */
#include "ConnectionSections.h"

using namespace Qt::StringLiterals;

namespace ardeno::app {

namespace {
// The number of losses retried before the rule raises; the counter runs from 0 to 5.
constexpr int kSilentRetries = 5;
} // namespace

db::ConnectionParams connectionParams(const ConnectionSection& section, bool pooling)
{
    db::ConnectionParams p;
    p.host = section.SERVIDOR;
    p.port = section.PORTA;
    p.database = section.BANCO;
    p.user = section.USUARIO;
    p.password = section.SENHA;
    p.connectTimeout = kConnectTimeout;
    p.pooling = pooling;
    // The clerk's messages name the Admin.ini keys that mend what the server refused.
    p.wording.tlsRequired = u"que a seção exige (TLS=S)"_s;
    p.wording.tlsAuthority = u" (TLSCA)"_s;
    p.wording.tlsFiles =
        u"os arquivos de certificado da seção não puderam ser usados (TLSCA, TLSCERTIFICADO, TLSCHAVE)"_s;
    p.wording.accountAdvice =
        u"confira com o administrador a conta (USUARIO e SENHA) dessa seção do Admin.ini."_s;
    p.wording.databaseAdvice =
        u"confira com o administrador o nome do banco (BANCO) dessa seção do Admin.ini."_s;
    p.wording.secureAdvice =
        u"confira com o administrador a conexão segura (TLS, TLSCA, TLSCERTIFICADO, TLSCHAVE) dessa seção do "
        "Admin.ini."_s;
    p.tls.required = section.tlsRequired();
    // The certificate files are passed on only when the section asks for TLS; otherwise they stay
    // empty, whatever the section holds.
    if (p.tls.required) {
        p.tls.caFile = section.TLSCA.trimmed();
        p.tls.certFile = section.TLSCERTIFICADO.trimmed();
        p.tls.keyFile = section.TLSCHAVE.trimmed();
    }
    return p;
}

void configureConnection(db::Connection& connection, const QString& name, const ConnectionSection& section,
                         bool pooling)
{
    connection.disconnect();
    connection.setParams(connectionParams(section, pooling));
    connection.setDescription(sectionDatabase(name, section));
}

// "banco de dados da seção [LOCAL] do Admin.ini (servidor 10.0.0.5, porta 3306)"
QString sectionDatabase(const QString& section, const ConnectionSection& settings)
{
    // An empty server shows as not informed, and a port of 0 or less shows as the default: PORTA=0
    // gives "porta padrão".
    const QString server = settings.SERVIDOR.isEmpty() ? u"(não informado)"_s : settings.SERVIDOR;
    const QString port = settings.PORTA > 0 ? QString::number(settings.PORTA) : u"padrão"_s;
    return u"banco de dados da seção [%1] do Admin.ini (servidor %2, porta %3)"_s.arg(section, server, port);
}

QString connectionFailure(const QString& section, const ConnectionSection& settings)
{
    return u"Não foi possível conectar ao "_s + sectionDatabase(section, settings) + u".\n\n"_s;
}

QString connectionFailure(const QString& section, const ConnectionSection& settings, const db::Error& error)
{
    return u"Não foi possível conectar ao %1: %2.\n\n(%3)"_s.arg(
        sectionDatabase(section, settings), db::connectFailureReason(error), db::connectFailureDetail(error));
}

void applyRetryRule(int& counter, db::RetryAction& action)
{
    // Starting from 0, losses one to five raise the counter to 5 and reconnect; the sixth finds 5,
    // resets it to 0 and raises.
    if (counter < kSilentRetries) {
        ++counter;
        action = db::RetryAction::ReconnectExecute;
    } else {
        counter = 0;
        action = db::RetryAction::Raise;
    }
}

} // namespace ardeno::app
