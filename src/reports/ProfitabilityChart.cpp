#include "ProfitabilityChart.h"

#include "TRptRelatorioZeradoCusto01.h"
#include "db/Dataset.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QFontMetricsF>
#include <QLocale>
#include <QValueAxis>
#include <algorithm>
#include <map>

using namespace Qt::StringLiterals;

namespace ardeno::reports {

std::vector<GroupStockValue> groupStockValues(const db::Dataset& rows)
{
    std::map<QString, GroupStockValue> groups;
    if (!rows.isActive())
        return {};
    for (int row = 0; row < rows.rowCount(); ++row) {
        const Row r(&rows, row);
        QString name = r.text(u"descricaogrupo"_s).trimmed();
        if (name.isEmpty())
            name = u"SEM GRUPO"_s;
        GroupStockValue& g = groups[name];
        g.group = name;
        const double quantity = r.number(u"quantidade"_s);
        g.atCost += TRptRelatorioZeradoCusto01::unitCost(r) * quantity;
        g.atPrice += r.number(u"preco"_s) * quantity;
    }
    std::vector<GroupStockValue> out;
    out.reserve(groups.size());
    for (auto& [name, value] : groups)
        out.push_back(value);
    return out;
}

void clearChart(QChart& chart)
{
    chart.removeAllSeries();
    // A removed axis is no longer the chart's: delete it, or its labels stay drawn over the new one.
    for (QAbstractAxis* axis : chart.axes()) {
        chart.removeAxis(axis);
        delete axis;
    }
}

namespace {

// The caption of a group under its bars, as the axis draws it (rich text): broken at blanks into lines
// no wider than `room` pixels.
QString wrappedCaption(const QString& name, const QFontMetricsF& metrics, qreal room)
{
    QStringList lines;
    QString line;
    for (const QString& word : name.split(u' ')) {
        const QString longer = line.isEmpty() ? word : line + u' ' + word;
        if (line.isEmpty() || metrics.horizontalAdvance(longer) <= room) {
            line = longer;
        } else {
            lines << line.toHtmlEscaped();
            line = word;
        }
    }
    lines << line.toHtmlEscaped();
    return lines.join(u"<br>"_s);
}

// The axis gives each caption the width of the plot over one more than the number of groups, less its
// padding (4 pixels a side) and the text's margins; a little more is kept for rounding.
qreal captionRoom(const QRectF& plot, qsizetype groups)
{
    return plot.width() / qreal(groups + 1) - 12;
}

// The smallest caption font, in points: below it the axis elides the words that still do not fit.
constexpr qreal smallestCaption = 6.5;

// Fits the captions to the plot: the whole group names, wrapped at blanks, in the axis's usual font or,
// when a word is wider than its room, in a font small enough for it. Instead of "ACESSÓRI...".
void fitCaptions(QBarCategoryAxis& axis, const QStringList& groups, const QFont& usual, const QRectF& plot)
{
    if (groups.isEmpty() || plot.width() <= 0)
        return;
    const qreal room = captionRoom(plot, groups.size());
    QFont font = usual;
    qreal widest = 0;
    const QFontMetricsF usualMetrics(usual);
    for (const QString& group : groups)
        for (const QString& word : group.split(u' '))
            widest = std::max(widest, usualMetrics.horizontalAdvance(word));
    if (widest > room && usual.pointSizeF() > 0)
        font.setPointSizeF(std::max(smallestCaption, usual.pointSizeF() * room / widest));
    if (axis.labelsFont() != font)
        axis.setLabelsFont(font);
    const QFontMetricsF metrics(font);
    QStringList captions;
    for (const QString& group : groups)
        captions << wrappedCaption(group, metrics, room);
    if (captions != axis.categories())
        axis.setCategories(captions);
}

} // namespace

void fillGroupValueChart(QChart& chart, const std::vector<GroupStockValue>& values)
{
    clearChart(chart);
    auto* cost = new QBarSet(u"Custo"_s);
    auto* price = new QBarSet(u"Preço à vista"_s);
    QStringList groups;
    double top = 0;
    for (const GroupStockValue& v : values) {
        *cost << v.atCost;
        *price << v.atPrice;
        groups << v.group;
        top = std::max({top, v.atCost, v.atPrice});
    }
    auto* series = new QBarSeries;
    series->append(cost);
    series->append(price);
    chart.addSeries(series);
    auto* categories = new QBarCategoryAxis;
    categories->append(groups);
    chart.addAxis(categories, Qt::AlignBottom);
    series->attachAxis(categories);
    // Each time the plot area changes (the window resized), the captions are fitted again.
    QObject::connect(&chart, &QChart::plotAreaChanged, categories,
                     [categories, groups, usual = categories->labelsFont()](const QRectF& plot) {
                         fitCaptions(*categories, groups, usual, plot);
                     });

    // The amounts in the workstation's number format, thousands grouped ("150.000"), on round ticks
    // with labels that differ: whole reais, cents only under R$ 1 a tick. Without any amount, a plain
    // scale up to 1.000.
    QLocale locale;
    locale.setNumberOptions(QLocale::DefaultNumberOptions);
    chart.setLocale(locale);
    chart.setLocalizeNumbers(true);
    auto* amounts = new QValueAxis;
    amounts->setRange(0, top > 0 ? std::max(top, 1.0) * 1.1 : 1000);
    amounts->applyNiceNumbers();
    const qreal step = (amounts->max() - amounts->min()) / std::max(amounts->tickCount() - 1, 1);
    amounts->setLabelFormat(step < 1 ? u"%.2f"_s : u"%.0f"_s);
    chart.addAxis(amounts, Qt::AlignLeft);
    series->attachAxis(amounts);
    chart.setTitle(u"Estoque por grupo: valor a custo e a preço à vista (R$)"_s);
    chart.legend()->setAlignment(Qt::AlignBottom);
}

} // namespace ardeno::reports
