#pragma once

#include <QDialog>
#include <QMetaObject>
#include <functional>
#include <memory>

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

} // namespace ardeno::ui
