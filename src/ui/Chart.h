#pragma once

#include <QColor>
#include <QFont>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <algorithm>

namespace ardeno::ui {

// An axis of a chart. A value axis runs from `minimum` to `maximum` with `tickCount` evenly spaced
// labelled ticks; a date axis does the same over milliseconds since the epoch, its labels in
// `dateFormat`; a category axis gives each category an equal band and labels it with its caption.
struct ChartAxis
{
    enum class Kind
    {
        Values,
        Dates,
        Categories,
    };
    Kind kind = Kind::Values;
    double minimum = 0;
    double maximum = 1;
    int tickCount = 5;
    int decimals = 0; // value labels, in the workstation's number format (thousands grouped)
    QString dateFormat = QStringLiteral("dd/MM/yy");
    QStringList categories;
    QString title;

    // A value axis over at least [low, high] on round ticks (steps of 1, 2 or 5 times a power of ten),
    // about `ticks` of them; with cents only when the step is under one.
    static ChartAxis roundValues(double low, double high, int ticks = 5);
    double step() const { return (maximum - minimum) / std::max(tickCount - 1, 1); }
    // The labels of the ticks (value and date axes) or the categories, as written.
    QStringList labels() const;
};

// One series: a line through its points, markers at its points, or bars (one per category, the
// category's index as x).
struct ChartSeries
{
    enum class Kind
    {
        Line,
        Markers,
        Bars,
    };
    enum class Shape
    {
        Circle,
        Square,
    };
    Kind kind = Kind::Line;
    QString name; // shown in the legend
    QList<QPointF> points;
    QColor color;
    double size = 2; // the line's width, or the marker's diameter
    Shape shape = Shape::Circle;
};

// A text the chart draws, with where it goes.
struct ChartText
{
    enum class Role
    {
        Title,
        Tick,    // a value or date label
        Caption, // a category's caption (one entry per caption, its lines joined by a line break)
        AxisTitle,
        Legend,
    };
    Role role;
    QString text;
    QRectF rect;
    QFont font;
    double room = 0; // for a caption: the width of its band
    int series = -1; // for a legend entry: the series it names
};

// A small chart painted with QPainter: a title, a left value axis, a bottom axis (values, dates or
// categories), series of lines, markers and bars, and a legend under it. Every text is shown whole:
// category captions wrap at blanks to their band, in a smaller font when a word needs it.
class Chart : public QWidget
{
    Q_OBJECT
public:
    explicit Chart(QWidget* parent = nullptr);

    // Takes the title, axes and series away.
    void clear();
    void setTitle(const QString& title);
    void setAxes(const ChartAxis& bottom, const ChartAxis& left);
    void addSeries(const ChartSeries& series);

    const QString& title() const { return m_title; }
    bool hasAxes() const { return m_hasAxes; }
    const ChartAxis& bottomAxis() const { return m_bottom; }
    const ChartAxis& leftAxis() const { return m_left; }
    const QList<ChartSeries>& series() const { return m_series; }

    // What is drawn at the widget's present size: the plot area and every text.
    struct Layout
    {
        QRectF plot;
        QList<ChartText> texts;
    };
    Layout layout() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_title;
    bool m_hasAxes = false;
    ChartAxis m_bottom;
    ChartAxis m_left;
    QList<ChartSeries> m_series;
};

} // namespace ardeno::ui
