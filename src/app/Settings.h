#pragma once

#include <QString>

namespace ardeno::app {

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
};

// Every setting of Admin.ini, read once at start and never changed afterwards. Members keep the names
// of their keys; yes/no settings hold the text read ("S" counts as yes, see isYes).
struct Settings
{
    // [LOCAL]: the store database
    ConnectionSection LOCAL;
    QString SENHAALTERACAOPRODUTO = QStringLiteral("N");
    QString SENHAALTERAESTOQUE = defaultReleasePassword();
    QString ALTERAESTOQUE = QStringLiteral("N");
    QString CONTROLAALTERACAOESTOQUE = QStringLiteral("N");
    QString SENHACAIXA = defaultReleasePassword();
    QString VISUALIZARPRECOCUSTO = QStringLiteral("S");
    QString EXCLUSAOLIBERADAPRODUTO = QStringLiteral("N");

    // [LOJA]: the stock-closings database
    ConnectionSection LOJA;
    QString TABELAESTOQUE;

    // [GERENCIA]: the chain's management database
    ConnectionSection GERENCIA;

    // [TARSIO]: the sibling product's stock database
    ConnectionSection TARSIO;
    QString TABELA;

    // [GERAL]
    QString ENVIAEMAILEXTERNO = QStringLiteral("S");
    QString ENVIAEMAIL = QStringLiteral("S");
    QString ENVIAALTERACAOCAIXA = QStringLiteral("S");
    QString EMAILALTERAESTOQUE = QStringLiteral("S");
    QString EMAIL1;
    QString EMAIL2;
    QString EMAIL3;
    QString CONTATO1;
    QString CONTATO2;
    QString CONTATO3;
    QString PORTA = QStringLiteral("465"); // SMTP port, kept as text
    bool SSL = true;                       // implicit TLS: the text was exactly "1"
    bool TLS = true;                       // STARTTLS: the text was exactly "1"
    QString RELATORIOPRODUTOSVENDIDOS = QStringLiteral("S");
    QString RELATORIOMINIMO = QStringLiteral("S");
    QString RELATORIOVENDASVENDEDOR = QStringLiteral("S");
    QString RELATORIOPRODUTOGRUPO = QStringLiteral("S");
    QString RELATORIORECEBERENTRADADIA = QStringLiteral("S");
    QString RELATORIORECEBERNODIA = QStringLiteral("S");
    QString ENTRADAPRODUTOS = QStringLiteral("S");
    QString NAOHABILITADO01;
    QString CAIXAAUTORIZADO01;
    QString CAIXAAUTORIZADO02;

    // [CERTIFICADO]: the GTIN consultation
    QString SCHEMAS;
    QString Salvargetin;
    QString Caminho;
    QString senha;

    // The one fixed setting besides the file: the deleted-products table.
    static QString deletedProductsTable() { return QStringLiteral("produtosexcluidos"); }
    // The release passwords used when Admin.ini has none.
    static QString defaultReleasePassword() { return QStringLiteral("0"); }

    // Reads the keys in the file's order of sections (LOCAL, LOJA, GERENCIA, TARSIO, GERAL,
    // CERTIFICADO); a missing key keeps its default.
    static Settings read(const IniFile& ini);
};

// Yes/no settings and columns count as yes only when exactly "S".
inline bool isYes(const QString& value)
{
    return value == u"S";
}

} // namespace ardeno::app
