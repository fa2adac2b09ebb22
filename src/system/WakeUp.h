#pragma once

#include <QDateTime>
#include <QString>
#include <functional>

#include "system/WakeTime.h"

class EventLog;
class IniFile;
class SchoolCalendar;
class WakeAlarm;

// The PC switches itself on for the next school day: before each shutdown the program asks for,
// the real-time clock's wake alarm is set to the next school day's first bell less the lead time
// (`[WakeUp] Lead=`, minutes), unless `[WakeUp] Enabled=0`.
class WakeUp {
  public:
    WakeUp(WakeAlarm& alarm, IniFile& settings, EventLog& log, const SchoolCalendar& calendar,
           WakeTime::RowsFor rowsFor, std::function<int()> runMode);

    static constexpr int kDefaultLead = 10;
    static constexpr int kMinLead = 1;
    static constexpr int kMaxLead = 120;

    bool enabled() const;
    void setEnabled(bool on);
    // The lead time in minutes, kMinLead to kMaxLead (a stored value outside is clamped).
    int lead() const;
    void setLead(int minutes);

    // The wake-up a shutdown now would set with that lead: none when nothing rings within
    // WakeTime::kDays. Throws AppError when a table it needs cannot be read.
    std::optional<WakeTime> plan(const QDateTime& now, int leadMinutes) const;

    // What the shutdown-time window and the tray's tip say: "下次开机：12月9日 星期三 07:40",
    // or that there is none, or that it is off. The stored settings unless given others.
    QString nextText(const QDateTime& now) const { return nextText(now, lead(), enabled()); }
    QString nextText(const QDateTime& now, int leadMinutes, bool on) const;
    // Why this PC cannot switch itself on: what the last attempt met, else what is missing now;
    // empty when nothing stands in the way.
    QString problem() const;

    // Before a shutdown: sets the wake-up (or clears it when there is none), writes what was
    // done in the log (`wake-set`, `wake-none`, `wake-failed`), then calls `then`, whatever
    // happened; at once when it is switched off.
    void prepare(const QDateTime& now, std::function<void()> then);

  private:
    void failed(const QString& reason);
    // Keeps what the last attempt met (empty: it worked) for the window.
    void remember(const QString& failure);

    WakeAlarm& alarm_;
    IniFile& settings_;
    EventLog& log_;
    const SchoolCalendar& calendar_;
    WakeTime::RowsFor rowsFor_;
    std::function<int()> runMode_;
};
