#pragma once

#include <QDialog>
#include <QImage>

class QComboBox;
class QLabel;
class QScrollArea;
class QSpinBox;
class QAction;

namespace ardeno::reports {

class Report;

// The print preview of a report: one page at a time, laid out only when shown (the first page of a
// long report shows at once), page navigation, zoom, printing and saving as PDF with progress and
// cancel. Shown through the modal runner (see previewReport). The caption names the window (the
// report's document title when empty); a report without a document title takes the caption as its own.
class ReportPreview : public QDialog
{
    Q_OBJECT
public:
    ReportPreview(Report& report, const QString& caption, QWidget* parent = nullptr);
    ~ReportPreview() override;

    Report& report() { return m_report; }
    int currentPage() const { return m_page; }
    double zoom() const { return m_zoom; }

    // Saves every page as a PDF file, with progress; false when cancelled or failed.
    bool savePdf(const QString& path);
    // Saves the report's lines as a spreadsheet (XLSX), with progress; false when cancelled or failed
    // (the error shown).
    bool saveSpreadsheet(const QString& path);
    // The page as shown (for tests and screenshots).
    const QImage& pageImage() const { return m_image; }

private:
    // The toolbar: navigation ("btnPrimeira", "btnAnterior", the page box "edtPagina", "btnProxima",
    // "btnUltima"), zoom (the box "cbZoom", "btnLargura"), and the commands that ask the user first (file
    // name, see askSavePath; printer): "btnImprimir", "btnSalvarPdf", "btnSalvarPlanilha"; "btnFechar".
    void showPage(int index);
    void firstPage() { showPage(0); }
    void previousPage() { showPage(m_page - 1); }
    void nextPage() { showPage(m_page + 1); }
    void lastPage(); // lays out every page (with progress)
    void setZoom(double factor);
    void fitWidth();
    void savePdfAsked();
    void saveSpreadsheetAsked();
    void printAsked();

    void render();
    void updateNavigation();

    Report& m_report;
    int m_page = 0;
    double m_zoom = 1.0;
    QImage m_image;
    QScrollArea* m_scroll = nullptr;
    QLabel* m_view = nullptr;
    QSpinBox* m_pageBox = nullptr;
    QLabel* m_pageCount = nullptr;
    QComboBox* m_zoomBox = nullptr;
    QAction* m_first = nullptr;
    QAction* m_previous = nullptr;
    QAction* m_next = nullptr;
    QAction* m_last = nullptr;
};

// Shows the modal preview of a report (through the modal runner) with the caption given.
void previewReport(Report& report, const QString& caption, QWidget* parent = nullptr);

// --- The save dialogs of the reports
// The file a save dialog proposes for a report: its title as the file name (the characters a file name
// cannot hold made blanks; "Relatório" for an empty title) with `suffix` (".pdf"), in the folder saved
// into last in this session (the user's documents folder before the first save).
QString proposedSavePath(const QString& title, const QString& suffix);
// Remembers the folder of a file chosen to save into, for the next save dialog.
void rememberSaveFolder(const QString& chosenPath);
// The save dialog (through the modal runner) with `caption`, proposing proposedSavePath(title, suffix),
// with `filter` ("PDF (*.pdf)"): the file chosen, `suffix` added when typed without it, its folder
// remembered; empty when cancelled.
QString askSavePath(QWidget* parent, const QString& caption, const QString& title, const QString& suffix,
                    const QString& filter);

} // namespace ardeno::reports
