/*
 * Checks how Settings::read turns an IniFile into typed settings: the defaults when the file is
 * absent, how raw values are taken, and the checks on ports and TLS keys. A bad value is not
 * thrown; it is added as a Portuguese sentence to invalidValues. The CORRECAOGRUPOS and
 * CANCELAMENTO connections take each key they lack from [LOCAL]. An IniFile is built either from
 * text through the fromText helper or from disk through IniFile::load, which is expected to throw
 * std::runtime_error for a file over kMaxSize or one the account cannot read. Each test builds its
 * own Settings, so no state passes between tests.
 */
#include "app/Settings.h"
#include "app/IniFile.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

using namespace ardeno::app;

namespace {
// Wraps IniFile::fromText and Settings::read so each case can be written as a literal; the bytes
// are decoded as UTF-8, so any non-ASCII text in a literal must be valid UTF-8.
Settings fromText(const char* text)
{
    return Settings::read(IniFile::fromText(QString::fromUtf8(text)));
}
} // namespace

TEST(Settings, EveryDefaultWithoutAdminIni)
{
    // A path under a directory that does not exist: load returns an IniFile whose exists() is
    // false instead of throwing, unlike the huge and unreadable files further down.
    const IniFile missing = IniFile::load(u"/nonexistent/Admin.ini"_s);
    EXPECT_FALSE(missing.exists());
    const Settings s = Settings::read(missing);
    // All four connection sections start with port 0 and empty strings; 0 is also what an empty
    // PORTA gives in the port test below.
    for (const ConnectionSection* c : {&s.LOCAL, &s.LOJA, &s.GERENCIA, &s.TARSIO}) {
        EXPECT_EQ(c->PORTA, 0);
        EXPECT_TRUE(c->SERVIDOR.isEmpty());
        EXPECT_TRUE(c->BANCO.isEmpty());
        EXPECT_TRUE(c->USUARIO.isEmpty());
        EXPECT_TRUE(c->SENHA.isEmpty());
    }
    // Pairs each text setting with its expected default, and QString() means empty. The pairs
    // carry no key names, so the loop below prints the expected value to point at the failing row.
    const std::pair<QString, QString> texts[] = {
        {s.SENHAALTERACAOPRODUTO, u"N"_s},
        {s.SENHAALTERAESTOQUE, u"0"_s},
        {s.ALTERAESTOQUE, u"N"_s},
        {s.CONTROLAALTERACAOESTOQUE, u"N"_s},
        {s.SENHACAIXA, u"0"_s},
        {s.VISUALIZARPRECOCUSTO, u"S"_s},
        {s.EXCLUSAOLIBERADAPRODUTO, u"N"_s},
        {s.TABELAESTOQUE, QString()},
        {s.TABELA, QString()},
        {s.ENVIAEMAILEXTERNO, u"S"_s},
        {s.ENVIAEMAIL, u"S"_s},
        {s.ENVIAALTERACAOCAIXA, u"S"_s},
        {s.EMAILALTERAESTOQUE, u"S"_s},
        {s.EMAIL1, QString()},
        {s.EMAIL2, QString()},
        {s.EMAIL3, QString()},
        {s.CONTATO1, QString()},
        {s.CONTATO2, QString()},
        {s.CONTATO3, QString()},
        {s.PORTA, u"465"_s},
        {s.RELATORIOPRODUTOSVENDIDOS, u"S"_s},
        {s.RELATORIOMINIMO, u"S"_s},
        {s.RELATORIOVENDASVENDEDOR, u"S"_s},
        {s.RELATORIOPRODUTOGRUPO, u"S"_s},
        {s.RELATORIORECEBERENTRADADIA, u"S"_s},
        {s.RELATORIORECEBERNODIA, u"S"_s},
        {s.ENTRADAPRODUTOS, u"S"_s},
        {s.NAOHABILITADO01, QString()},
        {s.CAIXAAUTORIZADO01, QString()},
        {s.CAIXAAUTORIZADO02, QString()},
        {s.SCHEMAS, QString()},
        {s.Salvargetin, QString()},
        {s.Caminho, QString()},
        {s.senha, QString()},
    };
    // Structured bindings over the pairs; rows that share a default such as S print the same text
    // on failure, so a failure there still needs the row found by hand.
    for (const auto& [value, expected] : texts)
        EXPECT_EQ(value, expected) << expected.toStdString();
    // With no [GERAL] value both flags default to true, while the next test shows that any value
    // present other than 1 turns them off.
    EXPECT_TRUE(s.SSL);
    EXPECT_TRUE(s.TLS);
    // A static name that does not come from the file at all.
    EXPECT_EQ(Settings::deletedProductsTable(), u"produtosexcluidos"_s);
}

TEST(Settings, SslAndTlsAreOnOnlyForTheTextOne)
{
    // Only the text 1, with surrounding spaces trimmed, turns the flags on: " 1 " is on, while 01,
    // true and an empty value are off. The value is therefore compared as text, not parsed as a
    // number or a boolean.
    const struct
    {
        const char* text;
        bool on;
    } cases[] = {{"1", true}, {"0", false}, {"true", false}, {"", false}, {" 1 ", true}, {"01", false}};
    for (const auto& c : cases) {
        // The same %1 fills both keys, so SSL and TLS always get the same text within a case.
        const Settings s =
            fromText(u"[GERAL]\nSSL=%1\nTLS=%1\n"_s.arg(QString::fromUtf8(c.text)).toUtf8().constData());
        EXPECT_EQ(s.SSL, c.on) << c.text;
        EXPECT_EQ(s.TLS, c.on) << c.text;
    }
}

TEST(Settings, ValuesAreTakenRawAsTheProfileFunctionsDo)
{
    // One file exercising several parsing rules. Section and key names match without regard to
    // case ([local], porta, Servidor), and spaces around keys and values are trimmed. A leading ;
    // line is skipped, the first occurrence of a key wins, a repeated section is not read, and
    // CRLF line ends are accepted.
    const Settings s = fromText("; a comment line\n"
                                "[local]\n"
                                "  porta = 3307  \n"
                                "Servidor=db.loja.exemplo\n"
                                "SENHA = p;a=s#s,w'o\"rd ; not a comment\n"
                                "SENHA=second occurrence ignored\n"
                                "SENHAALTERACAOPRODUTO=s\n"
                                "[LOJA]\n"
                                "PORTA=abc\n"
                                "TABELAESTOQUE=Estoque\n"
                                "[LOCAL]\n"
                                "BANCO=a repeated section is not read\n"
                                "[GERENCIA]\r\n"
                                "PORTA=3308\r\n"
                                "BANCO=gerencia\r\n"
                                "[GERAL]\n"
                                "EMAIL1=compras@loja.exemplo, estoque@loja.exemplo\n");
    EXPECT_EQ(s.LOCAL.PORTA, 3307);
    EXPECT_EQ(s.LOCAL.SERVIDOR, u"db.loja.exemplo"_s);
    // Everything after the first = is kept, including ;, #, quotes and another =; only the outer
    // spaces are dropped, so no inline comment syntax exists.
    EXPECT_EQ(s.LOCAL.SENHA, u"p;a=s#s,w'o\"rd ; not a comment"_s);
    // BANCO appears only in the second [LOCAL] block, which is ignored, so it stays empty.
    EXPECT_TRUE(s.LOCAL.BANCO.isEmpty());
    EXPECT_EQ(s.SENHAALTERACAOPRODUTO, u"s"_s);
    EXPECT_FALSE(isYes(s.SENHAALTERACAOPRODUTO)); // lower case counts as no
    EXPECT_EQ(s.LOJA.PORTA, 0);                   // not a number: refused below, never a default in silence
    // A port that is not a number leaves PORTA at 0 and adds exactly one sentence naming the key,
    // its raw value and the section.
    EXPECT_EQ(s.invalidValues, QStringList{u"PORTA=abc na seção [LOJA] do Admin.ini não é uma porta válida: "
                                           "informe um número de 1 a 65535, ou deixe em branco para a porta "
                                           "padrão."_s});
    EXPECT_EQ(s.TABELAESTOQUE, u"Estoque"_s);
    EXPECT_NE(s.TABELAESTOQUE, u"estoque"_s); // compared exactly by its users
    EXPECT_EQ(s.GERENCIA.PORTA, 3308);
    EXPECT_EQ(s.GERENCIA.BANCO, u"gerencia"_s);
    // Commas do not split a value: EMAIL1 keeps both addresses in one string.
    EXPECT_EQ(s.EMAIL1, u"compras@loja.exemplo, estoque@loja.exemplo"_s);
}

// Ports the file gives: a number from 1 to 65535, or nothing for the default; anything else is said.
TEST(Settings, PortsThatCannotBeUsedAreSaid)
{
    // Each case gives the PORTA text, the port expected and whether one complaint is expected. An
    // empty value is the only non-number that raises no complaint. Zero, negatives, 65536, inner
    // spaces and trailing letters all give port 0 and a complaint.
    const struct
    {
        const char* text;
        int port;
        bool invalid;
    } cases[] = {{"3306", 3306, false}, {" 3310 ", 3310, false}, {"", 0, false},
                 {"abc", 0, true},      {"0", 0, true},          {"-1", 0, true},
                 {"65536", 0, true},    {"33 06", 0, true},      {"3306x", 0, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // A fresh file and a fresh Settings for each case, so invalidValues never carries over
        // from one case to the next.
        const Settings s = fromText((std::string("[LOCAL]\nPORTA=") + c.text + "\n").c_str());
        EXPECT_EQ(s.LOCAL.PORTA, c.port);
        // Only the count is checked here; the sentence's wording is checked in the test above.
        EXPECT_EQ(s.invalidValues.size(), c.invalid ? 1 : 0);
    }
}

TEST(Settings, HugeOrBinaryFilesAreHandled)
{
    // A temporary directory that is removed with its files when dir goes out of scope.
    QTemporaryDir dir;
    const QString huge = dir.filePath(u"huge.ini"_s);
    {
        QFile f(huge);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // One byte over kMaxSize, so the limit is expected to allow kMaxSize itself and refuse
        // anything larger.
        f.write(QByteArray(IniFile::kMaxSize + 1, 'x'));
    }
    // load must throw std::runtime_error with the phrase "grande demais" in its message; reaching
    // FAIL means the size check did not fire.
    try {
        IniFile::load(huge);
        FAIL() << "a huge file was read";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("grande demais"), std::string::npos);
    }
    const QString binary = dir.filePath(u"binary.ini"_s);
    {
        QFile f(binary);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        QByteArray bytes;
        // 4096 arbitrary bytes, starting with a zero byte at i = 0, come before a normal section,
        // so the parser must get past non-text lines without stopping.
        for (int i = 0; i < 4096; ++i)
            bytes.append(static_cast<char>((i * 37) & 0xff));
        // The final \xe7 byte is not valid UTF-8, so the file is decoded as Latin-1, in which that
        // byte is ç.
        bytes.append("\n[LOCAL]\nBANCO=loja\xe7\n");
        f.write(bytes);
    }
    const Settings s = Settings::read(IniFile::load(binary));
    EXPECT_EQ(s.LOCAL.BANCO, u"lojaç"_s); // Latin-1 when not UTF-8
}

// A configuration the account may not read (it holds the database passwords and belongs to a group) is
// named with what to do, in Portuguese; the start stops on it.
TEST(Settings, AnUnreadableFileSaysWhichFileAndWhy)
{
    QTemporaryDir dir;
    // Others may traverse the directory, so that when run as root the child under another account
    // can reach the file and fail only on the file's own mode.
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                          QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                          QFileDevice::ExeOther);
    const QString path = dir.filePath(u"Admin.ini"_s);
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[LOCAL]\nSENHA=segredo\n");
    }
    // Owner-only read and write, so the other account in the root branch has no read permission.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const auto load = [&path]() -> std::string {
        try {
            IniFile::load(path);
            return "read";
        } catch (const std::runtime_error& e) {
            return e.what();
        }
    };
    std::string message;
    // For a normal account the owner's own read bit is removed too, so load fails for the account
    // running the test.
    if (::getuid() != 0) {
        QFile::setPermissions(path, QFileDevice::WriteOwner); // not even the owner reads it
        message = load();
    } else {
        // root reads everything: another account tries, in a child process.
        int fds[2];
        // The child's result comes back through a pipe because the forked process cannot report
        // through gtest; these ASSERTs stop the test if pipe or fork fails.
        ASSERT_EQ(::pipe(fds), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(fds[0]);
            // If switching group or user fails, the child sends "no account", which then fails the
            // message checks below instead of passing silently.
            std::string said = "no account";
            // setgid comes before setuid, because once the user id is dropped the process can no
            // longer change its group.
            if (::setgid(65534) == 0 && ::setuid(65534) == 0)
                said = load();
            // _exit skips the forked copy's exit handlers and gtest teardown, so only the parent
            // reports results.
            const ssize_t written = ::write(fds[1], said.data(), said.size());
            ::_exit(written < 0 ? 1 : 0);
        }
        ::close(fds[1]);
        char buffer[4096];
        ssize_t got = 0;
        // Reads until end of file, which comes when the child exits and closes its write end; the
        // parent's own write end was closed above, or this read would never end.
        while ((got = ::read(fds[0], buffer, sizeof buffer)) > 0)
            message.append(buffer, static_cast<size_t>(got));
        ::close(fds[0]);
        ::waitpid(child, nullptr, 0);
    }
    const QString text = QString::fromStdString(message);
    // The message must begin with the canonical path, so symbolic links in the temporary path are
    // resolved, and then name the account.
    EXPECT_TRUE(text.startsWith(u"Não foi possível ler o arquivo de configuração "_s +
                                QFileInfo(path).canonicalFilePath() + u": o usuário "_s))
        << message;
    EXPECT_TRUE(text.contains(u"não tem permissão de leitura"_s)) << message;
    EXPECT_TRUE(text.contains(u"peça ao administrador para incluir este usuário nesse grupo"_s)) << message;
    // The password stored in the file must never appear in the error text.
    EXPECT_FALSE(text.contains(u"segredo"_s));
}

// The group correction's own connection: a key it does not give comes from [LOCAL], so without the
// section it reaches the store database with the store's account.
TEST(Settings, GroupCorrectionConnectionTakesEachMissingKeyFromLocal)
{
    // A [LOCAL] section with all five keys, read once alone and once with a partial
    // [CORRECAOGRUPOS].
    const char* const local =
        "[LOCAL]\nPORTA=3307\nSERVIDOR=loja\nBANCO=rivozivevi\nUSUARIO=ardeno\nSENHA=s3gr3d0\n";
    const Settings without = fromText(local);
    EXPECT_EQ(without.CORRECAOGRUPOS.PORTA, 3307);
    EXPECT_EQ(without.CORRECAOGRUPOS.SERVIDOR, u"loja"_s);
    EXPECT_EQ(without.CORRECAOGRUPOS.BANCO, u"rivozivevi"_s);
    EXPECT_EQ(without.CORRECAOGRUPOS.USUARIO, u"ardeno"_s);
    EXPECT_EQ(without.CORRECAOGRUPOS.SENHA, u"s3gr3d0"_s);

    // The section gives only SERVIDOR and USUARIO; PORTA, BANCO and SENHA must still come from
    // [LOCAL], key by key rather than all or nothing.
    const Settings with = fromText(
        (QByteArray(local) + "[CORRECAOGRUPOS]\nSERVIDOR=127.0.0.1\nUSUARIO=correcao\n").constData());
    EXPECT_EQ(with.CORRECAOGRUPOS.PORTA, 3307);
    EXPECT_EQ(with.CORRECAOGRUPOS.SERVIDOR, u"127.0.0.1"_s);
    EXPECT_EQ(with.CORRECAOGRUPOS.BANCO, u"rivozivevi"_s);
    EXPECT_EQ(with.CORRECAOGRUPOS.USUARIO, u"correcao"_s);
    EXPECT_EQ(with.CORRECAOGRUPOS.SENHA, u"s3gr3d0"_s);
    // Overriding keys in CORRECAOGRUPOS leaves LOCAL as it was.
    EXPECT_EQ(with.LOCAL.SERVIDOR, u"loja"_s);
}

// The transfer cancellation's server and account: [CANCELAMENTO], each missing key from [LOCAL].
TEST(Settings, CancellationConnectionTakesEachMissingKeyFromLocal)
{
    const char* const local =
        "[LOCAL]\nPORTA=3307\nSERVIDOR=loja\nBANCO=rivozivevi\nUSUARIO=ardeno\nSENHA=s3gr3d0\n";
    const Settings without = fromText(local);
    EXPECT_EQ(without.CANCELAMENTO.PORTA, 3307);
    EXPECT_EQ(without.CANCELAMENTO.SERVIDOR, u"loja"_s);
    EXPECT_EQ(without.CANCELAMENTO.USUARIO, u"ardeno"_s);
    EXPECT_EQ(without.CANCELAMENTO.SENHA, u"s3gr3d0"_s);

    // CANCELAMENTO overrides SERVIDOR, PORTA and USUARIO, and SENHA still comes from [LOCAL].
    const Settings with = fromText(
        (QByteArray(local) + "[CANCELAMENTO]\nSERVIDOR=lojas\nPORTA=3310\nUSUARIO=rede\n").constData());
    EXPECT_EQ(with.CANCELAMENTO.PORTA, 3310);
    EXPECT_EQ(with.CANCELAMENTO.SERVIDOR, u"lojas"_s);
    EXPECT_EQ(with.CANCELAMENTO.USUARIO, u"rede"_s);
    EXPECT_EQ(with.CANCELAMENTO.SENHA, u"s3gr3d0"_s);
    EXPECT_EQ(with.LOCAL.USUARIO, u"ardeno"_s);
}

// The TLS keys of a connection section: TLS=S asks for TLS with the certificate verified, with the files
// given; missing or N leaves the link as before. A value that would leave the link in clear text while
// the file seems to ask for TLS (TLS=1, an authority without TLS=S), a certificate without its key, or a
// file that cannot be read stops the start with a sentence naming the key and the section. The group
// correction's and the cancellation's sections take [LOCAL]'s keys, said once under [LOCAL].
TEST(Settings, TlsKeysAskForAVerifiedLinkOrStopTheStart)
{
    QTemporaryDir dir;
    // The authority file holds only a PEM header line: the cases need a readable file, not a valid
    // certificate.
    const QString ca = dir.filePath(u"ca.pem"_s);
    QFile file(ca);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("-----BEGIN CERTIFICATE-----\n");
    file.close();
    // A path that is never created, for the missing authority case.
    const QString missing = dir.filePath(u"nao-existe.pem"_s);
    // Each case gives the INI text, whether LOJA requires TLS afterwards and the exact sentences
    // expected. A certificate without its key, or a missing authority file, still leaves TLS
    // required but adds a complaint.
    const struct
    {
        const char* name;
        QString ini;
        bool required;
        QStringList invalid;
    } cases[] = {
        {"no keys", u"[LOJA]\nSERVIDOR=loja\n"_s, false, {}},
        {"TLS=S alone: the system's authorities", u"[LOJA]\nTLS=S\n"_s, true, {}},
        {"TLS=S with an authority", u"[LOJA]\nTLS=S\nTLSCA=%1\n"_s.arg(ca), true, {}},
        {"TLS=S with the workstation's certificate",
         u"[LOJA]\nTLS=S\nTLSCA=%1\nTLSCERTIFICADO=%1\nTLSCHAVE=%1\n"_s.arg(ca),
         true,
         {}},
        {"TLS=N with an authority", u"[LOJA]\nTLS=N\nTLSCA=%1\n"_s.arg(ca), false, {}},
        {"TLS=1",
         u"[LOJA]\nTLS=1\n"_s,
         false,
         {u"TLS=1 na seção [LOJA] do Admin.ini não é válido: informe S para exigir conexão segura (TLS) com "
          "o servidor, ou N para não usar."_s}},
        {"lower-case s",
         u"[LOJA]\nTLS=s\n"_s,
         false,
         {u"TLS=s na seção [LOJA] do Admin.ini não é válido: informe S para exigir conexão segura (TLS) com "
          "o servidor, ou N para não usar."_s}},
        {"an authority without TLS=S",
         u"[LOJA]\nTLSCA=%1\n"_s.arg(ca),
         false,
         {u"TLSCA na seção [LOJA] do Admin.ini só vale com conexão segura: acrescente TLS=S nessa seção (ou "
          "TLS=N para não usar)."_s}},
        {"a certificate without its key",
         u"[LOJA]\nTLS=S\nTLSCERTIFICADO=%1\n"_s.arg(ca),
         true,
         {u"TLSCERTIFICADO e TLSCHAVE na seção [LOJA] do Admin.ini vão juntos: informe os dois (o "
          u"certificado "
          "desta estação e a sua chave) ou nenhum."_s}},
        {"an authority file that is not there",
         u"[LOJA]\nTLS=S\nTLSCA=%1\n"_s.arg(missing),
         true,
         {u"O arquivo %1 (TLSCA na seção [LOJA] do Admin.ini) não existe ou não pode ser lido por esta conta."_s
              .arg(missing)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Settings s = Settings::read(IniFile::fromText(c.ini));
        EXPECT_EQ(s.LOJA.tlsRequired(), c.required);
        // No case has a [LOCAL] section, so LOCAL must never require TLS; this catches LOJA's keys
        // reaching another section.
        EXPECT_FALSE(s.LOCAL.tlsRequired());
        EXPECT_EQ(s.invalidValues, c.invalid);
    }

    // [LOCAL]'s keys reach the two sections that take what they miss from it, and a fault in them is said
    // once; a section of their own with other keys is checked on its own.
    const Settings inherited = Settings::read(
        IniFile::fromText(u"[LOCAL]\nTLS=S\nTLSCA=%1\n[CANCELAMENTO]\nSERVIDOR=lojas\n"_s.arg(ca)));
    // Both inheriting sections get [LOCAL]'s TLS=S and TLSCA, including CANCELAMENTO, whose own
    // section gives only SERVIDOR.
    for (const ConnectionSection* c : {&inherited.CORRECAOGRUPOS, &inherited.CANCELAMENTO}) {
        EXPECT_TRUE(c->tlsRequired());
        EXPECT_EQ(c->TLSCA, ca);
    }
    // An invalid TLS value under [LOCAL] is reported once, not once more for each of the two
    // sections that inherit it.
    EXPECT_EQ(Settings::read(IniFile::fromText(u"[LOCAL]\nTLS=sim\n"_s)).invalidValues.size(), 1);
    // A TLS value given in CORRECAOGRUPOS itself is checked there and reported under that
    // section's name, while [LOCAL]'s valid S adds nothing.
    EXPECT_EQ(
        Settings::read(IniFile::fromText(u"[LOCAL]\nTLS=S\n[CORRECAOGRUPOS]\nTLS=sim\n"_s)).invalidValues,
        QStringList{u"TLS=sim na seção [CORRECAOGRUPOS] do Admin.ini não é válido: informe S para exigir "
                    "conexão segura (TLS) com o servidor, ou N para não usar."_s});
}
