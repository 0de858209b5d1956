#include "ProductDuplication.h"

#include "MainProduct.h"
#include "db/InsertRows.h"
#include "db/Query.h"
#include "db/RowValues.h"
#include "db/SqlText.h"
#include "db/Unit.h"
#include "ui/Command.h"
#include "ui/Messages.h"

#include <QDate>

using namespace Qt::StringLiterals;

namespace ardeno::product {

namespace {

// The fields the copy takes from the source under the same name. The last eight are not read by the
// suite's own duplication (which leaves them 0); a copy that keeps its source's prices and percentages
// but loses these would surprise the user, so they are copied too.
const char16_t* const copiedFields[] = {
    u"codalq",
    u"desalq",
    u"CodigoAntigo",
    u"CodigoGrupo",
    u"CodigoSubGrupo",
    u"CodigoGrife",
    u"CodigoFornecedor",
    u"Descricao",
    u"Referencia",
    u"Descricaogrupo",
    u"DescricaosubGrupo",
    u"DescricaoGrife",
    u"NomeFornecedor",
    u"Aplicacao",
    u"Preco",
    u"PrecoVenda",
    u"QtMinima",
    u"PrecoCusto",
    u"bPercFretetPrd",
    u"bPercDivtPrd",
    u"bPercICMStPrd",
    u"bPercReajtPrd",
    u"subst",
    u"desconto",
    u"cfop",
    u"cst",
    u"cson",
    u"ncm",
    u"cest",
    u"cofins",
    u"pis",
    u"enviarfiscal",
    u"reffornec",
    u"OrigemMercadoria",
    u"CSTICMS",
    u"CSOSNICMS",
    u"mva",
    // chosen: the source's values
    u"bPercIPItPrd",
    u"CompraDesc",
    u"custonovo",
    u"valoricms",
    u"valorsubst",
    u"valorreajpro",
    u"PrecoCompra",
    u"custoatual",
};

} // namespace

ProductToCopy productToCopy(db::Dataset& products)
{
    if (!products.hasCurrentRow())
        throw db::Error(u"Nenhum produto selecionado."_s);
    ProductToCopy source;
    source.code = products.field(u"CodigoProduto"_s).asFloat();
    for (const char16_t* name : copiedFields) {
        const QString field = QString::fromUtf16(name);
        source.fields.insert(field, products.field(field).value());
    }
    for (const QString& field : {u"UN"_s, u"mcompras"_s})
        source.fields.insert(field, products.field(field).value());
    source.today = QDate::currentDate();
    return source;
}

DuplicationOutcome duplicateProduct(db::Connection& connection, const ProductToCopy& source)
{
    db::RowValues values;
    for (const char16_t* name : copiedFields) {
        const QString field = QString::fromUtf16(name);
        values.set(field, source.fields.value(field));
    }
    values.set(u"un"_s, source.fields.value(u"UN"_s));
    values.set(u"valorcomipi"_s, source.fields.value(u"mcompras"_s));
    values.set(u"compraipifrete"_s, source.fields.value(u"bPercFretetPrd"_s));
    values.set(u"datalancamento"_s, source.today);
    values.set(u"codfil"_s, 1);
    values.set(u"Icmspago"_s, u"S"_s);
    values.set(u"IPI"_s, u"53"_s);
    values.set(u"percentualpis"_s, 0);
    values.set(u"percentualcofins"_s, 0);
    values.set(u"percentualipi"_s, 0);
    values.set(u"ativo"_s, u"S"_s);
    values.set(u"TipoProduto"_s, u"A"_s);

    // The copy and its code are stored together: a copy without its code is never left behind. Its
    // INSERT is answered with the key the code is made of; the code goes with the COMMIT.
    const double code = db::runUnit(connection, u"duplicar o produto"_s, [&] {
        db::InsertRows copy(connection, u"produto"_s);
        copy.add(values);
        connection.execute(copy.statement());
        const auto key = static_cast<double>(connection.lastInsertId());
        if (key <= 0)
            throw db::Error(u"O banco de dados não informou o controle do produto duplicado; nada foi "
                            "gravado."_s);
        connection.queueWrite(db::RowValues{{u"CodigoProduto"_s, key}}.updateStatement(
            u"produto"_s, u"controle = "_s + db::sql::literal(key), db::Spelling::Plain));
        return key;
    });
    return DuplicationOutcome{code};
}

void openDuplicacaoProduto(const ModuleContext& context)
{
    db::Query& products = context.product.QRY1();
    const ProductToCopy source = productToCopy(products);
    // When the COMMIT's fate is unknown, the list is read again before the clerk checks.
    const DuplicationOutcome outcome =
        ui::refreshingOnUnknownOutcome([&] { return duplicateProduct(context.connections.store, source); },
                                       [&products] {
                                           if (products.isActive() && !products.isEditing())
                                               products.refresh();
                                       });
    // The copy is stored: the list's own refresh failing now does not make it a failure (the code search
    // that follows shows it).
    try {
        if (products.isActive() && products.hasCurrentRow() && !products.isEditing())
            products.refreshRecord();
        if (products.isActive())
            products.last();
    } catch (const db::Error&) {
    }
    ui::showMessage(u"Registro Duplicato no Cadastro Concluido com Sucesso !!!"_s, u"Atenção !!!"_s,
                    QMessageBox::NoIcon);
    context.product.searchCode(db::sql::literal(outcome.code));
}

} // namespace ardeno::product
