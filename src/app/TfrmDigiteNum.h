#pragma once

#include <QDialog>
#include <memory>

namespace Ui {
class TfrmDigiteNum;
}

namespace ardeno::app {

// Asks for a whole number: a label and a digits-only field, "&Ok" and "&Voltar". Shown by AskNumber,
// which reads the process-wide result below after the dialog has closed.
//
// Every close sets the result from the confirmation mark: the field's value when confirmed, 0 otherwise.
// "&Ok" (or Enter in the field) sets the mark and "&Voltar" (or Esc) clears it; a close by the title-bar
// button leaves the mark as the previous use of the dialog in this run left it (not confirmed before any
// use).
class TfrmDigiteNum : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmDigiteNum(QWidget* parent = nullptr);
    ~TfrmDigiteNum() override;

    void setLabel(const QString& label);
    // At most `digits` digits; outside 1 to 9 (the digits of any int) the field takes 9.
    void setMaxDigits(int digits);
    int number() const;

    // The number set by the last close of the dialog, and the confirmation mark.
    static int enteredNumber();
    static bool confirmed();

    void done(int result) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void okClicked();
    void backClicked();
    void focusNumber();

    std::unique_ptr<Ui::TfrmDigiteNum> m_ui;
};

} // namespace ardeno::app
