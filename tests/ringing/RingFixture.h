#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <memory>

#include "ProgramFiles.h"
#include "TempDir.h"
#include "calendar/SchoolCalendar.h"
#include "core/HandlerGuard.h"
#include "core/IniFile.h"
#include "fakes/FakeClock.h"
#include "fakes/FakeDialogs.h"
#include "fakes/FakePlayerBackend.h"
#include "fakes/LogRecorder.h"
#include "media/GstBackend.h"
#include "media/TMediaPlayer.h"
#include "randommusic/RandomPlaylist.h"
#include "ringing/Bell.h"
#include "schedule/ScheduleFixture.h"

// The bell on its own, with no window: a program folder in a temporary directory with the five
// tables, a fake clock, player and dialogs. Tests call the timers' handlers themselves, second
// by second at the fake clock's times; errors go through a guard to the fake dialogs, as they
// would go to the error box.
struct RingFixture : ::testing::Test, ProgramFiles {
    FakeClock clock;
    FakeDialogs dialogs;
    LogRecorder log{clock};
    HandlerGuard guard{dialogs, log.log};
    SchoolCalendar calendar;
    std::unique_ptr<IniFile> settings;
    FakePlayerBackend* backend = nullptr;
    bool realPlayer = false;              // the GStreamer back end instead of the fake one
    std::unique_ptr<SoundLevels> levels;  // given to the next start(); none: no gain is set
    std::unique_ptr<Bell> theBell;

    static QDateTime at(int day, int h, int m, int s) {
        // Day 0 is Monday 7 December 2026, in UTC as the window tests have it.
        return QDateTime(QDate(2026, 12, 7).addDays(day), QTime(h, m, s), Qt::UTC);
    }

    // A new bell over the program folder, its stored table opened as the program's start does.
    Bell& start() {
        theBell.reset();
        settings = std::make_unique<IniFile>(folder.file("config.ini"));
        std::unique_ptr<PlayerBackend> player;
        if (realPlayer) {
            player = std::make_unique<GstBackend>();
        } else {
            backend = new FakePlayerBackend;
            player.reset(backend);
        }
        theBell = std::make_unique<Bell>(Bell::Services{clock, log.log, dialogs, *settings,
                                                        calendar, folder.path(), std::move(player),
                                                        nullptr, std::move(levels)});
        theBell->restore(folder.file("Data"));
        guard.run([this] { theBell->reselect(); });
        return *theBell;
    }
    Bell& startRinging(const QDateTime& when) {
        clock.set(when);
        start();
        theBell->switchRinging(true, QStringLiteral("box"));
        return *theBell;
    }

    // One tick of the ring timer at `when`, after the player has played on to that moment.
    void tick(const QDateTime& when, qint64 playedMs = 1000) {
        clock.set(when);
        if (backend != nullptr && !realPlayer) {
            backend->advance(playedMs);
        }
        QCoreApplication::sendPostedEvents();
        guard.run([this] { theBell->tmr1Timer(); });
        QCoreApplication::sendPostedEvents();
    }
    // One tick of the clock timer at `when`, after the player has played on for a second.
    void clockTick(const QDateTime& when) {
        clock.set(when);
        if (backend != nullptr && !realPlayer) {
            backend->advance(1000);
        }
        QCoreApplication::sendPostedEvents();
        guard.run([this] { theBell->tmr2Timer(); });
        QCoreApplication::sendPostedEvents();
    }
    // Ticks the ring timer once a second from `from` to `to`, both included.
    void run(const QDateTime& from, const QDateTime& to) {
        for (QDateTime t = from; t <= to; t = t.addSecs(1)) {
            tick(t);
        }
    }

    QString hint() const { return theBell->state().hint(); }
    // The row the list would highlight: the one the bell looks at next, or past the last row
    // the last (1-based; 0 for an empty table).
    int highlighted() const {
        const std::vector<ScheduleRow>& rows = theBell->table().rows();
        for (size_t i = 0; i < rows.size(); ++i) {
            if (rows[i].id == theBell->state().rowLookedAt()) {
                return static_cast<int>(i) + 1;
            }
        }
        return static_cast<int>(rows.size());
    }
    QString currentEvent() const {
        const int row = highlighted();
        return row > 0 ? theBell->table().rows()[static_cast<size_t>(row - 1)].event : QString();
    }
    QStringList rings() const { return log.of("ring"); }
};
