/*
 * Checks how ClockTrust turns a queue of fake clock-sync readings into log lines and a clock note
 * in BellState, and, through the form, into the date label's colour and tooltip. FakeClockSync
 * returns the queued readings in order and counts every read. The tests drive check, or the clock
 * timer, at chosen times and compare what was read, logged and shown.
 */
#include "ringing/ClockTrust.h"

#include <QLabel>
#include <deque>

#include "app/FormFixture.h"
#include "core/ClockSync.h"
#include "ringing/BellState.h"

namespace {

// The kernel's answers, one per read, as the test lists them.
struct FakeClockSync : ClockSync {
    // Takes the next queued answer. Once the queue is empty, every further read fails with
    // nullopt, as the sixth read in the first test does.
    std::optional<ClockSyncReading> read() override {
        ++reads;
        if (readings.empty()) {
            return std::nullopt;
        }
        const std::optional<ClockSyncReading> r = readings.front();
        readings.pop_front();
        return r;
    }
    std::deque<std::optional<ClockSyncReading>> readings;
    int reads = 0;
};

TEST(ClockTrustTest, EachChangeIsOneLineAndTheNoteFollowsIt) {
    FakeClock clock;
    LogRecorder log{clock};
    BellState state;
    FakeClockSync sync;
    sync.readings = {ClockSyncReading{false, 16'000'000}, std::nullopt,
                     ClockSyncReading{true, 5'000}, ClockSyncReading{true, 4'000},
                     ClockSyncReading{false, 2'500'000}};
    ClockTrust trust(sync, log.log, state);
    const QDateTime start = clock.now();
    QStringList notes;
    // Ticks 0 to 3000 read at 0, 600, 1200, 1800, 2400 and 3000 s. The failed second read and the
    // repeated synced fourth read add no log line, and the last read, on an empty queue, leaves
    // the 2.5 s note in place.
    for (int tick = 0; tick <= 5 * 600; ++tick) {  // a tick a second for fifty minutes
        trust.check(start.addSecs(tick));
        // Records the note only when it changes, so notes holds each distinct note in order.
        if (notes.isEmpty() || notes.last() != state.clockNote()) {
            notes << state.clockNote();
        }
    }
    EXPECT_EQ(sync.reads, 6);  // at start, then every ten minutes
    EXPECT_EQ(log.of("clock-unsynced"), (QStringList{"16.000 s", "2.500 s"}));
    EXPECT_EQ(log.of("clock-synced").size(), 1);
    EXPECT_EQ(notes, (QStringList{
                         "时钟未同步（估计误差 16.0 秒）：请打开网络校时，否则各处铃声会不一致", "",
                         "时钟未同步（估计误差 2.5 秒）：请打开网络校时，否则各处铃声会不一致"}));
}

struct ClockTrustWindowTest : FormFixture {};

TEST_F(ClockTrustWindowTest, AnUnsyncedClockTurnsTheDateLineRedWithTheNoteInItsTip) {
    auto sync = std::make_unique<FakeClockSync>();
    sync->readings = {ClockSyncReading{false, 2'000'000}, ClockSyncReading{true, 0}};
    // The fixture's clock sync is replaced before start builds the form.
    clockSync = std::move(sync);
    TForm1& f = start();
    f.bell().tmr2Timer();
    EXPECT_TRUE(f.lbl12->toolTip().contains("时钟未同步"));
    EXPECT_EQ(f.lbl12->palette().color(QPalette::WindowText), QColor(220, 0, 0));
    // Ten minutes on, the next read is due and returns the synced reading, which restores the blue
    // colour and clears the tip.
    clock.advance(600);
    f.bell().tmr2Timer();
    EXPECT_FALSE(f.lbl12->toolTip().contains("时钟未同步"));
    EXPECT_EQ(f.lbl12->palette().color(QPalette::WindowText), QColor(0, 0, 255));
}

}  // namespace
