#pragma once

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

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

} // namespace ardeno::test
