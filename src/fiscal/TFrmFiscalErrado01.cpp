/*
 * Shows the products of the out-of-standard check in an editable grid, with a navigator, a re-read
 * and a printed list. The constructor binds m_tbProduto to the statement from FiscalCheckQueries
 * and to the grid. carregar re-reads it through FiscalCheckQueries::reread, and each activation of
 * the window calls carregar again. imprimir and done both post an edit in progress first, so the
 * report and the stored row see what was typed. done also closes the dataset before the dialog
 * ends.
 */
#include "TFrmFiscalErrado01.h"

#include "FiscalCheckQueries.h"
#include "TRptEstoqueGeralPorGrupoNcm.h"
#include "app/Branding.h"
#include "db/Field.h"
#include "ui/Command.h"
#include "ui/DatasetModel.h"
#include "ui/FieldBinder.h"
#include "ui/GridAttachment.h"
#include "ui/TitleBand.h"
#include "ui_TFrmFiscalErrado01.h"

#include <QEvent>

using namespace Qt::StringLiterals;

namespace ardeno::fiscal {

QString TFrmFiscalErrado01::statement()
{
    return FiscalCheckQueries::outOfStandardStatement();
}

TFrmFiscalErrado01::TFrmFiscalErrado01(db::Connection& connection, QWidget* parent)
    : QDialog(parent)
    , m_ui(std::make_unique<Ui::TFrmFiscalErrado01>())
    , m_tbProduto(&connection)
{
    m_ui->setupUi(this);
    ui::styleTitleBand(m_ui->lblBanda);
    setWindowTitle(app::companyCaption());

    m_tbProduto.setSql(statement());
    // quantidade is declared as a Float with the quantity display format, which the grid's column
    // 3 shows; columns 4 to 8 (cfop to un) are the ones typed into.
    m_tbProduto.defineField(u"quantidade"_s, db::FieldType::Float).displayFormat = db::quantityFormat();
    // The stock (column 3) is shown only: it changes through the stock windows, which add to it instead
    // of overwriting what another workstation has just stored.
    ui::attachEditableGrid(m_ui->grdProdutos, &m_tbProduto,
                           {{u"CodigoProduto"_s, u"Codigo"_s, 8},
                            {u"Descricaogrupo"_s, u"Descricao Grupo"_s, 16},
                            {u"Descricao"_s, u"Descrição do Produto"_s, 36},
                            {u"quantidade"_s, u"Quantidade"_s, 10},
                            {u"cfop"_s, u"Cfop"_s, 6},
                            {u"Cst"_s, u"Cst"_s, 5},
                            {u"cson"_s, u"Cson"_s, 5},
                            {u"ncm"_s, u"Ncm"_s, 10},
                            {u"un"_s, u"Unid."_s, 6}},
                           {4, 5, 6, 7, 8});

    // The navigator over the list.
    const struct
    {
        // Each navigator button paired with the Dataset member it calls.
        QPushButton* button;
        void (db::Dataset::*action)();
    } moves[] = {
        {m_ui->btnPrimeiro, &db::Dataset::first},  {m_ui->btnAnterior, &db::Dataset::prior},
        {m_ui->btnProximo, &db::Dataset::next},    {m_ui->btnUltimo, &db::Dataset::last},
        {m_ui->btnAlterar, &db::Dataset::edit},    {m_ui->btnGravar, &db::Dataset::post},
        {m_ui->btnCancelar, &db::Dataset::cancel},
    };
    for (const auto& move : moves) {
        // The member pointer is copied out so the lambda captures it by value; move refers into
        // the local array, which is gone once the constructor returns.
        const auto action = move.action;
        ui::onCommand(move.button, &QPushButton::clicked, this, [this, action] {
            // Until the list has been read, the dataset is not active and every navigator button
            // does nothing.
            if (m_tbProduto.isActive())
                (m_tbProduto.*action)();
        });
    }
    ui::onCommand(m_ui->btnAtualizar, &QPushButton::clicked, this, &TFrmFiscalErrado01::carregar);

    // Clicking rbGeral reads the list again, as Atualizar does.
    ui::onCommand(m_ui->rbGeral, &QRadioButton::clicked, this, &TFrmFiscalErrado01::carregar);
    ui::onCommand(m_ui->btnImpressao, &QPushButton::clicked, this, &TFrmFiscalErrado01::imprimir);
    // Fechar goes through reject, so done runs and posts a pending edit before the window closes.
    connect(m_ui->btnFechar, &QPushButton::clicked, this, &QDialog::reject);
}

TFrmFiscalErrado01::~TFrmFiscalErrado01() = default;

void TFrmFiscalErrado01::carregar()
{
    FiscalCheckQueries::reread(m_tbProduto);
}

void TFrmFiscalErrado01::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    // Only gaining activation re-reads, not losing it, so corrections made in another window show
    // on return; a failure goes through runCommand rather than out of the event handler.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && isVisible())
        ui::runCommand([this] { carregar(); });
}

void TFrmFiscalErrado01::imprimir()
{
    // An edit in progress is posted first so the report prints the value being typed.
    if (m_tbProduto.isEditing())
        m_tbProduto.post();
    // A list never read is read first, so the report does not run over a closed dataset.
    if (!m_tbProduto.isActive())
        carregar();
    TRptEstoqueGeralPorGrupoNcm report(*m_tbProduto.connection(), m_tbProduto);
    report.open();
    report.preview(this);
    // close releases configuracao and restarts the report; the product list itself stays open.
    report.close();
}

void TFrmFiscalErrado01::done(int result)
{
    // When runCommand reports that the post failed, the close is dropped and the row stays in
    // edit, so the change is not lost.
    if (m_tbProduto.isEditing() && !ui::runCommand([this] { m_tbProduto.post(); }))
        return;
    m_tbProduto.close();
    QDialog::done(result);
}

} // namespace ardeno::fiscal
