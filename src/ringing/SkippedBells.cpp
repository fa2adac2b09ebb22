#include "ringing/SkippedBells.h"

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
    // Found in the rows, without moving the highlighted row, which someone may be editing.
    const ScheduleRow* row = rows::at(table_.rows(), tod::seconds(second.time()));
    if (row == nullptr || !row->ringsOn(calendar_.ringDay(second.date()))) {
        return;
    }
    log_.write(QStringLiteral("skipped"),
               tod::hms(second.time()) + QLatin1Char(' ') + row->event + QLatin1Char(' ') +
                   (state_.startupOver() ? QStringLiteral("自动播放未开启")
                                         : QStringLiteral("程序正在启动")));
    hint_.ShowHintAfter(second);
}
