/*
 * Builds page setups for standard papers and label strips, and derives from a setup the printed
 * size, the body inside the margins and the width of one column. The factories fill a default
 * PageSetup, and withMargins and withColumns return the same object so calls chain. pageLayout
 * gives printers a layout with zero margins, because the report places its margins itself through
 * body().
 */
#include "PageSetup.h"

#include <QMarginsF>
#include <QPageSize>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace ardeno::reports {

PageSetup PageSetup::a4(QPageLayout::Orientation orientation)
{
    PageSetup p;
    p.name = u"A4"_s;
    p.paper = {210, 297};
    p.orientation = orientation;
    return p;
}

PageSetup PageSetup::letter(QPageLayout::Orientation orientation)
{
    PageSetup p;
    p.name = u"Letter"_s;
    p.paper = {215.9, 279.4};
    p.orientation = orientation;
    return p;
}

PageSetup PageSetup::a4Plus()
{
    PageSetup p;
    p.name = u"A4 Plus"_s;
    p.paper = {210, 330};
    return p;
}

PageSetup PageSetup::strip(double width, double height)
{
    PageSetup p;
    // The name carries the size, e.g. strip() gives "Etiqueta 100x15"; with zero margins the body
    // is the whole paper.
    p.name = u"Etiqueta %1x%2"_s.arg(width).arg(height);
    p.paper = {width, height};
    p.margins = {0, 0, 0, 0};
    return p;
}

PageSetup& PageSetup::withMargins(double top, double bottom, double left, double right)
{
    margins = {top, bottom, left, right};
    return *this;
}

PageSetup& PageSetup::withColumns(int count, double spacing, ColumnFlow how)
{
    // The count is at least 1, so columnWidth never divides by zero.
    columns = std::max(1, count);
    columnSpacing = spacing;
    flow = how;
    return *this;
}

QSizeF PageSetup::size() const
{
    return orientation == QPageLayout::Landscape ? paper.transposed() : paper;
}

QRectF PageSetup::body() const
{
    const QSizeF s = size();
    // E.g. A4 portrait with the default 10 mm margins gives {10, 10, 190, 277}.
    return {margins.left, margins.top, s.width() - margins.left - margins.right,
            s.height() - margins.top - margins.bottom};
}

double PageSetup::columnWidth() const
{
    // E.g. a 190 mm body, 2 columns, 10 mm spacing: (190 - 10) / 2 = 90 mm per column.
    return (body().width() - columnSpacing * (columns - 1)) / columns;
}

QPageLayout PageSetup::pageLayout() const
{
    // Known papers by their id (printers know them); any other size exactly as given.
    QPageSize pageSize;
    // The match is by name alone, so the paper size is ignored whenever the name is "A4" or
    // "Letter".
    if (name == u"A4"_s)
        pageSize = QPageSize(QPageSize::A4);
    else if (name == u"Letter"_s)
        pageSize = QPageSize(QPageSize::Letter);
    else
        pageSize = QPageSize(paper, QPageSize::Millimeter, name, QPageSize::ExactMatch);
    return QPageLayout(pageSize, orientation, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

} // namespace ardeno::reports
