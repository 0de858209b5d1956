/*
 * One dialog for both code checks. Each subclass passes a heading, an object name for the dataset
 * and a statement from FiscalCheckQueries. The base constructor binds that dataset to an editable
 * grid in which every column but the code can be typed into. verificar re-reads it through
 * FiscalCheckQueries::reread. done posts a correction still being typed and then closes the
 * dataset before the dialog ends.
 */
#include "TFrmVerificarCampo.h"

#include "FiscalCheckQueries.h"
#include "app/Branding.h"
#include "ui/Command.h"
#include "ui/DatasetModel.h"
#include "ui/FieldBinder.h"
#include "ui/GridAttachment.h"
#include "ui/TitleBand.h"
#include "ui_TFrmVerificarCampo.h"

using namespace Qt::StringLiterals;

namespace ardeno::fiscal {

TFrmVerificarCampo::TFrmVerificarCampo(db::Connection& connection, QWidget* parent, const QString& heading,
                                       const QString& datasetName, const QStringList& statement)
    : QDialog(parent)
    , m_ui(std::make_unique<Ui::TFrmVerificarCampo>())
    , m_consulta(&connection)
{
    m_ui->setupUi(this);
    ui::styleTitleBand(m_ui->pnlBanda);
    setWindowTitle(app::companyCaption());
    m_ui->lblTitulo->setText(heading);

    // The dataset takes the name the variant gives (MyCest or MyNcm).
    m_consulta.setObjectName(datasetName);
    m_consulta.setSql(statement);
    // Every column but the code is typed into in place.
    ui::attachEditableGrid(m_ui->grdProdutos, &m_consulta,
                           {{u"codigoproduto"_s, u"Codigo"_s, 8},
                            {u"descricao"_s, u"Descrição do Produto"_s, 36},
                            {u"ativo"_s, u"Ativo"_s, 4},
                            {u"ncm"_s, u"Ncm"_s, 10},
                            {u"cest"_s, u"Cest"_s, 9},
                            {u"cfop"_s, u"Cfop"_s, 6},
                            {u"cson"_s, u"Cson"_s, 5},
                            {u"cst"_s, u"Cst"_s, 5},
                            {u"enviarfiscal"_s, u"Fiscal"_s, 5},
                            {u"enviafiscal"_s, u"Fiscal"_s, 5}},
                           {1, 2, 3, 4, 5, 6, 7, 8, 9});
    // pnlVerificar is a push button despite its name; each click reads the check again.
    ui::onCommand(m_ui->pnlVerificar, &QPushButton::clicked, this, &TFrmVerificarCampo::verificar);
    // Sair goes through reject, so done posts a pending correction first.
    connect(m_ui->pnlSair, &QPushButton::clicked, this, &QDialog::reject);
}

TFrmVerificarCampo::~TFrmVerificarCampo() = default;

void TFrmVerificarCampo::verificar()
{
    FiscalCheckQueries::reread(m_consulta);
}

void TFrmVerificarCampo::done(int result)
{
    // A correction not yet written is written before the window closes.
    if (m_consulta.isEditing() && !ui::runCommand([this] { m_consulta.post(); }))
        return;
    m_consulta.close();
    QDialog::done(result);
}

// The statement is static so the derived constructor can call it in the base initializer, before
// the derived object exists.
QStringList TFrmVerificarCest::statement()
{
    return FiscalCheckQueries::cestStatement();
}

TFrmVerificarCest::TFrmVerificarCest(db::Connection& connection, QWidget* parent)
    : TFrmVerificarCampo(connection, parent, u"Verificar Cest"_s, u"MyCest"_s, statement())
{}

QStringList TFrmVerificarNcm::statement()
{
    return FiscalCheckQueries::ncmStatement();
}

// The same shared constructor, with the NCM heading, dataset name and statement.
TFrmVerificarNcm::TFrmVerificarNcm(db::Connection& connection, QWidget* parent)
    : TFrmVerificarCampo(connection, parent, u"Verificar Ncm"_s, u"MyNcm"_s, statement())
{}

} // namespace ardeno::fiscal
