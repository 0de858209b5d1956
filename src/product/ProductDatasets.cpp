/*
 * Builds the product registry's datasets, each on the one connection except MyEstoque, which is
 * built without one. The constructor gives each dataset its statement and ties the five histories
 * to QRY1's CodigoProduto as details. It also adds the calculated, looked-up and formatted
 * columns. openAtStart opens the lookup lists and the entry, exit and supplier histories, and
 * closeAll closes every dataset, QRY1 last. While a save posts QRY1, HeldHistories detaches the
 * histories; follow() then reattaches them and reads the open ones again only when the current
 * product changed.
 */
#include "ProductDatasets.h"

#include "ProductPricing.h"
#include "db/Error.h"
#include "db/Field.h"

using namespace Qt::StringLiterals;

namespace ardeno::product {

ProductDatasets::ProductDatasets(db::Connection* connection, QObject* parent)
    : QObject(parent)
    , QRY1(connection)
    , MyEntrada(connection)
    , mySaida(connection)
    , MyProdForn(connection)
    , tbTransferencia(connection)
    , tbOs(connection)
    , MySubGrupo(connection)
    , MyGrupo(connection)
    , MyFornecedor(connection)
    , MyGrife(connection)
    , Mycliente(connection)
    , TabelaAliquota(connection)
    , myqryUn(connection)
    , MyNcm(connection)
{
    // QRY1 starts on its designed three-line statement; each search replaces it later.
    QRY1.setSql(designStatement());

    MySubGrupo.setSql(u"SELECT * FROM SUBGRUPO"_s);
    MyGrupo.setSql(u"SELECT * FROM GRUPO"_s);
    MyFornecedor.setSql(u"select * from fornecedor"_s);
    MyGrife.setSql(u"SELECT * FROM GRIFE"_s);
    Mycliente.setSql(u"Select * From Cliente"_s);
    TabelaAliquota.setSql(u"Select * From Tabela"_s);
    TabelaAliquota.setIndexFieldNames(u"codalq"_s);
    myqryUn.setSql(QStringList{u"Select * From Unidades"_s, u"Order By descricao"_s});
    MyNcm.setSql(QStringList{u"select * from ncm_2007"_s, u"order by CODIGO_NCM"_s});

    // Histories of the current product: the detail condition is added to each statement.
    MyEntrada.setSql(QStringList{u"SELECT * FROM ITENSNOTA"_s,
                                 u"Where (Nfcancelada <> 'S') and  (codigodevolucao = 0)"_s,
                                 u"Order by Codigoproduto"_s});
    mySaida.setSql(QStringList{u"select * from itenssaida"_s,
                               u"Where (codigodevolucao = 0) and (nfcancelada <> 'S')"_s});
    MyProdForn.setSql(QStringList{u"Select * From produtofornecedor"_s, u"Order by CodigoFornecedor"_s});
    tbTransferencia.setSql(QStringList{u"select * from itenstransferencia"_s, u"order by codigoproduto"_s});
    tbOs.setSql(QStringList{u"select codigonota,data,hora,codigoproduto,produto,qt,preco from itensos"_s,
                            u"order by codigoproduto"_s});
    // Each history's Codigoproduto is matched to QRY1's CodigoProduto. HeldHistories undoes this
    // with a null master, and attach() repeats the same call.
    for (db::Query* detail : histories())
        detail->setMaster(&QRY1, u"CodigoProduto"_s, u"Codigoproduto"_s);
    tbOs.addCalculatedField(u"totpro"_s, db::FieldType::Float);
    tbOs.onCalcFields = [](db::Dataset& ds) {
        // A service-order line's total is qt times preco: for example, qt 3 at preco 2.50 gives
        // totpro 7.50.
        ds.field(u"totpro").setAsFloat(ds.field(u"qt").asFloat() * ds.field(u"preco").asFloat());
    };

    // The closings: the connection is the closings database's, given by the lookup (see StockHistory).
    MyEstoque.setSql(QStringList{u"Select * from Estoque"_s, u"Order by data"_s});
    MyEstoque.setDisplayFormat(u"Quantidade"_s, db::quantityFormat());

    // Looked-up and calculated columns of the histories.
    const auto total = [](db::Dataset& ds) {
        // One lambda serves both entries and exits, since both carry Qt and Preco: for example, Qt
        // 4 at Preco 10.00 gives Total 40.00.
        ds.field(u"Total").setAsFloat(ds.field(u"Qt").asFloat() * ds.field(u"Preco").asFloat());
    };
    for (db::Query* movements : {&MyEntrada, &mySaida}) {
        movements->addCalculatedField(u"Total"_s, db::FieldType::Float);
        movements->setDisplayFormat(u"Preco"_s, db::moneyFormat());
        movements->setDisplayFormat(u"Total"_s, db::moneyFormat());
        movements->setDisplayFormat(u"Qt"_s, db::quantityFormat());
        movements->onCalcFields = total;
    }
    // Money and quantities read the same on every history tab.
    tbTransferencia.setDisplayFormat(u"Preco"_s, db::moneyFormat());
    tbTransferencia.setDisplayFormat(u"Qt"_s, db::quantityFormat());
    tbOs.setDisplayFormat(u"preco"_s, db::moneyFormat());
    tbOs.setDisplayFormat(u"totpro"_s, db::moneyFormat());
    tbOs.setDisplayFormat(u"qt"_s, db::quantityFormat());
    // Fornecedor is the Nome of the MyFornecedor row whose CodigoFornecedor equals the entry's
    // own.
    MyEntrada.addLookupField(u"Fornecedor"_s, db::FieldType::String, u"CodigoFornecedor"_s, &MyFornecedor,
                             u"CodigoFornecedor"_s, u"Nome"_s, 50);
    // The product-supplier list behind these two is never opened: they stay empty.
    MyEntrada.addLookupField(u"descfornecedor"_s, db::FieldType::String, u"Codigoproduto"_s, nullptr,
                             u"CodigoProduto"_s, u"DescricaoFornecedor"_s, 100);
    MyEntrada.addLookupField(u"reffornecedor"_s, db::FieldType::String, u"Codigoproduto"_s, nullptr,
                             u"CodigoProduto"_s, u"ReferenciaFornecedor"_s, 60);
    MyProdForn.addLookupField(u"Nomefor"_s, db::FieldType::String, u"CodigoFornecedor"_s, &MyFornecedor,
                              u"CodigoFornecedor"_s, u"Nome"_s, 50);

    // The price figures worked out from each product row, and the supplier's reference looked up in a
    // product-supplier list that this window never opens (so it stays empty).
    declarePriceFields(QRY1);
    // QRY1CalcFields fills the price fields that declarePriceFields just added to QRY1.
    QRY1.onCalcFields = QRY1CalcFields;
    QRY1.addLookupField(u"reffornecedor"_s, db::FieldType::String, u"CodigoProduto"_s, nullptr,
                        u"CodigoProduto"_s, u"ReferenciaFornecedor"_s, 60);

    QRY1.setDisplayFormat(u"quantidade"_s, db::quantityFormat());
    QRY1.setDisplayFormat(u"Preco"_s, db::moneyFormat());
    QRY1.setDisplayFormat(u"PrecoVenda"_s, db::moneyFormat());
}

QList<db::Query*> ProductDatasets::histories()
{
    // This is the one list used to attach, detach and reread the histories, so a history added
    // here takes part in all three.
    return {&MyEntrada, &mySaida, &MyProdForn, &tbTransferencia, &tbOs};
}

QVariant ProductDatasets::currentProduct() const
{
    // The code is -1 when QRY1 is closed or has no CodigoProduto column. That case, or a missing
    // current row, gives a null QVariant, and two of those compare equal, so follow() sees "no
    // product" before and after as unchanged.
    const int code = QRY1.isActive() ? QRY1.fieldIndex(u"CodigoProduto") : -1;
    return code < 0 || !QRY1.hasCurrentRow() ? QVariant() : QRY1.currentValue(code);
}

ProductDatasets::HeldHistories::HeldHistories(ProductDatasets& datasets)
    : m_datasets(datasets)
    , m_product(datasets.currentProduct())
{
    // A null master detaches each history, so the save's posts of QRY1 no longer make them read
    // again.
    for (db::Query* detail : m_datasets.histories())
        detail->setMaster(nullptr, {}, {});
}

ProductDatasets::HeldHistories::~HeldHistories()
{
    // This runs only when follow() never ran, as after a failed save. The histories are put back
    // without being read again.
    if (m_held)
        attach();
}

void ProductDatasets::HeldHistories::attach()
{
    // The flag is cleared first, so the destructor does not attach again and a second follow()
    // returns at once.
    m_held = false;
    for (db::Query* detail : m_datasets.histories())
        detail->setMaster(&m_datasets.QRY1, u"CodigoProduto"_s, u"Codigoproduto"_s);
}

void ProductDatasets::HeldHistories::follow()
{
    if (!m_held)
        return;
    attach();
    // On the same product, reattaching is enough: the histories' rows already belong to it.
    if (m_datasets.currentProduct() == m_product)
        return;
    for (db::Query* detail : m_datasets.histories()) {
        // Closed histories stay closed, and a history in the middle of an edit is left as it is
        // rather than closed under it.
        if (!detail->isActive() || detail->isEditing())
            continue;
        try {
            // As a move of the list reads it again.
            detail->close();
            // An error on one history is caught inside the loop, so the remaining histories are
            // still read again.
            detail->open();
        } catch (const db::Error&) {
            // The product is stored: the history is read again by the next search.
        }
    }
}

QStringList ProductDatasets::designStatement()
{
    // Products with a null or empty description never reach the list; rows come in product-code
    // order.
    return {u"select * from produto"_s, u"where ((descricao is not null) and (descricao <> ''))"_s,
            u"order by codigoproduto"_s};
}

void ProductDatasets::openAtStart()
{
    // QRY1, tbTransferencia, tbOs, MyEstoque and MyNcm are not opened here.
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
    // QRY1 is closed last, after every dataset that follows it.
    for (db::Query* q :
         {&MySubGrupo, &MyGrupo, &MyFornecedor, &MyGrife, &MyEntrada, &mySaida, &Mycliente, &TabelaAliquota,
          &MyProdForn, &myqryUn, &tbTransferencia, &tbOs, &MyEstoque, &MyNcm, &QRY1})
        q->close();
}

} // namespace ardeno::product
