/*
 * Finds the next wake-up by walking forward from tomorrow through up to kDays days. Holidays are
 * skipped, and so are days whose table has no bell for that day. The first remaining day gives a
 * time `leadMinutes` before its earliest bell, but never sooner than kMinimumAheadSeconds from
 * now. dayText formats such a time for display.
 */
#include "system/WakeTime.h"

#include <map>

#include "calendar/SchoolCalendar.h"
#include "core/TimeOfDay.h"

std::optional<WakeTime> WakeTime::next(const QDateTime& now, const SchoolCalendar& calendar,
                                       int runMode, const RowsFor& rowsFor, int leadMinutes) {
    const QDate today = now.date();
    std::map<int, std::vector<ScheduleRow>> tables;  // each table read once
    // Tables are cached by run mode, so rowsFor runs at most once per mode however many days are
    // tried.
    const auto rowsOf = [&](int mode) -> const std::vector<ScheduleRow>& {
        auto found = tables.find(mode);
        if (found == tables.end()) {
            found = tables.emplace(mode, rowsFor(mode)).first;
        }
        return found->second;
    };
    const QDateTime earliest = now.addSecs(kMinimumAheadSeconds);
    for (int ahead = 1; ahead <= kDays; ++ahead) {
        const QDate day = today.addDays(ahead);
        const int ringDay = calendar.ringDay(day);
        if (ringDay == 0) {
            continue;  // a holiday
        }
        // A switch dated today or earlier has been carried out already (or overridden by hand).
        const CalendarEntry* change = calendar.switchInForce(day);
        // A switch whose start date is still after today applies to that day; otherwise the
        // current runMode does.
        const int mode = change != nullptr && change->from > today ? change->runMode : runMode;
        const ScheduleRow* first = nullptr;
        for (const ScheduleRow& row : rowsOf(mode)) {
            // The strict less-than keeps the earlier-listed row when two rows share a time.
            if (row.ringsOn(ringDay) &&
                (first == nullptr || row.timeOfDay() < first->timeOfDay())) {
                first = &row;
            }
        }
        if (first == nullptr) {
            continue;
        }
        const QDateTime bell(day, QTime(first->hour, first->minute, first->second));
        // Example: a bell at 07:50 with a lead of 10 gives 07:40. If `earliest` is 07:45, the
        // result is 07:45. If `earliest` is 07:50 or later, the day is skipped.
        const QDateTime at = std::max(bell.addSecs(-60LL * leadMinutes), earliest);
        if (at < bell) {
            return WakeTime{at, bell, first->event};
        }
    }
    return std::nullopt;
}

QString WakeTime::dayText(const QDateTime& at) {
    // Example: "12月9日 星期三 07:40", with the month and day written without leading zeros.
    return QStringLiteral("%1月%2日 星期%3 %4")
        .arg(at.date().month())
        .arg(at.date().day())
        .arg(tod::dayChar(at.date().dayOfWeek()), at.time().toString(QStringLiteral("HH:mm")));
}
