#pragma once

#include <QDateTime>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "schedule/ScheduleRow.h"

class SchoolCalendar;

// When a PC switched off now should switch itself on: before the first bell of the next school
// day, the first day after today on which a row rings. A holiday rings nothing, a make-up day
// rings as the weekday it stands for, and from a calendar switch date on the table of the run
// mode it switches to rings (with today's weather); before it, the table of today's run mode.
struct WakeTime {
    QDateTime at;         // when the PC switches itself on
    QDateTime firstBell;  // the bell it is switched on for
    QString event;

    // How far ahead it looks; nothing to ring in that time sets no wake-up.
    static constexpr int kDays = 31;
    // A wake-up is at least this far ahead of the shutdown, so the PC is off when it comes.
    static constexpr int kMinimumAheadSeconds = 120;

    // The rows of the table of a run mode (0 临时, 1 夏季, 2 冬季); may throw AppError.
    using RowsFor = std::function<std::vector<ScheduleRow>(int runMode)>;

    // The wake-up `leadMinutes` before the next school day's first bell; when that would be less
    // than kMinimumAheadSeconds from now, as soon after as that allows, if still before the bell.
    static std::optional<WakeTime> next(const QDateTime& now, const SchoolCalendar& calendar,
                                        int runMode, const RowsFor& rowsFor, int leadMinutes);

    // "12月9日 星期三 07:40"
    static QString dayText(const QDateTime& at);
};
