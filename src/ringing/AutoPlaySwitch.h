#pragma once

#include <QString>

class BellState;
class EventLog;
class IniFile;
class NextEventHint;
class RingScheduler;
class SecondTimer;

// The "自动播放" box: on, the ring timer runs and the timetable is locked, so what rings is what
// the list shows; off, the timetable is unlocked. The lock is said through the bell's state
// (BellState::ringing); the window applies it to the controls that change or switch the table.
// Each switch is written in the log with what made it ("ringing on start-up").
class AutoPlaySwitch {
  public:
    AutoPlaySwitch(BellState& state, SecondTimer& tmr1, RingScheduler& scheduler,
                   NextEventHint& hint, IniFile& settings, EventLog& log);

    // Switches ringing on or off for `why` ("start-up", "calendar", "resume", "box"); nothing
    // happens when it is so already.
    void switchTo(bool on, const QString& why);

  private:
    BellState& state_;
    SecondTimer& tmr1_;
    RingScheduler& scheduler_;
    NextEventHint& hint_;
    IniFile& settings_;
    EventLog& log_;
};
