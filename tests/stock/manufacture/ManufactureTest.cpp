// The technical sheet's "Transferir" and the manufacture of finished products, driven as commands.
#include "stock/manufacture/Manufacture.h"
#include "db/MemTable.h"
#include "db/Query.h"
#include "stock/manufacture/TechnicalSheet.h"
#include "support/TestDatabase.h"

#include <QDate>
#include <atomic>
#include <cstdio>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

using namespace Qt::StringLiterals;
using namespace ardeno;
using stock::Manufacture;
using stock::ManufactureOrder;
using stock::Shortage;
using stock::TechnicalSheet;
using test::TestDatabase;

namespace {

const QDate today(2025, 4, 5);
const QString now = u"14:05:09"_s;

class ManufactureTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TestDatabase::reset({u"produto"_s, u"fichatecnica"_s, u"saidafabricado"_s, u"itenssaidafabricado"_s});
        m_db = TestDatabase::connect();
        m_db->execute(
            u"INSERT INTO produto (CodigoProduto, Descricao, Quantidade, PrecoCusto, codprodtipo) VALUES "
            "(500, 'OCULOS MONTADO', 2, 150, '04'), (501, 'ARMACAO ACETATO', 10, 40, '00'), "
            "(502, 'LENTE CR39', 20, 25, '00'), (503, 'PARAFUSO', 100, 0.5, '00'), "
            "(600, 'OCULOS SOLAR MONTADO', 0, 120, '04')"_s);
    }

    // Three components: one frame, two lenses and four screws a unit.
    static ManufactureOrder order(double n)
    {
        ManufactureOrder o;
        o.finishedProduct = 500;
        o.quantity = n;
        o.sheet = {{501, u"ARMACAO ACETATO"_s, 1.0, 40},
                   {502, u"LENTE CR39"_s, 2.0, 50},
                   {503, u"PARAFUSO"_s, 4.0, 2}};
        o.storeName = u"LOJA CENTRO - AVENIDA BRASIL 1500, SALA 2"_s; // cut to 30 in the items
        o.date = today;
        o.time = now;
        return o;
    }

    double stock(int code)
    {
        return m_db->selectValue(u"SELECT Quantidade FROM produto WHERE CodigoProduto = %1"_s.arg(code))
            .toDouble();
    }
    int count(const QString& table) { return m_db->selectValue(u"SELECT COUNT(*) FROM "_s + table).toInt(); }
    std::vector<double> stocks() { return {stock(500), stock(501), stock(502), stock(503)}; }
    bool nothingWritten(const std::vector<double>& before)
    {
        return stocks() == before && count(u"saidafabricado"_s) == 0 && count(u"itenssaidafabricado"_s) == 0;
    }

    std::unique_ptr<db::Connection> m_db;
};

const auto always = [](const Shortage&) { return true; };

} // namespace

// Three units: the finished product +3, each component −(its quantity per unit × 3), the entry note
// with the finished product at the cost of one unit's components, and the exit note with one item per
// sheet row; every column as stored.
TEST_F(ManufactureTest, ManufacturingRaisesTheProductLowersTheComponentsAndWritesBothNotes)
{
    const auto result = Manufacture::confirm(*m_db, order(3), always);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->finishedStock, 5);
    EXPECT_EQ(stocks(), (std::vector<double>{5, 7, 14, 88}));

    db::Query headers(m_db.get());
    headers.setSql(
        u"SELECT Codigonota, CAST(Data AS CHAR) d, Fechada, CodigoFilial, CodigoFuncionario, Valor, "
        "Total, hora, horafim, usuario, tipo FROM saidafabricado ORDER BY Codigonota"_s);
    headers.open();
    ASSERT_EQ(headers.rowCount(), 2);
    for (const QString& type : {u"E"_s, u"S"_s}) {
        EXPECT_EQ(headers.field(u"Codigonota").asInteger(),
                  type == u"E"_s ? result->entryNote : result->exitNote);
        EXPECT_EQ(headers.field(u"d").asString(), u"2025-04-05"_s);
        EXPECT_EQ(headers.field(u"Fechada").asString(), u"1"_s);
        EXPECT_EQ(headers.field(u"CodigoFilial").asFloat(), 1);
        EXPECT_EQ(headers.field(u"hora").asString(), now);
        EXPECT_EQ(headers.field(u"horafim").asString(), now);
        EXPECT_EQ(headers.field(u"tipo").asString(), type);
        for (const char* empty : {"CodigoFuncionario", "Valor", "Total", "usuario"})
            EXPECT_TRUE(headers.field(QString::fromLatin1(empty)).isNull()) << empty;
        headers.next();
    }

    db::Query items(m_db.get());
    items.setSql(
        u"SELECT Codigonota, CAST(Data AS CHAR) d, Codigoproduto, Produto, Qt, PrecoCusto, fechada, "
        "codigofilial, filial, Usuario, Hora, Horafim, tipo FROM itenssaidafabricado ORDER BY Contador"_s);
    items.open();
    struct Expected
    {
        int note;
        double code;
        QString product;
        double qt;
        double cost;
        QString type;
    };
    const Expected expected[] = {
        {result->entryNote, 500, u"OCULOS MONTADO"_s, 3, 92, u"E"_s},
        {result->exitNote, 501, u"ARMACAO ACETATO"_s, 3, 40, u"S"_s},
        {result->exitNote, 502, u"LENTE CR39"_s, 6, 50, u"S"_s},
        {result->exitNote, 503, u"PARAFUSO"_s, 12, 2, u"S"_s},
    };
    ASSERT_EQ(items.rowCount(), 4);
    for (const Expected& e : expected) {
        EXPECT_EQ(items.field(u"Codigonota").asFloat(), e.note);
        EXPECT_EQ(items.field(u"d").asString(), u"2025-04-05"_s);
        EXPECT_EQ(items.field(u"Codigoproduto").asFloat(), e.code);
        EXPECT_EQ(items.field(u"Produto").asString(), e.product);
        EXPECT_EQ(items.field(u"Qt").asFloat(), e.qt);
        EXPECT_EQ(items.field(u"PrecoCusto").asFloat(), e.cost);
        EXPECT_EQ(items.field(u"fechada").asString(), u"1"_s);
        EXPECT_EQ(items.field(u"codigofilial").asFloat(), 1);
        EXPECT_EQ(items.field(u"filial").asString(), u"LOJA CENTRO - AVENIDA BRASIL 1"_s);
        EXPECT_TRUE(items.field(u"Usuario").isNull());
        EXPECT_EQ(items.field(u"Hora").asString(), now);
        EXPECT_EQ(items.field(u"Horafim").asString(), now);
        EXPECT_EQ(items.field(u"tipo").asString(), e.type);
        items.next();
    }
}

// The sheet's odd rows: N = 0 writes both notes and changes no stock; a component twice in the sheet is
// lowered twice with two items; an empty quantity per unit consumes nothing and gets an item of 0.
TEST_F(ManufactureTest, SheetEdgeCases)
{
    struct Case
    {
        const char* name;
        double n;
        QList<stock::SheetComponent> sheet;
        std::vector<double> stocks;
        QList<double> exitQuantities;
    };
    const Case cases[] = {
        {"nothing made", 0, order(0).sheet, {2, 10, 20, 100}, {0, 0, 0}},
        {"component twice",
         2,
         {{502, u"LENTE CR39"_s, 1.0, 25}, {502, u"LENTE CR39"_s, 1.5, 37.5}},
         {4, 10, 15, 100},
         {2, 3}},
        {"nothing per unit",
         2,
         {{501, u"ARMACAO ACETATO"_s, QVariant(), 40}, {503, u"PARAFUSO"_s, 4.0, 2}},
         {4, 10, 20, 92},
         {0, 8}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        ManufactureOrder o = order(c.n);
        o.sheet = c.sheet;
        ASSERT_TRUE(Manufacture::confirm(*m_db, o, always));
        EXPECT_EQ(stocks(), c.stocks);
        EXPECT_EQ(count(u"saidafabricado"_s), 2);
        QList<double> exits;
        db::Query items(m_db.get());
        items.setSql(u"SELECT Qt FROM itenssaidafabricado WHERE tipo = 'S' ORDER BY Contador"_s);
        items.open();
        for (; !items.eof(); items.next())
            exits.append(items.field(u"Qt").asFloat());
        EXPECT_EQ(exits, c.exitQuantities);
    }
}

// A component whose stock does not exceed what is needed (equal stock too) is asked about, with its own
// description and stock, while no row is locked; No stops before anything is written, Yes makes the
// product with the stock going negative. A component that runs short while the clerk answers is asked
// about before anything is written.
TEST_F(ManufactureTest, ShortComponentsAreAskedAbout)
{
    // 10 units: the frame needs 10 (stock 10, equal), the lenses 20 (stock 20, equal), screws 40 (enough).
    m_db->execute(u"UPDATE produto SET Descricao = 'LENTE CR39 1.56' WHERE CodigoProduto = 502"_s);
    QStringList asked;
    const std::vector<double> before = stocks();
    const auto refused = Manufacture::confirm(*m_db, order(10), [&](const Shortage& s) {
        EXPECT_FALSE(m_db->inTransaction());
        asked.append(Manufacture::shortageQuestion(s));
        return false;
    });
    EXPECT_FALSE(refused);
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0], u"Quantidade solicitada da Materia Prima ARMACAO ACETATO é maior que a quantidade em "
                        "Estoque Para Fabricação!\nQuantidade em Estoque: 10,00\nConfirma o lançamento do "
                        "produto?"_s);
    EXPECT_TRUE(nothingWritten(before));

    asked.clear();
    m_db->execute(u"UPDATE produto SET Quantidade = 1500 WHERE CodigoProduto = 501"_s);
    const auto accepted = Manufacture::confirm(*m_db, order(11), [&](const Shortage& s) {
        asked.append(Manufacture::shortageQuestion(s));
        return true;
    });
    ASSERT_TRUE(accepted);
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0], u"Quantidade solicitada da Materia Prima LENTE CR39 1.56 é maior que a quantidade em "
                        "Estoque Para Fabricação!\nQuantidade em Estoque: 20,00\nConfirma o lançamento do "
                        "produto?"_s);
    EXPECT_EQ(stocks(), (std::vector<double>{13, 1489, -2, 56}));

    // While the lenses' question is on the screen (22 left, 22 needed), another workstation takes screws:
    // 44 left, 44 needed.
    asked.clear();
    m_db->execute(u"UPDATE produto SET Quantidade = IF(CodigoProduto = 502, 22, 100) WHERE CodigoProduto IN "
                  "(502, 503)"_s);
    const auto other = TestDatabase::connect();
    const auto meanwhile = Manufacture::confirm(*m_db, order(11), [&](const Shortage& s) {
        EXPECT_FALSE(m_db->inTransaction());
        asked.append(s.description);
        if (asked.size() == 1)
            other->execute(u"UPDATE produto SET Quantidade = 44 WHERE CodigoProduto = 503"_s);
        return true;
    });
    ASSERT_TRUE(meanwhile);
    EXPECT_EQ(asked, (QStringList{u"LENTE CR39 1.56"_s, u"PARAFUSO"_s}));
    EXPECT_EQ(stocks(), (std::vector<double>{24, 1478, 0, 0}));
}

// A sheet without rows (or without a finished product) is refused with its message; nothing is written.
TEST_F(ManufactureTest, EmptySheetIsRefused)
{
    const std::vector<double> before = stocks();
    ManufactureOrder empty = order(2);
    empty.sheet.clear();
    ManufactureOrder noProduct = order(2);
    noProduct.finishedProduct = 0;
    for (const ManufactureOrder& o : {empty, noProduct}) {
        try {
            Manufacture::confirm(*m_db, o, always);
            ADD_FAILURE() << "not refused";
        } catch (const db::Error& e) {
            EXPECT_EQ(e.message(), Manufacture::emptySheetMessage());
        }
    }
    EXPECT_TRUE(nothingWritten(before));
    // A component that is no product any more: nothing is made either.
    ManufactureOrder gone = order(2);
    gone.sheet.append({999, u"PECA EXCLUIDA"_s, 1.0, 3});
    int asked = 0;
    try {
        Manufacture::confirm(*m_db, gone, [&](const Shortage&) { return ++asked > 0; });
        ADD_FAILURE() << "not refused";
    } catch (const db::Error& e) {
        EXPECT_EQ(e.message(),
                  u"A matéria prima 999 (PECA EXCLUIDA) da ficha técnica não está no cadastro de "
                  "produtos; nada foi fabricado."_s);
    }
    EXPECT_EQ(asked, 0); // nothing to ask about a component that cannot be made from
    EXPECT_TRUE(nothingWritten(before));
    EXPECT_FALSE(m_db->inTransaction());
}

// The statements of one manufacture, whatever the size of its sheet in three round trips: the finished
// product and its components locked and read by one statement; the two notes (each header's key kept
// for its items), all the items in one INSERT, the stock changes on the server in ascending code and the
// read of the notes' numbers in one send; the unit's marker row with the COMMIT.
TEST_F(ManufactureTest, StatementsOfAManufacture)
{
    QStringList sent;
    m_db->setRecorder([&](const QString& s) { sent.append(s); });
    const auto result = Manufacture::confirm(*m_db, order(1), always);
    m_db->setRecorder({});
    ASSERT_TRUE(result);
    const QString header = u"INSERT INTO saidafabricado (`Data`,`Fechada`,`horafim`,`hora`,`tipo`,"
                           "`CodigoFilial`) VALUES ('2025-04-05','1','14:05:09','14:05:09',"_s;
    const QString item = u",1,'2025-04-05',%1,'1','LOJA CENTRO - AVENIDA BRASIL 1','14:05:09','14:05:09',"_s;
    const QString update = u"UPDATE produto SET Quantidade = (@ardeno_stock := COALESCE(Quantidade, 0) + "_s;
    // The window's check of each component, in one send, then the unit.
    const QStringList expected = {
        Manufacture::checkStatement() + u"501"_s,
        Manufacture::checkStatement() + u"502"_s,
        Manufacture::checkStatement() + u"503"_s,
        u"START TRANSACTION"_s,
        u"SELECT * FROM produto WHERE CodigoProduto IN (500,501,502,503) ORDER BY CodigoProduto FOR UPDATE"_s,
        header + u"'E',1)"_s,
        u"SET @ardeno_nota_entrada := LAST_INSERT_ID()"_s,
        header + u"'S',1)"_s,
        u"SET @ardeno_nota_saida := LAST_INSERT_ID()"_s,
        u"INSERT INTO itenssaidafabricado (`Codigonota`,`Codigoproduto`,`Qt`,`PrecoCusto`,`codigofilial`,"
        "`Data`,`Produto`,`fechada`,`filial`,`Hora`,`Horafim`,`tipo`) VALUES "_s +
            u"(@ardeno_nota_entrada,500,1,92"_s + item.arg(u"'OCULOS MONTADO'"_s) + u"'E'),"_s +
            u"(@ardeno_nota_saida,501,1,40"_s + item.arg(u"'ARMACAO ACETATO'"_s) + u"'S'),"_s +
            u"(@ardeno_nota_saida,502,2,50"_s + item.arg(u"'LENTE CR39'"_s) + u"'S'),"_s +
            u"(@ardeno_nota_saida,503,4,2"_s + item.arg(u"'PARAFUSO'"_s) + u"'S')"_s,
        update + u"1) WHERE CodigoProduto = 500"_s,
        update + u"-1) WHERE CodigoProduto = 501"_s,
        update + u"-2) WHERE CodigoProduto = 502"_s,
        update + u"-4) WHERE CodigoProduto = 503"_s,
        u"SELECT CONCAT_WS(' ', @ardeno_nota_entrada, @ardeno_nota_saida)"_s,
    };
    ASSERT_EQ(sent.size(), expected.size() + 2) << sent.join(u'\n').toStdString();
    EXPECT_EQ(sent.mid(0, expected.size()), expected);
    EXPECT_TRUE(sent[expected.size()].startsWith(u"INSERT INTO "_s) &&
                sent[expected.size()].contains(u"unidadegravada"_s))
        << sent[expected.size()].toStdString();
    EXPECT_EQ(sent.last(), u"COMMIT"_s);
    // The numbers read back are the notes' own.
    EXPECT_EQ(
        count(u"saidafabricado WHERE tipo = 'E' AND Codigonota = "_s + QString::number(result->entryNote)),
        1);
    EXPECT_EQ(
        count(u"saidafabricado WHERE tipo = 'S' AND Codigonota = "_s + QString::number(result->exitNote)), 1);
}

// The connection killed before each statement of a manufacture in turn, from a second session: the
// manufacture is then stored whole or not at all, and in the second case every stock is as it was.
TEST_F(ManufactureTest, KilledAtAnyStatementStoresAllOrNothing)
{
    QStringList sent;
    {
        auto probe = TestDatabase::connect();
        probe->setRecorder([&](const QString& s) { sent.append(s); });
        ASSERT_TRUE(Manufacture::confirm(*probe, order(1), always));
    }
    const int statements = static_cast<int>(sent.size());
    ASSERT_GT(statements, 10);
    int whole = 0;
    int none = 0;
    for (int at = 0; at < statements; ++at) {
        SCOPED_TRACE(sent[at].toStdString());
        SetUp();
        const std::vector<double> before = stocks();
        auto conn = TestDatabase::connect();
        const unsigned long thread = conn->threadId();
        int index = 0;
        conn->setRecorder([&index, at, thread](const QString&) {
            if (index++ == at)
                TestDatabase::killSession(thread);
        });
        bool failed = false;
        try {
            Manufacture::confirm(*conn, order(1), always);
        } catch (const db::Error&) {
            failed = true;
        }
        if (count(u"saidafabricado"_s) == 0) {
            EXPECT_TRUE(failed);
            EXPECT_TRUE(nothingWritten(before));
            ++none;
        } else {
            EXPECT_EQ(stocks(), (std::vector<double>{3, 9, 18, 96}));
            EXPECT_EQ(count(u"saidafabricado"_s), 2);
            EXPECT_EQ(count(u"itenssaidafabricado"_s), 4);
            ++whole;
        }
    }
    EXPECT_EQ(none, statements); // every statement up to the COMMIT is inside the transaction
    EXPECT_EQ(whole, 0);
}

// Eight workstations manufacturing at once from shared components, two finished products whose sheets
// list the components in opposite orders: nothing is lost, nothing deadlocks, the stocks are exact.
TEST_F(ManufactureTest, ConcurrentManufacturesEndWithExactStocks)
{
    constexpr int workstations = 8;
    constexpr int rounds = 25;
    m_db->execute(u"UPDATE produto SET Quantidade = 100000 WHERE CodigoProduto IN (501, 502, 503)"_s);
    ManufactureOrder second = order(1);
    second.finishedProduct = 600;
    std::reverse(second.sheet.begin(), second.sheet.end());
    std::vector<std::unique_ptr<db::Connection>> connections;
    connections.reserve(workstations);
    for (int i = 0; i < workstations; ++i)
        connections.push_back(TestDatabase::connect());
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    threads.reserve(workstations);
    for (int i = 0; i < workstations; ++i)
        threads.emplace_back([&, i, conn = connections[static_cast<size_t>(i)].get()] {
            const ManufactureOrder o = i % 2 == 0 ? order(1) : second;
            for (int r = 0; r < rounds; ++r) {
                try {
                    if (!Manufacture::confirm(*conn, o, always))
                        ++failures;
                } catch (const db::Error& e) {
                    std::fprintf(stderr, "%s\n", qPrintable(e.message()));
                    ++failures;
                }
            }
        });
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(failures.load(), 0);
    const int made = workstations * rounds;
    EXPECT_EQ(stock(500), 2 + made / 2);
    EXPECT_EQ(stock(600), made / 2);
    EXPECT_EQ(stock(501), 100000 - made);
    EXPECT_EQ(stock(502), 100000 - 2 * made);
    EXPECT_EQ(stock(503), 100000 - 4 * made);
    EXPECT_EQ(count(u"saidafabricado"_s), 2 * made);
    EXPECT_EQ(count(u"itenssaidafabricado"_s), 4 * made);
}

// "Transferir": the pending components become sheet rows in one transaction, one INSERT that goes with
// the COMMIT, column by column, the empty fields of a component added by double-click staying empty; the
// connection killed at any of its statements stores none.
TEST_F(ManufactureTest, TransferStoresThePendingRowsTogether)
{
    db::MemTable pending;
    TechnicalSheet::definePendingComponents(pending);
    pending.open();
    const QString longName = u"ARMACAO ACETATO TARTARUGA COM HASTES DE METAL FLEXIVEL"_s; // 54 characters
    const auto add = [&](double code, const QString& name, const QVariant& saida, const QVariant& qtMat,
                         double qt, const QString& user) {
        pending.append();
        pending.field(u"CodProdAcabado").setValue(500.0);
        pending.field(u"DescrProdAcabado").setValue(u"OCULOS MONTADO"_s);
        pending.field(u"CodProdMatPrima").setValue(code);
        pending.field(u"DescrProdMatPrima").setValue(name);
        pending.field(u"Data").setValue(today);
        pending.field(u"hora").setValue(now);
        pending.field(u"Custo_Cheio").setValue(40.0);
        pending.field(u"Custo_Atual").setValue(80.0);
        pending.field(u"Quantidade").setValue(qt);
        if (!qtMat.isNull())
            pending.field(u"QuantidadeMatPrima").setValue(qtMat);
        if (!saida.isNull())
            pending.field(u"SaidaMatPrima").setValue(saida);
        if (!user.isEmpty())
            pending.field(u"USUARIO").setValue(user);
        pending.post();
    };
    add(501, longName, 2.0, 10.0, 10, {});
    add(502, u"LENTE CR39"_s, 2.0, 20.0, 20, {});
    add(503, u"PARAFUSO"_s, {}, {}, 2, u"GERENTE"_s);

    // START TRANSACTION, the INSERT, the unit's marker row and the COMMIT: killed at each, nothing stored.
    for (int at = 0; at < 4; ++at) {
        SCOPED_TRACE(at);
        auto conn = TestDatabase::connect();
        const unsigned long thread = conn->threadId();
        int index = 0;
        conn->setRecorder([&index, at, thread](const QString&) {
            if (index++ == at)
                TestDatabase::killSession(thread);
        });
        EXPECT_THROW(TechnicalSheet::transfer(*conn, pending), db::Error);
        EXPECT_EQ(count(u"fichatecnica"_s), 0);
    }

    QStringList sent;
    m_db->setRecorder([&](const QString& s) { sent.append(s); });
    EXPECT_EQ(TechnicalSheet::transfer(*m_db, pending), 3);
    m_db->setRecorder({});
    const QString row = u"500,'OCULOS MONTADO','2025-04-05','14:05:09',40,80,"_s;
    ASSERT_EQ(sent.size(), 4) << sent.join(u'\n').toStdString();
    EXPECT_EQ(sent[0], u"START TRANSACTION"_s);
    EXPECT_EQ(sent[1], u"INSERT INTO fichatecnica (`CodProdMatPrima`,`DescrProdMatPrima`,`CodProdAcabado`,"
                       "`DescrProdAcabado`,`DataCadastro`,`Hora`,`Custo_Cheio`,`Custo_Atual`,"
                       "`QuantidadeProdAcabado`,`QuantidadeMatPrima`,`SaidaMatPrima`,`USUARIO`) VALUES "_s +
                           u"(501,'"_s + longName.left(50) + u"',"_s + row + u"10,10,2,NULL),"_s +
                           u"(502,'LENTE CR39',"_s + row + u"20,20,2,NULL),"_s + u"(503,'PARAFUSO',"_s + row +
                           u"2,NULL,NULL,'GERENTE')"_s);
    EXPECT_TRUE(sent[2].contains(u"unidadegravada"_s)) << sent[2].toStdString();
    EXPECT_EQ(sent[3], u"COMMIT"_s);
    db::Query q(m_db.get());
    q.setSql(u"SELECT CodProdAcabado, DescrProdAcabado, CodProdMatPrima, DescrProdMatPrima, "
             "CAST(DataCadastro AS CHAR) d, Hora, Custo_Cheio, Custo_Atual, QuantidadeProdAcabado, "
             "QuantidadeMatPrima, SaidaMatPrima, USUARIO, Quantidade, RefProdAcabado, dataproc "
             "FROM fichatecnica ORDER BY controle"_s);
    q.open();
    ASSERT_EQ(q.rowCount(), 3);
    const struct
    {
        double code;
        QString name;
        QVariant saida;
        QVariant qtMat;
        double qt;
        QVariant user;
    } rows[] = {{501, longName.left(50), 2.0, 10.0, 10, {}},
                {502, u"LENTE CR39"_s, 2.0, 20.0, 20, {}},
                {503, u"PARAFUSO"_s, {}, {}, 2, u"GERENTE"_s}};
    for (const auto& r : rows) {
        EXPECT_EQ(q.field(u"CodProdAcabado").asFloat(), 500);
        EXPECT_EQ(q.field(u"DescrProdAcabado").asString(), u"OCULOS MONTADO"_s);
        EXPECT_EQ(q.field(u"CodProdMatPrima").asFloat(), r.code);
        EXPECT_EQ(q.field(u"DescrProdMatPrima").asString(), r.name);
        EXPECT_EQ(q.field(u"d").asString(), u"2025-04-05"_s);
        EXPECT_EQ(q.field(u"Hora").asString(), now);
        EXPECT_EQ(q.field(u"Custo_Cheio").asFloat(), 40);
        EXPECT_EQ(q.field(u"Custo_Atual").asFloat(), 80);
        EXPECT_EQ(q.field(u"QuantidadeProdAcabado").asFloat(), r.qt);
        EXPECT_EQ(q.field(u"QuantidadeMatPrima").value().isNull(), r.qtMat.isNull());
        EXPECT_EQ(q.field(u"QuantidadeMatPrima").asFloat(), r.qtMat.toDouble());
        EXPECT_EQ(q.field(u"SaidaMatPrima").value().isNull(), r.saida.isNull());
        EXPECT_EQ(q.field(u"SaidaMatPrima").asFloat(), r.saida.toDouble());
        EXPECT_EQ(q.field(u"USUARIO").value().isNull(), r.user.isNull());
        EXPECT_EQ(q.field(u"USUARIO").asString(), r.user.toString());
        for (const char* empty : {"Quantidade", "RefProdAcabado", "dataproc"})
            EXPECT_TRUE(q.field(QString::fromLatin1(empty)).isNull()) << empty;
        q.next();
    }
}
