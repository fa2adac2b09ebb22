// The main window on a PC that follows the school's bundle.
#include <QGroupBox>
#include <QPushButton>
#include <QToolButton>

#include "app/TForm1.h"
#include "ringing/Bell.h"
#include "scheduleui/ScheduleGrid.h"
#include "sync/BundleFollower.h"

// When program_.follow returns false the window is left as it is; otherwise applyRingingLock gets
// the current ringing state, the calendar button is disabled, the notes are shown at once and a
// first sync starts.
void TForm1::startFollowing() {
    if (!program_.follow([this] { showFollowerState(); })) {
        return;
    }
    applyRingingLock(program_.bell->state().ringing());
    btnCalendar->setEnabled(false);
    showFollowerState();
    program_.follower->syncNow();
}

// One note, naming the source and the last sync as yyyy-MM-dd HH:mm:ss or saying none has
// succeeded yet, becomes the tooltip of each locked control.
void TForm1::showFollowerState() {
    const std::optional<QDateTime>& last = program_.follower->lastSync();
    const QString note =
        QStringLiteral(
            "时间表、校历和声音由学校统一发布：%1\n%2\n要修改，请在发布的电脑上修改后重新发布。")
            .arg(program_.followedSource(),
                 last ? QStringLiteral("上次同步：") +
                            last->toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))
                      : QStringLiteral("还没有同步成功，正在使用本机已有的时间表"));
    grp1->setTitle(QStringLiteral("设置项目（学校统一）"));
    grp1->setToolTip(note);
    btnCalendar->setToolTip(QStringLiteral("校历\n") + note);
    for (QWidget* w : editingLocks()) {
        w->setToolTip(note);
    }
    for (QPushButton* b : {btn2, btn4, btn5, btn8}) {
        b->setToolTip(note);
    }
    dbsmdbgrd1->setToolTip(note);
}
