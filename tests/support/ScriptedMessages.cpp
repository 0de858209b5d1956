/*
 * Stands in for the message service during a test: construction installs a Service and keeps the
 * previous one, destruction restores it and fails the test if scripted answers were left over.
 * Every message shown is recorded; questions take the queued answers in the order they were
 * queued.
 */
#include "ScriptedMessages.h"

#include <gtest/gtest.h>

namespace ardeno::test {

class ScriptedMessages::Service : public ui::Messages
{
public:
    QMessageBox::StandardButton show(const ui::Message& message) override
    {
        shown.append(message);
        // A message is a question only when it offers some button besides Ok; one with only Ok, or
        // none, is answered Ok without using a queued answer.
        const bool question = (message.buttons & ~QMessageBox::StandardButtons(QMessageBox::Ok)) != 0 &&
                              message.buttons != QMessageBox::StandardButtons(QMessageBox::Ok);
        if (!question)
            return QMessageBox::Ok;
        if (answers.empty()) {
            ADD_FAILURE() << "unexpected question: " << message.text.toStdString();
            // With nothing queued the test fails and the message's default button is returned, or
            // No when it has none.
            return message.defaultButton != QMessageBox::NoButton ? message.defaultButton : QMessageBox::No;
        }
        const QMessageBox::StandardButton a = answers.front();
        answers.pop_front();
        return a;
    }

    QList<ui::Message> shown;
    std::deque<QMessageBox::StandardButton> answers;
};

ScriptedMessages::ScriptedMessages()
{
    auto service = std::make_unique<Service>();
    m_service = service.get();
    m_previous = ui::Messages::install(std::move(service));
}

ScriptedMessages::~ScriptedMessages()
{
    if (!m_service->answers.empty())
        ADD_FAILURE() << m_service->answers.size() << " scripted answer(s) never asked for";
    ui::Messages::install(std::move(m_previous));
}

void ScriptedMessages::answer(QMessageBox::StandardButton button)
{
    m_service->answers.push_back(button);
}

const QList<ui::Message>& ScriptedMessages::shown() const
{
    return m_service->shown;
}

QStringList ScriptedMessages::texts() const
{
    QStringList out;
    for (const auto& m : m_service->shown)
        out.append(m.text);
    return out;
}

void ScriptedMessages::clear()
{
    // Only the record of shown messages is cleared; queued answers stay.
    m_service->shown.clear();
}

} // namespace ardeno::test
