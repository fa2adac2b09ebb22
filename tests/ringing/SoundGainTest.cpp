// Every sound at one loudness: the gain the bell gives each sound it plays, and what it asks to
// have measured.
#include "ringing/SoundGain.h"

#include <gtest/gtest.h>

#include "QtPrint.h"
#include "fakes/FakeLevels.h"
#include "ringing/RingFixture.h"

namespace {

using SoundGainTest = RingFixture;

QDateTime on(int h, int m, int s) {
    return RingFixture::at(0, h, m, s);
}

TEST(GainRuleTest, BringsEachSoundToTheTargetWithinTheBoostCapAndThePeakCeiling) {
    using loudness::Level;
    const struct {
        const char* what;
        Level level;
        double target;
        double gain;
    } cases[] = {
        {"a quiet WAV is raised", {-35, -30}, -16, 19},
        {"a loud MP3 is lowered", {-2.6, -1.9}, -16, -13.4},
        {"a near-silent file is raised by 20 dB at most", {-50, -45}, -16, 20},
        {"the peak would pass -1 dBTP: raised only to it", {-20, -2}, -16, 1},
        {"a peak already above the ceiling is lowered to it", {-16, 1.5}, -16, -2.5},
        {"another target", {-20, -10}, -23, -3},
        {"silence is left alone", {loudness::kSilent, loudness::kSilent}, -16, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_NEAR(loudness::gainDb(c.level, c.target), c.gain, 1e-9);
    }
    EXPECT_EQ(loudness::gainText(12.44), "+12.4 dB");
    EXPECT_EQ(loudness::gainText(-0.04), "+0.0 dB");
    EXPECT_EQ(loudness::gainText(-13.36), "-13.4 dB");
    EXPECT_EQ(loudness::parse(loudness::format({-23.456, -3.2})), (Level{-23.46, -3.2}));
    for (const char* bad : {"", "-20", "x -3", "-20 -3 1", "nan -3", "-20 inf", "-900 -3"}) {
        EXPECT_FALSE(loudness::parse(bad)) << bad;
    }
}

// Each sound that starts gets its gain, and its log line says it; a sound not measured yet
// plays at its own level and is said once; the settings switch it off or move the target.
TEST_F(SoundGainTest, EachSoundPlaysAtItsGainAndTheLogSaysIt) {
    const QString loud = sound("Music/loud.mp3");
    const QString fresh = sound("Music/fresh.wav");
    fill("temp.dat", {makeRow(8, 0, 0, "上课", loud), makeRow(8, 0, 20, "下课", fresh),
                      makeRow(8, 0, 40, "再下课", fresh)});
    const struct {
        const char* config;
        QStringList rings;
        QList<double> gains;
        int pendingLines;
    } cases[] = {
        {"",
         {"08:00:00 上课 " + loud + " -13.4 dB", "08:00:20 下课 " + fresh + " +0.0 dB",
          "08:00:40 再下课 " + fresh + " +0.0 dB"},
         {-13.4, 0, 0},
         1},
        {"[Sound]\nTarget=-40\n",  // kept within -30 to -8
         {"08:00:00 上课 " + loud + " -27.4 dB", "08:00:20 下课 " + fresh + " +0.0 dB",
          "08:00:40 再下课 " + fresh + " +0.0 dB"},
         {-27.4, 0, 0},
         1},
        {"[Sound]\nNormalize=0\nTarget=-20\n",
         {"08:00:00 上课 " + loud, "08:00:20 下课 " + fresh, "08:00:40 再下课 " + fresh},
         {},
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.config);
        writeConfig(c.config);
        auto fake = std::make_unique<FakeLevels>();
        FakeLevels& fakeLevels = *fake;
        fakeLevels.known[loud] = {-2.6, -1.9};
        this->levels = std::move(fake);
        startRinging(on(7, 59, 50));
        theBell->state().endStartup();
        log.lines.clear();
        run(on(7, 59, 50), on(8, 0, 45));
        EXPECT_EQ(log.of("ring"), c.rings);
        ASSERT_EQ(backend->gains.size(), 3);
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(backend->gains[i], c.gains.value(i, 0), 1e-9);
        }
        // The first bell was made ready at its gain, so even its first sample has it.
        ASSERT_FALSE(backend->preparedGains.isEmpty());
        EXPECT_NEAR(backend->preparedGains.first(), c.gains.value(0, 0), 1e-9);
        EXPECT_EQ(log.of("loudness-pending").size(), c.pendingLines);
        if (c.pendingLines == 0) {
            EXPECT_TRUE(fakeLevels.asked.isEmpty());  // switched off: nothing measured
            EXPECT_TRUE(fakeLevels.measured.isEmpty());
        } else {
            // Ten seconds ahead the coming sound is asked for first.
            EXPECT_EQ(fakeLevels.asked.first(), loud);
        }
    }
}

// At start-up the sounds of every table, the random music and the start-up tune are measured,
// so a bell of another table (a calendar switch, the bundle) is known by its turn; a table's
// change measures the new sound.
TEST_F(SoundGainTest, EveryTablesSoundsAndTheMusicAreMeasuredAheadAndAChangeToo) {
    const QString bell = sound("Music/bell.mp3");
    const QString summer = sound("Music/summer.wav");
    tunes(2);
    fill("temp.dat", {makeRow(8, 0, 0, "上课", bell), makeRow(9, 0, 0, "课间", "随机音乐")});
    fill("xiayu.dat", {makeRow(8, 0, 0, "上课", summer)});
    auto fake = std::make_unique<FakeLevels>();
    FakeLevels& fakeLevels = *fake;
    this->levels = std::move(fake);
    clock.set(on(7, 0, 0));
    Bell& b = start();
    for (const QString& file :
         {bell, summer, folder.file("sys.mp3"), folder.file("随机音乐/tune0.mp3"),
          folder.file("随机音乐/tune1.mp3")}) {
        EXPECT_TRUE(fakeLevels.measured.contains(file)) << file.toStdString();
    }
    EXPECT_FALSE(fakeLevels.measured.contains(schedule::kRandomMusic));
    const QString added = sound("Music/added.mp3");
    guard.run([&] { b.table().append(makeRow(10, 0, 0, "午休", added)); });
    EXPECT_TRUE(fakeLevels.measured.contains(added));
    EXPECT_TRUE(dialogs.errors.isEmpty());
}

}  // namespace
