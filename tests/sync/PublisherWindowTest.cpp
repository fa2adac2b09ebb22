#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QSysInfo>

#include "app/RadioGroup.h"
#include "calendarui/CalendarWindow.h"
#include "ringing/SchedulerFixture.h"
#include "sync/FolderBundleSource.h"
#include "sync/Manifest.h"
#include "sync/StatusReport.h"
#include "widgets/ClampingSpinBox.h"

namespace {

// The PC where the timetables are edited, with `[Publish] Target=`: each change reaches the
// school's folder by itself, at most once every ten seconds, and the window says when the
// school's copy is behind.
struct PublisherWindowTest : SchedulerFixture {
    QString share = folder.file("share");

    PublisherWindowTest() {
        bundleSource = [](const QString& source, Background& background) {
            return std::make_unique<FolderBundleSource>(source, background);
        };
    }

    std::optional<bundle::Manifest> published() const {
        QFile file(share + "/manifest.json");
        QString why;
        return file.open(QIODevice::ReadOnly) ? bundle::fromJson(file.readAll(), &why)
                                              : std::nullopt;
    }
    void second(int s) { clockTick(at(0, 7, 0, 0).addSecs(s)); }
};

TEST_F(PublisherWindowTest, EachChangeIsPublishedAtMostEveryTenSecondsAndTheWindowSaysWhenBehind) {
    writeConfig("[Publish]\nTarget=" + share.toUtf8() + "\n");
    fill("temp.dat", {makeRow(8, 0, 0, "上课", "/a.mp3")});
    clock.set(at(0, 7, 0, 0));
    TForm1& f = start();
    second(1);
    f.bell().reselect();  // as the daily refresh does: the same rows, nothing to publish
    second(2);
    EXPECT_EQ(f.grp1->title(), "设置项目");
    EXPECT_FALSE(published());

    f.se_h->setValue(9);
    f.edtshijian->setText("课间");
    f.edtAudio_filename->setText("/b.mp3");
    f.btn2->click();
    EXPECT_EQ(f.grp1->title(), "设置项目（有未发布的修改）");
    second(3);
    ASSERT_TRUE(published());
    const QString first = published()->version;
    EXPECT_EQ(log.of("publish"), QStringList{first + " " + share});
    EXPECT_EQ(f.grp1->title(), "设置项目");
    EXPECT_EQ(published()->choice, (bundle::Choice{0, 0}));

    // A switch to 夏季 and a calendar entry within ten seconds: one more version, ten seconds on.
    f.rg1->setItemIndex(1);
    form->calendarWindow->note->setText("运动会");
    form->calendarWindow->add->click();
    for (int s = 4; s <= 12; ++s) {
        second(s);
    }
    EXPECT_EQ(published()->version, first);
    EXPECT_EQ(f.grp1->title(), "设置项目（有未发布的修改）");
    second(13);
    EXPECT_NE(published()->version, first);
    EXPECT_EQ(published()->choice, (bundle::Choice{1, 0}));
    EXPECT_EQ(log.of("publish").size(), 2);
    // It reports too, under its host name, into the folder it publishes into (once that is
    // there: a missing folder is not made, it may be a share not mounted), every minute.
    second(75);
    QFile report(share + "/status/" + status::fileName(QSysInfo::machineHostName()));
    ASSERT_TRUE(report.open(QIODevice::ReadOnly));
    const status::Report said = status::fromJson(report.readAll()).value_or(status::Report{});
    EXPECT_EQ(said.name, QSysInfo::machineHostName());
    EXPECT_EQ(said.bundle, published()->version);

    // A target that cannot be written: said once, the change kept for a later try.
    f.rg2->setItemIndex(1);
    QDir(share).removeRecursively();
    folder.write("share", "a file where the folder was");
    for (int s = 14; s <= 40; ++s) {
        second(s);
    }
    EXPECT_EQ(log.of("publish-failed").size(), 1);
    EXPECT_EQ(f.grp1->title(), "设置项目（有未发布的修改）");
    QFile::remove(share);
    second(50);
    EXPECT_EQ(published()->choice, (bundle::Choice{1, 1}));
    EXPECT_EQ(f.grp1->title(), "设置项目");
}

}  // namespace
