/*
 * Exercises the bell's ring scheduler through a simulated clock. Each ring test fills a timetable
 * file with rows, switches ringing on at a chosen moment, then drives the ring timer tick by tick.
 * It then checks the look-ahead flag, the hint line, the highlighted row, the fake player and the
 * log. The cases cover weekday flags, the ten-second look-ahead, missing sound files, random-music
 * rows and playlists, midnight, a closed table, and late, repeated or backward ticks and clock
 * gaps. A second group drives the main window after a crash and checks the saved resume state.
 */
#include "ringing/BellState.h"
#include "ringing/NextEventHint.h"
#include "ringing/PlaybackControl.h"
#include "ringing/RingFixture.h"
#include "ringing/SchedulerFixture.h"

namespace {

using RingSchedulerTest = RingFixture;

// The row is due at 08:00:00, so the look-ahead opens at 07:59:50. From then until the ring no
// sound is opened. The hint skips the Tuesday row because day 0 is a Monday.
TEST_F(RingSchedulerTest, LooksAheadThenRingsAtTheSecondAndNamesTheNextRow) {
    const QString bell = sound("Music/bell.mp3");
    fill("temp.dat",
         {makeRow(8, 0, 0, "上课", bell, kMondayOnly),
          makeRow(8, 30, 0, "周二课", bell, {false, true, false, false, false, false, false}),
          makeRow(8, 45, 0, "下课", bell, kMonToFri)});
    Bell& f = startRinging(at(0, 7, 59, 49));
    tick(at(0, 7, 59, 49));
    // Eleven seconds before the row is still outside the look-ahead window.
    EXPECT_FALSE(f.state().EventNear());
    tick(at(0, 7, 59, 50));
    // Exactly ten seconds before the row, the look-ahead flag turns on.
    EXPECT_TRUE(f.state().EventNear());
    EXPECT_EQ(currentEvent(), "上课");  // the list highlights the coming row
    run(at(0, 7, 59, 51), at(0, 7, 59, 59));
    // The countdown seconds must not open the player early; only the due second does.
    EXPECT_TRUE(backend->opened.isEmpty());
    tick(at(0, 8, 0, 0));
    // Exactly one file is opened, the row's own bell, at the second the row is due.
    EXPECT_EQ(backend->opened, QStringList{bell});
    EXPECT_TRUE(backend->playing());
    EXPECT_FALSE(f.state().EventNear());
    EXPECT_EQ(f.state().startupCount(), 11);  // a bell that rings first ends the start-up
    EXPECT_EQ(hint(), NextEventHint::rowText(8, 45, 0, "下课"));  // skips Tuesday's row
    EXPECT_EQ(rings(), QStringList{"08:00:00 上课 " + bell});
}

// Day 6 is a Sunday and the row's Sunday flag is off, so the row stays highlighted in the list but
// must neither raise the look-ahead nor ring.
TEST_F(RingSchedulerTest, ARowOffTodayIsHighlightedButNeitherNearNorRung) {
    const QString bell = sound("Music/bell.mp3");
    fill("temp.dat", {makeRow(8, 0, 0, "上课", bell, kSundayOff)});
    Bell& f = startRinging(at(6, 7, 59, 50));
    tick(at(6, 7, 59, 50));
    EXPECT_FALSE(f.state().EventNear());
    EXPECT_EQ(highlighted(), 1);
    // The ticks run five seconds past the row's time to show that no late ring follows either.
    run(at(6, 7, 59, 51), at(6, 8, 0, 5));
    EXPECT_TRUE(rings().isEmpty());
    EXPECT_TRUE(backend->opened.isEmpty());
}

// Day 2 is a Wednesday. Once the 16:00 row has rung, both remaining rows are weekend-only, so the
// hint reports that no event is left today. The highlight still moves to the third row.
TEST_F(RingSchedulerTest, AfterTheLastRowOfTheDayTheHintSaysSo) {
    const QString bell = sound("Music/bell.mp3");
    fill("temp.dat",
         {makeRow(16, 0, 0, "放学", bell, kMonToFri),
          makeRow(17, 0, 0, "周末", bell, {false, false, false, false, false, true, true}),
          makeRow(18, 0, 0, "周末2", bell, {false, false, false, false, false, true, true})});
    startRinging(at(2, 15, 59, 59));
    run(at(2, 15, 59, 59), at(2, 16, 0, 0));
    EXPECT_EQ(hint(), "事件提示：已经是最后一个事件");
    EXPECT_EQ(highlighted(), 3);
}

// The second row names a file that was never created and is due two seconds after the first bell.
// Playback must stop at that second, and the hint must switch to the missing-file text. The row
// stays current, and the file is logged exactly once.
TEST_F(RingSchedulerTest, AMissingFileStopsTheSoundAndKeepsTheHint) {
    const QString bell = sound("Music/bell.mp3");
    fill("temp.dat",
         {makeRow(8, 0, 0, "上课", bell), makeRow(8, 0, 2, "下课", folder.file("Music/gone.mp3")),
          makeRow(9, 0, 0, "later", bell)});
    startRinging(at(0, 8, 0, 0));
    tick(at(0, 8, 0, 0));
    // ASSERT rather than EXPECT, because the checks below only mean something if the first bell
    // really started.
    ASSERT_TRUE(backend->playing());
    const QString before = hint();
    // Before the missing row is due, the hint names it like any other row; the file is only
    // checked when the row rings.
    EXPECT_EQ(before, NextEventHint::rowText(8, 0, 2, "下课"));
    run(at(0, 8, 0, 1), at(0, 8, 0, 2));
    EXPECT_FALSE(backend->playing());
    EXPECT_EQ(hint(), "事件提示：文件不存在，请选择正确的声音文件！");
    EXPECT_EQ(currentEvent(), "下课");
    EXPECT_EQ(log.of("missing-file"), QStringList{folder.file("Music/gone.mp3")});
    // Eight more ticks after the due second prove that a failed row is not retried.
    run(at(0, 8, 0, 3), at(0, 8, 0, 10));  // the second has passed: no second attempt
    EXPECT_EQ(log.of("missing-file").size(), 1);
}

// No tunes() call is made, so the random folder is empty. The random row must stop the first bell
// without opening anything new. Its ring log line carries the reason in place of a file name.
TEST_F(RingSchedulerTest, ARandomRowWithNoTunesStopsTheSoundAndMovesTheHintOn) {
    const QString bell = sound("Music/bell.mp3");
    fill("temp.dat", {makeRow(8, 0, 0, "上课", bell), makeRow(8, 0, 1, "午休", "随机音乐"),
                      makeRow(9, 0, 0, "later", bell)});
    startRinging(at(0, 8, 0, 0));
    run(at(0, 8, 0, 0), at(0, 8, 0, 1));
    EXPECT_FALSE(backend->playing());
    // Only the first row's bell was ever opened.
    EXPECT_EQ(backend->opened.size(), 1);
    EXPECT_EQ(hint(), "事件提示：随机音乐文件夹里没有音乐");  // why it was silent
    EXPECT_EQ(rings().last(), "08:00:01 午休 （随机音乐文件夹里没有音乐）");
}

// At 07:59:52 the row is inside the look-ahead. The empty folder is already reported in the
// countdown hint, before the row is due.
TEST_F(RingSchedulerTest, ARandomRowWithNothingToDrawIsSaidAtItsLookAhead) {
    fill("temp.dat", {makeRow(8, 0, 0, "午休", "随机音乐")});
    Bell& f = startRinging(at(0, 7, 59, 50));
    tick(at(0, 7, 59, 52));
    EXPECT_EQ(f.state().hint(),
              BellState::countdownText(8, "午休") + "（随机音乐文件夹里没有音乐）");
    // At the due second the hint switches from the countdown text to the plain empty-folder text.
    run(at(0, 7, 59, 53), at(0, 8, 0, 0));
    EXPECT_EQ(hint(), "事件提示：随机音乐文件夹里没有音乐");
}

// Five tunes exist, so the folder is not empty. The draw size comes from the config written after
// start-up, which shows it is read when the row rings. A draw size of 0 is reported under its own
// reason.
TEST_F(RingSchedulerTest, ADrawSizeOfZeroIsNamedAsSuchNotAsAnEmptyFolder) {
    tunes(5);
    fill("temp.dat", {makeRow(8, 0, 0, "午休", "随机音乐")});
    startRinging(at(0, 8, 0, 0));
    writeConfig("[Set]\nMusic_SJ=0\n");  // edited by hand while the program runs
    tick(at(0, 8, 0, 0));
    EXPECT_EQ(rings(), QStringList{"08:00:00 午休 （随机播放数目为 0）"});
    EXPECT_FALSE(backend->playing());
}

// Eight tunes are available for a random row at 12:00. Playback plays the drawn list through and
// then stops, even though the hint has already moved to the 13:00 row.
TEST_F(RingSchedulerTest, ARandomPlaylistPlaysToItsEndUnderTheRowThatStartedIt) {
    tunes(8);
    const QString bell = sound("Music/bell.mp3");
    fill("temp.dat", {makeRow(12, 0, 0, "午休", "随机音乐"), makeRow(13, 0, 0, "上课", bell)});
    Bell& f = startRinging(at(0, 12, 0, 0));
    tick(at(0, 12, 0, 0));
    EXPECT_EQ(currentEvent(), "上课");  // the hint moved on to a plain row
    // Four tunes of 3 s each, one after the other, then silence.
    run(at(0, 12, 0, 1), at(0, 12, 0, 30));
    // The opened files matching playlist() prove that every drawn tune was opened in order, none
    // skipped or repeated.
    EXPECT_EQ(backend->opened, f.music().playlist());
    EXPECT_EQ(log.of("playlist-tune").size(), 3);
    EXPECT_FALSE(backend->playing());
    // PlayIndex at 4 or more shows the index went past the last tune rather than wrapping back to
    // the start.
    EXPECT_GE(f.music().PlayIndex, 4);
}

// stop() right after the first tune must end the whole playlist. Twenty idle seconds later,
// nothing further has been opened.
TEST_F(RingSchedulerTest, StopEndsThePlaylist) {
    tunes(8);
    fill("temp.dat", {makeRow(12, 0, 0, "午休", "随机音乐")});
    Bell& f = startRinging(at(0, 12, 0, 0));
    tick(at(0, 12, 0, 0));
    f.stop();
    run(at(0, 12, 0, 1), at(0, 12, 0, 20));
    EXPECT_EQ(backend->opened.size(), 1);
}

// The second drawn tune is deleted while the first plays. The player neither opens it nor skips
// it. PlayIndex stays at 1, and the missing file is logged again on each idle tick: at least five
// times over ten ticks.
TEST_F(RingSchedulerTest, AVanishedPlaylistTuneIsReportedAtEachIdleTickAndNotPassed) {
    tunes(8);
    fill("temp.dat", {makeRow(12, 0, 0, "午休", "随机音乐")});
    Bell& f = startRinging(at(0, 12, 0, 0));
    tick(at(0, 12, 0, 0));
    QFile::remove(f.music().playlist()[1]);
    run(at(0, 12, 0, 1), at(0, 12, 0, 10));
    EXPECT_EQ(backend->opened.size(), 1);
    EXPECT_EQ(f.music().PlayIndex, 1);
    EXPECT_EQ(hint(), "事件提示：文件不存在，请选择正确的声音文件！");
    EXPECT_GE(log.of("missing-file").size(), 5);
}

// The row at 00:00:05 is Tuesday-only. The look-ahead in the last seconds of Monday checks
// Monday's flag, which is off, and the ring after midnight checks Tuesday's, which is on. The
// second half reverses the flags.
TEST_F(RingSchedulerTest, MidnightLookAheadUsesTodayAndTheRingTheNewDay) {
    const QString bell = sound("Music/bell.mp3");
    const std::array<bool, 7> tuesdayOnly{false, true, false, false, false, false, false};
    // This table file is the one ringing reads after the test switches ringing on.
    fill("temp.dat", {makeRow(0, 0, 5, "早", bell, tuesdayOnly)});
    Bell& f = startRinging(at(0, 23, 59, 50));
    run(at(0, 23, 59, 50), at(0, 23, 59, 59));
    EXPECT_FALSE(f.state().EventNear());  // Monday's flag is off
    run(at(1, 0, 0, 0), at(1, 0, 0, 5));
    EXPECT_EQ(rings().size(), 1);  // Tuesday's is on

    // The other way round: near on Monday evening, not due on Tuesday, and cleared after.
    fill("dongqing.dat", {makeRow(0, 0, 5, "早", bell, kMondayOnly)});
    // The run mode can only change with ringing off. Mode 2 opens dongqing.dat, filled just above
    // with the Monday-only copy of the row.
    f.switchRinging(false, "box");
    f.selectRunMode(2);
    f.switchRinging(true, "box");
    // Day 7 is the following Monday. Five seconds before midnight, the row is ten seconds away and
    // Monday's flag is on, so the look-ahead turns on.
    tick(at(7, 23, 59, 55));
    EXPECT_TRUE(f.state().EventNear());
    // The look-ahead stays on through the row's second on Tuesday, but the row does not ring,
    // because Tuesday's flag is off in this table.
    run(at(7, 23, 59, 56), at(8, 0, 0, 5));
    EXPECT_TRUE(f.state().EventNear());
    // One second past the row's time, the stale look-ahead is cleared; the ring count still holds
    // only Tuesday's ring from the first half.
    tick(at(8, 0, 0, 6));
    EXPECT_FALSE(f.state().EventNear());
    EXPECT_EQ(rings().size(), 1);
}

// With no fill() the table has no rows. A minute of ticks must raise no look-ahead, no ring and no
// error dialog.
TEST_F(RingSchedulerTest, AnEmptyTableRingsNothing) {
    Bell& f = startRinging(at(0, 8, 0, 0));
    run(at(0, 8, 0, 0), at(0, 8, 1, 0));
    EXPECT_FALSE(f.state().EventNear());
    EXPECT_TRUE(rings().isEmpty());
    EXPECT_TRUE(dialogs.errors.isEmpty());
}

// The player has never been opened before the first ring. Neither the idle ticks before 08:00:05
// nor those after it may raise an error.
TEST_F(RingSchedulerTest, RingsBeforeThePlayerWasEverOpenedAndIdleTicksStayQuiet) {
    const QString bell = sound("Music/bell.mp3");
    fill("temp.dat", {makeRow(8, 0, 5, "上课", bell)});
    Bell& f = startRinging(at(0, 8, 0, 0));
    ASSERT_FALSE(f.player().isOpen());
    run(at(0, 8, 0, 0), at(0, 8, 0, 10));
    EXPECT_EQ(rings().size(), 1);
    EXPECT_TRUE(dialogs.errors.isEmpty());
}

// The table for run mode 1 is deleted, so selecting that mode fails and shows an error box, which
// guard.run absorbs. Ringing can still be switched on. The ring timer then reports the closed
// table once, not on every tick.
TEST_F(RingSchedulerTest, AClosedTableIsReportedOnceUntilATableOpens) {
    QFile::remove(dataFile("xiaqing.dat"));
    const QString bell = sound("Music/bell.mp3");
    fill("temp.dat", {makeRow(8, 0, 5, "上课", bell)});
    Bell& f = start();
    guard.run([&f] { f.selectRunMode(1); });  // its table is missing: the error box
    ASSERT_FALSE(f.table().isOpen());
    // Clearing the dialogs here means the counts below see only errors raised after the failed
    // mode switch.
    dialogs.errors.clear();
    f.switchRinging(true, "box");  // the switch itself goes through, and is written down
    EXPECT_EQ(dialogs.errors.size(), 0);
    EXPECT_EQ(log.of("ringing").last(), "on box");
    // Four ticks with no open table yield exactly one error dialog.
    run(at(0, 8, 0, 0), at(0, 8, 0, 3));
    EXPECT_EQ(dialogs.errors.size(), 1);  // the ring timer says it once
    f.switchRinging(false, "box");
    // Mode 0 opens temp.dat, which holds the row due at 08:00:05, so the next ticks ring it. The
    // earlier error is not raised again.
    f.selectRunMode(0);
    f.switchRinging(true, "box");
    run(at(0, 8, 0, 4), at(0, 8, 0, 6));
    EXPECT_EQ(rings().size(), 1);
    EXPECT_EQ(dialogs.errors.size(), 1);
}

// The first row is due at 08:00:00, but the next tick comes at 08:00:02. The row still rings,
// logged under its scheduled time. Repeated or backward ticks after it must not ring it again.
TEST_F(RingSchedulerTest, LateTicksRingLateAndRepeatedOrBackSteppedSecondsNeverTwice) {
    const QString bell = sound("Music/bell.mp3");
    fill("temp.dat",
         {makeRow(8, 0, 0, "a", bell), makeRow(8, 1, 0, "b", bell), makeRow(8, 2, 0, "c", bell)});
    startRinging(at(0, 7, 59, 57));
    tick(at(0, 7, 59, 57));
    // The five-second gap is short enough to count as a late tick rather than a clock jump.
    tick(at(0, 8, 0, 2));  // the event loop was busy for five seconds
    EXPECT_EQ(rings(), QStringList{"08:00:00 a " + bell});
    tick(at(0, 8, 0, 2));  // a second tick in the same second
    tick(at(0, 8, 0, 1));  // the clock stepped back
    tick(at(0, 8, 0, 0));
    run(at(0, 8, 0, 1), at(0, 8, 0, 30));
    EXPECT_EQ(rings().size(), 1);

    // Row b at 08:01:00 rings once here. The clock then steps back two seconds, and the seconds up
    // to 08:01:01 are ticked again.
    run(at(0, 8, 0, 55), at(0, 8, 1, 0));
    tick(at(0, 8, 0, 58));  // stepped back across the ring
    run(at(0, 8, 0, 59), at(0, 8, 1, 1));
    // Two rings in all: a and b, each once, with no repeat of b after the back-step.
    EXPECT_EQ(rings().size(), 2);
}

// A tick jumps 41 minutes, from 07:59:00 to 08:40:00. Rows a and b fall inside the gap and are
// logged as missed instead of ringing late, with one clock-jump line for the gap. Row c still
// rings normally at 09:00.
TEST_F(RingSchedulerTest, ALongGapLogsMissedRowsInsteadOfRingingThemLate) {
    const QString bell = sound("Music/bell.mp3");
    fill("temp.dat",
         {makeRow(8, 0, 0, "a", bell), makeRow(8, 30, 0, "b", bell), makeRow(9, 0, 0, "c", bell)});
    startRinging(at(0, 7, 59, 0));
    tick(at(0, 7, 59, 0));
    tick(at(0, 8, 40, 0));  // resumed from suspend
    EXPECT_TRUE(rings().isEmpty());
    // Each missed line pairs the row's scheduled timestamp with its event.
    EXPECT_EQ(log.of("missed"), (QStringList{"2026-12-07T08:00:00 a", "2026-12-07T08:30:00 b"}));
    EXPECT_EQ(log.of("clock-jump").size(), 1);
    run(at(0, 8, 59, 59), at(0, 9, 0, 0));
    EXPECT_EQ(rings().size(), 1);
    // A big step back starts afresh too: the rows ring again at their new times.
    tick(at(0, 7, 59, 59));
    tick(at(0, 8, 0, 0));
    EXPECT_EQ(rings().size(), 2);
}

// The table is closed from 08:00:00 to 08:00:40, and rows a and b fall in that span. The reopening
// tick logs the closed span once and the two rows as missed. It writes no clock-jump line,
// although the tick follows a forty-second gap.
TEST_F(RingSchedulerTest, AClosedTablePeriodIsLoggedOnceAsSuchNotAsAClockJump) {
    const QString bell = sound("Music/bell.mp3");
    fill("temp.dat",
         {makeRow(8, 0, 5, "a", bell), makeRow(8, 0, 30, "b", bell), makeRow(8, 0, 45, "c", bell)});
    Bell& f = startRinging(at(0, 8, 0, 0));
    tick(at(0, 8, 0, 0));
    f.table().close();
    // Twenty ticks with the table closed must neither ring nor count as a jump.
    run(at(0, 8, 0, 1), at(0, 8, 0, 20));
    f.table().open(QStringLiteral("temp.dat"));
    tick(at(0, 8, 0, 40));
    EXPECT_EQ(log.of("table-closed"), QStringList{"2026-12-07T08:00:00 -> 2026-12-07T08:00:40"});
    EXPECT_EQ(log.of("missed"), (QStringList{"2026-12-07T08:00:05 a", "2026-12-07T08:00:30 b"}));
    EXPECT_TRUE(log.of("clock-jump").isEmpty());
    run(at(0, 8, 0, 41), at(0, 8, 0, 46));
    // Row c is due after the table reopens, so it rings on time as the only ring.
    EXPECT_EQ(rings(), QStringList{"08:00:45 c " + bell});
}

// Switching ringing off during the ten-second look-ahead must clear EventNear at once, not at the
// row's time.
TEST_F(RingSchedulerTest, SwitchingOffInTheLastTenSecondsClearsEventNear) {
    const QString bell = sound("Music/bell.mp3");
    fill("temp.dat", {makeRow(8, 0, 0, "a", bell)});
    Bell& f = startRinging(at(0, 7, 59, 50));
    tick(at(0, 7, 59, 50));
    ASSERT_TRUE(f.state().EventNear());
    f.switchRinging(false, "box");
    EXPECT_FALSE(f.state().EventNear());
}

}  // namespace

namespace {

// Ringing starts at 07:59:56. The first row is 4 seconds away and the second 12, so the look-ahead
// names the nearer one. Right after the first row rings, the second is 7 seconds away and becomes
// the near row.
TEST_F(RingSchedulerTest, SwitchedOnInsideTheLastTenSecondsTheNearerRowIsTheComingOne) {
    const QString bell = sound("Music/bell.mp3");
    fill("temp.dat", {makeRow(8, 0, 0, "上课", bell), makeRow(8, 0, 8, "下课", bell)});
    Bell& f = startRinging(at(0, 7, 59, 56));
    tick(at(0, 7, 59, 56));
    EXPECT_TRUE(f.state().EventNear());
    EXPECT_EQ(f.state().nearName(), "上课");
    EXPECT_EQ(f.state().nearAt(), at(0, 8, 0, 0));
    run(at(0, 7, 59, 57), at(0, 8, 0, 1));
    // Right after the bell, the next row, eight seconds on, is the coming one.
    EXPECT_TRUE(f.state().EventNear());
    EXPECT_EQ(f.state().nearName(), "下课");
}

// The window over the bell after a crash: shown or hidden as it was, the box as ringing is.
using RingWindowTest = SchedulerFixture;

// Started again by the supervisor after a crash, the program takes up where it was.
TEST_F(RingWindowTest, AfterACrashRingingResumesAndTheBellDueMeanwhileRingsLate) {
    // Bell rows at 08:00:03 and 08:00:06 bracket the restart time of 08:00:04, with the crash at
    // 08:00:01.
    const QString bell = sound("Music/bell.mp3");
    fill("temp.dat", {makeRow(8, 0, 3, "上课", bell), makeRow(8, 0, 6, "下课", bell)});
    writeConfig("[Set]\nAuto_Play=0\n");  // the box was ticked by hand, not remembered
    // The same resume is checked with the window shown and hidden. Both passes must still ring and
    // skip the start-up tune.
    for (const bool hidden : {false, true}) {
        SCOPED_TRACE(hidden);
        clock.set(at(0, 8, 0, 4));
        TForm1& f = start();
        // The resume state says ringing was on. The row at 08:00:03 fell between the crash and the
        // restart, so the restarted program owes it.
        f.resume(ResumeState{true, hidden}, at(0, 8, 0, 1));  // crashed at 08:00:01
        f.showAtStart();
        EXPECT_EQ(f.isVisible(), !hidden);
        EXPECT_TRUE(f.chk1->isChecked());
        EXPECT_EQ(f.bell().state().startupCount(), 11);  // no wait, no start-up tune
        // The first tick after the restart rings the overdue row late, under its scheduled time.
        tick(at(0, 8, 0, 4));                            // the restarted program's first tick
        EXPECT_EQ(rings(), QStringList{"08:00:03 上课 " + bell});
        run(at(0, 8, 0, 5), at(0, 8, 0, 6));
        EXPECT_EQ(rings().size(), 2);
        EXPECT_TRUE(log.of("startup-tune").isEmpty());
        // The form and the log are reset, so the second pass compares rings() from an empty log.
        form.reset();
        log.lines.clear();
    }
}

// A crash before the start-up was over (no display or sound server yet at login) starts over:
// the restarted program switches ringing on as the start-up would have.
TEST_F(RingWindowTest, AfterACrashInTheStartUpTheStartUpRunsAgain) {
    const QString bell = sound("Music/bell.mp3");
    // This file is created only so that a start-up tune file exists; the resumed start-up must
    // still be able to run.
    sound("sys.mp3");
    fill("temp.dat", {makeRow(8, 0, 10, "上课", bell)});
    writeConfig("[Set]\nAuto_Play=1\n");
    clock.set(at(0, 8, 0, 0));
    TForm1& f = start();
    // The resume state's started flag is false and ringing was off. The start-up therefore runs
    // again, and with Auto_Play=1 it switches ringing on within four clock ticks.
    f.resume(ResumeState{false, false, false}, at(0, 7, 59, 59));
    for (int s = 1; s <= 4; ++s) {
        clockTick(at(0, 8, 0, s));
    }
    EXPECT_TRUE(f.chk1->isChecked());
    EXPECT_EQ(log.of("ringing"), QStringList{"on start-up"});
    EXPECT_EQ(log.of("resume"), QStringList{"start-up"});
    // Once the start-up has switched ringing on, the row at 08:00:10 rings normally.
    run(at(0, 8, 0, 5), at(0, 8, 0, 10));
    EXPECT_EQ(rings(), QStringList{"08:00:10 上课 " + bell});
}

// Each of three flag combinations must survive a save and load. An older one-line file reads with
// started set. A missing file and a truncated one both read as no state.
TEST(ResumeStateTest, SavedStateReadsBackAndAnythingElseReadsAsNone) {
    TempDir dir;
    for (const ResumeState state : {ResumeState{true, false, true}, ResumeState{false, true, true},
                                    ResumeState{false, false, false}}) {
        ASSERT_TRUE(state.save(dir.file("state")));
        const std::optional<ResumeState> back = ResumeState::load(dir.file("state"));
        ASSERT_TRUE(back.has_value());
        EXPECT_EQ(back->ringing, state.ringing);
        EXPECT_EQ(back->hidden, state.hidden);
        EXPECT_EQ(back->started, state.started);
    }
    dir.write("older", "R10\n");  // written by a version that saved only after its start-up
    ASSERT_TRUE(ResumeState::load(dir.file("older")).has_value());
    EXPECT_TRUE(ResumeState::load(dir.file("older"))->started);
    EXPECT_FALSE(ResumeState::load(dir.file("missing")).has_value());
    // A file cut short must read as no state at all rather than as partly filled flags.
    dir.write("damaged", "R1");
    EXPECT_FALSE(ResumeState::load(dir.file("damaged")).has_value());
}

}  // namespace
