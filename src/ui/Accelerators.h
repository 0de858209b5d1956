#pragma once

#include <QHash>
#include <QKeyCombination>
#include <QList>
#include <QObject>
#include <QPointer>

class QAbstractButton;
class QWidget;

namespace ardeno::ui {

// Alt with the underlined letter of a button's caption presses that button, also where the window's
// menu bar (or another control) carries the same letter: the buttons given here take their letters
// first, in the order given, so a letter shared by two of them goes to the first. Works while the
// window is active, whatever control has the focus; the buttons' own mnemonics are released.
class ButtonAccelerators : public QObject
{
    Q_OBJECT
public:
    ButtonAccelerators(QWidget* window, const QList<QAbstractButton*>& buttons);
    ~ButtonAccelerators() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QAbstractButton* buttonFor(QObject* watched, QEvent* event) const;

    QPointer<QWidget> m_window;
    QHash<QKeyCombination, QPointer<QAbstractButton>> m_buttons;
};

// The rule of every window, installed once at start: when two or more buttons of the active window carry
// the letter of an Alt+letter (Qt would only move the focus between them), the first of them in tab
// order is pressed; an Alt+letter that no button, menu or shortcut takes is dropped instead of being
// typed into the focused field.
void installAcceleratorRule();

} // namespace ardeno::ui
