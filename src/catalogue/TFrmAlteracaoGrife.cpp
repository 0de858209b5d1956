/*
 * A dialog that finds brands in the Grife table by the start of their code or description and
 * writes a new description into the brand found. The constructor opens MyGrife over the whole
 * table. Each search closes it, swaps in a filtered, ordered statement and reopens it. It then
 * shows the save toolbar and copies the first row's description into the edit box. "Salvar" posts,
 * writes the edit box's text, posts again, refreshes and closes the query, so the next save needs
 * a new search. "Cancelar" only cancels the pending change and hides the toolbar.
 */
#include "TFrmAlteracaoGrife.h"

#include "app/Branding.h"
#include "db/SqlText.h"
#include "ui/Command.h"
#include "ui/FieldBinder.h"
#include "ui/Messages.h"
#include "ui/TitleBand.h"
#include "ui_TFrmAlteracaoGrife.h"

using namespace Qt::StringLiterals;

namespace ardeno::catalogue {

namespace {

// One width for both the edit box's maximum length and the defined DescricaoGrife field, so
// anything typed fits the field it is stored in.
constexpr int descriptionSize = 50;

} // namespace

TFrmAlteracaoGrife::TFrmAlteracaoGrife(db::Connection& connection, QWidget* parent)
    : QDialog(parent)
    , m_ui(std::make_unique<Ui::TFrmAlteracaoGrife>())
    , MyGrife(&connection)
{
    m_ui->setupUi(this);
    ui::styleTitleBand(m_ui->lblBanda);
    setWindowTitle(app::companyCaption());
    ui::upperCaseInput(m_ui->edtLocalizar);
    ui::upperCaseInput(m_ui->edtDescricao);
    m_ui->edtDescricao->setMaxLength(descriptionSize);

    ui::onCommand(m_ui->btnPorCodigo, &QPushButton::clicked, this, [this] { search(SearchBy::Code); });
    ui::onCommand(m_ui->btnPorDescricao, &QPushButton::clicked, this,
                  [this] { search(SearchBy::Description); });
    ui::onCommand(m_ui->actSalvar, &QAction::triggered, this, &TFrmAlteracaoGrife::salvarClicked);
    ui::onCommand(m_ui->actCancelar, &QAction::triggered, this, &TFrmAlteracaoGrife::cancelarClicked);

    MyGrife.setSql(u"SELECT * FROM Grife"_s);
    MyGrife.defineField(u"DescricaoGrife"_s, db::FieldType::String, descriptionSize);
    MyGrife.setRefreshInterval(1);
    MyGrife.open();

    setEditToolbarShown(false);
    m_ui->edtLocalizar->setFocus();
}

TFrmAlteracaoGrife::~TFrmAlteracaoGrife() = default;

void TFrmAlteracaoGrife::setEditToolbarShown(bool shown)
{
    m_ui->tbGravacao->setVisible(shown);
}

void TFrmAlteracaoGrife::search(SearchBy by)
{
    const QString typed = m_ui->edtLocalizar->text();
    // The check uses the untrimmed text, so a box holding only spaces gets past it. Trimmed to
    // nothing, it leaves the '%' alone as the pattern.
    if (typed.isEmpty()) {
        ui::showMessage(by == SearchBy::Code ? u"Codigo da Grife em Branco !!!"_s
                                             : u"Descrição da Grife em Branco !!!"_s,
                        u"Atenção"_s, QMessageBox::Warning);
        m_ui->edtLocalizar->setFocus();
        return;
    }
    // Trimmed text plus a trailing '%' makes this a "begins with" match: typing " ARM " searches
    // for "ARM%".
    const QString pattern = db::sql::likePattern(typed.trimmed() + u'%');
    // The statement is replaced while the query is closed, then reopened to read the new rows.
    MyGrife.close();
    MyGrife.setSql(
        by == SearchBy::Code
            ? u"SELECT * FROM Grife WHERE CodigoGrife LIKE("_s + pattern + u") ORDER BY CodigoGrife"_s
            : u"SELECT * FROM Grife WHERE DescricaoGrife LIKE("_s + pattern + u") ORDER BY DescricaoGrife"_s);
    MyGrife.open();
    // The toolbar shows after every search, even one that found no brand.
    setEditToolbarShown(true);
    m_ui->edtDescricao->setText(MyGrife.isEmpty() ? QString() : MyGrife.field(u"DescricaoGrife").asString());
}

// Writes the new description into the brand found; with none found, the edit starts a new brand.
void TFrmAlteracaoGrife::salvarClicked()
{
    // The query is inactive after a save, which closes it. Saving again without a new search only
    // hides the toolbar.
    if (!MyGrife.isActive()) {
        setEditToolbarShown(false);
        return;
    }
    MyGrife.post();
    MyGrife.edit();
    MyGrife.field(u"DescricaoGrife").setValue(m_ui->edtDescricao->text());
    MyGrife.post();
    // Refresh re-reads what was stored, then the query closes until the next search reopens it.
    MyGrife.refresh();
    MyGrife.close();
    setEditToolbarShown(false);
}

void TFrmAlteracaoGrife::cancelarClicked()
{
    // The query stays open, so the same search results can be edited again once a new search shows
    // the toolbar.
    MyGrife.cancel();
    setEditToolbarShown(false);
}

} // namespace ardeno::catalogue
