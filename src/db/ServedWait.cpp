/*
 * Pauses the calling thread, either by one sleep or, when the monitor serves the windows here, in
 * short ticks that let them paint and let the clerk cancel.
 */
#include "ReadMonitor.h"

#include <QDeadlineTimer>
#include <algorithm>
#include <chrono>
#include <thread>

namespace ardeno::db {

void servedPause(int ms, const QString& text, const QString& cancelled)
{
    if (ms <= 0)
        return;
    const std::shared_ptr<ReadMonitor> monitor = readMonitor();
    if (!monitor || !monitor->servesHere()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        return;
    }
    // The monitor is told what the wait is for and that a wait starts; on leaving, by return or
    // throw, the text is set back to empty and finished() is called.
    const WaitText says(monitor, text);
    const WatchedRead watch(monitor, QString());
    const QDeadlineTimer deadline(ms);
    for (;;) {
        const qint64 left = deadline.remainingTime();
        if (left <= 0)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(std::min<qint64>(left, kWaitTickMs)));
        if (!monitor->progress(0))
            throw ReadCancelledError(cancelled);
    }
}

} // namespace ardeno::db
