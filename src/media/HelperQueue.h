#pragma once

#include <QString>
#include <QStringList>
#include <deque>
#include <functional>

class QProcess;
class QTimer;

namespace sounds {

// A name for one version of a file (its path, size and time of change), for a cache that must
// not give what it kept for the old version to a file replaced under the same name. Empty when
// the file cannot be read.
QString versionKey(const QString& file);

}  // namespace sounds

// Runs a helper program on one file at a time, in the order asked, away from the bell: the
// helper is run as `program arguments... IN OUT` and exits with 0 once it has written OUT. A
// helper still running after the time limit is ended. What a helper that failed (or was ended)
// left in OUT is removed.
class HelperQueue {
  public:
    struct Helper {
        QString program;
        QStringList arguments;
    };

    HelperQueue(Helper helper, int limitMs);
    ~HelperQueue();
    HelperQueue(const HelperQueue&) = delete;
    HelperQueue& operator=(const HelperQueue&) = delete;

    // Asked as a file's turn comes: where the helper writes for it, or empty to pass it by (made
    // meanwhile, or known not to work).
    std::function<QString(const QString& file)> output;
    // Told after each run: the file, where the helper wrote, and whether it said it succeeded.
    std::function<void(const QString& file, const QString& out, bool ok)> ended;

    // Queues the file unless it is queued or being worked on; `first` puts it before the others.
    void add(const QString& file, bool first = false);
    // True while the file waits or is being worked on.
    bool pending(const QString& file) const;

  private:
    void startNext();
    void helperEnded(bool ok);

    Helper helper_;
    int limitMs_;
    std::deque<QString> waiting_;
    QProcess* process_ = nullptr;
    QProcess* finished_ = nullptr;  // the last helper's process, deleted at the next start
    QTimer* timeout_ = nullptr;
    QString working_;  // the file the helper works on
    QString out_;      // and where it writes
};
