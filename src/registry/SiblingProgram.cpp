#include "SiblingProgram.h"

#include "platform/System.h"
#include "ui/Command.h"
#include "ui/Messages.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QPointer>
#include <QProcess>
#include <QTimer>
#include <memory>

using namespace Qt::StringLiterals;

namespace ardeno::registry {

namespace {

QString& directoryOverride()
{
    static QString directory;
    return directory;
}

// Bumped by stopWaiting(); a wait ends when it sees a value other than the one it started with.
quint64& stopGeneration()
{
    static quint64 generation = 0;
    return generation;
}

QList<QPointer<QEventLoop>>& activeWaits()
{
    static QList<QPointer<QEventLoop>> loops;
    return loops;
}

constexpr int pollMs = 100;

} // namespace

SiblingProgram SiblingProgram::fendral()
{
    return {u"Fendral.exe"_s, u"Cadastro de Entradas Notas"_s};
}

SiblingProgram SiblingProgram::molvek()
{
    return {u"Molvek.exe"_s, u"Cadastro de Pré-Venda"_s};
}

SiblingProgram::SiblingProgram(QString fileName, QString label)
    : m_fileName(std::move(fileName))
    , m_label(std::move(label))
{}

QString SiblingProgram::programDirectory()
{
    return directoryOverride().isEmpty() ? QCoreApplication::applicationDirPath() : directoryOverride();
}

void SiblingProgram::setProgramDirectory(const QString& directory)
{
    directoryOverride() = directory;
}

QString SiblingProgram::locate() const
{
    const QDir dir(programDirectory());
    for (const QString& name : platform::programFileNames(m_fileName)) {
        const QFileInfo file(dir.filePath(name));
        if (file.isFile())
            return file.absoluteFilePath();
    }
    return {};
}

void SiblingProgram::runAndWait(const QStringList& arguments) const
{
    const QString path = locate();
    if (path.isEmpty()) {
        ui::showMessage(m_label + u" não instalado"_s, u"ERRO"_s, QMessageBox::Critical);
        throw ui::Abort();
    }
    auto process = std::make_unique<QProcess>();
    // No pipes: the program must not depend on this one reading its output, and may outlive it.
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    process->setInputChannelMode(QProcess::ForwardedInputChannel);
    process->setProgram(path);
    process->setArguments(arguments);
    process->start();
    if (!process->waitForStarted())
        throw ui::Abort(); // it could not be started: nothing to wait for

    const quint64 generation = stopGeneration();
    QEventLoop loop;
    activeWaits().append(&loop);
    QTimer poll;
    poll.setInterval(pollMs);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (process->state() == QProcess::NotRunning || stopGeneration() != generation)
            loop.quit();
    });
    const auto aboutToQuit = QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit,
                                              &loop, &QEventLoop::quit);
    poll.start();
    // Ends when the poll sees the program gone, when the wait is stopped, or when this program quits
    // (QCoreApplication::exit() ends every running event loop, this one too).
    if (process->state() != QProcess::NotRunning && !QCoreApplication::closingDown())
        loop.exec();
    poll.stop();
    QObject::disconnect(aboutToQuit);
    activeWaits().removeAll(&loop);
    if (process->state() != QProcess::NotRunning) {
        // Deleting it would kill the program the user is still working in: it is left to run.
        [[maybe_unused]] const QProcess* const stillRunning = process.release();
    }
}

void SiblingProgram::startTool(const QString& name)
{
    QProcess::startDetached(name, {});
}

void SiblingProgram::stopWaiting()
{
    ++stopGeneration();
    for (const QPointer<QEventLoop>& loop : activeWaits())
        if (loop)
            loop->quit();
}

} // namespace ardeno::registry
