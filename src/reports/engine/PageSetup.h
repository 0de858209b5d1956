#pragma once

#include <QPageLayout>
#include <QRectF>
#include <QSizeF>
#include <QString>

namespace ardeno::reports {

// Margins of a page, in millimetres.
struct Margins
{
    double top = 10;
    double bottom = 10;
    double left = 10;
    double right = 10;
};

// How the detail lines fill the columns of a page: down the first column and on to the next (a list
// in columns), or across a row of columns before the next row (labels).
enum class ColumnFlow
{
    Down,
    Across,
};

// Paper, orientation, margins and columns of a report. Every measure is in millimetres.
struct PageSetup
{
    QString name;           // paper name for the printer ("A4", "Letter", a custom name)
    QSizeF paper{210, 297}; // width × height with the paper upright
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    Margins margins;
    int columns = 1;          // columns of detail lines per page
    double columnSpacing = 0; // between two columns
    ColumnFlow flow = ColumnFlow::Down;

    static PageSetup a4(QPageLayout::Orientation orientation = QPageLayout::Portrait);
    static PageSetup letter(QPageLayout::Orientation orientation = QPageLayout::Portrait);
    static PageSetup a4Plus(); // 210 × 330 mm
    // Label strip pages of width × height, no margins (the 100 × 15 mm strip by default).
    static PageSetup strip(double width = 100, double height = 15);

    PageSetup& withMargins(double top, double bottom, double left, double right);
    PageSetup& withColumns(int count, double spacing = 0, ColumnFlow how = ColumnFlow::Down);

    QSizeF size() const;        // as printed (landscape swaps the sides)
    QRectF body() const;        // inside the margins
    double columnWidth() const; // width of one column of the body
    QPageLayout
    pageLayout() const; // for printers and PDF writers, without margins (the report lays them out)
};

} // namespace ardeno::reports
