#pragma once

#include <QTimer>
#include <QWidget>
#include <chrono>
#include <memory>

namespace Ui {
class TfrmAguarde;
}

namespace ardeno::app {

// The wait window: borderless, a picture and a gauge from 0 to 100. Created hidden at start and kept for
// the whole run. From its creation a timer adds 1 to the gauge on every tick (one second); at 100 the
// timer stops and the window closes, shown or not. While shown the cursor is the hourglass; closing it
// sets the cursor back to the arrow, whichever window had made it busy.
class TfrmAguarde : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmAguarde(QWidget* parent = nullptr, std::chrono::milliseconds tick = std::chrono::seconds(1));
    ~TfrmAguarde() override;

    int progress() const;

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void progressTick();

    std::unique_ptr<Ui::TfrmAguarde> m_ui;
    QTimer m_progressTimer;
};

} // namespace ardeno::app
