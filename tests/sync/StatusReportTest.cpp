// Each bell PC's status report: what it says, how it is counted from the log, how a person
// reads the school's reports, and how it is put into a folder source.
#include "sync/StatusReport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "QtPrint.h"
#include "TempDir.h"
#include "sync/FolderBundleSource.h"

namespace {

// A fixed UTC instant that stands for "now": each report's age and the list's clock are measured
// from it, so an age of 30 seconds reads exactly as "30 秒前".
const QDateTime kNow(QDate(2026, 12, 7), QTime(8, 30, 0), Qt::UTC);

// Builds a report that looks current and healthy: ringing, three bells rung, on bundle
// "20261207-070000" (the one the list test passes as latest), and stamped secondsAgo before kNow.
// Each test then changes only the field it checks.
status::Report report(const QString& name, int secondsAgo) {
    status::Report r;
    r.name = name;
    r.program = "1.3.3";
    r.bundle = "20261207-070000";
    r.at = kNow.addSecs(-secondsAgo);
    r.ringing = true;
    r.lastBell = "08:00:00 上课";
    r.rung = 3;
    r.nextBell = "08:45:00 下课";
    return r;
}

TEST(StatusReportTest, AReportReadsBackAndItsFileNameStaysInsideTheFolder) {
    status::Report r = report("教学楼", 0);
    r.clockSynced = false;
    r.clockNote = "时钟未同步（误差约 2 秒）";
    r.lastSync = kNow.addSecs(-60);
    r.syncFailure = "http://x/manifest.json：HTTP 404";
    r.failed = 1;
    // The round trip must give an equal report, including the clock and sync fields set above,
    // which this helper leaves unset.
    EXPECT_EQ(status::fromJson(status::toJson(r)), r);
    // Empty text, a JSON array and objects that lack either name or at are all refused, so both
    // fields are required.
    for (const char* bad : {"", "[]", "{\"name\":\"a\"}", "{\"at\":\"2026-12-07T08:00:00Z\"}"}) {
        EXPECT_FALSE(status::fromJson(bad)) << bad;
    }
    const struct {
        const char* name;
        const char* file;
    } names[] = {{"教学楼", "教学楼.json"},
                 {"../../etc/passwd", "_._.._etc_passwd.json"},
                 {"a\\b:c", "a_b_c.json"},
                 {"  ", "_.json"},
                 {"line\nbreak", "line_break.json"}};
    // A leading dot, slashes, backslashes, colons and line breaks each become an underscore, and a
    // blank name becomes "_". No name can then reach another folder or become a hidden file:
    // "../../etc/passwd" gives "_._.._etc_passwd.json".
    for (const auto& n : names) {
        EXPECT_EQ(status::fileName(n.name), n.file) << n.name;
    }
}

TEST(StatusReportTest, TheDayIsCountedFromTheLogAndStartsAfreshEachDay) {
    const QDate monday(2026, 12, 7);
    status::DayTally tally;
    const struct {
        const char* kind;
        const char* details;
    } lines[] = {
        {"ring", "08:00:00 上课 /m/bell.mp3 +1.2 dB"},
        {"skipped", "08:05:00 早操 自动播放未开启"},
        {"missing-file", "/m/gone.mp3"},
        {"ring", "08:10:00 下课 /m/bell.mp3 silent"},
        {"ringing", "on box"},
    };
    // The kinds and details are fed as log lines would be. "ringing" changes no count, and a
    // "ring" whose details end in "silent" counts as a failure, not as a bell rung.
    for (const auto& l : lines) {
        tally.seen(monday, l.kind, l.details);
    }
    status::Report r;
    tally.fill(monday, r);
    EXPECT_EQ(r.rung, 1);
    EXPECT_EQ(r.failed, 2);  // the missing file and the bell into no output
    EXPECT_EQ(r.skipped, 1);
    // The last bell keeps only its time and event, not the sound path or gain. It is kept even
    // when that bell went to no output, which lastBellRang then shows.
    EXPECT_EQ(r.lastBell, "08:10:00 下课");
    EXPECT_FALSE(r.lastBellRang);
    tally.fill(monday.addDays(1), r);  // the next day, before its first bell
    EXPECT_EQ(r.rung + r.failed + r.skipped, 0);
    EXPECT_TRUE(r.lastBell.isEmpty());
    // The first ring of the new day is counted afresh and has no "silent", so lastBellRang comes
    // back true.
    tally.seen(monday.addDays(1), "ring", "07:50:00 早读 /m/a.wav");
    tally.fill(monday.addDays(1), r);
    EXPECT_EQ(r.rung, 1);
    EXPECT_TRUE(r.lastBellRang);
}

TEST(StatusReportTest, TheListMarksASilentPcAnOldVersionAndTheDaysProblems) {
    // Its bundle is older than the latest one passed to lines(), which marks the line "落后" and
    // adds a problem.
    status::Report behind = report("办公楼", 30);
    behind.bundle = "20261201-070000";
    // Four minutes without a report and not ringing on a school day: its line gets the "！" prefix,
    // and its problem names both facts in minutes.
    status::Report silent = report("操场", 4 * 60);
    silent.ringing = false;
    status::Report dayOff = report("图书馆", 30);  // not ringing on a day without school: well
    dayOff.ringing = false;
    dayOff.schoolDay = false;
    QStringList problems;
    // The lines keep the order of the input reports. Problems collect only the behind and silent
    // PCs; the healthy PC and the day off add none.
    const QStringList lines = status::lines({report("教学楼", 30), behind, silent, dayOff}, kNow,
                                            "20261207-070000", &problems);
    ASSERT_EQ(lines.size(), 4);
    EXPECT_TRUE(lines[3].contains("不响铃（今天不上课）")) << lines[3].toStdString();
    EXPECT_TRUE(lines[0].startsWith("教学楼  ")) << lines[0].toStdString();
    EXPECT_TRUE(lines[0].contains("30 秒前")) << lines[0].toStdString();
    EXPECT_TRUE(lines[0].contains("上次铃声：08:00:00 上课")) << lines[0].toStdString();
    EXPECT_FALSE(lines[0].contains("落后"));
    EXPECT_TRUE(lines[1].contains("20261201-070000（落后）")) << lines[1].toStdString();
    EXPECT_TRUE(lines[2].startsWith("！操场")) << lines[2].toStdString();
    EXPECT_EQ(problems,
              (QStringList{"办公楼：时间表不是最新版本", "操场：4 分钟没有报告，自动响铃未开启"}));
}

TEST(StatusReportTest, AListingNamesOnlyReportsThatStayInsideTheFolder) {
    const struct {
        const char* listing;
        QStringList names;
    } cases[] = {
        // nginx, autoindex_format json
        {R"([{"name":"a.json","type":"file"},{"name":"d.json","type":"directory"},)"
         R"({"name":".x.json","type":"file"},{"name":"b.txt","type":"file"}])",
         {"a.json"}},
        // nginx's HTML listing, Apache's with its sorting links and parent folder
        {R"(<a href="../">../</a><a href="%E6%95%99%E5%AD%A6%E6%A5%BC.json">x</a>)",
         {"教学楼.json"}},
        {R"(<a href="?C=N;O=D">Name</a><a href="/icons/back.gif"><A HREF='./b.json'>b</a>)",
         {"b.json"}},
        // ways out of the folder
        {R"(<a href="..%2Fconfig.json">a</a><a href="/etc/x.json">b</a><a href="a\b.json">c</a>)",
         {}},
        {"", {}},
    };
    // From nginx JSON, only entries of type file that end in .json and do not start with a dot are
    // kept. From HTML links, percent-encoding is decoded and a leading "./" is dropped. Links that
    // are parent, absolute, backslashed or hold an encoded slash are dropped.
    for (const auto& c : cases) {
        EXPECT_EQ(status::listedNames(c.listing), c.names) << c.listing;
    }
}

TEST(StatusReportTest, AReportIsPutInPlaceWholeOrNotAtAllWhereverTheSourceFails) {
    TempDir dir;
    const QByteArray json = status::toJson(report("教学楼", 0));
    // With no share folder, the result is a message that names the folder and nothing is created.
    ASSERT_EQ(FolderBundleSource::writeStatus(dir.file("share"), "pc.json", json),
              "文件夹不存在或无法访问：" + dir.file("share"));
    QDir().mkpath(dir.file("share"));
    // An empty string means the report was written.
    EXPECT_EQ(FolderBundleSource::writeStatus(dir.file("share"), "pc.json", json), "");
    // The one report just written is found again by readFolder.
    EXPECT_EQ(status::readFolder(dir.file("share")).size(), 1u);

    const struct {
        const char* what;
        std::function<void(const QString& share)> breakIt;
    } cases[] = {
        {"the share went away", [](const QString& share) { QDir(share).removeRecursively(); }},
        {"status is a file",
         [](const QString& share) {
             QDir(share + "/status").removeRecursively();
             QFile f(share + "/status");
             f.open(QIODevice::WriteOnly);
         }},
        {"the report's name is taken by a folder",
         [](const QString& share) { QDir().mkpath(share + "/status/pc.json"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString share = dir.file(c.what);
        QDir().mkpath(share);
        // Writing old.json first makes the status folder exist before it is broken.
        ASSERT_EQ(FolderBundleSource::writeStatus(share, "old.json", "{}"), "");
        c.breakIt(share);
        EXPECT_FALSE(FolderBundleSource::writeStatus(share, "pc.json", json).isEmpty());
        // Nothing half-written is left beside what was there.
        const QStringList left = QDir(share + "/status").entryList(QDir::Files | QDir::Hidden);
        // Either the status folder is gone, or only the earlier old.json is left. Hidden entries
        // are listed too, so no temporary file of the failed write may remain.
        EXPECT_TRUE(left.isEmpty() || left == QStringList{"old.json"})
            << left.join(' ').toStdString();
    }
}

}  // namespace
