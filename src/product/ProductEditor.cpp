#include "ProductEditor.h"

#include "CentralCopy.h"
#include "ProductDatasets.h"
#include "ProductPricing.h"
#include "app/Gtin.h"
#include "app/Routines.h"
#include "db/Error.h"
#include "db/SqlText.h"
#include "db/Unit.h"
#include "ui/Command.h"
#include "ui/Messages.h"
#include "ui/StatusNotes.h"

#include <QApplication>
#include <QDate>
#include <QTime>
#include <utility>

using namespace Qt::StringLiterals;

namespace ardeno::product {

ProductEditor::ProductEditor(ProductDatasets& datasets, WindowHooks hooks)
    : m_datasets(datasets)
    , m_hooks(std::move(hooks))
{
    db::Query& QRY1 = m_datasets.QRY1;
    QRY1.afterEdit = [this](db::Dataset& ds) { QRY1AfterEdit(ds); };
    QRY1.beforePost = [this](db::Dataset& ds) { QRY1BeforePost(ds); };
    QRY1.afterPost = [this](db::Dataset& ds) { QRY1AfterPost(ds); };
    // A margin belongs to the edit it was computed in: it is dropped when the edit ends, however it ends.
    QObject::connect(&QRY1, &db::Dataset::stateChanged, &QRY1, [this, &QRY1] {
        if (!QRY1.isEditing())
            m_margin.reset();
    });
}

ProductEditor::~ProductEditor()
{
    db::Query& QRY1 = m_datasets.QRY1;
    QRY1.afterEdit = nullptr;
    QRY1.beforePost = nullptr;
    QRY1.afterPost = nullptr;
    QObject::disconnect(&QRY1, &db::Dataset::stateChanged, &QRY1, nullptr);
}

void ProductEditor::listTab()
{
    ui::callHook(m_hooks.restoreBrowseToolbars);
    ui::callHook(m_hooks.showListTab);
}

void ProductEditor::actIncluirClick()
{
    db::Query& QRY1 = m_datasets.QRY1;
    ui::callHook(m_hooks.showDataTab);
    // A closed list is opened only to take the new product: its columns, without reading the catalogue.
    if (!QRY1.isActive())
        QRY1.openForAppend();
    QRY1.append();
    ui::callHook(m_hooks.showEditToolbars);
    ui::callHook(m_hooks.focusDescription);
}

void ProductEditor::actCancelarClick()
{
    db::Query& QRY1 = m_datasets.QRY1;
    if (QRY1.isEditing())
        QRY1.cancel();
    listTab();
    ui::callHook(m_hooks.setMarginVisible, false);
}

void ProductEditor::QRY1AfterEdit(db::Dataset& products)
{
    if (products.state() != db::DatasetState::Edit)
        return;
    ui::callHook(m_hooks.showEditToolbars);
    ui::callHook(m_hooks.setMarginVisible, true);
}

void ProductEditor::QRY1BeforePost(db::Dataset& products)
{
    products.field(u"enviafiscal").setValue(products.field(u"enviarfiscal").value());
    // Only a margin computed for this product in this edit; otherwise the stored one stays.
    if (m_margin)
        products.field(u"margeminversa").setValue(*m_margin);
    products.field(u"Precoatacado").setValue(products.field(u"PrecoVenda").value());
}

void ProductEditor::QRY1AfterPost(db::Dataset& products)
{
    if (products.field(u"CodigoProduto").asFloat() == 0) {
        // A new product: its code is the row key the database just gave it.
        const qint64 controle = products.field(u"controle").asInteger();
        if (controle <= 0)
            throw db::Error(u"O banco de dados não informou o controle do produto gravado; o "
                            "código do produto não pôde ser gerado."_s);
        products.edit();
        products.field(u"CodigoProduto").setValue(static_cast<double>(controle));
        products.field(u"CodigoAntigo").setValue(QString::number(controle));
        products.field(u"UN").setValue(u"UN"_s);
        products.post(); // runs these steps again with the code set, the copy included
        return;
    }
    // The copy for the management database is a request in the store database, written with the product
    // (inside the save's transaction when it runs in one): a management server that is away costs the save
    // nothing, and the forwarder sends it once the product is committed.
    db::Connection* connection = m_datasets.QRY1.connection();
    if (connection == nullptr)
        return;
    switch (CentralCopy::queue(*connection, copiedProduct(products), m_storeName)) {
    case CentralCopy::Queued::Yes:
        m_copyQueued = true;
        break;
    case CentralCopy::Queued::StoreCodeNotANumber:
        m_storeCodeNotANumber = products.field(u"codigoquelvo").asString();
        break;
    case CentralCopy::Queued::NotCopied:
        break;
    }
    if (!connection->inTransaction())
        copyQueued();
}

CentralCopy::Product ProductEditor::copiedProduct(db::Dataset& products)
{
    const auto text = [&products](QAnyStringView field) { return products.field(field).asString(); };
    CentralCopy::Product product;
    product.code = products.field(u"CodigoProduto").asFloat();
    product.description = text(u"Descricao");
    product.unit = text(u"UN");
    product.storeCode = text(u"codigoquelvo");
    product.ncm = text(u"ncm");
    product.cest = text(u"cest");
    product.codbarra = text(u"codbarra");
    product.codbarratrib = text(u"codbarratrib");
    product.codbarrainterno = text(u"codbarrainterno");
    product.branchCode = products.field(u"codigofilial").asFloat();
    product.branch = text(u"filial");
    return product;
}

void ProductEditor::copyQueued()
{
    if (const std::optional<QString> code = std::exchange(m_storeCodeNotANumber, std::nullopt))
        ui::showMessage(u"O produto foi gravado, mas não foi copiado para o cadastro geral de "
                        "produtos: o código da loja (%1) não é um número."_s.arg(*code),
                        u"Atenção"_s, QMessageBox::Warning);
    if (std::exchange(m_copyQueued, false))
        if (CopyForwarder* forwarder = CopyForwarder::current())
            forwarder->sendNow();
}

void ProductEditor::postProduct()
{
    db::Query& QRY1 = m_datasets.QRY1;
    if (!QRY1.isEditing())
        return;
    const std::optional<double> margin = m_margin;
    m_copyQueued = false;
    m_storeCodeNotANumber.reset();
    // The histories read their rows for the product once it is stored, not at each post of the unit.
    ProductDatasets::HeldHistories histories(m_datasets);
    try {
        ui::refreshingOnUnknownOutcome(
            [&] {
                db::runUnitKeeping(*QRY1.connection(), u"gravar o produto"_s, {&QRY1}, [&] {
                    m_margin = margin; // the edit's margin, as the attempt found it
                    m_copyQueued = false;
                    m_storeCodeNotANumber.reset();
                    QRY1.post();
                });
            },
            [&QRY1] {
                // The form shows the product as the server holds it, when it holds it.
                if (QRY1.hasCurrentRow() && !QRY1.isEditing())
                    QRY1.refreshRecord();
            });
    } catch (...) {
        m_copyQueued = false;
        m_storeCodeNotANumber.reset();
        if (QRY1.isEditing())
            m_margin = margin;
        throw;
    }
    histories.follow();
    copyQueued();
}

void ProductEditor::warnEmptyPromotionPrice()
{
    db::Query& QRY1 = m_datasets.QRY1;
    if (!QRY1.hasCurrentRow())
        return;
    // A product on promotion without a promotion price.
    if (QRY1.field(u"promocao").asString() == u"S" && QRY1.field(u"precopromocao").asFloat() == 0)
        ui::showMessage(u"Preço de Promoção está Vazio."_s, u"ATENÇÃO"_s, QMessageBox::Warning);
}

void ProductEditor::actSalvarClick()
{
    try {
        save();
        // Said where the clerk looks after a save; the copies for the management database say their own
        // state beside it.
        db::Query& QRY1 = m_datasets.QRY1;
        if (QRY1.hasCurrentRow() && !QRY1.isEditing())
            ui::StatusNotes::instance().set(
                u"produto"_s, u"Produto %1 gravado às %2."_s.arg(
                                  db::sql::literal(QRY1.field(u"CodigoProduto").value()), app::TimeText()));
    } catch (...) {
        // Nothing was stored: the form stays in edit with what was typed, ready to be saved again once
        // the server takes it (instead of the list, with the unsaved values and no "Salvar").
        if (m_datasets.QRY1.isEditing()) {
            ui::callHook(m_hooks.showDataTab);
            ui::callHook(m_hooks.showEditToolbars);
        }
        throw;
    }
}

void ProductEditor::save()
{
    db::Query& QRY1 = m_datasets.QRY1;
    warnEmptyPromotionPrice();
    const QString typed = m_hooks.commercialBarcode ? m_hooks.commercialBarcode() : QString();
    if (typed.size() >= 11)
        listTab();
    // Shorter texts are checked as they are too: a GTIN-8 is a valid code, anything else short is not.
    if (!app::isValidGtin(typed)) {
        ui::showMessage(u"Codigo de Barras Invalido !!!"_s, QApplication::applicationName(),
                        QMessageBox::Information);
        if (ui::ask(u"Deseja salvar um codigo de barra invalido?"_s, u"Exclusão"_s)) {
            postProduct();
            listTab();
        } else if (QRY1.hasCurrentRow()) {
            QRY1.edit();
            QRY1.field(u"codbarra").setValue(u"SEM GTIN"_s);
        }
    }
    ui::callHook(m_hooks.setMarginVisible, false);
    btnGerarClick();
}

QString ProductEditor::internalBarcode(double codigoProduto)
{
    const QString digits = app::ZeroPadLeft(QString::number(codigoProduto, 'f', 0), 12);
    return digits + app::CheckDigit(digits);
}

void ProductEditor::btnGerarClick()
{
    db::Query& QRY1 = m_datasets.QRY1;
    postProduct();
    ui::callHook(m_hooks.restoreBrowseToolbars);
    if (!QRY1.isActive() || QRY1.isEmpty())
        return; // no product to give a bar code to
    const QString code = internalBarcode(QRY1.field(u"CodigoProduto").asFloat());
    QRY1.edit();
    QRY1.field(u"codbarra").setValue(code);
    ui::callHook(m_hooks.showEan13, code);
    postProduct();
    listTab();
}

void ProductEditor::edtPrecoVistaExit()
{
    db::Query& QRY1 = m_datasets.QRY1;
    if (!QRY1.hasCurrentRow())
        return;
    const std::optional<double> margin =
        cashPriceMargin(QRY1.field(u"Preco").asFloat(), QRY1.field(u"mcompras").asFloat());
    // Without a cost the margin is undefined: it shows as 0,00.
    const double shown = app::RoundTo(2, margin.value_or(0));
    ui::callHook(m_hooks.showMargin, shown);
    if (!QRY1.isEditing())
        return;
    QRY1.field(u"margeminversa").setValue(shown);
    m_margin = shown;
}

} // namespace ardeno::product
