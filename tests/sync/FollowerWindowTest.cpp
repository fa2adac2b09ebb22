// The main window of a PC that follows the school's bundle: editing and the calendar are locked,
// run mode and weather are not, and a new version rings at once without losing the coming bell.
#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QToolButton>

#include "app/RadioGroup.h"
#include "calendarui/CalendarWindow.h"
#include "ringing/SchedulerFixture.h"
#include "schedule/RunModeSelection.h"
#include "sync/Bundle.h"
#include "sync/BundleFollower.h"
#include "sync/FolderBundleSource.h"
#include "sync/StatusReport.h"
#include "widgets/ClampingSpinBox.h"

namespace {

struct FollowerWindowTest : SchedulerFixture {
    TempDir schoolDir;
    QString school = schoolDir.file("school");
    QString share = schoolDir.file("share");

    FollowerWindowTest() {
        QDir().mkpath(school + "/Data");
        QDir().mkpath(school + "/Music");
        for (const QString& name : schedule::kTableNames) {
            ScheduleDb::create(school + "/Data/" + name);
        }
        for (const char* name : {"bell.mp3", "other.mp3"}) {
            schoolDir.write(QStringLiteral("school/Music/") + name, name);
        }
        bundleSource = [](const QString& source, Background& background) {
            return std::make_unique<FolderBundleSource>(source, background);
        };
        writeConfig("[Sync]\nSource=" + share.toUtf8() + "\n");
    }
    void publish(const std::vector<ScheduleRow>& rows) {
        ScheduleDb(school + "/Data/temp.dat").replaceAll(rows);
        bundle::publish(school, share);
    }
    QString pcFile(const QString& name) const { return folder.file(name); }
};

TEST_F(FollowerWindowTest, EditingIsLockedTheCalendarReadOnlyAndAFailingRoundIsSaidInTheTip) {
    publish({makeRow(8, 0, 0, "上课", "Music/bell.mp3", kEveryDay)});
    TForm1& f = startRinging(at(0, 7, 0, 0));
    ASSERT_NE(f.follower(), nullptr);
    ASSERT_EQ(f.dbsmtbl1.rowCount(), 1);  // the school's rows, taken in at start
    EXPECT_EQ(log.of("sync").size(), 1);
    EXPECT_TRUE(f.grp1->title().contains("学校统一"));
    EXPECT_TRUE(f.grp1->toolTip().contains(share));
    EXPECT_TRUE(f.grp1->toolTip().contains("上次同步：2026-12-07 07:00:00"));
    for (bool ringing : {true, false}) {
        f.chk1->setChecked(ringing);
        const QList<QWidget*> editing{f.se_h, f.edtshijian, f.btn2,      f.btn4,
                                      f.btn8, f.btn1,       f.chkweek[0]};
        for (QWidget* w : editing) {
            EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString() << " ringing " << ringing;
        }
        EXPECT_TRUE(f.btnCalendar->isEnabled());  // to read the holidays
        EXPECT_FALSE(f.rg1->isEnabled());         // the school's run mode and weather
        EXPECT_FALSE(f.rg2->isEnabled());
    }
    EXPECT_TRUE(f.rg1->toolTip().contains("学校统一选择"));

    // The calendar opens to be read: the school's entries, nothing to change them with.
    f.btnCalendarClick();
    CalendarWindow& calendar = *f.calendarWindow;
    EXPECT_TRUE(calendar.isVisible());
    EXPECT_TRUE(calendar.add->isHidden());
    EXPECT_TRUE(calendar.remove->isHidden());
    EXPECT_TRUE(calendar.note->isHidden());
    EXPECT_TRUE(calendar.list->toolTip().contains(share));
    calendar.note->setText("运动会");
    calendar.addClick();  // as a stray call would
    EXPECT_TRUE(f.calendarBook().calendar().empty());
    calendar.close();

    // The share gone: the tip keeps the last sync that worked and says why the rounds fail,
    // until one works again.
    QDir(share).removeRecursively();
    clock.set(at(0, 7, 5, 0));
    f.follower()->syncNow();
    QCoreApplication::sendPostedEvents();
    ASSERT_EQ(log.of("sync-failed").size(), 1);
    EXPECT_TRUE(f.grp1->toolTip().contains("上次同步：2026-12-07 07:00:00"));
    EXPECT_TRUE(f.grp1->toolTip().contains("上次同步失败：2026-12-07 07:05:00 " +
                                           log.of("sync-failed").front()))
        << f.grp1->toolTip().toStdString();
    publish({makeRow(8, 0, 0, "上课", "Music/bell.mp3", kEveryDay)});
    f.follower()->syncNow();
    QCoreApplication::sendPostedEvents();
    EXPECT_FALSE(f.grp1->toolTip().contains("失败")) << f.grp1->toolTip().toStdString();
}

// A new follower takes the school's run mode and weather at its first round; a choice made on
// the PC afterwards (as a calendar switch makes) stands until the school changes its own.
// The follower puts its status report into the source at its first tick, after each bell and
// every minute; a source that refuses it is said once, and the bells ring on.
TEST_F(FollowerWindowTest, ThePcReportsAtStartAfterEachBellAndEveryMinuteAndARefusalIsSaidOnce) {
    writeConfig("[Set]\nAuto_Play=1\n[Sync]\nSource=" + share.toUtf8() + "\nName=教学楼\n");
    publish({makeRow(8, 0, 0, "上课", "Music/bell.mp3", kEveryDay),
             makeRow(8, 3, 0, "下课", "Music/bell.mp3", kEveryDay)});
    TForm1& f = startRinging(at(0, 7, 59, 50));
    const QString file = share + "/status/教学楼.json";
    const auto read = [&]() -> status::Report {
        QFile json(file);
        EXPECT_TRUE(json.open(QIODevice::ReadOnly)) << file.toStdString();
        return status::fromJson(json.readAll()).value_or(status::Report{});
    };
    clockTick(at(0, 7, 59, 50));
    status::Report r = read();
    EXPECT_EQ(r.name, "教学楼");
    const auto when = [](const QDateTime& t) { return t.toUTC().toString(Qt::ISODate); };
    EXPECT_EQ(when(r.at), when(at(0, 7, 59, 50)));
    EXPECT_EQ(r.bundle, f.follower()->version());
    EXPECT_FALSE(r.program.isEmpty());
    EXPECT_TRUE(r.ringing);
    EXPECT_EQ(r.nextBell, "08:00:00 上课");
    EXPECT_EQ(r.lastSync, f.follower()->lastSync());
    for (QDateTime t = at(0, 7, 59, 51); t <= at(0, 8, 0, 1); t = t.addSecs(1)) {
        tick(t);
        clockTick(t);
    }
    r = read();
    EXPECT_EQ(when(r.at), when(at(0, 8, 0, 0)));  // the tick after the bell, not a minute later
    EXPECT_EQ(r.rung, 1);
    EXPECT_EQ(r.lastBell, "08:00:00 上课");
    EXPECT_EQ(r.nextBell, "08:03:00 下课");
    clockTick(at(0, 8, 0, 59));
    EXPECT_EQ(when(read().at), when(at(0, 8, 0, 0)));  // less than a minute: not again
    clockTick(at(0, 8, 1, 0));
    EXPECT_EQ(when(read().at), when(at(0, 8, 1, 0)));

    QDir(share + "/status").removeRecursively();
    schoolDir.write("share/status", "in the way");
    for (QDateTime t = at(0, 8, 2, 2); t <= at(0, 8, 3, 10); t = t.addSecs(1)) {
        tick(t);
        clockTick(t);
    }
    EXPECT_EQ(log.of("status-failed").size(), 1) << log.lines.join('\n').toStdString();
    EXPECT_EQ(log.of("ring").size(), 2);
}

TEST_F(FollowerWindowTest, TheSchoolsRunModeAndWeatherAreTakenWhenTheSchoolChangesThem) {
    schoolDir.write("school/config.ini", "[Set]\nRunMode=1\nWeather=1\n");
    publish({makeRow(8, 0, 0, "上课", "Music/bell.mp3", kEveryDay)});
    TForm1& f = startRinging(at(0, 7, 0, 0));
    EXPECT_EQ(log.of("sync-mode"), QStringList{"夏季 雨天"});
    EXPECT_EQ(f.dbsmtbl1.name(), RunModeSelection::tableName(1, 1));
    EXPECT_EQ(f.rg1->itemIndex(), 1);
    EXPECT_EQ(f.rg2->itemIndex(), 1);
    EXPECT_EQ(setting("RunMode"), 1);

    f.bell().selectRunMode(2);
    f.follower()->syncNow();  // the same choice again: not taken twice
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(f.dbsmtbl1.name(), RunModeSelection::tableName(2, 1));
    EXPECT_EQ(log.of("sync-mode").size(), 1);

    schoolDir.write("school/config.ini", "[Set]\nRunMode=2\nWeather=0\n");
    publish({makeRow(8, 0, 0, "上课", "Music/bell.mp3", kEveryDay)});
    f.follower()->syncNow();
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(log.of("sync-mode"), (QStringList{"夏季 雨天", "冬季 晴天"}));
    EXPECT_EQ(f.dbsmtbl1.name(), RunModeSelection::tableName(2, 0));
}

TEST_F(FollowerWindowTest, ANewVersionRingsAtOnceAndTheComingBellStaysReadyWhenItsRowIsUnchanged) {
    const ScheduleRow bell = makeRow(8, 0, 0, "上课", "Music/bell.mp3", kEveryDay);
    const struct {
        const char* name;
        std::vector<ScheduleRow> next;
        const char* plays;  // at 08:00:00; empty: nothing rings
        int prepares;       // sounds made ready in all
        int swaps;          // how many prepared sounds the ring took up
    } cases[] = {
        {"another row changed",
         {bell, makeRow(8, 5, 0, "下课", "Music/bell.mp3", kEveryDay)},
         "Music/bell.mp3",
         1,
         1},
        {"its sound changed",
         {makeRow(8, 0, 0, "上课", "Music/other.mp3", kEveryDay)},
         "Music/other.mp3",
         2,
         1},
        {"its row removed", {makeRow(8, 5, 0, "下课", "Music/bell.mp3", kEveryDay)}, "", 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(pcFile("Cache")).removeRecursively();
        publish({bell});
        startRinging(at(0, 7, 59, 40));
        run(at(0, 7, 59, 50), at(0, 7, 59, 55));
        ASSERT_EQ(backend->standby(), pcFile("Music/bell.mp3"));
        publish(c.next);
        form->follower()->syncNow();
        EXPECT_EQ(form->dbsmtbl1.rows().size(), c.next.size());
        run(at(0, 7, 59, 56), at(0, 8, 0, 0));
        if (*c.plays) {
            EXPECT_EQ(rings().size(), 1);
            EXPECT_EQ(backend->current(), pcFile(c.plays));
        } else {
            EXPECT_TRUE(rings().isEmpty());
        }
        EXPECT_EQ(backend->prepared.size(), c.prepares);
        EXPECT_EQ(backend->swaps, c.swaps);
        form.reset();
        log.lines.clear();
    }
}

}  // namespace
