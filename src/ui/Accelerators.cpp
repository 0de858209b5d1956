#include "Accelerators.h"

#include "ApplicationRule.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>

namespace ardeno::ui {

ButtonAccelerators::ButtonAccelerators(QWidget* window, const QList<QAbstractButton*>& buttons)
    : QObject(window)
    , m_window(window)
{
    for (QAbstractButton* button : buttons) {
        const QKeySequence mnemonic = QKeySequence::mnemonic(button->text());
        button->setShortcut(QKeySequence());
        if (mnemonic.isEmpty() || m_buttons.contains(mnemonic[0]))
            continue;
        m_buttons.insert(mnemonic[0], button);
    }
    // Shortcuts are resolved before a key reaches its control, so the keys are taken on their way to
    // any control of the window.
    qApp->installEventFilter(this);
}

ButtonAccelerators::~ButtonAccelerators()
{
    qApp->removeEventFilter(this);
}

QAbstractButton* ButtonAccelerators::buttonFor(QObject* watched, QEvent* event) const
{
    if (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress)
        return nullptr;
    const auto* widget = qobject_cast<QWidget*>(watched);
    if (widget == nullptr || m_window == nullptr || widget->window() != m_window)
        return nullptr;
    const auto* key = static_cast<QKeyEvent*>(event);
    QAbstractButton* button = m_buttons.value(key->keyCombination());
    if (button == nullptr || !button->isVisible() || !button->isEnabled())
        return nullptr;
    return button;
}

bool ButtonAccelerators::eventFilter(QObject* watched, QEvent* event)
{
    QAbstractButton* button = buttonFor(watched, event);
    if (button == nullptr)
        return false;
    if (event->type() == QEvent::ShortcutOverride) {
        // Claimed here, so no shortcut of the window takes the key; it comes back as a key press.
        event->accept();
        return true;
    }
    button->animateClick();
    return true;
}

namespace {

// An Alt+letter (or digit) without Ctrl or Meta: what a button's underlined letter answers to.
bool isMnemonicKey(const QKeyEvent& key)
{
    const Qt::KeyboardModifiers mods = key.modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier);
    return mods == Qt::AltModifier && ((key.key() >= Qt::Key_A && key.key() <= Qt::Key_Z) ||
                                       (key.key() >= Qt::Key_0 && key.key() <= Qt::Key_9));
}

// The visible, enabled buttons of the window that answer to the key (the underlined letter of their
// caption, unless the window released it), in tab order.
QList<QAbstractButton*> buttonsFor(QWidget* window, const QKeyEvent& key)
{
    QList<QAbstractButton*> found;
    const QKeySequence wanted(key.key() | Qt::AltModifier);
    QWidget* w = window;
    do {
        auto* button = qobject_cast<QAbstractButton*>(w);
        if (button != nullptr && button->isVisible() && button->isEnabled() && button->shortcut() == wanted)
            found.append(button);
        w = w->nextInFocusChain();
    } while (w != nullptr && w != window);
    return found;
}

class AcceleratorRule : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress)
            return false;
        auto* widget = qobject_cast<QWidget*>(watched);
        const auto* key = static_cast<QKeyEvent*>(event);
        if (widget == nullptr || !isMnemonicKey(*key) || widget != QApplication::focusWidget())
            return false;
        const QList<QAbstractButton*> buttons = buttonsFor(widget->window(), *key);
        if (event->type() == QEvent::ShortcutOverride) {
            // Two buttons share the letter: claimed here, so that it comes back as a key press rather
            // than as an ambiguous shortcut that only moves the focus.
            if (buttons.size() < 2)
                return false;
            event->accept();
            return true;
        }
        if (!buttons.isEmpty())
            buttons.first()->animateClick();
        // Pressed, or taken by nothing: in neither case is the letter typed.
        return true;
    }
};

} // namespace

void installAcceleratorRule()
{
    installApplicationRule<AcceleratorRule>();
}

} // namespace ardeno::ui
