#pragma once

#include <QDateTime>

class BellState;
class EventLog;
class NextEventHint;
class SchoolCalendar;
class ScheduleTable;

// While automatic ringing is off, a bell's second passes in silence: each one is written in the
// log with why ("skipped 08:00:00 上课 自动播放未开启"), and the hint line goes on to the next bell
// instead of naming one that has passed. A holiday's bells were never to ring and are not said.
class SkippedBells {
  public:
    SkippedBells(const ScheduleTable& table, const SchoolCalendar& calendar, NextEventHint& hint,
                 const BellState& state, EventLog& log);

    // A second of the clock seen while ringing is off.
    void second(const QDateTime& second);

  private:
    const ScheduleTable& table_;
    const SchoolCalendar& calendar_;
    NextEventHint& hint_;
    const BellState& state_;
    EventLog& log_;
};
