#pragma once

#include <QApplication>
#include <QPointer>

namespace ardeno::ui {

// Installs an application-wide event filter of type Rule (a QObject built on its parent), once for the
// run: a second call while it is installed does nothing.
template <typename Rule> void installApplicationRule()
{
    static QPointer<Rule> rule;
    if (rule)
        return;
    rule = new Rule(qApp);
    qApp->installEventFilter(rule);
}

} // namespace ardeno::ui
