/*
 * Plans and sets the PC's wake-up before each shutdown. The [WakeUp] keys in config.ini say
 * whether it is on and give the lead. plan() asks WakeTime::next for the next school day's first
 * bell, using the run mode read at that call. prepare() hands the result to the WakeAlarm, or 0 to
 * clear it; the alarm's callback logs the outcome, keeps any failure for problem() and then runs
 * the caller's continuation.
 */
#include "system/WakeUp.h"

#include <algorithm>

#include "core/AppError.h"
#include "core/EventLog.h"
#include "core/IniFile.h"
#include "core/SettingsKeys.h"
#include "system/WakeAlarm.h"

WakeUp::WakeUp(WakeAlarm& alarm, IniFile& settings, EventLog& log, const SchoolCalendar& calendar,
               WakeTime::RowsFor rowsFor, std::function<int()> runMode)
    : alarm_(alarm),
      settings_(settings),
      log_(log),
      calendar_(calendar),
      rowsFor_(std::move(rowsFor)),
      runMode_(std::move(runMode)) {}

bool WakeUp::enabled() const {
    // A missing key counts as on, and so does any stored number other than 0.
    return settings_.readInteger(settings::kWakeUp, settings::kWakeEnabled, 1) != 0;
}

void WakeUp::setEnabled(bool on) {
    settings_.writeInteger(settings::kWakeUp, settings::kWakeEnabled, on ? 1 : 0);
}

int WakeUp::lead() const {
    // A stored value out of range is pulled in: 300 reads as 120, and 0 reads as 1.
    return std::clamp(settings_.readInteger(settings::kWakeUp, settings::kWakeLead, kDefaultLead),
                      kMinLead, kMaxLead);
}

void WakeUp::setLead(int minutes) {
    settings_.writeInteger(settings::kWakeUp, settings::kWakeLead,
                           std::clamp(minutes, kMinLead, kMaxLead));
}

std::optional<WakeTime> WakeUp::plan(const QDateTime& now, int leadMinutes) const {
    // The run mode is asked for at each call, so a mode switched since construction is the one
    // used.
    return WakeTime::next(now, calendar_, runMode_(), rowsFor_,
                          std::clamp(leadMinutes, kMinLead, kMaxLead));
}

QString WakeUp::nextText(const QDateTime& now, int leadMinutes, bool on) const {
    if (!on) {
        return QStringLiteral("下次开机：不自动开机");
    }
    try {
        const std::optional<WakeTime> wake = plan(now, leadMinutes);
        return wake ? QStringLiteral("下次开机：") + WakeTime::dayText(wake->at)
                    : QStringLiteral("下次开机：%1 天内没有要响的铃").arg(WakeTime::kDays);
    } catch (const AppError& e) {
        return QStringLiteral("下次开机：算不出来（%1）").arg(e.text());
    }
}

QString WakeUp::problem() const {
    const QString last = settings_.readString(settings::kWakeUp, settings::kWakeFailed).trimmed();
    // A failure kept from the last attempt comes first. Once an attempt succeeds, remember({})
    // clears it and the alarm's own current problem shows instead.
    return last.isEmpty() ? alarm_.problem() : last;
}

void WakeUp::failed(const QString& reason) {
    log_.write(QStringLiteral("wake-failed"), reason);
    remember(reason);
}

void WakeUp::remember(const QString& failure) {
    // Told from a finished process, outside any handler: a config.ini that cannot be written
    // must not keep the PC from going off.
    try {
        // Writing only on a change leaves config.ini alone on each shutdown that repeats the last
        // outcome.
        if (settings_.readString(settings::kWakeUp, settings::kWakeFailed) != failure) {
            settings_.writeString(settings::kWakeUp, settings::kWakeFailed, failure);
        }
    } catch (const AppError& e) {
        log_.write(QStringLiteral("error"), e.text());
    }
}

void WakeUp::prepare(const QDateTime& now, std::function<void()> then) {
    if (!enabled()) {
        then();
        return;
    }
    std::optional<WakeTime> wake;
    try {
        wake = plan(now, lead());
    } catch (const AppError& e) {
        // When the plan cannot be computed the alarm is not touched: the failure is logged and
        // kept, and the shutdown goes on.
        failed(e.text());
        then();
        return;
    }
    // Without a bell to wake for, an alarm left from before is cleared, so the PC stays off.
    alarm_.set(wake ? wake->at.toSecsSinceEpoch() : 0, [this, wake, then = std::move(then)](
                                                           const QString& failure) {
        // `wake` and `then` are captured by value so they outlive prepare(). `then` is called on
        // every branch, so the shutdown goes on after a failure too.
        if (!failure.isEmpty()) {
            failed(failure);
        } else if (wake) {
            log_.write(QStringLiteral("wake-set"),
                       wake->at.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + QLatin1Char(' ') +
                           wake->firstBell.toString(QStringLiteral("HH:mm:ss")) + QLatin1Char(' ') +
                           wake->event);
            remember({});
        } else {
            log_.write(QStringLiteral("wake-none"),
                       QStringLiteral("%1 天内没有要响的铃").arg(WakeTime::kDays));
            remember({});
        }
        then();
    });
}
