#pragma once

#include <QString>
#include <QStringList>

namespace ardeno::app {

using namespace Qt::StringLiterals;

class IniFile;

// The address and account of one database connection section of Admin.ini. USUARIO and SENHA are the
// account: the suite's own files leave it to each installation, so it is configuration, never code.
struct ConnectionSection
{
    int PORTA = 0;
    QString SERVIDOR;
    QString BANCO;
    QString USUARIO;
    QString SENHA;
    // The link's encryption. TLS=S: TLS only, the server's certificate verified against TLSCA (a PEM file
    // of the authorities trusted; empty: the system's) and its name against SERVIDOR; TLSCERTIFICADO and
    // TLSCHAVE: this workstation's certificate and key, for a server that asks for one. TLS missing or N:
    // no TLS, as before these keys. (Braced so that a section written as a list of its first keys is
    // still whole.)
    QString TLS{};
    QString TLSCA{};
    QString TLSCERTIFICADO{};
    QString TLSCHAVE{};
    bool tlsRequired() const { return TLS.trimmed() == u"S"; }
};

// Every setting of Admin.ini, read once at start and never changed afterwards. Members keep the names
// of their keys; yes/no settings hold the text read ("S" counts as yes, see isYes).
struct Settings
{ // Values the file gives that cannot be used ("PORTA=abc"), each said in a sentence; the start stops
    // on them instead of taking a default in silence.
    QStringList invalidValues;

    // [LOCAL]: the store database
    ConnectionSection LOCAL;
    QString SENHAALTERACAOPRODUTO = u"N"_s;
    QString SENHAALTERAESTOQUE = defaultReleasePassword();
    QString ALTERAESTOQUE = u"N"_s;
    QString CONTROLAALTERACAOESTOQUE = u"N"_s;
    QString SENHACAIXA = defaultReleasePassword();
    QString VISUALIZARPRECOCUSTO = u"S"_s;
    QString EXCLUSAOLIBERADAPRODUTO = u"N"_s;

    // [LOJA]: the stock-closings database
    ConnectionSection LOJA;
    QString TABELAESTOQUE;

    // [GERENCIA]: the chain's management database
    ConnectionSection GERENCIA;

    // [TARSIO]: the sibling product's stock database
    ConnectionSection TARSIO;
    QString TABELA;

    // [GERAL]
    QString ENVIAEMAILEXTERNO = u"S"_s;
    QString ENVIAEMAIL = u"S"_s;
    QString ENVIAALTERACAOCAIXA = u"S"_s;
    QString EMAILALTERAESTOQUE = u"S"_s;
    QString EMAIL1;
    QString EMAIL2;
    QString EMAIL3;
    QString CONTATO1;
    QString CONTATO2;
    QString CONTATO3;
    QString PORTA = u"465"_s; // SMTP port, kept as text
    bool SSL = true;          // implicit TLS: the text was exactly "1"
    bool TLS = true;          // STARTTLS: the text was exactly "1"
    QString RELATORIOPRODUTOSVENDIDOS = u"S"_s;
    QString RELATORIOMINIMO = u"S"_s;
    QString RELATORIOVENDASVENDEDOR = u"S"_s;
    QString RELATORIOPRODUTOGRUPO = u"S"_s;
    QString RELATORIORECEBERENTRADADIA = u"S"_s;
    QString RELATORIORECEBERNODIA = u"S"_s;
    QString ENTRADAPRODUTOS = u"S"_s;
    QString NAOHABILITADO01;
    QString CAIXAAUTORIZADO01;
    QString CAIXAAUTORIZADO02;
    // The merchandise voucher's text printer: a device or file path receiving ESC/P, or "lp:QUEUE" for a
    // spooler queue; empty: the voucher is previewed on screen.
    QString IMPRESSORAVALE;

    // [CERTIFICADO]: the GTIN consultation
    QString SCHEMAS;
    QString Salvargetin;
    QString Caminho;
    QString senha;
    // Also: the service address, the CA bundle that checks the service's certificate (empty:
    // the system's bundle; the registry's ICP-Brasil chain may need its own file) and the time-out (ms).
    QString URLGTIN = u"https://dfe-servico.svrs.rs.gov.br/ws/ccgConsGTIN/ccgConsGTIN.asmx"_s;
    QString CAGTIN;
    int TEMPOGTIN = 12000;

    // [SMTP]: the relay of the stock-change e-mails and its account; nothing of it is in the program.
    struct SmtpSection
    {
        QString SERVIDOR;           // host name of the relay
        QString SENHA;              // password of the sending mailboxes' account
        QString REMETENTE;          // mailbox of the quantity change, quick entry and deletion e-mails
        QString REMETENTEALTERACAO; // mailbox of the quantity change with reason
        QString USUARIO;            // account name; empty: each message logs in as its sending mailbox
        QString CERTIFICADOS;       // CA file that verifies the relay; empty: the system's CA store
        int TEMPOCONEXAO = 10;      // seconds to connect (1 to 600)
        int TEMPOTOTAL = 20;        // seconds for the whole send, every step of it (1 to 600)
    } SMTP;

    // [CORRECAOGRUPOS]: the own connection of the group correction window; each key missing here takes
    // the value of the same key in [LOCAL], so by default it reaches the store database.
    ConnectionSection CORRECAOGRUPOS;

    // [CANCELAMENTO]: server, port and account of the transfer cancellation's connections to the chain's
    // store databases and its working database (BANCO is not used: the window names each database). Each
    // key missing here takes the value of the same key in [LOCAL].
    ConnectionSection CANCELAMENTO;

    // The one fixed setting besides the file: the deleted-products table.
    static QString deletedProductsTable() { return u"produtosexcluidos"_s; }
    // The release passwords used when Admin.ini has none.
    static QString defaultReleasePassword() { return u"0"_s; }

    // Reads the keys in the file's order of sections (LOCAL, LOJA, GERENCIA, TARSIO, GERAL,
    // CERTIFICADO, CORRECAOGRUPOS, CANCELAMENTO); a missing key keeps its default.
    static Settings read(const IniFile& ini);
};

// Yes/no settings and columns count as yes only when exactly "S".
inline bool isYes(const QString& value)
{
    return value == u"S";
}

} // namespace ardeno::app
