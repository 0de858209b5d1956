#pragma once

#include <QByteArray>
#include <QString>
#include <vector>

class QPainter;
class QRectF;

namespace ardeno::stock {

// A page of a text-mode printer: a grid of columns and lines holding characters in the printer's
// default type or its wide type (each wide character takes two columns). Lines and columns count from 1.
// Text that would run past the right edge is cut there; writing over a cell replaces what it held.
class TextPage
{
public:
    enum class Type
    {
        Normal,
        Wide,
    };

    TextPage(int columns, int lines);

    int columns() const { return m_columns; }
    int lines() const { return static_cast<int>(m_cells.size()); }
    // The length of the form in lines (the printer feeds to the next form after the last one).
    void setLines(int lines);

    // The text from the column on.
    void write(int line, int column, const QString& text, Type type = Type::Normal);
    // The text centred on the column the way the voucher printer centres: it starts half its width to the
    // left of the column, and never left of column 1.
    void writeCentred(int line, int column, const QString& text, Type type = Type::Normal);

    // The characters of a line, one per column: a wide character is followed by a blank standing for its
    // second column; trailing blanks removed.
    QString lineText(int line) const;
    // Whether the column holds (the first or second half of) a wide character.
    bool isWide(int line, int column) const;

    // The page for an ESC/P printer (Epson): reset, form length in lines, 20 characters per inch (elite
    // condensed), each line's text with wide runs between ESC W 1 and ESC W 0, CR LF after every line and
    // a form feed at the end. Accented letters are sent without their accents (the printer's character
    // table is not known); anything else outside ASCII as "?".
    QByteArray toEscP() const;

    // Paints the page in the rectangle with a fixed-pitch font, wide characters stretched to two columns,
    // accents removed as on the printer.
    void paint(QPainter& painter, const QRectF& area) const;

    // The text without accents, as the printer receives it.
    static QString transliterated(const QString& text);

private:
    struct Cell
    {
        QChar ch = u' ';
        bool wide = false;
        bool second = false; // the second column of a wide character
    };
    void put(int line, int column, QChar ch, bool wide);

    int m_columns;
    std::vector<std::vector<Cell>> m_cells;
};

} // namespace ardeno::stock
