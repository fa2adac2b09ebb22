/*
 * Checks BellState on its own: which text wins the hint line among the next event, a message, a
 * countdown and a missing output, and that hintChanged is emitted only when the text changes. A
 * second test covers the start-up counter. Each case applies its steps to a fresh BellState and
 * compares the final hint with both hint() and the last emitted text.
 */
#include "ringing/BellState.h"

#include <gtest/gtest.h>

#include <functional>

#include "QtPrint.h"

namespace {

QDateTime at(int h, int m, int s, int ms = 0) {
    return QDateTime(QDate(2026, 12, 7), QTime(h, m, s, ms), Qt::UTC);
}

const QString kNext = "事件提示：下一个事件 8 时0 分0 秒 <<<上课>>>";
const QString kFailed = "事件提示：无法播放<<<a.mp3>>>（坏了）";
const QString kMissing = "事件提示：没有输出";

TEST(BellStateTest, TheHintShowsCountdownThenMessageThenMissingOutputThenNextEvent) {
    // Each case has a trace name, the calls applied in order, and the hint expected after them.
    const struct {
        const char* name;
        std::function<void(BellState&)> steps;
        QString hint;
    } cases[] = {
        {"the next event", [](BellState& s) { s.setNextEvent(kNext); }, kNext},
        {"a failure after it",
         [](BellState& s) {
             s.setNextEvent(kNext);
             s.setMessage(kFailed);
         },
         kFailed},
        {"the next event named again ends the message",
         [](BellState& s) {
             s.setMessage(kFailed);
             s.setNextEvent(kNext);
         },
         kNext},
        {"a countdown beats a failure that comes during it",
         [](BellState& s) {
             // The call comes 7.4 seconds before 8:00:00, and the countdown shows 8.
             s.setNear(at(8, 0, 0), "上课", at(7, 59, 52, 600));
             s.setMessage(kFailed);
         },
         "事件提示：8 秒钟后播放<<<上课>>>音乐"},
        {"the message stands again when the countdown ends without a ring",
         [](BellState& s) {
             s.setMessage(kFailed);
             s.setNear(at(8, 0, 0), "上课", at(7, 59, 52));
             // Clearing the countdown without a ring brings back the message set before it.
             s.clearNear();
         },
         kFailed},
        {"a missing output outlasts the next naming of the next event",
         [](BellState& s) {
             s.setOutputMissing(true, kMissing);
             s.setNextEvent(kNext);
         },
         kMissing},
        {"an output that is back is said once, then the next event",
         [](BellState& s) {
             s.setOutputMissing(true, kMissing);
             s.setOutputMissing(false, "事件提示：声音输出设备已恢复");
             s.setNextEvent(kNext);
         },
         kNext},
        {"the countdown never goes below zero",
         [](BellState& s) {
             s.setNear(at(8, 0, 0), "上课", at(7, 59, 50));
             // The check is 7 seconds after the event, yet the count is held at 0.
             s.updateCountdown(at(8, 0, 7));
         },
         "事件提示：0 秒钟后播放<<<上课>>>音乐"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new state per case keeps one case's message or countdown from leaking into the next.
        BellState state;
        QStringList shown;
        QObject::connect(&state, &BellState::hintChanged,
                         [&](const QString& text) { shown << text; });
        c.steps(state);
        EXPECT_EQ(state.hint(), c.hint);
        ASSERT_FALSE(shown.isEmpty());
        EXPECT_EQ(shown.last(), c.hint);  // the window is told what the rule decided
        // Consecutive emissions must differ, so a repeated text is never re-sent.
        for (qsizetype i = 1; i < shown.size(); ++i) {
            EXPECT_NE(shown[i], shown[i - 1]);  // only changes are told
        }
    }
}

TEST(BellStateTest, TheStartUpWaitsFourTicksThenItsMomentStaysUntilEnded) {
    BellState state;
    QList<int> counts;
    // Each value is read before its tick, giving six reads over six ticks.
    for (int i = 0; i < 6; ++i) {
        counts << state.startupCount();
        state.startupTick();
    }
    // Four ticks take the count from 16 to 12; further ticks leave it at 12, where the start-up
    // becomes due.
    EXPECT_EQ(counts, (QList<int>{16, 15, 14, 13, 12, 12}));
    EXPECT_TRUE(state.startupDue());
    state.endStartup();
    EXPECT_FALSE(state.startupDue() || state.startupWaiting());
    EXPECT_EQ(state.countdown(), 0);  // the start-up is not a countdown to an event
}

}  // namespace
