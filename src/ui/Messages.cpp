/*
 * Every message box goes through one replaceable service kept in a function-local static. By
 * default that service is a BoxMessages, which builds a QMessageBox over the active window;
 * install swaps it for another, such as a test's scripted one. showMessage, ask and showError each
 * build a Message and call instance().show, so whichever service is installed answers all of them.
 */
#include "Messages.h"

#include "db/Field.h"

#include <QApplication>

using namespace Qt::StringLiterals;

namespace ardeno::ui {

namespace {

class BoxMessages : public Messages
{
public:
    QMessageBox::StandardButton show(const Message& m) override
    {
        // An empty title falls back to the application name. The box is parented to the active
        // window, which may be null.
        QMessageBox box(m.icon, m.title.isEmpty() ? QApplication::applicationName() : m.title, m.text,
                        m.buttons, QApplication::activeWindow());
        if (m.defaultButton != QMessageBox::NoButton)
            box.setDefaultButton(m.defaultButton);
        return static_cast<QMessageBox::StandardButton>(box.exec());
    }
};

std::unique_ptr<Messages>& current()
{
    static std::unique_ptr<Messages> service = std::make_unique<BoxMessages>();
    return service;
}

} // namespace

Messages& Messages::instance()
{
    return *current();
}

std::unique_ptr<Messages> Messages::install(std::unique_ptr<Messages> service)
{
    std::unique_ptr<Messages> previous = std::move(current());
    // A null service puts a fresh BoxMessages back, so the held pointer is never left empty for
    // instance() to dereference.
    current() = service ? std::move(service) : std::make_unique<BoxMessages>();
    return previous;
}

QMessageBox::StandardButton showMessage(const QString& text, const QString& title, QMessageBox::Icon icon,
                                        QMessageBox::StandardButtons buttons,
                                        QMessageBox::StandardButton defaultButton)
{
    return Messages::instance().show(Message{text, title, icon, buttons, defaultButton});
}

bool ask(const QString& text, const QString& title, QMessageBox::Icon icon)
{
    return showMessage(text, title, icon, QMessageBox::Yes | QMessageBox::No, QMessageBox::No) ==
           QMessageBox::Yes;
}

void showError(const QString& text)
{
    showMessage(text, QApplication::applicationName(), QMessageBox::Critical);
}

QString refusedValueMessage(const QString& typed, const QString& caption)
{
    return db::refusedValueMessage(typed, caption);
}

} // namespace ardeno::ui
