#pragma once

#include <QDialog>

#include "widgets/ClampingSpinBox.h"

class Clock;
class HandlerGuard;
class IniFile;
class QCheckBox;
class QLabel;
class QPushButton;
class WakeUp;

// The shutdown-time window: the daily time at which the timed shutdown switches the PC off, and
// the wake-up for the next school day that each shutdown sets: on or off, the lead time, the
// wake-up it would set now, and why this PC cannot switch itself on when it cannot.
class TForm5 : public QDialog {
    Q_OBJECT
  public:
    TForm5(IniFile& settings, WakeUp& wakeUp, const Clock& clock, HandlerGuard& guard,
           QWidget* parent = nullptr);

    void btn1Click();
    void btn2Click();

    QLabel* lbl1 = nullptr;
    ClampingSpinBox* se1 = nullptr;
    ClampingSpinBox* se2 = nullptr;
    ClampingSpinBox* se3 = nullptr;
    QPushButton* btn1 = nullptr;
    QPushButton* btn2 = nullptr;
    QCheckBox* chkWake = nullptr;       // "自动开机"
    ClampingSpinBox* seLead = nullptr;  // minutes before the first bell
    QLabel* lblWake = nullptr;          // "下次开机：12月9日 星期三 07:40"
    QLabel* lblWakeProblem = nullptr;   // why this PC cannot switch itself on

    // Shows the wake-up the current choices would set.
    void showWake();

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void FormCreate();
    IniFile& settings_;
    WakeUp& wakeUp_;
    const Clock& clock_;
};
