#include "ringing/Bell.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include "QtPrint.h"
#include "core/SecondTimer.h"
#include "randommusic/RandomPlaylist.h"
#include "ringing/BellFixture.h"

namespace {

using ::testing::Test;

// A short school morning, rung by the bell alone: the start-up (wait, tune, ringing switched on
// by config.ini), a bell, a random-music row, a row that is off today, and the last bell.
TEST(BellTest, RingsAMorningWithoutAWindow) {
    BellFixture f("[Set]\nAuto_Play=1\nMusic_SJ=2\n");
    QDir(f.folder.path()).mkpath("Music");
    QDir(f.folder.path()).mkpath("随机音乐");
    const QString bell = f.folder.write("Music/bell.mp3", "sound");
    f.folder.write("sys.mp3", "tune");
    for (int i = 0; i < 3; ++i) {
        f.folder.write(QStringLiteral("随机音乐/tune%1.mp3").arg(i), "sound");
    }
    f.fill("temp.dat",
           {makeRow(8, 0, 0, "上课", bell), makeRow(8, 0, 30, "午休", "随机音乐"),
            makeRow(8, 0, 40, "周日", bell, {false, false, false, false, false, false, true}),
            makeRow(8, 1, 0, "放学", bell)});
    f.open();
    QList<qint64> looked;
    QObject::connect(&f.bell->state(), &BellState::lookingAt, [&](qint64 id) { looked << id; });
    for (QDateTime t = f.at(7, 59, 40); t <= f.at(8, 1, 30); t = t.addSecs(1)) {
        f.second(t);
    }
    EXPECT_EQ(f.log.of("startup-tune"), QStringList{f.folder.file("sys.mp3")});
    EXPECT_EQ(f.log.of("ringing"), QStringList{"on start-up"});
    const QStringList rings = f.log.of("ring");
    ASSERT_EQ(rings.size(), 3) << rings.join('\n').toStdString();
    EXPECT_EQ(rings[0], "08:00:00 上课 " + bell);
    EXPECT_TRUE(rings[1].startsWith("08:00:30 午休 " + f.folder.file("随机音乐/tune")));
    EXPECT_EQ(rings[2], "08:01:00 放学 " + bell);
    EXPECT_EQ(f.bell->state().hint(), "事件提示：已经是最后一个事件");
    // The row looked at (the list's highlight) went from each bell to the next one that rings
    // today, and past the last one.
    const std::vector<ScheduleRow>& rows = f.bell->table().rows();
    ASSERT_FALSE(looked.isEmpty());
    EXPECT_FALSE(looked.contains(rows[2].id));  // off on Monday
    EXPECT_EQ(looked.first(), rows[0].id);
    EXPECT_EQ(looked.last(), 0);
    EXPECT_EQ(f.bell->table().recNo(), 1);  // the table's own current row never moved
    EXPECT_TRUE(f.dialogs.errors.isEmpty());
}

TEST(BellTest, TheLinesSayTheSameWhicheverTimerTicksFirst) {
    TempDir sounds;
    const QString bell = sounds.write("bell.mp3", "sound");
    QStringList seen[2];
    for (const bool ringFirst : {true, false}) {
        BellFixture f;
        f.fill("temp.dat", {makeRow(8, 0, 0, "上课", bell), makeRow(8, 0, 20, "下课", bell)});
        f.open();
        f.bell->state().endStartup();
        f.bell->switchRinging(true, "box");
        for (QDateTime t = f.at(7, 59, 49); t <= f.at(8, 0, 21); t = t.addSecs(1)) {
            if (t == f.at(8, 0, 2)) {
                f.backend->failPlaying("坏了");  // the first bell's sound fails
            }
            seen[ringFirst ? 0 : 1] << f.second(t, ringFirst);
        }
        EXPECT_EQ(f.log.of("ring").size(), 2) << ringFirst;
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
TEST(BellTest, APickOpensItsTableOnceAndIsRemembered) {
    BellFixture f("[Set]\nRunMode=7\nWeather=-2\n");
    QSignalSpy picks(f.bell.get(), &Bell::selectionChanged);
    f.bell->restore(f.folder.file("Data"));
    EXPECT_EQ(picks.size(), 1);
    EXPECT_EQ(f.bell->runMode(), 2);
    EXPECT_EQ(f.bell->weather(), 0);
    EXPECT_FALSE(f.bell->table().isOpen());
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
        const qsizetype opens = f.log.of("table-open").size();
        picks.clear();
        c.act(*f.bell);
        EXPECT_EQ(f.log.of("table-open").size(), opens + 1);
        EXPECT_EQ(picks.size(), 1);
        EXPECT_EQ(f.bell->table().name(), c.table);
    }
    EXPECT_EQ(f.settings.readInteger("Set", "RunMode", -1), 2);
    EXPECT_EQ(f.settings.readInteger("Set", "Weather", -1), 1);
}

// A restart after a crash: the state the bell had comes back, and the first tick says which.
TEST(BellTest, AResumeTakesUpWhatTheBellWasDoing) {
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
        BellFixture f;
        f.fill("temp.dat", {makeRow(8, 0, 0, "上课", f.folder.write("bell.mp3", "sound"))});
        f.open();
        f.bell->resume(c.startupOver, c.ringing, f.at(7, 59, 30));
        f.second(f.at(7, 59, 40));
        EXPECT_EQ(f.log.of("resume"), QStringList{c.said});
        EXPECT_EQ(f.bell->tmr1->isEnabled(), c.ringerOn);
        EXPECT_EQ(f.bell->state().startupOver(), c.startupOver);
    }
}

}  // namespace
