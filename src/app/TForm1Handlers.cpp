// The main window's handlers that do more than hand their event on, the window's events, and
// the resume state it keeps.
#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDateEdit>
#include <QLabel>
#include <QTimer>

#include "app/CreditLine.h"
#include "app/TForm1.h"
#include "app/TrayIcon.h"
#include "app/WindowVisibility.h"
#include "calendarui/CalendarWindow.h"
#include "core/Clock.h"
#include "recorder/TForm4.h"
#include "ringing/Bell.h"
#include "scheduleui/ScheduleEditor.h"
#include "syncui/SchoolWindow.h"
#include "system/ShutdownControl.h"
#include "system/TForm5.h"

void TForm1::N5Click() {
    program_.shutdown->N5Click();
}

void TForm1::btn14Click() {
    Form5->show();
}

void TForm1::btnCalendarClick() {
    calendarWindow->from->setDate(program_.clock.now().date());  // a new entry starts today
    calendarWindow->refresh();
    calendarWindow->show();
}

void TForm1::btnSchoolClick() {
    schoolWindow->show();
    schoolWindow->raise();
    schoolWindow->refresh();
}

void TForm1::btn3Click() {
    program_.bell->stop();
}

void TForm1::btn6Click() {
    // The highlighted row, as its bell would play it (a closed table is said in the box).
    if (dbsmtbl1.recNo() > 0) {
        program_.bell->testPlay(dbsmtbl1.current());
    }
}

void TForm1::btn12Click() {
    program_.bell->stopForRecording();
    Form4->show();
}

void TForm1::showAtStart() {
    visibility_->start(startMinimised_);
}

void TForm1::resume(const ResumeState& state, const QDateTime& crashedAt) {
    startMinimised_ = state.hidden;
    program_.bell->resume(state.started, state.ringing, crashedAt);
}

void TForm1::saveResumeState() {
    const BellState& state = program_.bell->state();
    if (!program_.resumeFile.isEmpty()) {
        ResumeState{state.ringing(), isHidden() || isMinimized(), state.startupOver()}.save(
            program_.resumeFile);
    }
}

void TForm1::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    saveResumeState();
}

void TForm1::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    saveResumeState();
}

void TForm1::closeEvent(QCloseEvent* event) {
    bool allowed = false;
    program_.guard.run([this, &allowed] { allowed = visibility_->FormCloseQuery(); });
    if (!allowed) {
        event->ignore();
        return;
    }
    // The program ends: the table is closed and the clock font released before the loop ends.
    dbsmtbl1.close();
    removeClockFont();
    program_.tray->setVisible(false);
    event->accept();
    QCoreApplication::quit();
}

void TForm1::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange) {
        saveResumeState();
    }
    if (event->type() == QEvent::WindowStateChange && isMinimized()) {
        // Hidden once the minimise has finished, not inside the state change.
        QTimer::singleShot(0, this,
                           [this] { program_.guard.run([this] { visibility_->minimised(); }); });
    }
}

void TForm1::btn7Click() {
    exitRequested = true;
    close();
}

void TForm1::N2Click() {
    btn7Click();
}

void TForm1::btn9Click() {
    visibility_->HideToTray();
}

void TForm1::N1Click() {
    visibility_->ShowMainWindow();
}

void TForm1::cltrycn1DblClick() {
    visibility_->ShowMainWindow();
}

void TForm1::dbsmdbgrd1DblClick() {
    editor_->dbsmdbgrd1DblClick();
}

void TForm1::EndSessionQuery() {
    visibility_->EndSessionQuery();
}
