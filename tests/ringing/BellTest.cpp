#include "ringing/Bell.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include "QtPrint.h"
#include "core/SecondTimer.h"
#include "randommusic/RandomPlaylist.h"
#include "ringing/RingFixture.h"

namespace {

using BellTest = RingFixture;

QDateTime on(int h, int m, int s) {
    return RingFixture::at(0, h, m, s);
}

// Both timers, in either order: the hint and status lines after the second.
QString bothTimers(RingFixture& f, const QDateTime& t, bool ringFirst) {
    f.clock.set(t.addMSecs(3));
    f.backend->advance(1000);
    QCoreApplication::sendPostedEvents();
    Bell& bell = *f.theBell;
    const auto ring = [&bell] {
        if (bell.tmr1->isEnabled()) {
            bell.tmr1Timer();
        }
    };
    if (ringFirst) {
        ring();
        bell.tmr2Timer();
    } else {
        bell.tmr2Timer();
        ring();
    }
    QCoreApplication::sendPostedEvents();
    return bell.state().hint() + " | " + bell.state().status();
}

// A short school morning, rung by the bell alone: the start-up (wait, tune, ringing switched on
// by config.ini), a bell, a random-music row, a row that is off today, and the last bell.
TEST_F(BellTest, RingsAMorningWithoutAWindow) {
    writeConfig("[Set]\nAuto_Play=1\nMusic_SJ=2\n");
    const QString bell = sound("Music/bell.mp3");
    sound("sys.mp3");
    tunes(3);
    fill("temp.dat",
         {makeRow(8, 0, 0, "上课", bell), makeRow(8, 0, 30, "午休", "随机音乐"),
          makeRow(8, 0, 40, "周日", bell, {false, false, false, false, false, false, true}),
          makeRow(8, 1, 0, "放学", bell)});
    clock.set(on(7, 59, 40));
    Bell& f = start();
    QList<qint64> looked;
    QObject::connect(&f.state(), &BellState::lookingAt, [&](qint64 id) { looked << id; });
    for (QDateTime t = on(7, 59, 40); t <= on(8, 1, 30); t = t.addSecs(1)) {
        bothTimers(*this, t, true);
    }
    EXPECT_EQ(log.of("startup-tune"), QStringList{folder.file("sys.mp3")});
    EXPECT_EQ(log.of("ringing"), QStringList{"on start-up"});
    const QStringList rings = log.of("ring");
    ASSERT_EQ(rings.size(), 3) << rings.join('\n').toStdString();
    EXPECT_EQ(rings[0], "08:00:00 上课 " + bell);
    EXPECT_TRUE(rings[1].startsWith("08:00:30 午休 " + folder.file("随机音乐/tune")));
    EXPECT_EQ(rings[2], "08:01:00 放学 " + bell);
    EXPECT_EQ(hint(), "事件提示：已经是最后一个事件");
    // The row looked at (the list's highlight) went from each bell to the next one that rings
    // today, and past the last one.
    const std::vector<ScheduleRow>& rows = f.table().rows();
    ASSERT_FALSE(looked.isEmpty());
    EXPECT_FALSE(looked.contains(rows[2].id));  // off on Monday
    EXPECT_EQ(looked.first(), rows[0].id);
    EXPECT_EQ(looked.last(), 0);
    EXPECT_EQ(f.table().recNo(), 1);  // the table's own current row never moved
    EXPECT_TRUE(dialogs.errors.isEmpty());
}

TEST_F(BellTest, TheLinesSayTheSameWhicheverTimerTicksFirst) {
    const QString bell = sound("bell.mp3");
    fill("temp.dat", {makeRow(8, 0, 0, "上课", bell), makeRow(8, 0, 20, "下课", bell)});
    QStringList seen[2];
    for (const bool ringFirst : {true, false}) {
        Bell& f = startRinging(on(7, 59, 49));
        f.state().endStartup();
        log.lines.clear();
        for (QDateTime t = on(7, 59, 49); t <= on(8, 0, 21); t = t.addSecs(1)) {
            if (t == on(8, 0, 2)) {
                backend->failPlaying("坏了");  // the first bell's sound fails
            }
            seen[ringFirst ? 0 : 1] << bothTimers(*this, t, ringFirst);
        }
        EXPECT_EQ(rings().size(), 2) << ringFirst;
    }
    EXPECT_EQ(seen[0], seen[1]);
    EXPECT_EQ(seen[0].at(1), "事件提示：10 秒钟后播放<<<上课>>>音乐 | 播放状态：空闲");
    // After the failure the line says so, until the next bell's countdown takes it over.
    EXPECT_TRUE(seen[0].at(13).startsWith("事件提示：无法播放<<<bell.mp3>>>（坏了）"));
    EXPECT_TRUE(seen[0].at(20).startsWith("事件提示：无法播放"));
    EXPECT_TRUE(seen[0].at(21).startsWith("事件提示：10 秒钟后播放<<<下课>>>音乐"));
    EXPECT_TRUE(seen[0].last().startsWith("事件提示：已经是最后一个事件"));
}

// Each pick opens its table once, is told once and is remembered; the stored pick is restored
// (clamped into range) without opening anything until asked.
TEST_F(BellTest, APickOpensItsTableOnceAndIsRemembered) {
    writeConfig("[Set]\nRunMode=7\nWeather=-2\n");
    Bell& f = start();
    QSignalSpy picks(&f, &Bell::selectionChanged);
    f.restore(folder.file("Data"));
    EXPECT_EQ(picks.size(), 1);
    EXPECT_EQ(f.runMode(), 2);
    EXPECT_EQ(f.weather(), 0);
    EXPECT_FALSE(f.table().isOpen());
    const struct {
        const char* pick;
        std::function<void(Bell&)> act;
        const char* table;
    } cases[] = {
        {"summer", [](Bell& b) { b.selectRunMode(1); }, "xiaqing.dat"},
        {"rain", [](Bell& b) { b.selectWeather(1); }, "xiayu.dat"},
        {"temporary", [](Bell& b) { b.selectRunMode(0); }, "temp.dat"},
        {"winter, still rain", [](Bell& b) { b.selectRunMode(2); }, "dongyu.dat"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pick);
        const qsizetype opens = log.of("table-open").size();
        picks.clear();
        c.act(f);
        EXPECT_EQ(log.of("table-open").size(), opens + 1);
        EXPECT_EQ(picks.size(), 1);
        EXPECT_EQ(f.table().name(), c.table);
    }
    EXPECT_EQ(settings->readInteger("Set", "RunMode", -1), 2);
    EXPECT_EQ(settings->readInteger("Set", "Weather", -1), 1);
}

// A restart after a crash: the state the bell had comes back, and the first tick says which.
TEST_F(BellTest, AResumeTakesUpWhatTheBellWasDoing) {
    fill("temp.dat", {makeRow(8, 0, 0, "上课", sound("bell.mp3"))});
    const struct {
        bool startupOver, ringing;
        const char* said;
        bool ringerOn;
    } cases[] = {
        {true, true, "ringing", true},
        {true, false, "idle", false},
        {false, true, "start-up", false},  // the start-up runs again, and switches as it would
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.said);
        clock.set(on(7, 59, 40));
        log.lines.clear();
        Bell& f = start();
        f.resume(c.startupOver, c.ringing, on(7, 59, 30));
        clockTick(on(7, 59, 40));
        EXPECT_EQ(log.of("resume"), QStringList{c.said});
        EXPECT_EQ(f.tmr1->isEnabled(), c.ringerOn);
        EXPECT_EQ(f.state().startupOver(), c.startupOver);
    }
}

}  // namespace
