#include "ModalRunner.h"

#include "platform/System.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace ardeno::ui {

namespace {
std::unique_ptr<ModalAnswers>& current()
{
    static std::unique_ptr<ModalAnswers> answers;
    return answers;
}
} // namespace

std::unique_ptr<ModalAnswers> ModalAnswers::install(std::unique_ptr<ModalAnswers> answers)
{
    std::unique_ptr<ModalAnswers> previous = std::move(current());
    current() = std::move(answers);
    return previous;
}

ModalAnswers* ModalAnswers::installed()
{
    return current().get();
}

int runModal(QDialog& dialog)
{
    if (ModalAnswers* answers = ModalAnswers::installed()) {
        const int result = answers->answer(dialog);
        dialog.setResult(result);
        return result;
    }
    return dialog.exec();
}

void TrimWorkingSet()
{
    platform::trimWorkingSet();
    // Called once a modal window has closed: what waited behind it (deferred deletions, the main
    // window's repaint) runs now, before the clerk's next key.
    QCoreApplication::processEvents();
}

void centreOnScreen(QWidget* window)
{
    const QScreen* screen = window->screen() != nullptr ? window->screen() : QGuiApplication::primaryScreen();
    if (screen == nullptr)
        return;
    QRect frame = window->frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    window->move(frame.topLeft());
}

} // namespace ardeno::ui
