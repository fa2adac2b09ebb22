/*
 * Checks that WakeTime::next finds the first bell of the next ringing day after today and the wake
 * time set earlier by a lead in minutes, and checks dayText's formatting. The helpers build
 * calendar entries (holidays, make-up days that ring as a given weekday, and switches of run mode
 * on a given date), and tableOf stands in for each mode's timetable. next is given the table
 * reader as a function, which lets the second test count how often each mode is read and make one
 * mode's read throw.
 */
#include <gtest/gtest.h>

#include "QtPrint.h"
#include "calendar/SchoolCalendar.h"
#include "core/AppError.h"
#include "schedule/ScheduleFixture.h"
#include "system/WakeTime.h"

namespace {

// 2026-12-07 is a Monday.
QDateTime at(const char* day, const char* time) {
    // QTime::fromString with its default format parses "HH:mm:ss", for example "07:40:00".
    return QDateTime(QDate::fromString(QString::fromLatin1(day), Qt::ISODate),
                     QTime::fromString(QString::fromLatin1(time)));
}

CalendarEntry holiday(const char* from, const char* to) {
    CalendarEntry e;
    e.kind = CalendarEntry::Kind::Holiday;
    e.from = QDate::fromString(QString::fromLatin1(from), Qt::ISODate);
    e.to = QDate::fromString(QString::fromLatin1(to), Qt::ISODate);
    return e;
}

// The weekday is the one the day rings as, and 1 is Monday: the make-up Saturday case expects
// Monday's 07:50 bell.
CalendarEntry makeup(const char* day, int weekday) {
    CalendarEntry e = holiday(day, day);
    e.kind = CalendarEntry::Kind::Makeup;
    e.weekday = weekday;
    return e;
}

// A one-day Switch entry carries the run mode that takes effect from that date.
CalendarEntry change(const char* day, int runMode) {
    CalendarEntry e = holiday(day, day);
    e.kind = CalendarEntry::Kind::Switch;
    e.runMode = runMode;
    return e;
}

// The temporary table rings school days from 07:50, the summer one from 07:20, the winter one
// from 08:00; a table of mode 9 holds only a bell just after midnight on Tuesdays.
std::vector<ScheduleRow> tableOf(int runMode) {
    // Modes with no case give an empty table, so mode 5 in the "empty table" case can never find a
    // bell.
    switch (runMode) {
        case 0:
            return {makeRow(7, 50, 0, "上课", "a.mp3", kMonToFri),
                    makeRow(9, 0, 0, "周末活动", "b.mp3",
                            {false, false, false, false, false, true, true}),
                    makeRow(10, 0, 0, "课间", "b.mp3", kMonToFri)};
        case 1:
            return {makeRow(7, 20, 0, "夏季上课", "a.mp3", kMonToFri)};
        case 2:
            return {makeRow(8, 0, 0, "冬季上课", "a.mp3", kMonToFri)};
        case 9:
            return {makeRow(0, 30, 0, "午夜", "a.mp3",
                            {false, true, false, false, false, false, false})};
        default:
            return {};
    }
}

TEST(WakeTimeTest, TheNextSchoolDaysFirstBellLessTheLead) {
    // The temporary table's weekend row is taken out, so Saturday and Sunday ring nothing.
    const auto schoolDays = [](int mode) {
        // Without this erase, a Friday evening would wake for the 09:00 Saturday row instead of
        // Monday.
        std::vector<ScheduleRow> rows = tableOf(mode);
        std::erase_if(rows, [](const ScheduleRow& r) { return r.event == "周末活动"; });
        return rows;
    };
    // lead is in minutes subtracted from the bell, for example 07:50 - 10 = 07:40. In the late
    // cases the Tuesday 00:30 bell less 60 minutes is 23:30, which has passed by 23:50, so the
    // wake is two minutes after now (23:52). At 00:29 that bell is too close, so the next
    // Tuesday's bell is chosen, with a wake at 23:30 on 12-14. A holiday through 01-06 leaves
    // 01-07, 31 days ahead, within the horizon, while one through 01-07 leaves nothing.
    const struct {
        const char* name;
        QDateTime now;
        std::vector<CalendarEntry> calendar;
        int runMode;
        int lead;
        QDateTime wake;  // invalid: none
        const char* event;
    } cases[] = {
        {"a weekday evening: tomorrow",
         at("2026-12-07", "17:30:00"),
         {},
         0,
         10,
         at("2026-12-08", "07:40:00"),
         "上课"},
        {"today's bells still to come: tomorrow all the same",
         at("2026-12-07", "06:00:00"),
         {},
         0,
         10,
         at("2026-12-08", "07:40:00"),
         "上课"},
        {"Friday: Monday",
         at("2026-12-11", "17:30:00"),
         {},
         0,
         10,
         at("2026-12-14", "07:40:00"),
         "上课"},
        {"Monday before a Tuesday holiday: Wednesday",
         at("2026-12-07", "17:30:00"),
         {holiday("2026-12-08", "2026-12-08")},
         0,
         10,
         at("2026-12-09", "07:40:00"),
         "上课"},
        {"a holiday week",
         at("2026-12-11", "17:30:00"),
         {holiday("2026-12-14", "2026-12-18")},
         0,
         10,
         at("2026-12-21", "07:40:00"),
         "上课"},
        {"a make-up Saturday rings as Monday",
         at("2026-12-11", "17:30:00"),
         {makeup("2026-12-12", 1)},
         0,
         10,
         at("2026-12-12", "07:40:00"),
         "上课"},
        {"a switch to winter on Wednesday",
         at("2026-12-08", "17:30:00"),
         {change("2026-12-09", 2)},
         1,
         30,
         at("2026-12-09", "07:30:00"),
         "冬季上课"},
        {"the days before a coming switch keep today's table",
         at("2026-12-07", "17:30:00"),
         {change("2026-12-09", 2)},
         1,
         30,
         at("2026-12-08", "06:50:00"),
         "夏季上课"},
        {"a switch dated today is carried out already (or overruled)",
         at("2026-12-07", "17:30:00"),
         {change("2026-12-07", 2)},
         1,
         30,
         at("2026-12-08", "06:50:00"),
         "夏季上课"},
        {"a lead that crosses midnight",
         at("2026-12-07", "17:30:00"),
         {},
         9,
         60,
         at("2026-12-07", "23:30:00"),
         "午夜"},
        {"too late for the lead: as soon as the PC is surely off",
         at("2026-12-07", "23:50:00"),
         {},
         9,
         60,
         at("2026-12-07", "23:52:00"),
         "午夜"},
        {"too late for the bell: the next week's",
         at("2026-12-08", "00:29:00"),
         {},
         9,
         60,
         at("2026-12-14", "23:30:00"),
         "午夜"},
        {"an empty table: none", at("2026-12-07", "17:30:00"), {}, 5, 10, QDateTime(), ""},
        {"holidays past the horizon: none",
         at("2026-12-07", "17:30:00"),
         {holiday("2026-12-08", "2027-01-07")},
         0,
         10,
         QDateTime(),
         ""},
        {"the last day within the horizon",
         at("2026-12-07", "17:30:00"),
         {holiday("2026-12-08", "2027-01-06")},
         0,
         10,
         at("2027-01-07", "07:40:00"),
         "上课"},
    };
    // Each case builds its own calendar, so entries never leak from one case into the next.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const SchoolCalendar calendar(c.calendar);
        const std::optional<WakeTime> wake =
            WakeTime::next(c.now, calendar, c.runMode, schoolDays, c.lead);
        if (!c.wake.isValid()) {
            // The streamed message is built only when the expectation fails, which is when a wake
            // exists.
            EXPECT_FALSE(wake.has_value()) << wake->at.toString().toStdString();
            continue;
        }
        ASSERT_TRUE(wake.has_value());
        EXPECT_EQ(wake->at, c.wake);
        EXPECT_EQ(wake->event, QString::fromUtf8(c.event));
        // The wake always falls before the bell it serves.
        EXPECT_GT(wake->firstBell, wake->at);
    }
}

// A switch on 12-20 splits the horizon into mode 0 before that date and mode 2 from it. Even
// though every day is searched, each table is read exactly once and mode 1 not at all.
TEST(WakeTimeTest, EachTableIsReadOnceAndAnUnreadableOneIsAnError) {
    // Empty tables before and after a switch: every day of the horizon is looked at.
    std::map<int, int> reads;
    const SchoolCalendar calendar({change("2026-12-20", 2)});
    const auto empty = [&](int mode) {
        ++reads[mode];
        return std::vector<ScheduleRow>{};
    };
    EXPECT_FALSE(WakeTime::next(at("2026-12-07", "17:00:00"), calendar, 0, empty, 10));
    EXPECT_EQ(reads, (std::map<int, int>{{0, 1}, {2, 1}}));

    const auto broken = [](int mode) -> std::vector<ScheduleRow> {
        if (mode == 2) {
            throw AppError("无法打开 dongqing.dat");
        }
        return {};
    };
    // An AppError thrown by the reader for mode 2 propagates out of next instead of being taken as
    // an empty table.
    EXPECT_THROW(WakeTime::next(at("2026-12-07", "17:00:00"), calendar, 0, broken, 10), AppError);
}

TEST(WakeTimeTest, TheDayIsNamedAsTheWindowShowsIt) {
    // The seconds are dropped rather than rounded: 23:05:59 shows as 23:05.
    EXPECT_EQ(WakeTime::dayText(at("2026-12-09", "07:40:00")), "12月9日 星期三 07:40");
    EXPECT_EQ(WakeTime::dayText(at("2027-01-03", "23:05:59")), "1月3日 星期日 23:05");
}

}  // namespace
