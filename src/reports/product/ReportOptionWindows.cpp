/*
 * Implements the product report option windows. setUpFrame wires OK to run the subclass's
 * confirmed(), which previews a report, and then to accept; Cancel rejects. ListOptionWindow opens
 * its list when shown and fills the upper-case lookup box with the shown field of each row. It
 * keeps the list's current row in step with the box, whether a prefix is typed or an item picked,
 * so chosenKey reads the row the user sees. Its subclasses differ only in statement, fields and
 * report, while the filter windows read their radio buttons in confirmed().
 */
#include "reports/product/ReportOptionWindows.h"

#include "app/Branding.h"
#include "reports/product/TRptGrife.h"
#include "reports/product/TRptRelatorioZerado01.h"
#include "reports/product/TrptGrupoProd.h"
#include "reports/product/TrptProdFor.h"
#include "reports/product/TrptProdutoII.h"
#include "reports/product/TrptProdutoIII.h"
#include "ui/Command.h"
#include "ui/FieldBinder.h"
#include "ui/TitleBand.h"
#include "ui_ListOptionWindow.h"
#include "ui_TOpRelatorioZerado.h"
#include "ui_TOpRelatorioZerado1.h"

using namespace Qt::StringLiterals;

namespace ardeno::reports {

ReportOptionWindow::ReportOptionWindow(db::Connection& store, QWidget* parent)
    : QDialog(parent)
    , m_store(store)
{}

ReportOptionWindow::~ReportOptionWindow() = default;

void ReportOptionWindow::setUpFrame(const QString& caption, QLabel* band, QPushButton* ok,
                                    QPushButton* cancel)
{
    setWindowTitle(caption);
    ui::styleTitleBand(band);
    // The window opens with the focus on OK, the choices after Cancel on Tab.
    ok->setFocus();
    // confirmed runs before accept because done closes the list, which confirmed still reads
    // through chosenKey.
    connect(ok, &QPushButton::clicked, this, [this] {
        ui::runCommand([this] { confirmed(); });
        accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// --- a row of a list

ListOptionWindow::ListOptionWindow(db::Connection& store, QWidget* parent, const QString& caption,
                                   const QString& label, const QString& statement, const QString& keyField,
                                   const QString& shownField)
    : ReportOptionWindow(store, parent)
    , lista(&store)
    , m_ui(std::make_unique<Ui::ListOptionWindow>())
    , m_keyField(keyField)
    , m_shownField(shownField)
{
    m_ui->setupUi(this);
    // The heading and the box's caption say what the list holds.
    m_ui->lblTitulo->setText(label);
    m_ui->lblLista->setText(label);
    setUpFrame(caption, m_ui->lblTitulo, m_ui->btnOk, m_ui->btnCancelar);
    lista.setSql(statement);
    QComboBox* box = m_ui->cbLista;
    // The lookup box shows and takes upper case.
    ui::upperCaseInput(box, [this](const QString& upper) { choose(upper); });
    // An item's index equals its row in lista, because openList adds one item per row in order;
    // the check covers a closed or shorter list.
    connect(box, &QComboBox::activated, this, [this](int index) {
        if (lista.isActive() && index >= 0 && index < lista.rowCount())
            lista.moveTo(index);
    });
}

ListOptionWindow::~ListOptionWindow()
{
    // The box's last focus change comes after the list is gone.
    m_ui->cbLista->blockSignals(true);
    m_ui->cbLista->lineEdit()->blockSignals(true);
}

// Reopening rereads the rows. With the box's signals blocked, clearing and refilling it triggers
// no lookup. Index -1 and empty text leave nothing chosen, and first() makes chosenKey give the
// first row's key until a choice is made.
void ListOptionWindow::openList()
{
    lista.close();
    lista.open();
    QComboBox* box = m_ui->cbLista;
    const QSignalBlocker block(box);
    box->clear();
    const int shown = lista.fieldIndex(m_shownField);
    for (int row = 0; row < lista.rowCount(); ++row)
        box->addItem(lista.displayText(row, shown).toUpper());
    box->setCurrentIndex(-1);
    box->setEditText(QString());
    lista.first();
}

void ListOptionWindow::showEvent(QShowEvent* event)
{
    ReportOptionWindow::showEvent(event);
    // A window shown again after done, which closed the list, rereads it.
    if (!lista.isActive())
        ui::runCommand([this] { openList(); });
}

void ListOptionWindow::done(int result)
{
    lista.close();
    ReportOptionWindow::done(result);
}

bool ListOptionWindow::choose(const QString& text)
{
    if (!lista.isActive())
        openList();
    QComboBox* box = m_ui->cbLista;
    // The first row that starts with what was typed: the one the box completes the text to, so that the
    // row the report takes is the one the clerk sees. The box itself moves only on a whole description:
    // moving it sooner would put the whole description in place of the text being typed.
    const QString upper = text.toUpper();
    // Empty text leaves the row unchanged. With items "PARAFUSO" and "PARTE", typing "PAR" moves
    // lista to row 0 while the box keeps the text; typing "PARTE" matches item 1 whole, so the box
    // moves there as well.
    const int index = upper.isEmpty() ? -1 : box->findText(upper, Qt::MatchStartsWith);
    if (index < 0)
        return false;
    if (box->itemText(index) == upper && box->currentIndex() != index) {
        // The move is made with signals blocked, so it is not taken as a new choice.
        const QSignalBlocker block(box);
        box->setCurrentIndex(index);
    }
    lista.moveTo(index);
    return true;
}

QVariant ListOptionWindow::chosenKey()
{
    if (!lista.isActive())
        openList();
    // An empty list gives an invalid QVariant, which is passed on to the report as it is.
    return lista.hasCurrentRow() ? lista.field(m_keyField).value() : QVariant();
}

QString ListOptionWindow::chosenText() const
{
    // This may be a typed prefix rather than the full description of the chosen row.
    return m_ui->cbLista->currentText();
}

TOpTabelaPreco::TOpTabelaPreco(db::Connection& store, QWidget* parent)
    : ListOptionWindow(store, parent, u"Opção de Tabela de Preço"_s, u"Descrição do Grupo"_s,
                       u"select * from grupo order by descricao"_s, u"CodigoGrupo"_s, u"Descricao"_s)
{}

void TOpTabelaPreco::confirmed()
{
    showReport<TrptProdutoII>(this, m_store, chosenKey(), chosenText());
}

TOPGrupoProd::TOPGrupoProd(db::Connection& store, QWidget* parent)
    : ListOptionWindow(store, parent, u"Opção de Relatorio Contas a Receber Individual "_s,
                       u"Descrição do Grupo"_s, u"SELECT * from grupo\nOrder By descricao"_s,
                       u"CodigoGrupo"_s, u"Descricao"_s)
{}

void TOPGrupoProd::confirmed()
{
    showReport<TrptGrupoProd>(this, m_store, chosenKey(), chosenText());
}

TOPFornecedor::TOPFornecedor(db::Connection& store, QWidget* parent)
    : ListOptionWindow(store, parent, u"Opção de Relatorio Fornecedor Geral"_s, u"Nome do Fornecedor"_s,
                       u"SELECT Codigofornecedor,Nome FROM Fornecedor\nOrder by Nome"_s,
                       u"Codigofornecedor"_s, u"Nome"_s)
{}

void TOPFornecedor::confirmed()
{
    showReport<TrptProdFor>(this, m_store, chosenKey());
}

// The caption comes from app::companyCaption instead of a fixed title.
TOPGrife::TOPGrife(db::Connection& store, QWidget* parent)
    : ListOptionWindow(store, parent, app::companyCaption(), u"Descrição do Sub Grupo"_s,
                       u"select * from subgrupo order by DescricaoSubGrupo"_s, u"CodigoSubGrupo"_s,
                       u"DescricaoSubGrupo"_s)
{}

void TOPGrife::confirmed()
{
    showReport<TRptGrife>(this, m_store, chosenKey());
}

// --- stock filters

TOpRelatorioZerado1::TOpRelatorioZerado1(db::Connection& store, QWidget* parent)
    : ReportOptionWindow(store, parent)
    , m_ui(std::make_unique<Ui::TOpRelatorioZerado1>())
{
    m_ui->setupUi(this);
    setUpFrame(u"Opção de Relatorio"_s, m_ui->lblTitulo, m_ui->btnOk, m_ui->btnCancelar);
}

TOpRelatorioZerado1::~TOpRelatorioZerado1() = default;

void TOpRelatorioZerado1::confirmed()
{
    // Only rbComEstoque is tested; any other choice counts as "without stock".
    showReport<TrptProdutoIII>(this, m_store, m_ui->rbComEstoque->isChecked());
}

TOpRelatorioZerado::TOpRelatorioZerado(db::Connection& store, QWidget* parent)
    : ReportOptionWindow(store, parent)
    , m_ui(std::make_unique<Ui::TOpRelatorioZerado>())
{
    m_ui->setupUi(this);
    setUpFrame(u"Opção de Relatório"_s, m_ui->lblTitulo, m_ui->btnOk, m_ui->btnCancelar);
}

TOpRelatorioZerado::~TOpRelatorioZerado() = default;

void TOpRelatorioZerado::confirmed()
{
    using Choice = TRptRelatorioZerado01::Choice;
    // If none of the three buttons is checked, no report opens, yet OK's handler still closes the
    // window.
    if (m_ui->rbComEstoque->isChecked())
        showReport<TRptRelatorioZerado01>(this, m_store, Choice::ComEstoque);
    else if (m_ui->rbSemEstoque->isChecked())
        showReport<TRptRelatorioZerado01>(this, m_store, Choice::SemEstoque);
    else if (m_ui->rbGeral->isChecked())
        showReport<TRptRelatorioZerado01>(this, m_store, Choice::Geral);
}

} // namespace ardeno::reports
