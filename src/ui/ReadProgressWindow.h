#pragma once

#include "db/ReadMonitor.h"

#include <QDialog>
#include <QElapsedTimer>
#include <memory>

class QLabel;
class QPushButton;

namespace ardeno::ui {

// The small window of a long read: the rows read so far and "Cancelar". It comes up once a read has
// taken longer than `showAfterMs`, stays modal over every window (which keep painting) and goes away when
// the read ends. Cancelar (or closing it) stops the read; the dataset then stays closed and the command
// that opened it shows why.
class ReadProgressWindow : public QDialog
{
    Q_OBJECT
public:
    explicit ReadProgressWindow(QWidget* parent = nullptr);
    void setRows(qint64 rows);
    bool cancelled() const { return m_cancelled; }
    QPushButton* cancelButton() const { return m_cancel; }
    QLabel* rowsLabel() const { return m_rows; }

    void reject() override; // Esc and the title bar's close button cancel too

private:
    QLabel* m_rows;
    QPushButton* m_cancel;
    bool m_cancelled = false;
};

// The monitor the program installs at start-up: shows a ReadProgressWindow for every read that takes
// longer than showAfterMs and keeps the windows painting while rows arrive.
class ReadProgressMonitor : public db::ReadMonitor
{
public:
    explicit ReadProgressMonitor(int showAfterMs = 500);
    ~ReadProgressMonitor() override;

    void started(const QString& statement) override;
    bool progress(qint64 rowsRead) override;
    void finished() override;
    bool servesWhileWaiting() const override { return true; }

    // The window of the read under way, or nullptr while none is shown.
    ReadProgressWindow* window() const { return m_window.get(); }

    // Installs one for every read of the program.
    static void install();

private:
    int m_showAfterMs;
    int m_depth = 0;
    bool m_cancelled = false;
    QElapsedTimer m_clock;
    QElapsedTimer m_sincePaint;
    std::unique_ptr<ReadProgressWindow> m_window;
};

} // namespace ardeno::ui
