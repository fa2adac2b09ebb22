#pragma once

#include <QList>
#include <QString>

class Program;
class QLabel;
class QWidget;
class TForm1;

// What the main window shows of the bell and the parts around it: the status, hint, clock and
// date lines from the bell's state; the credit line and the tray's tip (ringing off, the timed
// shutdown); the run mode, weather and auto-play box as the bell holds them; the lock of the
// timetable while ringing is on or the school's bundle is followed; and the list's highlight on
// the row the bell looks at next. It sets controls only, and blocks their signals while it does,
// so no handler runs for a change a part made itself.
class BellView {
  public:
    BellView(TForm1& form, Program& program);

    // The credit line and the tray's tip, again (the switch or the time of the shutdown changed).
    void showShutdownTime();
    // The lock of the controls that change or switch the timetable.
    void applyRingingLock(bool locked);
    // On the publishing PC, the editing group says whether the school's copy lacks a change
    // made here ("有未发布的修改") and where it is published.
    void showPublisherState();
    // The editing group says where the timetable comes from and when it was last confirmed.
    void showFollowerState();

  private:
    void highlightRow(qint64 rowId);
    void showDateLine();
    static void showWhole(QLabel& label, const QString& text);
    // The controls that switch the timetable or record: locked while ringing is on.
    QList<QWidget*> ringingLocks() const;
    // The controls that edit the timetable: locked while ringing is on, and on a follower.
    QList<QWidget*> editingLocks() const;

    TForm1& form_;
    Program& program_;
};
