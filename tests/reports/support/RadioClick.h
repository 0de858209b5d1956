#pragma once

#include "support/Widgets.h"

#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>

namespace ardeno::test {

// Clicks the window's radio button of that name on its round mark, as the clerk does: the middle of a
// button laid out wider than its caption is outside what the button takes a click on.
inline void clickRadio(const QWidget& window, const QString& name)
{
    auto* button = child<QRadioButton>(window, name);
    QStyleOptionButton option;
    option.initFrom(button);
    const QRect mark = button->style()->subElementRect(QStyle::SE_RadioButtonIndicator, &option, button);
    QTest::mouseClick(button, Qt::LeftButton, {}, mark.center());
}

} // namespace ardeno::test
