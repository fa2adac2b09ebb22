/*
 * Builds the running program around the bell from the services it is given. It loads the calendar,
 * makes the bell, and wires the shutdown, the next wake-up and help to it. The optional sync parts
 * are follower, publisher, reporter and school status. They stay null until follow, publish or
 * report creates them. Every part that exists is ticked by the bell's hook. The log's observer
 * counts today's bells and asks the reporter to report them soon.
 */
#include "app/Program.h"

#include <QDir>
#include <QSysInfo>
#include <QUrl>

#include "app/FileOpener.h"
#include "app/HelpCommand.h"
#include "app/TrayIcon.h"
#include "core/Clock.h"
#include "core/EventLog.h"
#include "core/SettingsKeys.h"
#include "core/TimeOfDay.h"
#include "media/TMediaPlayer.h"
#include "ringing/Bell.h"
#include "schedule/RunModeSelection.h"
#include "schedule/ScheduleDb.h"
#include "schedule/ScheduleTable.h"
#include "sync/BundleFollower.h"
#include "sync/Publisher.h"
#include "sync/SchoolStatus.h"
#include "sync/StatusReporter.h"
#include "system/MasterVolume.h"
#include "system/Power.h"
#include "system/ShutdownControl.h"
#include "system/StartWithSession.h"
#include "system/WakeAlarm.h"
#include "system/WakeUp.h"
#include "system/XdgAutostart.h"

Program::Program(Services services)
    : clock(services.clock),
      dialogs(services.dialogs),
      log(services.log),
      folder(services.programFolder),
      resumeFile(services.resumeFile),
      settings(file(QStringLiteral("config.ini"))),
      guard(dialogs, log),
      calendarBook(file(QStringLiteral("Data/calendar.dat"))),
      power(std::move(services.power)),
      wakeAlarm(std::move(services.wakeAlarm)),
      tray(std::move(services.tray)),
      opener(std::move(services.opener)),
      autostart(std::move(services.autostart)),
      mixer(std::move(services.mixer)),
      bundleSource_(std::move(services.bundleSource)),
      background_(std::move(services.background)) {
    // A calendar that cannot be read is said, and the days ring by weekday meanwhile.
    guard.run([this] { calendarBook.load(); });
    bell = std::make_unique<Bell>(
        Bell::Services{clock, log, dialogs, settings, calendarBook.calendar(), folder,
                       std::move(services.playerBackend), std::move(services.clockSync),
                       std::move(services.levels)});
    shutdown = std::make_unique<ShutdownControl>(*power, settings, dialogs, log);
    bell->hooks.dailySecond = [this](const QDateTime& second) { shutdown->timedCheck(second); };
    // Each sync part is ticked only if the call that creates it has run. Before that, the pointer
    // is null and skipped.
    bell->hooks.ticked = [this] {
        if (follower) {
            follower->tick();
        }
        if (publisher) {
            publisher->tick();
        }
        if (reporter) {
            reporter->tick();
        }
        if (school) {
            school->tick();
        }
    };
    // Today's bells for the status report, counted as the log writes them; a bell is reported
    // at the next tick.
    log.observer = [this](const QString& kind, const QString& details) {
        tally_.seen(clock.now().date(), kind, details);
        // Only these three kinds trigger a report. Every other log line is still counted by the
        // tally.
        if (reporter && (kind == QLatin1String("ring") || kind == QLatin1String("output-missing") ||
                         kind == QLatin1String("missing-file"))) {
            reporter->soon();
        }
    };
    bell->hooks.shutdownTime = [this] { return shutdown->scheduledTime(); };
    // The next school day's tables: the working table for today's run mode, else the table of
    // the run mode a calendar switch selects, read from its file.
    wakeUp = std::make_unique<WakeUp>(
        *wakeAlarm, settings, log, calendarBook.calendar(),
        [this](int runMode) {
            // The current run mode's rows come from the bell's open table, which may hold unsaved
            // edits. Any other run mode reads its table file, chosen by that run mode and the
            // current weather.
            if (runMode == bell->runMode()) {
                return bell->table().rows();
            }
            return ScheduleDb(file(QStringLiteral("Data/") +
                                   RunModeSelection::tableName(runMode, bell->weather())))
                .rows();
        },
        [this] { return bell->runMode(); });
    // The power-off is handed to the wake-up, which arms the next wake-up at the current time and
    // then calls it.
    shutdown->beforePowerOff = [this](std::function<void()> powerOff) {
        wakeUp->prepare(clock.now(), std::move(powerOff));
    };
    help = std::make_unique<HelpCommand>(*opener, dialogs, log, folder);
    startWithSession =
        std::make_unique<StartWithSession>(*autostart, settings, dialogs, log, services.executable,
                                           file(QStringLiteral("tollvane.svg")));
}

Program::~Program() {
    // The observer captures this object, so it is cleared before members such as the tally and
    // reporter are destroyed.
    log.observer = nullptr;
}

QString Program::file(const QString& name) const {
    return QDir(folder).filePath(name);
}

bool Program::follow(std::function<void()> roundEnded) {
    followedSource_ = settings.readString(settings::kSync, settings::kSyncSource).trimmed();
    // Following needs all three: a source in the settings, a source factory and a background
    // runner. Without any one of them, this returns false and nothing is created.
    if (followedSource_.isEmpty() || !bundleSource_ || !background_) {
        return false;
    }
    int interval = settings.readInteger(settings::kSync, settings::kSyncInterval,
                                        syncsettings::kDefaultInterval);
    // A stored interval of 0 or less, for example 0 or -5, falls back to the default.
    if (interval < 1) {
        interval = syncsettings::kDefaultInterval;
    }
    follower = std::make_unique<BundleFollower>(
        bundleSource_(withCredentials(followedSource_), *background_), *background_, log, clock,
        folder, interval, [this](const QStringList& changed) {
            // A bundle that fails to install is reported through the guard instead of ending the
            // sync round.
            guard.run([this, changed] { bundleInstalled(changed); });
        });
    follower->roundEnded = std::move(roundEnded);
    follower->schoolChose = [this](const bundle::Choice& choice) {
        guard.run([this, choice] { schoolChose(choice); });
    };
    // A new run mode or weather chosen on the bell asks the follower to sync at once.
    bell->hooks.reselected = [this] { follower->syncNow(); };
    log.write(QStringLiteral("sync-follow"),
              QStringLiteral("%1 每 %2 分钟").arg(followedSource_).arg(interval));
    return true;
}

bool Program::publish(std::function<void()> stateChanged) {
    const QString target =
        settings.readString(settings::kPublish, settings::kPublishTarget).trimmed();
    // Returns false once follow has made a follower, so call follow first for that rule to apply.
    if (target.isEmpty() || follower || !background_) {
        return false;
    }
    publisher = std::make_unique<Publisher>(folder, target, *background_, log, clock);
    publisher->stateChanged = std::move(stateChanged);
    // Every edit, clear, import seen and switch of run mode or weather changes the working
    // table's name or rows; the daily refresh opens the same rows again, which is no change.
    auto seen = std::make_shared<std::pair<QString, std::vector<ScheduleRow>>>(
        bell->table().name(), bell->table().rows());
    QObject::connect(&bell->table(), &ScheduleTable::rowsChanged, bell.get(), [this, seen] {
        const ScheduleTable& table = bell->table();
        if (table.isOpen() && (table.name() != seen->first || table.rows() != seen->second)) {
            *seen = {table.name(), table.rows()};
            if (publisher) {  // gone once the PC follows a source
                publisher->changed();
            }
        }
    });
    return true;
}

void Program::report() {
    // The report goes where the PC follows, else where it publishes. With neither, no reporter or
    // school status is made.
    QString target = followedSource_;
    if (target.isEmpty() && publisher) {
        target = publisher->target();
    }
    if (target.isEmpty() || !bundleSource_ || !background_) {
        return;
    }
    QString name = settings.readString(settings::kSync, settings::kSyncName).trimmed();
    if (name.isEmpty()) {
        // If no name is set for the PC, the machine's host name is used.
        name = QSysInfo::machineHostName();
    }
    reporter =
        std::make_unique<StatusReporter>(bundleSource_(withCredentials(target), *background_), name,
                                         log, clock, [this] { return gather(); });
    // The reporter and the school status each get their own source from the factory.
    school = std::make_unique<SchoolStatus>(bundleSource_(withCredentials(target), *background_),
                                            target, clock);
    if (publisher) {
        school->refresh();  // the version published before this run, for the report
    }
}

QString Program::withCredentials(const QString& source) const {
    return withCredentials(source,
                           settings.readString(settings::kSync, settings::kSyncUser).trimmed(),
                           settings.readString(settings::kSync, settings::kSyncPassword));
}

QString Program::withCredentials(const QString& source, const QString& user,
                                 const QString& password) {
    // Only http and https sources get the user and password in the URL. Other sources, and any
    // source when no user is set, are returned unchanged.
    QUrl url(source);
    if (user.isEmpty() ||
        (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https"))) {
        return source;
    }
    url.setUserName(user);
    url.setPassword(password);
    return url.toString();
}

status::Report Program::gather() const {
    const QDateTime now = clock.now();
    status::Report r;
    r.program = QStringLiteral(TOLLVANE_VERSION);
    if (follower) {
        r.bundle = follower->version();
    } else if (publisher) {
        // Before its first publication in this run the publishing PC holds what it last
        // published: the version its target names.
        r.bundle = !publisher->version().isEmpty() || publisher->behind() || !school
                       ? publisher->version()
                       : school->published();
    }
    r.clockNote = bell->state().clockNote();
    // The clock counts as synced exactly when the bell has no clock note.
    r.clockSynced = r.clockNote.isEmpty();
    r.ringing = bell->state().ringing();
    r.schoolDay = calendarBook.calendar().schoolDay(now.date());
    r.runMode = bell->runMode();
    r.weather = bell->weather();
    tally_.fill(now.date(), r);
    const int today = calendarBook.calendar().ringDay(now.date());
    // The next bell is the first row later than now that rings on today's calendar day, shown as
    // its time, a space and its event. With no such row, nextBell stays empty.
    if (const ScheduleRow* next =
            rows::firstLater(bell->table().rows(), tod::seconds(now.time()),
                             [today](const ScheduleRow& row) { return row.ringsOn(today); })) {
        r.nextBell = tod::hms(QTime(next->hour, next->minute, next->second)) + QLatin1Char(' ') +
                     next->event;
    }
    if (follower) {
        r.lastSync = follower->lastSync();
        r.syncFailure = follower->lastFailure();
    }
    return r;
}

void Program::calendarEdited() {
    // Only a publishing PC acts on a calendar edit. On any other PC this does nothing.
    if (publisher) {
        publisher->changed();
    }
}

void Program::schoolChose(const bundle::Choice& choice) {
    // This is set even when nothing changes below. After that, the run mode and weather belong to
    // the school.
    schoolChooses_ = true;
    // The stored values default to -1, so the first choice from the school is always written. An
    // unchanged choice writes nothing and logs nothing.
    if (settings.readInteger(settings::kSync, settings::kSyncRunMode, -1) == choice.runMode &&
        settings.readInteger(settings::kSync, settings::kSyncWeather, -1) == choice.weather) {
        return;
    }
    settings.writeInteger(settings::kSync, settings::kSyncRunMode, choice.runMode);
    settings.writeInteger(settings::kSync, settings::kSyncWeather, choice.weather);
    log.write(QStringLiteral("sync-mode"), choice.text());
    // The bell is switched only if it is not already on that run mode and weather.
    if (choice.runMode != bell->runMode() || choice.weather != bell->weather()) {
        bell->choose(choice.runMode, choice.weather);
    }
}

void Program::bundleInstalled(const QStringList& changed) {
    // A new calendar is reloaded and the bell is told, before the table check below.
    if (changed.contains(QStringLiteral("calendar.dat"))) {
        calendarBook.load();
        bell->calendarChanged();
    }
    // The table is reopened if it is not open or if its own file came with the bundle. Other
    // changed tables leave it alone.
    if (!bell->table().isOpen() || changed.contains(bell->table().name())) {
        bell->tableFileReplaced();
    }
    bell->measureSounds(true);  // any table may have come with new sounds
}
