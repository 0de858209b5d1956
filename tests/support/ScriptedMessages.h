#pragma once

#include "QtPrinters.h"
#include "ui/Messages.h"

#include <QList>
#include <deque>

namespace ardeno::test {

// Records every message box and answers questions from a script, in order. A question without a
// scripted answer, or an answer left over at the end, fails the test. Installed for its lifetime.
class ScriptedMessages
{
public:
    ScriptedMessages();
    ~ScriptedMessages();
    ScriptedMessages(const ScriptedMessages&) = delete;
    ScriptedMessages& operator=(const ScriptedMessages&) = delete;

    // The next question (a box with more than one button) gets this answer.
    void answer(QMessageBox::StandardButton button);
    void answerYes() { answer(QMessageBox::Yes); }
    void answerNo() { answer(QMessageBox::No); }

    const QList<ui::Message>& shown() const;
    QStringList texts() const;
    void clear();

private:
    class Service;
    Service* m_service; // owned by the Messages registry while installed
    std::unique_ptr<ui::Messages> m_previous;
};

} // namespace ardeno::test
