/*
 * Builds the bell from its services and wires its parts together: the player, the ring timer tmr1,
 * the clock timer tmr2, and helper objects that share one BellState and ScheduleTable. Helpers are
 * made in dependency order, each holding references to ones built before it, so reordering the
 * constructor can hand out references to parts not yet made. Timer and player signals are routed
 * to the helpers; ClockTick's actions call back into Bell and its optional hooks. restore() sets
 * the folder and stored selection with the table left closed, and the selection methods clamp,
 * emit selectionChanged and then open the table. Each tmr2 tick drives the clock, the hooks, the
 * clock-trust check and a single log line after a resume.
 */
#include "ringing/Bell.h"

#include <QDir>

#include "calendar/SchoolCalendar.h"
#include "core/AppError.h"
#include "core/Clock.h"
#include "core/ClockSync.h"
#include "core/EventLog.h"
#include "core/IniFile.h"
#include "core/ProgramFolder.h"
#include "core/SecondTimer.h"
#include "core/SettingsKeys.h"
#include "media/Loudness.h"
#include "media/TMediaPlayer.h"
#include "randommusic/RandomPlaylist.h"
#include "ringing/AutoPlaySwitch.h"
#include "ringing/CalendarDay.h"
#include "ringing/ClockTick.h"
#include "ringing/ClockTrust.h"
#include "ringing/NextEventHint.h"
#include "ringing/OutputNotice.h"
#include "ringing/PlaybackControl.h"
#include "ringing/RingScheduler.h"
#include "ringing/SkippedBells.h"
#include "ringing/SoundGain.h"
#include "schedule/RunModeSelection.h"
#include "schedule/ScheduleDb.h"

Bell::Bell(Services services, QObject* parent)
    : QObject(parent),
      clock_(services.clock),
      log_(services.log),
      settings_(services.settings),
      calendar_(services.calendar),
      guard_(services.dialogs, services.log) {
    const QString& folder = services.programFolder;
    programFolder_ = folder;
    startupTune_ = QDir(folder).filePath(QStringLiteral("sys.mp3"));
    // The player and both timers are Qt children of the bell and are deleted with it; the helpers
    // are owned through unique_ptr.
    mp1_ = new TMediaPlayer(std::move(services.player), this);
    tmr1 = new SecondTimer(clock_, this);
    tmr2 = new SecondTimer(clock_, this);
    clockSync_ = std::move(services.clockSync);
    // ClockTrust exists only when a ClockSync was given; tmr2Timer checks for null before using
    // it.
    if (clockSync_) {
        clockTrust_ = std::make_unique<ClockTrust>(*clockSync_, log_, state_);
    }
    music_ = std::make_unique<RandomPlaylist>(QDir(folder).filePath(QStringLiteral("随机音乐")),
                                              settings_);
    levels_ = std::move(services.levels);
    gain_ = std::make_unique<SoundGain>(levels_.get(), settings_, log_);
    hint_ = std::make_unique<NextEventHint>(table_, clock_, calendar_, state_);
    playback_ = std::make_unique<PlaybackControl>(*mp1_, *music_, state_, log_, *gain_, folder);
    scheduler_ = std::make_unique<RingScheduler>(table_, *mp1_, *playback_, *hint_, state_, log_,
                                                 clock_, calendar_);
    // autoPlay_ takes the scheduler and hint, so it must come after both.
    autoPlay_ =
        std::make_unique<AutoPlaySwitch>(state_, *tmr1, *scheduler_, *hint_, settings_, log_);
    skipped_ = std::make_unique<SkippedBells>(table_, calendar_, *hint_, state_, log_);
    // Runs each time RunModeSelection opens a table: the list is told, the hint is recomputed, and
    // any sound prepared from the old table is dropped.
    selection_ = std::make_unique<RunModeSelection>(table_, settings_, log_, [this] {
        emit tableOpened();
        hint_->ShowHintByClock();
        playback_->DropPrepared();  // made ready from the table that was left
    });
    outputNotice_ = std::make_unique<OutputNotice>(services.dialogs, log_, state_);
    calendarDay_ = std::make_unique<CalendarDay>(calendar_, settings_, log_,
                                                 [this](int runMode) { selectRunMode(runMode); });
    // The actions in order: the daily-second hook, the 12:12:12 reselect, switching ringing on,
    // the shutdown time, a new day, skipped bells, and the gain for a file.
    clockTick_ = std::make_unique<ClockTick>(
        state_, *mp1_, settings_, log_, clock_, calendar_, startupTune_,
        ClockTick::Actions{
            [this](const QDateTime& second) {
                if (hooks.dailySecond) {
                    hooks.dailySecond(second);
                }
            },
            [this] {
                reselect();
                if (hooks.reselected) {
                    hooks.reselected();
                }
            },
            [this](const QString& why) { autoPlay_->switchTo(true, why); },
            [this] { return hooks.shutdownTime ? hooks.shutdownTime() : std::optional<QTime>(); },
            [this](const QDate& date) {
                calendarDay_->begin(date);
                calendarChanged();
            },
            [this](const QDateTime& second) { skipped_->second(second); },
            [this](const QString& file) { return gain_->forPlay(file); }});

    guard_.connect(tmr1, &SecondTimer::timeout, this, [this] { tmr1Timer(); });
    guard_.connect(tmr2, &SecondTimer::timeout, this, [this] { tmr2Timer(); });
    guard_.connect(mp1_, &TMediaPlayer::OnNotify, this, [this] { playback_->mp1Notify(); });
    guard_.connect(mp1_, &TMediaPlayer::PlaybackFailed, this,
                   [this](const QString& file, const QString& why, const QString& detail) {
                       playback_->PlaybackFailed(file, why, detail);
                   });
    // Opening a table, an edit and a table read again all change its rows.
    connect(&table_, &ScheduleTable::rowsChanged, this, [this] { measureSounds(false); });
    // A rebuilt random-music folder gets its new pool measured.
    connect(music_.get(), &RandomPlaylist::rebuilt, this,
            [this] { gain_->measure(music_->pool()); });
    guard_.connect(mp1_, &TMediaPlayer::OutputChanged, this,
                   [this](bool available) { outputNotice_->outputChanged(available); });
}

Bell::~Bell() = default;

void Bell::restore(const QString& dataFolder) {
    // The open table is closed before the folder changes, so no table from the old folder stays
    // open; it stays closed until reselect.
    table_.close();
    table_.setFolder(dataFolder);
    const auto stored = [this](const QString& key) {
        return settings_.readInteger(settings::kSet, key, 0);
    };
    // A missing key reads as 0; storedIndex turns an index past the end into the last one.
    runMode_ = RunModeSelection::storedIndex(stored(settings::kRunMode), kRunModes);
    weather_ = RunModeSelection::storedIndex(stored(settings::kWeather), kWeathers);
    emit selectionChanged(runMode_, weather_);
    measureSounds(true);
}

void Bell::measureSounds(bool all) {
    if (!gain_->on()) {
        return;
    }
    // The start-up tune is always measured, even when no table is open.
    QStringList files{startupTune_};
    const auto add = [&](const std::vector<ScheduleRow>& rows) {
        for (const ScheduleRow& row : rows) {
            // Random-music rows and rows without a sound are skipped here; the random pool is
            // measured on its own.
            if (row.sound != schedule::kRandomMusic && !row.sound.isEmpty()) {
                files << programfolder::resolve(programFolder_, row.sound);
            }
        }
    };
    if (table_.isOpen()) {
        add(table_.rows());
    }
    if (all) {
        for (const QString& name : schedule::kTableNames) {
            try {
                // Every named table in the data folder is read, not just the open one, so each
                // bell's gain is known before its table is chosen.
                add(ScheduleDb(QDir(table_.folder()).filePath(name)).rows());
            } catch (const AppError&) {
                // A table that cannot be read rings nothing: nothing to measure.
            }
        }
    }
    // Removing duplicates means a sound shared by many rows is measured only once.
    files.removeDuplicates();
    gain_->measure(files);
    if (all) {
        gain_->measure(music_->drawAhead().pool);  // and again at each scan of the folder
    }
}

void Bell::selectRunMode(int runMode) {
    // The value is clamped to a valid index: 5 becomes 2 and -1 becomes 0.
    runMode_ = std::clamp(runMode, 0, kRunModes - 1);
    emit selectionChanged(runMode_, weather_);
    reselect();
}

void Bell::selectWeather(int weather) {
    weather_ = std::clamp(weather, 0, kWeathers - 1);
    emit selectionChanged(runMode_, weather_);
    selection_->rg2Click(runMode_, weather_);
}

void Bell::choose(int runMode, int weather) {
    runMode_ = std::clamp(runMode, 0, kRunModes - 1);
    weather_ = std::clamp(weather, 0, kWeathers - 1);
    emit selectionChanged(runMode_, weather_);
    selection_->rg2Click(runMode_, weather_);  // writes both, opens the table once
}

void Bell::reselect() {
    selection_->rg1Click(runMode_, weather_);
}

void Bell::switchRinging(bool on, const QString& why) {
    autoPlay_->switchTo(on, why);
}

void Bell::testPlay(const ScheduleRow& row) {
    playback_->testPlay(row);
}

void Bell::stop() {
    playback_->btn3Click();
}

void Bell::stopForRecording() {
    playback_->StopPlayback();
}

void Bell::tableFileReplaced() {
    if (!table_.isOpen()) {
        reselect();  // the table that could not be opened may be there now
        return;
    }
    // The highlighted row is saved before the reopen and restored after it; the scheduler is told
    // last, so it sees the reread rows.
    const int row = table_.recNo();
    table_.open(table_.name());
    table_.setRecNo(row);
    emit tableOpened();
    scheduler_->tableReplaced();
}

void Bell::calendarChanged() {
    // The date comes from the injected clock, not from the system time.
    const QDate today = clock_.now().date();
    calendarDay_->applySwitch(today);
    CalendarDay::show(state_, calendar_, today);
    // Without a calendar the hint is left as it always was; with one it never names a bell
    // that will not ring today. A countdown in progress keeps the line.
    if (!calendar_.empty() && !state_.EventNear() && table_.isOpen()) {
        hint_->ShowHintByClock();
    }
}

void Bell::resume(bool startupOver, bool ringing, const QDateTime& crashedAt) {
    resumed_ = true;
    if (!startupOver) {
        return;  // it crashed in its start-up: the start-up runs again, ringing as it would
    }
    // The start-up wait ends here. switchTo starts the scheduler before resumeFrom picks up the
    // bells due since crashedAt.
    state_.endStartup();
    if (ringing) {
        autoPlay_->switchTo(true, QStringLiteral("resume"));
        scheduler_->resumeFrom(crashedAt);
    }
}

void Bell::startClock() {
    // Only the clock timer starts here; the ring timer is started by AutoPlaySwitch.
    tmr2->setEnabled(true);
}

void Bell::tmr1Timer() {
    scheduler_->tmr1Timer();
}

void Bell::tmr2Timer() {
    // ClockTick runs first, so the ticked hook sees this second already handled.
    clockTick_->tmr2Timer();
    if (hooks.ticked) {
        hooks.ticked();
    }
    if (clockTrust_) {
        clockTrust_->check(clock_.now());
    }
    // resumed_ is set even when the crash happened during start-up, so this line then logs
    // "start-up".
    if (resumed_) {
        resumed_ = false;  // the first tick after a restart: the program is back
        log_.write(QStringLiteral("resume"), !state_.startupOver() ? QStringLiteral("start-up")
                                             : state_.ringing()    ? QStringLiteral("ringing")
                                                                   : QStringLiteral("idle"));
    }
}
