/*
 * Shows and edits the technical sheet, the FichaTecnica table. It reads every row at start, binds
 * two line edits and a grid to it, and switches its toolbars between a browse layout and an edit
 * layout. The finished product is chosen in TFrmL_ProdutoAcabado, which writes it into the current
 * row and puts the sheet into edit. Components are added in TFrmL_ProdutoMateria, which stores the
 * rows itself, so "Salvar" here only switches the layout. Deletion of a stored row runs in a unit
 * of work, typed searches replace the sheet's statement, and every close of the window closes the
 * sheet.
 */
#include "stock/manufacture/TFrmmontagem.h"

#include "app/Branding.h"
#include "db/SqlText.h"
#include "db/Unit.h"
#include "stock/manufacture/TFrmL_ProdutoAcabado.h"
#include "stock/manufacture/TFrmL_ProdutoMateria.h"
#include "ui/Command.h"
#include "ui/DatasetShortcuts.h"
#include "ui/FieldBinder.h"
#include "ui/GridAttachment.h"
#include "ui/Messages.h"
#include "ui/ModalRunner.h"
#include "ui/TitleBand.h"
#include "ui_TFrmmontagem.h"

#include <QMenu>
#include <QStyle>

using namespace Qt::StringLiterals;

namespace ardeno::stock {

TFrmmontagem::TFrmmontagem(db::Connection& connection, QWidget* parent)
    : QDialog(parent)
    , m_ui(std::make_unique<Ui::TFrmmontagem>())
    , m_connection(connection)
    , m_sheet(&connection)
{
    m_ui->setupUi(this);
    ui::styleTitleBand(m_ui->lblBanda);
    setWindowTitle(app::companyCaption());
    setWindowState(windowState() | Qt::WindowMaximized);
    m_ui->btnLocalizarAcabado->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    // Text typed into the search field is turned to upper case.
    ui::upperCaseInput(m_ui->edtConsulta);

    m_sheet.setSql(u"Select * From FichaTecnica"_s);
    m_sheet.setDisplayFormat(u"Custo_Cheio"_s, u"#,##0.00"_s);
    m_sheet.setDisplayFormat(u"Custo_Atual"_s, u"#,##0.00"_s);
    // Each binder links a line edit to one field of the sheet's current row.
    new ui::LineEditBinder(&m_sheet, u"CodProdAcabado"_s, m_ui->dbedtCodProdAcabado);
    new ui::LineEditBinder(&m_sheet, u"DescrProdAcabado"_s, m_ui->dbedtDescrProdAcabado);
    ui::attachListGrid(m_ui->DBGrid1, &m_sheet,
                       {{u"CodProdAcabado"_s, u"Cod>Acabado"_s},
                        {u"DescrProdAcabado"_s, u"Descrição do Produto Acado"_s, 34},
                        {u"CodProdMatPrima"_s, u"Cod.Mat.Prima"_s},
                        {u"DescrProdMatPrima"_s, u"Descrição da Materia Prima"_s, 34},
                        {u"Custo_Cheio"_s, u"Custo Cheio"_s, 12, Qt::AlignRight | Qt::AlignVCenter},
                        {u"Custo_Atual"_s, u"Custo Atual"_s, 12, Qt::AlignRight | Qt::AlignVCenter}});
    // The two descriptions share the room the codes and costs leave.
    ui::stretchColumns(m_ui->DBGrid1, {1, 3});
    ui::DatasetKeyFilter::install(m_ui->DBGrid1); // Ctrl+Delete deletes nothing here

    // Entering edit state (a finished product chosen on a browsed row) shows the edit layout.
    connect(&m_sheet, &db::Dataset::stateChanged, this, [this] {
        if (m_sheet.isEditing())
            showEditLayout();
    });

    ui::onCommand(m_ui->actIncluir, &QAction::triggered, this, &TFrmmontagem::incluirClicked);
    ui::onCommand(m_ui->actExcluir, &QAction::triggered, this,
                  [this] { excluirClicked(u"Deseja excluir o Registro da Ficnha Técnica?"_s); });
    ui::onCommand(m_ui->actAtualizar, &QAction::triggered, this, &TFrmmontagem::atualizarClicked);
    // Both close paths go through reject, and so through done.
    connect(m_ui->actFechar, &QAction::triggered, this, &QDialog::reject);
    connect(m_ui->pnlFechar, &QPushButton::clicked, this, &QDialog::reject);
    ui::onCommand(m_ui->actSalvar, &QAction::triggered, this, &TFrmmontagem::salvarClicked);
    ui::onCommand(m_ui->actCancelar, &QAction::triggered, this, &TFrmmontagem::cancelarClicked);
    ui::onCommand(m_ui->actPrimeiro, &QAction::triggered, this, [this] { navigate(&db::Dataset::first); });
    ui::onCommand(m_ui->actAnterior, &QAction::triggered, this, [this] { navigate(&db::Dataset::prior); });
    ui::onCommand(m_ui->actProximo, &QAction::triggered, this, [this] { navigate(&db::Dataset::next); });
    ui::onCommand(m_ui->actUltimo, &QAction::triggered, this, [this] { navigate(&db::Dataset::last); });
    ui::onCommand(m_ui->btnLocalizarAcabado, &QToolButton::clicked, this,
                  &TFrmmontagem::localizarAcabadoClicked);
    ui::onCommand(m_ui->btnMateriaPrima, &QPushButton::clicked, this, &TFrmmontagem::materiaPrimaClicked);

    m_ui->DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    auto* popup = new QMenu(this);
    popup->addAction(m_ui->popExcluirMontagem);
    connect(m_ui->DBGrid1, &QWidget::customContextMenuRequested, this,
            [this, popup](const QPoint& at) { popup->popup(m_ui->DBGrid1->viewport()->mapToGlobal(at)); });
    ui::onCommand(m_ui->popExcluirMontagem, &QAction::triggered, this,
                  [this] { excluirClicked(u"Deseja excluir o Registro da Montagem?"_s); });

    // Each definition holds, in order, the statement's head, its tail, the "%" flag, the not-found
    // message and the empty-field message. That is the same order SheetProductList::search passes
    // to runTypedSearch.
    const struct
    {
        QPushButton* button = nullptr;
        SheetSearch search;
    } searches[] = {
        {m_ui->btnPorCodigoAcabado,
         {u"SELECT * FROM FichaTecnica WHERE CodProdAcabado LIKE("_s, u") ORDER BY CodProdAcabado"_s, false,
          u"Codigo do Material Acabado não Encontrado!!!"_s, u"Codigo do Material Acabado em Branco !!!"_s}},
        {m_ui->btnPorDescricaoAcabado,
         {u"SELECT * FROM FichaTecnica WHERE DescrProdAcabado LIKE("_s, u") ORDER BY DescrProdAcabado"_s,
          true, u"Descrição do Material Acabado não Encontrado!!!"_s,
          u"Descrição do Material Acabado em Branco !!!"_s}},
        {m_ui->btnPorCodigoPrima,
         {u"SELECT * FROM FichaTecnica WHERE CodProdMatPrima LIKE("_s, u") ORDER BY CodProdMatPrima"_s, false,
          u"Codigo do Material Prima não Encontrado!!!"_s, u"Codigo de Material Prima em Branco !!!"_s}},
        {m_ui->btnPorDescricaoPrima,
         {u"SELECT * FROM FichaTecnica WHERE DescrProdMatPrima LIKE("_s, u") ORDER BY DescrProdMatPrima"_s,
          true, u"Descrição da Material Prima não Encontrado!!!"_s,
          u"Descrição da Material Prima em Branco !!!"_s}},
    };
    for (const auto& s : searches) {
        // The definition is copied into the lambda because the array is local to the constructor
        // and ends with it.
        const SheetSearch definition = s.search;
        ui::onCommand(s.button, &QPushButton::clicked, this, [this, definition] { search(definition); });
    }

    // The sheet opens before the first layout is set, so the grid shows rows from the start.
    m_sheet.open();
    showBrowseLayout();
}

TFrmmontagem::~TFrmmontagem() = default;

void TFrmmontagem::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Every showing starts in the browse layout with focus on the search field.
    showBrowseLayout();
    m_ui->edtConsulta->setFocus();
}

void TFrmmontagem::showBrowseLayout()
{
    m_ui->tbGravacao->setVisible(false);
    m_ui->tbRegistro->setVisible(true);
    m_ui->tbNavegacao->setVisible(true);
}

void TFrmmontagem::showEditLayout()
{
    m_ui->tbRegistro->setVisible(false);
    m_ui->tbNavegacao->setVisible(false);
    m_ui->tbGravacao->setVisible(true);
}

// The new row only carries the finished product chosen next; the components are what the sheet stores.
void TFrmmontagem::incluirClicked()
{
    if (!m_sheet.isActive())
        m_sheet.open();
    // The new row stays in insert state until a finished product is chosen, and a cancel drops it.
    m_sheet.append();
    showEditLayout();
}

// The row stays as it is: the component list stores the sheet's rows.
void TFrmmontagem::salvarClicked()
{
    // Neither a post nor a cancel happens here, so the sheet keeps whatever edit or insert state
    // it is in.
    showBrowseLayout();
}

void TFrmmontagem::cancelarClicked()
{
    // cancel runs only in edit state, which leaves a browsed row untouched.
    if (m_sheet.isEditing())
        m_sheet.cancel();
    showBrowseLayout();
}

void TFrmmontagem::excluirClicked(const QString& question)
{
    if (!m_sheet.hasCurrentRow())
        return;
    if (!ui::ask(question, u"Exclusão"_s))
        return;
    // A row in insert state is dropped with no database write and no unit of work.
    if (m_sheet.state() == db::DatasetState::Insert) {
        m_sheet.remove(); // a row not stored yet: nothing to write
        return;
    }
    // A unit of its own: a COMMIT lost on its way is settled by the unit's marker row; when no server can
    // tell, the sheet is read again before the clerk is told.
    ui::refreshingOnUnknownOutcome(
        [this] {
            db::runUnitKeeping(m_connection, u"excluir o registro da ficha técnica"_s, {&m_sheet},
                               [this] { m_sheet.remove(); });
        },
        [this] {
            // The reread is skipped while the sheet is closed or in edit state.
            if (m_sheet.isActive() && !m_sheet.isEditing())
                m_sheet.refresh();
        });
}

void TFrmmontagem::atualizarClicked()
{
    if (m_sheet.isActive())
        m_sheet.refresh();
}

void TFrmmontagem::navigate(void (db::Dataset::*move)())
{
    // On a closed sheet the navigator does nothing.
    if (m_sheet.isActive())
        (m_sheet.*move)();
}

void TFrmmontagem::localizarAcabadoClicked()
{
    ui::openModal<TFrmL_ProdutoAcabado>(ui::Trim::No, m_sheet, m_connection, this);
}

void TFrmmontagem::materiaPrimaClicked()
{
    // The browse layout is restored before the component list opens, even when a row is still
    // being edited.
    showBrowseLayout();
    ui::openModal<TFrmL_ProdutoMateria>(ui::Trim::No, m_sheet, m_connection, this);
}

// The search replaces the sheet's statement for the rest of the window's life. Rows found for a text
// typed are read once more and listed; rows found with nothing typed stay listed under the empty-field
// message; nothing found is said so.
void TFrmmontagem::search(const SheetSearch& definition)
{
    // Focus returns to the search field only when runTypedSearch reports rows listed for a typed
    // text.
    if (ui::runTypedSearch(m_sheet, m_ui->edtConsulta, definition))
        m_ui->edtConsulta->setFocus();
}

void TFrmmontagem::done(int result)
{
    // The sheet is closed first, whatever the result, and then the dialog finishes as usual.
    m_sheet.close();
    QDialog::done(result);
}

} // namespace ardeno::stock
