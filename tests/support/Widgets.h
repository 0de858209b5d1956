#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QString>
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

// Clicks the window's button of that object name with the mouse, as the clerk does.
inline void press(const QObject& window, const QString& name)
{
    QTest::mouseClick(child<QAbstractButton>(window, name), Qt::LeftButton);
}

} // namespace ardeno::test
