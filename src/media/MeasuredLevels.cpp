/*
 * Caches loudness measurements as one small text file per version key in a folder, with an
 * in-memory hash in front and a set of keys that failed. Every lookup goes through cached, which
 * tries memory, then disk. Unmeasured files go to the HelperQueue, whose output callback picks the
 * part file the helper writes and whose ended callback parses it and renames it into place. The
 * constructor wires those callbacks and then sweeps the folder.
 */
#include "media/MeasuredLevels.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>

#include "core/NativePath.h"

namespace {

const QString kPart = QStringLiteral(".part");

// Reads at most 64 bytes, so a stray large file costs little; a file that will not open gives an
// empty string.
QString readSmall(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.read(64)) : QString();
}

}  // namespace

MeasuredLevels::MeasuredLevels(const QString& folder, Helper helper)
    : folder_(folder), queue_(std::move(helper), kHelperMs) {
    queue_.output = [this](const QString& file) { return startMeasuring(file); };
    queue_.ended = [this](const QString& file, const QString& part, bool ok) {
        helperEnded(file, part, ok);
    };
    removeStale();
}

// The key is set even when nothing is found, so callers can tell an unversionable file (empty key)
// from one not measured yet.
std::optional<loudness::Level> MeasuredLevels::cached(const QString& file, QString* key) {
    *key = sounds::versionKey(file);
    if (key->isEmpty()) {
        return std::nullopt;
    }
    if (const auto at = known_.constFind(*key); at != known_.constEnd()) {
        return *at;
    }
    const QString path = QDir(folder_).filePath(*key);
    if (!nativepath::isFile(path)) {
        return std::nullopt;
    }
    const std::optional<loudness::Level> level = loudness::parse(readSmall(path));
    if (level) {
        known_.insert(*key, *level);
        // Asked for: its time of change says when, so a measurement in use is never stale.
        utimensat(AT_FDCWD, nativepath::encode(path).constData(), nullptr, 0);
    }
    return level;
}

SoundLevels::Lookup MeasuredLevels::level(const QString& file) {
    QString key;
    if (const std::optional<loudness::Level> level = cached(file, &key)) {
        return {Lookup::State::Known, *level};
    }
    if (key.isEmpty() || failed_.contains(key)) {
        return {Lookup::State::Unmeasurable, {}};
    }
    queue_.add(file, true);
    return {Lookup::State::Pending, {}};
}

void MeasuredLevels::measure(const QStringList& files) {
    for (const QString& file : files) {
        QString key;
        if (!cached(file, &key) && !key.isEmpty() && !failed_.contains(key)) {
            queue_.add(file);
        }
    }
}

QString MeasuredLevels::startMeasuring(const QString& file) {
    QString key;
    // Checked again when the helper is about to start, since the file may have been measured or
    // marked failed while it waited in the queue.
    if (cached(file, &key) || key.isEmpty() || failed_.contains(key)) {
        return {};  // gone, or measured meanwhile
    }
    if (!QDir().mkpath(folder_)) {
        failed_.insert(key);
        return {};
    }
    return QDir(folder_).filePath(key + kPart);
}

void MeasuredLevels::helperEnded(const QString& file, const QString& part, bool ok) {
    // startMeasuring built the part name as folder/key.part, so dropping the suffix gives both the
    // final path and the key.
    const QString path = part.chopped(kPart.size());
    const QString key = QFileInfo(path).fileName();
    const std::optional<loudness::Level> level =
        ok ? loudness::parse(readSmall(part)) : std::nullopt;
    // Visible in one step, so a measurement is whole or absent.
    if (level && ::rename(nativepath::encode(part).constData(), nativepath::encode(path)) == 0) {
        known_.insert(key, *level);
    } else {
        QFile::remove(part);
        // The failure is kept only in memory, so the file is tried again after the program
        // restarts.
        failed_.insert(key);
    }
    if (onMeasured) {
        onMeasured(file, known_.contains(key));
    }
}

void MeasuredLevels::removeStale() {
    // Files used within the last kKeepDays survive, because cached refreshes their modification
    // time on use.
    const QDateTime oldest = QDateTime::currentDateTime().addDays(-kKeepDays);
    QDir dir(folder_);
    for (const QFileInfo& entry : dir.entryInfoList(QDir::Files)) {
        // A part file is what a helper left when the program ended during its work.
        if (entry.fileName().endsWith(kPart) || entry.lastModified() < oldest) {
            QFile::remove(entry.absoluteFilePath());
        }
    }
}
