/*
 * Implements the maintenance dialog shared by groups, subgroups and brands. The constructor turns
 * a Definition into the query's statement and description field, the bound edits, the grid, the
 * record toolbar, the command wiring and the search buttons, then shows the browse layout. Incluir
 * switches to the edit layout, and Salvar or Cancelar switch back only after their dataset call
 * succeeds. Navigation and Atualizar act only while the dataset is open, and done() closes it on
 * every way the dialog ends.
 */
#include "ClassificationWindow.h"

#include "app/Branding.h"
#include "db/SqlText.h"
#include "ui/Command.h"
#include "ui/DatasetShortcuts.h"
#include "ui/FieldBinder.h"
#include "ui/GridAttachment.h"
#include "ui/Messages.h"
#include "ui/TitleBand.h"
#include "ui_ClassificationWindow.h"

#include <QKeyEvent>

using namespace Qt::StringLiterals;

namespace ardeno::catalogue {

// The query is bound to the given connection but not opened here.
ClassificationWindow::ClassificationWindow(db::Connection& connection, const Definition& definition,
                                           QWidget* parent)
    : QDialog(parent)
    , m_ui(std::make_unique<Ui::ClassificationWindow>())
    , m_data(&connection)
{
    m_ui->setupUi(this);
    ui::styleTitleBand(m_ui->lblBanda);
    setWindowTitle(app::companyCaption());
    m_ui->lblBanda->setText(definition.band);

    m_data.setSql(definition.statement);
    // The description's size is also passed below as the edit's maxLength, so typed text always
    // fits the field.
    m_data.defineField(definition.descriptionField, db::FieldType::String, definition.descriptionSize);
    m_data.setRefreshInterval(definition.refreshSeconds);

    // The code: typed into an edit without border, or shown as read-only text.
    if (definition.codeTyped)
        m_ui->dbedtCodigo->setFrame(false);
    else
        m_ui->dbedtCodigo->setReadOnly(true);
    new ui::LineEditBinder(&m_data, definition.codeField, m_ui->dbedtCodigo);
    m_ui->lblDescricao->setText(definition.descriptionLabel);
    new ui::LineEditBinder(&m_data, definition.descriptionField, m_ui->dbedtDescricao,
                           {.upperCase = true, .maxLength = definition.descriptionSize});
    if (definition.relatorios)
        new ui::RadioGroupBinder(&m_data, u"relatorios"_s, m_ui->rgRelatorios,
                                 {{u"Sim"_s, u"S"_s}, {u"Não"_s, u"N"_s}});
    // The radio group stays in the form even when a window does not use it; it is simply hidden.
    m_ui->rgRelatorios->setVisible(definition.relatorios);

    // Only the description column stretches. If the columns do not list the description field, no
    // column stretches.
    ui::attachListGrid(m_ui->DBGrid1, &m_data, definition.columns);
    // The description takes the room the other columns leave.
    for (int i = 0; i < definition.columns.size(); ++i)
        if (definition.columns[i].field == definition.descriptionField)
            ui::stretchColumns(m_ui->DBGrid1, {i});

    // Only the listed commands appear, in the listed order. The other actions are still wired
    // below but have no toolbar button.
    for (Command command : definition.recordToolbar)
        m_ui->tbRegistro->addAction(actionOf(command));
    ui::onCommand(m_ui->actIncluir, &QAction::triggered, this, &ClassificationWindow::incluirClicked);
    ui::onCommand(m_ui->actAlterar, &QAction::triggered, this, &ClassificationWindow::alterarClicked);
    ui::onCommand(m_ui->actAtualizar, &QAction::triggered, this, &ClassificationWindow::atualizarClicked);
    ui::onCommand(m_ui->actLocalizar, &QAction::triggered, this, &ClassificationWindow::localizarClicked);
    ui::onCommand(m_ui->actAlteracao, &QAction::triggered, this, &ClassificationWindow::alteracaoClicked);
    ui::onCommand(m_ui->actExcluir, &QAction::triggered, this, &ClassificationWindow::excluirClicked);
    // Fechar is connected straight to reject, which ends in done() and closes the dataset.
    connect(m_ui->actFechar, &QAction::triggered, this, &QDialog::reject);
    ui::onCommand(m_ui->actSalvar, &QAction::triggered, this, &ClassificationWindow::salvarClicked);
    ui::onCommand(m_ui->actCancelar, &QAction::triggered, this, &ClassificationWindow::cancelarClicked);
    ui::onCommand(m_ui->actPrimeiro, &QAction::triggered, this, [this] { navigate(&db::Dataset::first); });
    ui::onCommand(m_ui->actAnterior, &QAction::triggered, this, [this] { navigate(&db::Dataset::prior); });
    ui::onCommand(m_ui->actProximo, &QAction::triggered, this, [this] { navigate(&db::Dataset::next); });
    ui::onCommand(m_ui->actUltimo, &QAction::triggered, this, [this] { navigate(&db::Dataset::last); });

    const bool searches = definition.byCode || definition.byDescription;
    m_ui->gbConsulta->setVisible(searches);
    if (searches) {
        ui::upperCaseInput(m_ui->edtConsulta);
        // A missing search falls back to a default TypedSearch, so both buttons are always
        // connected. Only the buttons of a defined search run a search with real settings.
        const ClassificationSearch byCode = definition.byCode.value_or(ClassificationSearch{});
        const ClassificationSearch byDescription = definition.byDescription.value_or(ClassificationSearch{});
        // Each search is captured by value, so the lambda keeps its own copy after the Definition
        // is gone.
        ui::onCommand(m_ui->btnPorCodigo, &QPushButton::clicked, this, [this, byCode] { search(byCode); });
        ui::onCommand(m_ui->btnPorDescricao, &QPushButton::clicked, this,
                      [this, byDescription] { search(byDescription); });
    }
    showBrowseLayout();
}

ClassificationWindow::~ClassificationWindow() = default;

// Command::Fechar, and any value outside the switch, yields actFechar.
QAction* ClassificationWindow::actionOf(Command command) const
{
    switch (command) {
    case Command::Incluir:
        return m_ui->actIncluir;
    case Command::Alterar:
        return m_ui->actAlterar;
    case Command::Atualizar:
        return m_ui->actAtualizar;
    case Command::Localizar:
        return m_ui->actLocalizar;
    case Command::Alteracao:
        return m_ui->actAlteracao;
    case Command::Excluir:
        return m_ui->actExcluir;
    case Command::Fechar:
        break;
    }
    return m_ui->actFechar;
}

void ClassificationWindow::installShortcuts()
{
    // Not called by the constructor; member windows call it once their controls are ready.
    ui::installDatasetShortcuts(this, ui::catalogueDatasetShortcuts());
    for (QWidget* control :
         {static_cast<QWidget*>(m_ui->dbedtCodigo), static_cast<QWidget*>(m_ui->dbedtDescricao),
          static_cast<QWidget*>(m_ui->DBGrid1)})
        ui::DatasetKeyFilter::install(control);
}

QTableView* ClassificationWindow::grid() const
{
    return m_ui->DBGrid1;
}

QToolBar* ClassificationWindow::navigationBar() const
{
    return m_ui->tbNavegacao;
}

void ClassificationWindow::showBrowseLayout()
{
    m_ui->tbGravacao->setVisible(false);
    m_ui->tbRegistro->setVisible(true);
    m_ui->tbNavegacao->setVisible(true);
}

void ClassificationWindow::showEditLayout()
{
    m_ui->tbRegistro->setVisible(false);
    m_ui->tbNavegacao->setVisible(false);
    m_ui->tbGravacao->setVisible(true);
}

void ClassificationWindow::incluirClicked()
{
    // The dataset is opened first, since the window never opens it on show and a search may not
    // have run yet.
    m_data.open();
    m_data.append();
    showEditLayout();
    m_ui->dbedtDescricao->setFocus();
}

void ClassificationWindow::atualizarClicked()
{
    if (m_data.isActive())
        m_data.refresh();
}

void ClassificationWindow::salvarClicked()
{
    // If post throws, the error reaches onCommand before showBrowseLayout runs, so the window
    // stays in the edit layout with the row still pending.
    m_data.post();
    showBrowseLayout();
}

void ClassificationWindow::cancelarClicked()
{
    m_data.cancel();
    showBrowseLayout();
}

void ClassificationWindow::navigate(void (db::Dataset::*move)())
{
    // Moving a closed dataset is skipped, so a navigation button pressed before any open does
    // nothing.
    if (m_data.isActive())
        (m_data.*move)();
}

// The search replaces the dataset's statement for the rest of the window's life. Rows found for a text
// typed are read once more and listed; rows found with nothing typed stay listed under the empty-field
// message; nothing found is said so.
void ClassificationWindow::search(const ClassificationSearch& definition)
{
    ui::runTypedSearch(m_data, m_ui->edtConsulta, definition);
}

void ClassificationWindow::done(int result)
{
    // The dataset is closed before the base class ends the dialog, discarding any row still being
    // inserted or edited.
    m_data.close();
    QDialog::done(result);
}

void ClassificationWindow::keyPressEvent(QKeyEvent* event)
{
    // Return and Enter are consumed here so that QDialog does not trigger its default button; they
    // move the focus on instead.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        focusNextChild();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace ardeno::catalogue
