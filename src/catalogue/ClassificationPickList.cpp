#include "ClassificationPickList.h"

#include "app/Branding.h"
#include "db/SqlText.h"
#include "ui/Command.h"
#include "ui/DatasetModel.h"
#include "ui/FieldBinder.h"
#include "ui/Messages.h"
#include "ui_ClassificationPickList.h"

#include <QHeaderView>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace ardeno::catalogue {

namespace {

// A field of the list's rows, its title in the grid and the product field it is copied into.
struct Column
{
    const char16_t* field;
    const char16_t* title;
    const char16_t* productField;
};

// What one list shows, sends and writes.
struct ListDef
{
    bool companyCaption; // the window carries the company caption instead of "Localizar"
    const char16_t* band;
    const char16_t* searchHead; // the search statement up to the quoted pattern
    const char16_t* searchTail; // after it
    bool opensBeforeSearch;     // a closed list query is opened before the search
    const char16_t* blank;      // the message for an empty search field
    Column code;
    Column description;
};

const ListDef& defOf(ClassificationPickList::Classification classification)
{
    static const ListDef defs[] = {
        {false,
         u"Localizar Grupo",
         u"SELECT * FROM GRUPO WHERE DESCRICAO LIKE(",
         u") ORDER BY DESCRICAO",
         false,
         u"Descrição do Grupo em Branco !!!",
         {u"CodigoGrupo", u"Codigo", u"CodigoGrupo"},
         {u"Descricao", u"Descricao do Grupo", u"Descricaogrupo"}},
        {true,
         u"Localizar SubGrupo",
         u"SELECT * FROM SUBGRUPO WHERE DESCRICAOSUBGRUPO LIKE(",
         u") ORDER BY DESCRICAOSUBGRUPO",
         true,
         u"SubGrupo em Branco !!!",
         {u"CodigoSubGrupo", u"Código", u"CodigoSubGrupo"},
         {u"DescricaoSubGrupo", u"Descrição do SubGrupo", u"DescricaosubGrupo"}},
        {false,
         u"Localizar Grife",
         u"SELECT * FROM GRIFE WHERE DESCRICAOGRIFE LIKE(",
         u") ORDER BY DESCRICAOGRIFE",
         false,
         u"Descrição da Grife em Branco !!!",
         {u"CodigoGrife", u"Codigo", u"CodigoGrife"},
         {u"DescricaoGrife", u"Descricao da Grife", u"DescricaoGrife"}},
    };
    return defs[static_cast<int>(classification)];
}

QString text(const char16_t* s)
{
    return QString::fromUtf16(s);
}

void attention(const QString& message)
{
    ui::showMessage(message, u"Atenção"_s, QMessageBox::Warning);
}

// Gives the list query back its statement, and its rows and row when it was open, after the server
// refused a search. A failure here is not shown: the search's own error is.
void restoreList(db::Query& list, const QString& statement, bool wasActive, const db::Bookmark& row)
{
    try {
        list.setSql(statement);
        if (!wasActive)
            return;
        list.open();
        list.gotoBookmark(row);
    } catch (const std::exception&) {
        // The list stays closed, with its own statement.
    }
}

constexpr int codeColumnDigits = 9;
constexpr int rowPadding = 8; // pixels around a row's text

} // namespace

ClassificationPickList::ClassificationPickList(Classification classification, db::Query& list,
                                               db::Dataset& product, QWidget* parent)
    : QDialog(parent)
    , m_classification(classification)
    , m_list(list)
    , m_product(product)
    , m_ui(std::make_unique<Ui::ClassificationPickList>())
    , m_model(new ui::DatasetModel(&list, this))
{
    const ListDef& def = defOf(classification);
    m_ui->setupUi(this);
    if (def.companyCaption)
        setWindowTitle(app::companyCaption());
    m_ui->lblBanda->setText(text(def.band));
    ui::upperCaseInput(m_ui->edtLocalizar);

    m_model->setColumns({{text(def.code.field), text(def.code.title)},
                         {text(def.description.field), text(def.description.title)}});
    m_ui->DBGrid1->setModel(m_model);
    new ui::GridLink(m_ui->DBGrid1, m_model);
    const QFontMetrics metrics = m_ui->DBGrid1->fontMetrics();
    m_ui->DBGrid1->horizontalHeader()->resizeSection(0, metrics.horizontalAdvance(u'0') * codeColumnDigits);
    m_ui->DBGrid1->verticalHeader()->setDefaultSectionSize(metrics.height() + rowPadding);

    connect(m_ui->btnLocalizar, &QPushButton::clicked, this, &ClassificationPickList::btnLocalizarClick);
    connect(m_ui->btnOk, &QPushButton::clicked, this, &ClassificationPickList::btnOkClick);
    connect(m_ui->btnCancelar, &QPushButton::clicked, this, &ClassificationPickList::btnCancelarClick);
    m_ui->edtLocalizar->setFocus();
}

ClassificationPickList::~ClassificationPickList() = default;

void ClassificationPickList::btnLocalizarClick()
{
    ui::runCommand([this] { localizar(); });
}

void ClassificationPickList::localizar()
{
    const ListDef& def = defOf(m_classification);
    if (def.opensBeforeSearch && !m_list.isActive())
        m_list.open();
    if (m_ui->edtLocalizar->text().isEmpty()) {
        attention(text(def.blank));
        m_ui->edtLocalizar->setFocus();
        return;
    }
    const QString pattern = m_ui->edtLocalizar->text().trimmed() + u'%';
    runSearch(text(def.searchHead) + db::sql::likePattern(pattern) + text(def.searchTail));
}

// The search replaces the list query's statement and opens it; when the server refuses it, the list is
// left as it was before the error is shown.
void ClassificationPickList::runSearch(const QString& statement)
{
    const QString previous = m_list.sql();
    const bool wasActive = m_list.isActive();
    const db::Bookmark row = m_list.bookmark();
    try {
        m_list.setSql(statement);
        m_list.open();
    } catch (const std::exception&) {
        restoreList(m_list, previous, wasActive, row);
        throw;
    }
}

void ClassificationPickList::btnOkClick()
{
    if (!m_list.isActive() || m_list.currentRow() < 0) {
        reject(); // nothing to choose: nothing is written
        return;
    }
    if (!hasProductRow()) {
        attention(u"Nenhum produto selecionado."_s);
        reject();
        return;
    }
    if (ui::runCommand([this] { copyChosenRow(); }))
        accept();
}

// A product to write into: the row being edited or inserted, or the current row of an open product list.
// (Editing a list without rows would start a new product instead.)
bool ClassificationPickList::hasProductRow() const
{
    return m_product.hasCurrentRow();
}

void ClassificationPickList::copyChosenRow()
{
    const ListDef& def = defOf(m_classification);
    const QVariant code = m_list.field(text(def.code.field)).value();
    const QVariant description = m_list.field(text(def.description.field)).value();
    db::Field productCode = m_product.field(text(def.code.productField));
    db::Field productDescription = m_product.field(text(def.description.productField));
    m_product.edit();
    productCode.setValue(code);
    productDescription.setValue(description);
}

void ClassificationPickList::btnCancelarClick()
{
    reject();
}

} // namespace ardeno::catalogue
