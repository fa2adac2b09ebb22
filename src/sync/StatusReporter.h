#pragma once

#include <QDateTime>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "sync/StatusReport.h"

class BundleSource;
class Clock;
class EventLog;

// Puts this PC's status report into the school's source: at the first tick, every
// kIntervalSeconds, and at the tick after each bell. One report is on its way at a time; a
// refusal is logged once in a row (`status-failed <reason>`); the bells never wait for it.
class StatusReporter {
  public:
    static constexpr int kIntervalSeconds = 60;

    StatusReporter(std::unique_ptr<BundleSource> target, QString name, EventLog& log,
                   const Clock& clock, std::function<status::Report()> gather);
    ~StatusReporter();

    const QString& name() const { return name_; }
    // Once a second.
    void tick();
    // A bell rang (or failed): reported at the next tick.
    void soon() { soon_ = true; }
    // Why the last report was refused; empty once one arrives.
    const QString& lastFailure() const { return lastFailure_; }

  private:
    void send();
    void sent(const QString& why);

    std::unique_ptr<BundleSource> target_;
    QString name_;
    EventLog& log_;
    const Clock& clock_;
    std::function<status::Report()> gather_;
    std::optional<QDateTime> lastSent_;
    bool soon_ = false;
    bool busy_ = false;
    QString lastFailure_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
