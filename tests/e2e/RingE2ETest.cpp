// The program run as a school runs it: started on a Monday morning with automatic ringing
// remembered, it plays its start-up tune, switches ringing on by itself and rings the timetable.
#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>

#include "calendar/CalendarBook.h"
#include "core/IniFile.h"
#include "e2e/ProgramRun.h"
#include "media/TestMedia.h"
#include "schedule/ScheduleFixture.h"

namespace {

IniFile ini(ProgramRun& run) {
    return IniFile(run.path("config.ini"));
}

ScheduleRow row(int h, int m, int s, const QString& event, const QString& sound) {
    return makeRow(h, m, s, event, sound, kMonToFri);
}

// A log line's file without the gain it was played at (" +12.4 dB").
QString withoutGain(const QString& line) {
    static const QRegularExpression gain(QStringLiteral(" [+-]\\d+\\.\\d dB$"));
    return QString(line).remove(gain);
}

TEST(RingE2ETest, StartsItsTuneThenRingsEachRowAtItsSecondAndPlaysThePlaylistOn) {
    ProgramRun run;
    testmedia::writeWav(run.path("Music/上课 铃.wav"), 1000, 650);  // a quiet bell
    QStringList tunes;
    for (int i = 0; i < 3; ++i) {
        tunes << run.path(QStringLiteral("随机音乐/曲%1.wav").arg(i));
        testmedia::writeWav(tunes.back(), 700);
    }
    constexpr std::array<bool, 7> kWeekend{false, false, false, false, false, true, true};
    ScheduleDb(run.dataFile("temp.dat"))
        .replaceAll({row(8, 0, 0, "上课", "Music/上课 铃.wav"), row(8, 0, 2, "课间", "随机音乐"),
                     makeRow(8, 0, 7, "周末", "Music/上课 铃.wav", kWeekend),
                     row(8, 0, 8, "放学", "Music/上课 铃.wav")});
    IniFile(run.path("config.ini")).writeInteger("Set", "Auto_Play", 1);

    run.start("2026-12-07T07:59:54");  // a Monday
    EXPECT_EQ(withoutGain(run.waitFor("startup-tune")), run.path("sys.mp3"));
    const QStringList rings = run.waitForCount("ring", 3);
    EXPECT_EQ(run.stop(), 0);

    ASSERT_EQ(rings.size(), 3) << run.log.toStdString();
    // Measured in the six seconds before it, the quiet bell is raised towards the others.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^08:00:00 上课 ") +
                                   QRegularExpression::escape(run.path("Music/上课 铃.wav")) +
                                   QStringLiteral(" \\+1\\d\\.\\d dB$"))
                    .match(rings[0])
                    .hasMatch())
        << rings[0].toStdString();
    // The random-music row plays one tune of the pool, and the idle ticks after each tune play
    // the other two, one after the other; the weekend row stays silent on a Monday.
    ASSERT_TRUE(rings[1].startsWith("08:00:02 课间 ")) << rings[1].toStdString();
    QStringList played{withoutGain(rings[1].section(' ', 2))};
    for (const QString& tune : run.all("playlist-tune")) {
        played << withoutGain(tune);
    }
    played.sort();
    EXPECT_EQ(played, tunes) << run.log.toStdString();
    EXPECT_TRUE(rings[2].startsWith("08:00:08 放学 ")) << rings[2].toStdString();
    EXPECT_TRUE(run.all("error").isEmpty()) << run.log.toStdString();
    // The start-up tune came before the first bell.
    EXPECT_LT(run.log.indexOf(" startup-tune "), run.log.indexOf(" ring "));
}

// On a Monday before a Tuesday holiday, the timed shutdown first asks for the wake-up on Wednesday
// at the first bell less the lead, then for the power-off, once.
TEST(RingE2ETest, TimedShutdownSetsTheWakeUpThenIsRequestedExactlyOnce) {
    ProgramRun run;
    IniFile ini(run.path("config.ini"));
    ini.writeInteger("Set", "AutoClose", 1);
    ini.writeInteger("CloseTime", "Hour", 17);
    ini.writeInteger("CloseTime", "Minute", 30);
    ini.writeInteger("CloseTime", "Second", 0);
    ini.writeInteger("WakeUp", "Lead", 15);
    // A bell three seconds later marks that the program ran on past the shutdown second.
    ini.writeInteger("Set", "Auto_Play", 1);
    testmedia::writeWav(run.path("Music/bell.wav"), 300);
    ScheduleDb(run.dataFile("temp.dat"))
        .replaceAll(
            {row(7, 50, 0, "早读", "Music/bell.wav"), row(17, 30, 3, "晚自习", "Music/bell.wav")});
    CalendarEntry tuesday;
    tuesday.from = tuesday.to = QDate(2026, 12, 8);
    tuesday.note = QStringLiteral("运动会");
    CalendarBook(run.dataFile("calendar.dat")).add(tuesday);

    run.start("2026-12-07T17:29:55",
              {"TOLLVANE_WAKE_COMMAND=echo >> '" + run.path("wake-requests") + "'"});
    EXPECT_FALSE(run.waitFor("shutdown-request").startsWith("<no"));
    EXPECT_TRUE(run.waitFor("ring").startsWith("17:30:03 ")) << run.log.toStdString();
    EXPECT_EQ(run.stop(), 0);
    EXPECT_EQ(run.all("shutdown-request").size(), 1);
    QFile requests(run.path("shutdown-requests"));
    ASSERT_TRUE(requests.open(QIODevice::ReadOnly));
    EXPECT_EQ(requests.readAll(), "requested\n");

    const QDateTime wednesday(QDate(2026, 12, 9), QTime(7, 35));
    QFile wake(run.path("wake-requests"));
    ASSERT_TRUE(wake.open(QIODevice::ReadOnly));
    EXPECT_EQ(wake.readAll(), QByteArray::number(wednesday.toSecsSinceEpoch()) + "\n");
    EXPECT_EQ(run.all("wake-set"), QStringList{"2026-12-09 07:35:00 07:50:00 早读"});
    EXPECT_LT(run.log.indexOf(" wake-set "), run.log.indexOf(" shutdown-request"));
}

TEST(RingE2ETest, AKillDuringABurstOfRingsLeavesEveryHistoryLineBeforeItWhole) {
    ProgramRun run;
    ini(run).writeInteger("Set", "Auto_Play", 1);
    testmedia::writeWav(run.path("Music/bell.wav"), 300);
    std::vector<ScheduleRow> rows;
    for (int s = 0; s < 40; ++s) {
        rows.push_back(row(8, 0, s, QStringLiteral("铃%1").arg(s), "Music/bell.wav"));
    }
    ScheduleDb(run.dataFile("temp.dat")).replaceAll(rows);
    const QRegularExpression whole(R"(^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3} [a-z-]+( .*)?$)");
    QStringList logged;
    // Killed at a different moment of the burst each time, as a power cut would.
    for (const int rings : {3, 7}) {
        SCOPED_TRACE(rings);
        run.log.clear();
        run.start("2026-12-07T07:59:56");
        ASSERT_EQ(run.waitForCount("ring", rings).size(), rings) << run.log.toStdString();
        run.process->kill();
        run.process->waitForFinished();
        logged << run.lines().filter(whole);  // Qt's own warnings are not log lines
        QFile history(run.path("Logs/2026-12.log"));
        ASSERT_TRUE(history.open(QIODevice::ReadOnly));
        const QByteArray bytes = history.readAll();
        const QStringList lines = QString::fromUtf8(bytes).split('\n', Qt::SkipEmptyParts);
        for (const QString& line : lines) {
            EXPECT_TRUE(whole.match(line).hasMatch()) << line.toStdString();
        }
        // Every line that reached the log before the kill is in the history, whole.
        for (const QString& line : logged) {
            EXPECT_TRUE(lines.contains(line)) << line.toStdString();
        }
    }
}

TEST(RingE2ETest, WmaBellsPlayFromTheirDecodedCopyWithoutFFmpegInTheProgram) {
    ProgramRun run;
    ini(run).writeInteger("Set", "Auto_Play", 1);
    ASSERT_TRUE(testmedia::encode(run.path("Music/bell.wma"), "wma", 600));
    ScheduleDb(run.dataFile("temp.dat"))
        .replaceAll(
            {row(8, 0, 10, "上课", "Music/bell.wma"), row(8, 0, 12, "下课", "Music/bell.wma")});

    run.start("2026-12-07T07:59:58");  // the first bell is made ready at 08:00:00
    ASSERT_EQ(run.waitForCount("ring", 2).size(), 2) << run.log.toStdString();
    // The bell program is the supervisor's child.
    QFile children(QStringLiteral("/proc/%1/task/%1/children").arg(run.process->processId()));
    ASSERT_TRUE(children.open(QIODevice::ReadOnly));
    const QByteArray child = children.readAll().trimmed();
    ASSERT_FALSE(child.isEmpty());
    QFile maps(QStringLiteral("/proc/%1/maps").arg(QString::fromLatin1(child)));
    ASSERT_TRUE(maps.open(QIODevice::ReadOnly));
    EXPECT_FALSE(maps.readAll().contains("libavcodec"));
    EXPECT_EQ(run.stop(), 0);
    EXPECT_EQ(QDir(run.path("Cache/sounds")).entryList({"*.wav"}, QDir::Files).size(), 1);
    EXPECT_TRUE(run.all("error").isEmpty()) << run.log.toStdString();
}

}  // namespace
