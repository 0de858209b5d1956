/*
 * Shows a report in a modal window page by page, and saves or prints it; it also holds the
 * save-path helpers. Pages are laid out only as they are asked for: showPage asks the report for a
 * page, render paints it into an image at the screen's resolution times the zoom, and
 * updateNavigation sets the page box and buttons from how many pages are laid out and whether the
 * layout is complete. lastPage is the one step that lays the whole report out, under a progress
 * window that can cancel. Proposed paths join the folder saved into last in this session to the
 * title made into a file name.
 */
#include "ReportPreview.h"

#include "Report.h"
#include "ReportOutput.h"
#include "ReportSpreadsheet.h"
#include "db/Dataset.h"
#include "ui/ModalRunner.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressDialog>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QStandardPaths>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

using namespace Qt::StringLiterals;

namespace ardeno::reports {

namespace {

// The zoom box's choices; the constructor selects index 2, which is 100%.
const double zooms[] = {0.5, 0.75, 1.0, 1.25, 1.5, 2.0};

// The folder saved into last in this session; empty before the first save.
QString& lastSaveFolder()
{
    // A function-local static, so one folder is shared by every save in the process.
    static QString folder;
    return folder;
}

QString firstSaveFolder()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // The documents folder is used only when it exists as a folder; otherwise the home folder.
    return !documents.isEmpty() && QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

// The title as a file name on every system of the stores: no path separators, none of the characters
// that Windows refuses, no dots or blanks at either end (no hidden file, no "..").
QString fileNameOf(const QString& title)
{
    QString name;
    for (const QChar c : title)
        name += c.unicode() < 0x20 || u"\\/:*?\"<>|"_s.contains(c) ? u' ' : c;
    // simplified() joins runs of blanks into one and trims both ends.
    name = name.simplified();
    const auto isEdge = [](QChar c) { return c == u'.' || c == u' '; };
    // Trailing dots and blanks go first, then leading ones: "..rel.." becomes "..rel" and then
    // "rel".
    while (!name.isEmpty() && isEdge(name.back()))
        name.chop(1);
    while (!name.isEmpty() && isEdge(name.front()))
        name.remove(0, 1);
    // A title left empty gets a fixed default name.
    return name.isEmpty() ? u"Relatório"_s : name;
}

} // namespace

QString proposedSavePath(const QString& title, const QString& suffix)
{
    const QString folder = lastSaveFolder().isEmpty() ? firstSaveFolder() : lastSaveFolder();
    return QDir(folder).filePath(fileNameOf(title) + suffix);
}

void rememberSaveFolder(const QString& chosenPath)
{
    if (!chosenPath.isEmpty())
        lastSaveFolder() = QFileInfo(chosenPath).absolutePath();
}

QString askSavePath(QWidget* parent, const QString& caption, const QString& title, const QString& suffix,
                    const QString& filter)
{
    const QFileInfo proposed(proposedSavePath(title, suffix));
    QFileDialog dialog(parent, caption, proposed.absolutePath(), filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // The suffix carries its dot and the dialog wants it without one: ".pdf" becomes "pdf".
    dialog.setDefaultSuffix(suffix.mid(1));
    dialog.selectFile(proposed.fileName());
    if (ui::runModal(dialog) != QDialog::Accepted)
        return {};
    // value(0) gives an empty string when nothing is selected, instead of indexing past the end.
    QString path = dialog.selectedFiles().value(0);
    if (path.isEmpty())
        return {};
    // Checked without case, so "x.PDF" is kept as is, "x" becomes "x.pdf" and "x.txt" becomes
    // "x.txt.pdf".
    if (!path.endsWith(suffix, Qt::CaseInsensitive))
        path += suffix;
    rememberSaveFolder(path);
    return path;
}

ReportPreview::ReportPreview(Report& report, const QString& caption, QWidget* parent)
    : QDialog(parent)
    , m_report(report)
{
    // An untitled report takes the caption, so the PDF title and the proposed file name are not
    // empty.
    if (m_report.documentTitle().isEmpty())
        m_report.setDocumentTitle(caption);
    setWindowTitle(caption.isEmpty() ? m_report.documentTitle() : caption);
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* bar = new QToolBar(this);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    layout->addWidget(bar);

    m_first = bar->addAction(u"|< Primeira"_s, this, &ReportPreview::firstPage);
    m_previous = bar->addAction(u"< Anterior"_s, this, &ReportPreview::previousPage);
    m_pageBox = new QSpinBox(bar);
    m_pageBox->setMinimum(1);
    // The value is sent only when editing ends, so typing "12" does not jump to page 1 first.
    m_pageBox->setKeyboardTracking(false);
    bar->addWidget(new QLabel(u" Página "_s, bar));
    bar->addWidget(m_pageBox);
    m_pageCount = new QLabel(bar);
    bar->addWidget(m_pageCount);
    m_next = bar->addAction(u"Próxima >"_s, this, &ReportPreview::nextPage);
    m_last = bar->addAction(u"Última >|"_s, this, &ReportPreview::lastPage);
    bar->addSeparator();
    m_zoomBox = new QComboBox(bar);
    for (double z : zooms)
        m_zoomBox->addItem(u"%1%"_s.arg(qRound(z * 100)), z);
    m_zoomBox->setCurrentIndex(2);
    bar->addWidget(m_zoomBox);
    QAction* width = bar->addAction(u"Largura"_s, this, &ReportPreview::fitWidth);
    bar->addSeparator();
    QAction* print = bar->addAction(u"&Imprimir"_s, this, &ReportPreview::printAsked);
    QAction* pdf = bar->addAction(u"Salvar &PDF"_s, this, &ReportPreview::savePdfAsked);
    QAction* spreadsheet = bar->addAction(u"Salvar P&lanilha"_s, this, &ReportPreview::saveSpreadsheetAsked);
    bar->addSeparator();
    QAction* close = bar->addAction(u"&Fechar"_s, this, &QDialog::reject);
    // The toolbar's buttons and boxes by name, as the other windows' controls.
    const std::pair<QAction*, QString> named[] = {
        {m_first, u"btnPrimeira"_s}, {m_previous, u"btnAnterior"_s},
        {m_next, u"btnProxima"_s},   {m_last, u"btnUltima"_s},
        {width, u"btnLargura"_s},    {print, u"btnImprimir"_s},
        {pdf, u"btnSalvarPdf"_s},    {spreadsheet, u"btnSalvarPlanilha"_s},
        {close, u"btnFechar"_s},
    };
    for (const auto& [action, name] : named)
        bar->widgetForAction(action)->setObjectName(name);
    m_pageBox->setObjectName(u"edtPagina"_s);
    m_zoomBox->setObjectName(u"cbZoom"_s);

    m_scroll = new QScrollArea(this);
    m_scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_scroll->setBackgroundRole(QPalette::Dark);
    m_view = new QLabel(m_scroll);
    m_view->setFrameShape(QFrame::Box);
    m_scroll->setWidget(m_view);
    layout->addWidget(m_scroll, 1);

    // The check skips a repaint when the box already shows the current page.
    connect(m_pageBox, &QSpinBox::valueChanged, this, [this](int value) {
        if (value - 1 != m_page)
            showPage(value - 1);
    });
    // activated fires only on the user's pick, even when the same entry is picked again.
    connect(m_zoomBox, &QComboBox::activated, this,
            [this](int index) { setZoom(m_zoomBox->itemData(index).toDouble()); });

    // The window fills 85% of the primary screen's free area, or gets a fixed size when there is
    // no screen.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        resize(screen->availableSize() * 0.85);
    else
        resize(900, 700);
    showPage(0);
}

ReportPreview::~ReportPreview() = default;

void ReportPreview::showPage(int index)
{
    if (index < 0)
        return;
    // A page past the end falls back to the last one laid out: asking for index 9 of a finished
    // five-page report shows index 4. With no pages it gives 0, which render shows as a blank
    // view.
    if (!m_report.hasPage(index))
        index = std::max(0, m_report.laidOutPageCount() - 1);
    m_page = index;
    render();
    updateNavigation();
}

void ReportPreview::lastPage()
{
    QProgressDialog progress(u"Montando as páginas..."_s, u"Cancelar"_s, 0, 1, this);
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(500);
    // When the clerk cancels, the pages laid out so far stay laid out, and the last of them is
    // shown.
    m_report.layoutAll([&progress](int done, int rows) {
        progress.setMaximum(std::max(rows, 1));
        progress.setValue(std::min(done, std::max(rows, 1)));
        // The layout holds this thread: the progress window paints and takes its "Cancelar" here.
        QCoreApplication::processEvents();
        return !progress.wasCanceled();
    });
    showPage(m_report.laidOutPageCount() - 1);
}

void ReportPreview::setZoom(double factor)
{
    // Bounds every zoom, including the one fitWidth computes from a very small or very large
    // viewport.
    m_zoom = std::clamp(factor, 0.1, 8.0);
    render();
}

void ReportPreview::fitWidth()
{
    const double pageWidthMm = m_report.page().size().width();
    const double available = m_scroll->viewport()->width() - 24;
    // A 210 mm page at 96 dpi is about 794 pixels wide, so a viewport of 818 gives a zoom of about
    // 1.0.
    setZoom(available / (pageWidthMm / 25.4 * logicalDpiX()));
}

bool ReportPreview::savePdf(const QString& path)
{
    return saveReportPdfWithProgress(m_report, path, this);
}

void ReportPreview::savePdfAsked()
{
    const QString path =
        askSavePath(this, u"Salvar como PDF"_s, m_report.documentTitle(), u".pdf"_s, u"PDF (*.pdf)"_s);
    if (!path.isEmpty())
        savePdf(path);
}

bool ReportPreview::saveSpreadsheet(const QString& path)
{
    return saveReportXlsxWithProgress(m_report, path, windowTitle(), this);
}

void ReportPreview::saveSpreadsheetAsked()
{
    const QString path = askSavePath(this, u"Salvar como planilha"_s, m_report.documentTitle(), u".xlsx"_s,
                                     u"Planilha do Excel (*.xlsx)"_s);
    if (!path.isEmpty())
        saveSpreadsheet(path);
}

void ReportPreview::printAsked()
{
    // The dialog starts on the report's paper; printReport sets the report's page layout on the
    // printer again afterwards.
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(m_report.page().pageLayout());
    QPrintDialog dialog(&printer, this);
    if (ui::runModal(dialog) != QDialog::Accepted)
        return;
    printReportWithProgress(m_report, printer, this);
}

void ReportPreview::render()
{
    // A page that does not exist clears the view instead of painting.
    if (!m_report.hasPage(m_page)) {
        m_image = QImage();
        m_view->clear();
        return;
    }
    const double dpi = logicalDpiX() * m_zoom;
    const QSizeF mm = m_report.page().size();
    // The image is the page size at this resolution: an A4 page at 96 dpi and 100% is 794 × 1123
    // pixels.
    QImage image(qRound(mm.width() / 25.4 * dpi), qRound(mm.height() / 25.4 * dpi), QImage::Format_RGB32);
    // The image's own resolution is set to the same zoomed dpi that its size was computed from.
    image.setDotsPerMeterX(qRound(dpi / 0.0254));
    image.setDotsPerMeterY(qRound(dpi / 0.0254));
    image.fill(Qt::white);
    {
        // The painter lives in a block, so it has finished with the image before the image is
        // copied.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        m_report.paintPage(painter, m_page);
    }
    m_image = image;
    m_view->setPixmap(QPixmap::fromImage(m_image));
    m_view->resize(m_image.size());
}

void ReportPreview::updateNavigation()
{
    const bool complete = m_report.isComplete();
    const int known = m_report.laidOutPageCount();
    // Blocking keeps the changes below from reaching valueChanged and showPage.
    const QSignalBlocker block(m_pageBox);
    // While the layout is unfinished the box allows one page past those known; once complete it
    // allows at least 1, so its range stays valid when there are no pages.
    m_pageBox->setMaximum(complete ? std::max(known, 1) : known + 1);
    m_pageBox->setValue(m_page + 1);
    m_pageCount->setText(complete ? u" de %1 "_s.arg(known) : u" de ... "_s);
    m_first->setEnabled(m_page > 0);
    m_previous->setEnabled(m_page > 0);
    // Next and last stay enabled while pages may remain unlaid.
    const bool more = !complete || m_page + 1 < known;
    m_next->setEnabled(more);
    m_last->setEnabled(more);
}

void previewReport(Report& report, const QString& caption, QWidget* parent)
{
    // The dialog runs modally on the stack; the report is held by reference and must outlive it.
    ReportPreview preview(report, caption, parent);
    ui::runModal(preview);
}

} // namespace ardeno::reports
