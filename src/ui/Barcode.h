#pragma once

#include <QRectF>
#include <QString>
#include <QWidget>
#include <memory>

class QPainter;

namespace ardeno::ui {

// A bar-code symbol laid out by zint as rectangles and texts in module units, ready to paint at any size.
class BarcodeSymbol
{
public:
    enum class Kind
    {
        Ean13,    // 12 digits (check digit added) or 13 digits with a right check digit
        Code128,  // any text
        Code128B, // any text, subset B only (printable ASCII)
    };

    // An empty symbol when the text cannot be encoded (error() tells why).
    BarcodeSymbol(Kind kind, const QString& text);
    // The same with bars made as tall as gives the whole symbol this height / width ratio, so that it
    // fills a rectangle of that shape: a low, wide label gets bars of its full width (never lower than
    // a fifth of the usual bars).
    BarcodeSymbol(Kind kind, const QString& text, double aspect);
    ~BarcodeSymbol();
    BarcodeSymbol(BarcodeSymbol&&) noexcept;
    BarcodeSymbol& operator=(BarcodeSymbol&&) noexcept;

    bool isValid() const;
    const QString& error() const { return m_error; }
    // The encoded text as printed under the bars (with the check digit).
    const QString& humanReadable() const { return m_text; }
    QSizeF size() const; // in modules

    // Paints the symbol scaled to fit the rectangle, keeping its proportions, centred.
    void paint(QPainter& painter, const QRectF& target) const;

private:
    // Encodes the text with bars `barHeight` modules tall (0: the symbology's usual height); returns the
    // height used.
    double encode(Kind kind, const QString& text, double barHeight);

    struct Shape;
    std::unique_ptr<Shape> m_shape;
    QString m_error;
    QString m_text;
};

// Shows the EAN-13 symbol of a code; shows nothing for a text that is not an EAN-13 code.
class Ean13View : public QWidget
{
    Q_OBJECT
public:
    explicit Ean13View(QWidget* parent = nullptr);
    void setCode(const QString& code);
    const QString& code() const { return m_code; }
    bool hasSymbol() const { return m_symbol && m_symbol->isValid(); }
    QSize sizeHint() const override { return {220, 90}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_code;
    std::unique_ptr<BarcodeSymbol> m_symbol;
};

} // namespace ardeno::ui
