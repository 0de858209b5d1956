#include "app/SingleInstance.h"
#include "support/QtPrinters.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>
#include <unistd.h>
#include <vector>

using namespace Qt::StringLiterals;
using namespace ardeno;

namespace {

using Copies = std::vector<std::unique_ptr<QProcess>>;

// Starts `count` copies of the small program that claims `key` (single_instance_copy, built beside
// this test) and lets them claim it at the same moment: each waits on its standard input until all of
// them are up. The one that runs waits for `others` requests to come to the front, or `holdMs`.
Copies startTogether(const QString& key, int count, int others, int holdMs)
{
    const QString program = QDir(QCoreApplication::applicationDirPath()).filePath(u"single_instance_copy"_s);
    Copies copies;
    for (int i = 0; i < count; ++i) {
        auto& copy = copies.emplace_back(std::make_unique<QProcess>());
        copy->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        copy->start(program, {key, QString::number(others), QString::number(holdMs)});
    }
    for (auto& copy : copies) {
        while (!copy->canReadLine() && copy->waitForReadyRead(10000)) {
        }
        EXPECT_EQ(copy->readLine().trimmed(), "ready") << program.toStdString();
    }
    for (auto& copy : copies)
        copy->write("go\n");
    for (auto& copy : copies)
        copy->waitForBytesWritten(5000);
    return copies;
}

// What each copy printed once it ended ("other"; "claimed activated N"), sorted.
QStringList outcomes(Copies& copies)
{
    QStringList out;
    for (auto& copy : copies) {
        EXPECT_TRUE(copy->waitForFinished(15000));
        out << QString::fromUtf8(copy->readAllStandardOutput()).simplified();
    }
    out.sort();
    return out;
}

// The one that ran, having heard from every other copy, and the others that ended.
QStringList oneRunning(int count)
{
    QStringList out{u"claimed activated %1"_s.arg(count - 1)};
    for (int i = 1; i < count; ++i)
        out << u"other"_s;
    return out;
}

QString uniqueKey(const QString& what, int round)
{
    return u"Ardeno%1-%2-%3"_s.arg(what).arg(QCoreApplication::applicationPid()).arg(round);
}

} // namespace

// Two to four copies started at the same moment, many times over: each time exactly one runs, and every
// other one asks it to come to the front and ends.
TEST(SingleInstanceTest, CopiesStartedTogetherLeaveExactlyOneRunning)
{
    for (int round = 0; round < 30; ++round) {
        const int count = 2 + round % 3;
        Copies copies = startTogether(uniqueKey(u"Race"_s, round), count, count - 1, 5000);
        ASSERT_EQ(outcomes(copies), oneRunning(count)) << "round " << round;
    }
}

// A copy killed while running leaves its lock and its socket behind; the copies started after it (two
// or three at once) are not kept from running, and again exactly one runs.
TEST(SingleInstanceTest, AClaimLeftByAKilledCopyDoesNotBlockTheNextStart)
{
    for (int round = 0; round < 6; ++round) {
        const QString key = uniqueKey(u"Killed"_s, round);
        Copies killed = startTogether(key, 1, 1, 60000);
        ASSERT_TRUE(killed[0]->waitForReadyRead(10000));
        ASSERT_EQ(killed[0]->readLine().trimmed(), "claimed");
        killed[0]->kill();
        ASSERT_TRUE(killed[0]->waitForFinished(5000));
        const QString name = key.toUpper() + u"-"_s + QString::number(::getuid());
        ASSERT_TRUE(QFile::exists(QDir(QDir::tempPath()).filePath(name + u".lock"_s)));

        const int count = 2 + round % 2;
        Copies next = startTogether(key, count, count - 1, 5000);
        EXPECT_EQ(outcomes(next), oneRunning(count)) << "round " << round;
        // The copy that ran left nothing behind.
        EXPECT_FALSE(QFile::exists(QDir(QDir::tempPath()).filePath(name + u".lock"_s)));
    }
}

// A window minimised and asked to come to the front comes back in the state it had before.
TEST(SingleInstanceTest, BringToFrontRestoresTheStateBeforeMinimising)
{
    struct Case
    {
        const char* name;
        bool maximised;
        bool minimised;
    };
    for (const Case& c : {Case{"maximised, minimised", true, true}, Case{"normal, minimised", false, true},
                          Case{"maximised", true, false}, Case{"normal", false, false}}) {
        QWidget window;
        if (c.maximised)
            window.showMaximized();
        else
            window.show();
        if (c.minimised)
            window.showMinimized();
        app::bringToFront(&window);
        EXPECT_TRUE(window.isVisible()) << c.name;
        EXPECT_FALSE(window.isMinimized()) << c.name;
        EXPECT_EQ(window.isMaximized(), c.maximised) << c.name;
    }
}
