// The 全校 window and 设置本机: every PC's report as the school's source holds it, this PC's own
// part, and a PC set up to follow the school from the window alone.
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QToolButton>

#include "ringing/SchedulerFixture.h"
#include "sync/Bundle.h"
#include "sync/BundleFollower.h"
#include "sync/FolderBundleSource.h"
#include "sync/SchoolStatus.h"
#include "sync/StatusPage.h"
#include "sync/StatusReport.h"
#include "sync/SyncSettings.h"
#include "syncui/SchoolWindow.h"
#include "syncui/SyncSetupDialog.h"

namespace {

// The publishing PC's folder is built by hand: every table, one bell sound and one 08:00 row.
// Followers read `share` as a plain folder.
struct SchoolWindowTest : SchedulerFixture {
    TempDir schoolDir;
    QString school = schoolDir.file("school");  // the publishing PC's folder, made by hand
    QString share = schoolDir.file("share");

    SchoolWindowTest() {
        QDir().mkpath(school + "/Data");
        for (const QString& name : schedule::kTableNames) {
            ScheduleDb::create(school + "/Data/" + name);
        }
        QDir().mkpath(school + "/Music");
        schoolDir.write("school/Music/bell.mp3", "bell");
        ScheduleDb(school + "/Data/temp.dat")
            .replaceAll({makeRow(8, 0, 0, "上课", "Music/bell.mp3", kEveryDay)});
        bundleSource = [](const QString& source, Background& background) {
            return std::make_unique<FolderBundleSource>(source, background);
        };
    }
    QString publish() { return bundle::publish(school, share).version; }
    // A report is written straight into the share under the file name status::fileName gives, just
    // as a PC's own report would be.
    void report(const QString& name, const QString& version, const QDateTime& when) {
        status::Report r;
        r.name = name;
        r.bundle = version;
        r.at = when;
        r.ringing = true;
        schoolDir.write("share/status/" + status::fileName(name), status::toJson(r));
    }
    // Each row's first cell, and whether the row is in red.
    std::map<QString, bool> shown() const {
        std::map<QString, bool> rows;
        const QTableWidget& t = *form->schoolWindow->table;
        for (int r = 0; r < t.rowCount(); ++r) {
            rows[t.item(r, 0)->text()] = t.item(r, 0)->foreground().color() == QColor(0xc0, 0, 0);
        }
        return rows;
    }
};

// Publishing makes status/ and writes the status page. This PC publishes as 行政楼. 教学楼 reports the
// current version 30 s before start; 操场 reports an older version 600 s before and is shown red
// with a "！" prefix.
TEST_F(SchoolWindowTest, EveryPcIsShownProblemsInRedAndReadAgainEachMinuteWhileTheWindowIsOpen) {
    const QString version = publish();
    EXPECT_TRUE(QFileInfo(share + "/status").isDir());
    QFile page(share + "/" + status::kPageName);
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    EXPECT_EQ(page.readAll(), status::page());
    writeConfig("[Set]\nAuto_Play=1\n[Publish]\nTarget=" + share.toUtf8() +
                "\n[Sync]\nName=行政楼\n");
    const QDateTime start = at(0, 7, 0, 0);
    report("教学楼", version, start.addSecs(-30));
    report("操场", "20261201T070000000Z", start.addSecs(-600));
    TForm1& f = startRinging(start);
    clockTick(start);  // this PC's own report, with the version it published before
    f.btnSchool->click();
    SchoolWindow& w = *f.schoolWindow;
    ASSERT_TRUE(w.isVisible());
    EXPECT_EQ(shown(),
              (std::map<QString, bool>{{"教学楼", false}, {"！操场", true}, {"行政楼", false}}));
    EXPECT_TRUE(w.source->text().contains(version)) << w.source->text().toStdString();
    EXPECT_TRUE(w.self->text().contains("本机（行政楼）发布到：" + share));
    EXPECT_TRUE(w.summary->text().startsWith("3 台电脑，1 台有问题"));

    // A PC that reports later is seen at the next minute, not before; a closed window reads
    // nothing.
    report("图书馆", "", start.addSecs(20));
    // The window read when it opened at 07:00:00. Its next reading comes a full minute later, so a
    // report written at +20 s is unseen at +59 s and seen at +60 s.
    clockTick(start.addSecs(59));
    EXPECT_EQ(shown().count("图书馆"), 0u);
    clockTick(start.addSecs(60));
    EXPECT_EQ(shown().count("图书馆"), 1u);
    EXPECT_TRUE(shown().at("图书馆"));  // its own tables: behind the school's
    w.close();
    // After the window closes, the last read time must stay fixed even as the clock moves on.
    const QDateTime lastRead = *f.school()->readAt();
    clockTick(start.addSecs(200));
    EXPECT_EQ(*f.school()->readAt(), lastRead);
}

// Nothing was ever published into the share, so the follower's first round fails. Its self line
// turns red, and the summary starts with the read failure instead of a count.
TEST_F(SchoolWindowTest, AFollowerSaysItsFailedRoundAndAnUnreadableSourceInRed) {
    writeConfig("[Sync]\nSource=" + share.toUtf8() + "\nName=教学楼\n");
    TForm1& f = startRinging(at(0, 7, 0, 0));
    f.btnSchoolClick();
    SchoolWindow& w = *f.schoolWindow;
    EXPECT_TRUE(w.self->text().contains("上次同步失败")) << w.self->text().toStdString();
    EXPECT_TRUE(w.self->styleSheet().contains("#c00000"));
    EXPECT_TRUE(w.summary->text().startsWith("读取失败：文件夹不存在"))
        << w.summary->text().toStdString();
}

// With no Sync source there is no follower. The setup dialog starts at the default interval.
TEST_F(SchoolWindowTest, APcIsSetUpToFollowFromTheWindowAlone) {
    const QString version = publish();
    TForm1& f = startRinging(at(0, 7, 0, 0));
    ASSERT_EQ(f.follower(), nullptr);
    f.btnSchoolClick();
    EXPECT_TRUE(f.schoolWindow->self->text().contains("本机使用自己的时间表"));
    f.schoolWindow->setup->click();
    SyncSetupDialog& d = *f.syncSetup;
    ASSERT_TRUE(d.isVisible());
    EXPECT_EQ(d.interval->value(), syncsettings::kDefaultInterval);

    // Each try tests a source in turn: a relative path, a URL with no host, a missing folder, and
    // the real share. The last try leaves the readable result with the version in the dialog.
    const struct {
        QString source;
        const char* said;  // what the result line holds
    } tries[] = {
        {"share", "完整路径"},
        {"http:///nohost", "网址不完整"},
        {schoolDir.file("nothing"), "无法读取"},
        {share, "可以读取：版本 "},
    };
    for (const auto& t : tries) {
        d.source->setText(t.source);
        d.testClick();
        EXPECT_TRUE(d.result->text().contains(t.said)) << d.result->text().toStdString();
    }
    EXPECT_TRUE(d.result->text().contains(version));
    // Save checks the source as Test does. A relative one keeps the dialog open and writes no
    // Source into config.ini.
    d.source->setText("share");
    d.saveClick();  // refused: nothing saved, the dialog stays
    EXPECT_TRUE(d.isVisible());
    EXPECT_FALSE(folder.read("config.ini").contains("Source"));

    // A valid save stores source, name and interval, leaving the other three fields empty. It
    // starts a follower at once, with the published version and rows, and locks editing.
    d.source->setText(share);
    d.name->setText("教学楼");
    d.interval->setValue(2);
    d.saveClick();
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(syncsettings::read(IniFile(folder.file("config.ini"))),
              (SyncSettings{share, "教学楼", 2, "", "", ""}));
    ASSERT_NE(f.follower(), nullptr);  // following at once, no restart
    EXPECT_EQ(f.follower()->version(), version);
    EXPECT_EQ(f.dbsmtbl1.rowCount(), 1);
    EXPECT_FALSE(f.btn2->isEnabled());
    EXPECT_EQ(log.of("sync-setup"), QStringList{share + " 教学楼 每 2 分钟"});
    EXPECT_TRUE(f.schoolWindow->notice->text().contains("本机现在跟随"));
    // The new follower's first tick writes its report under the name given in the dialog.
    clockTick(at(0, 7, 0, 1));
    EXPECT_TRUE(QFile::exists(share + "/status/教学楼.json"));
    clockTick(at(0, 7, 1, 1));  // the window's next reading
    EXPECT_EQ(shown().count("教学楼"), 1u);

    // A new name: the PC follows afresh under it, the open window reads from the new follower.
    f.schoolWindow->setup->click();
    d.name->setText("教学楼东");
    d.saveClick();
    EXPECT_TRUE(f.schoolWindow->self->text().contains("本机（教学楼东）跟随"))
        << f.schoolWindow->self->text().toStdString();
    clockTick(at(0, 7, 2, 2));
    EXPECT_EQ(shown().count("教学楼东"), 1u);

    // Emptying the source stops following only at the next start: the window says so.
    f.schoolWindow->setup->click();
    d.source->clear();
    d.saveClick();
    EXPECT_NE(f.follower(), nullptr);
    EXPECT_TRUE(f.schoolWindow->notice->text().contains("程序下次启动时"));
}

// Source and target together are refused. A target alone, with a name, makes this PC a publisher:
// no follower, and its current tables are marked unpublished until the next tick publishes them
// once.
TEST_F(SchoolWindowTest, ThePcWhereTheTablesAreEditedIsSetUpToPublishFromTheWindowAlone) {
    fill("temp.dat", {makeRow(8, 0, 0, "上课", "/a.mp3")});
    TForm1& f = startRinging(at(0, 7, 0, 0));
    f.btnSchoolClick();
    f.schoolWindow->setup->click();
    SyncSetupDialog& d = *f.syncSetup;
    d.source->setText(share);
    d.target->setText(share);
    d.saveClick();  // both: refused
    EXPECT_TRUE(d.result->text().contains("只能填一项")) << d.result->text().toStdString();
    EXPECT_TRUE(d.isVisible());
    d.source->clear();
    d.name->setText("行政楼");
    d.saveClick();
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(f.follower(), nullptr);
    EXPECT_EQ(f.grp1->title(), "设置项目（有未发布的修改）");  // what it has, published at once
    clockTick(at(0, 7, 0, 1));
    ASSERT_EQ(log.of("publish").size(), 1);
    QFile manifest(share + "/manifest.json");
    EXPECT_TRUE(manifest.exists());
    EXPECT_TRUE(QFile::exists(share + "/status/行政楼.json"));
    EXPECT_TRUE(f.schoolWindow->self->text().contains("本机（行政楼）发布到：" + share))
        << f.schoolWindow->self->text().toStdString();
}

// An empty source means the PC's own tables. Otherwise it must be an http(s) URL with a host, an
// absolute path, or a file URL. The interval must be 1 to 10080.
TEST(SyncSettingsTest, SourcesAreCheckedAndAStoredIntervalReadsAsTheFollowerTakesIt) {
    const struct {
        const char* source;
        int interval;
        bool good;
    } cases[] = {
        {"", 5, true},  // the PC's own tables
        {"http://school.lan/tollvane/", 1, true},
        {"https://school.lan", 10080, true},
        {"/mnt/school", 30, true},
        {"file:///mnt/school", 5, true},
        {"mnt/school", 5, false},
        {"ftp://school.lan/", 5, false},
        {"http://", 5, false},
        {"/mnt/school", 0, false},
        {"/mnt/school", 10081, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(syncsettings::check({c.source, "", c.interval, "", "", ""}).isEmpty(), c.good)
            << c.source << " " << c.interval;
    }
    const struct {
        const char* source;
        const char* target;
        bool good;
    } publishing[] = {
        {"", "/srv/bells", true},
        {"", "bells", false},
        {"/mnt/school", "/srv/bells", false},  // follows or publishes, not both
    };
    // The target must be an absolute path, and a PC either follows or publishes, never both.
    for (const auto& p : publishing) {
        EXPECT_EQ(syncsettings::check({p.source, "", 5, "", "", p.target}).isEmpty(), p.good)
            << p.source << " " << p.target;
    }
    TempDir dir;
    const struct {
        const char* stored;
        int read;
    } intervals[] = {{"0", 5}, {"-3", 5}, {"x", 5}, {"99999", 10080}, {"30", 30}};
    // On reading, zero, negative or non-numeric intervals come back as 5. A value above the range
    // is clamped to 10080, and 30 is kept.
    for (const auto& i : intervals) {
        dir.write("config.ini", QByteArray("[Sync]\nInterval=") + i.stored + "\n");
        EXPECT_EQ(syncsettings::read(IniFile(dir.file("config.ini"))).interval, i.read) << i.stored;
    }
}

}  // namespace
