#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QString>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <gtest/gtest.h>
#include <stdexcept>

namespace ardeno::test {

// Shows the window and makes it the active one, as the user would find it.
inline void showActive(QWidget& window)
{
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
}

// Types the text into a search box emptied first (as keys, so upper-casing and searches-as-you-type
// run) and clicks the search button.
inline void typeAndClick(QLineEdit* box, QPushButton* button, const QString& typed)
{
    box->clear();
    QTest::keyClicks(box, typed);
    QTest::mouseClick(button, Qt::LeftButton);
}

// The window's control of that object name (its name in the window's form) and type, as a clerk finds
// it on the screen. A test that asks for a control the window does not have fails there, naming it.
template <class T> T* child(const QObject& window, const QString& name)
{
    T* found = window.findChild<T*>(name);
    if (found == nullptr)
        throw std::logic_error(
            QStringLiteral("%1 has no %2 named \"%3\"")
                .arg(window.objectName(), QString::fromLatin1(T::staticMetaObject.className()), name)
                .toStdString());
    return found;
}

// Clicks the window's button of that object name with the mouse, as the clerk does: a push button in its
// middle, a radio button or check box on its mark (the middle of one laid out wider than its caption is
// outside what it takes a click on). A button the clerk cannot press (hidden, or disabled) fails the test
// and is not clicked: QTest would deliver the click anyway.
inline void press(const QObject& window, const QString& name)
{
    QAbstractButton* button = child<QAbstractButton>(window, name);
    if (!button->isVisible() || !button->isEnabled()) {
        ADD_FAILURE() << "\"" << name.toStdString() << "\" of " << window.objectName().toStdString()
                      << " cannot be pressed: it is " << (button->isVisible() ? "disabled" : "hidden");
        return;
    }
    QPoint at; // the middle
    const auto mark = [button](QStyle::SubElement element) {
        QStyleOptionButton option;
        option.initFrom(button);
        return button->style()->subElementRect(element, &option, button).center();
    };
    if (qobject_cast<QRadioButton*>(button) != nullptr)
        at = mark(QStyle::SE_RadioButtonIndicator);
    else if (qobject_cast<QCheckBox*>(button) != nullptr)
        at = mark(QStyle::SE_CheckBoxIndicator);
    QTest::mouseClick(button, Qt::LeftButton, {}, at);
}

// The second press of a clerk's double click: the button is pressed again when it can still be pressed;
// when the first press took it out of reach (hidden or disabled), there is no second press to make.
inline void pressAgain(const QObject& window, const QString& name)
{
    const QAbstractButton* button = child<QAbstractButton>(window, name);
    if (button->isVisible() && button->isEnabled())
        press(window, name);
}

} // namespace ardeno::test
