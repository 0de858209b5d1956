#include "FiscalPickList.h"

#include "app/Branding.h"
#include "ui/Command.h"
#include "ui/Messages.h"

#include <QEvent>
#include <QLineEdit>

using namespace Qt::StringLiterals;

namespace ardeno::fiscal {

namespace {

// How the chosen row becomes the product's value.
enum class Write
{
    Text,        // the source field's text
    FirstTwo,    // the source text cut to two characters (codalq)
    WholeNumber, // the source number written without decimals (102)
    Cst,         // csticms := TributacaoICMS as a whole number, then cst := Codigo_CST
};

struct Option
{
    QString caption;
    QString field;     // searched
    QString sortField; // ordered by when the option is chosen
};

// One row of the table of members.
// (The table below reads one member a row; the formatter leaves it so.)
// clang-format off
struct MemberDef
{
    QString caption; // empty: the company caption
    QString band;    // empty: no header
    Option code;
    Option description;
    QString source; // the chosen row's field
    QString target; // the product's field
    Write write = Write::Text;
    bool doubleClick = true;
    bool closesTable = true;      // the close handler closes the table
    bool opensOnCreate = false;   // the table is opened when the list is created, not when shown
    int initialOption = 0;        // the option selected at start
    bool sortsOnShow = false;     // on show: sorted by the initial option's field, search box cleared
    QList<ui::DatasetModel::Column> columns;
};

const MemberDef& memberDef(FiscalPickList::Member member)
{
    const QString descricao = u"Descrição"_s;
    static const MemberDef defs[] = {
        // Aliquota
        {u"Localizar Tabela de Aliquota"_s, QString(),
         {u"Código"_s, u"Codalq"_s, u"Codalq"_s}, {descricao, u"Desalq"_s, u"Desalq"_s},
         u"desalq"_s, u"codalq"_s, Write::FirstTwo, false, true, false, 1, true,
         {{u"codalq"_s, u"Codigo"_s, 8}, {u"desalq"_s, u"Valor R$"_s}}},
        // Ncm
        {QString(), u"Localizar Ncm"_s,
         {u"Ncm"_s, u"codigo_ncm"_s, u"codigo_ncm"_s}, {descricao, u"DESCRICAO__NCM_2007"_s, u"DESCRICAO__NCM_2007"_s},
         u"CODIGO_NCM"_s, u"ncm"_s, Write::Text, true, true, false, 0, false,
         {{u"CODIGO_NCM"_s, u"Ncm"_s, 12}, {u"DESCRICAO__NCM_2007"_s, u"Descrilçao "_s}}},
        // Cson
        {QString(), u"Localizar Cson"_s,
         {u"Cson"_s, u"Cson"_s, u"Cson"_s}, {descricao, u"Descricao"_s, u"Descricao"_s},
         u"cson"_s, u"cson"_s, Write::WholeNumber, true, true, false, 0, false,
         {{u"cson"_s, u"Cson"_s, 8}, {u"descricao"_s, u"Descriçao "_s}}},
        // Cst
        {QString(), u"Localizar Cst"_s,
         {u"Codigo"_s, u"Codigo_cst"_s, u"Codigo_cst"_s},
         {u"Descrição Mercadoria"_s, u"DescricaoTribICMS"_s, u"DescricaoTribICMS"_s},
         u"Codigo_CST"_s, u"cst"_s, Write::Cst, true, true, false, 0, false,
         {{u"OrigemMercadoria"_s, u"Codigo"_s, 7},
          {u"DescrOrigemMercadoria"_s, u"Descriçao da Origem Mercadoria"_s, 40},
          {u"TributacaoICMS"_s, u"Trib.ICMS"_s, 9},
          {u"DescricaoTribICMS"_s, u"DescriçãoTrib.ICMS"_s}}},
        // Cfop
        {QString(), u"Localizar Cfop"_s,
         {u"Cfop"_s, u"MESMA_UF"_s, u"MESMA_UF"_s}, {descricao, u"DESCR_OPERACAO_SERVICO"_s, u"DESCR_OPERACAO_SERVICO"_s},
         u"MESMA_UF"_s, u"cfop"_s, Write::Text, true, true, false, 0, false,
         {{u"MESMA_UF"_s, u"Cfop"_s, 8}, {u"DESCR_OPERACAO_SERVICO"_s, u"Descrilçao "_s}}},
        // Cest: option 0 searches the NCM the CEST belongs to
        {QString(), u"Localizar Cest"_s,
         {u"Ncm"_s, u"Ncm"_s, u"ncm"_s}, {descricao, u"Descricao"_s, u"Descricao"_s},
         u"Codigo_Cest"_s, u"cest"_s, Write::Text, true, true, false, 0, false,
         {{u"Ncm"_s, u"Ncm"_s, 10}, {u"Codigo_Cest"_s, u"Cest"_s, 9}, {u"Descricao"_s, u"Descriçao "_s}}},
        // Cofins
        {QString(), u"Localizar Cofins"_s,
         {u"Cofins"_s, u"CODIGO_CST_COFINS"_s, u"CODIGO_CST_COFINS"_s}, {descricao, u"Descricao"_s, u"Descricao"_s},
         u"CODIGO_CST_COFINS"_s, u"cofins"_s, Write::Text, true, true, false, 0, false,
         {{u"CODIGO_CST_COFINS"_s, u"Cofins"_s, 7}, {u"Descricao"_s, u"Descriçao "_s}}},
        // Pis
        {QString(), u"Localizar Pis"_s,
         {u"Pis"_s, u"CODIGO_CST_PIS"_s, u"CODIGO_CST_PIS"_s}, {descricao, u"Descricao"_s, u"Descricao"_s},
         u"CODIGO_CST_PIS"_s, u"pis"_s, Write::Text, true, true, false, 0, false,
         {{u"CODIGO_CST_PIS"_s, u"Pis"_s, 7}, {u"Descricao"_s, u"Descriçao "_s}}},
        // OrigemMercadoria
        {QString(), u"Localizar Origem Mercadoria"_s,
         {u"Codigo"_s, u"Codigo"_s, u"Codigo"_s}, {descricao, u"Descricao"_s, u"Descricao"_s},
         u"Codigo"_s, u"origemmercadoria"_s, Write::WholeNumber, true, true, false, 0, false,
         {{u"Codigo"_s, u"Cst"_s, 6}, {u"Descricao"_s, u"Descriçao "_s}}},
        // Ipi
        {QString(), u"Localizar Ipi"_s,
         {u"Codigo"_s, u"CODIGO_CST"_s, u"CODIGO_CST"_s}, {descricao, u"Descricao"_s, u"Descricao"_s},
         u"CODIGO_CST"_s, u"ipi"_s, Write::Text, true, true, false, 0, false,
         {{u"CODIGO_CST"_s, u"Codigo"_s, 7}, {u"DESCRICAO"_s, u"Descriçao "_s}}},
        // NcmProduto
        {QString(), u"Localizar Ncm"_s,
         {u"Ncm"_s, u"codigo_ncm"_s, u"codigo_ncm"_s}, {descricao, u"DESCRICAO__NCM_2007"_s, u"DESCRICAO__NCM_2007"_s},
         u"CODIGO_NCM"_s, u"ncm"_s, Write::Text, true, true, false, 0, false,
         {{u"CODIGO_NCM"_s, u"Ncm"_s, 12}, {u"DESCRICAO__NCM_2007"_s, u"Descrilçao "_s}}},
        // LookupNcm
        {QString(), u"Localizar Ncm"_s,
         {u"Codigo"_s, u"CODIGO_NCM"_s, u"CODIGO_NCM"_s}, {u"Nome"_s, u"DESCRICAO__NCM_2007"_s, u"DESCRICAO__NCM_2007"_s},
         u"CODIGO_NCM"_s, u"ncm"_s, Write::Text, false, false, true, 1, false,
         {{u"CODIGO_NCM"_s, u"Codigo"_s, 12}, {u"DESCRICAO__NCM_2007"_s, u"Nome"_s}}},
    };
    return defs[static_cast<int>(member)];
}
// clang-format on

// The NCM the CEST list positions on is at least a chapter and heading (4 digits).
constexpr int shortestNcmPrefix = 4;

} // namespace

FiscalPickList::FiscalPickList(Member member, db::Query& table, db::Dataset& product, QWidget* parent)
    : ui::PickListDialog(table, parent)
    , m_member(member)
    , m_table(table)
    , m_product(product)
{
    const MemberDef& def = memberDef(member);
    setWindowTitle(def.caption.isEmpty() ? app::companyCaption() : def.caption);
    setBand(def.band);
    setSearchButtonShown(false);
    setSearchOptions({def.code.caption, def.description.caption}, def.initialOption);
    setColumns(def.columns);
    ui::applyColumnWidths(grid());
    if (def.opensOnCreate)
        m_table.open();
}

void FiscalPickList::showEvent(QShowEvent* event)
{
    ui::PickListDialog::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    ui::runCommand([this] { FormShow(); });
}

void FiscalPickList::changeEvent(QEvent* event)
{
    ui::PickListDialog::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        applyStoredText();
}

// Showing: the table opened (the CST rows of the product's origin only), the member's start.
void FiscalPickList::FormShow()
{
    const MemberDef& def = memberDef(m_member);
    if (m_member == Member::Cst) {
        const QString origin =
            m_product.hasCurrentRow() ? m_product.field(u"origemmercadoria").asString().trimmed() : QString();
        m_table.open();
        m_table.setFiltered(false);
        m_table.onFilterRecord = nullptr;
        if (!origin.isEmpty()) {
            // The product's origin is its own text: compared as the number the CST rows hold, never
            // spliced into an expression (an origin that is not a number matches no row).
            bool isNumber = false;
            const int code = origin.toInt(&isNumber);
            m_table.onFilterRecord = [isNumber, code](db::Dataset& row) {
                const db::Field& rowOrigin = row.field(u"OrigemMercadoria");
                return isNumber && !rowOrigin.isNull() && rowOrigin.asInteger() == code;
            };
            m_table.setFiltered(true);
        }
    } else {
        m_table.open();
    }
    if (def.sortsOnShow) {
        clearSearch();
        m_table.setIndexFieldNames(def.initialOption == 0 ? def.code.sortField : def.description.sortField);
        selectSearchOption(def.initialOption);
    }
    if (m_member == Member::Cest)
        positionOnProductNcm();
    applyStoredText();
}

void FiscalPickList::applyStoredText()
{
    if (m_member != Member::NcmProduto || m_storedText.isEmpty())
        return;
    searchBox()->setText(m_storedText);
    ui::runCommand([this] { searchTextChanged(searchBox()->text()); });
}

void FiscalPickList::positionOnProductNcm()
{
    if (!m_product.hasCurrentRow() || !m_table.isActive())
        return;
    const QString ncm = m_product.field(u"ncm").asString().trimmed();
    for (qsizetype length = ncm.size(); length >= shortestNcmPrefix; --length) {
        if (m_table.locate(u"Ncm"_s, ncm.left(length), db::LocateOptions{true, false}))
            return;
    }
}

void FiscalPickList::searchTextChanged(const QString& text)
{
    if (text.isEmpty())
        return;
    const MemberDef& def = memberDef(m_member);
    if (searchOption() == 0)
        positionOn(def.code.field, text, db::LocateOptions{true, false});
    else
        positionOn(def.description.field, text, db::LocateOptions{true, true});
}

void FiscalPickList::searchOptionChosen(int option)
{
    const MemberDef& def = memberDef(m_member);
    m_table.setIndexFieldNames(option == 0 ? def.code.sortField : def.description.sortField);
    clearSearch();
}

void FiscalPickList::rowDoubleClicked()
{
    if (memberDef(m_member).doubleClick)
        writeChosenRow();
}

void FiscalPickList::okClicked()
{
    if (!writeChosenRow()) {
        reject();
        return;
    }
    accept();
}

bool FiscalPickList::writeChosenRow()
{
    if (!m_table.isActive() || m_table.currentRow() < 0)
        return true; // nothing to choose: nothing is written
    if (!m_product.hasCurrentRow()) {
        ui::showMessage(u"Nenhum produto selecionado."_s, u"Atenção"_s, QMessageBox::Warning);
        return false;
    }
    const MemberDef& def = memberDef(m_member);
    const db::Field source = m_table.field(def.source);
    m_product.edit();
    switch (def.write) {
    case Write::Text:
        m_product.field(def.target).setValue(source.asString());
        break;
    case Write::FirstTwo:
        m_product.field(def.target).setValue(source.asString().left(2));
        break;
    case Write::WholeNumber:
        m_product.field(def.target).setValue(QString::number(source.asFloat(), 'f', 0));
        break;
    case Write::Cst:
        m_product.field(u"csticms").setValue(QString::number(m_table.field(u"TributacaoICMS").asInteger()));
        m_product.field(def.target).setValue(source.asString());
        break;
    }
    return true;
}

void FiscalPickList::done(int result)
{
    ui::PickListDialog::done(result);
    if (!memberDef(m_member).closesTable)
        return;
    m_table.setFiltered(false);
    m_table.close();
}

} // namespace ardeno::fiscal
