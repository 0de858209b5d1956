#include "TFrmCorrigir2.h"

#include "app/Branding.h"
#include "app/TDM.h"
#include "db/SqlText.h"
#include "ui/Command.h"
#include "ui/DatasetModel.h"
#include "ui/FieldBinder.h"
#include "ui/Messages.h"
#include "ui_TFrmCorrigir2.h"

#include <QTableView>
#include <optional>

using namespace Qt::StringLiterals;

namespace ardeno::catalogue {

namespace {

// The product's group code as the plain number the group statement takes; nothing when the product has
// no group code (such a product has no group to be found).
std::optional<double> groupCodeOf(const db::Field& code)
{
    try {
        return db::sql::plainNumber(code.value().toString()).toDouble();
    } catch (const db::Error&) {
        return std::nullopt;
    }
}

} // namespace

TFrmCorrigir2::TFrmCorrigir2(db::Connection& store, const app::ConnectionSection& products, QWidget* parent)
    : QDialog(parent)
    , m_ui(std::make_unique<Ui::TFrmCorrigir2>())
    , MyLocal(u"MyLocal"_s)
    , qryProduto(&MyLocal)
    , qryGrupo(&store)
{
    m_ui->setupUi(this);
    setWindowTitle(app::companyCaption());

    const app::ConnectionSection& section = products;
    MyLocal.setParams(app::connectionParams(section));
    try {
        MyLocal.connect();
    } catch (const db::Error& e) {
        throw db::Error(app::connectionFailure(u"CORRECAOGRUPOS"_s, section) + e.message(), e.code());
    }

    qryProduto.setSql(
        QStringList{u"select controle,codigoproduto,descricao,codigogrupo,descricaogrupo from produto "_s,
                    u"order by codigogrupo"_s});
    qryGrupo.setSql(QStringList{u"select * from grupo"_s, u"order by codigogrupo"_s});

    ui::attachListGrid(m_ui->gridProdutos, &qryProduto,
                       {{u"controle"_s, u"Nº Controle"_s, 11},
                        {u"codigoproduto"_s, u"Codigo"_s, 10},
                        {u"descricao"_s, u"Descrição do Produto"_s}});
    ui::attachListGrid(m_ui->gridGrupos, &qryGrupo,
                       {{u"CodigoGrupo"_s, u"Codigo"_s, 7}, {u"Descricao"_s, u"Descrição"_s}});

    ui::onCommand(m_ui->btnCorrigir, &QPushButton::clicked, this, &TFrmCorrigir2::btnCorrigirClick);
}

TFrmCorrigir2::~TFrmCorrigir2()
{
    qryProduto.close();
    qryGrupo.close();
}

void TFrmCorrigir2::btnCorrigirClick()
{
    qryProduto.close();
    qryProduto.setSql(
        u"select controle,codigoproduto,descricao,codigogrupo,descricaogrupo from produto where "
        "(descricaogrupo is null)"_s);
    qryProduto.open();
    qryGrupo.setSql(u"select * from grupo  where codigogrupo =:Mcod"_s);
    for (qryProduto.first(); !qryProduto.eof(); qryProduto.next()) {
        const std::optional<double> group = groupCodeOf(qryProduto.field(u"codigogrupo"));
        if (!group)
            continue;
        qryGrupo.close();
        qryGrupo.setParam(u"Mcod"_s, *group);
        qryGrupo.open();
        if (qryGrupo.isEmpty())
            continue;
        qryProduto.edit();
        db::Field description = qryProduto.field(u"descricaogrupo");
        if (description.asString().isEmpty())
            description.setValue(qryGrupo.field(u"Descricao").value());
        qryProduto.post();
        m_ui->gridProdutos->viewport()->repaint();
    }
    ui::showMessage(u"Concluido com Sucesso !!!"_s, u"Atenção"_s, QMessageBox::NoIcon);
}

void openCorrecaoGrupos(const product::ModuleContext& context)
{
    ui::openModal<TFrmCorrigir2>(context.trim, context.connections.store, app::dm().settings.CORRECAOGRUPOS,
                                 context.parent);
}

} // namespace ardeno::catalogue
