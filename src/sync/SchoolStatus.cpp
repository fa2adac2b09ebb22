/*
 * Reads the school's source in two steps: refresh() reads the manifest for the published version,
 * then readReports() reads the status reports. busy_ is set from the start of refresh() until the
 * reports callback runs, so a refresh() during a read does nothing. tick() refreshes while watched
 * once kRefreshSeconds have passed since the last start. Callbacks check alive_ before touching
 * this object.
 */
#include "sync/SchoolStatus.h"

#include "core/Clock.h"
#include "sync/BundleSource.h"
#include "sync/Manifest.h"

SchoolStatus::SchoolStatus(std::unique_ptr<BundleSource> source, QString where, const Clock& clock)
    : source_(std::move(source)), where_(std::move(where)), clock_(clock) {}

SchoolStatus::~SchoolStatus() = default;

void SchoolStatus::setWatched(bool watched) {
    watched_ = watched;
    if (watched_) {
        refresh();
    }
}

void SchoolStatus::tick() {
    if (watched_ &&
        (!lastBegan_ || std::abs(lastBegan_->secsTo(clock_.now())) >= kRefreshSeconds)) {
        refresh();
    }
}

void SchoolStatus::refresh() {
    if (busy_) {
        return;
    }
    busy_ = true;
    lastBegan_ = clock_.now();
    std::weak_ptr<bool> alive = alive_;
    // The manifest first, for the version every PC should hold; none yet is no failure.
    source_->readManifest([this, alive](const QByteArray& json, const QString&) {
        if (alive.expired()) {
            return;
        }
        QString why;
        const std::optional<bundle::Manifest> manifest = bundle::fromJson(json, &why);
        // A missing or unreadable manifest leaves published_ empty, which means nothing is
        // published, and the reports are read all the same.
        published_ = manifest ? manifest->version : QString();
        readReports();
    });
}

void SchoolStatus::readReports() {
    std::weak_ptr<bool> alive = alive_;
    source_->readStatus(
        [this, alive](const std::vector<status::Report>& reports, const QString& why) {
            if (alive.expired()) {
                return;
            }
            busy_ = false;
            // A failed read keeps the previous reports but records why it failed; readAt_ moves
            // forward either way.
            failure_ = why;
            if (why.isEmpty()) {
                reports_ = reports;
            }
            readAt_ = clock_.now();
            if (changed) {
                changed();
            }
        });
}
