/*
 * A dialog for the produtofornecedor associations of a product, working through four queries on
 * one connection. MyProduto holds the opening product or each search's result. Each product found
 * or clicked calls loadAssociations, which reopens MyProdutoFornecedor filtered by that product's
 * code. MyFornecedor is shared with the pick list. Accepting it calls prepareAssociation, which
 * reveals the entry panel. btnAssociarClick then appends the new row through
 * MyTodosProdutoFornecedor and reloads the current product's associations.
 */
#include "TFrmProdutoFornecedor.h"

#include "TFrmL_ProdutoFornecedor.h"
#include "db/SqlText.h"
#include "product/MainProduct.h"
#include "ui/Command.h"
#include "ui/DatasetModel.h"
#include "ui/FieldBinder.h"
#include "ui/GridAttachment.h"
#include "ui/Messages.h"
#include "ui/TitleBand.h"
#include "ui/TypedSearch.h"
#include "ui_TFrmProdutoFornecedor.h"

#include <QDate>
#include <QHeaderView>
#include <QTime>

using namespace Qt::StringLiterals;

namespace ardeno::catalogue {

namespace {

// The widths of the texts an association keeps.
constexpr int referenceSize = 20;
// Caps the supplier's description box and sizes both description fields of the all-associations
// query.
constexpr int descriptionSize = 100;
constexpr int supplierNameSize = 50;
constexpr int cnpjSize = 25;

// The searches of the box, over active products: the whole text typed, or the column beginning with it.
const ui::TypedSearch& searchOf(int by)
{
    // Indexed by ProductSearch's order: Code is 0, Description 1, Barcode 2. Every statement keeps
    // products whose Ativo is "S".
    static const ui::TypedSearch defs[] = {
        {u"SELECT * FROM PRODUTO WHERE (Ativo =\"S\") and CODIGOPRODUTO LIKE("_s,
         u") ORDER BY CODIGOPRODUTO"_s,
         false,
         {},
         u"Codigo do Produto em Branco !!!"_s},
        {u"SELECT * FROM PRODUTO WHERE (Ativo =\"S\") and descricao LIKE("_s,
         u") ORDER BY descricao"_s,
         true,
         {},
         u"Descrição do Produto em Branco !!!"_s},
        {u"SELECT * FROM PRODUTO WHERE (Ativo =\"S\") and codbarra LIKE("_s,
         u") ORDER BY codbarra"_s,
         false,
         {},
         u"Codigo de Barra do Produto em Branco !!!"_s},
    };
    // The index is used as it stands; the only caller passes a ProductSearch value cast to int, so
    // it is 0, 1 or 2.
    return defs[by];
}

// The edit is made read-only and bound to the dataset's field, so it shows the current row's value
// without taking typing.
void readOnly(db::Dataset& dataset, const QString& field, QLineEdit* edit)
{
    edit->setReadOnly(true);
    new ui::LineEditBinder(&dataset, field, edit);
}

} // namespace

TFrmProdutoFornecedor::TFrmProdutoFornecedor(db::Connection& connection, double productCode, QWidget* parent)
    : QDialog(parent)
    , m_ui(std::make_unique<Ui::TFrmProdutoFornecedor>())
    , MyProduto(&connection)
    , MyFornecedor(&connection)
    , MyProdutoFornecedor(&connection)
    , MyTodosProdutoFornecedor(&connection)
{
    m_ui->setupUi(this);
    ui::styleTitleBand(m_ui->lblBanda);
    // Only statements are set here. MyProduto is opened by FormShow or a search, so the grids
    // start empty when the code given is 0.
    MyProduto.setSql(
        QStringList{u"Select Codigoproduto,descricao,referencia,un,quantembalegemvenda from produto"_s,
                    u"Order by Descricao"_s});
    MyFornecedor.setSql(
        QStringList{u"Select CodigoFornecedor,nome,cgc,ativo From Fornecedor"_s, u"Order by Nome"_s});
    MyProdutoFornecedor.setSql(
        QStringList{u"Select * From produtofornecedor"_s, u"Order by CodigoFornecedor"_s});
    MyTodosProdutoFornecedor.setSql(u"Select * From produtofornecedor"_s);
    // Fields the association writes, with the widths of the texts they keep.
    MyTodosProdutoFornecedor.defineField(u"Descricao"_s, db::FieldType::String, descriptionSize);
    MyTodosProdutoFornecedor.defineField(u"DescricaoFornecedor"_s, db::FieldType::String, descriptionSize);
    MyTodosProdutoFornecedor.defineField(u"ReferenciaFornecedor"_s, db::FieldType::String, referenceSize);
    MyTodosProdutoFornecedor.defineField(u"nomefornecedor"_s, db::FieldType::String, supplierNameSize);
    MyTodosProdutoFornecedor.defineField(u"CNPJ_Fornecedor"_s, db::FieldType::String, cnpjSize);

    ui::upperCaseInput(m_ui->edtLocalizar);
    ui::upperCaseInput(m_ui->edtReferencia);
    ui::upperCaseInput(m_ui->edtDescricaoFornecedor);
    m_ui->edtReferencia->setMaxLength(referenceSize);
    m_ui->edtDescricaoFornecedor->setMaxLength(descriptionSize);

    ui::attachListGrid(m_ui->gridProdutos, &MyProduto,
                       {{u"Codigoproduto"_s, u"Codigo"_s, 10}, {u"descricao"_s, u"Descrição do Produto"_s}});
    ui::attachListGrid(m_ui->gridAssociacoes, &MyProdutoFornecedor,
                       {{u"data"_s, u"Data"_s, 10},
                        {u"CodigoFornecedor"_s, u"Codigo"_s, 7},
                        {u"nomefornecedor"_s, u"Nome do Fornecedor"_s, 34},
                        {u"CNPJ_Fornecedor"_s, u"Cnpj"_s, 18},
                        {u"ReferenciaFornecedor"_s, u"Referencia"_s, 20},
                        {u"DescricaoFornecedor"_s, u"Descrição do Produto no Fornecedor"_s}});
    ui::attachListGrid(m_ui->gridTodas, &MyTodosProdutoFornecedor,
                       {{u"CodigoFornecedor"_s, u"Codigo"_s, 7},
                        {u"nomefornecedor"_s, u"Nome Fornecedor"_s, 34},
                        {u"CNPJ_Fornecedor"_s, u"Cnpj"_s, 18},
                        {u"ReferenciaFornecedor"_s, u"Referencia"_s, 20},
                        {u"DescricaoFornecedor"_s, u"Descrição do Fornecedor"_s}});
    readOnly(MyProduto, u"Codigoproduto"_s, m_ui->dbedtCodigoProduto);
    readOnly(MyProduto, u"descricao"_s, m_ui->dbedtDescricaoProduto);
    readOnly(MyFornecedor, u"CodigoFornecedor"_s, m_ui->dbedtCodigoFornecedor);
    readOnly(MyFornecedor, u"nome"_s, m_ui->dbedtNomeFornecedor);
    readOnly(MyFornecedor, u"cgc"_s, m_ui->dbedtCnpj);

    ui::onCommand(m_ui->btnPorCodigo, &QPushButton::clicked, this,
                  [this] { searchProducts(ProductSearch::Code); });
    ui::onCommand(m_ui->btnPorDescricao, &QPushButton::clicked, this,
                  [this] { searchProducts(ProductSearch::Description); });
    ui::onCommand(m_ui->btnCodigoBarra, &QPushButton::clicked, this,
                  [this] { searchProducts(ProductSearch::Barcode); });
    ui::onCommand(m_ui->gridProdutos, &QAbstractItemView::clicked, this,
                  &TFrmProdutoFornecedor::loadAssociations);
    ui::onCommand(m_ui->btnFornecedor, &QPushButton::clicked, this,
                  &TFrmProdutoFornecedor::btnFornecedorClick);
    ui::onCommand(m_ui->btnAssociar, &QPushButton::clicked, this, &TFrmProdutoFornecedor::btnAssociarClick);
    ui::onCommand(m_ui->btnExcluir, &QPushButton::clicked, this, &TFrmProdutoFornecedor::btnExcluirClick);

    // Until a supplier is chosen: no supplier, no entry fields, no association, no list of them all.
    m_ui->pnlFornecedor->setVisible(false);
    // Revealed together by prepareAssociation once a supplier is accepted.
    m_ui->pnlEntrada->setVisible(false);
    m_ui->btnAssociar->setVisible(false);
    m_ui->gridTodas->setVisible(false);

    // Runs last, after the grids and bindings are attached, so an opening product fills them.
    FormShow(productCode);
}

TFrmProdutoFornecedor::~TFrmProdutoFornecedor() = default;

void TFrmProdutoFornecedor::FormShow(double productCode)
{
    // 0 means no product. Any other code, say 1234, opens a statement on that code alone with no
    // Ativo filter, so an inactive product opens too.
    if (productCode != 0) {
        const QString code = db::sql::literal(productCode);
        MyProduto.close();
        MyProduto.setSql(u"SELECT * FROM produto WHERE Codigoproduto = "_s + code);
        MyProduto.open();
        // The box holds the code, so a code search repeats it.
        m_ui->edtLocalizar->setText(code);
        loadAssociations();
    }
    m_ui->edtLocalizar->setFocus();
}

void TFrmProdutoFornecedor::searchProducts(ProductSearch by)
{
    // Associations reload only when the search reports success; otherwise the previous list stays.
    if (ui::runBoxSearch(MyProduto, m_ui->edtLocalizar, searchOf(static_cast<int>(by))))
        loadAssociations();
}

std::optional<QString> TFrmProdutoFornecedor::productCode()
{
    if (!MyProduto.hasCurrentRow())
        return std::nullopt;
    try {
        // The code goes through plainNumber before any statement uses it. A failure yields
        // nothing, so no filter is built.
        return db::sql::plainNumber(MyProduto.field(u"Codigoproduto").value().toString());
    } catch (const db::Error&) {
        return std::nullopt; // a product without a code has no associations
    }
}

// Lists the associations of the current product; with no product (none found), the list is empty.
void TFrmProdutoFornecedor::loadAssociations()
{
    // Closed before the check, so with no product the list is empty rather than still showing the
    // previous product's associations.
    MyProdutoFornecedor.close();
    const std::optional<QString> code = productCode();
    if (!code)
        return;
    MyProdutoFornecedor.setSql(u"SELECT * FROM produtofornecedor WHERE Codigoproduto = "_s + *code);
    MyProdutoFornecedor.open();
}

void TFrmProdutoFornecedor::btnFornecedorClick()
{
    // MyFornecedor is shared with the pick list, so the supplier accepted there is its current row
    // here.
    if (ui::openModal<TFrmL_ProdutoFornecedor>(ui::Trim::No, MyFornecedor, this) == QDialog::Accepted)
        prepareAssociation();
}

void TFrmProdutoFornecedor::prepareAssociation()
{
    m_ui->pnlFornecedor->setVisible(true);
    m_ui->gridTodas->setVisible(true);
    m_ui->pnlEntrada->setVisible(true);
    // Cleared so the previous entry's reference and description do not carry into the next
    // association.
    m_ui->edtReferencia->clear();
    m_ui->edtDescricaoFornecedor->clear();
    m_ui->btnAssociar->setVisible(true);
    m_ui->edtReferencia->setFocus();
}

void TFrmProdutoFornecedor::btnAssociarClick()
{
    if (!MyFornecedor.hasCurrentRow())
        return;
    // The supplier check above returns silently; only a missing product gives a message.
    if (!productCode()) {
        // An association must name its product: none is written without one.
        ui::showMessage(u"Nenhum produto selecionado."_s, u"Atenção"_s, QMessageBox::Warning);
        m_ui->edtLocalizar->setFocus();
        return;
    }
    db::Query& all = MyTodosProdutoFornecedor;
    // New rows go through the query on the whole table; the product's own list is reloaded
    // afterwards.
    all.open();
    all.append();
    all.field(u"CodigoFornecedor").setValue(MyFornecedor.field(u"CodigoFornecedor").value());
    all.field(u"nomefornecedor").setValue(MyFornecedor.field(u"nome").value());
    all.field(u"CNPJ_Fornecedor").setValue(MyFornecedor.field(u"cgc").value());
    all.field(u"CodigoProduto").setValue(MyProduto.field(u"Codigoproduto").value());
    all.field(u"Descricao").setValue(MyProduto.field(u"descricao").value());
    all.field(u"ReferenciaFornecedor").setValue(m_ui->edtReferencia->text());
    all.field(u"DescricaoFornecedor").setValue(m_ui->edtDescricaoFornecedor->text());
    all.field(u"data").setValue(QDate::currentDate());
    const QTime now = QTime::currentTime();
    // Rebuilt from hours, minutes and seconds to drop the milliseconds: 14:05:09.437 is stored as
    // 14:05:09.
    all.field(u"hora").setValue(QTime(now.hour(), now.minute(), now.second()));
    all.post();
    all.refresh();
    // Reloads the current product's list so the new association shows in its grid.
    loadAssociations();
    // Hidden until the next supplier is accepted, when prepareAssociation shows it again.
    m_ui->btnAssociar->setVisible(false);
}

void TFrmProdutoFornecedor::btnExcluirClick()
{
    // Inactive after loadAssociations found no product; empty when the product has no association.
    if (!MyProdutoFornecedor.isActive() || MyProdutoFornecedor.isEmpty())
        return; // no association listed: nothing to delete
    if (ui::ask(u"Deseja excluir a Associação do Produto?"_s, u"Exclusão"_s))
        MyProdutoFornecedor.remove();
}

void TFrmProdutoFornecedor::done(int result)
{
    // Closing happens on every way out, since done() receives both accept and reject.
    MyProduto.close();
    MyFornecedor.close();
    MyTodosProdutoFornecedor.close();
    QDialog::done(result);
}

namespace {

double currentProductCode(const product::MainProduct& product)
{
    const db::Query& qry = product.QRY1();
    // With no current row, 0 opens the window as the toolbar opener does, on no product.
    if (!qry.hasCurrentRow())
        return 0;
    return product.QRY1().field(u"CodigoProduto").asFloat();
}

} // namespace

void openAssociacaoFornecedor(const product::ModuleContext& context)
{
    ui::openModal<TFrmProdutoFornecedor>(context.trim, context.connections.store, 0.0, context.parent);
}

void openAssociacaoProdutoAtual(const product::ModuleContext& context)
{
    ui::openModal<TFrmProdutoFornecedor>(context.trim, context.connections.store,
                                         currentProductCode(context.product), context.parent);
}

} // namespace ardeno::catalogue
