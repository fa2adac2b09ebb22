/*
 * Tests NextEventHint, which writes the next-event text, and the id of the row it names, into
 * BellState. It finds that row either by comparing the fake clock's time of day with the schedule
 * rows, or by looking past a row that has just rung. The fixture opens rows written into a data
 * folder, and hintAt sets the clock's time before asking for the hint by clock.
 */
#include "ringing/NextEventHint.h"

#include <gtest/gtest.h>

#include "calendar/SchoolCalendar.h"
#include "fakes/FakeClock.h"
#include "ringing/BellState.h"
#include "schedule/ScheduleFixture.h"

namespace {

// Per-day flags: rows with kWeekdays ring on the fixture's Monday but not on the Saturday used
// below, and rows with kNever ring on no day.
constexpr std::array<bool, 7> kWeekdays{true, true, true, true, true, false, false};
constexpr std::array<bool, 7> kNever{false, false, false, false, false, false, false};

struct NextEventHintTest : ::testing::Test {
    DataFolder data;
    ScheduleTable table;
    FakeClock clock{QDateTime(QDate(2026, 12, 7), QTime(8, 0, 0))};  // a Monday
    BellState state;
    SchoolCalendar calendar;
    NextEventHint hint{table, clock, calendar, state};

    void open(const std::vector<ScheduleRow>& rows) {
        data.fill("temp.dat", rows);
        table.setFolder(data.path());
        table.open("temp.dat");
    }
    // Ids come from the opened table, so the tests compare against what the table stored instead
    // of assuming values.
    qint64 idOf(int index) const { return table.rows().at(static_cast<size_t>(index)).id; }
    QString hintAt(int h, int m, int s) {
        clock.setTime(QTime(h, m, s));
        hint.ShowHintByClock();
        return state.hint();
    }
};

TEST_F(NextEventHintTest, TextsCarryTheirSpacesExactly) {
    // Hour, minute and second are unpadded, and each is followed by a space before its unit, so 8,
    // 5, 0 gives 8 时5 分0 秒.
    EXPECT_EQ(NextEventHint::rowText(8, 5, 0, "上课"),
              "事件提示：下一个事件 8 时5 分0 秒 <<<上课>>>");
    EXPECT_EQ(NextEventHint::rowText(12, 30, 15, "下课"),
              "事件提示：下一个事件 12 时30 分15 秒 <<<下课>>>");
}

TEST_F(NextEventHintTest, ByClockNamesTheFirstRowStrictlyLater) {
    open({makeRow(8, 0, 0, "上课"), makeRow(8, 45, 0, "下课"), makeRow(16, 0, 0, "放学")});
    EXPECT_EQ(hintAt(7, 0, 0), NextEventHint::rowText(8, 0, 0, "上课"));
    // A row exactly at the current second counts as past, so at 8:00:00 the 8:45 row is named.
    EXPECT_EQ(hintAt(8, 0, 0), NextEventHint::rowText(8, 45, 0, "下课"));  // not the row at now
    EXPECT_EQ(state.rowLookedAt(), idOf(1));
    EXPECT_EQ(table.recNo(), 1);  // the table's current row is the list's, never moved here
    EXPECT_EQ(hintAt(15, 59, 59), NextEventHint::rowText(16, 0, 0, "放学"));
    // At or after the last row's time, the hint says there is no later event and the looked-at id
    // drops to 0.
    EXPECT_EQ(hintAt(16, 0, 0), "事件提示：已经是最后一个事件");
    EXPECT_EQ(state.rowLookedAt(), 0);  // past the last row
    EXPECT_EQ(hintAt(23, 59, 59), "事件提示：已经是最后一个事件");
}

TEST_F(NextEventHintTest, ByClockIgnoresWeekdaysAndHandlesAnEmptyTable) {
    open({makeRow(7, 50, 0, "a", "/x.mp3", kWeekdays), makeRow(8, 0, 0, "off", "/x.mp3", kNever),
          makeRow(8, 45, 0, "b", "/x.mp3", kWeekdays)});
    // By clock, the row that rings on no day is still named at 7:55, unlike the hint given after a
    // ring.
    EXPECT_EQ(hintAt(7, 55, 0), NextEventHint::rowText(8, 0, 0, "off"));
    open({});
    EXPECT_EQ(hintAt(7, 0, 0), "事件提示：已经是最后一个事件");
}

TEST_F(NextEventHintTest, AfterRingSkipsRowsThatAreOffToday) {
    open({makeRow(7, 50, 0, "a", "/x.mp3", kWeekdays), makeRow(8, 0, 0, "off", "/x.mp3", kNever),
          makeRow(8, 45, 0, "b", "/x.mp3", kWeekdays),
          makeRow(17, 0, 0, "weekend", "/x.mp3", {false, false, false, false, false, true, true})});
    // After row 0 rings, row 1 is skipped because it is off on Monday, so row 2 is named.
    hint.ShowHintAfterRing(idOf(0));
    EXPECT_EQ(state.hint(), NextEventHint::rowText(8, 45, 0, "b"));
    EXPECT_EQ(state.rowLookedAt(), idOf(2));
    hint.ShowHintAfterRing(idOf(2));  // after the last row that rings on Monday
    EXPECT_EQ(state.hint(), "事件提示：已经是最后一个事件");
    EXPECT_EQ(state.rowLookedAt(), 0);

    // On Saturday, the weekend row is the next row that rings after row 2.
    clock.set(QDateTime(QDate(2026, 12, 12), QTime(8, 0, 0)));  // Saturday
    hint.ShowHintAfterRing(idOf(2));
    EXPECT_EQ(state.hint(), NextEventHint::rowText(17, 0, 0, "weekend"));
}

TEST_F(NextEventHintTest, AClosedTableKeepsTheOldText) {
    // Whoever closed the table says so; switching ringing on over it must still go through.
    state.setNextEvent("old");
    // No table was opened. The call must not throw, and it leaves the earlier text in place.
    EXPECT_NO_THROW(hint.ShowHintByClock());
    EXPECT_EQ(state.hint(), "old");
}

}  // namespace
