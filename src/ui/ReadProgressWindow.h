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
// that opened it shows why. For a wait that is not a read (a unit of work waiting for the server, a
// connection being opened) it shows what is awaited instead of the rows.
class ReadProgressWindow : public QDialog
{
    Q_OBJECT
public:
    explicit ReadProgressWindow(QWidget* parent = nullptr);
    void setRows(qint64 rows);
    // What is awaited; empty: a read ("Lendo os registros...", with the rows read).
    void setWaitText(const QString& text);
    bool cancelled() const { return m_cancelled; }
    QPushButton* cancelButton() const { return m_cancel; }
    QLabel* rowsLabel() const { return m_rows; }
    QLabel* titleLabel() const { return m_title; }

    void reject() override; // Esc and the title bar's close button cancel too

private:
    QLabel* m_title;
    QLabel* m_rows;
    QPushButton* m_cancel;
    bool m_cancelled = false;
};

// The monitor the program installs at start-up: keeps the windows painting while a statement runs on
// their thread (from its first moment, without taking the clerk's keys and clicks), and shows a
// ReadProgressWindow for every wait that takes longer than showAfterMs.
class ReadProgressMonitor : public db::ReadMonitor
{
public:
    explicit ReadProgressMonitor(int showAfterMs = 500);
    ~ReadProgressMonitor() override;

    void started(const QString& statement) override;
    bool progress(qint64 rowsRead) override;
    void finished() override;
    bool servesWhileWaiting() const override { return true; }
    void setWaitText(const QString& text) override;

    // The window of the read under way, or nullptr while none is shown.
    ReadProgressWindow* window() const { return m_window.get(); }

    // Installs one for every read of the program.
    static void install();

private:
    int m_showAfterMs;
    int m_depth = 0;
    bool m_cancelled = false;
    QElapsedTimer m_clock;
    QString m_waitText;
    std::unique_ptr<ReadProgressWindow> m_window;
};

} // namespace ardeno::ui
