#include "ModalRunner.h"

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

} // namespace ardeno::ui
