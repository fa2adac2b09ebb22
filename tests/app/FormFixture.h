#pragma once

#include <gtest/gtest.h>

#include <QFileInfo>
#include <memory>

#include "ProgramFiles.h"
#include "TempDir.h"
#include "app/TForm1.h"
#include "core/SecondTimer.h"
#include "fakes/FakeClock.h"
#include "fakes/FakeDialogs.h"
#include "fakes/FakeMixer.h"
#include "fakes/FakePlayerBackend.h"
#include "fakes/FakePower.h"
#include "fakes/FakeTray.h"
#include "fakes/FakeWakeAlarm.h"
#include "fakes/InlineBackground.h"
#include "fakes/LogRecorder.h"
#include "media/GstBackend.h"
#include "ringing/Bell.h"
#include "schedule/ScheduleFixture.h"
#include "system/XdgAutostart.h"

// A program folder in a temporary directory with the five tables, and a main window over it
// driven by a fake clock and fake dialogs.
struct FormFixture : ::testing::Test, ProgramFiles {
    FakeClock clock;
    FakeDialogs dialogs;
    LogRecorder log{clock};
    std::unique_ptr<TForm1> form;
    FakePlayerBackend* backend = nullptr;
    FakePower* power = nullptr;
    FakeWakeAlarm* wakeAlarm = nullptr;
    FakeTray* tray = nullptr;
    FakeOpener* opener = nullptr;
    bool trayAvailable = true;  // whether a tray host is there when the window is made
    bool realPlayer = false;    // the GStreamer back end instead of the fake one
    FakeMixer* mixer = nullptr;
    bool mixerThere = true;  // the mixer at start
    int mixerLevel = 70;
    bool clockRunning = false;             // the clock timer was running when start-up ended
    std::unique_ptr<ClockSync> clockSync;  // the kernel's time-keeping state, when a test gives one
    std::unique_ptr<SoundLevels> levels;   // how loud each sound is, when a test gives it
    // The school's bundle a `[Sync] Source=` names, when a test follows one.
    std::function<std::unique_ptr<BundleSource>(const QString&, Background&)> bundleSource;

    TForm1& start() {
        std::unique_ptr<PlayerBackend> player;
        if (realPlayer) {
            player = std::make_unique<GstBackend>();
        } else {
            auto fake = std::make_unique<FakePlayerBackend>();
            backend = fake.get();
            player = std::move(fake);
        }
        auto fakePower = std::make_unique<FakePower>();
        auto fakeTray = std::make_unique<FakeTray>();
        auto fakeOpener = std::make_unique<FakeOpener>();
        auto fakeMixer = std::make_unique<FakeMixer>();
        mixer = fakeMixer.get();
        mixer->there = mixerThere;
        mixer->percent = mixerLevel;
        auto fakeAlarm = std::make_unique<FakeWakeAlarm>();
        wakeAlarm = fakeAlarm.get();
        power = fakePower.get();
        tray = fakeTray.get();
        opener = fakeOpener.get();
        tray->available = trayAvailable;
        form = std::make_unique<TForm1>(
            Services{clock, dialogs, log.log, folder.path(), std::move(player),
                     std::move(fakePower), std::move(fakeTray), std::move(fakeOpener),
                     std::make_unique<XdgAutostart>(folder.file("xdg/autostart"),
                                                    folder.file("home/autostart")),
                     std::move(fakeMixer), QString(), std::move(clockSync), folder.file("tollvane"),
                     bundleSource, std::make_unique<InlineBackground>(), std::move(fakeAlarm),
                     std::move(levels)});
        form->FormCreate();
        // Tests call the clock tick themselves, at the fake clock's times; the real timer would
        // add ticks of its own whenever a test lets the event loop run.
        clockRunning = form->tmr2->isEnabled();
        form->tmr2->setEnabled(false);
        return *form;
    }
    QString openTable() const {
        return form->dbsmtbl1.isOpen() ? form->dbsmtbl1.name() : QString();
    }
};
