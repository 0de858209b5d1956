#include "TOpRentabilidadeEstoque.h"

#include "ProfitabilityChart.h"
#include "TRptRelatorioZeradoCusto01.h"
#include "app/TDM.h"
#include "db/Unit.h"
#include "ui/Command.h"
#include "ui/FieldBinder.h"
#include "ui/Messages.h"
#include "ui/TitleBand.h"

#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace ardeno::reports {

namespace {

// Every dataset here and the previewed report use this one connection, which the session's local
// work table depends on.
db::Connection& store()
{
    return app::dm().MyConnection1;
}

const QString workTable = u"produtotemp"_s;
const QString allGroups = u"GERAL"_s;

} // namespace

QString TOpRentabilidadeEstoque::groupStatement()
{
    return u"select * from produto where (descricao <> \"\") and (quantidade > 0)  and codigogrupo =:Mgrupo"_s;
}

QString TOpRentabilidadeEstoque::allGroupsStatement()
{
    return u"select * from produto where (descricao <> \"\") and (quantidade > 0) order by descricaogrupo,descricao"_s;
}

TOpRentabilidadeEstoque::TOpRentabilidadeEstoque(QWidget* parent)
    : QDialog(parent)
    , tbGrupo(&store())
    , tbProdutoTemp(&store())
{
    setWindowTitle(u"Opção de Relatório Rentabilidade de Produto"_s);
    // This session's own work table, from here on.
    store().useLocalWorkTable(workTable);

    // The box items are added in this order, so an item's index equals the dataset row chooseGroup
    // locates.
    tbGrupo.setSql(u"select * from grupo order by Descricao"_s);
    // These two fields match the first grid's columns; the description width of 30 is why
    // inserirGrupos cuts it.
    tbGrupoSelecionado.defineField(u"CodigoGrupo"_s, db::FieldType::Float);
    tbGrupoSelecionado.defineField(u"descricaoGrupo"_s, db::FieldType::String, 30);
    tbGrupoSelecionado.open();
    tbProdutoTemp.setSql(u"select * from produtotemp order by id"_s);
    const QString money = u"#,##0.00"_s;

    auto* layout = new QVBoxLayout(this);
    auto* heading = new QLabel(u"Relatorio do Produtos Custificado"_s, this);
    heading->setAlignment(Qt::AlignCenter);
    heading->setObjectName(u"lblBanda"_s);
    ui::styleTitleBand(heading);
    layout->addWidget(heading);

    auto* choice = new QHBoxLayout;
    auto* label = new QLabel(u"Descrição do Grupo"_s, this);
    cbGrupo = new QComboBox(this);
    cbGrupo->setObjectName(u"cbGrupo"_s);
    cbGrupo->setEditable(true);
    cbGrupo->setInsertPolicy(QComboBox::NoInsert);
    cbGrupo->setMinimumWidth(260);
    label->setBuddy(cbGrupo);
    btnInserir = new QPushButton(u"&Inserir Grupos"_s, this);
    btnInserir->setObjectName(u"btnInserir"_s);
    btnInserir->setDefault(true);
    btnTodos = new QPushButton(u"&Todos Grupos"_s, this);
    btnTodos->setObjectName(u"btnTodos"_s);
    btnLimpar = new QPushButton(u"&Limpar Dados"_s, this);
    btnLimpar->setObjectName(u"btnLimpar"_s);
    btnGerar = new QPushButton(u"G&erar Relatorios"_s, this);
    btnGerar->setObjectName(u"btnGerar"_s);
    choice->addWidget(label);
    choice->addWidget(cbGrupo, 1);
    choice->addWidget(btnInserir);
    choice->addWidget(btnTodos);
    choice->addWidget(btnLimpar);
    choice->addWidget(btnGerar);
    layout->addLayout(choice);

    auto* grids = new QHBoxLayout;
    grdGrupos = new QTableView(this);
    grdGrupos->setObjectName(u"grdGrupos"_s);
    grdProdutos = new QTableView(this);
    grdProdutos->setObjectName(u"grdProdutos"_s);
    grids->addWidget(grdGrupos, 1);
    grids->addWidget(grdProdutos, 3);
    layout->addLayout(grids, 3);
    chtGrupos = new QChartView(new QChart, this);
    chtGrupos->setObjectName(u"chtGrupos"_s);
    chtGrupos->setRenderHint(QPainter::Antialiasing);
    chtGrupos->setMinimumHeight(200);
    layout->addWidget(chtGrupos, 2);
    ui::attachListGrid(grdGrupos, &tbGrupoSelecionado,
                       {{u"CodigoGrupo"_s, u"Codigo"_s, 7}, {u"descricaoGrupo"_s, u"Descricao Grupo"_s, 24}});
    // Only these three numeric fields get the money format in the product grid.
    tbProdutoTemp.defineField(u"quantidade"_s, db::FieldType::Float).displayFormat = money;
    tbProdutoTemp.defineField(u"precocusto"_s, db::FieldType::Float).displayFormat = money;
    tbProdutoTemp.defineField(u"preco"_s, db::FieldType::Float).displayFormat = money;
    ui::attachListGrid(grdProdutos, &tbProdutoTemp,
                       {{u"codigoproduto"_s, u"Codigo"_s, 8},
                        {u"descricao"_s, u"Descrição do Produto"_s, 34},
                        {u"descricaogrupo"_s, u"Descrição Grupo"_s, 16},
                        {u"quantidade"_s, u"Quantidade"_s, 10, Qt::AlignRight},
                        {u"precocusto"_s, u"Pr.Custo"_s, 10, Qt::AlignRight},
                        {u"preco"_s, u"Preço"_s, 10, Qt::AlignRight}});

    pbProgresso = new QProgressBar(this);
    pbProgresso->setObjectName(u"pbProgresso"_s);
    pbProgresso->setVisible(false);
    layout->addWidget(pbProgresso);

    grdGrupos->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grdGrupos, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        QMenu menu(this);
        QAction* remove = menu.addAction(u"Excluir Registro"_s);
        if (menu.exec(grdGrupos->viewport()->mapToGlobal(at)) == remove)
            ui::runCommand([this] { excluirRegistro(); });
    });
    connect(cbGrupo, &QComboBox::activated, this,
            [this](int) { ui::runCommand([this] { chooseGroup(cbGrupo->currentText()); }); });
    // Typed text is forced to upper case to match the box items. Calling setText does not emit
    // textEdited again, so the handler does not recurse, and the saved cursor position keeps
    // typing in place.
    connect(cbGrupo->lineEdit(), &QLineEdit::textEdited, this, [this](const QString& text) {
        const QString upper = text.toUpper();
        if (upper != text) {
            const int cursor = cbGrupo->lineEdit()->cursorPosition();
            cbGrupo->lineEdit()->setText(upper);
            cbGrupo->lineEdit()->setCursorPosition(cursor);
        }
        ui::runCommand([this, upper] { chooseGroup(upper); });
    });
    ui::onCommand(btnInserir, &QPushButton::clicked, this, &TOpRentabilidadeEstoque::inserirGrupos);
    ui::onCommand(btnTodos, &QPushButton::clicked, this, &TOpRentabilidadeEstoque::todosGrupos);
    ui::onCommand(btnLimpar, &QPushButton::clicked, this, &TOpRentabilidadeEstoque::limparDados);
    ui::onCommand(btnGerar, &QPushButton::clicked, this, &TOpRentabilidadeEstoque::gerarRelatorios);
    resize(980, 720);
}

// QWidget's destructor deletes the child widgets only after this class's members are destroyed.
// That is why both the box and its line edit are silenced here.
TOpRentabilidadeEstoque::~TOpRentabilidadeEstoque()
{
    // The box's last focus change comes after the datasets are gone.
    cbGrupo->blockSignals(true);
    cbGrupo->lineEdit()->blockSignals(true);
}

void TOpRentabilidadeEstoque::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The groups are reloaded on every show, and the box is refilled under a signal blocker so
    // clearing and adding items do not trigger chooseGroup. The selection is then emptied and the
    // buttons re-enabled.
    ui::runCommand([this] {
        tbGrupo.close();
        tbGrupo.open();
        const QSignalBlocker block(cbGrupo);
        cbGrupo->clear();
        const int shown = tbGrupo.fieldIndex(u"Descricao");
        for (int row = 0; row < tbGrupo.rowCount(); ++row)
            cbGrupo->addItem(tbGrupo.displayText(row, shown).toUpper());
        cbGrupo->setEditText(allGroups);
        chooseGroup(allGroups);
        tbGrupoSelecionado.emptyTable();
        setButtonsEnabled(true);
        showWorkTable();
    });
}

// Once tbGrupo is closed, chooseGroup returns early for any late box signal.
void TOpRentabilidadeEstoque::done(int result)
{
    tbGrupo.close();
    tbProdutoTemp.close();
    QDialog::done(result);
}

// locate ignores case; if no description matches, the box keeps its current item. The blocker
// stops setCurrentIndex from firing activated and re-entering this method.
void TOpRentabilidadeEstoque::chooseGroup(const QString& text)
{
    if (!tbGrupo.isActive())
        return;
    if (tbGrupo.locate(u"Descricao"_s, text, {.caseInsensitive = true})) {
        const QSignalBlocker block(cbGrupo);
        cbGrupo->setCurrentIndex(tbGrupo.currentRow());
    }
}

void TOpRentabilidadeEstoque::setButtonsEnabled(bool on)
{
    btnTodos->setEnabled(on);
    btnInserir->setEnabled(on);
    btnGerar->setEnabled(on);
}

void TOpRentabilidadeEstoque::inserirGrupos()
{
    btnTodos->setEnabled(false);
    if (!tbGrupo.isActive() || !tbGrupo.hasCurrentRow())
        return;
    tbGrupoSelecionado.append();
    tbGrupoSelecionado.field(u"CodigoGrupo").setValue(tbGrupo.field(u"CodigoGrupo").value());
    tbGrupoSelecionado.field(u"descricaoGrupo").setValue(tbGrupo.field(u"Descricao").asString().left(30));
    tbGrupoSelecionado.post();
}

void TOpRentabilidadeEstoque::limparDados()
{
    tbGrupoSelecionado.emptyTable();
}

// Removes the grid's current chosen group, and only after the user confirms.
void TOpRentabilidadeEstoque::excluirRegistro()
{
    if (tbGrupoSelecionado.isEmpty())
        return;
    if (ui::ask(u"Deseja excluir o Registro?"_s, u"Exclusão"_s))
        tbGrupoSelecionado.remove();
}

// Runs on the store connection, so it empties this session's work table set up in the constructor.
void TOpRentabilidadeEstoque::emptyWorkTable()
{
    store().execute(u"TRUNCATE TABLE "_s + workTable);
}

// The caller's statement becomes a subquery aliased p, so order must name columns as p.column.
// allGroupsStatement has no :Mgrupo, which is why the parameter is set only for a valid group.
quint64 TOpRentabilidadeEstoque::copyProducts(db::Connection& connection, const QString& statement,
                                              const QVariant& group, const QString& order)
{
    // The products chosen by the statement go into the work table in one statement on the server; the
    // texts are cut to the work table's widths.
    db::Query copy(&connection);
    copy.setSql(
        u"insert into produtotemp (codigoproduto,descricao,codigogrupo,descricaogrupo,precocusto,preco,"
        u"quantidade,bPercIPItPrd) select CodigoProduto,left(Descricao,100),CodigoGrupo,"
        u"left(Descricaogrupo,30),PrecoCusto,preco,quantidade,bPercIPItPrd from ("_s +
        statement + u") as p"_s + order);
    if (group.isValid())
        copy.setParam(u"Mgrupo"_s, group);
    return copy.execute();
}

// The grid is reopened to see what the server just copied, and the chart is rebuilt from those
// rows.
void TOpRentabilidadeEstoque::showWorkTable()
{
    tbProdutoTemp.close();
    tbProdutoTemp.open();
    fillGroupValueChart(*chtGrupos->chart(), groupStockValues(tbProdutoTemp));
}

void TOpRentabilidadeEstoque::previewReport()
{
    showReport<TRptRelatorioZeradoCusto01>(this, store());
}

// Restore's destructor hides the bar and re-enables the buttons even when a copy raises. Answering
// no to the first question adds the new rows to what the work table already holds.
void TOpRentabilidadeEstoque::gerarRelatorios()
{
    struct Restore
    {
        TOpRentabilidadeEstoque* window;
        ~Restore()
        {
            window->pbProgresso->setVisible(false);
            window->setButtonsEnabled(true);
        }
    } restore{this};
    if (ui::ask(u"Deseja limpar o arquivo?"_s, u"Exclusão"_s))
        emptyWorkTable();
    const int groups = tbGrupoSelecionado.rowCount();
    if (groups > 0) {
        pbProgresso->setRange(0, groups);
        pbProgresso->setValue(0);
        pbProgresso->setVisible(true);
    }
    // Each group is copied in its own Restartable unit. For 3 groups the bar runs 0..3 and reads
    // 1, 2, 3 after each copy. Processing events without user input repaints the bar but lets no
    // clicks in mid-loop.
    for (int row = 0; row < groups; ++row) {
        tbGrupoSelecionado.moveTo(row);
        const QVariant group = tbGrupoSelecionado.field(u"CodigoGrupo").value();
        db::runUnit(
            store(), u"copiar os produtos do grupo"_s,
            [&] { return copyProducts(store(), groupStatement(), group, QString()); },
            db::UnitKind::Restartable);
        pbProgresso->setValue(row + 1);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    showWorkTable();
    if (ui::ask(u"Deseja imprmir o relatorio?"_s, u"Exclusão"_s))
        previewReport();
}

void TOpRentabilidadeEstoque::todosGrupos()
{
    struct Restore
    {
        TOpRentabilidadeEstoque* window;
        ~Restore()
        {
            window->pbProgresso->setVisible(false);
            window->setButtonsEnabled(true);
        }
    } restore{this};
    setButtonsEnabled(false);
    // Only the text GERAL copies every group; any other text just empties and shows the work
    // table.
    if (cbGrupo->currentText() == allGroups) {
        // A range of 0..0 makes QProgressBar show a busy indicator instead of a percentage.
        pbProgresso->setRange(0, 0); // busy while the server copies
        pbProgresso->setVisible(true);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        // Emptying and copying run inside the same unit, and the preview follows only when that
        // unit returns.
        db::runUnit(
            store(), u"copiar os produtos"_s,
            [&] {
                emptyWorkTable();
                copyProducts(store(), allGroupsStatement(), QVariant(),
                             u" order by p.descricaogrupo,p.descricao"_s);
            },
            db::UnitKind::Restartable);
        showWorkTable();
        previewReport();
    } else {
        emptyWorkTable();
        showWorkTable();
    }
}

} // namespace ardeno::reports
