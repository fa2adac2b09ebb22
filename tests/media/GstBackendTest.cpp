// The GStreamer back end on real files of every format the program offers, into a fake sink.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include "EventWait.h"
#include "ScopedEnv.h"
#include "TempDir.h"
#include "media/GstBackend.h"
#include "media/Soundfont.h"
#include "media/TestMedia.h"

namespace {

// Each test gets a fakesink output set through the environment, a temporary folder and a fresh
// player. The fixture counts OnNotify signals, and the tests expect one per finished playback.
struct GstBackendTest : ::testing::Test {
    ScopedEnv sink{"TOLLVANE_AUDIO_SINK", "fakesink sync=true"};
    TempDir dir;
    std::unique_ptr<TMediaPlayer> player;
    int notifications = 0;

    void SetUp() override {
        player = std::make_unique<TMediaPlayer>(std::make_unique<GstBackend>());
        QObject::connect(player.get(), &TMediaPlayer::OnNotify, [this] { ++notifications; });
    }

    // Plays the file to its end; returns how long that took in milliseconds.
    qint64 playThrough(const QString& path, TMPDeviceTypes type = dtAutoSelect) {
        player->Open(path, type);
        QElapsedTimer timer;
        timer.start();
        player->Play();
        // The wait's result is ignored because callers check Mode() themselves. processEvents then
        // delivers signals still queued, such as OnNotify, before the count is read.
        waitUntil([this] { return player->Mode() != mpPlaying; }, 15000);
        QCoreApplication::processEvents();
        return timer.elapsed();
    }
};

TEST_F(GstBackendTest, EveryFormatPlaysToTheEndWithItsLength) {
    const QString wav = dir.file("铃声 a.wav");
    testmedia::writeWav(wav, 600);
    const QString mp3 = dir.file("b.mp3");
    ASSERT_TRUE(testmedia::encode(mp3, "mp3", 600));
    const QString wma = dir.file("c.wma");
    ASSERT_TRUE(testmedia::encode(wma, "wma", 600));
    const QString mid = dir.file("d.mid");
    testmedia::writeMidi(mid, 600);

    const struct {
        QString path;
        TMPDeviceTypes type;
        int tolerance;  // encoders pad a little; MIDI ends with the synthesiser's release
    } files[] = {{wav, dtAutoSelect, 5},
                 {mp3, dtAutoSelect, 80},
                 {wma, dtAutoSelect, 120},
                 {mid, dtSequencer, 1500}};
    // Counts the playbacks so far; each file played to its end must add exactly one notification.
    int expected = 0;
    for (const auto& f : files) {
        SCOPED_TRACE(f.path.toStdString());
        const qint64 took = playThrough(f.path, f.type);
        ++expected;
        EXPECT_EQ(player->Mode(), mpStopped);
        EXPECT_EQ(notifications, expected);
        EXPECT_NEAR(player->Length(), 600, f.tolerance);
        EXPECT_EQ(player->Position(), player->Length());
        EXPECT_GE(took, player->Length() - 100);  // played in real time, not skipped
    }
}

TEST_F(GstBackendTest, DamagedOrUnsupportedFilesFailWithATextAndNeverClaimToPlay) {
    const QByteArray noise = testmedia::noise(20000);
    const QString fake = dir.write("noise.mp3", noise);
    const QString empty = dir.write("empty.wav", "");
    const QString text = dir.write("notes.mid", "this is not a MIDI file");
    QStringList failures;
    QObject::connect(player.get(), &TMediaPlayer::PlaybackFailed,
                     [&](const QString& file, const QString& reason) {
                         EXPECT_FALSE(reason.isEmpty());
                         failures << file;
                     });
    // Random bytes named as MP3, an empty WAV, text named as MIDI, and a file that does not exist.
    for (const QString& path : {fake, empty, text, dir.file("gone.wav")}) {
        SCOPED_TRACE(path.toStdString());
        // Refused at once, or, when the file takes longer to judge than the player waits,
        // reported as failed soon after; either way it never plays.
        try {
            player->Open(path, path.endsWith(".mid") ? dtSequencer : dtAutoSelect);
            player->Play();
            EXPECT_TRUE(waitUntil([&] { return failures.contains(path); }, 5000));
            EXPECT_EQ(player->Mode(), mpStopped);
        } catch (const EMCIDeviceError& e) {
            EXPECT_FALSE(e.text().isEmpty());
            EXPECT_FALSE(player->isOpen());
        }
    }
    // The player still works afterwards.
    const QString wav = dir.file("ok.wav");
    testmedia::writeWav(wav, 200);
    playThrough(wav);
    // A WAV file ends at exactly its written length, so the position is compared without
    // tolerance.
    EXPECT_EQ(player->Position(), 200);
}

TEST_F(GstBackendTest, AFileNotReadyWhenOpenReturnsPlaysWhenItIsWithItsLength) {
    // An open wait of 0 ms replaces the default kOpenWaitMs, so Open returns before the file is
    // ready. The player is replaced, so its signal is connected again.
    player = std::make_unique<TMediaPlayer>(std::make_unique<GstBackend>(0));
    QObject::connect(player.get(), &TMediaPlayer::OnNotify, [this] { ++notifications; });
    int failures = 0;
    QObject::connect(player.get(), &TMediaPlayer::PlaybackFailed, [&] { ++failures; });
    const QString mp3 = dir.file("slow.mp3");
    ASSERT_TRUE(testmedia::encode(mp3, "mp3", 600));
    playThrough(mp3);  // Play comes before the file is ready
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(notifications, 1);
    EXPECT_NEAR(player->Length(), 600, 80);
    EXPECT_EQ(player->Position(), player->Length());
}

TEST_F(GstBackendTest, WhatIsNotARegularFileIsRefusedAtOnce) {
    const QString fifo = dir.file("pipe.mp3");
    // A named pipe with no writer and a folder with a sound-file name must each be refused within
    // 50 ms, without waiting on the content.
    ASSERT_EQ(::mkfifo(fifo.toUtf8().constData(), 0600), 0);
    const QString folder = dir.file("folder.wav");
    ASSERT_TRUE(QDir().mkpath(folder));
    for (const QString& path : {fifo, folder}) {
        SCOPED_TRACE(path.toStdString());
        QElapsedTimer timer;
        timer.start();
        EXPECT_THROW(player->Open(path), EMCIDeviceError);
        EXPECT_LT(timer.elapsed(), 50);
        EXPECT_FALSE(player->isOpen());
    }
}

TEST_F(GstBackendTest, APreparedFileIsSwappedInWhileTheSoundBeforeItPlaysOn) {
    const QString first = dir.file("first.wav");
    testmedia::writeWav(first, 800);
    const QString mid = dir.file("next.mid");
    testmedia::writeMidi(mid, 400);
    player->Open(first);
    player->Play();
    // The MIDI file is prepared while the WAV file plays.
    player->Prepare(mid, dtSequencer);
    ASSERT_TRUE(waitUntil([&] { return player->Position() >= 300; }));
    EXPECT_EQ(player->Mode(), mpPlaying);  // the preparation did not disturb it
    const qint64 took = playThrough(mid, dtSequencer);
    // Opening the prepared file consumed it, so nothing remains prepared.
    EXPECT_TRUE(player->prepared().isEmpty());
    // The wide tolerance allows for the synthesiser's release at the end of a MIDI file.
    EXPECT_NEAR(player->Length(), 400, 1500);
    EXPECT_GE(took, 300);
    EXPECT_EQ(notifications, 2);  // the replaced sound and the prepared one
}

// Each step adds a file that should change or keep the choice. Any .sf2 file is chosen when it is
// the only one; TimGM6mb.sf2 then wins over it. A dangling default-GM.sf2 link in an earlier
// folder is skipped. The environment variable wins even over the folders searched, and with none
// of these the result is empty.
TEST(SoundfontTest, ChosenByVariableElsePreferredElseAny) {
    TempDir dir;
    QDir(dir.path()).mkpath("a");
    QDir(dir.path()).mkpath("b");
    dir.write("b/zzz.sf2", "x");
    // Starts with the variable unset, so only the folders decide.
    ScopedEnv chosen("TOLLVANE_SOUNDFONT", std::nullopt);
    EXPECT_EQ(media::findSoundfont({dir.file("a"), dir.file("b")}), dir.file("b/zzz.sf2"));
    dir.write("b/TimGM6mb.sf2", "x");
    EXPECT_EQ(media::findSoundfont({dir.file("a"), dir.file("b")}), dir.file("b/TimGM6mb.sf2"));
    QFile::link(dir.file("b/nothing.sf2"), dir.file("a/default-GM.sf2"));  // dangling link
    EXPECT_EQ(media::findSoundfont({dir.file("a"), dir.file("b")}), dir.file("b/TimGM6mb.sf2"));
    dir.write("mine.sf2", "x");
    chosen.set(dir.file("mine.sf2").toUtf8());
    EXPECT_EQ(media::findSoundfont({dir.file("a")}), dir.file("mine.sf2"));
    chosen.set(std::nullopt);
    EXPECT_TRUE(media::findSoundfont({dir.file("none")}).isEmpty());
}

}  // namespace

namespace {

// No sink override, a socket path where nothing listens and an empty ALSA configuration leave no
// audio device to reach. Playing must then report OutputChanged(false) and outputMissing().
TEST(GstOutputTest, WithNoAudioDeviceTheSilentFallbackIsReportedAsAMissingOutput) {
    TempDir dir;
    ScopedEnv sink{"TOLLVANE_AUDIO_SINK", std::nullopt};
    ScopedEnv pulse{"PULSE_SERVER", "unix:" + dir.file("no-server").toUtf8()};
    ScopedEnv alsa{"ALSA_CONFIG_PATH", dir.write("asound.conf", "").toUtf8()};
    TMediaPlayer player(std::make_unique<GstBackend>());
    std::optional<bool> available;
    QObject::connect(&player, &TMediaPlayer::OutputChanged, [&](bool a) { available = a; });
    const QString wav = dir.file("a.wav");
    testmedia::writeWav(wav, 200);
    player.Open(wav);
    player.Play();
    ASSERT_TRUE(waitUntil([&] { return available.has_value(); }, 5000));
    EXPECT_FALSE(*available);
    EXPECT_TRUE(player.outputMissing());
}

}  // namespace
