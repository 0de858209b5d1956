/*
 * Runs a digits-only number prompt whose result outlives the dialog. okClicked and backClicked set
 * a process-wide confirmation mark, and done, which every close passes through, stores either the
 * field's value or 0 in the same entry that enteredNumber and confirmed read afterwards. Keys are
 * handled in two places: an event filter on the field for Enter, Esc and the period, and the
 * dialog's own handler for Esc elsewhere.
 */
#include "TfrmDigiteNum.h"

#include "ui_TfrmDigiteNum.h"

#include <QKeyEvent>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScreen>

using namespace Qt::StringLiterals;

namespace ardeno::app {

namespace {

// The one number-entry result of the process and the dialog's confirmation mark.
struct NumberEntry
{
    int number = 0;
    bool confirmed = false;
};

// A function-local static, created on first use and shared by every TfrmDigiteNum of the run, so a
// new dialog starts with the mark the last one left.
NumberEntry& numberEntry()
{
    static NumberEntry entry;
    return entry;
}

// Nine digits always fit an int, since 999999999 is below 2147483647; ten could exceed it.
constexpr int maxIntDigits = 9;

} // namespace

TfrmDigiteNum::TfrmDigiteNum(QWidget* parent)
    : QDialog(parent)
    , m_ui(std::make_unique<Ui::TfrmDigiteNum>())
{
    m_ui->setupUi(this);
    m_ui->numberEdit->setValidator(
        new QRegularExpressionValidator(QRegularExpression(u"[0-9]*"_s), m_ui->numberEdit));
    m_ui->numberEdit->installEventFilter(this);
    connect(m_ui->okButton, &QPushButton::clicked, this, &TfrmDigiteNum::okClicked);
    connect(m_ui->backButton, &QPushButton::clicked, this, &TfrmDigiteNum::backClicked);
}

TfrmDigiteNum::~TfrmDigiteNum() = default;

void TfrmDigiteNum::setLabel(const QString& label)
{
    m_ui->numberLabel->setText(label);
}

void TfrmDigiteNum::setMaxDigits(int digits)
{
    // Example: 4 gives a four-digit field, while 0 or 12 give 9.
    m_ui->numberEdit->setMaxLength(digits >= 1 && digits <= maxIntDigits ? digits : maxIntDigits);
}

int TfrmDigiteNum::number() const
{
    return m_ui->numberEdit->text().toInt(); // digits only, at most nine: an empty field is 0
}

int TfrmDigiteNum::enteredNumber()
{
    return numberEntry().number;
}

bool TfrmDigiteNum::confirmed()
{
    return numberEntry().confirmed;
}

void TfrmDigiteNum::okClicked()
{
    numberEntry().confirmed = true;
    accept();
}

void TfrmDigiteNum::backClicked()
{
    numberEntry().confirmed = false;
    reject();
}

// Every way of closing ends here (a title-bar close through reject()).
void TfrmDigiteNum::done(int result)
{
    NumberEntry& entry = numberEntry();
    // The mark is read before QDialog::done, so a confirmed close with "42" in the field stores
    // 42, and any other close stores 0.
    entry.number = entry.confirmed ? number() : 0;
    QDialog::done(result);
}

bool TfrmDigiteNum::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_ui->numberEdit && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        switch (key->key()) {
        // Keys that return true here never reach the field or the dialog's default-button
        // handling.
        case Qt::Key_Period:
            return true;
        case Qt::Key_Return:
        // Enter confirms through okClicked, so the mark is set before accept reaches done.
        case Qt::Key_Enter:
            okClicked();
            return true;
        case Qt::Key_Escape:
            backClicked();
            return true;
        default:
            break;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Esc anywhere in the dialog backs out like "&Voltar".
void TfrmDigiteNum::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::Cancel)) {
        backClicked();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TfrmDigiteNum::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (const QScreen* screen = this->screen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
    focusNumber();
}

void TfrmDigiteNum::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        focusNumber();
}

void TfrmDigiteNum::focusNumber()
{
    m_ui->numberEdit->setFocus();
    m_ui->numberEdit->selectAll();
}

} // namespace ardeno::app
