#pragma once

#include <QDateTime>
#include <QString>

class Clock;
class BellState;
class SchoolCalendar;
class ScheduleTable;
struct ScheduleRow;

// The hint line's next event: names it, and makes it the row the bell looks at (which the list
// highlights), or says that the last event has passed. Rows are found in the table's rows by
// time and weekday; the table's current row is never moved.
class NextEventHint {
  public:
    NextEventHint(const ScheduleTable& table, const Clock& clock, const SchoolCalendar& calendar,
                  BellState& state);

    // The first row later than the clock (strictly); weekdays not looked at, unless a school
    // calendar is kept: then only a row that rings today is named, and on a holiday none.
    void ShowHintByClock();
    // From the row that has just rung, the next row that rings today.
    void ShowHintAfterRing(qint64 rungRowId);
    // Names the row looked at again (after a countdown that ended without a ring).
    void ShowHintForCurrent();
    // Names the first row later than `second` by the rule of ShowHintByClock, leaving the row
    // looked at where it is (a bell skipped while ringing is off).
    void ShowHintAfter(const QDateTime& second);

    static QString rowText(int hour, int minute, int second, const QString& event);
    static QString lastEventText();
    static QString holidayText();

  private:
    // The first row later than `second` that the rule of ShowHintByClock names.
    const ScheduleRow* firstLater(const QDateTime& second) const;
    void lookAt(const ScheduleRow* row);
    void showRow(const ScheduleRow* row, const QDate& today);

    const ScheduleTable& table_;
    const Clock& clock_;
    const SchoolCalendar& calendar_;
    BellState& state_;
};
