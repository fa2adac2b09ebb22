#pragma once

#include <QCoreApplication>
#include <QDir>

#include "TempDir.h"
#include "calendar/SchoolCalendar.h"
#include "core/IniFile.h"
#include "fakes/FakeClock.h"
#include "fakes/FakeDialogs.h"
#include "fakes/FakePlayerBackend.h"
#include "fakes/LogRecorder.h"
#include "media/TMediaPlayer.h"
#include "ringing/Bell.h"
#include "schedule/ScheduleFixture.h"

// The bell on its own, with no window: a program folder with the five tables, a fake clock,
// player and dialogs. Tests call the timers' handlers themselves at the fake clock's times.
struct BellFixture {
    TempDir folder;
    FakeClock clock{QDateTime(QDate(2026, 12, 7), QTime(7, 59, 40), Qt::UTC)};  // a Monday
    LogRecorder log{clock};
    FakeDialogs dialogs;
    IniFile settings{folder.file("config.ini")};
    SchoolCalendar calendar;
    FakePlayerBackend* backend = new FakePlayerBackend;
    std::unique_ptr<Bell> bell;

    explicit BellFixture(const QByteArray& config = {}) {
        QDir(folder.path()).mkdir("Data");
        for (const QString& name : schedule::kTableNames) {
            ScheduleDb::create(folder.file("Data/" + name));
        }
        folder.write("config.ini", config);
        bell = std::make_unique<Bell>(
            Bell::Services{clock, log.log, dialogs, settings, calendar, folder.path(),
                           std::unique_ptr<PlayerBackend>(backend), nullptr});
    }
    static QDateTime at(int h, int m, int s, int ms = 0) {
        return QDateTime(QDate(2026, 12, 7), QTime(h, m, s, ms), Qt::UTC);
    }
    void fill(const QString& table, const std::vector<ScheduleRow>& rows) const {
        ScheduleDb(folder.file("Data/" + table)).replaceAll(rows);
    }
    // Opens the stored run mode's table, as the program's start does.
    void open() {
        bell->restore(folder.file("Data"));
        bell->reselect();
    }
    // One second: the player plays on, then both timers tick (the ring timer only while it
    // runs), in either order. Returns the hint and status lines after it.
    QString second(const QDateTime& t, bool ringFirst = true) {
        clock.set(t.addMSecs(3));
        backend->advance(1000);
        QCoreApplication::sendPostedEvents();
        const auto ring = [this] {
            if (bell->tmr1->isEnabled()) {
                bell->tmr1Timer();
            }
        };
        if (ringFirst) {
            ring();
            bell->tmr2Timer();
        } else {
            bell->tmr2Timer();
            ring();
        }
        QCoreApplication::sendPostedEvents();
        return bell->state().hint() + " | " + bell->state().status();
    }
};
