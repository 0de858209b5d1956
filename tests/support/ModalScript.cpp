#include "ModalScript.h"

#include <gtest/gtest.h>

namespace ardeno::test {

class ModalScript::Service : public ui::ModalAnswers
{
public:
    int answer(QDialog& dialog) override
    {
        const QString name = QString::fromLatin1(dialog.metaObject()->className()).section(u':', -1);
        opened.append(name);
        const auto it = answers.constFind(name);
        if (it == answers.constEnd()) {
            ADD_FAILURE() << "modal window without an answer: " << name.toStdString();
            return QDialog::Rejected;
        }
        return (*it)(dialog);
    }

    QHash<QString, Answer> answers;
    QStringList opened;
};

ModalScript::ModalScript()
{
    auto service = std::make_unique<Service>();
    m_service = service.get();
    m_previous = ui::ModalAnswers::install(std::move(service));
}

ModalScript::~ModalScript()
{
    ui::ModalAnswers::install(std::move(m_previous));
}

void ModalScript::on(const QString& className, const ui::ModalAnswers::Answer& answer)
{
    m_service->answers.insert(className, answer);
}

const QStringList& ModalScript::opened() const
{
    return m_service->opened;
}

} // namespace ardeno::test
