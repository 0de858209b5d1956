#include "Accelerators.h"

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

} // namespace ardeno::ui
