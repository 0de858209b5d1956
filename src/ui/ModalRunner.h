#pragma once

#include <QDialog>
#include <QMetaObject>
#include <functional>
#include <memory>
#include <utility>

namespace ardeno::ui {

// Every modal child window is shown through runModal. The program calls exec(); a test registers an
// answer for a window class (fill fields, press OK) so nothing blocks.
class ModalAnswers
{
public:
    using Answer = std::function<int(QDialog&)>; // returns the dialog's result code
    virtual ~ModalAnswers() = default;
    virtual int answer(QDialog& dialog) = 0;

    static std::unique_ptr<ModalAnswers> install(std::unique_ptr<ModalAnswers> answers);
    static ModalAnswers* installed();
};

int runModal(QDialog& dialog);

// Gives freed memory back to the system and lets the event queue run once; never fails.
void TrimWorkingSet();

// Places a window in the middle of the screen it is on (the primary screen before it is shown).
void centreOnScreen(QWidget* window);

// Whether an opener gives memory back once its window has closed.
enum class Trim
{
    No,
    Yes,
};

// The typed opener of a modal window: creates it with the arguments, lets `prepare` fill it, shows it
// through runModal, lets `closed` read it, frees it and, when asked, trims the working set (also when
// the window raised). Returns the window's result code.
template <typename Window, typename Prepare, typename Closed, typename... Args>
int openModalWith(Trim trim, Prepare&& prepare, Closed&& closed, Args&&... args)
{
    struct TrimAtEnd
    {
        Trim trim;
        ~TrimAtEnd()
        {
            if (trim == Trim::Yes)
                TrimWorkingSet();
        }
    } trimAtEnd{trim};
    Window window(std::forward<Args>(args)...);
    prepare(window);
    const int result = runModal(window);
    closed(window);
    return result;
}

// The same without filling or reading the window.
template <typename Window, typename... Args> int openModal(Trim trim, Args&&... args)
{
    return openModalWith<Window>(
        trim, [](Window&) {}, [](Window&) {}, std::forward<Args>(args)...);
}

} // namespace ardeno::ui
