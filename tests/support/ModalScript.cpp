#include "ModalScript.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>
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
        // Shown, as its modal run would show it, so that the answer presses only what the clerk could.
        // When it closes, the window under it is the active one again, with its focus where it was.
        QPointer<QWidget> under = QApplication::activeWindow();
        if (!under && dialog.parentWidget() != nullptr)
            under = dialog.parentWidget()->window();
        const QPointer<QWidget> focus = QApplication::focusWidget();
        dialog.show();
        const int result = (*it)(dialog);
        dialog.hide();
        if (under && under->isVisible()) {
            under->activateWindow();
            QApplication::setActiveWindow(under);
            QApplication::processEvents();
            if (focus && focus->isVisible())
                focus->setFocus();
        }
        return result;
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
