#include "ui/InputRules.h"

#include "ui/ApplicationRule.h"
#include "ui/Messages.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QSpinBox>
#include <limits>

using namespace Qt::StringLiterals;

namespace ardeno::ui {

namespace {

// A separator typed right after a date section that filled up (and so moved on by itself) would skip
// the next section too: "13/12/2026" typed whole must land as typed, in every date edit.
class DateTypingRule : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonRelease) {
            // A click in a section selects it whole, as moving to it with the keys does: the date typed
            // next replaces it (typed into the middle of "14", "01122026" was refused digit by digit).
            auto* text = qobject_cast<QLineEdit*>(watched);
            auto* edit = text != nullptr ? qobject_cast<QDateTimeEdit*>(text->parentWidget()) : nullptr;
            if (edit != nullptr && !text->hasSelectedText() &&
                static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
                QTimer::singleShot(0, edit, [edit] {
                    if (edit->hasFocus())
                        edit->setSelectedSection(edit->currentSection());
                });
            return false;
        }
        if (event->type() == QEvent::FocusIn) {
            // Come back to with Shift+Tab, a date edit starts at its first section too (Qt selects the
            // last one, and "13/12/2026" typed then lands in the year).
            auto* edit = qobject_cast<QDateTimeEdit*>(watched);
            if (edit != nullptr && static_cast<QFocusEvent*>(event)->reason() == Qt::BacktabFocusReason)
                QTimer::singleShot(0, edit, [edit] {
                    edit->setCurrentSectionIndex(0);
                    edit->setSelectedSection(edit->currentSection());
                });
            return false;
        }
        if (event->type() != QEvent::KeyPress)
            return false;
        auto* edit = qobject_cast<QDateTimeEdit*>(watched);
        const auto* key = static_cast<QKeyEvent*>(event);
        if (edit != nullptr && (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) &&
            !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
            return leave(edit, key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier));
        const QString typed = key->text();
        if (edit == nullptr || typed.size() != 1 || typed.at(0).isDigit() || typed.at(0).isSpace())
            return false;
        const auto* text = edit->findChild<QLineEdit*>();
        if (text == nullptr)
            return false;
        // The section being typed in starts at the selection (a section moved to is selected whole).
        const qsizetype at = text->hasSelectedText() ? text->selectionStart() : text->cursorPosition();
        return at > 0 && at <= text->text().size() && text->text().at(at - 1) == typed.at(0);
    }

private:
    // Tab leaves a date edit for the next control, as in every other field (Qt would move to its next
    // section, and a date typed after it would land in the month); the separators and the arrow keys
    // move between sections.
    static bool leave(QDateTimeEdit* edit, bool forward)
    {
        QWidget* candidate = edit;
        for (;;) {
            candidate = forward ? candidate->nextInFocusChain() : candidate->previousInFocusChain();
            if (candidate == nullptr || candidate == edit)
                return false; // nothing else takes the focus: Qt's own handling
            if (edit->isAncestorOf(candidate) || candidate->window() != edit->window())
                continue;
            if (candidate->isVisible() && candidate->isEnabled() &&
                (candidate->focusPolicy() & Qt::TabFocus) && candidate->focusProxy() == nullptr) {
                candidate->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
                return true;
            }
        }
    }
};

} // namespace

void installDateTypingRule()
{
    installApplicationRule<DateTypingRule>();
}

namespace {

class NumberRangeRule : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* box = qobject_cast<QAbstractSpinBox*>(watched);
        if (box == nullptr || qobject_cast<QDateTimeEdit*>(box) != nullptr)
            return false;
        if (event->type() == QEvent::FocusIn)
            box->setProperty(beforeProperty, valueOf(box));
        else if (event->type() == QEvent::Show && !box->property(hookedProperty).toBool())
            hook(box);
        return false;
    }

private:
    static constexpr const char* beforeProperty = "ardenoValueBeforeEdit";
    static constexpr const char* hookedProperty = "ardenoRangeRule";
    static constexpr const char* refusingProperty = "ardenoRangeRefusing";

    static QVariant valueOf(const QAbstractSpinBox* box)
    {
        if (const auto* d = qobject_cast<const QDoubleSpinBox*>(box))
            return d->value();
        if (const auto* i = qobject_cast<const QSpinBox*>(box))
            return i->value();
        return {};
    }

    static void hook(QAbstractSpinBox* box)
    {
        box->setProperty(hookedProperty, true);
        auto* line = box->findChild<QLineEdit*>();
        if (line == nullptr)
            return;
        QObject::connect(line, &QLineEdit::inputRejected, box, [box] {
            if (!box->hasFocus() || box->isReadOnly())
                return;
            // The box goes back to what it held before this edit, then the clerk is told why.
            const QVariant before = box->property(beforeProperty);
            if (auto* d = qobject_cast<QDoubleSpinBox*>(box); d != nullptr && before.isValid())
                d->setValue(before.toDouble());
            else if (auto* i = qobject_cast<QSpinBox*>(box); i != nullptr && before.isValid())
                i->setValue(before.toInt());
            box->selectAll();
            if (box->property(refusingProperty).toBool())
                return; // one message for the keys of one refusal
            box->setProperty(refusingProperty, true);
            QTimer::singleShot(0, box, [box] {
                showMessage(numberRangeMessage(box), u"Atenção"_s, QMessageBox::Warning);
                box->setProperty(refusingProperty, false);
            });
        });
    }
};

} // namespace

QString numberRangeMessage(const QAbstractSpinBox* box)
{
    const QLocale locale;
    if (const auto* d = qobject_cast<const QDoubleSpinBox*>(box)) {
        QString text = u"Valor não aceito: digite um número de %1 a %2"_s.arg(
            locale.toString(d->minimum(), 'f', d->decimals()),
            locale.toString(d->maximum(), 'f', d->decimals()));
        if (d->decimals() > 0)
            text += u" com no máximo %1 casa(s) decimal(is)"_s.arg(d->decimals());
        return text + u"."_s;
    }
    if (const auto* i = qobject_cast<const QSpinBox*>(box))
        return u"Valor não aceito: digite um número inteiro de %1 a %2."_s.arg(locale.toString(i->minimum()),
                                                                               locale.toString(i->maximum()));
    return u"Valor não aceito."_s;
}

void installNumberRangeRule()
{
    installApplicationRule<NumberRangeRule>();
}

} // namespace ardeno::ui
