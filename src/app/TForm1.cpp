#include "app/TForm1.h"

#include <QApplication>
#include <QCheckBox>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolButton>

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
#include "system/MasterVolume.h"
#include "system/Power.h"
#include "system/ShutdownControl.h"
#include "system/ShutdownWarning.h"
#include "system/StartWithSession.h"
#include "system/TForm5.h"
#include "system/VolumeControl.h"
#include "system/XdgAutostart.h"
#include "widgets/TRealTrackbar.h"

TForm1::TForm1(Services services, QWidget* parent)
    : QWidget(parent), program_(std::move(services)), dbsmtbl1(program_.bell->table()) {
    setWindowTitle(QStringLiteral("Tollvane V1.3.3"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setFixedSize(599, 431);
    setWindowIcon(QIcon(QStringLiteral(":/tollvane.svg")));
    buildControls();
    createParts();
    showBellState();
    connectHandlers();
}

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
    Form5 = std::make_unique<TForm5>(program_.settings, guard, this);
    Form5->setWindowModality(Qt::ApplicationModal);
    calendarWindow =
        std::make_unique<CalendarWindow>(program_.calendarBook, dialogs, log, guard, this);
    calendarWindow->setWindowModality(Qt::ApplicationModal);
    calendarWindow->changed = [&bell] { bell.calendarChanged(); };

    visibility_ = std::make_unique<WindowVisibility>(*this, *program_.tray, exitRequested, log);
    volume_ = std::make_unique<VolumeControl>(*program_.mixer, *rltrckbr1, *chk3, log);
}

void TForm1::showBellState() {
    const BellState& state = program_.bell->state();
    connect(&state, &BellState::modeChanged, lbl3, &QLabel::setText);
    connect(&state, &BellState::statusChanged, lbl2,
            [this](const QString& text) { showWhole(*lbl2, text); });
    connect(&state, &BellState::hintChanged, lbl9,
            [this](const QString& text) { showWhole(*lbl9, text); });
    connect(&state, &BellState::clockTextChanged, lbl1, &QLabel::setText);
    connect(&state, &BellState::dateTextChanged, this, &TForm1::showDateLine);
    connect(&state, &BellState::clockNoteChanged, this, &TForm1::showDateLine);
    connect(&state, &BellState::ringingChanged, this, &TForm1::applyRingingLock);
    connect(&state, &BellState::ringingChanged, this, &TForm1::saveResumeState);
    connect(&state, &BellState::startupEnded, this, &TForm1::saveResumeState);
    // Bells that will not ring are said where they are seen: under the clock and at the tray.
    connect(&state, &BellState::ringingChanged, this, &TForm1::showShutdownTime);
    connect(&state, &BellState::startupEnded, this, &TForm1::showShutdownTime);
    connect(&state, &BellState::lookingAt, this, &TForm1::highlightRow);
    connect(program_.bell.get(), &Bell::selectionChanged, this, [this](int runMode, int weather) {
        const QSignalBlocker one(rg1);
        const QSignalBlocker other(rg2);
        rg1->setItemIndex(runMode);
        rg2->setItemIndex(weather);
    });
    connect(program_.bell.get(), &Bell::tableOpened, dbsmdbgrd1, &ScheduleGrid::applyLayout);
}

void TForm1::highlightRow(qint64 rowId) {
    if (dbsmtbl1.isOpen() && !dbsmtbl1.locateId(rowId)) {
        dbsmtbl1.setRecNo(dbsmtbl1.rowCount());
    }
}

void TForm1::showWhole(QLabel& label, const QString& text) {
    // Too wide for its line, the text ends in "…" and the tool tip holds all of it.
    const QString shown = label.fontMetrics().elidedText(text, Qt::ElideRight, label.width() - 4);
    label.setText(shown);
    label.setToolTip(shown == text ? QString() : text);
}

void TForm1::showDateLine() {
    // A line with the day's state is shortened with "…" when too wide; the tip holds it all.
    const BellState& state = program_.bell->state();
    const QString& text = state.dateText();
    lbl12->setText(state.datePlain()
                       ? text
                       : lbl12->fontMetrics().elidedText(text, Qt::ElideRight, lbl12->width() - 4));
    const QString& note = state.clockNote();
    lbl12->setToolTip(note.isEmpty() ? text : text + QLatin1Char('\n') + note);
    // Red while the clock is not kept to network time, so it is seen at a glance.
    QPalette p = lbl12->palette();
    p.setColor(QPalette::WindowText, note.isEmpty() ? QColor(0, 0, 255) : QColor(220, 0, 0));
    lbl12->setPalette(p);
}

QList<QWidget*> TForm1::ringingLocks() const {
    return {rg1, rg2, btn12};
}

QList<QWidget*> TForm1::editingLocks() const {
    QList<QWidget*> locked{se_h, se_m, se_s, edtshijian, edtAudio_filename,
                           btn1, btn2, btn4, btn8,       btn11};
    for (QCheckBox* day : chkweek) {
        locked << day;
    }
    return locked;
}

void TForm1::applyRingingLock(bool locked) {
    // Locked, nothing can change or switch the timetable, so what rings is what the list shows.
    {
        const QSignalBlocker mirror(chk1);
        chk1->setChecked(locked);
    }
    for (QWidget* w : ringingLocks()) {
        w->setEnabled(!locked);
    }
    // A follower's timetable is edited where it is published, never here.
    const bool following = program_.follower != nullptr;
    for (QWidget* w : editingLocks()) {
        w->setEnabled(!locked && !following);
    }
    dbsmdbgrd1->setLocked(locked || following);  // it still scrolls, so every row can be read
    if (locked) {
        btn5->setEnabled(false);  // only a double-click on a row enables it again
        edtshijian->clear();
        edtAudio_filename->clear();
    } else {
        for (QCheckBox* day : chkweek) {
            day->setChecked(true);
        }
    }
}

TForm1::~TForm1() {
    // The list reads the table until it goes, so it goes first: children would otherwise be
    // destroyed by the base class, after the table they show.
    delete dbsmdbgrd1;
    dbsmdbgrd1 = nullptr;
    removeClockFont();
}

void TForm1::removeClockFont() {
    if (fontId_ >= 0) {
        QFontDatabase::removeApplicationFont(fontId_);
        fontId_ = -1;
    }
}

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
    on(chk5, &QCheckBox::toggled, [this, &shutdown](bool ticked) {
        shutdown.chk5Click(ticked);
        showShutdownTime();
    });
    on(shutdownWarning.get(), &ShutdownWarning::cancelChosen,
       [&shutdown] { shutdown.cancelComing(); });
    on(shutdownWarning.get(), &ShutdownWarning::nowChosen, [&shutdown] { shutdown.shutDownNow(); });
    own(Form5.get(), &QDialog::finished, &TForm1::showShutdownTime);
    own(btn14, &QPushButton::clicked, &TForm1::btn14Click);
    own(btnCalendar, &QToolButton::clicked, &TForm1::btnCalendarClick);
    own(btn3, &QToolButton::clicked, &TForm1::btn3Click);
    own(btn6, &QToolButton::clicked, &TForm1::btn6Click);
    own(btn7, &QPushButton::clicked, &TForm1::btn7Click);
    own(btn9, &QPushButton::clicked, &TForm1::btn9Click);
    on(btn13, &QToolButton::clicked, [this] { program_.help->btn13Click(); });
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
    on(rltrckbr1, &TRealTrackbar::changed, [this] { volume_->rltrckbr1Change(); });
    on(chk3, &QCheckBox::toggled, [this] { volume_->chk3Click(); });
    TrayIcon* tray = program_.tray.get();
    own(tray, &TrayIcon::showWindowChosen, &TForm1::N1Click);
    own(tray, &TrayIcon::exitChosen, &TForm1::N2Click);
    own(tray, &TrayIcon::shutdownChosen, &TForm1::N5Click);
    own(tray, &TrayIcon::doubleClicked, &TForm1::cltrycn1DblClick);
    on(tray, &TrayIcon::availabilityChanged,
       [this](bool available) { visibility_->trayAvailabilityChanged(available); });
    own(qApp, &QGuiApplication::commitDataRequest, &TForm1::EndSessionQuery);
}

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
    showShutdownTime();
    addClockFont();

    // The stored run mode and weather open their table once. A table that fails to open is
    // reported and start-up goes on, so the clock and the other controls still come up.
    Bell& bell = *program_.bell;
    bell.restore(programFile(QStringLiteral("Data")));
    program_.guard.run([&bell] { bell.reselect(); });

    dbsmdbgrd1->applyLayout();
    exitRequested = false;
    chk2->setChecked(stored(settings::kAutoRun) == 1);
    program_.shutdown->restore();
    {
        const QSignalBlocker mirror(chk5);
        chk5->setChecked(program_.shutdown->switchedOn());
    }
    showShutdownTime();
    volume_->startup();
    startMinimised_ = stored(settings::kMiniRun) == 1;
    chk4->setChecked(startMinimised_);

    program_.startWithSession->writeMenuEntry(programFile(QStringLiteral("Tollvane.desktop")));
    startFollowing();
    bell.startClock();
}
