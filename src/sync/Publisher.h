#pragma once

#include <QDateTime>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class Background;
class Clock;
class EventLog;

// The publishing PC publishes the school's bundle by itself: after each change of the working
// table, the run mode, the weather or the calendar, at most once every kIntervalSeconds, into the
// folder `[Publish] Target=` names (a web server's folder or a share). The work is done off the
// window's thread; the bells never wait for it.
class Publisher {
  public:
    static constexpr int kIntervalSeconds = 10;

    Publisher(QString programFolder, QString target, Background& background, EventLog& log,
              const Clock& clock);
    ~Publisher();

    const QString& target() const { return target_; }
    // Something the bundle holds changed: the school's copy is behind until it is published.
    void changed();
    // Once a second: publishes when the copy is behind and the last publish began long enough ago.
    void tick();
    // True while the school's copy lacks a change made here.
    bool behind() const { return behind_; }
    const QString& version() const { return version_; }  // the last version published from here
    const QString& lastFailure() const { return lastFailure_; }  // empty once one worked
    // Told when behind() or version() changed.
    std::function<void()> stateChanged;

  private:
    void publish();
    void done(const QString& version, const QString& why);

    QString programFolder_;
    QString target_;
    Background& background_;
    EventLog& log_;
    const Clock& clock_;
    bool behind_ = false;
    bool busy_ = false;
    bool again_ = false;  // a change came while publishing
    std::optional<QDateTime> lastBegan_;
    QString version_;
    QString lastFailure_;  // said once in a row
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
