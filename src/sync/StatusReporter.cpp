/*
 * Sends this PC's status report through the BundleSource. tick decides when one is due; send
 * gathers the report, stamps it and hands it to putStatus; sent takes the reply. busy_ keeps a
 * single report in flight, and alive_ is shared with each callback so a reply arriving after
 * destruction is dropped.
 */
#include "sync/StatusReporter.h"

#include "core/Clock.h"
#include "core/EventLog.h"
#include "sync/BundleSource.h"

StatusReporter::StatusReporter(std::unique_ptr<BundleSource> target, QString name, EventLog& log,
                               const Clock& clock, std::function<status::Report()> gather)
    : target_(std::move(target)),
      name_(std::move(name)),
      log_(log),
      clock_(clock),
      gather_(std::move(gather)) {}

StatusReporter::~StatusReporter() {
    *alive_ = false;
}

void StatusReporter::tick() {
    if (busy_) {
        return;  // the next tick after it sends what is due then
    }
    const QDateTime now = clock_.now();
    // A report is due on the first tick, after soon(), after kIntervalSeconds, or when the clock
    // went backwards (a negative secsTo), so a step back in time cannot hold reports off.
    if (!lastSent_ || soon_ || lastSent_->secsTo(now) >= kIntervalSeconds ||
        lastSent_->secsTo(now) < 0) {
        send();
    }
}

void StatusReporter::send() {
    busy_ = true;
    soon_ = false;
    lastSent_ = clock_.now();
    status::Report report = gather_();
    // Name and time are set here, over whatever gather_ filled in.
    report.name = name_;
    report.at = *lastSent_;
    target_->putStatus(status::fileName(name_), status::toJson(report),
                       [this, alive = alive_](const QString& why) {
                           if (*alive) {
                               sent(why);
                           }
                       });
}

void StatusReporter::sent(const QString& why) {
    busy_ = false;
    if (!why.isEmpty() && why != lastFailure_) {
        log_.write(QStringLiteral("status-failed"), why);
    }
    lastFailure_ = why;
}
