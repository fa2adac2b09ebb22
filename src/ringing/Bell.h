#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "core/ClockSync.h"
#include "core/HandlerGuard.h"
#include "media/Loudness.h"
#include "ringing/BellState.h"
#include "schedule/ScheduleTable.h"

class AutoPlaySwitch;
class CalendarDay;
class Clock;
class ClockSync;
class ClockTick;
class ClockTrust;
class Dialogs;
class EventLog;
class IniFile;
class NextEventHint;
class OutputNotice;
class PlaybackControl;
class PlayerBackend;
class RandomPlaylist;
class RingScheduler;
class RunModeSelection;
class SchoolCalendar;
class SecondTimer;
class SkippedBells;
class SoundGain;
class TMediaPlayer;
struct ScheduleRow;

// The bell: the working timetable, the player, both second timers and the classes that ring,
// over one BellState. It runs without any window: a window forwards a person's actions to it
// and shows what its state and signals say. Each fact is held here once: whether it rings
// (BellState), the run mode and weather, the row it looks at next.
class Bell : public QObject {
    Q_OBJECT
  public:
    static constexpr int kRunModes = 3;  // 临时, 夏季, 冬季
    static constexpr int kWeathers = 2;  // 晴天, 雨天

    struct Services {
        const Clock& clock;
        EventLog& log;
        Dialogs& dialogs;
        IniFile& settings;
        const SchoolCalendar& calendar;
        QString programFolder;
        std::unique_ptr<PlayerBackend> player;
        std::unique_ptr<ClockSync> clockSync;  // the kernel's time-keeping state; null: not watched
        std::unique_ptr<SoundLevels> levels;   // how loud each sound is; null: each at its own
    };
    // What the bell asks of the rest of the program; each may be left empty.
    struct Hooks {
        // Each second of the clock, once (the timed shutdown's check).
        std::function<void(const QDateTime&)> dailySecond;
        // The daily shutdown's time while it is switched on, so one lost in a clock gap is
        // written down.
        std::function<std::optional<QTime>()> shutdownTime;
        // The working table was chosen again at 12:12:12.
        std::function<void()> reselected;
        // After each tick of the clock timer.
        std::function<void()> ticked;
    };

    explicit Bell(Services services, QObject* parent = nullptr);
    ~Bell() override;

    // The data folder whose tables it rings, and the run mode and weather config.ini holds (an
    // index above the last selects the last); the table opens with reselect().
    void restore(const QString& dataFolder);
    // A person's pick of run mode (0 临时, 1 夏季, 2 冬季) or weather (0 晴天, 1 雨天): remembered,
    // and the table it names opened. A table that cannot be opened throws; it stays closed.
    void selectRunMode(int runMode);
    void selectWeather(int weather);
    // Both at once, as the school's bundle gives them: remembered, and their table opened once.
    void choose(int runMode, int weather);
    // Opens the table of the current run mode and weather again.
    void reselect();
    int runMode() const { return runMode_; }
    int weather() const { return weather_; }

    // Automatic ringing on or off, saying why ("box", "start-up", "calendar", "resume").
    void switchRinging(bool on, const QString& why);
    // Plays a row as its bell would.
    void testPlay(const ScheduleRow& row);
    // "停止播放".
    void stop();
    // The recorder takes the player: what plays stops, a playlist ends.
    void stopForRecording();
    // The working table's file was replaced (the school's bundle came in): read again, the row
    // highlighted kept, and a coming bell whose row is unchanged stays ready.
    void tableFileReplaced();
    // Starts measuring the sounds of the working table's rows (of every table's with `all`),
    // of the random music and the start-up tune, so each bell's gain is known by its turn.
    void measureSounds(bool all);
    // The school calendar changed, or a day began: a switch dated today or earlier that has not
    // been carried out yet, then the date line and the hint again.
    void calendarChanged();
    // Started again after a crash: no start-up wait or tune when the start-up was over; ringing
    // as it was, the bells due since the crash taken up. Said in the log at the first tick.
    void resume(bool startupOver, bool ringing, const QDateTime& crashedAt);
    // Starts the clock timer.
    void startClock();

    // The timers' handlers.
    void tmr1Timer();
    void tmr2Timer();

    BellState& state() { return state_; }
    const BellState& state() const { return state_; }
    ScheduleTable& table() { return table_; }
    TMediaPlayer& player() { return *mp1_; }
    RandomPlaylist& music() { return *music_; }

    SecondTimer* tmr1 = nullptr;  // the ring timer: runs while automatic ringing is on
    SecondTimer* tmr2 = nullptr;  // the clock timer
    Hooks hooks;

  signals:
    // The run mode and weather the bell rings by.
    void selectionChanged(int runMode, int weather);
    // A table was opened (the list lays out its columns).
    void tableOpened();

  private:
    const Clock& clock_;
    EventLog& log_;
    IniFile& settings_;
    const SchoolCalendar& calendar_;
    HandlerGuard guard_;
    BellState state_;
    ScheduleTable table_;
    TMediaPlayer* mp1_ = nullptr;
    std::unique_ptr<RandomPlaylist> music_;
    std::unique_ptr<SoundLevels> levels_;
    std::unique_ptr<SoundGain> gain_;
    std::unique_ptr<NextEventHint> hint_;
    std::unique_ptr<PlaybackControl> playback_;
    std::unique_ptr<RingScheduler> scheduler_;
    std::unique_ptr<AutoPlaySwitch> autoPlay_;
    std::unique_ptr<SkippedBells> skipped_;
    std::unique_ptr<RunModeSelection> selection_;
    std::unique_ptr<OutputNotice> outputNotice_;
    std::unique_ptr<CalendarDay> calendarDay_;
    std::unique_ptr<ClockTick> clockTick_;
    std::unique_ptr<ClockSync> clockSync_;
    std::unique_ptr<ClockTrust> clockTrust_;
    QString programFolder_;
    QString startupTune_;
    int runMode_ = 0;
    int weather_ = 0;
    bool resumed_ = false;  // started again after a crash, its first tick still to come
};
