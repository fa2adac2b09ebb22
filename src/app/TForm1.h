#pragma once

#include <QString>
#include <QWidget>
#include <memory>

#include "app/Program.h"
#include "app/ResumeState.h"

class Bell;
class BellView;
class ScheduleTable;
class TMediaPlayer;
class RandomPlaylist;
class WindowVisibility;
class RadioGroup;
class ScheduleGrid;
class SecondTimer;
class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TRealTrackbar;
class VolumeControl;
class ClampingSpinBox;
class ScheduleEditor;
class RecorderControl;
class QToolButton;
class TForm3;
class TForm4;
class TForm5;
class ShutdownWarning;
class CalendarWindow;
class BundleFollower;
class SchoolWindow;
class SyncSetupDialog;

// The main window. It lays out the controls, shows the bell's state (the bell rings without
// it), forwards each control's signal through the guard to the part that handles it, and
// mirrors what the parts hold back into the controls without running their handlers again.
class TForm1 : public QWidget {
    Q_OBJECT
  public:
    explicit TForm1(Services services, QWidget* parent = nullptr);
    ~TForm1() override;

    // The creation handler, in its fixed order: credit line and clock font, the table folder,
    // run mode and weather (which open the working table once), the grid layout, the option
    // boxes and the window state, all restored from config.ini; then the clock starts.
    void FormCreate();

    // Handlers that do more than hand their event on, and those the tray and the entry call.
    void btn3Click();
    void btn6Click();
    void btn7Click();
    void btn9Click();
    void btn12Click();
    void btn14Click();
    void btnCalendarClick();
    void btnSchoolClick();
    void dbsmdbgrd1DblClick();
    void N1Click();
    void N2Click();
    void N5Click();
    void cltrycn1DblClick();
    void EndSessionQuery();

    // Shows the window, or only the tray icon when it starts hidden.
    void showAtStart();
    // Started again after a crash: no start-up wait or tune; ringing and the window as they
    // were, the bells due since the crash taken up.
    void resume(const ResumeState& state, const QDateTime& crashedAt);

    QString programFile(const QString& name) const { return program_.file(name); }
    HandlerGuard& guard() { return program_.guard; }
    Bell& bell() { return *program_.bell; }
    VolumeControl& volume() { return *volume_; }
    const CalendarBook& calendarBook() const { return program_.calendarBook; }
    // Whether this PC follows the school's bundle, and its follower (null otherwise).
    BundleFollower* follower() const { return program_.follower.get(); }
    // Every PC's report as the school's source holds it (null without a source).
    SchoolStatus* school() const { return program_.school.get(); }

    bool exitRequested = false;

  private:
    Program program_;  // first: the controls show its parts

  public:
    // The bell's working table, and the controls, named as the program names them.
    ScheduleTable& dbsmtbl1;
    ScheduleGrid* dbsmdbgrd1 = nullptr;
    QLabel* lbl1 = nullptr;
    QLabel* lbl2 = nullptr;
    QLabel* lbl3 = nullptr;
    QLabel* lbl9 = nullptr;
    QLabel* lbl10 = nullptr;
    QLabel* lbl11 = nullptr;
    QLabel* lbl12 = nullptr;
    QFrame* pnl1 = nullptr;
    QToolButton* btn6 = nullptr;
    QToolButton* btn3 = nullptr;
    QToolButton* btn13 = nullptr;
    QCheckBox* chk1 = nullptr;
    QCheckBox* chk2 = nullptr;
    QCheckBox* chk3 = nullptr;
    QCheckBox* chk4 = nullptr;
    QCheckBox* chk5 = nullptr;
    QGroupBox* grp1 = nullptr;
    QGroupBox* grp2 = nullptr;
    TRealTrackbar* rltrckbr1 = nullptr;
    RadioGroup* rg1 = nullptr;
    RadioGroup* rg2 = nullptr;
    ClampingSpinBox* se_h = nullptr;
    ClampingSpinBox* se_m = nullptr;
    ClampingSpinBox* se_s = nullptr;
    QCheckBox* chkweek[7] = {};
    QLineEdit* edtshijian = nullptr;
    QLineEdit* edtAudio_filename = nullptr;
    QToolButton* btn11 = nullptr;
    QToolButton* btn1 = nullptr;
    QPushButton* btn12 = nullptr;
    QPushButton* btn2 = nullptr;
    QPushButton* btn8 = nullptr;
    QPushButton* btn4 = nullptr;
    QPushButton* btn5 = nullptr;
    QPushButton* btn9 = nullptr;
    QPushButton* btn14 = nullptr;
    QPushButton* btn7 = nullptr;
    QToolButton* btnCalendar = nullptr;
    QToolButton* btnSchool = nullptr;
    SecondTimer* tmr1 = nullptr;  // the bell's timers and player
    SecondTimer* tmr2 = nullptr;
    TMediaPlayer* mp1 = nullptr;

    std::unique_ptr<TForm3> Form3;
    std::unique_ptr<TForm4> Form4;
    std::unique_ptr<TForm5> Form5;
    std::unique_ptr<ShutdownWarning> shutdownWarning;  // the last minute before the shutdown
    std::unique_ptr<CalendarWindow> calendarWindow;
    std::unique_ptr<SchoolWindow> schoolWindow;  // 全校: every PC of the school
    std::unique_ptr<SyncSetupDialog> syncSetup;  // 设置本机: following the school's bundle

  protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

  private:
    void buildControls();
    void createParts();
    // Adds "digital.ttf" for the clock labels; removed again when the window goes.
    void addClockFont();
    void removeClockFont();
    void connectHandlers();
    void saveResumeState();
    // A PC whose config.ini names the school's bundle follows it from here on: editing and the
    // calendar window are locked and the first round starts.
    void startFollowing();
    // The 全校 window and the set-up dialog it opens, wired to the program.
    void createSchoolWindows();

    bool startMinimised_ = false;
    std::unique_ptr<ScheduleEditor> editor_;
    std::unique_ptr<RecorderControl> recorder_;
    std::unique_ptr<VolumeControl> volume_;
    std::unique_ptr<WindowVisibility> visibility_;
    std::unique_ptr<BellView> view_;
    int fontId_ = -1;
};
