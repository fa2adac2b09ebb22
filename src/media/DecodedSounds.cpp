/*
 * Keeps decoded .wav copies of .wma sounds in a folder, each named by sounds::versionKey of its
 * source. playable hands back a finished copy, or queues the file for the helper and hands back
 * the original meanwhile. The queue asks startCopy for an output path ending in .part, and
 * helperEnded renames a good result into place. failed_ remembers copies that could not be made,
 * so neither playable nor startCopy makes another attempt at them. The constructor clears
 * leftovers through removeStale.
 */
#include "media/DecodedSounds.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <cstdio>

#include "core/NativePath.h"
#include "media/WavFile.h"

namespace {

const QString kPart = QStringLiteral(".part");

QString partPath(const QString& copy) {
    return copy + kPart;
}

}  // namespace

DecodedSounds::DecodedSounds(const QString& folder, Helper helper)
    : folder_(folder), queue_(std::move(helper), kHelperMs) {
    queue_.output = [this](const QString& file) { return startCopy(file); };
    queue_.ended = [this](const QString& file, const QString& part, bool made) {
        helperEnded(file, part, made);
    };
    removeStale();
}

bool DecodedSounds::wanted(const QString& file) {
    return file.endsWith(QLatin1String(".wma"), Qt::CaseInsensitive);
}

QString DecodedSounds::copyPath(const QString& file) const {
    const QString key = sounds::versionKey(file);
    return key.isEmpty() ? QString() : QDir(folder_).filePath(key + QStringLiteral(".wav"));
}

// The original is returned while a copy is being made, so the caller can play it at once. Touching
// the copy with null times sets them to now, which keeps removeStale from deleting a copy that is
// in use.
QString DecodedSounds::playable(const QString& file) {
    if (!wanted(file)) {
        return file;
    }
    const QString copy = copyPath(file);
    if (copy.isEmpty() || failed_.contains(copy)) {
        return file;
    }
    if (nativepath::isFile(copy)) {
        // Played: its time of change says when, so a copy in use is never removed as stale.
        utimensat(AT_FDCWD, nativepath::encode(copy).constData(), nullptr, 0);
        return copy;
    }
    queue_.add(file);
    return file;
}

bool DecodedSounds::pending(const QString& file) const {
    return queue_.pending(file);
}

// The copy is checked again because it may have been made, or have failed, since it was queued. A
// folder that cannot be made marks the copy as failed.
QString DecodedSounds::startCopy(const QString& file) {
    const QString copy = copyPath(file);
    if (copy.isEmpty() || nativepath::isFile(copy) || failed_.contains(copy)) {
        return {};  // gone, or made meanwhile
    }
    if (!QDir().mkpath(folder_)) {
        failed_.insert(copy);
        return {};
    }
    return partPath(copy);
}

// The copy's path is the part path without ".part". A result counts only if it is larger than a
// WAV header and the rename succeeds. Otherwise the part is deleted and the copy marked as failed.
// onDecoded is told in either case.
void DecodedSounds::helperEnded(const QString& file, const QString& part, bool made) {
    const QString copy = part.chopped(kPart.size());
    // A whole copy has more than its header; it becomes visible in one step.
    made = made && QFileInfo(part).size() > media::kWavHeaderBytes &&
           ::rename(nativepath::encode(part).constData(), nativepath::encode(copy)) == 0;
    if (!made) {
        QFile::remove(part);
        failed_.insert(copy);
    }
    if (onDecoded) {
        onDecoded(file, made);
    }
}

// Every .part file is removed, and so is any .wav not changed within kKeepDays days.
void DecodedSounds::removeStale() {
    const QDateTime oldest = QDateTime::currentDateTime().addDays(-kKeepDays);
    QDir dir(folder_);
    for (const QFileInfo& entry :
         dir.entryInfoList({QStringLiteral("*.wav"), QStringLiteral("*.wav.part")}, QDir::Files)) {
        // A part file is what a helper left when the program ended during its work.
        if (entry.fileName().endsWith(QLatin1String(".part")) || entry.lastModified() < oldest) {
            QFile::remove(entry.absoluteFilePath());
        }
    }
}
