/*
 * Edits the fiscal codes of products. A text search fills QRY1 from PRODUTO. The grid and bound
 * boxes show and edit the current row, and pick buttons open modal lists over code tables that
 * write the chosen code into that row. The wiring is table-driven: searchDef, pickButtons and the
 * two box tables map pointers to members of the generated Ui class to a statement, list or field,
 * and connectCommands and bindControls loop over them. One dialog lives at a time, reachable
 * through instance(). Saving posts the pending edit and re-reads the visible rows, and finishing
 * the dialog closes every query.
 */
#include "TFrmDadosFiscais.h"

#include "app/Branding.h"
#include "db/SqlText.h"
#include "ui/Command.h"
#include "ui/DatasetModel.h"
#include "ui/FieldBinder.h"
#include "ui/GridAttachment.h"
#include "ui/Messages.h"
#include "ui/ModalRunner.h"
#include "ui/TitleBand.h"
#include "ui/TypedSearch.h"
#include "ui/VisibleRowsRefresh.h"
#include "ui_TFrmDadosFiscais.h"

#include <QHeaderView>

using namespace Qt::StringLiterals;

namespace ardeno::fiscal {

namespace {

// Set in the constructor and cleared in the destructor only while it still points to that dialog.
// The constructor's assert forbids a second live dialog in debug builds.
TFrmDadosFiscais* liveInstance = nullptr;

// A search button and its search: the column begins with the text ("%" appended) or is the whole text.
struct SearchDef
{
    // A pointer to a member of the generated Ui class, applied to *m_ui to reach the actual
    // button.
    QPushButton* Ui::TFrmDadosFiscais::*button = nullptr;
    ui::TypedSearch search;
};

// Indexes by the enum's integer value, so defs must keep the order of the enum's numbering. The
// code and reference searches pass false in the third slot; the other eight pass true.
const SearchDef& searchDef(TFrmDadosFiscais::Search search)
{
    using F = Ui::TFrmDadosFiscais;
    static const SearchDef defs[] = {
        {&F::btnPorCodigo,
         {u"SELECT * FROM PRODUTO WHERE CODIGOPRODUTO LIKE("_s,
          u") ORDER BY CODIGOPRODUTO"_s,
          false,
          {},
          u"Codigo do Produto em Branco !!!"_s}},
        {&F::btnPorReferencia,
         {u"SELECT * FROM PRODUTO WHERE Referencia LIKE("_s,
          u") ORDER BY Referencia"_s,
          false,
          {},
          u"Referencia do Produto em Branco !!!"_s}},
        {&F::btnPorDescricao,
         {u"SELECT * FROM PRODUTO WHERE Descricao LIKE("_s,
          u") ORDER BY Descricao"_s,
          true,
          {},
          u"Codigo do Produto em Branco !!!"_s}},
        {&F::btnPorAliquota,
         {u"SELECT * FROM PRODUTO WHERE Codalq LIKE("_s,
          u") ORDER BY Codalq"_s,
          true,
          {},
          u"Codigo da Aliquota do Produto em Branco !!!"_s}},
        {&F::btnPorNcm,
         {u"SELECT * FROM PRODUTO WHERE Ncm LIKE("_s,
          u") ORDER BY Ncm"_s,
          true,
          {},
          u"Ncm do Produto em Branco !!!"_s}},
        {&F::btnPorCest,
         {u"SELECT * FROM PRODUTO WHERE Cest LIKE("_s,
          u") ORDER BY Cest"_s,
          true,
          {},
          u"Cest do Produto em Branco !!!"_s}},
        {&F::btnPorCfop,
         {u"SELECT * FROM PRODUTO WHERE Cfop LIKE("_s,
          u") ORDER BY Cfop"_s,
          true,
          {},
          u"Cfop do Produto em Branco !!!"_s}},
        {&F::btnPorCsosn,
         {u"SELECT * FROM PRODUTO WHERE Cson LIKE("_s,
          u") ORDER BY Cson"_s,
          true,
          {},
          u"Cson do Produto em Branco !!!"_s}},
        {&F::btnPorCst,
         {u"SELECT * FROM PRODUTO WHERE Cst LIKE("_s,
          u") ORDER BY Cst"_s,
          true,
          {},
          u"Cst do Produto em Branco !!!"_s}},
        {&F::btnPorPis,
         {u"SELECT * FROM PRODUTO WHERE Pis LIKE("_s,
          u") ORDER BY Pis"_s,
          true,
          {},
          u"Pis do Produto em Branco !!!"_s}},
    };
    return defs[static_cast<int>(search)];
}

// Each search once, used only to connect its button. A search left out here would leave its button
// unconnected.
constexpr TFrmDadosFiscais::Search allSearches[] = {
    TFrmDadosFiscais::Search::Codigo,    TFrmDadosFiscais::Search::Referencia,
    TFrmDadosFiscais::Search::Descricao, TFrmDadosFiscais::Search::Aliquota,
    TFrmDadosFiscais::Search::Ncm,       TFrmDadosFiscais::Search::Cest,
    TFrmDadosFiscais::Search::Cfop,      TFrmDadosFiscais::Search::Csosn,
    TFrmDadosFiscais::Search::Cst,       TFrmDadosFiscais::Search::Pis,
};

// Shows one list modally on the table, writing into the product; returns its result.
template <typename List> int runList(db::Query& table, db::Dataset& product, QWidget* parent)
{
    // One instantiation per list type gives pickButtons a plain function pointer to store.
    return ui::openModal<List>(ui::Trim::No, table, product, parent);
}

// A pick button, its list and the code table the list shows.
struct PickButton
{
    // The Ui button to connect, the key openList searches by, a pointer to the dialog's own Query
    // the list browses, and the function that opens the list.
    QPushButton* Ui::TFrmDadosFiscais::*button;
    FiscalPickList::Member member;
    db::Query TFrmDadosFiscais::*table;
    int (*run)(db::Query&, db::Dataset&, QWidget*);
};

// openList finds an entry with find_if by member and does not check the result. That holds only
// because every connected member comes from this same table, so each member must appear here
// exactly once.
const PickButton pickButtons[] = {
    {&Ui::TFrmDadosFiscais::btnAliquota, FiscalPickList::Member::Aliquota, &TFrmDadosFiscais::TabelaAliquota,
     runList<TFrmL_Tabela02>},
    {&Ui::TFrmDadosFiscais::btnNcm, FiscalPickList::Member::Ncm, &TFrmDadosFiscais::TabelaNcm,
     runList<TfrmL_TabelaNcm01>},
    {&Ui::TFrmDadosFiscais::btnCsosn, FiscalPickList::Member::Cson, &TFrmDadosFiscais::TabelaCson,
     runList<TfrmL_TabelaCson01>},
    {&Ui::TFrmDadosFiscais::btnCst, FiscalPickList::Member::Cst, &TFrmDadosFiscais::TabelaCst,
     runList<TfrmL_TabelaCst01>},
    {&Ui::TFrmDadosFiscais::btnCfop, FiscalPickList::Member::Cfop, &TFrmDadosFiscais::TabelaCfop,
     runList<TfrmL_TabelaCfop01>},
    {&Ui::TFrmDadosFiscais::btnCest, FiscalPickList::Member::Cest, &TFrmDadosFiscais::TabelaCest,
     runList<TfrmL_TabelaCest01>},
    {&Ui::TFrmDadosFiscais::btnCofins, FiscalPickList::Member::Cofins, &TFrmDadosFiscais::TabelaCofins,
     runList<TfrmL_TabelaCofins01>},
    {&Ui::TFrmDadosFiscais::btnPis, FiscalPickList::Member::Pis, &TFrmDadosFiscais::TabelaPis,
     runList<TfrmL_TabelaPis01>},
    {&Ui::TFrmDadosFiscais::btnOrigem, FiscalPickList::Member::OrigemMercadoria,
     &TFrmDadosFiscais::TabelaOrigemMercadoria, runList<TfrmL_TabelaOrigemMercadoria>},
    {&Ui::TFrmDadosFiscais::btnIpi, FiscalPickList::Member::Ipi, &TFrmDadosFiscais::TabelaIPi,
     runList<TfrmL_TabelaIpi>},
};

// The detail boxes the user types into, with their fields.
struct TypedBox
{
    QLineEdit* Ui::TFrmDadosFiscais::*edit;
    QString field;
};

// The boxes detailBeingTyped watches, bound with explicit LineEditOptions; only ncm gets a length,
// ncmSize.
const TypedBox typedBoxes[] = {
    {&Ui::TFrmDadosFiscais::dbedtNcm, u"ncm"_s},
    {&Ui::TFrmDadosFiscais::dbedtPercentualPis, u"percentualpis"_s},
    {&Ui::TFrmDadosFiscais::dbedtPercentualCofins, u"percentualCofins"_s},
    {&Ui::TFrmDadosFiscais::dbedtPercentualIpi, u"percentualipi"_s},
    {&Ui::TFrmDadosFiscais::dbedtMva, u"Mva"_s},
};

struct ShownBox
{
    QLineEdit* Ui::TFrmDadosFiscais::*edit;
    QString field;
};

// Boxes bound with the binder's default options and not watched by detailBeingTyped. The cest box
// is bound separately, because openList needs its binder.
const ShownBox shownBoxes[] = {
    {&Ui::TFrmDadosFiscais::dbedtCodalq, u"codalq"_s},
    {&Ui::TFrmDadosFiscais::dbedtCfop, u"cfop"_s},
    {&Ui::TFrmDadosFiscais::dbedtCson, u"cson"_s},
    {&Ui::TFrmDadosFiscais::dbedtCst, u"cst"_s},
    {&Ui::TFrmDadosFiscais::dbedtCsticms, u"csticms"_s},
    {&Ui::TFrmDadosFiscais::dbedtCofins, u"cofins"_s},
    {&Ui::TFrmDadosFiscais::dbedtPis, u"pis"_s},
    {&Ui::TFrmDadosFiscais::dbedtIpi, u"ipi"_s},
    {&Ui::TFrmDadosFiscais::dbedtOrigemMercadoria, u"origemmercadoria"_s},
};

// Shared by QRY1's ncm field definition and the ncm box's length limit, so both allow 15
// characters.
constexpr int ncmSize = 15;

} // namespace

// Every Query gets the same connection. The order in the body matters: setupUi creates the widgets
// the later steps dereference, and defineDatasets runs before bindControls so the fields exist
// when the binders are made.
TFrmDadosFiscais::TFrmDadosFiscais(db::Connection& connection, QWidget* parent)
    : QDialog(parent)
    , QRY1(&connection)
    , TabelaAliquota(&connection)
    , TabelaNcm(&connection)
    , TabelaCest(&connection)
    , TabelaCfop(&connection)
    , TabelaCson(&connection)
    , TabelaCst(&connection)
    , TabelaPis(&connection)
    , TabelaCofins(&connection)
    , TabelaOrigemMercadoria(&connection)
    , TabelaIPi(&connection)
    , m_ui(std::make_unique<Ui::TFrmDadosFiscais>())
{
    Q_ASSERT(!liveInstance);
    liveInstance = this;
    m_ui->setupUi(this);
    ui::styleTitleBand(m_ui->lblBanda);
    setWindowTitle(app::companyCaption());
    defineDatasets();
    bindControls();
    connectCommands();
    m_ui->edtLocalizar->setFocus();
}

TFrmDadosFiscais::~TFrmDadosFiscais()
{
    if (liveInstance == this)
        liveInstance = nullptr;
}

TFrmDadosFiscais* TFrmDadosFiscais::instance()
{
    return liveInstance;
}

void TFrmDadosFiscais::defineDatasets()
{
    using db::FieldType;
    // Defines each listed name as a string field of the given size. Non-string fields are defined
    // separately with defineField, e.g. cson as Float and Codigo as Integer.
    const auto text = [](db::Query& q, std::initializer_list<std::pair<QString, int>> fields) {
        for (const auto& [name, size] : fields)
            q.defineField(name, FieldType::String, size);
    };
    text(QRY1, {{u"Referencia"_s, 25},
                {u"Descricao"_s, 60},
                {u"codalq"_s, 2},
                {u"ncm"_s, ncmSize},
                {u"cest"_s, 15},
                {u"cfop"_s, 4},
                {u"cson"_s, 50},
                {u"cst"_s, 4},
                {u"csticms"_s, 2},
                {u"cofins"_s, 5},
                {u"pis"_s, 5},
                {u"ipi"_s, 2},
                {u"origemmercadoria"_s, 1},
                {u"Icmspago"_s, 1}});

    TabelaAliquota.setSql(QStringList{u"Select * From Tabela"_s, u"Order By Codalq"_s});
    text(TabelaAliquota, {{u"codalq"_s, 2}, {u"desalq"_s, 10}});
    TabelaNcm.setSql(QStringList{u"select * from ncm_2007"_s, u"order by codigo_ncm"_s});
    text(TabelaNcm, {{u"CODIGO_NCM"_s, 12}, {u"DESCRICAO__NCM_2007"_s, 500}});
    TabelaCest.setSql(QStringList{u"Select Codigo_Cest,Descricao,Ncm From Cest"_s,
                                  u"Order By Ncm,Codigo_cest,Descricao"_s});
    text(TabelaCest, {{u"Codigo_Cest"_s, 7}, {u"Descricao"_s, 512}, {u"Ncm"_s, 8}});
    // Only rows with Entrada_Saida = 'S' are offered in the CFOP list.
    TabelaCfop.setSql(QStringList{u"Select MESMA_UF,Entrada_Saida,DESCR_OPERACAO_SERVICO From Cfop"_s,
                                  u"Where Entrada_Saida = 'S'"_s,
                                  u"Order By MESMA_UF,DESCR_OPERACAO_SERVICO"_s});
    text(TabelaCfop, {{u"MESMA_UF"_s, 12}, {u"Entrada_Saida"_s, 25}, {u"DESCR_OPERACAO_SERVICO"_s, 255}});
    TabelaCson.setSql(QStringList{u"Select * From Cson"_s, u"Order By cson"_s});
    TabelaCson.defineField(u"cson"_s, FieldType::Float);
    text(TabelaCson, {{u"descricao"_s, 170}});
    TabelaCst.setSql(
        QStringList{u"Select * From Cst"_s, u"Order By OrigemMercadoria,Tributacaoicms,DescricaoTribICMS"_s});
    text(TabelaCst, {{u"Codigo_CST"_s, 3}, {u"DescrOrigemMercadoria"_s, 300}, {u"DescricaoTribICMS"_s, 255}});
    TabelaCst.defineField(u"OrigemMercadoria"_s, FieldType::Integer);
    TabelaCst.defineField(u"TributacaoICMS"_s, FieldType::Integer);
    TabelaPis.setSql(QStringList{u"Select CODIGO_CST_PIS,Descricao From Cst_Pis"_s,
                                 u"Order By CODIGO_CST_PIS,Descricao"_s});
    text(TabelaPis, {{u"CODIGO_CST_PIS"_s, 2}, {u"Descricao"_s, 120}});
    TabelaCofins.setSql(QStringList{u"Select CODIGO_CST_COFINS,Descricao From Cst_cofins"_s,
                                    u"Order By CODIGO_CST_COFINS,Descricao"_s});
    text(TabelaCofins, {{u"CODIGO_CST_COFINS"_s, 2}, {u"Descricao"_s, 150}});
    TabelaOrigemMercadoria.setSql(QStringList{u"Select * From OrigemMercadoria"_s, u"Order By Codigo"_s});
    TabelaOrigemMercadoria.defineField(u"Codigo"_s, FieldType::Integer);
    text(TabelaOrigemMercadoria, {{u"Descricao"_s, 300}});
    TabelaIPi.setSql(QStringList{u"Select * From cst_ipi"_s, u"Order By CODIGO_CST"_s});
    text(TabelaIPi, {{u"CODIGO_CST"_s, 2}, {u"DESCRICAO"_s, 90}});
}

void TFrmDadosFiscais::bindControls()
{
    ui::upperCaseInput(m_ui->edtLocalizar);

    ui::attachListGrid(m_ui->DBGrid1, &QRY1,
                       {{u"CodigoProduto"_s, u"Codigo"_s, 7},
                        {u"Referencia"_s, u"Referencia"_s, 10},
                        {u"Descricao"_s, u" Descrição do Produto"_s, 36},
                        {u"codalq"_s, u"Aliquota"_s},
                        {u"ncm"_s, u"Ncm"_s, 9},
                        {u"cest"_s, u"Cest"_s, 8},
                        {u"cfop"_s, u"Cfop"_s},
                        {u"cson"_s, u"Csosn"_s},
                        {u"cst"_s, u"Cst"_s},
                        {u"cofins"_s, u"Cofins"_s},
                        {u"pis"_s, u"Pis"_s},
                        {u"ipi"_s, u"Ipi"_s},
                        {u"origemmercadoria"_s, u"O.Merc."_s}}); // Ctrl+Delete deletes no row
    // The description takes the room the codes leave, so that every column shows at the window's size.
    ui::stretchColumns(m_ui->DBGrid1, {2});

    // The binders are created with new and not stored. m_cestBinder alone is kept, because
    // openList calls showValue on it.
    for (const ShownBox& box : shownBoxes)
        new ui::LineEditBinder(&QRY1, box.field, (*m_ui).*(box.edit));
    m_cestBinder = new ui::LineEditBinder(&QRY1, u"cest"_s, m_ui->dbedtCest);
    for (const TypedBox& box : typedBoxes)
        new ui::LineEditBinder(&QRY1, box.field, (*m_ui).*(box.edit),
                               ui::LineEditOptions{false, box.field == u"ncm" ? ncmSize : 0});
    // Maps the two radio captions to the one-character values stored in Icmspago: Sim to "S", Não
    // to "N".
    new ui::RadioGroupBinder(&QRY1, u"Icmspago"_s, m_ui->rgIcmsPago,
                             {{u"Sim"_s, u"S"_s}, {u"Não"_s, u"N"_s}});

    m_refresh = new ui::VisibleRowsRefresh(m_ui->DBGrid1, &QRY1);
    // Hands the refresh a predicate it can consult; it answers true while the user has unsaved
    // text in a focused detail box.
    m_refresh->setBusy([this] { return detailBeingTyped(); });
}

void TFrmDadosFiscais::connectCommands()
{
    // which and member are captured by value, so each lambda keeps its own entry after the loop
    // variable changes.
    for (const Search which : allSearches)
        ui::onCommand((*m_ui).*(searchDef(which).button), &QPushButton::clicked, this,
                      [this, which] { search(which); });
    for (const PickButton& pick : pickButtons) {
        const FiscalPickList::Member member = pick.member;
        ui::onCommand((*m_ui).*(pick.button), &QPushButton::clicked, this,
                      [this, member] { openList(member); });
    }
    ui::onCommand(m_ui->btnSalvar, &QPushButton::clicked, this, &TFrmDadosFiscais::btnSalvarClick);
    ui::onCommand(m_ui->btnCancelar, &QPushButton::clicked, this, &TFrmDadosFiscais::btnCancelarClick);
    // Connected to QDialog::close directly. Closing a dialog goes through reject, and so reaches
    // the done override that closes the queries.
    connect(m_ui->btnFechar, &QPushButton::clicked, this, &QDialog::close);
    ui::onCommand(m_ui->btnPrimeiro, &QPushButton::clicked, this, [this] { navigate(&db::Dataset::first); });
    ui::onCommand(m_ui->btnAnterior, &QPushButton::clicked, this, [this] { navigate(&db::Dataset::prior); });
    ui::onCommand(m_ui->btnProximo, &QPushButton::clicked, this, [this] { navigate(&db::Dataset::next); });
    ui::onCommand(m_ui->btnUltimo, &QPushButton::clicked, this, [this] { navigate(&db::Dataset::last); });
}

QString TFrmDadosFiscais::statementFor(Search search, const QString& typed)
{
    // Builds the same statement the button's search would send, from the typed text and the
    // search's definition.
    return ui::typedSearchStatement(searchDef(search).search, typed);
}

QString TFrmDadosFiscais::blankMessage(Search search)
{
    return searchDef(search).search.blank;
}

// The box's text (trimmed; "%" for the searches by the beginning) quoted by the layer: a non-number in
// the code search finds nothing. An empty box sends nothing and leaves the statement as it was.
void TFrmDadosFiscais::search(Search which)
{
    // Only a search that actually ran opens the code tables. Each later successful search calls
    // openCodeTables again.
    if (ui::runBoxSearch(QRY1, m_ui->edtLocalizar, searchDef(which).search))
        openCodeTables();
}

void TFrmDadosFiscais::openCodeTables()
{
    // Seven tables are opened here. TabelaNcm, TabelaOrigemMercadoria and TabelaIPi are opened
    // only by whatever their lists do with them.
    for (db::Query* table :
         {&TabelaAliquota, &TabelaPis, &TabelaCofins, &TabelaCest, &TabelaCfop, &TabelaCst, &TabelaCson})
        table->open();
}

void TFrmDadosFiscais::openList(FiscalPickList::Member member)
{
    const auto* pick = std::find_if(std::begin(pickButtons), std::end(pickButtons),
                                    [member](const PickButton& p) { return p.member == member; });
    db::Query& table = this->*(pick->table);
    // A bookmark is taken only from an open table; otherwise a default Bookmark is kept and never
    // used, since the restore below also requires the table to be open.
    const db::Bookmark remembered = table.isActive() ? table.bookmark() : db::Bookmark{};
    if (member == FiscalPickList::Member::Cst && QRY1.hasCurrentRow()) {
        // An origin of goods just chosen is stored first, so the CST list filters by it.
        QRY1.edit();
        QRY1.post();
        // Re-reads the visible rows, so the grid shows the origin just stored before the CST list
        // opens.
        m_refresh->tick();
    }
    if (member == FiscalPickList::Member::Cest)
        m_ui->dbedtCest->setText(m_ui->dbedtNcm->text()); // display only, while the list is open
    const int result = pick->run(table, QRY1, this);
    // A list closed without accepting puts the table's cursor back where it was. On acceptance the
    // cursor stays on the chosen code.
    if (result != QDialog::Accepted && table.isActive())
        table.gotoBookmark(remembered);
    if (member == FiscalPickList::Member::Cest)
        m_cestBinder->showValue();
}

// A detail box with the focus holding text the user typed that the row does not show yet.
bool TFrmDadosFiscais::detailBeingTyped() const
{
    if (!QRY1.hasCurrentRow())
        return false;
    for (const TypedBox& box : typedBoxes) {
        const QLineEdit* edit = (*m_ui).*(box.edit);
        // A box counts only when it has focus and was edited. If its text equals what the row
        // displays, e.g. the same value retyped, it is not reported.
        if (!edit->hasFocus() || !edit->isModified())
            continue;
        // A field that QRY1 does not define gives -1, and its box is skipped.
        const int f = QRY1.fieldIndex(box.field);
        if (f >= 0 && edit->text() != QRY1.displayText(QRY1.currentRow(), f))
            return true;
    }
    return false;
}

// Saves a pending change, then re-reads the rows on screen (the bounded re-read) to show what is stored.
void TFrmDadosFiscais::btnSalvarClick()
{
    if (QRY1.isEditing())
        QRY1.post();
    // The re-read runs only while QRY1 is open. Before the first search there are no rows to show.
    if (QRY1.isActive())
        m_refresh->tick();
}

void TFrmDadosFiscais::btnCancelarClick()
{
    // Discards the pending edit; the boxes' binders then show the row as stored. No re-read is
    // needed because nothing was written.
    if (QRY1.isEditing())
        QRY1.cancel();
}

void TFrmDadosFiscais::navigate(void (db::Dataset::*move)())
{
    // Navigation buttons do nothing until a search has opened QRY1.
    if (QRY1.isActive())
        (QRY1.*move)();
}

void TFrmDadosFiscais::done(int result)
{
    // Accept, reject and close all end here, so all eleven queries are closed before QDialog
    // finishes. Closing a query that was never opened is part of this loop too.
    for (db::Query* q : {&QRY1, &TabelaAliquota, &TabelaNcm, &TabelaCest, &TabelaCfop, &TabelaCson,
                         &TabelaCst, &TabelaPis, &TabelaCofins, &TabelaOrigemMercadoria, &TabelaIPi})
        q->close();
    QDialog::done(result);
}

} // namespace ardeno::fiscal
