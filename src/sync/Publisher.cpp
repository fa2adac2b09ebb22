/*
 * Decides when to publish and publishes off the window's thread. changed() marks the copy as
 * behind. tick() starts a publish only when the copy is behind, none is running, and the last one
 * began at least kIntervalSeconds ago. publish() runs bundle::publish through Background and hands
 * the result to done(). busy_ allows only one publish at a time. again_ keeps the copy behind when
 * a change arrived during a publish. alive_ lets a completion that arrives after destruction be
 * dropped.
 */
#include "sync/Publisher.h"

#include "core/AppError.h"
#include "core/Clock.h"
#include "core/EventLog.h"
#include "sync/Bundle.h"
#include "sync/BundleSource.h"

Publisher::Publisher(QString programFolder, QString target, Background& background, EventLog& log,
                     const Clock& clock)
    : programFolder_(std::move(programFolder)),
      target_(std::move(target)),
      background_(background),
      log_(log),
      clock_(clock) {}

Publisher::~Publisher() = default;

void Publisher::changed() {
    if (busy_) {
        // A publish in progress may already have read the state from before this change.
        again_ = true;  // the version being written may not hold it
    }
    // stateChanged fires only on the move from up to date to behind.
    if (!behind_) {
        behind_ = true;
        if (stateChanged) {
            stateChanged();
        }
    }
}

void Publisher::tick() {
    const QDateTime now = clock_.now();
    // The absolute difference keeps a clock that was set back from blocking publishing. If the
    // last publish began at 10:00 and the clock now reads 9:00, the gap is 3600 s, so publishing
    // goes ahead.
    if (!behind_ || busy_ || (lastBegan_ && std::abs(lastBegan_->secsTo(now)) < kIntervalSeconds)) {
        return;
    }
    lastBegan_ = now;
    publish();
}

void Publisher::publish() {
    busy_ = true;
    again_ = false;
    struct Result {
        QString version;
        QString why;
    };
    // The result is shared so that the background job can fill it and the completion can read it.
    auto result = std::make_shared<Result>();
    std::weak_ptr<bool> alive = alive_;
    background_.run(
        [folder = programFolder_, target = target_, result] {
            try {
                result->version = bundle::publish(folder, target).version;
            } catch (const AppError& e) {
                result->why = e.text();
            }
        },
        [this, alive, result] {
            // Only this object holds alive_, so once it is destroyed the weak pointer has expired
            // and `this` is not touched.
            if (!alive.expired()) {
                done(result->version, result->why);
            }
        });
}

void Publisher::done(const QString& version, const QString& why) {
    busy_ = false;
    if (!why.isEmpty()) {
        if (why != lastFailure_) {
            log_.write(QStringLiteral("publish-failed"), why);
            lastFailure_ = why;
        }
        // behind_ stays true, so the next tick after the interval tries again. A failure identical
        // to the last one is not logged again.
        return;  // still behind: tried again at a later tick
    }
    lastFailure_.clear();
    version_ = version;
    log_.write(QStringLiteral("publish"), version + QLatin1Char(' ') + target_);
    // The copy stays behind only if a change arrived while this version was being written.
    behind_ = again_;
    again_ = false;
    if (stateChanged) {
        stateChanged();
    }
}
