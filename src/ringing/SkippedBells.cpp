#include "ringing/SkippedBells.h"

#include <algorithm>

#include "calendar/SchoolCalendar.h"
#include "core/EventLog.h"
#include "core/TimeOfDay.h"
#include "ringing/BellState.h"
#include "ringing/NextEventHint.h"
#include "schedule/ScheduleTable.h"

SkippedBells::SkippedBells(const ScheduleTable& table, const SchoolCalendar& calendar,
                           NextEventHint& hint, const BellState& state, EventLog& log)
    : table_(table), calendar_(calendar), hint_(hint), state_(state), log_(log) {}

void SkippedBells::second(const QDateTime& second) {
    if (!table_.isOpen() || calendar_.holidayOn(second.date()) != nullptr) {
        return;
    }
    // The rows are in time order: the row of this second, if any, found without moving the
    // highlighted row, which someone may be editing.
    const std::vector<ScheduleRow>& rows = table_.rows();
    const int t = tod::seconds(second.time());
    const auto row = std::lower_bound(
        rows.begin(), rows.end(), t, [](const ScheduleRow& r, int v) { return r.timeOfDay() < v; });
    if (row == rows.end() || row->timeOfDay() != t ||
        !row->ringsOn(calendar_.ringDay(second.date()))) {
        return;
    }
    log_.write(QStringLiteral("skipped"),
               tod::hms(second.time()) + QLatin1Char(' ') + row->event + QLatin1Char(' ') +
                   (state_.startupOver() ? QStringLiteral("自动播放未开启")
                                         : QStringLiteral("程序正在启动")));
    hint_.ShowHintAfter(second);
}
