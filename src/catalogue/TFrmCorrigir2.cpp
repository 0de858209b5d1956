/*
 * A dialog that runs GroupCorrection and shows every product it listed, plus the group table.
 * Products go through MyLocal, a connection of its own, which is built from the products section's
 * settings and connected inside the constructor. Groups go through the store connection, read by
 * qryGrupo. Each row the correction reports is appended to the in-memory tbProdutos and the grid
 * is repainted at once, so rows appear while the correction is still looping.
 */
#include "TFrmCorrigir2.h"

#include "GroupCorrection.h"
#include "app/Branding.h"
#include "app/ConnectionSections.h"
#include "ui/Command.h"
#include "ui/DatasetModel.h"
#include "ui/FieldBinder.h"
#include "ui/GridAttachment.h"
#include "ui/Messages.h"
#include "ui_TFrmCorrigir2.h"

#include <QTableView>

using namespace Qt::StringLiterals;

namespace ardeno::catalogue {

TFrmCorrigir2::TFrmCorrigir2(db::Connection& store, const app::ConnectionSection& products, QWidget* parent)
    : QDialog(parent)
    , m_ui(std::make_unique<Ui::TFrmCorrigir2>())
    , m_store(store)
    , MyLocal(u"MyLocal"_s)
    , qryGrupo(&store)
{
    m_ui->setupUi(this);
    setWindowTitle(app::companyCaption());

    MyLocal.setParams(app::connectionParams(products));
    try {
        // A failed connection is rethrown as one error: the CORRECAOGRUPOS failure text followed
        // by the driver's message, keeping its code. The constructor then ends by exception.
        MyLocal.connect();
    } catch (const db::Error& e) {
        throw db::Error(app::connectionFailure(u"CORRECAOGRUPOS"_s, products) + e.message(), e.code());
    }

    // These three fields receive exactly the three values each GroupCorrectionRow carries in
    // btnCorrigirClick.
    tbProdutos.defineField(u"controle"_s, db::FieldType::Integer);
    tbProdutos.defineField(u"codigoproduto"_s, db::FieldType::Float);
    tbProdutos.defineField(u"descricao"_s, db::FieldType::String, 100);
    qryGrupo.setSql(QStringList{u"select * from grupo"_s, u"order by codigogrupo"_s});

    ui::attachListGrid(m_ui->gridProdutos, &tbProdutos,
                       {{u"controle"_s, u"Nº Controle"_s, 11},
                        {u"codigoproduto"_s, u"Codigo"_s, 10},
                        {u"descricao"_s, u"Descrição do Produto"_s}});
    ui::attachListGrid(m_ui->gridGrupos, &qryGrupo,
                       {{u"CodigoGrupo"_s, u"Codigo"_s, 7}, {u"Descricao"_s, u"Descrição"_s}});

    ui::onCommand(m_ui->btnCorrigir, &QPushButton::clicked, this, &TFrmCorrigir2::btnCorrigirClick);
}

TFrmCorrigir2::~TFrmCorrigir2()
{
    tbProdutos.close();
    qryGrupo.close();
}

void TFrmCorrigir2::btnCorrigirClick()
{
    // Emptied first, so the grid lists only the products of this run.
    tbProdutos.emptyTable();
    // Each product shows in the grid as it is done.
    GroupCorrection::run({MyLocal, m_store}, [this](const GroupCorrectionRow& row) {
        tbProdutos.append();
        tbProdutos.field(u"controle"_s).setValue(row.controle);
        tbProdutos.field(u"codigoproduto"_s).setValue(row.codigoProduto);
        tbProdutos.field(u"descricao"_s).setValue(row.descricao);
        tbProdutos.post();
        // repaint() draws at once rather than waiting for the event loop, which does not run until
        // the correction returns.
        m_ui->gridProdutos->repaint();
    });
    tbProdutos.first();
    // The outcome is not read: the same message shows whether any product was corrected or none
    // was listed.
    ui::showMessage(u"Concluido com Sucesso !!!"_s, u"Atenção"_s, QMessageBox::NoIcon);
}

void openCorrecaoGrupos(const product::ModuleContext& context)
{
    ui::openModal<TFrmCorrigir2>(context.trim, context.connections.store, context.settings.CORRECAOGRUPOS,
                                 context.parent);
}

} // namespace ardeno::catalogue
