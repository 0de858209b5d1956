// A copy of the program as far as its single-instance guard, for the single-instance test:
//
//   single_instance_copy KEY OTHERS HOLD_MS
//
// prints "ready" and waits for a line on its standard input (so that the test can start several copies
// at the same moment), then claims KEY. A copy that finds another running prints "other" and ends. The
// copy that runs prints "claimed", serves until OTHERS copies have asked it to come to the front or
// HOLD_MS have passed, and prints "activated N".
#include "app/SingleInstance.h"

#include <QCoreApplication>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

using namespace ardeno;

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    if (argc != 4)
        return 2;
    const int others = std::atoi(argv[2]);
    const int holdMs = std::atoi(argv[3]);
    std::puts("ready");
    std::fflush(stdout);
    char go[16];
    if (std::fgets(go, sizeof go, stdin) == nullptr)
        return 3;

    app::SingleInstance guard(QString::fromLocal8Bit(argv[1]));
    if (guard.otherInstanceRunning()) {
        std::puts("other");
        return 0;
    }
    std::puts("claimed");
    std::fflush(stdout);
    int activated = 0;
    QObject::connect(&guard, &app::SingleInstance::activationRequested, &application, [&] {
        if (++activated >= others)
            QCoreApplication::quit();
    });
    QTimer::singleShot(holdMs, &application, &QCoreApplication::quit);
    if (others > 0)
        QCoreApplication::exec();
    std::printf("activated %d\n", activated);
    return 0;
}
