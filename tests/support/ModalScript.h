#pragma once

#include "ui/ModalRunner.h"

#include <QHash>
#include <QStringList>

namespace ardeno::test {

// Answers modal windows by class name instead of blocking: the registered function fills the window
// and returns its result (QDialog::Accepted, Rejected). A window without an answer fails the test and
// is rejected. Installed for its lifetime.
class ModalScript
{
public:
    ModalScript();
    ~ModalScript();
    ModalScript(const ModalScript&) = delete;
    ModalScript& operator=(const ModalScript&) = delete;

    void on(const QString& className, const ui::ModalAnswers::Answer& answer);
    const QStringList& opened() const; // class names, in order

private:
    class Service;
    Service* m_service;
    std::unique_ptr<ui::ModalAnswers> m_previous;
};

} // namespace ardeno::test
