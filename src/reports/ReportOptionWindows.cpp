/*
 * Builds the option dialogs that come before a report. ReportOptionWindow lays out a title band,
 * an options panel that each subclass fills and OK/Cancel buttons; OK runs the subclass's
 * confirmed() through ui::runCommand and then accepts. ListOptionWindow adds an editable combo box
 * filled from a query on the store connection, one item per dataset row in the same order, so a
 * box index is also a dataset row. The list opens when the window is shown and closes in done().
 * The subclasses supply a statement and field names, or radio choices, and pass the result to a
 * report in confirmed().
 */
#include "ReportOptionWindows.h"

#include "TRptGrife.h"
#include "TRptRelatorioZerado01.h"
#include "TrptGrupoProd.h"
#include "TrptProdFor.h"
#include "TrptProdutoII.h"
#include "TrptProdutoIII.h"
#include "app/Branding.h"
#include "app/TDM.h"
#include "ui/Command.h"
#include "ui/TitleBand.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace ardeno::reports {

namespace {

// The data module's connection: every list and report in this file runs on it.
db::Connection& store()
{
    return app::dm().MyConnection1;
}

} // namespace

ReportOptionWindow::ReportOptionWindow(QWidget* parent, const QString& caption, const QString& heading)
    : QDialog(parent)
{
    setWindowTitle(caption);
    auto* layout = new QVBoxLayout(this);
    lblTitulo = new QLabel(heading, this);
    lblTitulo->setObjectName(u"lblTitulo"_s);
    lblTitulo->setAlignment(Qt::AlignCenter);
    ui::styleTitleBand(lblTitulo);
    layout->addWidget(lblTitulo);
    pnlOpcoes = new QWidget(this);
    layout->addWidget(pnlOpcoes);
    layout->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    btnOk = new QPushButton(u"&OK"_s, this);
    btnOk->setObjectName(u"btnOk"_s);
    btnOk->setDefault(true);
    btnCancelar = new QPushButton(u"&Cancelar"_s, this);
    btnCancelar->setObjectName(u"btnCancelar"_s);
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancelar);
    layout->addLayout(buttons);
    // accept() follows whatever confirmed() did, so the window closes once the report call
    // returns.
    connect(btnOk, &QPushButton::clicked, this, [this] {
        ui::runCommand([this] { confirmed(); });
        accept();
    });
    connect(btnCancelar, &QPushButton::clicked, this, &QDialog::reject);
    resize(460, 200);
}

ReportOptionWindow::~ReportOptionWindow() = default;

// --- a row of a list

ListOptionWindow::ListOptionWindow(QWidget* parent, const QString& caption, const QString& label,
                                   const QString& statement, const QString& keyField,
                                   const QString& shownField)
    : ReportOptionWindow(parent, caption, label)
    , lista(&store())
    , m_keyField(keyField)
    , m_shownField(shownField)
{
    // The statement is only stored here; the query runs in openList(), on the first show or the
    // first lookup.
    lista.setSql(statement);
    auto* layout = new QVBoxLayout(pnlOpcoes);
    auto* caption1 = new QLabel(label, pnlOpcoes);
    cbLista = new QComboBox(pnlOpcoes);
    cbLista->setObjectName(u"cbLista"_s);
    cbLista->setEditable(true);
    cbLista->setInsertPolicy(QComboBox::NoInsert);
    caption1->setBuddy(cbLista);
    layout->addWidget(caption1);
    layout->addWidget(cbLista);
    // The lookup box shows and takes upper case.
    connect(cbLista->lineEdit(), &QLineEdit::textEdited, this, [this](const QString& text) {
        const QString upper = text.toUpper();
        if (upper != text) {
            const int cursor = cbLista->lineEdit()->cursorPosition();
            cbLista->lineEdit()->setText(upper);
            cbLista->lineEdit()->setCursorPosition(cursor);
        }
        choose(upper);
    });
    connect(cbLista, &QComboBox::activated, this, [this](int index) {
        // The bounds check covers a closed or empty list, where the box's index has no matching
        // row.
        if (lista.isActive() && index >= 0 && index < lista.rowCount())
            lista.moveTo(index);
    });
}

ListOptionWindow::~ListOptionWindow()
{
    // The box's last focus change comes after the list is gone.
    cbLista->blockSignals(true);
    // The line edit sends its own textEdited signal, so it is blocked apart from the box.
    cbLista->lineEdit()->blockSignals(true);
}

void ListOptionWindow::openList()
{
    // Closing first makes open() run the query again instead of keeping old rows.
    lista.close();
    lista.open();
    // Blocked so that filling and resetting the box send no index signals back to lista.
    const QSignalBlocker block(cbLista);
    cbLista->clear();
    const int shown = lista.fieldIndex(m_shownField);
    for (int row = 0; row < lista.rowCount(); ++row)
        cbLista->addItem(lista.displayText(row, shown).toUpper());
    // Nothing is shown as chosen, while the dataset itself rests on its first row.
    cbLista->setCurrentIndex(-1);
    cbLista->setEditText(QString());
    lista.first();
}

void ListOptionWindow::showEvent(QShowEvent* event)
{
    ReportOptionWindow::showEvent(event);
    // Only a closed list is opened, so showing the window again keeps its rows.
    if (!lista.isActive())
        ui::runCommand([this] { openList(); });
}

void ListOptionWindow::done(int result)
{
    // Closing on both OK and Cancel makes the next show run the query again and refill the box.
    lista.close();
    ReportOptionWindow::done(result);
}

// Finds the item whose text equals the given text with case ignored. For example, "acess" finds
// nothing, while "acessorios" matches an item "ACESSORIOS". With no match, false is returned and
// the dataset stays on its row.
bool ListOptionWindow::choose(const QString& text)
{
    if (!lista.isActive())
        openList();
    const int index = cbLista->findText(text.toUpper(), Qt::MatchFixedString);
    if (index < 0)
        return false;
    if (cbLista->currentIndex() != index) {
        const QSignalBlocker block(cbLista);
        cbLista->setCurrentIndex(index);
    }
    lista.moveTo(index);
    return true;
}

QVariant ListOptionWindow::chosenKey()
{
    if (!lista.isActive())
        openList();
    // The key field of the dataset's current row, or an invalid QVariant when there is none.
    return lista.hasCurrentRow() ? lista.field(m_keyField).value() : QVariant();
}

TOpTabelaPreco::TOpTabelaPreco(QWidget* parent)
    : ListOptionWindow(parent, u"Opção de Tabela de Preço"_s, u"Descrição do Grupo"_s,
                       u"select * from grupo order by descricao"_s, u"CodigoGrupo"_s, u"Descricao"_s)
{}

void TOpTabelaPreco::confirmed()
{
    // The report gets the group's key and the text as it stands in the box.
    showReport<TrptProdutoII>(this, store(), chosenKey(), cbLista->currentText());
}

TOPGrupoProd::TOPGrupoProd(QWidget* parent)
    : ListOptionWindow(parent, u"Opção de Relatorio Contas a Receber Individual "_s, u"Descrição do Grupo"_s,
                       u"SELECT * from grupo\nOrder By descricao"_s, u"CodigoGrupo"_s, u"Descricao"_s)
{}

void TOPGrupoProd::confirmed()
{
    showReport<TrptGrupoProd>(this, store(), chosenKey(), cbLista->currentText());
}

TOPFornecedor::TOPFornecedor(QWidget* parent)
    : ListOptionWindow(parent, u"Opção de Relatorio Fornecedor Geral"_s, u"Nome do Fornecedor"_s,
                       u"SELECT Codigofornecedor,Nome FROM Fornecedor\nOrder by Nome"_s,
                       u"Codigofornecedor"_s, u"Nome"_s)
{}

void TOPFornecedor::confirmed()
{
    // Only the supplier's key reaches the report.
    showReport<TrptProdFor>(this, store(), chosenKey());
}

TOPGrife::TOPGrife(QWidget* parent)
    : ListOptionWindow(parent, app::companyCaption(), u"Descrição do Sub Grupo"_s,
                       u"select * from subgrupo order by DescricaoSubGrupo"_s, u"CodigoSubGrupo"_s,
                       u"DescricaoSubGrupo"_s)
{}

void TOPGrife::confirmed()
{
    showReport<TRptGrife>(this, store(), chosenKey());
}

// --- stock filters

namespace {

// The box must already have a layout, which choiceBox() gives it.
QRadioButton* addChoice(QWidget* box, QButtonGroup* group, const QString& text, const QString& name)
{
    auto* button = new QRadioButton(text, box);
    button->setObjectName(name);
    group->addButton(button);
    box->layout()->addWidget(button);
    return button;
}

QGroupBox* choiceBox(QWidget* panel)
{
    // The panel gets a vertical layout holding an "Opção" group box, and the buttons go into the
    // group box's own layout.
    auto* layout = new QVBoxLayout(panel);
    auto* box = new QGroupBox(u"Opção"_s, panel);
    box->setLayout(new QVBoxLayout);
    layout->addWidget(box);
    return box;
}

} // namespace

TOpRelatorioZerado1::TOpRelatorioZerado1(QWidget* parent)
    : ReportOptionWindow(parent, u"Opção de Relatorio"_s, u"Tabela de Estoque Geral em Colunas"_s)
{
    QGroupBox* box = choiceBox(pnlOpcoes);
    auto* group = new QButtonGroup(this);
    rbComEstoque = addChoice(box, group, u"Com Estoque "_s, u"rbComEstoque"_s);
    rbSemEstoque = addChoice(box, group, u"Sem Estoque"_s, u"rbSemEstoque"_s);
}

void TOpRelatorioZerado1::confirmed()
{
    // The report gets whether Com Estoque is checked; Sem Estoque and no choice at all both give
    // false.
    showReport<TrptProdutoIII>(this, store(), rbComEstoque->isChecked());
}

TOpRelatorioZerado::TOpRelatorioZerado(QWidget* parent)
    : ReportOptionWindow(parent, u"Opção de Relatório"_s, u"Relatorio Estoque Geral Atual"_s)
{
    QGroupBox* box = choiceBox(pnlOpcoes);
    auto* group = new QButtonGroup(this);
    rbComEstoque = addChoice(box, group, u"Com Estoque "_s, u"rbComEstoque"_s);
    rbSemEstoque = addChoice(box, group, u"Sem Estoque"_s, u"rbSemEstoque"_s);
    rbGeral = addChoice(box, group, u"Geral os Produtos"_s, u"rbGeral"_s);
}

void TOpRelatorioZerado::confirmed()
{
    using Choice = TRptRelatorioZerado01::Choice;
    // When no button is checked, no report runs, and the window still closes after confirmed().
    if (rbComEstoque->isChecked())
        showReport<TRptRelatorioZerado01>(this, store(), Choice::ComEstoque);
    else if (rbSemEstoque->isChecked())
        showReport<TRptRelatorioZerado01>(this, store(), Choice::SemEstoque);
    else if (rbGeral->isChecked())
        showReport<TRptRelatorioZerado01>(this, store(), Choice::Geral);
}

} // namespace ardeno::reports
