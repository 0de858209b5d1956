/*
 * Keeps a text-mode printer page as a grid of cells, one per column and line, each holding a
 * character and whether it is the first or second half of a wide character. write and writeCentred
 * place text through put, which keeps wide pairs whole by blanking any pair it overwrites half of;
 * lineText and isWide read the grid back. toEscP turns the grid into printer bytes, switching wide
 * mode only where a run of wide cells starts or ends. paint draws the same grid scaled into a
 * rectangle. Both pass each character through transliterated, so screen and paper show the same
 * letters.
 */
#include "stock/exchange/TextPage.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QRectF>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace ardeno::stock {

namespace {

constexpr char ESC = 0x1b;

// Turns the 1-based line or column the public methods take into a vector index; every caller
// checks the range first, since 0 would wrap to a huge size_t.
size_t index(int oneBased)
{
    return static_cast<size_t>(oneBased - 1);
}

} // namespace

// A negative line count gives a page with no lines; every row starts as blanks with no wide flags,
// Cell's defaults.
TextPage::TextPage(int columns, int lines)
    : m_columns(columns)
    , m_cells(static_cast<size_t>(std::max(lines, 0)), std::vector<Cell>(static_cast<size_t>(columns)))
{}

// Growing adds blank rows of the page's width at the bottom; shrinking drops the last lines
// together with their text.
void TextPage::setLines(int lines)
{
    m_cells.resize(static_cast<size_t>(std::max(lines, 0)),
                   std::vector<Cell>(static_cast<size_t>(m_columns)));
}

void TextPage::put(int line, int column, QChar ch, bool wide)
{
    // Positions off the page are dropped without a trace, which is how text running past the edges
    // is cut.
    if (line < 1 || line > lines() || column < 1 || column > m_columns)
        return;
    std::vector<Cell>& row = m_cells[index(line)];
    // Overwriting half of a wide character leaves its other half blank.
    const auto clearWide = [&row, this](int col) {
        if (col < 1 || col > m_columns)
            return;
        Cell& cell = row[index(col)];
        if (!cell.wide)
            return;
        // A cell flagged second belongs to the pair starting one column to its left: writing on
        // column 5 when it is the second half of a pair at 4 blanks both 4 and 5.
        const int first = cell.second ? col - 1 : col;
        for (int c = first; c <= first + 1 && c <= m_columns; ++c)
            row[index(c)] = Cell{};
    };
    clearWide(column);
    // A wide character also covers column+1, so a pair that starts there must be broken as well:
    // writing wide at 3 over a pair at 4–5 leaves 5 blank.
    if (wide)
        clearWide(column + 1);
    row[index(column)] = Cell{ch, wide, false};
    // The second half is a blank flagged second, so lineText shows it as a space while toEscP and
    // paint skip it.
    if (wide && column + 1 <= m_columns)
        row[index(column + 1)] = Cell{u' ', true, true};
}

void TextPage::write(int line, int column, const QString& text, Type type)
{
    const bool wide = type == Type::Wide;
    const int step = wide ? 2 : 1;
    // A column before 1 starts the text at 1 rather than dropping its leading characters.
    int col = std::max(column, 1);
    // Each character moves col by its width; with 40 columns, wide text from column 39 puts its
    // first character on 39–40 and stops at the second, which would need 41–42.
    for (const QChar ch : text) {
        // A wide character needs both its columns on the page.
        if (col + step - 1 > m_columns)
            break;
        put(line, col, ch, wide);
        col += step;
    }
}

void TextPage::writeCentred(int line, int column, const QString& text, Type type)
{
    // Example: "TOTAL" in wide type is 10 columns, so centring it on 20 starts it at 15; centring
    // it on 3 would start at -2 and is held at 1.
    const int width = static_cast<int>(text.size()) * (type == Type::Wide ? 2 : 1);
    write(line, std::max(1, column - width / 2), text, type);
}

QString TextPage::lineText(int line) const
{
    if (line < 1 || line > lines())
        return {};
    QString text;
    for (const Cell& cell : m_cells[index(line)])
        text += cell.ch;
    // A wide character at the end of the line loses its blank second half here too.
    while (text.endsWith(u' '))
        text.chop(1);
    return text;
}

bool TextPage::isWide(int line, int column) const
{
    if (line < 1 || line > lines() || column < 1 || column > m_columns)
        return false;
    return m_cells[index(line)][index(column)].wide;
}

QString TextPage::transliterated(const QString& text)
{
    QString out;
    // Decomposing (NFD) splits an accented letter into its base and combining marks; the marks are
    // dropped, so "ç" becomes "c", and whatever is still outside ASCII, such as a euro sign,
    // becomes "?".
    for (const QChar ch : text.normalized(QString::NormalizationForm_D)) {
        if (ch.category() == QChar::Mark_NonSpacing)
            continue;
        out += ch.unicode() < 0x80 ? ch : u'?';
    }
    return out;
}

QByteArray TextPage::toEscP() const
{
    QByteArray bytes;
    bytes += ESC;
    bytes += '@'; // reset
    bytes += ESC;
    bytes += 'C';
    // The count is held between 1 and 127 so it fits the single byte sent, even for an empty or
    // very long page.
    bytes += static_cast<char>(std::clamp(lines(), 1, 127)); // form length in lines
    bytes += ESC;
    bytes += 'M';  // 12 characters per inch ...
    bytes += 0x0f; // ... condensed: 20 per inch
    for (const std::vector<Cell>& row : m_cells) {
        int last = m_columns;
        // Trailing plain blanks are not sent; the scan stops at any wide cell, so a wide character
        // ending the line keeps its run.
        while (last > 0 && row[index(last)].ch == u' ' && !row[index(last)].wide)
            --last;
        bool wide = false;
        for (int col = 1; col <= last; ++col) {
            const Cell& cell = row[index(col)];
            // The printer's double-width character already fills the second column, so nothing is
            // sent for it.
            if (cell.second)
                continue;
            // Wide mode changes only where a run begins or ends: "ab" normal followed by "XY" wide
            // sends a, b, ESC W 1, X, Y, and the line end adds ESC W 0.
            if (cell.wide != wide) {
                wide = cell.wide;
                bytes += ESC;
                bytes += 'W';
                bytes += static_cast<char>(wide ? 1 : 0);
            }
            bytes += transliterated(QString(cell.ch)).toLatin1();
        }
        // Every line ends in normal width, so the next line starts without a pending mode.
        if (wide) {
            bytes += ESC;
            bytes += 'W';
            bytes += static_cast<char>(0);
        }
        bytes += "\r\n";
    }
    bytes += 0x0c; // form feed: the next voucher starts on its own form
    return bytes;
}

void TextPage::paint(QPainter& painter, const QRectF& area) const
{
    painter.save();
    QFont font(u"DejaVu Sans Mono"_s);
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    // The font size that fits the columns across the area, and the lines down it.
    font.setPointSizeF(10);
    painter.setFont(font);
    const QFontMetricsF probe(painter.font(), painter.device());
    const qreal columnWidth = area.width() / m_columns;
    // At least one line is assumed so a page with no lines does not divide by zero.
    const qreal lineHeight = area.height() / std::max(lines(), 1);
    // The size is scaled from the 10-point probe: if a column is 6 units wide and "M" advances 8
    // at 10 points, a scale of 0.75 gives 7.5 points, unless the line height asks for less.
    const qreal scale = std::min(columnWidth / probe.horizontalAdvance(u'M'), lineHeight / probe.height());
    font.setPointSizeF(10 * scale);
    painter.setFont(font);
    const QFontMetricsF metrics(painter.font(), painter.device());
    for (int line = 1; line <= lines(); ++line) {
        // The baseline sits one ascent below the top of the line's slot.
        const qreal baseline = area.top() + (line - 1) * lineHeight + metrics.ascent();
        for (int col = 1; col <= m_columns; ++col) {
            const Cell& cell = m_cells[index(line)][index(col)];
            if (cell.second || cell.ch == u' ')
                continue;
            const QString text = transliterated(QString(cell.ch));
            const qreal x = area.left() + (col - 1) * columnWidth;
            if (!cell.wide) {
                painter.drawText(QPointF(x, baseline), text);
                continue;
            }
            painter.save();
            painter.translate(x, baseline);
            // A wide glyph is stretched horizontally only, so it spans two columns at the normal
            // height; save and restore confine the transform to this character.
            painter.scale(2 * columnWidth / metrics.horizontalAdvance(u'M'), 1);
            painter.drawText(QPointF(0, 0), text);
            painter.restore();
        }
    }
    painter.restore();
}

} // namespace ardeno::stock
