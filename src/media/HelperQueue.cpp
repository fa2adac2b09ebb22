/*
 * Names each file version by a SHA-1 of its absolute path, size and modification time, and runs
 * one helper process at a time over a deque of files. add() queues a file and startNext() launches
 * the first one that output() gives a non-empty path for. The process's exit, a failure to start,
 * or the single-shot time limit all end in helperEnded(), which reports through ended and then
 * starts the next file.
 */
#include "media/HelperQueue.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTimer>
#include <algorithm>

namespace sounds {

QString versionKey(const QString& file) {
    const QFileInfo info(file);
    if (!info.isFile()) {
        return {};
    }
    // The newline separators keep the fields apart, so a path ending in digits cannot run into the
    // size and collide with another version.
    const QString version = info.absoluteFilePath() + QLatin1Char('\n') +
                            QString::number(info.size()) + QLatin1Char('\n') +
                            QString::number(info.lastModified().toMSecsSinceEpoch());
    return QString::fromLatin1(
        QCryptographicHash::hash(version.toUtf8(), QCryptographicHash::Sha1).toHex());
}

}  // namespace sounds

HelperQueue::HelperQueue(Helper helper, int limitMs)
    : helper_(std::move(helper)), limitMs_(limitMs) {}

HelperQueue::~HelperQueue() {
    if (process_ != nullptr) {
        process_->disconnect();
        process_->kill();
        // The helper is killed and waited for, up to two seconds, before its partial output is
        // removed.
        process_->waitForFinished(2000);
        QFile::remove(out_);
        delete process_;
    }
    delete finished_;
    delete timeout_;
}

void HelperQueue::add(const QString& file, bool first) {
    if (process_ != nullptr && working_ == file) {
        return;
    }
    const auto at = std::find(waiting_.begin(), waiting_.end(), file);
    if (at != waiting_.end()) {
        // A file already waiting keeps its place unless first asks to move it forward. One already
        // at the front is left as it is.
        if (!first || at == waiting_.begin()) {
            return;
        }
        waiting_.erase(at);
    }
    if (first) {
        waiting_.push_front(file);
    } else {
        waiting_.push_back(file);
    }
    startNext();
}

bool HelperQueue::pending(const QString& file) const {
    return (process_ != nullptr && working_ == file) ||
           std::find(waiting_.begin(), waiting_.end(), file) != waiting_.end();
}

void HelperQueue::startNext() {
    // Files whose output path is empty are skipped without stalling the queue. The loop returns as
    // soon as one process has started.
    while (process_ == nullptr && !waiting_.empty()) {
        const QString file = waiting_.front();
        waiting_.pop_front();
        const QString out = output ? output(file) : QString();
        if (out.isEmpty()) {
            continue;
        }
        working_ = file;
        out_ = out;
        // The previous process is deleted only here, after its finished signal has long returned.
        delete finished_;
        finished_ = nullptr;
        process_ = new QProcess;
        process_->setStandardOutputFile(QProcess::nullDevice());
        process_->setStandardErrorFile(QProcess::nullDevice());
        QObject::connect(process_, &QProcess::finished, [this](int code, QProcess::ExitStatus how) {
            // Only a normal exit with code 0 counts as success; a crash or a kill by the time
            // limit reports failure.
            helperEnded(how == QProcess::NormalExit && code == 0);
        });
        QObject::connect(process_, &QProcess::errorOccurred, [this](QProcess::ProcessError e) {
            // Other errors, such as a crash, are followed by finished, so handling them here too
            // would end the same run twice.
            if (e == QProcess::FailedToStart) {
                helperEnded(false);
            }
        });
        if (timeout_ == nullptr) {
            timeout_ = new QTimer;
            timeout_->setSingleShot(true);
            QObject::connect(timeout_, &QTimer::timeout, [this] {
                if (process_ != nullptr) {
                    process_->kill();  // ends in helperEnded(false)
                }
            });
        }
        timeout_->start(limitMs_);
        QStringList arguments = helper_.arguments;
        arguments << QFileInfo(file).absoluteFilePath() << out;
        process_->start(helper_.program, arguments);
        return;
    }
}

void HelperQueue::helperEnded(bool ok) {
    timeout_->stop();
    if (!ok) {
        QFile::remove(out_);
    }
    finished_ = process_;  // still sending the signal that called this
    process_ = nullptr;
    // These are copied and cleared before ended is called, so ended may call add() and startNext()
    // can begin the next file.
    const QString file = working_;
    const QString out = out_;
    working_.clear();
    out_.clear();
    if (ended) {
        ended(file, out, ok);
    }
    startNext();
}
