// The coming bell's sound is made ready at the look-ahead and only swapped in at its second;
// what goes wrong with a sound while it plays, or with the audio output, is said.
#include <sys/stat.h>
#include <QRegularExpression>

#include <QDir>

#include "EventWait.h"
#include "ScopedEnv.h"
#include "media/TestMedia.h"
#include "ringing/OutputNotice.h"
#include "ringing/RingFixture.h"

namespace {

using PrerollTest = RingFixture;

TEST_F(PrerollTest, TheLookAheadPreparesTheFileOrFirstTuneAndTheRingTakesItUp) {
    tunes(8);
    const QString bell = sound("Music/bell.mp3");
    fill("temp.dat", {makeRow(8, 0, 0, "上课", bell), makeRow(8, 1, 0, "午休", "随机音乐")});
    Bell& f = startRinging(at(0, 7, 59, 50));
    // The tick ten seconds before the 08:00 row prepares its file in the back end without playing
    // it.
    tick(at(0, 7, 59, 50));
    EXPECT_EQ(backend->prepared, QStringList{bell});
    run(at(0, 7, 59, 51), at(0, 8, 0, 0));
    // At 08:00:00 the prepared file is swapped in, and the ring is logged with its time, event and
    // path.
    EXPECT_EQ(backend->swaps, 1);
    EXPECT_EQ(rings(), QStringList{"08:00:00 上课 " + bell});

    // A random row: its playlist is drawn at the look-ahead, shown only when it rings.
    int redrawn = 0;
    // Counts playlist rebuilds, to show that the random row's playlist is not rebuilt at the
    // look-ahead but only when the row rings.
    QObject::connect(&f.music(), &RandomPlaylist::rebuilt, [&] { ++redrawn; });
    run(at(0, 8, 0, 1), at(0, 8, 0, 50));
    // By 08:00:50, ten seconds before the random row, its first tune is prepared, yet no rebuild
    // has been signalled.
    ASSERT_EQ(backend->prepared.size(), 2);
    const QString tune = backend->prepared.last();
    EXPECT_EQ(redrawn, 0);
    run(at(0, 8, 0, 51), at(0, 8, 1, 0));
    EXPECT_EQ(backend->swaps, 2);
    EXPECT_EQ(backend->current(), tune);
    // At ring time the prepared tune becomes the playlist's first entry and is playing, so
    // PlayIndex has moved past it.
    EXPECT_EQ(f.music().playlist().front(), tune);
    EXPECT_EQ(f.music().PlayIndex, 1);
    EXPECT_EQ(redrawn, 1);
}

TEST_F(PrerollTest, TestPlayTableSwitchAndRingingOffDropWhatWasPrepared) {
    const QString bell = sound("Music/bell.mp3");
    const QString other = sound("Music/other.mp3");
    fill("temp.dat", {makeRow(8, 0, 0, "上课", bell), makeRow(9, 0, 0, "x", other)});
    fill("xiaqing.dat", {makeRow(8, 0, 0, "上课", bell)});
    // Each case applies one action that must drop the prepared sound: a test play, a switch of run
    // mode, or ringing switched off.
    const struct {
        const char* name;
        std::function<void(Bell&)> act;
    } cases[] = {
        {"test play", [](Bell& f) { f.testPlay(f.table().current()); }},
        {"table switch", [](Bell& f) { f.selectRunMode(1); }},
        {"ringing off", [](Bell& f) { f.switchRinging(false, "box"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Bell& f = startRinging(at(0, 7, 59, 55));
        // Five seconds before the 08:00 row, the tick leaves bell.mp3 on standby.
        tick(at(0, 7, 59, 55));
        ASSERT_EQ(backend->standby(), bell);
        c.act(f);
        // Both the back end's standby slot and the player's own prepared record must end up empty.
        EXPECT_TRUE(backend->standby().isEmpty());
        EXPECT_TRUE(f.player().prepared().isEmpty());
        // Dropping the bell lets the next case start from a fresh one.
        theBell.reset();
    }
}

TEST_F(PrerollTest, AnOutputThatGoesMissingIsSaidOnceAndMarksTheRingsSilent) {
    const QString bell = sound("Music/bell.mp3");
    fill("temp.dat", {makeRow(8, 0, 0, "上课", bell), makeRow(8, 0, 5, "下课", bell)});
    startRinging(at(0, 7, 59, 59));
    // The missing output is reported twice, and each report is logged, but the notice appears only
    // once.
    backend->outputChanged(false);
    backend->outputChanged(false);
    run(at(0, 7, 59, 59), at(0, 8, 0, 0));
    EXPECT_EQ(log.of("audio-output-missing").size(), 2);
    EXPECT_EQ(
        dialogs.notices,
        QStringList{"没有可用的声音输出设备，铃声播放出来也听不到。请检查音箱、声卡和声音设置。"});
    // A ring while no output is available still happens on its second, and it is logged with a
    // silent marker.
    EXPECT_EQ(rings(), QStringList{"08:00:00 上课 " + bell + " silent"});
    // When the output returns, that is logged once. The 08:00:05 ring has no silent marker, and no
    // further notice is shown.
    backend->outputChanged(true);
    run(at(0, 8, 0, 1), at(0, 8, 0, 5));
    EXPECT_EQ(log.of("audio-output-back").size(), 1);
    EXPECT_EQ(rings().last(), "08:00:05 下课 " + bell);
    EXPECT_EQ(dialogs.notices.size(), 1);
}

TEST_F(PrerollTest, AFailureWhilePlayingIsLoggedWithTheFileAndEndsThePlayingStatus) {
    const QString bell = sound("Music/bell.mp3");
    fill("temp.dat", {makeRow(8, 0, 0, "上课", bell)});
    Bell& f = startRinging(at(0, 8, 0, 0));
    tick(at(0, 8, 0, 0));
    // The clock tick after the ring takes up the playing state, which the failure must then end.
    f.tmr2Timer();
    backend->failPlaying("Internal data stream error.");
    // The failure arrives as a posted event, so posted events are delivered before the log is
    // checked.
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(log.of("error"), QStringList{bell + ": Internal data stream error."});
    // The next clock tick sets the mode to stopped and the status to idle, while the hint names
    // the failed file.
    f.tmr2Timer();
    EXPECT_EQ(f.state().modeText(), "停止");
    EXPECT_EQ(f.state().status(), "播放状态：空闲");
    EXPECT_TRUE(hint().contains("bell.mp3"));
}

// Hostile sound files, each named by a row with a good row 2 s after it, played by the real
// back end: each is said once, naming the file, and the good row rings on its second.
TEST_F(PrerollTest, HostileSoundFilesAreSaidOnceAndTheNextRowRingsOnItsSecond) {
    // A fake audio sink that keeps real time, so the real GStreamer back end plays at the clock's
    // pace without a sound device.
    ScopedEnv sink{"TOLLVANE_AUDIO_SINK", "fakesink sync=true"};
    // With realPlayer set, start uses the GStreamer back end and backend stays null, so ticks
    // advance no fake player.
    realPlayer = true;
    const QString music = folder.file("Music/");
    QDir().mkpath(music);
    const QString mp3 = music + "tone.mp3";
    // A 1.5 s mp3 tone supplies the bytes for the cases that should still ring.
    ASSERT_TRUE(testmedia::encode(mp3, "mp3", 1500));
    QFile whole(mp3);
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    const QByteArray mp3Bytes = whole.readAll();
    auto make = [](const QString& path, const QByteArray& bytes) {
        QFile f(path);
        return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
    };
    QByteArray noise;
    // Fills 4096 bytes from a fixed integer formula, so the same data is produced on every run.
    for (int i = 0; i < 4096; ++i) {
        noise += static_cast<char>((i * 2654435761u) >> 13);
    }
    enum Outcome { Refused, Rings };
    struct Case {
        QString path;
        Outcome outcome;
    };
    // 80 copies of a character that takes 3 bytes in UTF-8 make 240 bytes. With the 15-byte
    // suffix, the name is 255 bytes, as asserted below.
    const QString longName = music + QString(80, QChar(0x94C3)) + "-bell-tune1.mp3";  // 255 bytes
    const std::vector<Case> cases = {
        {music + "empty.mp3", Refused},
        {music + "truncated.mp3", Rings},  // what is there plays
        {music + "noise.mid", Refused},
        {music + "mp3-inside.wma", Rings},
        {music + "folder.wav", Refused},
        {music + "pipe.mp3", Refused},
        {music + "loop.mp3", Refused},
        {music + "removed.wav", Refused},
        {longName, Rings},
        {music + "two\nlines.mp3", Rings},
    };
    // Files are made in case order: empty, the first third of the tone, noise under a MIDI name,
    // and mp3 bytes under a .wma name. Then come a folder, a FIFO, a symbolic link to itself, a
    // wav removed later, the long name, and a name with a newline.
    ASSERT_TRUE(make(cases[0].path, {}));
    ASSERT_TRUE(make(cases[1].path, mp3Bytes.left(mp3Bytes.size() / 3)));
    ASSERT_TRUE(make(cases[2].path, noise));
    ASSERT_TRUE(make(cases[3].path, mp3Bytes));
    ASSERT_TRUE(QDir().mkpath(cases[4].path));
    ASSERT_EQ(::mkfifo(cases[5].path.toUtf8().constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(cases[6].path, cases[6].path));
    testmedia::writeWav(cases[7].path, 300);
    ASSERT_EQ(longName.toUtf8().size() - music.toUtf8().size(), 255);
    ASSERT_TRUE(make(cases[8].path, mp3Bytes));
    ASSERT_TRUE(make(cases[9].path, mp3Bytes));
    const QString good = music + "good.wav";
    testmedia::writeWav(good, 300);

    std::vector<ScheduleRow> rows;
    // Case i rings at 08:00:(4i) and its good row 2 s later. The ten cases therefore span 08:00:00
    // to 08:00:38, inside the loop that ends at 08:00:40.
    for (size_t i = 0; i < cases.size(); ++i) {
        const int s = static_cast<int>(i) * 4;
        rows.push_back(makeRow(8, 0, s, QString("h%1").arg(i), cases[i].path));
        rows.push_back(makeRow(8, 0, s + 2, QString("g%1").arg(i), good));
    }
    fill("temp.dat", rows);
    startRinging(at(0, 7, 59, 50));
    const int removedAt = 7 * 4;
    for (QDateTime t = at(0, 7, 59, 50); t <= at(0, 8, 0, 40); t = t.addSecs(1)) {
        // The wav is deleted at 08:00:27, the second before its row at 08:00:28.
        if (t == at(0, 8, 0, removedAt - 1)) {
            QFile::remove(cases[7].path);  // after the look-ahead made it ready
        }
        tick(t);
        // The condition never holds, so each call waits its full time. The 50 ms between ticks and
        // the 500 ms after the loop let the real player's messages come in.
        waitUntil([] { return false; }, 50);  // the player's messages arrive as they would
    }
    waitUntil([] { return false; }, 500);

    QStringList expectedGood;
    for (size_t i = 0; i < cases.size(); ++i) {
        expectedGood
            << QString("08:00:%1 g%2 %3").arg(i * 4 + 2, 2, 10, QChar('0')).arg(i).arg(good);
    }
    const QStringList rung = rings();
    for (const QString& line : expectedGood) {
        EXPECT_TRUE(rung.contains(line)) << line.toStdString();
    }
    for (const Case& c : cases) {
        // The name is escaped the same way a log line writes a newline, as backslash-n, before
        // matching.
        const QString named = QString(c.path).replace("\n", "\\n");
        int refusals = 0;
        int ringsOfIt = 0;
        for (const QString& line : log.lines) {
            // The second space-separated field of a log line is its kind.
            const QString kind = line.section(' ', 1, 1);
            // A refusal is a missing-file or error line naming the file. Refused cases need
            // exactly one; cases that ring need none, and they need exactly one ring line.
            refusals += (kind == "missing-file" || kind == "error") && line.contains(named);
            ringsOfIt += kind == "ring" && line.endsWith(named);
        }
        EXPECT_EQ(refusals, c.outcome == Refused ? 1 : 0) << named.toStdString() << "\n"
                                                          << log.lines.join("\n").toStdString();
        EXPECT_EQ(ringsOfIt, c.outcome == Rings ? 1 : 0) << named.toStdString();
    }
    // A refusal gives its reason, never a place in GStreamer's or the program's source.
    static const QRegularExpression sourcePlace(R"(\.(c|cpp)\(\d+\))");
    for (const QString& line : log.lines) {
        // Every log entry must be one line and carry no source position, that is, a .c or .cpp
        // name followed by a number in parentheses.
        EXPECT_FALSE(line.contains('\n')) << line.toStdString();
        EXPECT_FALSE(line.contains(sourcePlace)) << line.toStdString();
    }
}

}  // namespace
