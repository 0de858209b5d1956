#pragma once

#include <QString>
#include <QStringList>

namespace ardeno::registry {

// The suite's sibling programs started from the main window: two that receive the login name and are
// waited for (the incoming-invoices and the pre-sales programs), and two tools started by name.
class SiblingProgram
{
public:
    // The incoming-invoices program and the pre-sales program, with the labels of their messages.
    static SiblingProgram fendral();
    static SiblingProgram molvek();

    SiblingProgram(QString fileName, QString label);

    // Looks for the program in the program directory. Missing: shows label + " não instalado" and ends
    // the calling command silently (ui::Abort). Present: starts it with the arguments and waits for it
    // to end, keeping this program's window painted and usable; the wait also ends when this program
    // is quitting (the started program then carries on by itself).
    void runAndWait(const QStringList& arguments) const;

    // The program's path in the program directory; empty when it is not there. Besides the name as
    // given, a name without ".exe" is accepted where programs carry no extension.
    QString locate() const;

    const QString& fileName() const { return m_fileName; }
    const QString& label() const { return m_label; }

    // Starts a tool by name through the system's search rules, without arguments and without waiting;
    // a failure to start is silent.
    static void startTool(const QString& name);

    // The directory searched: the running executable's unless set (tests set their own; empty restores).
    static QString programDirectory();
    static void setProgramDirectory(const QString& directory);

    // Ends every wait in progress (the main window is closing).
    static void stopWaiting();

private:
    QString m_fileName;
    QString m_label;
};

} // namespace ardeno::registry
