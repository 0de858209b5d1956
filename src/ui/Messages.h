#pragma once

#include <QMessageBox>
#include <QString>
#include <memory>

namespace ardeno::ui {

// One message box: text, title, icon, buttons and the default button.
struct Message
{
    QString text;
    QString title;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons = QMessageBox::Ok;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
};

// Every message box of the program goes through the installed service. The program uses the one backed
// by QMessageBox; tests install a scripted one.
class Messages
{
public:
    virtual ~Messages() = default;
    virtual QMessageBox::StandardButton show(const Message& message) = 0;

    static Messages& instance();
    // Installs a service (the previous one is returned); null restores the QMessageBox one.
    static std::unique_ptr<Messages> install(std::unique_ptr<Messages> service);
};

// Shortcuts used by the windows.
QMessageBox::StandardButton showMessage(const QString& text, const QString& title = QString(),
                                        QMessageBox::Icon icon = QMessageBox::Information,
                                        QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                        QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);
// Yes/No question with No as the default button; true for Yes.
bool ask(const QString& text, const QString& title = QString(),
         QMessageBox::Icon icon = QMessageBox::Question);
// The standard error box: the driver's or the layer's message.
void showError(const QString& text);

// What a control says of a text its field refused: the text and the caption the window shows for the
// control (or the grid column's title), and that the value before stays.
QString refusedValueMessage(const QString& typed, const QString& caption);

} // namespace ardeno::ui
