/*
 * Builds the shared pick list over an owner's dataset. The generated form gets the title band, an
 * upper-casing search box, a grid on a DatasetModel linked by GridLink, and a button group of
 * search radios that is rebuilt on demand. The search, radio, grid and OK signals run the matching
 * virtual handler as a command. The bookmark taken at construction is where done() returns the
 * dataset on any result but Accepted. positionOn turns the search text into a locate on the
 * dataset and refuses text the field cannot compare.
 */
#include "PickListDialog.h"

#include "Command.h"
#include "FieldBinder.h"
#include "GridAttachment.h"
#include "Messages.h"
#include "TitleBand.h"
#include "ui_PickListDialog.h"

#include <QApplication>
#include <QButtonGroup>
#include <QHeaderView>
#include <QRadioButton>

using namespace Qt::StringLiterals;

namespace ardeno::ui {

namespace {

bool isNumeric(db::FieldType type)
{
    return type == db::FieldType::Integer || type == db::FieldType::LargeInt || type == db::FieldType::Float;
}

} // namespace

PickListDialog::PickListDialog(db::Dataset& list, QWidget* parent)
    : QDialog(parent)
    , m_list(list)
    , m_ui(std::make_unique<Ui::PickListDialog>())
    , m_model(new DatasetModel(&list, this))
    , m_options(new QButtonGroup(this))
{
    m_ui->setupUi(this);
    styleTitleBand(m_ui->lblBanda);
    upperCaseInput(m_ui->edtLocalizar);
    m_ui->DBGrid1->setModel(m_model);
    styleListGrid(m_ui->DBGrid1);
    new GridLink(m_ui->DBGrid1, m_model);
    // Starts with no radios, so the group and its label stay hidden until a member calls
    // setSearchOptions.
    setSearchOptions({});
    // An inactive dataset has no bookmark to take; m_remembered then stays invalid and done()
    // never moves the dataset.
    if (list.isActive())
        m_remembered = list.bookmark();

    onCommand(m_ui->btnLocalizar, &QPushButton::clicked, this, &PickListDialog::searchClicked);
    // What the user types, once upper-cased: the upper-casing replaces the text a second time, and a text
    // refused by the search must be refused once.
    connect(m_ui->edtLocalizar, &QLineEdit::textEdited, this,
            [this] { runCommand([this] { searchTextChanged(m_ui->edtLocalizar->text()); }); });
    connect(m_options, &QButtonGroup::idClicked, this,
            [this](int option) { runCommand([&] { searchOptionChosen(option); }); });
    onCommand(m_ui->DBGrid1, &QAbstractItemView::doubleClicked, this, &PickListDialog::rowDoubleClicked);
    onCommand(m_ui->btnOk, &QPushButton::clicked, this, &PickListDialog::okClicked);
    connect(m_ui->btnCancelar, &QPushButton::clicked, this, &QDialog::reject);
    m_ui->edtLocalizar->setFocus();
}

PickListDialog::~PickListDialog() = default;

QLineEdit* PickListDialog::searchBox() const
{
    return m_ui->edtLocalizar;
}

QTableView* PickListDialog::grid() const
{
    return m_ui->DBGrid1;
}

QBoxLayout* PickListDialog::searchRow() const
{
    return m_ui->searchLayout;
}

QBoxLayout* PickListDialog::body() const
{
    return m_ui->bodyLayout;
}

QBoxLayout* PickListDialog::buttonRow() const
{
    return m_ui->buttonLayout;
}

QPushButton* PickListDialog::okButton() const
{
    return m_ui->btnOk;
}

QPushButton* PickListDialog::cancelButton() const
{
    return m_ui->btnCancelar;
}

void PickListDialog::setBand(const QString& text)
{
    m_ui->lblBanda->setText(text);
    m_ui->lblBanda->setVisible(!text.isEmpty());
}

void PickListDialog::setColumns(const QList<DatasetModel::Column>& columns)
{
    m_model->setColumns(columns);
}

void PickListDialog::setSearchButtonShown(bool shown)
{
    m_ui->btnLocalizar->setVisible(shown);
}

void PickListDialog::setSearchOptions(const QStringList& captions, int selected)
{
    // The old radios are taken out of the group and deleted before the new ones get ids 0, 1, … in
    // caption order, so searchOption() returns the caption's index, or -1 while none is checked.
    for (QAbstractButton* old : m_options->buttons()) {
        m_options->removeButton(old);
        delete old;
    }
    for (qsizetype i = 0; i < captions.size(); ++i) {
        auto* radio = new QRadioButton(captions[i], m_ui->rgLocalizar);
        m_ui->rgLocalizar->layout()->addWidget(radio);
        m_options->addButton(radio, static_cast<int>(i));
    }
    m_ui->rgLocalizar->setVisible(!captions.isEmpty());
    m_ui->lblDigite->setVisible(!captions.isEmpty());
    // A selected index that has no radio, such as the default 0 with an empty caption list, is
    // ignored by selectSearchOption.
    selectSearchOption(selected);
}

int PickListDialog::searchOption() const
{
    return m_options->checkedId();
}

void PickListDialog::selectSearchOption(int option)
{
    // Checking a radio from code does not emit idClicked, so searchOptionChosen is not run.
    if (QAbstractButton* radio = m_options->button(option))
        radio->setChecked(true);
}

void PickListDialog::setSearchLabel(const QString& text)
{
    m_ui->lblDigite->setText(text);
    m_ui->lblDigite->setVisible(!text.isEmpty());
}

void PickListDialog::clearSearch()
{
    m_ui->edtLocalizar->clear();
    m_ui->edtLocalizar->setFocus();
}

void PickListDialog::positionOn(const QString& field, const QString& text, db::LocateOptions options)
{
    const auto invalid = [this] {
        QApplication::beep();
        showMessage(u"Caracter Inválido"_s);
        m_ui->edtLocalizar->clear();
    };
    const int f = m_list.fieldIndex(field);
    QVariant value = text;
    // For a numeric field the text must parse as a double, so "12A" beeps and clears the box. A
    // whole-key search passes the parsed number ("007" becomes 7); a partial-key search passes the
    // text itself.
    if (f >= 0 && isNumeric(m_list.fieldDef(f).type)) {
        bool isNumber = false;
        const double number = text.toDouble(&isNumber);
        if (!isNumber) {
            invalid();
            return;
        }
        if (!options.partialKey)
            value = number;
    }
    // Any exception from locate is reported as an invalid character and not passed on to the
    // caller.
    try {
        m_list.locate(field, value, options);
    } catch (const std::exception&) {
        invalid();
    }
}

void PickListDialog::done(int result)
{
    // A close other than Accepted goes back to the remembered row, but only while the dataset is
    // still open and not being edited.
    if (result != QDialog::Accepted && m_remembered.isValid() && m_list.isActive() && !m_list.isEditing())
        m_list.gotoBookmark(m_remembered);
    QDialog::done(result);
}

} // namespace ardeno::ui
