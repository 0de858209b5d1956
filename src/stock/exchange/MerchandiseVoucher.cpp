/*
 * Lays out the merchandise voucher as a text page and delivers it either as ESC/P bytes to a named
 * printer or as an on-screen preview. merchandiseVoucher writes fixed rows into a 48-column page
 * and then sets the form to 34 lines. printVoucher chooses the path by whether the printer name is
 * blank after trimming. TFrmPreviewVale owns its copy of the page, which PageView paints by
 * reference, and it can print that page through the system print dialog. Failures of the raw write
 * reach the caller as db::Error.
 */
#include "stock/exchange/MerchandiseVoucher.h"

#include "db/Error.h"
#include "platform/System.h"
#include "ui/Command.h"
#include "ui/ModalRunner.h"

#include <QDialogButtonBox>
#include <QLocale>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace ardeno::stock {

namespace {

constexpr int voucherColumns = 48;
constexpr int voucherLines = 34;

QString rule()
{
    return QString(voucherColumns, u'-');
}

// "###,###,##0.00" in the workstation's locale, blanks on the left up to the mask's 14 characters.
QString money(double value)
{
    // For example, 1234.5 becomes "1.234,50" in a Brazilian Portuguese locale, padded with 6
    // blanks to 14 characters; a longer text is not cut.
    return QLocale().toString(value, 'f', 2).rightJustified(14, u' ');
}

// The page drawn as the paper will look.
class PageView : public QWidget
{
public:
    PageView(const TextPage& page, QWidget* parent)
        : QWidget(parent)
        , m_page(page)
    {
        setMinimumSize(520, 540);
        setAutoFillBackground(true);
        QPalette p = palette();
        p.setColor(QPalette::Window, Qt::white);
        setPalette(p);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setPen(Qt::black);
        m_page.paint(painter, QRectF(rect()).adjusted(16, 12, -16, -12));
    }

private:
    // This refers to the dialog's m_page, which lives as long as this view because the view is a
    // child of that dialog.
    const TextPage& m_page;
};

} // namespace

TextPage merchandiseVoucher(const VoucherData& data)
{
    using Type = TextPage::Type;
    TextPage page(voucherColumns, 30);
    page.writeCentred(1, 1, u"    "_s + data.branch, Type::Wide);
    page.write(3, 1, rule());
    page.writeCentred(4, 1, data.address);
    page.writeCentred(5, 1, data.district + u"-"_s + data.city);
    page.writeCentred(6, 1, data.phone);
    page.write(7, 1, rule());
    page.writeCentred(8, 1, u"Cliente :"_s + data.customer);
    page.write(9, 1, rule());
    page.writeCentred(10, 1, u"   VALE DE MERCADORIA"_s, Type::Wide);
    page.write(11, 1, rule());
    page.writeCentred(12, 1, u"Controle: "_s + QString::number(data.control));
    page.writeCentred(12, 25, u"Data: "_s + QLocale().toString(data.date, QLocale::ShortFormat));
    page.writeCentred(12, 41, u"Hora: "_s + data.timeText);
    page.write(13, 1, rule());
    page.writeCentred(14, 1, u"Valor R$   "_s, Type::Wide);
    // The value is the difference of the unrounded totals, e.g. 150.00 incoming minus 120.00
    // outgoing prints 30.00, in wide type from column 20.
    page.write(14, 20, money(data.incomingTotal - data.outgoingTotal), Type::Wide);
    page.write(15, 1, rule());
    page.writeCentred(16, 1, u"           Este Vale só tem Validade "_s);
    page.writeCentred(17, 1, u"   Com a Assinatura do Responsável Pela Loja"_s);
    page.writeCentred(21, 1, QString(47, u'_'));
    page.writeCentred(22, 1, u"           Assinatura do Responsável"_s);
    page.write(26, 1, rule());
    page.writeCentred(27, 1, u"      Volte Sempre"_s, Type::Wide);
    page.setLines(voucherLines);
    return page;
}

void sendToPrinter(const QByteArray& bytes, const QString& printer)
{
    try {
        platform::writeRaw(bytes, printer);
    } catch (const std::runtime_error& e) {
        // A std::runtime_error from the raw write is rethrown as db::Error with the same message,
        // so callers catch a single error type.
        throw db::Error(QString::fromStdString(e.what()));
    }
}

void printVoucher(const TextPage& page, const QString& printer, QWidget* parent)
{
    // A name of only blanks counts as no printer and opens the preview; otherwise the trimmed name
    // is used.
    if (printer.trimmed().isEmpty()) {
        ui::openModal<TFrmPreviewVale>(ui::Trim::No, page, parent);
        return;
    }
    sendToPrinter(page.toEscP(), printer.trimmed());
}

TFrmPreviewVale::TFrmPreviewVale(TextPage page, QWidget* parent)
    : QDialog(parent)
    , m_page(std::move(page))
{
    setObjectName(u"TFrmPreviewVale"_s);
    setWindowTitle(u"Visualizar Impressão"_s);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new PageView(m_page, this));
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* print = buttons->addButton(u"&Imprimir"_s, QDialogButtonBox::ActionRole);
    print->setObjectName(u"btnImprimir"_s);
    QPushButton* close = buttons->addButton(u"&Fechar"_s, QDialogButtonBox::RejectRole);
    close->setObjectName(u"btnFechar"_s);
    layout->addWidget(buttons);
    ui::onCommand(print, &QPushButton::clicked, this, &TFrmPreviewVale::printClicked);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
}

void TFrmPreviewVale::printClicked()
{
    QPrinter printer;
    QPrintDialog dialog(&printer, this);
    if (ui::runModal(dialog) != QDialog::Accepted)
        return;
    QPainter painter(&printer);
    const QRectF area = printer.pageRect(QPrinter::DevicePixel);
    // The voucher keeps its proportions: 48 columns at 20 per inch, six lines per inch.
    const qreal dpi = printer.resolution();
    // At 600 dpi the width is at most 1440 px (48 columns at 20 per inch is 2.4 in) and 34 lines
    // give 3400 px (34/6 in); each is clipped to the printable area.
    m_page.paint(painter, QRectF(0, 0, std::min(area.width(), 2.4 * dpi),
                                 std::min(area.height(), m_page.lines() / 6.0 * dpi)));
}

} // namespace ardeno::stock
