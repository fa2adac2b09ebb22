#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "sync/StatusReport.h"

class BundleSource;
class Clock;

// Every PC's state as the school's source holds it: the reports in its `status/` folder and the
// version published there. Read when someone starts looking, then every kRefreshSeconds while
// they look; the window never waits for it. A QObject so that a window showing it learns when it
// is replaced (the PC set up to follow another source).
class SchoolStatus : public QObject {
  public:
    static constexpr int kRefreshSeconds = 60;

    SchoolStatus(std::unique_ptr<BundleSource> source, QString where, const Clock& clock);
    ~SchoolStatus() override;

    // The source as a person named it (no password).
    const QString& where() const { return where_; }
    // While watched, read at once and every kRefreshSeconds.
    void setWatched(bool watched);
    // Once a second.
    void tick();
    // Reads again now (unless a read is on its way).
    void refresh();

    const std::vector<status::Report>& reports() const { return reports_; }
    const QString& published() const { return published_; }  // empty: none found
    const QString& failure() const { return failure_; }      // why the last read failed
    const std::optional<QDateTime>& readAt() const { return readAt_; }
    bool busy() const { return busy_; }
    // Told when a read ended.
    std::function<void()> changed;

  private:
    void readReports();

    std::unique_ptr<BundleSource> source_;
    QString where_;
    const Clock& clock_;
    bool watched_ = false;
    bool busy_ = false;
    std::optional<QDateTime> lastBegan_;
    std::vector<status::Report> reports_;
    QString published_;
    QString failure_;
    std::optional<QDateTime> readAt_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
