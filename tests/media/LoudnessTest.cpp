// How loud each sound is: measured once by the helper process (the real program) and kept,
// then applied by the real back end so that quiet and loud files come out alike.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSignalSpy>

#include "EventWait.h"
#include "ScopedEnv.h"
#include "TempDir.h"
#include "media/GstBackend.h"
#include "media/LoudnessMeasure.h"
#include "media/MeasuredLevels.h"
#include "media/TestMedia.h"

namespace {

MeasuredLevels::Helper realHelper() {
    return {QStringLiteral(TOLLVANE_PROGRAM), {QString::fromLatin1(media::kMeasureFlag)}};
}

using State = SoundLevels::Lookup::State;

// Measures the files with the real helper and returns their levels, in order.
std::vector<loudness::Level> measured(MeasuredLevels& levels, const QStringList& files) {
    levels.measure(files);
    std::vector<loudness::Level> found;
    for (const QString& file : files) {
        EXPECT_TRUE(waitUntil([&] { return levels.level(file).state != State::Pending; }, 30000))
            << file.toStdString();
        const SoundLevels::Lookup lookup = levels.level(file);
        EXPECT_EQ(lookup.state, State::Known) << file.toStdString();
        found.push_back(lookup.level);
    }
    return found;
}

TEST(MeasuredLevelsTest, ASoundIsMeasuredOnceKeptForTheNextRunAndMeasuredAgainWhenChanged) {
    TempDir dir;
    const QString quiet = dir.file("quiet.wav");
    testmedia::writeWav(quiet, 2000, 400);
    const QString loud = dir.file("loud.mp3");
    ASSERT_TRUE(testmedia::encode(loud, "mp3", 2000));
    const QString cache = dir.file("cache");
    QStringList runs;
    {
        MeasuredLevels levels(cache, realHelper());
        levels.onMeasured = [&](const QString& file, bool) { runs << file; };
        EXPECT_EQ(levels.level(quiet).state, State::Pending);  // never waited for
        const std::vector<loudness::Level> found = measured(levels, {quiet, loud});
        EXPECT_NEAR(found[0].lufs, -39, 3);
        EXPECT_NEAR(found[1].lufs, -3, 3);
        EXPECT_LT(found[1].peakDb, 0.5);
        EXPECT_EQ(runs, (QStringList{quiet, loud}));  // asked twice, measured once
    }
    // The next run knows them at once, without a helper.
    {
        MeasuredLevels levels(cache, {QStringLiteral("false"), {}});
        levels.onMeasured = [&](const QString& file, bool) { runs << file; };
        EXPECT_EQ(levels.level(quiet).state, State::Known);
        EXPECT_EQ(levels.level(loud).state, State::Known);
        QCoreApplication::processEvents();
        EXPECT_EQ(runs.size(), 2);
    }
    // The same name with another sound, the same size: measured again.
    testmedia::writeWav(quiet, 2000, 8000);
    QFile f(quiet);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(
        f.setFileTime(QDateTime::currentDateTime().addSecs(5), QFileDevice::FileModificationTime));
    f.close();
    MeasuredLevels levels(cache, realHelper());
    EXPECT_EQ(levels.level(quiet).state, State::Pending);
    EXPECT_NEAR(measured(levels, {quiet})[0].lufs, -13, 3);
}

TEST(MeasuredLevelsTest, ASoundThatCannotBeMeasuredPlaysAtItsOwnLevelAndIsNotTriedAgain) {
    TempDir dir;
    const QByteArray noise = testmedia::noise(20000);
    const QString damaged = dir.write("damaged.mp3", noise);
    const QString good = dir.file("good.wav");
    testmedia::writeWav(good, 300);
    const struct {
        const char* what;
        QString file;
        MeasuredLevels::Helper helper;
    } cases[] = {
        {"a damaged file", damaged, realHelper()},
        {"no helper", good, {dir.file("no-such-helper"), {}}},
        {"a helper that writes nonsense", good, {"sh", {"-c", "echo loud > \"$1\""}}},
        {"a helper that writes nothing", good, {"true", {}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MeasuredLevels levels(dir.file("cache"), c.helper);
        int runs = 0;
        levels.onMeasured = [&](const QString&, bool) { ++runs; };
        EXPECT_EQ(levels.level(c.file).state, State::Pending);
        ASSERT_TRUE(waitUntil([&] { return runs > 0; }, 30000));
        EXPECT_EQ(levels.level(c.file).state, State::Unmeasurable);
        levels.measure({c.file});
        QCoreApplication::processEvents();
        EXPECT_EQ(runs, 1);
        EXPECT_TRUE(QDir(dir.file("cache")).entryList(QDir::Files).isEmpty());  // no part left
    }
    MeasuredLevels levels(dir.file("cache"), realHelper());
    EXPECT_EQ(levels.level(dir.file("gone.wav")).state, State::Unmeasurable);
}

// What the real back end plays, written to a file instead of a sound card, for each of a quiet
// WAV, a loud MP3 and a MIDI file at the gain their measurement gives: alike within 1 LU.
TEST(MeasuredLevelsTest, QuietLoudAndMidiSoundsComeOutOfTheBackEndAlike) {
    TempDir dir;
    const QString quiet = dir.file("quiet.wav");
    testmedia::writeWav(quiet, 3000, 650);  // about -35 LUFS
    const QString loud = dir.file("loud.mp3");
    ASSERT_TRUE(testmedia::encode(loud, "mp3", 3000));
    const QString midi = dir.file("bell.mid");
    testmedia::writeMidi(midi, 3000);
    const QStringList files{quiet, loud, midi};
    MeasuredLevels levels(dir.file("cache"), realHelper());
    const std::vector<loudness::Level> before = measured(levels, files);
    EXPECT_GT(before[1].lufs - before[0].lufs, 25);  // as they are: far apart

    QStringList outputs;
    for (int i = 0; i < files.size(); ++i) {
        const QString out = dir.file(QStringLiteral("out%1.wav").arg(i));
        outputs << out;
        ScopedEnv sink("TOLLVANE_AUDIO_SINK",
                       ("audioconvert ! audio/x-raw,format=F32LE,channels=2 ! wavenc ! "
                        "filesink location=" +
                        out)
                           .toUtf8());
        GstBackend backend(0);
        QSignalSpy ended(&backend, &PlayerBackend::endOfStream);
        backend.open(files[i], i == 2 ? dtSequencer : dtAutoSelect,
                     loudness::gainDb(before[static_cast<size_t>(i)], -16));
        backend.play();
        ASSERT_TRUE(waitUntil([&] { return !ended.isEmpty(); }, 30000)) << i;
        backend.close();
    }
    const std::vector<loudness::Level> after = measured(levels, outputs);
    for (size_t i = 0; i < after.size(); ++i) {
        SCOPED_TRACE(files[static_cast<int>(i)].toStdString());
        EXPECT_NEAR(after[i].lufs, -16, 1);
        EXPECT_LE(after[i].peakDb, -0.9);
    }
}

}  // namespace
