#pragma once

#include <QString>
#include <functional>
#include <memory>

#include "calendar/CalendarBook.h"
#include "core/ClockSync.h"
#include "core/HandlerGuard.h"
#include "core/IniFile.h"
#include "media/Loudness.h"
#include "sync/BundleSource.h"
#include "sync/StatusReport.h"
#include "sync/SyncSettings.h"
#include "system/WakeAlarm.h"

class Background;
class StatusReporter;
class SchoolStatus;
class Bell;
class BundleFollower;
class Publisher;
class Clock;
class Dialogs;
class EventLog;
class FileOpener;
class HelpCommand;
class MasterVolume;
class PlayerBackend;
class Power;
class ShutdownControl;
class StartWithSession;
class TrayIcon;
class WakeUp;
class XdgAutostart;

// What the program is given: the real back ends by the program entry, fakes by a test.
struct Services {
    const Clock& clock;
    Dialogs& dialogs;
    EventLog& log;
    QString programFolder;
    std::unique_ptr<PlayerBackend> playerBackend;  // the player's audio back end
    std::unique_ptr<Power> power;                  // what switches the computer off
    std::unique_ptr<TrayIcon> tray;                // the notification-area icon
    std::unique_ptr<FileOpener> opener;            // opens the help with the desktop's handler
    std::unique_ptr<XdgAutostart> autostart;       // the session's autostart folders
    std::unique_ptr<MasterVolume> mixer;           // the computer's master volume
    QString resumeFile;  // where the state a restart takes up is kept; empty: nowhere
    std::unique_ptr<ClockSync> clockSync;  // the kernel's time-keeping state; null: not watched
    QString executable;  // the program's binary, which the session's autostart entry runs
    // The school's bundle that a `[Sync] Source=` names (a web folder or a share); null: the PC
    // keeps its own timetables whatever config.ini says.
    std::function<std::unique_ptr<BundleSource>(const QString& source, Background& background)>
        bundleSource;
    std::unique_ptr<Background> background;  // the follower's file work, off the window's thread
    std::unique_ptr<WakeAlarm> wakeAlarm;    // the real-time clock's wake alarm
    std::unique_ptr<SoundLevels> levels;     // how loud each sound is; null: each at its own
};

// The program's parts that are not windows, composed in one step from what it is given: the
// settings file, the guard every handler runs through, the school calendar, the bell, the timed
// shutdown, the session's autostart, the help and the follower of the school's bundle. The
// main window shows them and forwards a person's actions to them.
class Program {
  public:
    explicit Program(Services services);
    ~Program();

    // A file of the program folder.
    QString file(const QString& name) const;

    // Follows the school's bundle when config.ini names one (`[Sync] Source=`); `roundEnded` is
    // told after each round. False when this PC keeps its own tables.
    bool follow(std::function<void()> roundEnded);
    const QString& followedSource() const { return followedSource_; }
    // Publishes the school's bundle after each change when config.ini names a target
    // (`[Publish] Target=`) and this PC follows none; `stateChanged` is told when the school's
    // copy falls behind or catches up. False when it does not publish.
    bool publish(std::function<void()> stateChanged);
    // Reports this PC's state into the school's source every minute and after each bell: the
    // source it follows, else the folder it publishes into; nothing when it has neither.
    // Called after follow() and publish().
    void report();
    // The calendar was changed here.
    void calendarEdited();

    // This PC's part in the school, for the 全校 view: what it follows or publishes into, and
    // what failed there. `problem` when something did.
    struct OwnState {
        QString text;
        bool problem = false;
    };
    OwnState ownState() const;
    // How config.ini says this PC follows the school's bundle.
    SyncSettings syncSettings() const { return syncsettings::read(settings); }
    // Reads the manifest of the source `sync` names and tells what it holds, or why it cannot.
    void testSource(const SyncSettings& sync,
                    std::function<void(const QString& text, bool ok)> done);
    // What saving new [Sync] settings asks of the window.
    enum class SyncChange {
        None,      // nothing to start or stop (a new name is reported under at once)
        Follow,    // the PC follows the (new) source from now on: call follow() again
        Publish,   // it publishes into the (new) target from now on: call publish() again
        AtRestart  // it stops following when the program next starts
    };
    // Saves them; the follower, publisher and reporter of the old settings are gone when it
    // returns Follow. `note` says what happens, for a person.
    SyncChange saveSync(const SyncSettings& sync, QString* note);
    // Publishes the tables as they are now (a PC that has just begun publishing).
    void publishNow();
    // The school's run mode and weather once a round has given them: the two groups are the
    // school's then.
    bool schoolChooses() const { return schoolChooses_; }

    const Clock& clock;
    Dialogs& dialogs;
    EventLog& log;
    const QString folder;
    const QString resumeFile;
    IniFile settings;
    HandlerGuard guard;
    CalendarBook calendarBook;
    std::unique_ptr<Bell> bell;
    std::unique_ptr<Power> power;
    std::unique_ptr<ShutdownControl> shutdown;
    std::unique_ptr<WakeAlarm> wakeAlarm;
    std::unique_ptr<WakeUp> wakeUp;  // sets the wake-up for the next school day before a shutdown
    std::unique_ptr<TrayIcon> tray;
    std::unique_ptr<FileOpener> opener;
    std::unique_ptr<HelpCommand> help;
    std::unique_ptr<XdgAutostart> autostart;
    std::unique_ptr<StartWithSession> startWithSession;
    std::unique_ptr<MasterVolume> mixer;

  private:
    std::function<std::unique_ptr<BundleSource>(const QString&, Background&)> bundleSource_;
    std::unique_ptr<Background> background_;  // outlives the follower, which hands it work
    QString followedSource_;
    bool schoolChooses_ = false;

  public:
    std::unique_ptr<BundleFollower> follower;  // null unless this PC follows the school's bundle
    std::unique_ptr<Publisher> publisher;      // null unless this PC publishes it by itself
    std::unique_ptr<StatusReporter> reporter;  // null unless it follows or publishes
    std::unique_ptr<SchoolStatus> school;      // every PC's report; null as the reporter

  private:
    // A version was taken in: the working table and the calendar are read again if they changed.
    void bundleInstalled(const QStringList& changed);
    // The school's run mode and weather, taken when they differ from those last taken.
    void schoolChose(const bundle::Choice& choice);
    // What this PC's status report says now.
    status::Report gather() const;
    // The source as the follower and the reporter reach it: a web folder gets
    // `[Sync] User=` and `Password=`.
    QString withCredentials(const QString& source) const;
    static QString withCredentials(const QString& source, const QString& user,
                                   const QString& password);
    std::unique_ptr<BundleSource> testing_;  // the source a set-up test reads
    std::shared_ptr<bool> testAlive_;        // gone when that test's answer is no longer wanted

    status::DayTally tally_;
};
