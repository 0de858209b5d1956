/*
 * Tests the two-step exchange close against a test database. Closing the incoming note puts the
 * returned goods back in stock and creates an open outgoing header. Closing the exchange then
 * takes the goods out, marks the outgoing rows, and settles the difference with a voucher or a
 * cash-book row, always with a receivable. The fixture seeds two products and a context of user,
 * branch, date and time, and its helpers build notes and outgoing items the way the window leaves
 * them. Tests cover every row written, refusals that change nothing, concurrent sales and closes,
 * a session killed at each statement, a commit whose outcome is unknown, and the exact statements
 * each close sends.
 */
#include "stock/exchange/ExchangeClosing.h"
#include "db/Query.h"
#include "db/Unit.h"
#include "support/TestDatabase.h"

#include <QDate>
#include <QScopeGuard>
#include <atomic>
#include <cstdio>
#include <gtest/gtest.h>
#include <memory>
#include <thread>
#include <vector>

using namespace Qt::StringLiterals;
using namespace ardeno;
using stock::CloseOutcome;
using stock::ExchangeClosing;
using test::TestDatabase;

namespace {

// One line as the tests enter it: product code, quantity and unit price.
struct Line
{
    double product;
    double quantity;
    double price;
};

// Fixture for the exchange tests; tests that loop over cases call SetUp again to reset the tables
// and reconnect.
class ExchangeClosingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Every table a close reads or writes is reset, so the counts below start from zero in
        // each test and after each explicit SetUp.
        TestDatabase::reset({u"produto"_s, u"nota"_s, u"itensnota"_s, u"saida"_s, u"itenssaida"_s, u"vales"_s,
                             u"caixa"_s, u"receber"_s});
        m_db = TestDatabase::connect();
        // 1001 has Preco 140, PrecoVenda 150 and PrecoCusto 60, which a closed incoming item
        // copies; 1002 has a NULL cest.
        m_db->execute(
            u"INSERT INTO produto (CodigoProduto, Descricao, Referencia, Quantidade, Preco, PrecoVenda, "
            "PrecoCusto, CodigoGrupo, Descricaogrupo, CodigoSubGrupo, DescricaosubGrupo, CodigoGrife, "
            "DescricaoGrife, ncm, cst, cest, cson) VALUES "
            "(1001, 'OCULOS SOLAR AVIADOR', 'SL3025-LONGA', 10, 140, 150, 60, 3, 'SOLAR', 4, 'AVIADOR', 7, "
            "'RAYBAN', '90041000', '0102', '2802000', '102'), "
            "(1002, 'ARMACAO ACETATO', 'AC10', 5, 75, 80, 30, 5, 'ARMACOES', 6, 'ACETATO', 8, 'VIZZARI', "
            "'90031100', '0102', NULL, '102')"_s);
        // The closing date is today because the closed rows' dates are compared with today(); the
        // time is given both as a QTime and as text.
        m_context = {u"GERENTE"_s, 2, u"OTICA CENTRO"_s, QDate::currentDate(), QTime(14, 5, 9),
                     u"14:05:09"_s};
    }

    // An incoming note as the window leaves it once its items are entered: posted, open, with its items.
    qint64 openIncoming(const QList<Line>& lines)
    {
        // Header with a typed date and Fechada '0'; the close replaces both, and supplier 55
        // matches the customer code incoming() passes.
        m_db->execute(u"INSERT INTO nota (Codigofornecedor, Data, Fechada) VALUES (55, '2026-12-01', '0')"_s);
        // The header's auto-increment key is the note code the items and the closes refer to.
        const auto code = static_cast<qint64>(m_db->lastInsertId());
        // An empty list leaves a header without items, which the close refuses with NoItems.
        for (const Line& l : lines)
            m_db->execute(
                u"INSERT INTO itensnota (Codigonota, codigoproduto, qt, preco) VALUES (%1, %2, %3, %4)"_s
                    .arg(code)
                    .arg(l.product)
                    .arg(l.quantity)
                    .arg(l.price));
        return code;
    }
    // Items for an outgoing header made by closeIncoming; the typed name 'DIGITADO' is replaced on
    // close by the product's Descricao.
    void addOutgoing(qint64 code, const QList<Line>& lines)
    {
        for (const Line& l : lines)
            m_db->execute(
                u"INSERT INTO itenssaida (Codigonota, codigoproduto, qt, preco, produto) VALUES (%1, "
                "%2, %3, %4, 'DIGITADO')"_s.arg(code)
                    .arg(l.product)
                    .arg(l.quantity)
                    .arg(l.price));
    }
    // Customer 55 with a name holding an apostrophe and an accent, so the stored text shows both
    // went through quoting and encoding whole.
    stock::IncomingHalf incoming(qint64 code) const { return {code, 55, u"MARIA D'ÁVILA"_s}; }
    stock::OutgoingHalf outgoing(qint64 in, qint64 out) const
    {
        // Both note codes, 7 (stored as the voucher's Contador), customer 55, the sale date,
        // employee 3 with name, and the payment type.
        return {in, out, 7, 55, u"MARIA D'ÁVILA"_s, QDate(2026, 12, 10), 3, u"JOAO VENDEDOR"_s, u"PIX"_s};
    }

    double stock(int code)
    {
        return m_db->selectValue(u"SELECT Quantidade FROM produto WHERE CodigoProduto = %1"_s.arg(code))
            .toDouble();
    }
    int count(const QString& sql) { return m_db->selectValue(sql).toInt(); }
    // Opens a query that must yield exactly one row; another count is reported as a failure but
    // the query is still returned so its fields can be read.
    std::unique_ptr<db::Query> row(const QString& sql)
    {
        auto q = std::make_unique<db::Query>(m_db.get());
        q->setSql(sql);
        q->open();
        EXPECT_EQ(q->rowCount(), 1) << sql.toStdString();
        return q;
    }
    // Today as the text a DATE column gives when cast to CHAR.
    static QString today() { return QDate::currentDate().toString(u"yyyy-MM-dd"_s); }

    // A stored row against what its columns must hold: a number as a number, a text as the text.
    static void expectColumns(db::Query& row, const QList<std::pair<QString, QVariant>>& expected)
    {
        for (const auto& [column, value] : expected) {
            // A text expectation is compared as text and anything else as a number, so Fechada is
            // checked as '1' while CodigoFilial is checked as 2.
            if (value.typeId() == QMetaType::QString)
                EXPECT_EQ(row.field(column).asString(), value.toString()) << column.toStdString();
            else
                EXPECT_EQ(row.field(column).asFloat(), value.toDouble()) << column.toStdString();
        }
    }

    std::unique_ptr<db::Connection> m_db;
    // Set in SetUp and passed unchanged to every close.
    stock::ExchangeContext m_context;
};

// Every closed row: the settlement marker and the closed mark.
void expectMarked(db::Query& q, const QString& codeField, const QString& textField)
{
    // Every row a close writes carries this same code and text pair; the column names differ by
    // table, so the caller passes them.
    EXPECT_EQ(q.field(codeField).asFloat(), 999999);
    EXPECT_EQ(q.field(textField).asString(), u"TROCA"_s);
}

} // namespace

// Returning 3 of a stock of 10 makes it 13, recorded as estoqueanterior; the goods taken (2 of 5) leave
// 3. The returned goods are worth more: a voucher for the difference, the receivable negative, no cash.
TEST_F(ExchangeClosingTest, ReturnedGoodsWorthMoreWriteAVoucher)
{
    // Three of 1001 at 150: incoming total 3 × 150 = 450.
    const qint64 in = openIncoming({{1001, 3, 150}});
    const stock::CloseResult first = ExchangeClosing::closeIncoming(*m_db, incoming(in), m_context);
    ASSERT_EQ(first.outcome, CloseOutcome::Closed);
    EXPECT_TRUE(first.missingProducts.isEmpty());
    EXPECT_EQ(first.incomingTotal, 450);
    // 10 in stock + 3 returned = 13.
    EXPECT_EQ(stock(1001), 13);

    auto nota = row(u"SELECT *, CAST(Data AS CHAR) d, CAST(dataentrada AS CHAR) de, CAST(hora AS CHAR) h "
                    "FROM nota WHERE Codigonota = %1"_s.arg(in));
    // troca holds the note's own code.
    expectColumns(*nota, {
                             {u"NomeFornecedor"_s, u"MARIA D'ÁVILA"_s},
                             {u"troca"_s, double(in)},
                             {u"d"_s, today()}, // the typed date is replaced by the closing day
                             {u"de"_s, today()},
                             {u"h"_s, u"14:05:09"_s},
                             {u"total"_s, 450.0},
                         });
    expectMarked(*nota, u"codigoparcela"_s, u"descparcela"_s);
    expectColumns(*nota, {
                             {u"desconto"_s, 0.0},
                             {u"pago"_s, u"S"_s},
                             {u"usuario"_s, u"GERENTE"_s},
                             {u"CodigoFilial"_s, 2.0},
                             {u"Filial"_s, u"OTICA CENTRO"_s},
                             {u"aplicacao"_s, u"TROCA"_s},
                             {u"condicao"_s, u"TROCA"_s},
                             {u"Tipo"_s, u"T"_s},
                             {u"Fechada"_s, u"1"_s},
                         });

    auto item =
        row(u"SELECT *, CAST(dataentrada AS CHAR) de, CAST(dataemissao AS CHAR) dm, CAST(Data AS CHAR) d "
            "FROM itensnota WHERE Codigonota = %1"_s.arg(in));
    // estoqueanterior is 13, the stock after the return; CustoUnitTotal is 3 × PrecoCusto 60 =
    // 180, and the sale prices are the product's 140 and 150, not the typed 150.
    expectColumns(*item, {
                             {u"fechada"_s, u"1"_s},
                             {u"aplicacao"_s, u"TROCA"_s},
                             {u"CodigoFornecedor"_s, 55.0},
                             {u"estoqueanterior"_s, 13.0},
                             {u"referencia"_s, u"SL3025-LONGA"_s},
                             {u"descricao"_s, u"OCULOS SOLAR AVIADOR"_s},
                             {u"ncm"_s, u"90041000"_s},
                             {u"cst"_s, u"0102"_s},
                             {u"cest"_s, u"2802000"_s},
                             {u"cson"_s, u"102"_s},
                             {u"PrecoVendaAVista"_s, 140.0},
                             {u"CustoUnitTotal"_s, 180.0},
                             {u"precocusto"_s, 60.0},
                             {u"PrecoVendaAPrazo"_s, 150.0},
                             {u"codigogrupo"_s, 3.0},
                             {u"grupo"_s, u"SOLAR"_s},
                             {u"codigosubgrupo"_s, 4.0},
                             {u"subgrupo"_s, u"AVIADOR"_s},
                             {u"codigogrife"_s, 7.0},
                             {u"grife"_s, u"RAYBAN"_s},
                             {u"CodigoFilial"_s, 2.0},
                             {u"Filial"_s, u"OTICA CENTRO"_s},
                         });
    // Three columns carry the customer's name in the supplier's place.
    for (const QString& f : {u"fornecedor"_s, u"nomefornecedor"_s, u"DescricaoFornecedor"_s})
        EXPECT_EQ(item->field(f).asString(), u"MARIA D'ÁVILA"_s) << f.toStdString();
    expectColumns(*item, {
                             {u"usuario"_s, u"GERENTE"_s},
                             {u"de"_s, today()},
                             {u"dm"_s, today()},
                             {u"d"_s, today()},
                         });
    expectMarked(*item, u"codigoparcela"_s, u"descparcela"_s);
    // QtCompra and PrecoTotalCompra repeat the line's 3 and 3 × 150.
    EXPECT_EQ(item->field(u"QtCompra").asFloat(), 3);
    EXPECT_EQ(item->field(u"PrecoTotalCompra").asFloat(), 450);
    // notafiscal holds the note code as text.
    EXPECT_EQ(item->field(u"notafiscal").asString(), QString::number(in));

    // The outgoing header the close created.
    ASSERT_GT(first.outgoingCode, 0);
    // The header the incoming close created stays open: Fechada is NULL until the exchange close.
    auto created =
        row(u"SELECT Cliente, Codigocliente, CAST(Data AS CHAR) d, CAST(DataPag AS CHAR) dp, Fechada, "
            "Codigoparcela, Descparcela FROM saida WHERE Codigonota = %1"_s.arg(first.outgoingCode));
    expectMarked(*created, u"Codigoparcela"_s, u"Descparcela"_s);
    expectColumns(*created, {
                                {u"Cliente"_s, u"MARIA D'ÁVILA"_s},
                                {u"Codigocliente"_s, 55.0},
                                {u"d"_s, today()},
                                {u"dp"_s, today()},
                            });
    EXPECT_TRUE(created->field(u"Fechada").isNull());

    const qint64 out = first.outgoingCode;
    // Two of 1002 at 80 taken: outgoing total 160.
    addOutgoing(out, {{1002, 2, 80}});
    const stock::CloseResult second = ExchangeClosing::closeExchange(*m_db, outgoing(in, out), m_context);
    ASSERT_EQ(second.outcome, CloseOutcome::Closed);
    // 160 taken against 450 returned, so a voucher.
    EXPECT_TRUE(second.voucher);
    // 5 − 2 = 3; the returned 1001 keeps its 13.
    EXPECT_EQ(stock(1002), 3);
    EXPECT_EQ(stock(1001), 13);

    auto saida = row(u"SELECT *, CAST(DataVenc AS CHAR) dv, CAST(datapago AS CHAR) dp, CAST(Data AS CHAR) d "
                     "FROM saida WHERE Codigonota = %1"_s.arg(out));
    // Data keeps the outgoing half's sale date, while DataVenc and datapago take today.
    expectColumns(*saida, {
                              {u"Tipo"_s, u"2"_s},
                              {u"Aplicacao"_s, u"TROCA"_s},
                              {u"Condicao"_s, u"TROCA"_s},
                              {u"Fechada"_s, u"1"_s},
                              {u"Lancado"_s, u"1"_s},
                              {u"hora"_s, u"14:05:09"_s},
                              {u"horafim"_s, u"14:05:09"_s},
                              {u"dv"_s, today()},
                              {u"dp"_s, today()},
                              {u"d"_s, u"2026-12-10"_s},
                              {u"CodigoFunc01"_s, 3.0},
                          });
    // All four amount columns carry the outgoing total, 2 × 80 = 160.
    for (const QString& f : {u"Total"_s, u"valorpg"_s, u"Valor"_s, u"Parcela"_s})
        EXPECT_EQ(saida->field(f).asFloat(), 160) << f.toStdString();
    EXPECT_EQ(saida->field(u"desconto").asFloat(), 0);
    EXPECT_EQ(saida->field(u"Comissao").asFloat(), 0);
    // troca links the outgoing note back to the incoming one.
    EXPECT_EQ(saida->field(u"troca").asFloat(), in);
    expectMarked(*saida, u"Codigoparcela"_s, u"Descparcela"_s);
    expectColumns(*saida, {
                              {u"tipopagamento"_s, u"PIX"_s},
                              {u"especie"_s, u"PIX"_s},
                              {u"pago"_s, u"S"_s},
                              {u"usuario"_s, u"GERENTE"_s},
                              {u"CodigoFilial"_s, 2.0},
                              {u"Filial"_s, u"OTICA CENTRO"_s},
                              {u"nomefuncionario"_s, u"JOAO VENDEDOR"_s},
                          });

    auto sold = row(u"SELECT *, CAST(Data AS CHAR) d, CAST(DataPago AS CHAR) dp, CAST(DataVenc AS CHAR) dv "
                    "FROM itenssaida WHERE Codigonota = %1"_s.arg(out));
    // estoqueanterior is 3, the stock after taking 2; precocheio is the product's PrecoVenda 80.
    expectColumns(*sold, {
                             {u"fechada"_s, u"1"_s},
                             {u"Hora"_s, u"14:05:09"_s},
                             {u"horafim"_s, u"14:05:09"_s},
                             {u"Aplicacao"_s, u"TROCA"_s},
                             {u"d"_s, u"2026-12-10"_s},
                             {u"Codigocliente"_s, 55.0},
                             {u"Cliente"_s, u"MARIA D'ÁVILA"_s},
                             {u"NomeCliente"_s, u"MARIA D'ÁVILA"_s},
                             {u"codigofilial"_s, 2.0},
                             {u"filial"_s, u"OTICA CENTRO"_s},
                             {u"produto"_s, u"ARMACAO ACETATO"_s},
                             {u"estoqueanterior"_s, 3.0},
                             {u"CodigoGrupo"_s, 5.0},
                             {u"Grupo"_s, u"ARMACOES"_s},
                             {u"CodigoGrife"_s, 8.0},
                             {u"Grife"_s, u"VIZZARI"_s},
                             {u"codigosubgrupo"_s, 6.0},
                             {u"subgrupo"_s, u"ACETATO"_s},
                             {u"Referencia"_s, u"AC10"_s},
                             {u"precocheio"_s, 80.0},
                         });
    expectMarked(*sold, u"CodigoParcela"_s, u"DescParcela"_s);
    expectColumns(*sold, {
                             {u"Pago"_s, u"S"_s},
                             {u"CodigoFunc01"_s, 3.0},
                             {u"CodigoFuncionario"_s, 3.0},
                             {u"Funcionario"_s, u"JOAO VENDEDOR"_s},
                             {u"Valorpg"_s, 160.0},
                             {u"dp"_s, today()},
                             {u"dv"_s, today()},
                             {u"tipopagamento"_s, u"PIX"_s},
                         });

    // Valor is 450 returned − 160 taken = 290; CodigoNota is the outgoing note, CodigoNota01 the
    // incoming one, Contador the 7 of the outgoing half.
    auto vale = row(u"SELECT *, CAST(Data AS CHAR) d FROM vales"_s);
    expectColumns(*vale, {
                             {u"CodigoNota"_s, double(out)},
                             {u"CodigoNota01"_s, double(in)},
                             {u"Contador"_s, 7.0},
                             {u"d"_s, u"2026-12-10"_s},
                             {u"Hora"_s, u"14:05:09"_s},
                             {u"Codigocliente"_s, 55.0},
                             {u"NomeCliente"_s, u"MARIA D'ÁVILA"_s},
                             {u"CodigoFilial"_s, 2.0},
                             {u"Filial"_s, u"OTICA CENTRO"_s},
                             {u"Valor"_s, 290.0},
                         });
    EXPECT_TRUE(vale->field(u"Pago").isNull()); // left for the programs that redeem vouchers
    // A voucher settlement writes no cash-book row.
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM caixa"_s), 0);
    // Nor does it write an employee into the incoming note.
    EXPECT_TRUE(row(u"SELECT Codigofuncionario FROM nota"_s)->field(u"Codigofuncionario").isNull());

    auto receber =
        row(u"SELECT *, CAST(DataEmissao AS CHAR) de, CAST(DataVenc AS CHAR) dv, CAST(Data AS CHAR) d, "
            "CAST(DataQuitacao AS CHAR) dq FROM receber"_s);
    // CodigoNota and Controles hold the outgoing code as text.
    EXPECT_EQ(receber->field(u"CodigoNota").asString(), QString::number(out));
    EXPECT_EQ(receber->field(u"Controles").asString(), QString::number(out));
    // Every receivable date is the sale date, today for none of them.
    for (const QString& f : {u"de"_s, u"dv"_s, u"d"_s, u"dq"_s})
        EXPECT_EQ(receber->field(f).asString(), u"2026-12-10"_s) << f.toStdString();
    expectColumns(*receber, {
                                {u"Hora"_s, u"14:05:09"_s},
                                {u"Horafim"_s, u"14:05:09"_s},
                                {u"CodigoCliente"_s, 55.0},
                                {u"Nome"_s, u"MARIA D'ÁVILA"_s},
                                {u"NomeCliente"_s, u"MARIA D'ÁVILA"_s},
                                {u"CodigoFuncionario"_s, 3.0},
                                {u"NomeFuncionario"_s, u"JOAO VENDEDOR"_s},
                            });
    expectMarked(*receber, u"CodigoParcela"_s, u"DescParcela"_s);
    expectColumns(*receber, {
                                {u"usuario"_s, u"GERENTE"_s},
                                {u"CodigoFilial"_s, 2.0},
                                {u"Filial"_s, u"OTICA CENTRO"_s},
                                {u"NomeFilial"_s, u"OTICA CENTRO"_s},
                                {u"Fechada"_s, u"1"_s},
                            });
    // Total, Valor and TotalPg are 160 − 450 = −290, the voucher's value negated.
    for (const QString& f : {u"Total"_s, u"Valor"_s, u"TotalPg"_s})
        EXPECT_EQ(receber->field(f).asFloat(), -290) << f.toStdString();
    for (const QString& f : {u"Condicao"_s, u"Aplicacao"_s, u"Opcaovenda"_s, u"Condicaovenda"_s})
        EXPECT_EQ(receber->field(f).asString(), u"TROCA"_s) << f.toStdString();
    expectColumns(*receber, {
                                {u"Tipo"_s, u"2"_s},
                                {u"lancado"_s, u"S"_s},
                                {u"Pago"_s, u"S"_s},
                                {u"fechadatotal"_s, u"1"_s},
                                {u"especie"_s, u"PIX"_s},
                            });
}

// The goods taken are worth more: the customer pays the difference into the cash book with the payment
// type and the employee, who is also written into the incoming note. Equal totals make a voucher of 0.
TEST_F(ExchangeClosingTest, GoodsTakenWorthMoreWriteTheCashBook)
{
    struct Case
    {
        Line returned;
        Line taken;
        bool voucher;
        double difference; // taken − returned
    };
    // First case: 1 × 80 returned, 1 × 150 taken, 70 paid into the cash book. Second: 2 × 75 = 150
    // returned against 150 taken, a difference of 0 that still makes a voucher.
    for (const Case& c :
         {Case{{1002, 1, 80}, {1001, 1, 150}, false, 70}, Case{{1002, 2, 75}, {1001, 1, 150}, true, 0}}) {
        // Resets the tables and reseeds the products for each case; m_db is replaced by a new
        // connection.
        SetUp();
        const qint64 in = openIncoming({c.returned});
        const qint64 out = ExchangeClosing::closeIncoming(*m_db, incoming(in), m_context).outgoingCode;
        addOutgoing(out, {c.taken});
        const stock::CloseResult result = ExchangeClosing::closeExchange(*m_db, outgoing(in, out), m_context);
        ASSERT_EQ(result.outcome, CloseOutcome::Closed);
        EXPECT_EQ(result.voucher, c.voucher);
        // The receivable's Total is the difference, 70 or 0.
        EXPECT_EQ(count(u"SELECT COUNT(*) FROM receber WHERE Total = %1"_s.arg(c.difference)), 1);
        if (c.voucher) {
            EXPECT_EQ(count(u"SELECT COUNT(*) FROM vales WHERE Valor = 0"_s), 1);
            EXPECT_EQ(count(u"SELECT COUNT(*) FROM caixa"_s), 0);
            continue;
        }
        EXPECT_EQ(count(u"SELECT COUNT(*) FROM vales"_s), 0);
        auto caixa = row(u"SELECT *, CAST(Data AS CHAR) d FROM caixa"_s);
        // Credito and valor carry the difference 70, Descricao the customer's name, and both
        // employee-name columns are filled.
        expectColumns(*caixa, {
                                  {u"especie"_s, u"PIX"_s},
                                  {u"Credito"_s, 70.0},
                                  {u"valor"_s, 70.0},
                                  {u"Opcao"_s, u"1"_s},
                                  {u"es"_s, u"E"_s},
                                  {u"CodigoCliente"_s, 55.0},
                                  {u"CodigoFuncionario"_s, 3.0},
                                  {u"d"_s, u"2026-12-10"_s},
                                  {u"Tp"_s, u"2"_s},
                                  {u"CodigoNota"_s, QString::number(out)},
                                  {u"Descricao"_s, u"MARIA D'ÁVILA"_s},
                                  {u"codigoFilial"_s, 2.0},
                                  {u"filial"_s, u"OTICA CENTRO"_s},
                                  {u"NomeFuncionario"_s, u"JOAO VENDEDOR"_s},
                                  {u"nomefunciionario"_s, u"JOAO VENDEDOR"_s},
                                  {u"Condicao"_s, u"TROCA"_s},
                                  {u"Tipo"_s, u"CREDIARIO"_s},
                                  {u"Hora"_s, u"14:05:09"_s},
                                  {u"Usuario"_s, u"GERENTE"_s},
                              });
        auto nota = row(u"SELECT Codigofuncionario, Nomefuncionario FROM nota"_s);
        EXPECT_EQ(nota->field(u"Codigofuncionario").asFloat(), 3);
        EXPECT_EQ(nota->field(u"Nomefuncionario").asString(), u"JOAO VENDEDOR"_s);
        // 1002: 5 + 1 returned = 6; 1001: 10 − 1 taken = 9.
        EXPECT_EQ(stock(1002), 6);
        EXPECT_EQ(stock(1001), 9);
    }
}

// A closed half refuses a second close ("Nota já Foi Fechada", "Troca já Foi Fechada") and changes
// nothing; so do the closes with nothing to close.
TEST_F(ExchangeClosingTest, ClosedOrEmptyHalvesAreRefusedAndWriteNothing)
{
    // No incoming items.
    const qint64 empty = openIncoming({});
    // Refused with NoItems: the note stays open and no outgoing header is created.
    EXPECT_EQ(ExchangeClosing::closeIncoming(*m_db, incoming(empty), m_context).outcome,
              CloseOutcome::NoItems);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM nota WHERE Fechada = '1'"_s), 0);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM saida"_s), 0);

    // "&Fechar" before "Fechar Entrada": there is no outgoing header yet.
    EXPECT_EQ(ExchangeClosing::closeExchange(*m_db, outgoing(empty, 0), m_context).outcome,
              CloseOutcome::NotStarted);

    const qint64 in = openIncoming({{1001, 3, 150}});
    // No customer chosen: every exchange is a customer's.
    EXPECT_EQ(ExchangeClosing::closeIncoming(*m_db, {in, 0, QString()}, m_context).outcome,
              CloseOutcome::NoCustomer);
    // The NoCustomer refusal left the stock at 10 and made no header.
    EXPECT_EQ(stock(1001), 10);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM saida"_s), 0);
    // The real close: stock goes to 13 and one header is created.
    const qint64 out = ExchangeClosing::closeIncoming(*m_db, incoming(in), m_context).outgoingCode;
    // Closing the same note again is refused and does not add the 3 a second time.
    EXPECT_EQ(ExchangeClosing::closeIncoming(*m_db, incoming(in), m_context).outcome,
              CloseOutcome::AlreadyClosed);
    EXPECT_EQ(stock(1001), 13);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM saida"_s), 1);

    // No outgoing items.
    EXPECT_EQ(ExchangeClosing::closeExchange(*m_db, outgoing(in, out), m_context).outcome,
              CloseOutcome::NoItems);
    // The NoItems refusal left the outgoing header open.
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM saida WHERE Fechada = '1'"_s), 0);
    // An open outgoing header with items is no empty one: it stays when the window closes.
    addOutgoing(out, {{1002, 2, 80}});
    // dropEmptyOutgoing returns false and keeps the header while it has items.
    EXPECT_FALSE(ExchangeClosing::dropEmptyOutgoing(*m_db, out));
    // Clears the items so the close below sees a single line.
    m_db->execute(u"DELETE FROM itenssaida"_s);

    addOutgoing(out, {{1002, 2, 80}});
    ASSERT_EQ(ExchangeClosing::closeExchange(*m_db, outgoing(in, out), m_context).outcome,
              CloseOutcome::Closed);
    // A second exchange close is refused; the stock, voucher and receivable counts show the first
    // ran once.
    EXPECT_EQ(ExchangeClosing::closeExchange(*m_db, outgoing(in, out), m_context).outcome,
              CloseOutcome::AlreadyClosed);
    EXPECT_EQ(stock(1002), 3);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM vales"_s), 1);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM receber"_s), 1);
    EXPECT_FALSE(m_db->inTransaction());
}

// A line of no quantity, or a negative one, refuses the close whole: a return of -5 would take stock out
// and make the customer pay.
TEST_F(ExchangeClosingTest, ItemsOfNoQuantityOrANegativeOneRefuseTheClose)
{
    for (const double quantity : {-5.0, 0.0}) {
        SCOPED_TRACE(quantity);
        const double before = stock(1001);
        // A valid line of 1002 comes before the bad 1001 line; the close is refused as a whole and
        // names 1001.
        const qint64 in = openIncoming({{1002, 1, 80}, {1001, quantity, 150}});
        const stock::CloseResult refused = ExchangeClosing::closeIncoming(*m_db, incoming(in), m_context);
        EXPECT_EQ(refused.outcome, CloseOutcome::BadQuantity);
        EXPECT_EQ(refused.badProduct, 1001);
        EXPECT_EQ(stock(1001), before);
        EXPECT_EQ(count(u"SELECT COUNT(*) FROM nota WHERE Fechada = '1'"_s), 0);
        EXPECT_EQ(count(u"SELECT COUNT(*) FROM saida"_s), 0);
        // Removes the refused note's items; its header stays open.
        m_db->execute(u"DELETE FROM itensnota WHERE Codigonota = %1"_s.arg(in));
    }

    const qint64 in = openIncoming({{1001, 1, 150}});
    const qint64 out = ExchangeClosing::closeIncoming(*m_db, incoming(in), m_context).outgoingCode;
    // A taken quantity of −2 would put stock back instead of taking it out.
    addOutgoing(out, {{1002, -2, 80}});
    const double taken = stock(1002);
    const stock::CloseResult refused = ExchangeClosing::closeExchange(*m_db, outgoing(in, out), m_context);
    EXPECT_EQ(refused.outcome, CloseOutcome::BadQuantity);
    // 1002 is unchanged by the refused close.
    EXPECT_EQ(stock(1002), taken);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM saida WHERE Fechada = '1'"_s), 0);
    // Neither settlement was written.
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM vales"_s) + count(u"SELECT COUNT(*) FROM caixa"_s), 0);
}

// "&Excluir" of an open note takes the note and its items together; a closed one (its goods back in
// stock) stays, and a note already gone is said so.
TEST_F(ExchangeClosingTest, DeletingANoteTakesItsItemsAndNeverAClosedOne)
{
    const qint64 open = openIncoming({{1001, 1, 150}, {1002, 2, 80}});
    const qint64 closed = openIncoming({{1001, 1, 150}});
    ASSERT_EQ(ExchangeClosing::closeIncoming(*m_db, incoming(closed), m_context).outcome,
              CloseOutcome::Closed);
    // Deleting an open note reports Closed as its success.
    EXPECT_EQ(ExchangeClosing::deleteIncomingNote(*m_db, open), CloseOutcome::Closed);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM nota WHERE Codigonota = %1"_s.arg(open)), 0);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM itensnota WHERE Codigonota = %1"_s.arg(open)), 0);
    // Deleting it again finds no header: NotStarted.
    EXPECT_EQ(ExchangeClosing::deleteIncomingNote(*m_db, open), CloseOutcome::NotStarted);
    const double stockAfterClose = stock(1001);
    // A closed note is refused with AlreadyClosed; its header, its item and the stock it returned
    // all stay.
    EXPECT_EQ(ExchangeClosing::deleteIncomingNote(*m_db, closed), CloseOutcome::AlreadyClosed);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM nota WHERE Codigonota = %1"_s.arg(closed)), 1);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM itensnota WHERE Codigonota = %1"_s.arg(closed)), 1);
    EXPECT_EQ(stock(1001), stockAfterClose);
    EXPECT_FALSE(m_db->inTransaction());
}

// An item whose product is gone ("Erro Nº 50"): its stock is not changed, the others are, and the item
// is still closed with the product's values empty.
TEST_F(ExchangeClosingTest, ItemWithoutProductIsReportedAndStillClosed)
{
    // 4242 has no product row.
    const qint64 in = openIncoming({{4242, 1, 10}, {1001, 3, 150}});
    const stock::CloseResult first = ExchangeClosing::closeIncoming(*m_db, incoming(in), m_context);
    // Only the missing code is reported; 1001 still goes from 10 to 13.
    EXPECT_EQ(first.missingProducts, QList<double>{4242});
    EXPECT_EQ(stock(1001), 13);
    auto lost = row(u"SELECT fechada, estoqueanterior, descricao, codigoparcela FROM itensnota WHERE "
                    "codigoproduto = 4242"_s);
    EXPECT_EQ(lost->field(u"fechada").asString(), u"1"_s);
    // Without a product the item's copied columns stay NULL, but it is still marked closed and
    // carries the marker code.
    EXPECT_TRUE(lost->field(u"estoqueanterior").isNull());
    EXPECT_TRUE(lost->field(u"descricao").isNull());
    EXPECT_EQ(lost->field(u"codigoparcela").asFloat(), 999999);

    // 4343 has no product either on the outgoing side.
    addOutgoing(first.outgoingCode, {{4343, 1, 5}, {1002, 1, 80}});
    const stock::CloseResult second =
        ExchangeClosing::closeExchange(*m_db, outgoing(in, first.outgoingCode), m_context);
    EXPECT_EQ(second.missingProducts, QList<double>{4343});
    // 5 − 1 = 4.
    EXPECT_EQ(stock(1002), 4);
    // Both outgoing items are closed, the missing one included.
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM itenssaida WHERE fechada = '1'"_s), 2);
}

// Another workstation sells 4 of the product while the exchange is open: the close adds the 3 returned
// to what the server holds then (10 − 4 + 3 = 9), and records 9.
TEST_F(ExchangeClosingTest, AnotherWorkstationsSaleIsKept)
{
    const qint64 in = openIncoming({{1001, 3, 150}});
    // A second connection stands for the other workstation.
    const auto counter = TestDatabase::connect();
    counter->execute(u"UPDATE produto SET Quantidade = Quantidade - 4 WHERE CodigoProduto = 1001"_s);
    const qint64 out = ExchangeClosing::closeIncoming(*m_db, incoming(in), m_context).outgoingCode;
    EXPECT_EQ(stock(1001), 9);
    // The item records the stock after the close, 9.
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM itensnota WHERE estoqueanterior = 9"_s), 1);

    addOutgoing(out, {{1001, 2, 150}});
    // One more sold elsewhere while 2 are taken: 9 − 1 − 2 = 6.
    counter->execute(u"UPDATE produto SET Quantidade = Quantidade - 1 WHERE CodigoProduto = 1001"_s);
    ExchangeClosing::closeExchange(*m_db, outgoing(in, out), m_context);
    EXPECT_EQ(stock(1001), 6);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM itenssaida WHERE estoqueanterior = 6"_s), 1);
}

// The connection killed at each statement of each close in turn: every time either the whole close is
// stored or nothing of it, with the stock unchanged. The same close tried again afterwards completes
// once: never a second settlement.
TEST_F(ExchangeClosingTest, KilledAtAnyStatementStoresAllOrNothing)
{
    // Counts the statements a close sends by running it once on a fresh connection with a counting
    // recorder.
    const auto statementsOf = [](const std::function<void(db::Connection&)>& close) {
        int statements = 0;
        auto conn = TestDatabase::connect();
        conn->setRecorder([&statements](const QString&) { ++statements; });
        close(*conn);
        return statements;
    };
    // Runs a close with the session killed when statement number at passes the recorder, counting
    // from 0; returns whether the close returned normally rather than throwing db::Error.
    const auto killedAt = [](int at, const std::function<void(db::Connection&)>& close) {
        auto conn = TestDatabase::connect();
        const unsigned long thread = conn->threadId();
        int statement = 0;
        conn->setRecorder([&](const QString&) {
            if (statement++ == at)
                TestDatabase::killSession(thread);
        });
        try {
            close(*conn);
        } catch (const db::Error&) {
            return false;
        }
        return true;
    };

    // The incoming close.
    const auto closeIn = [this](qint64 in) {
        // Makes the close for one note code, so the same close is counted and then killed.
        return [this, in](db::Connection& c) { ExchangeClosing::closeIncoming(c, incoming(in), m_context); };
    };
    // The counting run uses a note of its own; each kill run below resets the tables first.
    const int incomingStatements = statementsOf(closeIn(openIncoming({{1001, 3, 150}, {1002, 1, 80}})));
    // Guards that the loop has statements to kill at.
    ASSERT_GT(incomingStatements, 8);
    std::printf("incoming close: %d statements\n", incomingStatements);
    // One run per statement index, each from freshly reset tables and a new note.
    for (int at = 0; at < incomingStatements; ++at) {
        SetUp();
        const qint64 in = openIncoming({{1001, 3, 150}, {1002, 1, 80}});
        const bool stored = killedAt(at, closeIn(in));
        SCOPED_TRACE(at);
        // A normal return must mean the return is stored; a throw must mean nothing of it is.
        if (stored) {
            EXPECT_EQ(stock(1001), 13);
        } else {
            EXPECT_EQ(stock(1001), 10);
            EXPECT_EQ(stock(1002), 5);
            EXPECT_EQ(count(u"SELECT COUNT(*) FROM nota WHERE Fechada = '1'"_s), 0);
            EXPECT_EQ(
                count(u"SELECT COUNT(*) FROM itensnota WHERE fechada = '1' OR estoqueanterior IS NOT NULL"_s),
                0);
            EXPECT_EQ(count(u"SELECT COUNT(*) FROM saida"_s), 0);
        }
        // Tried again: closed once.
        const auto again = ExchangeClosing::closeIncoming(*m_db, incoming(in), m_context);
        // A retry after a stored close is refused and after a lost one it closes, so either way
        // the stock ends at 13 and 6 and the items are closed once.
        EXPECT_EQ(again.outcome, stored ? CloseOutcome::AlreadyClosed : CloseOutcome::Closed);
        EXPECT_EQ(stock(1001), 13);
        EXPECT_EQ(stock(1002), 6);
        EXPECT_EQ(
            count(u"SELECT COUNT(*) FROM itensnota WHERE fechada = '1' AND estoqueanterior IS NOT NULL"_s),
            2);
        EXPECT_EQ(count(u"SELECT COUNT(*) FROM saida"_s), 1);
    }

    // The exchange close, both settlements.
    for (const double takenPrice : {80.0, 900.0}) {
        // Resets the tables, closes a new incoming note, and adds two taken lines to its open
        // outgoing header.
        const auto prepare = [&] {
            SetUp();
            const qint64 in = openIncoming({{1001, 3, 150}});
            const qint64 out = ExchangeClosing::closeIncoming(*m_db, incoming(in), m_context).outgoingCode;
            addOutgoing(out, {{1002, 2, takenPrice}, {1001, 1, takenPrice}});
            return std::pair{in, out};
        };
        const auto closeOut = [this](std::pair<qint64, qint64> codes) {
            return [this, codes](db::Connection& c) {
                ExchangeClosing::closeExchange(c, outgoing(codes.first, codes.second), m_context);
            };
        };
        const int outgoingStatements = statementsOf(closeOut(prepare()));
        ASSERT_GT(outgoingStatements, 8);
        std::printf("exchange close: %d statements\n", outgoingStatements);
        for (int at = 0; at < outgoingStatements; ++at) {
            const auto codes = prepare();
            const bool stored = killedAt(at, closeOut(codes));
            SCOPED_TRACE(at);
            const int settlements =
                count(u"SELECT COUNT(*) FROM vales"_s) + count(u"SELECT COUNT(*) FROM caixa"_s);
            if (stored) {
                EXPECT_EQ(stock(1002), 3);
                EXPECT_EQ(settlements, 1);
            } else {
                // Nothing stored: 1001 keeps the 13 of the incoming close, 1002 its 5.
                EXPECT_EQ(stock(1001), 13);
                EXPECT_EQ(stock(1002), 5);
                EXPECT_EQ(settlements, 0);
                EXPECT_EQ(count(u"SELECT COUNT(*) FROM receber"_s), 0);
                EXPECT_EQ(count(u"SELECT COUNT(*) FROM saida WHERE Fechada = '1'"_s), 0);
                EXPECT_EQ(count(u"SELECT COUNT(*) FROM itenssaida WHERE fechada = '1'"_s), 0);
                // The cash-book path's write of the employee into the incoming note is gone too.
                EXPECT_EQ(count(u"SELECT COUNT(*) FROM nota WHERE Codigofuncionario IS NOT NULL"_s), 0);
            }
            const auto again =
                ExchangeClosing::closeExchange(*m_db, outgoing(codes.first, codes.second), m_context);
            EXPECT_EQ(again.outcome, stored ? CloseOutcome::AlreadyClosed : CloseOutcome::Closed);
            // After the retry, 13 − 1 = 12 and 5 − 2 = 3, with one settlement and one receivable.
            EXPECT_EQ(stock(1001), 12);
            EXPECT_EQ(stock(1002), 3);
            EXPECT_EQ(count(u"SELECT COUNT(*) FROM vales"_s) + count(u"SELECT COUNT(*) FROM caixa"_s), 1);
            EXPECT_EQ(count(u"SELECT COUNT(*) FROM receber"_s), 1);
        }
    }
}

// The session lost at the exchange close's COMMIT with no server answering: the clerk hears that the
// program checks later, nothing of the close stands meanwhile, and once a server answers the close is
// settled (the COMMIT never went out: not stored) and the same close, tried again, is stored once.
TEST_F(ExchangeClosingTest, CommitWithoutAServerIsSettledWhenOneAnswers)
{
    const qint64 in = openIncoming({{1001, 3, 150}});
    const qint64 out = ExchangeClosing::closeIncoming(*m_db, incoming(in), m_context).outgoingCode;
    addOutgoing(out, {{1002, 2, 80}});
    auto conn = TestDatabase::connect();
    // Kept to point the connection back at the server later.
    const db::ConnectionParams reachable = conn->params();
    // At the COMMIT the session is killed and the connection is pointed at a port where nothing
    // listens, so the close cannot reach a server to learn what happened.
    conn->setRecorder([&conn](const QString& statement) {
        if (statement != u"COMMIT"_s)
            return;
        TestDatabase::killSession(conn->threadId());
        db::ConnectionParams& params = conn->params();
        params.host = u"127.0.0.1"_s;
        params.port = 1; // nothing listens there
        params.unixSocket.clear();
    });
    QStringList told;
    // Collects the messages the outcome notifier sends; the scope guard removes it however the
    // test ends.
    db::setOutcomeNotifier([&told](const QString& message) { told << message; });
    const auto forget = qScopeGuard([] { db::setOutcomeNotifier({}); });
    try {
        ExchangeClosing::closeExchange(*conn, outgoing(in, out), m_context);
        ADD_FAILURE() << "the close ended as if a server had answered";
    } catch (const db::CommitOutcomeUnknownError& unknown) {
        EXPECT_TRUE(unknown.isCheckedLater());
    }
    conn->setRecorder({});
    // One close is left pending on this connection.
    EXPECT_EQ(db::pendingOutcomes(*conn), 1);
    // Nothing of the close is visible through the fixture's connection meanwhile.
    EXPECT_EQ(stock(1002), 5);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM saida WHERE Fechada = '1'"_s), 0);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM vales"_s) + count(u"SELECT COUNT(*) FROM receber"_s), 0);

    // Reachable again; settling resolves the pending close and sends exactly one message.
    conn->setParams(reachable);
    db::settlePendingOutcomes(*conn);
    EXPECT_EQ(db::pendingOutcomes(*conn), 0);
    EXPECT_EQ(told.size(), 1) << told.join(u" | "_s).toStdString();
    // The COMMIT never reached the server, so the close was not stored and now closes once.
    EXPECT_EQ(ExchangeClosing::closeExchange(*conn, outgoing(in, out), m_context).outcome,
              CloseOutcome::Closed);
    EXPECT_EQ(stock(1002), 3);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM vales"_s), 1);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM receber"_s), 1);
}

// Workstations pressing the same close at once: the header's lock lets one close it; the others
// find it closed. The stock moves once.
TEST_F(ExchangeClosingTest, WorkstationsClosingAtOnceCloseOnce)
{
    const qint64 in = openIncoming({{1001, 3, 150}, {1002, 1, 80}});
    constexpr int workstations = 4;
    std::vector<std::unique_ptr<db::Connection>> connections;
    connections.reserve(workstations);
    for (int i = 0; i < workstations; ++i)
        connections.push_back(TestDatabase::connect());
    std::atomic<int> closed{0};
    std::atomic<int> refused{0};
    std::atomic<int> failed{0};
    std::vector<std::thread> threads;
    threads.reserve(workstations);
    for (auto& c : connections)
        threads.emplace_back([&, conn = c.get()] {
            try {
                const CloseOutcome outcome =
                    ExchangeClosing::closeIncoming(*conn, incoming(in), m_context).outcome;
                // Any outcome other than Closed counts as refused.
                ++(outcome == CloseOutcome::Closed ? closed : refused);
            } catch (const db::Error&) {
                ++failed;
            }
        });
    for (std::thread& t : threads)
        t.join();
    // The header's lock lets one close through: one Closed, three refused, none failing.
    EXPECT_EQ(closed.load(), 1);
    EXPECT_EQ(refused.load(), workstations - 1);
    EXPECT_EQ(failed.load(), 0);
    // The stock moved once: 13 and 6.
    EXPECT_EQ(stock(1001), 13);
    EXPECT_EQ(stock(1002), 6);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM saida"_s), 1);
}

// What each close sends, in order: the half's header and items in one locking read (with the totals), the
// products in one locking read, then its writes, which go together with the next trip (the outgoing
// header's INSERT, whose key the window needs, then the COMMIT). The value lists are left out: the tests
// above check the rows written.
TEST_F(ExchangeClosingTest, EachCloseLocksInTwoReadsAndSendsItsWritesTogether)
{
    QStringList sent;
    // Keeps each statement but shortens what varies: the marker row becomes fixed text, UPDATEs of
    // tables other than produto keep their table and WHERE, and INSERTs keep their column list.
    const auto record = [&sent](db::Connection& c) {
        sent.clear();
        c.setRecorder([&sent](const QString& statement) {
            // The unit's marker row names a key of its own.
            if (statement.contains(u".unidadegravada "_s))
                sent << u"INSERT INTO unidadegravada …"_s;
            else if (statement.startsWith(u"UPDATE "_s) && !statement.startsWith(u"UPDATE produto"_s))
                sent << statement.section(u" SET "_s, 0, 0) + u" SET … WHERE "_s +
                            statement.section(u" WHERE "_s, -1);
            else if (statement.startsWith(u"INSERT "_s))
                sent << statement.section(u" VALUES "_s, 0, 0) + u" VALUES (…)"_s;
            else
                sent << statement;
        });
    };
    // 1002 is entered before 1001: the products are locked in code order while the stock updates
    // follow item order.
    const qint64 in = openIncoming({{1002, 1, 80}, {1001, 3, 150}});
    // The first item's key; the expected list takes the second item's key to be the next one.
    const QString items = QString::number(count(u"SELECT MIN(Contador) FROM itensnota"_s));
    const QString next = QString::number(items.toInt() + 1);
    record(*m_db);
    const qint64 out = ExchangeClosing::closeIncoming(*m_db, incoming(in), m_context).outgoingCode;
    m_db->setRecorder({});
    const QString note = QString::number(in);
    // Two locking reads, the header joined with its items and total, then all products at once;
    // each stock update adds on the server and stores the result in a session variable.
    EXPECT_EQ(
        sent,
        (QStringList{
            u"START TRANSACTION"_s,
            u"SELECT n.Fechada, (SELECT SUM(Qt * Preco) Total FROM Itensnota WHERE Codigonota = %1) Total, "
            "i.Contador, i.codigoproduto, i.qt, i.preco FROM nota n LEFT JOIN itensnota i ON i.Codigonota "
            "= n.Codigonota WHERE n.Codigonota = %1 ORDER BY i.Contador FOR UPDATE"_s.arg(note),
            u"SELECT * FROM produto WHERE CodigoProduto IN (1001,1002) ORDER BY CodigoProduto FOR UPDATE"_s,
            u"UPDATE produto SET Quantidade = (@ardeno_stock := COALESCE(Quantidade, 0) + 1) WHERE "
            "CodigoProduto = 1002"_s,
            u"UPDATE produto SET Quantidade = (@ardeno_stock := COALESCE(Quantidade, 0) + 3) WHERE "
            "CodigoProduto = 1001"_s,
            u"UPDATE nota SET … WHERE Codigonota = "_s + note,
            u"UPDATE itensnota SET … WHERE Contador = "_s + items,
            u"UPDATE itensnota SET … WHERE Contador = "_s + next,
            u"INSERT INTO saida (`Cliente`,`Codigocliente`,`Data`,`DataPag`,`Codigoparcela`,"
            "`Descparcela`) VALUES (…)"_s,
            u"INSERT INTO unidadegravada …"_s,
            u"COMMIT"_s,
        }))
        << sent.join(u'\n').toStdString();

    // The exchange close, settled by a voucher (the goods taken worth less) and by the cash book.
    addOutgoing(out, {{1002, 2, 80}, {1001, 1, 150}});
    const QString taken = QString::number(count(u"SELECT MIN(Contador) FROM itenssaida"_s));
    const QString sale = QString::number(out);
    // The exchange close reads the outgoing header, its items, both totals and the incoming note's
    // branch in one locking query, and takes goods out as negative additions.
    const QStringList opening{
        u"START TRANSACTION"_s,
        u"SELECT s.Fechada, (SELECT SUM(Qt * Preco) Total FROM ItensSaida WHERE Codigonota = %1) Total, "
        "(SELECT SUM(Qt * Preco) Total FROM Itensnota WHERE Codigonota = %2) TotalEntrada, n.Codigonota "
        "Entrada, n.CodigoFilial, n.Filial, i.Contador, i.codigoproduto, i.qt, i.preco FROM saida s LEFT "
        "JOIN "
        "itenssaida i ON i.Codigonota = s.Codigonota LEFT JOIN nota n ON n.Codigonota = %2 WHERE "
        "s.Codigonota = %1 ORDER BY i.Contador FOR UPDATE"_s.arg(sale, note),
        u"SELECT * FROM produto WHERE CodigoProduto IN (1001,1002) ORDER BY CodigoProduto FOR UPDATE"_s,
        u"UPDATE produto SET Quantidade = (@ardeno_stock := COALESCE(Quantidade, 0) + -2) WHERE "
        "CodigoProduto = 1002"_s,
        u"UPDATE produto SET Quantidade = (@ardeno_stock := COALESCE(Quantidade, 0) + -1) WHERE "
        "CodigoProduto = 1001"_s,
        u"UPDATE saida SET … WHERE Codigonota = "_s + sale,
        u"UPDATE itenssaida SET … WHERE Contador = "_s + taken,
        u"UPDATE itenssaida SET … WHERE Contador = "_s + QString::number(taken.toInt() + 1),
    };
    // The receivable INSERT, written in both settlements.
    const QString receivable =
        u"INSERT INTO receber "
        u"(`CodigoNota`,`Controles`,`DataEmissao`,`DataVenc`,`Data`,`DataQuitacao`,`Hora`,"
        "`Horafim`,`CodigoCliente`,`Nome`,`NomeCliente`,`CodigoFuncionario`,`NomeFuncionario`,`CodigoParcela`"
        ","
        "`DescParcela`,`usuario`,`CodigoFilial`,`Filial`,`NomeFilial`,`Fechada`,`Total`,`Valor`,`TotalPg`,"
        "`Condicao`,`Aplicacao`,`Opcaovenda`,`Condicaovenda`,`Tipo`,`lancado`,`Pago`,`fechadatotal`,`especie`"
        ") "
        "VALUES (…)"_s;
    const QStringList closing{u"INSERT INTO unidadegravada …"_s, u"COMMIT"_s};
    struct Case
    {
        double price = 0; // of the goods taken
        QStringList settlement;
    };
    // At 80: 3 × 80 = 240 < 450, a voucher. At 900: 2700 > 450, a cash-book row and the UPDATE
    // that writes the employee into the incoming note.
    for (const Case& c :
         {Case{80,
               {u"INSERT INTO vales (`CodigoNota`,`CodigoNota01`,`Contador`,`Data`,`Hora`,`Codigocliente`,"
                "`NomeCliente`,`CodigoFilial`,`Filial`,`Valor`) VALUES (…)"_s}},
          Case{900,
               {u"INSERT INTO caixa (`especie`,`Credito`,`valor`,`Opcao`,`es`,`CodigoCliente`,"
                "`CodigoFuncionario`,`Data`,`Tp`,`CodigoNota`,`Descricao`,`codigoFilial`,`filial`,"
                "`NomeFuncionario`,`nomefunciionario`,`Condicao`,`Tipo`,`Hora`,`Usuario`) VALUES (…)"_s,
                u"UPDATE nota SET … WHERE Codigonota = "_s + note}}}) {
        SCOPED_TRACE(c.price);
        // Sets every taken price and reopens the header, so the same exchange can be closed again
        // for each case.
        m_db->execute(u"UPDATE itenssaida SET preco = %1"_s.arg(c.price));
        m_db->execute(u"UPDATE saida SET Fechada = NULL"_s);
        record(*m_db);
        ASSERT_EQ(ExchangeClosing::closeExchange(*m_db, outgoing(in, out), m_context).outcome,
                  CloseOutcome::Closed);
        m_db->setRecorder({});
        // Expected order: the opening reads and updates, the settlement, the receivable, then the
        // marker row and the COMMIT.
        EXPECT_EQ(sent, opening + c.settlement + QStringList{receivable} + closing)
            << sent.join(u'\n').toStdString();
    }
}
