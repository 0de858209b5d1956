#include "Settings.h"

#include "IniFile.h"

namespace ardeno::app {

namespace {

class Reader
{
public:
    explicit Reader(const IniFile& ini)
        : m_ini(ini)
    {}
    void section(const QString& name) { m_section = name; }
    void text(QString& value, const QString& key) { value = m_ini.readString(m_section, key, value); }
    void integer(int& value, const QString& key) { value = m_ini.readInteger(m_section, key, value); }
    // Converted to yes/no when read: only the text "1" is yes.
    void flag(bool& value, const QString& key)
    {
        value = m_ini.readString(m_section, key, value ? QStringLiteral("1") : QStringLiteral("0")) == u"1";
    }
    void connection(ConnectionSection& c)
    {
        integer(c.PORTA, QStringLiteral("PORTA"));
        text(c.SERVIDOR, QStringLiteral("SERVIDOR"));
        text(c.BANCO, QStringLiteral("BANCO"));
        text(c.USUARIO, QStringLiteral("USUARIO"));
        text(c.SENHA, QStringLiteral("SENHA"));
    }

private:
    const IniFile& m_ini;
    QString m_section;
};

} // namespace

Settings Settings::read(const IniFile& ini)
{
    Settings s;
    Reader r(ini);
    r.section(QStringLiteral("LOCAL"));
    r.connection(s.LOCAL);
    r.text(s.SENHAALTERACAOPRODUTO, QStringLiteral("SENHAALTERACAOPRODUTO"));
    r.text(s.SENHAALTERAESTOQUE, QStringLiteral("SENHAALTERAESTOQUE"));
    r.text(s.ALTERAESTOQUE, QStringLiteral("ALTERAESTOQUE"));
    r.text(s.CONTROLAALTERACAOESTOQUE, QStringLiteral("CONTROLAALTERACAOESTOQUE"));
    r.text(s.SENHACAIXA, QStringLiteral("SENHACAIXA"));
    r.text(s.VISUALIZARPRECOCUSTO, QStringLiteral("VISUALIZARPRECOCUSTO"));
    r.text(s.EXCLUSAOLIBERADAPRODUTO, QStringLiteral("EXCLUSAOLIBERADAPRODUTO"));

    r.section(QStringLiteral("LOJA"));
    r.connection(s.LOJA);
    r.text(s.TABELAESTOQUE, QStringLiteral("TABELAESTOQUE"));

    r.section(QStringLiteral("GERENCIA"));
    r.connection(s.GERENCIA);

    r.section(QStringLiteral("TARSIO"));
    r.connection(s.TARSIO);
    r.text(s.TABELA, QStringLiteral("TABELA"));

    r.section(QStringLiteral("GERAL"));
    r.text(s.ENVIAEMAILEXTERNO, QStringLiteral("ENVIAEMAILEXTERNO"));
    r.text(s.ENVIAEMAIL, QStringLiteral("ENVIAEMAIL"));
    r.text(s.ENVIAALTERACAOCAIXA, QStringLiteral("ENVIAALTERACAOCAIXA"));
    r.text(s.EMAILALTERAESTOQUE, QStringLiteral("EMAILALTERAESTOQUE"));
    r.text(s.EMAIL1, QStringLiteral("EMAIL1"));
    r.text(s.EMAIL2, QStringLiteral("EMAIL2"));
    r.text(s.EMAIL3, QStringLiteral("EMAIL3"));
    r.text(s.CONTATO1, QStringLiteral("CONTATO1"));
    r.text(s.CONTATO2, QStringLiteral("CONTATO2"));
    r.text(s.CONTATO3, QStringLiteral("CONTATO3"));
    r.text(s.PORTA, QStringLiteral("PORTA"));
    r.flag(s.SSL, QStringLiteral("SSL"));
    r.flag(s.TLS, QStringLiteral("TLS"));
    r.text(s.RELATORIOPRODUTOSVENDIDOS, QStringLiteral("RELATORIOPRODUTOSVENDIDOS"));
    r.text(s.RELATORIOMINIMO, QStringLiteral("RELATORIOMINIMO"));
    r.text(s.RELATORIOVENDASVENDEDOR, QStringLiteral("RELATORIOVENDASVENDEDOR"));
    r.text(s.RELATORIOPRODUTOGRUPO, QStringLiteral("RELATORIOPRODUTOGRUPO"));
    r.text(s.RELATORIORECEBERENTRADADIA, QStringLiteral("RELATORIORECEBERENTRADADIA"));
    r.text(s.RELATORIORECEBERNODIA, QStringLiteral("RELATORIORECEBERNODIA"));
    r.text(s.ENTRADAPRODUTOS, QStringLiteral("ENTRADAPRODUTOS"));
    r.text(s.NAOHABILITADO01, QStringLiteral("NAOHABILITADO01"));
    r.text(s.CAIXAAUTORIZADO01, QStringLiteral("CAIXAAUTORIZADO01"));
    r.text(s.CAIXAAUTORIZADO02, QStringLiteral("CAIXAAUTORIZADO02"));
    // Read a second time, with the same default: this reading is the one kept.
    s.EMAILALTERAESTOQUE = QStringLiteral("S");
    r.text(s.EMAILALTERAESTOQUE, QStringLiteral("EMAILALTERAESTOQUE"));

    r.section(QStringLiteral("CERTIFICADO"));
    r.text(s.SCHEMAS, QStringLiteral("SCHEMAS"));
    r.text(s.Salvargetin, QStringLiteral("Salvargetin"));
    r.text(s.Caminho, QStringLiteral("Caminho"));
    r.text(s.senha, QStringLiteral("senha"));
    return s;
}

} // namespace ardeno::app
