/*
 * The main window: its constructor composes the Program from the given services, builds the
 * controls, creates the parts that work on them (dialogs, schedule editor, recorder, volume,
 * window visibility, school windows), then the bell view, and finally connects every control's
 * signal through the program's HandlerGuard. FormCreate is the later start-up step that restores
 * stored settings, the bell's table, the timed shutdown and the volume, then starts following or
 * publishing the school's bundle and the bell's clock. Changes of ringing and the end of start-up
 * trigger saving the resume state.
 */
#include "app/TForm1.h"

#include <QApplication>
#include <QCheckBox>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSysInfo>
#include <QToolButton>

#include "app/BellView.h"
#include "app/FileOpener.h"
#include "app/HelpCommand.h"
#include "app/RadioGroup.h"
#include "app/TrayIcon.h"
#include "app/WindowVisibility.h"
#include "calendarui/CalendarWindow.h"
#include "core/SettingsKeys.h"
#include "media/TMediaPlayer.h"
#include "randommusic/TForm3.h"
#include "recorder/RecorderControl.h"
#include "recorder/TForm4.h"
#include "ringing/Bell.h"
#include "scheduleui/ScheduleEditor.h"
#include "scheduleui/ScheduleGrid.h"
#include "sync/BundleFollower.h"
#include "syncui/SchoolWindow.h"
#include "syncui/SyncSetupDialog.h"
#include "system/MasterVolume.h"
#include "system/Power.h"
#include "system/ShutdownControl.h"
#include "system/ShutdownWarning.h"
#include "system/StartWithSession.h"
#include "system/TForm5.h"
#include "system/VolumeControl.h"
#include "system/WakeUp.h"
#include "system/XdgAutostart.h"
#include "widgets/TRealTrackbar.h"

// Order matters: createParts dereferences widgets made by buildControls, BellView needs the parts,
// and connectHandlers uses view_, volume_, editor_, Form5 and shutdownWarning, so it runs last.
TForm1::TForm1(Services services, QWidget* parent)
    : QWidget(parent), program_(std::move(services)), dbsmtbl1(program_.bell->table()) {
    setWindowTitle(QStringLiteral("Tollvane V1.3.3"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setFixedSize(599, 431);
    setWindowIcon(QIcon(QStringLiteral(":/tollvane.svg")));
    buildControls();
    createParts();
    view_ = std::make_unique<BellView>(*this, program_);
    const BellState& state = program_.bell->state();
    // These two signals are exactly what the resume state records: whether ringing is on and
    // whether start-up is over.
    connect(&state, &BellState::ringingChanged, this, &TForm1::saveResumeState);
    connect(&state, &BellState::startupEnded, this, &TForm1::saveResumeState);
    connectHandlers();
}

// The player and timers are borrowed from the bell, which the program owns.
void TForm1::createParts() {
    Bell& bell = *program_.bell;
    Dialogs& dialogs = program_.dialogs;
    EventLog& log = program_.log;
    HandlerGuard& guard = program_.guard;
    mp1 = &bell.player();
    tmr1 = bell.tmr1;
    tmr2 = bell.tmr2;
    shutdownWarning = std::make_unique<ShutdownWarning>(this);
    program_.shutdown->warn = [this](int left) { shutdownWarning->showCountdown(left); };
    program_.shutdown->endWarning = [this] { shutdownWarning->hide(); };

    Form3 = std::make_unique<TForm3>(bell.music(), program_.settings, dialogs, guard, this);
    editor_ = std::make_unique<ScheduleEditor>(
        ScheduleEditor::Controls{
            *se_h,
            *se_m,
            *se_s,
            {chkweek[0], chkweek[1], chkweek[2], chkweek[3], chkweek[4], chkweek[5], chkweek[6]},
            *edtshijian,
            *edtAudio_filename,
            *btn5,
            *dbsmdbgrd1},
        dbsmtbl1, dialogs, log, program_.clock, program_.folder, [this] {
            Form3->setWindowModality(Qt::ApplicationModal);
            Form3->show();
        });
    Form4 = std::make_unique<TForm4>(this);
    Form4->setWindowModality(Qt::ApplicationModal);
    recorder_ =
        std::make_unique<RecorderControl>(*Form4, *mp1, dialogs, log, guard, program_.folder);
    Form5 =
        std::make_unique<TForm5>(program_.settings, *program_.wakeUp, program_.clock, guard, this);
    Form5->setWindowModality(Qt::ApplicationModal);
    calendarWindow =
        std::make_unique<CalendarWindow>(program_.calendarBook, dialogs, log, guard, this);
    calendarWindow->setWindowModality(Qt::ApplicationModal);
    // The bell takes up the edited calendar first, then the program is told the calendar was
    // changed here.
    calendarWindow->changed = [this, &bell] {
        bell.calendarChanged();
        program_.calendarEdited();
    };

    createSchoolWindows();
    visibility_ = std::make_unique<WindowVisibility>(*this, *program_.tray, exitRequested, log);
    volume_ = std::make_unique<VolumeControl>(*program_.mixer, *rltrckbr1, *chk3, log);
}

TForm1::~TForm1() {
    // The list reads the table until it goes, so it goes first: children would otherwise be
    // destroyed by the base class, after the table they show.
    delete dbsmdbgrd1;
    dbsmdbgrd1 = nullptr;
    removeClockFont();
}

void TForm1::removeClockFont() {
    // A negative id means no font is registered; resetting to -1 keeps a second call from removing
    // it again.
    if (fontId_ >= 0) {
        QFontDatabase::removeApplicationFont(fontId_);
        fontId_ = -1;
    }
}

// `on` connects a signal through the guard with this window as context; `own` wraps a TForm1
// member function into such a handler. The bell and shutdown references point into parts that
// program_ owns.
void TForm1::connectHandlers() {
    HandlerGuard& g = program_.guard;
    Bell& bell = *program_.bell;
    ShutdownControl& shutdown = *program_.shutdown;
    const auto on = [this, &g](auto* sender, auto signal, auto handler) {
        g.connect(sender, signal, this, handler);
    };
    const auto own = [on, this](auto* sender, auto signal, void (TForm1::*handler)()) {
        on(sender, signal, [this, handler] { (this->*handler)(); });
    };
    on(rg1, &RadioGroup::clicked, [&bell](int runMode) { bell.selectRunMode(runMode); });
    on(rg2, &RadioGroup::clicked, [&bell](int weather) { bell.selectWeather(weather); });
    on(chk1, &QCheckBox::toggled,
       [&bell](bool ticked) { bell.switchRinging(ticked, QStringLiteral("box")); });
    // The shown shutdown time is refreshed after each switch, since it depends on the box.
    on(chk5, &QCheckBox::toggled, [this, &shutdown](bool ticked) {
        shutdown.chk5Click(ticked);
        view_->showShutdownTime();
    });
    on(shutdownWarning.get(), &ShutdownWarning::cancelChosen,
       [&shutdown] { shutdown.cancelComing(); });
    on(shutdownWarning.get(), &ShutdownWarning::nowChosen, [&shutdown] { shutdown.shutDownNow(); });
    on(Form5.get(), &QDialog::finished, [this] { view_->showShutdownTime(); });
    own(btn14, &QPushButton::clicked, &TForm1::btn14Click);
    own(btnCalendar, &QToolButton::clicked, &TForm1::btnCalendarClick);
    own(btnSchool, &QToolButton::clicked, &TForm1::btnSchoolClick);
    own(btn3, &QToolButton::clicked, &TForm1::btn3Click);
    own(btn6, &QToolButton::clicked, &TForm1::btn6Click);
    own(btn7, &QPushButton::clicked, &TForm1::btn7Click);
    own(btn9, &QPushButton::clicked, &TForm1::btn9Click);
    on(btn13, &QToolButton::clicked, [this] { program_.help->btn13Click(); });
    // Only stores the setting; FormCreate reads it at the next start to decide `startMinimised_`.
    on(chk4, &QCheckBox::toggled, [this](bool ticked) {
        program_.settings.writeInteger(settings::kSet, settings::kMiniRun, ticked ? 1 : 0);
    });
    on(chk2, &QCheckBox::toggled,
       [this](bool ticked) { program_.startWithSession->chk2Click(ticked); });
    own(dbsmdbgrd1, &ScheduleGrid::rowDoubleClicked, &TForm1::dbsmdbgrd1DblClick);
    ScheduleEditor* editor = editor_.get();
    on(btn2, &QPushButton::clicked, [editor] { editor->btn2Click(); });
    on(btn5, &QPushButton::clicked, [editor] { editor->btn5Click(); });
    on(btn4, &QPushButton::clicked, [editor] { editor->btn4Click(); });
    on(btn8, &QPushButton::clicked, [editor] { editor->btn8Click(); });
    on(btn1, &QToolButton::clicked, [editor] { editor->btn1Click(); });
    on(btn11, &QToolButton::clicked, [editor] { editor->btn11Click(); });
    own(btn12, &QPushButton::clicked, &TForm1::btn12Click);
    on(rltrckbr1, &TRealTrackbar::changed, [this](int level) { volume_->rltrckbr1Change(level); });
    on(chk3, &QCheckBox::toggled, [this](bool muted) { volume_->chk3Click(muted); });
    TrayIcon* tray = program_.tray.get();
    own(tray, &TrayIcon::showWindowChosen, &TForm1::N1Click);
    own(tray, &TrayIcon::exitChosen, &TForm1::N2Click);
    own(tray, &TrayIcon::shutdownChosen, &TForm1::N5Click);
    own(tray, &TrayIcon::doubleClicked, &TForm1::cltrycn1DblClick);
    on(tray, &TrayIcon::availabilityChanged,
       [this](bool available) { visibility_->trayAvailabilityChanged(available); });
    // Qt emits commitDataRequest when the session manager asks applications to save before the
    // session ends.
    own(qApp, &QGuiApplication::commitDataRequest, &TForm1::EndSessionQuery);
}

// If the font file does not load or names no family, the family "digital" is still requested,
// leaving Qt to match it among installed fonts; `fontId_` then stays negative.
void TForm1::addClockFont() {
    fontId_ = QFontDatabase::addApplicationFont(programFile(QStringLiteral("digital.ttf")));
    QString family = QStringLiteral("digital");
    if (fontId_ >= 0 && !QFontDatabase::applicationFontFamilies(fontId_).isEmpty()) {
        family = QFontDatabase::applicationFontFamilies(fontId_).front();
    }
    QFont font(family);
    font.setPixelSize(45);
    lbl1->setFont(font);
    lbl11->setFont(font);
}

void TForm1::FormCreate() {
    IniFile& settings = program_.settings;
    const auto stored = [&settings](const QString& key) {
        return settings.readInteger(settings::kSet, key, 0);
    };
    view_->showShutdownTime();
    addClockFont();

    // The stored run mode and weather open their table once. A table that fails to open is
    // reported and start-up goes on, so the clock and the other controls still come up.
    Bell& bell = *program_.bell;
    bell.restore(programFile(QStringLiteral("Data")));
    program_.guard.run([&bell] { bell.reselect(); });

    dbsmdbgrd1->applyLayout();
    // Cleared at every start-up so the window visibility logic starts from a close that is not an
    // exit.
    exitRequested = false;
    chk2->setChecked(stored(settings::kAutoRun) == 1);
    program_.shutdown->restore();
    {
        // Blocking `toggled` keeps the restored tick from calling chk5Click, which would switch
        // the shutdown again.
        const QSignalBlocker mirror(chk5);
        chk5->setChecked(program_.shutdown->switchedOn());
    }
    view_->showShutdownTime();
    volume_->startup();
    startMinimised_ = stored(settings::kMiniRun) == 1;
    chk4->setChecked(startMinimised_);

    program_.startWithSession->writeMenuEntry(programFile(QStringLiteral("Tollvane.desktop")));
    startFollowing();
    // The clock starts last, after every stored setting and the following or publishing are in
    // place.
    bell.startClock();
}

void TForm1::createSchoolWindows() {
    // The school window pulls its data through callbacks on each refresh: school status may be
    // null, and the own state is rebuilt from the program every time.
    schoolWindow =
        std::make_unique<SchoolWindow>([this] { return program_.school.get(); },
                                       [this] {
                                           const Program::OwnState own = program_.ownState();
                                           return SchoolWindow::Own{own.text, own.problem};
                                       },
                                       program_.clock, this);
    // Parented to the school window and window-modal to it, not to the main window.
    syncSetup = std::make_unique<SyncSetupDialog>(schoolWindow.get());
    syncSetup->setWindowModality(Qt::WindowModal);
    schoolWindow->setupClicked = [this] {
        program_.guard.run([this] {
            syncSetup->load(program_.syncSettings(), QSysInfo::machineHostName());
            syncSetup->show();
        });
    };
    syncSetup->testRequested = [this](const SyncSettings& sync) {
        program_.guard.run([this, sync] {
            program_.testSource(
                sync, [this](const QString& text, bool ok) { syncSetup->showTest(text, ok); });
        });
    };
    // Follow and Publish both go through startFollowing, which tries following before publishing;
    // Publish also publishes the current tables at once. None and AtRestart only show the note
    // before the refresh.
    syncSetup->saveRequested = [this](const SyncSettings& sync) {
        program_.guard.run([this, sync] {
            QString note;
            const Program::SyncChange change = program_.saveSync(sync, &note);
            if (change == Program::SyncChange::Follow || change == Program::SyncChange::Publish) {
                startFollowing();
            }
            if (change == Program::SyncChange::Publish) {
                program_.publishNow();
            }
            schoolWindow->setNotice(note);
            schoolWindow->refresh();
        });
    };
}

// follow() returns false when no source is set; publishing is tried only then, and report() runs
// in every case after both, as the program requires.
void TForm1::startFollowing() {
    if (!program_.follow([this] { view_->showFollowerState(); })) {
        if (program_.publish([this] { view_->showPublisherState(); })) {
            view_->showPublisherState();
        }
        program_.report();
        return;
    }
    // A new follower syncs at once instead of waiting out its first interval; the ringing lock
    // reflects whether ringing is on now.
    view_->applyRingingLock(program_.bell->state().ringing());
    view_->showFollowerState();
    program_.follower->syncNow();
    program_.report();
}
