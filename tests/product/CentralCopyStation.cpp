// One workstation's forwarder of the copies for the management database, in a process of its own, for the
// central copy's test, which kills it as a crash would:
//
//   central_copy_station ADMIN_INI STATION CLAIM_SECONDS [hold]
//
// forwards the outbox of the [LOCAL] database of ADMIN_INI to its [GERENCIA] one as the program does,
// under the station name STATION, taking over other workstations' claims after CLAIM_SECONDS, trying
// again every tenth of a second. After each round it prints "waiting N" (the copies not arrived yet).
// With "hold" it stops for good at its first look-up of a bar code in the management database (a copy
// claimed, nothing of it sent) after printing "sending"; the test then kills it.
#include "app/IniFile.h"
#include "app/Settings.h"
#include "product/CentralCopy.h"

#include <QCoreApplication>
#include <QString>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <future>

using namespace Qt::StringLiterals;
using namespace ardeno;

int main(int argc, char** argv)
{
    const QCoreApplication application(argc, argv);
    if (argc != 4 && argc != 5)
        return 2;
    const app::Settings settings = app::Settings::read(app::IniFile::load(QString::fromLocal8Bit(argv[1])));
    product::ForwarderOptions options;
    options.station = QString::fromLocal8Bit(argv[2]);
    options.claimSeconds = std::atoi(argv[3]);
    const bool hold = argc == 5 && std::strcmp(argv[4], "hold") == 0;

    product::CopyForwarder forwarder(settings, options);
    forwarder.setRetryIntervalMs(100);
    if (hold)
        forwarder.setManagementRecorder([](const QString& statement) {
            if (!statement.contains(u"where codbarra"_s))
                return;
            std::puts("sending");
            std::fflush(stdout);
            std::promise<void> never;
            never.get_future().wait();
        });
    QObject::connect(&forwarder, &product::CopyForwarder::statusChanged, &forwarder, [&forwarder] {
        const product::CopyForwarder::Status status = forwarder.status();
        QString line = u"waiting %1"_s.arg(status.waiting);
        if (!status.outboxProblem.isEmpty())
            line += u" ("_s + status.outboxProblem + u')';
        std::puts(line.toLocal8Bit().constData());
        std::fflush(stdout);
    });
    return QCoreApplication::exec();
}
