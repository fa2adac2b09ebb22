/*
 * Turns automatic ringing on or off by keeping the ring timer, the scheduler, the bell state's
 * ringing flag and the stored AutoPlay setting in step, then logs the switch with its reason.
 */
#include "ringing/AutoPlaySwitch.h"

#include "core/EventLog.h"
#include "core/IniFile.h"
#include "core/SecondTimer.h"
#include "core/SettingsKeys.h"
#include "ringing/BellState.h"
#include "ringing/NextEventHint.h"
#include "ringing/RingScheduler.h"

AutoPlaySwitch::AutoPlaySwitch(BellState& state, SecondTimer& tmr1, RingScheduler& scheduler,
                               NextEventHint& hint, IniFile& settings, EventLog& log)
    : state_(state),
      tmr1_(tmr1),
      scheduler_(scheduler),
      hint_(hint),
      settings_(settings),
      log_(log) {}

void AutoPlaySwitch::switchTo(bool on, const QString& why) {
    // Both the ringing flag and the timer must already match; if either one differs, the switch
    // runs again and brings them back in step.
    if (on == state_.ringing() && on == tmr1_.isEnabled()) {
        return;  // the box mirrors a switch already made
    }
    if (on) {
        // The scheduler starts only when the timer was off, so a timer that was already running
        // does not get its scheduler started twice.
        if (!tmr1_.isEnabled()) {
            scheduler_.start();
        }
        tmr1_.setEnabled(true);
        state_.setRinging(true);
        settings_.writeInteger(settings::kSet, settings::kAutoPlay, 1);
        hint_.ShowHintByClock();
    } else {
        tmr1_.setEnabled(false);
        scheduler_.stop();
        state_.setRinging(false);
        settings_.writeInteger(settings::kSet, settings::kAutoPlay, 0);
    }
    log_.write(QStringLiteral("ringing"),
               (on ? QStringLiteral("on ") : QStringLiteral("off ")) + why);
}
