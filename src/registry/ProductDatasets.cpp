/*
 * Sets up the registry's queries on a single connection. QRY1, the product query, is the master;
 * the entry, exit, product-supplier and transfer histories are detail queries tied to it by
 * product code. Supplier, group, brand, client, rate and unit tables serve as lookups. The
 * constructor only sets statements, master links, calculated and lookup fields and display
 * formats. openAtStart opens the queries and closeAll closes them all.
 */
#include "ProductDatasets.h"

#include "ProductPricing.h"

namespace ardeno::registry {

ProductDatasets::ProductDatasets(db::Connection* connection, QObject* parent)
    : QObject(parent)
    , QRY1(connection)
    , MyEntrada(connection)
    , mySaida(connection)
    , MyProdForn(connection)
    , tbTransferencia(connection)
    , MySubGrupo(connection)
    , MyGrupo(connection)
    , MyFornecedor(connection)
    , MyGrife(connection)
    , Mycliente(connection)
    , TabelaAliquota(connection)
    , myqryUn(connection)
{
    // Only products with a non-empty descricao are listed, in code order.
    QRY1.setSql(designStatement());

    MySubGrupo.setSql(QStringLiteral("SELECT * FROM SUBGRUPO"));
    MyGrupo.setSql(QStringLiteral("SELECT * FROM GRUPO"));
    MyFornecedor.setSql(QStringLiteral("select * from fornecedor"));
    MyGrife.setSql(QStringLiteral("SELECT * FROM GRIFE"));
    Mycliente.setSql(QStringLiteral("Select * From Cliente"));
    TabelaAliquota.setSql(QStringLiteral("Select * From Tabela"));
    // Keeps the rate table ordered by codalq.
    TabelaAliquota.setIndexFieldNames(QStringLiteral("codalq"));
    myqryUn.setSql(
        QStringList{QStringLiteral("Select * From Unidades"), QStringLiteral("Order By descricao")});

    // Histories of the current product: the detail condition is added to each statement.
    MyEntrada.setSql(QStringList{QStringLiteral("SELECT * FROM ITENSNOTA"),
                                 QStringLiteral("Where (Nfcancelada <> 'S') and  (codigodevolucao = 0)"),
                                 QStringLiteral("Order by Codigoproduto")});
    mySaida.setSql(QStringList{QStringLiteral("select * from itenssaida"),
                               QStringLiteral("Where (codigodevolucao = 0) and (nfcancelada <> 'S')")});
    MyProdForn.setSql(QStringList{QStringLiteral("Select * From produtofornecedor"),
                                  QStringLiteral("Order by CodigoFornecedor")});
    tbTransferencia.setSql(QStringList{QStringLiteral("select * from itenstransferencia"),
                                       QStringLiteral("order by codigoproduto")});
    // Each detail links its Codigoproduto to QRY1's CodigoProduto, so moving through QRY1 changes
    // which history rows they hold. The order-by lines then order only within that product's rows.
    for (db::Query* detail : {&MyEntrada, &mySaida, &MyProdForn, &tbTransferencia})
        detail->setMaster(&QRY1, QStringLiteral("CodigoProduto"), QStringLiteral("Codigoproduto"));

    // Looked-up and calculated columns of the histories.
    const auto total = [](db::Dataset& ds) {
        // Worked per row, not stored: Qt 2.5 at Preco 4.00 gives Total 10.00.
        ds.field(QStringLiteral("Total"))
            .setAsFloat(ds.field(QStringLiteral("Qt")).asFloat() *
                        ds.field(QStringLiteral("Preco")).asFloat());
    };
    // Only entries and exits get Total and these formats; transfers and the product-supplier list
    // get neither.
    for (db::Query* movements : {&MyEntrada, &mySaida}) {
        movements->addCalculatedField(QStringLiteral("Total"), db::FieldType::Float);
        movements->setDisplayFormat(QStringLiteral("Preco"), QStringLiteral("#,##0.00"));
        movements->setDisplayFormat(QStringLiteral("Qt"), QStringLiteral("#,##0.000"));
        // Both queries share the one handler, which reads the field names common to them.
        movements->onCalcFields = total;
    }
    // The entries' totals are shown as money; the exits' keep no set format.
    MyEntrada.setDisplayFormat(QStringLiteral("Total"), QStringLiteral("#,##0.00"));
    // Fornecedor shows the Nome of the MyFornecedor row whose CodigoFornecedor matches, cut to 50
    // characters. MyFornecedor has to be open for it to fill.
    MyEntrada.addLookupField(QStringLiteral("Fornecedor"), db::FieldType::String,
                             QStringLiteral("CodigoFornecedor"), &MyFornecedor,
                             QStringLiteral("CodigoFornecedor"), QStringLiteral("Nome"), 50);
    // The product-supplier list behind these two is never opened: they stay empty.
    MyEntrada.addLookupField(QStringLiteral("descfornecedor"), db::FieldType::String,
                             QStringLiteral("Codigoproduto"), nullptr, QStringLiteral("CodigoProduto"),
                             QStringLiteral("DescricaoFornecedor"), 100);
    MyEntrada.addLookupField(QStringLiteral("reffornecedor"), db::FieldType::String,
                             QStringLiteral("Codigoproduto"), nullptr, QStringLiteral("CodigoProduto"),
                             QStringLiteral("ReferenciaFornecedor"), 60);
    // The same supplier-name lookup for the product-supplier list.
    MyProdForn.addLookupField(QStringLiteral("Nomefor"), db::FieldType::String,
                              QStringLiteral("CodigoFornecedor"), &MyFornecedor,
                              QStringLiteral("CodigoFornecedor"), QStringLiteral("Nome"), 50);

    // The price figures worked out from each product row, and the supplier's reference looked up in a
    // product-supplier list that this window never opens (so it stays empty).
    declarePriceFields(QRY1);
    // The handler fills the price fields declared just above, so the declaration comes first.
    QRY1.onCalcFields = QRY1CalcFields;
    QRY1.addLookupField(QStringLiteral("reffornecedor"), db::FieldType::String,
                        QStringLiteral("CodigoProduto"), nullptr, QStringLiteral("CodigoProduto"),
                        QStringLiteral("ReferenciaFornecedor"), 60);

    // Quantities show three decimals and prices two.
    QRY1.setDisplayFormat(QStringLiteral("quantidade"), QStringLiteral("#,##0.000"));
    QRY1.setDisplayFormat(QStringLiteral("Preco"), QStringLiteral("#,##0.00"));
    QRY1.setDisplayFormat(QStringLiteral("PrecoVenda"), QStringLiteral("#,##0.00"));
}

QStringList ProductDatasets::designStatement()
{
    return {QStringLiteral("select * from produto"),
            QStringLiteral("where ((descricao is not null) and (descricao <> ''))"),
            QStringLiteral("order by codigoproduto")};
}

// The lookup tables, MyFornecedor among them, open before MyEntrada, whose Fornecedor column reads
// it. QRY1 and tbTransferencia are not opened here.
void ProductDatasets::openAtStart()
{
    MySubGrupo.open();
    MyGrupo.open();
    MyFornecedor.open();
    MyGrife.open();
    MyEntrada.open();
    MyEntrada.last();
    mySaida.open();
    Mycliente.open();
    TabelaAliquota.open();
    MyProdForn.open();
    myqryUn.open();
}

void ProductDatasets::closeAll()
{
    // Unlike openAtStart this includes tbTransferencia and QRY1; QRY1 closes last, after the
    // details bound to it.
    for (db::Query* q : {&MySubGrupo, &MyGrupo, &MyFornecedor, &MyGrife, &MyEntrada, &mySaida, &Mycliente,
                         &TabelaAliquota, &MyProdForn, &myqryUn, &tbTransferencia, &QRY1})
        q->close();
}

} // namespace ardeno::registry
