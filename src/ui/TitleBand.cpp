/*
 * Names the widget when it has no name, then gives it a style sheet keyed to that name, so the
 * band and its child labels and buttons share one colour scheme.
 */
#include "TitleBand.h"

#include <QWidget>

using namespace Qt::StringLiterals;

namespace ardeno::ui {

void styleTitleBand(QWidget* band)
{
    if (band->objectName().isEmpty())
        band->setObjectName(u"titleBand"_s);
    band->setStyleSheet(
        u"#%1 { background-color: #1f4e79; color: white; padding: 8px 12px; font-weight: bold; }"
        " #%1 QLabel, #%1 QPushButton { background-color: #1f4e79; color: white; font-weight: bold; border: "
        "0;"
        " padding: 6px 12px; }"_s.arg(band->objectName()));
}

} // namespace ardeno::ui
