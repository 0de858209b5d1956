/*
 * Encodes text into a bar code with the zint library and keeps the result as plain rectangles and
 * text runs in module units, so the zint symbol can be freed right after encoding. BarcodeSymbol's
 * constructors call encode, which either fills m_shape or leaves it null with m_error set. paint
 * later scales that shape to any rectangle. Ean13View owns one BarcodeSymbol, rebuilds it whenever
 * setCode gets a new code, and paints it on a white background.
 */
#include "Barcode.h"

#include <QPainter>
#include <QRegularExpression>
#include <algorithm>
#include <vector>
#include <zint.h>

using namespace Qt::StringLiterals;

namespace ardeno::ui {

// zint's vector output, copied out of the zint symbol: the symbol's total size, the bars as
// rectangles and the printed texts, all in the same units.
struct BarcodeSymbol::Shape
{
    struct Text
    {
        QPointF baseline;
        double size = 0;
        int halign = 0; // 0 centre, 1 left, 2 right
        QString text;
    };
    QSizeF size;
    std::vector<QRectF> bars;
    std::vector<Text> texts;
};

BarcodeSymbol::BarcodeSymbol(Kind kind, const QString& text)
{
    encode(kind, text, 0);
}

BarcodeSymbol::BarcodeSymbol(Kind kind, const QString& text, double aspect)
{
    const double usual = encode(kind, text, 0);
    if (!m_shape || aspect <= 0)
        return;
    // The text under the bars keeps its size; the bars take the rest of the height asked for.
    const double wanted = aspect * m_shape->size.width() - (m_shape->size.height() - usual);
    // Worked example: with width 100, total height 60 and usual bars 50, the text strip is 10;
    // aspect 0.3 gives 30 − 10 = 20 for the bars. Aspect 0.1 would give 0, which the floor raises
    // to 10. This second encode replaces the first, so if it fails the symbol ends up invalid.
    encode(kind, text, std::max(wanted, usual / 5));
}

double BarcodeSymbol::encode(Kind kind, const QString& text, double barHeight)
{
    // Clearing both first means any early return leaves an invalid symbol whose error() belongs to
    // this call only.
    m_shape.reset();
    m_error.clear();
    QByteArray data = text.toUtf8();
    // The check runs on the text exactly as given, so surrounding blanks make it fail; Ean13View
    // trims before constructing.
    if (kind == Kind::Ean13) {
        // zint would quietly make an add-on or an EAN-8 of other lengths: only 12 or 13 digits are EAN-13.
        static const QRegularExpression digits(u"^[0-9]{12,13}$"_s);
        if (!digits.match(text).hasMatch()) {
            m_error = u"Código EAN-13 inválido: %1"_s.arg(text);
            return 0;
        }
    }
    // A null result is taken to mean allocation failed.
    zint_symbol* symbol = ZBarcode_Create();
    if (symbol == nullptr) {
        m_error = u"Sem memória para o código de barras."_s;
        return 0;
    }
    symbol->symbology = kind == Kind::Ean13      ? BARCODE_EANX
                        : kind == Kind::Code128B ? BARCODE_CODE128B
                                                 : BARCODE_CODE128;
    symbol->input_mode = UNICODE_MODE;
    symbol->scale = 0.5F; // one vector unit is one module
    // With 0 the height is left untouched, so zint uses its own default for the symbology.
    if (barHeight > 0)
        symbol->height = static_cast<float>(barHeight);
    const int result = ZBarcode_Encode_and_Buffer_Vector(
        symbol, reinterpret_cast<const unsigned char*>(data.constData()), static_cast<int>(data.size()), 0);
    // Results below ZINT_ERROR are warnings and still give a usable symbol. errtxt is copied
    // before ZBarcode_Delete frees it.
    if (result >= ZINT_ERROR || symbol->vector == nullptr) {
        m_error = QString::fromUtf8(symbol->errtxt);
        ZBarcode_Delete(symbol);
        return 0;
    }
    m_shape = std::make_unique<Shape>();
    m_shape->size = QSizeF(symbol->vector->width, symbol->vector->height);
    // zint keeps rectangles and strings as singly linked lists; both are copied in list order.
    for (const zint_vector_rect* r = symbol->vector->rectangles; r != nullptr; r = r->next)
        m_shape->bars.emplace_back(r->x, r->y, r->width, r->height);
    for (const zint_vector_string* s = symbol->vector->strings; s != nullptr; s = s->next) {
        m_shape->texts.push_back(
            Shape::Text{QPointF(s->x, s->y), s->fsize, s->halign,
                        QString::fromUtf8(reinterpret_cast<const char*>(s->text), s->length)});
    }
    // zint's own human-readable text, which for EAN-13 includes the check digit it computed.
    m_text = QString::fromUtf8(reinterpret_cast<const char*>(symbol->text));
    // This is read before the symbol is deleted; it is the bar height zint actually used, which
    // the aspect constructor needs as the usual height.
    const double used = symbol->height;
    ZBarcode_Delete(symbol);
    return used;
}

BarcodeSymbol::~BarcodeSymbol() = default;
BarcodeSymbol::BarcodeSymbol(BarcodeSymbol&&) noexcept = default;
BarcodeSymbol& BarcodeSymbol::operator=(BarcodeSymbol&&) noexcept = default;

bool BarcodeSymbol::isValid() const
{
    return m_shape != nullptr;
}

QSizeF BarcodeSymbol::size() const
{
    return m_shape ? m_shape->size : QSizeF();
}

void BarcodeSymbol::paint(QPainter& painter, const QRectF& target) const
{
    if (!m_shape || m_shape->size.isEmpty())
        return;
    // One uniform scale keeps the proportions. Example: a 100×80 symbol in a 200×100 target gives
    // min(2, 1.25) = 1.25, so it is drawn 125×100 and centred with 37.5 px to spare on each side.
    const double scale =
        std::min(target.width() / m_shape->size.width(), target.height() / m_shape->size.height());
    painter.save();
    painter.translate(target.center().x() - m_shape->size.width() * scale / 2,
                      target.center().y() - m_shape->size.height() * scale / 2);
    painter.scale(scale, scale);
    // Bars are filled without an outline, so their edges do not grow by the pen width.
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    for (const QRectF& bar : m_shape->bars)
        painter.drawRect(bar);
    painter.setPen(Qt::black);
    for (const Shape::Text& t : m_shape->texts) {
        QFont font = painter.font();
        // Pixel size is used because the painter is already scaled to module units; it never drops
        // below 1, since a size of 0 would round away small fonts.
        font.setPixelSize(std::max(1, qRound(t.size)));
        painter.setFont(font);
        const QFontMetricsF metrics(font);
        const double width = metrics.horizontalAdvance(t.text);
        double x = t.baseline.x();
        // halign decides which part of the text sits on the anchor x: 0 centres it, 2 ends it
        // there, and 1 starts it there.
        if (t.halign == 0)
            x -= width / 2;
        else if (t.halign == 2)
            x -= width;
        painter.drawText(QPointF(x, t.baseline.y()), t.text);
    }
    painter.restore();
}

Ean13View::Ean13View(QWidget* parent)
    : QWidget(parent)
{
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
}

void Ean13View::setCode(const QString& code)
{
    // A repeated code is skipped only once a symbol exists, so the first call always builds one,
    // even for an empty code.
    if (code == m_code && m_symbol)
        return;
    m_code = code;
    // m_code keeps the text as given for code(); only the symbol gets the trimmed text.
    m_symbol = std::make_unique<BarcodeSymbol>(BarcodeSymbol::Kind::Ean13, code.trimmed());
    update();
}

void Ean13View::paintEvent(QPaintEvent*)
{
    if (!hasSymbol())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, false);
    // A 6 px side and 4 px top and bottom inset keeps the bars off the widget's edges.
    m_symbol->paint(painter, QRectF(rect()).adjusted(6, 4, -6, -4));
}

} // namespace ardeno::ui
