/*
 * Publishes a versioned bundle folder from a program folder for other PCs to follow. publish reads
 * config.ini for the run mode and weather, writes each timetable and the calendar as CSV, and
 * copies into files/ the sounds the rows name plus every file of the random-music folder. It then
 * hashes everything in the version folder and writes the manifest over the old one. After that it
 * makes sure the status folder and page exist, and deletes version folders older than the one the
 * old manifest named. Read and write errors throw AppError, while a sound that cannot be bundled
 * only adds a warning.
 */
#include "Bundle.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTime>

#include "CalendarCsv.h"
#include "StatusPage.h"
#include "TableCsv.h"
#include "calendar/CalendarStore.h"
#include "core/AppError.h"
#include "core/IniFile.h"
#include "core/NativePath.h"
#include "core/ProgramFolder.h"
#include "core/SettingsKeys.h"
#include "schedule/RunModeSelection.h"
#include "schedule/ScheduleDb.h"
#include "schedule/ScheduleRow.h"

namespace bundle {

namespace {

// Gives the hex SHA-256 of the whole file, streamed through QCryptographicHash; an unreadable file
// throws, which stops the publication.
QByteArray sha256Of(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        throw AppError(QStringLiteral("无法读取：%1（%2）").arg(path, f.errorString()));
    }
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(&f);
    return hash.result().toHex();
}

// The version stamp: the UTC time to the millisecond, which also sorts as the versions do.
QString newVersion(const QString& out) {
    // Each field has a fixed width: eight date digits, T, nine digits of time and milliseconds,
    // then Z. This is the shape the cleanup's regular expression matches, and because the widths
    // are fixed, string order is time order.
    QString version =
        QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd'T'HHmmsszzz'Z'"));
    // Each added x keeps the name unique, and it sorts after the plain stamp because a shorter
    // prefix orders first.
    while (QFileInfo::exists(QDir(out).filePath(version))) {
        version += QLatin1Char('x');  // two publications within a millisecond
    }
    return version;
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves the old file whole; this is what makes the manifest swap all-or-nothing.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit()) {
        throw AppError(QStringLiteral("无法写入：%1（%2）").arg(path, f.errorString()));
    }
}

void copyFile(const QString& from, const QString& to) {
    QDir().mkpath(QFileInfo(to).absolutePath());
    // The old file is removed first because QFile::copy does not overwrite an existing file.
    QFile::remove(to);
    if (!QFile::copy(from, to)) {
        throw AppError(QStringLiteral("无法复制：%1 到 %2").arg(from, to));
    }
}

// The path of a sound inside the program folder, relative to it; empty when it lies outside.
QString inside(const QString& folder, const QString& file) {
    // The sound is made absolute and then expressed relative to the folder; when safePath rejects
    // that relative form, the sound counts as outside.
    const QString relative = QDir(folder).relativeFilePath(QFileInfo(file).absoluteFilePath());
    return safePath(relative) ? relative : QString();
}

}  // namespace

Published publish(const QString& programFolderGiven, const QString& outGiven) {
    // Absolute, so every path listed is relative to the version's folder whatever the caller's.
    const QString programFolder = QDir(programFolderGiven).absolutePath();
    const QString out = QDir(outGiven).absolutePath();
    if (!QDir().mkpath(out)) {
        throw AppError(QStringLiteral("无法建立文件夹：") + out);
    }
    const QDir program(programFolder);
    Published result;
    result.version = newVersion(out);
    // As the run-mode and weather groups read them: a stored index out of range selects an item.
    const IniFile settings(program.filePath(QStringLiteral("config.ini")));
    result.choice = Choice{RunModeSelection::storedIndex(
                               settings.readInteger(settings::kSet, settings::kRunMode, 0), 3),
                           RunModeSelection::storedIndex(
                               settings.readInteger(settings::kSet, settings::kWeather, 0), 2)};
    const QDir versionDir(QDir(out).filePath(result.version));

    QStringList sounds;  // relative to the program folder
    // A missing table throws here, so the manifest is then never written.
    for (const QString& name : schedule::kTableNames) {
        const QString table = program.filePath(QStringLiteral("Data/") + name);
        if (!nativepath::isFile(table)) {
            throw AppError(QStringLiteral("程序文件夹里没有时间表：") + table);
        }
        const std::vector<ScheduleRow> rows = ScheduleDb(table).rows();
        // For example, "temp.dat" becomes "tables/temp.csv".
        const QString csv = QStringLiteral("tables/") +
                            QString(name).replace(QLatin1String(".dat"), QLatin1String(".csv"));
        writeFile(versionDir.filePath(csv), tablecsv::write(rows).toUtf8());
        for (const ScheduleRow& row : rows) {
            // An empty sound or the random-music marker names no single file; the marker's folder
            // is added whole below.
            if (row.sound.isEmpty() || row.sound == schedule::kRandomMusic) {
                continue;
            }
            const QString file = programfolder::resolve(programFolder, row.sound);
            const QString relative = inside(programFolder, file);
            // A sound outside the folder warns with its table, time and event, and one inside but
            // missing also warns. Any other sound is listed once, since contains skips duplicates.
            if (relative.isEmpty()) {
                const QString at =
                    QTime(row.hour, row.minute, row.second).toString(QStringLiteral("HH:mm:ss"));
                result.warnings << QStringLiteral(
                                       "%1 %2 %3 的声音文件在程序文件夹以外，其他电脑上没有：%4")
                                       .arg(name, at, row.event, row.sound);
            } else if (!nativepath::isFile(file)) {
                result.warnings
                    << QStringLiteral("%1 %2 的声音文件不存在：%3").arg(name, row.event, row.sound);
            } else if (!sounds.contains(relative)) {
                sounds << relative;
            }
        }
    }
    const QString calendar = program.filePath(QStringLiteral("Data/calendar.dat"));
    // A missing calendar is published as an empty CSV, so every version has calendar.csv.
    writeFile(versionDir.filePath(QStringLiteral("calendar.csv")),
              calendarcsv::write(nativepath::isFile(calendar) ? calendarstore::load(calendar)
                                                              : std::vector<CalendarEntry>{})
                  .toUtf8());
    // Every file under the random-music folder, including subfolders, joins the list unless a row
    // already named it.
    QDirIterator tunes(program.filePath(schedule::kRandomMusic), QDir::Files,
                       QDirIterator::Subdirectories);
    while (tunes.hasNext()) {
        const QString relative = inside(programFolder, tunes.next());
        if (!relative.isEmpty() && !sounds.contains(relative)) {
            sounds << relative;
        }
    }
    sounds.sort();
    for (const QString& relative : sounds) {
        copyFile(program.filePath(relative),
                 versionDir.filePath(QStringLiteral("files/") + relative));
    }
    // Listed from what was written, so the manifest says exactly what the folder holds.
    QDirIterator written(versionDir.path(), QDir::Files, QDirIterator::Subdirectories);
    while (written.hasNext()) {
        const QString path = written.next();
        result.files.push_back(
            File{versionDir.relativeFilePath(path), QFileInfo(path).size(), sha256Of(path)});
    }
    // Sorted by path, so the manifest order does not depend on directory iteration.
    std::sort(result.files.begin(), result.files.end(),
              [](const File& a, const File& b) { return a.path < b.path; });
    QString previous;
    QString why;
    // The old manifest's version is read before it is overwritten. A missing or unreadable
    // manifest leaves previous empty, and then only the new version is kept from deletion.
    QFile current(QDir(out).filePath(kManifest));
    if (current.open(QIODevice::ReadOnly)) {
        if (const auto old = fromJson(current.readAll(), &why)) {
            previous = old->version;
        }
        current.close();
    }
    // The manifest is written only after the version folder is complete, so a reader that finds
    // the new manifest also finds all its files.
    writeFile(QDir(out).filePath(kManifest),
              toJson(Manifest{result.version, result.files, result.choice}));
    // Where the PCs put their reports, and the page that shows them.
    QDir().mkpath(QDir(out).filePath(QStringLiteral("status")));
    const QString page = QDir(out).filePath(QLatin1String(status::kPageName));
    QFile old(page);
    // The page is rewritten only when it is missing or differs from status::page().
    if (!old.open(QIODevice::ReadOnly) || old.readAll() != status::page()) {
        old.close();
        writeFile(page, status::page());
    }
    // Versions older than the one just replaced: no reader starts on them any more.
    static const QRegularExpression versionName(QStringLiteral("^\\d{8}T\\d{9}Zx*$"));
    for (const QString& name : QDir(out).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        // A folder is removed only when it looks like a stamp, is neither the new nor the previous
        // version, and sorts before the new one. Example: with A < B < C, where B was named by the
        // old manifest and C was just published, A is deleted, while other names and anything
        // after C stay.
        if (versionName.match(name).hasMatch() && name != result.version && name != previous &&
            name < result.version) {
            QDir(QDir(out).filePath(name)).removeRecursively();
        }
    }
    return result;
}

}  // namespace bundle
