/*
 * Keeps the 音量 slider and 静音 box in step with the master mixer, both ways. The handlers push the
 * user's changes to the mixer, and follow() pulls changes made elsewhere into the controls. Two
 * flags gate the handlers. ready_ stays false until startup() has read the mixer. following_ is
 * set while follow() moves the controls, so neither flag's case echoes a change back to the mixer.
 */
#include "system/VolumeControl.h"

#include <QCheckBox>
#include <QSignalBlocker>

#include "core/EventLog.h"
#include "system/MasterVolume.h"
#include "widgets/TRealTrackbar.h"

VolumeControl::VolumeControl(MasterVolume& mixer, TRealTrackbar& slider, QCheckBox& chk3,
                             EventLog& log)
    : mixer_(mixer), slider_(slider), chk3_(chk3), log_(log), level_(slider.Value()) {
    // The slider is the connection's context, so following stops once the slider is destroyed.
    QObject::connect(&mixer_, &MasterVolume::changedElsewhere, &slider_, [this] { follow(); });
}

bool VolumeControl::mixerThere() {
    // Asked afresh on each call, so a mixer that appears later is picked up.
    present_ = mixer_.available();
    if (present_) {
        missingLogged_ = false;
        return true;
    }
    // Logged once for each absence: finding the mixer clears the flag, so losing it again logs
    // again.
    if (!missingLogged_) {
        missingLogged_ = true;
        log_.write(QStringLiteral("mixer-missing"));
    }
    return false;
}

void VolumeControl::startup() {
    if (mixerThere()) {
        follow();
    }
    // Set only after the first follow(), so the start-up reading is not logged as a change made
    // elsewhere.
    ready_ = true;
}

void VolumeControl::follow() {
    // Only a mixer already found is followed; a missing one is looked for at the next change.
    if (!present_ || !mixer_.available()) {
        return;
    }
    following_ = true;
    const int level = mixer_.level();
    // A negative level counts as no reading and leaves the slider where it is.
    const bool moved = level >= 0 && level != level_;
    if (moved) {
        level_ = level;
        slider_.setValue(level);
    }
    const bool muted = mixer_.hasSwitch() && mixer_.muted();
    const bool switched = mixer_.hasSwitch() && muted != muted_;
    if (switched) {
        muted_ = muted;
        // The box's signal is blocked here. The slider's is not, which is why following_ guards
        // rltrckbr1Change.
        const QSignalBlocker quiet(chk3_);
        chk3_.setChecked(muted);
    }
    following_ = false;
    if (ready_ && (moved || switched)) {
        log_.write(QStringLiteral("volume-elsewhere"),
                   QString::number(level) + (muted ? QStringLiteral(" muted") : QString()));
    }
}

void VolumeControl::rltrckbr1Change(int level) {
    if (!ready_ || following_ || !mixerThere()) {
        return;
    }
    level_ = level;
    mixer_.setLevel(level);
    // Moving the slider unmutes the mixer but leaves muted_ and the box as they were.
    if (mixer_.hasSwitch() && mixer_.muted()) {
        mixer_.setMuted(false);  // the sound comes back at the new level; the box stays
    }
    log_.write(QStringLiteral("volume"), QString::number(level));
}

void VolumeControl::chk3Click(bool muted) {
    if (!ready_ || following_ || !mixerThere()) {
        return;
    }
    muted_ = muted;
    if (muted) {
        // A mixer without a mute switch is silenced by its volume; the slider keeps the level
        // to come back to.
        if (mixer_.hasSwitch()) {
            mixer_.setMuted(true);
        } else {
            // Example: with the slider at 70, ticking sets the mixer to 0 while level_ stays 70;
            // unticking sets the mixer back to 70.
            mixer_.setLevel(0);
        }
        log_.write(QStringLiteral("mute"), QStringLiteral("on"));
        return;
    }
    if (mixer_.hasSwitch()) {
        mixer_.setMuted(false);
    }
    mixer_.setLevel(level_);
    log_.write(QStringLiteral("mute"), QStringLiteral("off"));
}
