/*
 * Builds the program's Settings from an IniFile, section by section, and keeps each field's preset
 * value when its key is missing. A private Reader holds the current section name, so each group of
 * reads must follow its section() call. It converts ports, time limits and yes/no flags, and for
 * any value it refuses it appends a message to invalidValues instead of throwing. After the
 * reading, checkTls validates the TLS keys of the connection sections, skipping inheriting
 * sections whose keys match [LOCAL].
 */
#include "Settings.h"

#include "IniFile.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace ardeno::app {

namespace {

// Reads keys from whichever section was last named by section(); it keeps only a reference, so the
// IniFile must outlive it.
class Reader
{
public:
    explicit Reader(const IniFile& ini)
        : m_ini(ini)
    {}
    void section(const QString& name) { m_section = name; }
    // The field's current value serves as the default, so a missing key leaves the field as it
    // was.
    void text(QString& value, const QString& key) { value = m_ini.readString(m_section, key, value); }
    void integer(int& value, const QString& key) { value = m_ini.readInteger(m_section, key, value); }
    // A port: empty takes the default one; anything else must be a number from 1 to 65535.
    void port(int& value, const QString& key, QStringList& invalid)
    {
        const QString text = m_ini.readString(m_section, key, QString()).trimmed();
        if (text.isEmpty())
            return;
        bool ok = false;
        const int n = text.toInt(&ok, 10);
        // An invalid port leaves the value unchanged and only records a message, so PORTA=70000
        // and PORTA=abc both keep the default. The text echoed in the message is cut to 40
        // characters.
        if (!ok || n < 1 || n > 65535) {
            invalid << u"%1=%2 na seção [%3] do Admin.ini não é uma porta válida: informe um número de 1 a "
                       "65535, ou deixe em branco para a porta padrão."_s.arg(key, text.left(40), m_section);
            return;
        }
        value = n;
    }
    // A time limit in seconds: empty takes the default one; anything else must be a whole number from 1
    // to 600 (a limit of 0 or a text would let a server that does not answer keep the clerk waiting).
    void seconds(int& value, const QString& key, QStringList& invalid)
    {
        const QString text = m_ini.readString(m_section, key, QString()).trimmed();
        if (text.isEmpty())
            return;
        bool ok = false;
        const int n = text.toInt(&ok, 10);
        if (!ok || n < 1 || n > 600) {
            // The message quotes the value the field still holds, which is the default it will
            // keep.
            invalid
                << u"%1=%2 na seção [%3] do Admin.ini não é um tempo válido: informe um número de segundos "
                   "de 1 a 600, ou deixe em branco para o tempo padrão (%4)."_s
                       .arg(key, text.left(40), m_section)
                       .arg(value);
            return;
        }
        value = n;
    }
    // Converted to yes/no when read: only the text "1" is yes.
    void flag(bool& value, const QString& key)
    {
        // For a missing key, the current value is passed back as "1" or "0", so the field keeps
        // it; "S", "true" and "2" all read as no.
        value = m_ini.readString(m_section, key, value ? u"1"_s : u"0"_s) == u"1";
    }
    void connection(ConnectionSection& c, QStringList& invalid)
    {
        // The same nine keys are read for every connection section, into whichever
        // ConnectionSection is passed.
        port(c.PORTA, u"PORTA"_s, invalid);
        text(c.SERVIDOR, u"SERVIDOR"_s);
        text(c.BANCO, u"BANCO"_s);
        text(c.USUARIO, u"USUARIO"_s);
        text(c.SENHA, u"SENHA"_s);
        text(c.TLS, u"TLS"_s);
        text(c.TLSCA, u"TLSCA"_s);
        text(c.TLSCERTIFICADO, u"TLSCERTIFICADO"_s);
        text(c.TLSCHAVE, u"TLSCHAVE"_s);
    }

private:
    const IniFile& m_ini;
    QString m_section;
};

bool sameTls(const ConnectionSection& a, const ConnectionSection& b)
{
    // Compares the four TLS keys exactly as read; any difference makes an inheriting section be
    // checked on its own.
    return a.TLS == b.TLS && a.TLSCA == b.TLSCA && a.TLSCERTIFICADO == b.TLSCERTIFICADO &&
           a.TLSCHAVE == b.TLSCHAVE;
}

// The TLS keys of a connection section: a value that would leave the link in clear text when the file
// seems to ask for TLS, or a file that cannot be read, stops the start instead.
void checkTls(const ConnectionSection& c, const QString& section, QStringList& invalid)
{
    const QString tls = c.TLS.trimmed();
    // Only an empty value, "S" or "N" passes; "s" and "sim" are refused, and the check stops
    // there, so no file messages follow.
    if (!tls.isEmpty() && tls != u"S" && tls != u"N") {
        invalid << u"TLS=%1 na seção [%2] do Admin.ini não é válido: informe S para exigir conexão segura "
                   "(TLS) com o servidor, ou N para não usar."_s.arg(tls.left(40), section);
        return;
    }
    const struct
    {
        QStringView key;
        const QString& value;
    } files[] = {{u"TLSCA", c.TLSCA}, {u"TLSCERTIFICADO", c.TLSCERTIFICADO}, {u"TLSCHAVE", c.TLSCHAVE}};
    // With TLS unset, each certificate file that is given earns its own message asking for TLS=S
    // or TLS=N.
    if (tls.isEmpty()) {
        for (const auto& f : files)
            if (!f.value.trimmed().isEmpty())
                invalid << u"%1 na seção [%2] do Admin.ini só vale com conexão segura: acrescente TLS=S "
                           "nessa seção (ou TLS=N para não usar)."_s.arg(f.key.toString(), section);
        return;
    }
    // With TLS=N, the file keys are ignored entirely.
    if (tls != u"S")
        return;
    // Giving exactly one of the certificate and the key is an error; giving both or neither
    // passes.
    if (c.TLSCERTIFICADO.trimmed().isEmpty() != c.TLSCHAVE.trimmed().isEmpty())
        invalid << u"TLSCERTIFICADO e TLSCHAVE na seção [%1] do Admin.ini vão juntos: informe os dois (o "
                   "certificado desta estação e a sua chave) ou nenhum."_s.arg(section);
    for (const auto& f : files) {
        if (f.value.trimmed().isEmpty())
            continue;
        const QFileInfo file(f.value.trimmed());
        // Each named file, the authority file included, must be a regular file that this account
        // can read.
        if (!file.isFile() || !file.isReadable())
            invalid << u"O arquivo %1 (%2 na seção [%3] do Admin.ini) não existe ou não pode ser lido por "
                       "esta conta."_s.arg(f.value.trimmed(), f.key.toString(), section);
    }
}

} // namespace

Settings Settings::read(const IniFile& ini)
{
    Settings s;
    Reader r(ini);
    r.section(u"LOCAL"_s);
    r.connection(s.LOCAL, s.invalidValues);
    r.text(s.SENHAALTERACAOPRODUTO, u"SENHAALTERACAOPRODUTO"_s);
    r.text(s.SENHAALTERAESTOQUE, u"SENHAALTERAESTOQUE"_s);
    r.text(s.ALTERAESTOQUE, u"ALTERAESTOQUE"_s);
    r.text(s.CONTROLAALTERACAOESTOQUE, u"CONTROLAALTERACAOESTOQUE"_s);
    r.text(s.SENHACAIXA, u"SENHACAIXA"_s);
    r.text(s.VISUALIZARPRECOCUSTO, u"VISUALIZARPRECOCUSTO"_s);
    r.text(s.EXCLUSAOLIBERADAPRODUTO, u"EXCLUSAOLIBERADAPRODUTO"_s);

    r.section(u"LOJA"_s);
    r.connection(s.LOJA, s.invalidValues);
    r.text(s.TABELAESTOQUE, u"TABELAESTOQUE"_s);

    r.section(u"GERENCIA"_s);
    r.connection(s.GERENCIA, s.invalidValues);

    r.section(u"TARSIO"_s);
    r.connection(s.TARSIO, s.invalidValues);
    r.text(s.TABELA, u"TABELA"_s);

    r.section(u"GERAL"_s);
    r.text(s.ENVIAEMAILEXTERNO, u"ENVIAEMAILEXTERNO"_s);
    r.text(s.ENVIAEMAIL, u"ENVIAEMAIL"_s);
    r.text(s.ENVIAALTERACAOCAIXA, u"ENVIAALTERACAOCAIXA"_s);
    r.text(s.EMAILALTERAESTOQUE, u"EMAILALTERAESTOQUE"_s);
    r.text(s.EMAIL1, u"EMAIL1"_s);
    r.text(s.EMAIL2, u"EMAIL2"_s);
    r.text(s.EMAIL3, u"EMAIL3"_s);
    r.text(s.CONTATO1, u"CONTATO1"_s);
    r.text(s.CONTATO2, u"CONTATO2"_s);
    r.text(s.CONTATO3, u"CONTATO3"_s);
    r.text(s.PORTA, u"PORTA"_s);
    r.flag(s.SSL, u"SSL"_s);
    r.flag(s.TLS, u"TLS"_s);
    r.text(s.RELATORIOPRODUTOSVENDIDOS, u"RELATORIOPRODUTOSVENDIDOS"_s);
    r.text(s.RELATORIOMINIMO, u"RELATORIOMINIMO"_s);
    r.text(s.RELATORIOVENDASVENDEDOR, u"RELATORIOVENDASVENDEDOR"_s);
    r.text(s.RELATORIOPRODUTOGRUPO, u"RELATORIOPRODUTOGRUPO"_s);
    r.text(s.RELATORIORECEBERENTRADADIA, u"RELATORIORECEBERENTRADADIA"_s);
    r.text(s.RELATORIORECEBERNODIA, u"RELATORIORECEBERNODIA"_s);
    r.text(s.ENTRADAPRODUTOS, u"ENTRADAPRODUTOS"_s);
    r.text(s.NAOHABILITADO01, u"NAOHABILITADO01"_s);
    r.text(s.CAIXAAUTORIZADO01, u"CAIXAAUTORIZADO01"_s);
    r.text(s.CAIXAAUTORIZADO02, u"CAIXAAUTORIZADO02"_s);
    r.text(s.IMPRESSORAVALE, u"IMPRESSORAVALE"_s);
    // Read a second time, with the same default: this reading is the one kept.
    s.EMAILALTERAESTOQUE = u"S"_s;
    // A missing key therefore gives "S", whatever the earlier reading left.
    r.text(s.EMAILALTERAESTOQUE, u"EMAILALTERAESTOQUE"_s);

    r.section(u"CERTIFICADO"_s);
    r.text(s.SCHEMAS, u"SCHEMAS"_s);
    r.text(s.Salvargetin, u"Salvargetin"_s);
    r.text(s.Caminho, u"Caminho"_s);
    r.text(s.senha, u"senha"_s);
    r.text(s.URLGTIN, u"URLGTIN"_s);
    r.text(s.CAGTIN, u"CAGTIN"_s);
    // TEMPOGTIN goes through readInteger, so a value that is not numeric becomes 0, not the
    // preset.
    r.integer(s.TEMPOGTIN, u"TEMPOGTIN"_s);

    r.section(u"SMTP"_s);
    r.text(s.SMTP.SERVIDOR, u"SERVIDOR"_s);
    r.text(s.SMTP.SENHA, u"SENHA"_s);
    r.text(s.SMTP.REMETENTE, u"REMETENTE"_s);
    r.text(s.SMTP.REMETENTEALTERACAO, u"REMETENTEALTERACAO"_s);
    r.text(s.SMTP.USUARIO, u"USUARIO"_s);
    r.text(s.SMTP.CERTIFICADOS, u"CERTIFICADOS"_s);
    // Both SMTP time limits must be from 1 to 600 seconds; an invalid one keeps its preset and
    // adds a message.
    r.seconds(s.SMTP.TEMPOCONEXAO, u"TEMPOCONEXAO"_s, s.invalidValues);
    r.seconds(s.SMTP.TEMPOTOTAL, u"TEMPOTOTAL"_s, s.invalidValues);

    // Starting from a copy of [LOCAL] means every key missing in [CORRECAOGRUPOS] takes LOCAL's
    // value, the port and TLS keys included.
    s.CORRECAOGRUPOS = s.LOCAL;
    r.section(u"CORRECAOGRUPOS"_s);
    r.connection(s.CORRECAOGRUPOS, s.invalidValues);

    // [CANCELAMENTO] inherits from [LOCAL] the same way; [LOCAL] is read first, so the copy
    // already holds its final values.
    s.CANCELAMENTO = s.LOCAL;
    r.section(u"CANCELAMENTO"_s);
    r.connection(s.CANCELAMENTO, s.invalidValues);

    // A section that takes its TLS keys from [LOCAL] is said once, under [LOCAL].
    const struct
    {
        QStringView name;
        const ConnectionSection& section;
        bool inherits = false;
    } sections[] = {{u"LOCAL", s.LOCAL, false},
                    {u"LOJA", s.LOJA, false},
                    {u"GERENCIA", s.GERENCIA, false},
                    {u"TARSIO", s.TARSIO, false},
                    {u"CORRECAOGRUPOS", s.CORRECAOGRUPOS, true},
                    {u"CANCELAMENTO", s.CANCELAMENTO, true}};
    // An inheriting section whose TLS keys equal LOCAL's would only repeat LOCAL's messages, so it
    // is skipped; any section that changes a TLS key is checked on its own.
    for (const auto& c : sections)
        if (!c.inherits || !sameTls(c.section, s.LOCAL))
            checkTls(c.section, c.name.toString(), s.invalidValues);
    // Refused values come back in invalidValues rather than as an exception.
    return s;
}

} // namespace ardeno::app
