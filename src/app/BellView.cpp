#include "app/BellView.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolButton>

#include "app/CreditLine.h"
#include "app/Program.h"
#include "app/RadioGroup.h"
#include "app/TForm1.h"
#include "app/TrayIcon.h"
#include "calendarui/CalendarWindow.h"
#include "core/Clock.h"
#include "ringing/Bell.h"
#include "scheduleui/ScheduleGrid.h"
#include "sync/BundleFollower.h"
#include "sync/Publisher.h"
#include "system/ShutdownControl.h"
#include "system/WakeUp.h"
#include "widgets/ClampingSpinBox.h"

BellView::BellView(TForm1& form, Program& program) : form_(form), program_(program) {
    const BellState& state = program_.bell->state();
    QObject::connect(&state, &BellState::modeChanged, form_.lbl3, &QLabel::setText);
    QObject::connect(&state, &BellState::statusChanged, form_.lbl2,
                     [this](const QString& text) { showWhole(*form_.lbl2, text); });
    QObject::connect(&state, &BellState::hintChanged, form_.lbl9,
                     [this](const QString& text) { showWhole(*form_.lbl9, text); });
    QObject::connect(&state, &BellState::clockTextChanged, form_.lbl1, &QLabel::setText);
    QObject::connect(&state, &BellState::dateTextChanged, form_.lbl12, [this] { showDateLine(); });
    QObject::connect(&state, &BellState::clockNoteChanged, form_.lbl12, [this] { showDateLine(); });
    QObject::connect(&state, &BellState::ringingChanged, &form_,
                     [this](bool on) { applyRingingLock(on); });
    // Bells that will not ring are said where they are seen: under the clock and at the tray.
    QObject::connect(&state, &BellState::ringingChanged, &form_, [this] { showShutdownTime(); });
    QObject::connect(&state, &BellState::startupEnded, &form_, [this] { showShutdownTime(); });
    // The wake-up the shutdown sets changes with the day and the table.
    QObject::connect(&state, &BellState::dateTextChanged, &form_, [this] { showShutdownTime(); });
    QObject::connect(program_.bell.get(), &Bell::tableOpened, &form_,
                     [this] { showShutdownTime(); });
    QObject::connect(&state, &BellState::lookingAt, &form_,
                     [this](qint64 rowId) { highlightRow(rowId); });
    QObject::connect(program_.bell.get(), &Bell::selectionChanged, &form_,
                     [this](int runMode, int weather) {
                         const QSignalBlocker one(form_.rg1);
                         const QSignalBlocker other(form_.rg2);
                         form_.rg1->setItemIndex(runMode);
                         form_.rg2->setItemIndex(weather);
                     });
    QObject::connect(program_.bell.get(), &Bell::tableOpened, form_.dbsmdbgrd1,
                     &ScheduleGrid::applyLayout);
}

void BellView::highlightRow(qint64 rowId) {
    if (form_.dbsmtbl1.isOpen() && !form_.dbsmtbl1.locateId(rowId)) {
        form_.dbsmtbl1.setRecNo(form_.dbsmtbl1.rowCount());
    }
}

void BellView::showWhole(QLabel& label, const QString& text) {
    // Too wide for its line, the text ends in "…" and the tool tip holds all of it.
    const QString shown = label.fontMetrics().elidedText(text, Qt::ElideRight, label.width() - 4);
    label.setText(shown);
    label.setToolTip(shown == text ? QString() : text);
}

void BellView::showDateLine() {
    // A line with the day's state is shortened with "…" when too wide; the tip holds it all.
    const BellState& state = program_.bell->state();
    const QString& text = state.dateText();
    form_.lbl12->setText(state.datePlain() ? text
                                           : form_.lbl12->fontMetrics().elidedText(
                                                 text, Qt::ElideRight, form_.lbl12->width() - 4));
    const QString& note = state.clockNote();
    form_.lbl12->setToolTip(note.isEmpty() ? text : text + QLatin1Char('\n') + note);
    // Red while the clock is not kept to network time, so it is seen at a glance.
    QPalette p = form_.lbl12->palette();
    p.setColor(QPalette::WindowText, note.isEmpty() ? QColor(0, 0, 255) : QColor(220, 0, 0));
    form_.lbl12->setPalette(p);
}

QList<QWidget*> BellView::ringingLocks() const {
    return {form_.rg1, form_.rg2, form_.btn12};
}

QList<QWidget*> BellView::editingLocks() const {
    QList<QWidget*> locked{
        form_.se_h, form_.se_m, form_.se_s, form_.edtshijian, form_.edtAudio_filename,
        form_.btn1, form_.btn2, form_.btn4, form_.btn8,       form_.btn11};
    for (QCheckBox* day : form_.chkweek) {
        locked << day;
    }
    return locked;
}

void BellView::applyRingingLock(bool locked) {
    // Locked, nothing can change or switch the timetable, so what rings is what the list shows.
    {
        const QSignalBlocker mirror(form_.chk1);
        form_.chk1->setChecked(locked);
    }
    for (QWidget* w : ringingLocks()) {
        w->setEnabled(!locked);
    }
    // A follower's timetable is edited where it is published, never here; its run mode and
    // weather are the school's once the bundle names them.
    const bool following = program_.follower != nullptr;
    for (QWidget* group : {static_cast<QWidget*>(form_.rg1), static_cast<QWidget*>(form_.rg2)}) {
        group->setEnabled(!locked && !program_.schoolChooses());
    }
    for (QWidget* w : editingLocks()) {
        w->setEnabled(!locked && !following);
    }
    form_.dbsmdbgrd1->setLocked(locked || following);  // it still scrolls, so every row can be read
    if (locked) {
        form_.btn5->setEnabled(false);  // only a double-click on a row enables it again
        form_.edtshijian->clear();
        form_.edtAudio_filename->clear();
    } else {
        for (QCheckBox* day : form_.chkweek) {
            day->setChecked(true);
        }
    }
}

void BellView::showShutdownTime() {
    const BellState& state = program_.bell->state();
    const std::optional<QTime> at = program_.shutdown->scheduledTime();
    const CreditLine line =
        CreditLine::of(!state.ringing() && state.startupOver(), at,
                       at ? program_.wakeUp->nextText(program_.clock.now()) : QString());
    form_.lbl10->setText(line.text);
    form_.lbl10->setToolTip(line.toolTip);
    QPalette p = form_.lbl10->palette();
    p.setColor(QPalette::WindowText,
               line.warning ? QColor(220, 0, 0) : form_.palette().color(QPalette::WindowText));
    form_.lbl10->setPalette(p);
    program_.tray->setToolTip(line.trayTip);
}

void BellView::showPublisherState() {
    const Publisher& publisher = *program_.publisher;
    form_.grp1->setTitle(publisher.behind() ? QStringLiteral("设置项目（有未发布的修改）")
                                            : QStringLiteral("设置项目"));
    form_.grp1->setToolTip(QStringLiteral("修改会自动发布到：%1\n%2")
                               .arg(publisher.target(), publisher.version().isEmpty()
                                                            ? QStringLiteral("本次运行还没有发布")
                                                            : QStringLiteral("上次发布的版本：") +
                                                                  publisher.version()));
}

void BellView::showFollowerState() {
    const BundleFollower& follower = *program_.follower;
    const std::optional<QDateTime>& last = follower.lastSync();
    const QString format = QStringLiteral("yyyy-MM-dd HH:mm:ss");
    // A round that fails says so beside the last one that worked: the PC rings from what it has.
    const QString failed =
        follower.lastFailure().isEmpty() || !follower.lastFailedAt()
            ? QString()
            : QStringLiteral("\n上次同步失败：%1 %2")
                  .arg(follower.lastFailedAt()->toString(format), follower.lastFailure());
    const QString note =
        QStringLiteral(
            "时间表、校历和声音由学校统一发布：%1\n%2%3\n要修改，请在发布的电脑上修改后重新发布。")
            .arg(program_.followedSource(),
                 last ? QStringLiteral("上次同步：") + last->toString(format)
                      : QStringLiteral("还没有同步成功，正在使用本机已有的时间表"),
                 failed);
    form_.grp1->setTitle(QStringLiteral("设置项目（学校统一）"));
    form_.grp1->setToolTip(note);
    form_.btnCalendar->setToolTip(QStringLiteral("校历（只读）\n") + note);
    form_.calendarWindow->setReadOnly(note);
    for (QWidget* w : editingLocks()) {
        w->setToolTip(note);
    }
    for (QPushButton* b : {form_.btn2, form_.btn4, form_.btn5, form_.btn8}) {
        b->setToolTip(note);
    }
    form_.dbsmdbgrd1->setToolTip(note);
    if (program_.schoolChooses()) {
        const QString chosen =
            QStringLiteral("运行模式和天气由学校统一选择：%1\n要改，请在发布的电脑上改后重新发布。")
                .arg(program_.followedSource());
        form_.rg1->setToolTip(chosen);
        form_.rg2->setToolTip(chosen);
        form_.rg1->setEnabled(false);
        form_.rg2->setEnabled(false);
    }
}
