/*
 * Turns a bundle version into program-folder files in three stages. refusal screens the manifest,
 * and fetchFromFolder and reuseLocal fill the staging folder. check verifies every listed staged
 * file against the manifest and parses the CSVs, and install then writes only what differs. Sounds
 * under files/ are replaced by copy-and-rename, while each table whose rows differ, and likewise
 * the calendar, is backed up and rewritten. Manifest paths are relative to the version folder, and
 * those starting with files/ map onto the program folder without that prefix.
 */
#include "sync/BundleInstall.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "calendar/CalendarStore.h"
#include "core/AppError.h"
#include "core/NativePath.h"
#include "schedule/ScheduleDb.h"
#include "schedule/TableBackup.h"
#include "sync/CalendarCsv.h"
#include "sync/TableCsv.h"

namespace bundle {

namespace {

const QString kCalendarCsv = QStringLiteral("calendar.csv");
const QString kFiles = QStringLiteral("files/");

// For example, "temp.dat" becomes "tables/temp.csv", the same mapping the publisher uses.
QString csvOf(const QString& table) {
    return QStringLiteral("tables/") +
           QString(table).replace(QLatin1String(".dat"), QLatin1String(".csv"));
}

// Unlike the publisher's hash, this returns an empty result instead of throwing; callers compare
// it with the manifest digest.
QByteArray sha256Of(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        return {};
    }
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(&f);
    return hash.result().toHex();
}

std::optional<QString> readText(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    return QString::fromUtf8(f.readAll());
}

// b is a copy whose ids are overwritten, so only the other fields count; the rows are compared in
// order, and a different count or order means changed.
bool sameRows(const std::vector<ScheduleRow>& a, std::vector<ScheduleRow> b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        b[i].id = a[i].id;  // the stored ids are the PC's own
        if (!(a[i] == b[i])) {
            return false;
        }
    }
    return true;
}

// Copied beside the target and renamed, so a sound being played is never half replaced.
void copyInto(const QString& from, const QString& to) {
    QDir().mkpath(QFileInfo(to).absolutePath());
    // The .part file is removed both before the copy and after a failed attempt.
    const QString part = to + QStringLiteral(".part");
    QFile::remove(part);
    if (!QFile::copy(from, part) ||
        ::rename(nativepath::encode(part).constData(), nativepath::encode(to).constData()) != 0) {
        QFile::remove(part);
        throw AppError(QStringLiteral("无法写入声音文件：") + to);
    }
}

}  // namespace

std::optional<QString> refusal(const Manifest& manifest) {
    // Sizes are summed in qint64, and >> 20 turns bytes into whole MiB for the message, so
    // 314572800 bytes shows as 300.
    qint64 total = 0;
    QStringList paths;
    for (const File& f : manifest.files) {
        total += f.size;
        paths << f.path;
    }
    if (total > kMaxBytes) {
        return QStringLiteral("更新包有 %1 MB，超过 %2 MB").arg(total >> 20).arg(kMaxBytes >> 20);
    }
    // Each named table and the calendar must be listed; sounds are optional.
    for (const QString& table : schedule::kTableNames) {
        if (!paths.contains(csvOf(table))) {
            return QStringLiteral("更新包里没有时间表 ") + csvOf(table);
        }
    }
    if (!paths.contains(kCalendarCsv)) {
        return QStringLiteral("更新包里没有校历 ") + kCalendarCsv;
    }
    return std::nullopt;
}

bool fetchFromFolder(const QString& source, const Manifest& manifest, const QString& staged,
                     QString* why) {
    const QDir version(QDir(source).filePath(manifest.version));
    for (const File& f : manifest.files) {
        const QFileInfo from(version.filePath(f.path));
        // Links and non-files are refused, and sizes are compared before copying; hashes are left
        // to check.
        if (from.isSymLink() || !from.isFile()) {
            *why = QStringLiteral("更新包里缺少文件或不是普通文件：") + f.path;
            return false;
        }
        if (from.size() != f.size) {
            *why = QStringLiteral("更新包里的文件大小与清单不符：") + f.path;
            return false;
        }
        const QString to = QDir(staged).filePath(f.path);
        QDir().mkpath(QFileInfo(to).absolutePath());
        // The old file is removed because QFile::copy does not overwrite.
        QFile::remove(to);
        if (!QFile::copy(from.filePath(), to)) {
            *why = QStringLiteral("无法取得文件：") + f.path;
            return false;
        }
    }
    return true;
}

QStringList reuseLocal(const QString& programFolder, const Manifest& manifest,
                       const QString& staged) {
    QStringList toFetch;
    for (const File& f : manifest.files) {
        // "files/sounds/a.wav" maps to "<program>/sounds/a.wav"; only paths under files/ can be
        // reused, and only on an equal size and hash.
        const QString local = QDir(programFolder).filePath(f.path.mid(kFiles.size()));
        if (f.path.startsWith(kFiles) && nativepath::isFile(local) &&
            QFileInfo(local).size() == f.size && sha256Of(local) == f.sha256) {
            const QString to = QDir(staged).filePath(f.path);
            QDir().mkpath(QFileInfo(to).absolutePath());
            // A failed copy falls through, and the file is fetched instead.
            if (QFile::copy(local, to)) {
                continue;
            }
        }
        toFetch << f.path;
    }
    return toFetch;
}

std::optional<Checked> check(const QString& staged, const Manifest& manifest, QString* why) {
    const auto refuse = [why](const QString& text) {
        *why = text;
        return std::nullopt;
    };
    // refusal runs again because check is given the manifest on its own.
    if (const auto r = refusal(manifest)) {
        return refuse(*r);
    }
    for (const File& f : manifest.files) {
        const QFileInfo file(QDir(staged).filePath(f.path));
        // Each listed file must be a regular file of the stated size and hash; staged files the
        // manifest does not list are not examined.
        if (file.isSymLink() || !file.isFile() || file.size() != f.size) {
            return refuse(QStringLiteral("文件与清单不符：") + f.path);
        }
        if (sha256Of(file.filePath()) != f.sha256) {
            return refuse(QStringLiteral("文件的 SHA-256 与清单不符：") + f.path);
        }
    }
    Checked checked;
    for (const QString& table : schedule::kTableNames) {
        // A missing CSV reads as empty text and is left to the parser; only the first parse error
        // is reported.
        const tablecsv::Parsed parsed =
            tablecsv::read(readText(QDir(staged).filePath(csvOf(table))).value_or(QString()));
        if (!parsed.errors.isEmpty()) {
            return refuse(csvOf(table) + QStringLiteral(" ") + parsed.errors.front());
        }
        checked.tables[table] = parsed.rows;
    }
    const calendarcsv::Parsed calendar =
        calendarcsv::read(readText(QDir(staged).filePath(kCalendarCsv)).value_or(QString()));
    if (!calendar.errors.isEmpty()) {
        return refuse(kCalendarCsv + QStringLiteral(" ") + calendar.errors.front());
    }
    checked.calendar = calendar.entries;
    return checked;
}

QStringList install(const QString& programFolder, const QString& staged, const Manifest& manifest,
                    const Checked& checked, const QDateTime& now) {
    const QDir program(programFolder);
    QStringList changed;
    int sounds = 0;
    // Sounds go first; a target already equal in size and hash is left alone and not counted.
    for (const File& f : manifest.files) {
        if (!f.path.startsWith(kFiles)) {
            continue;
        }
        const QString target = program.filePath(f.path.mid(kFiles.size()));
        if (!nativepath::isFile(target) || QFileInfo(target).size() != f.size ||
            sha256Of(target) != f.sha256) {
            copyInto(QDir(staged).filePath(f.path), target);
            ++sounds;
        }
    }
    for (const auto& [table, rows] : checked.tables) {
        const QString file = program.filePath(QStringLiteral("Data/") + table);
        // An unchanged table is skipped without a backup. A changed one is backed up under now
        // before replaceAll, and a missing one is created first.
        if (nativepath::isFile(file)) {
            if (sameRows(ScheduleDb(file).rows(), rows)) {
                continue;
            }
            schedule::backupTable(file, now);
        } else {
            ScheduleDb::create(file);
        }
        ScheduleDb(file).replaceAll(rows);
        changed << table;
    }
    const QString calendar = program.filePath(QStringLiteral("Data/calendar.dat"));
    const bool had = nativepath::isFile(calendar);
    // A missing calendar is an empty one.
    if (had ? calendarstore::load(calendar) != checked.calendar : !checked.calendar.empty()) {
        if (had) {
            schedule::backupTable(calendar, now);
        }
        calendarstore::save(calendar, checked.calendar);
        changed << QStringLiteral("calendar.dat");
    }
    if (sounds > 0) {
        // The sounds appear as one count entry, after the table names and the calendar.
        changed << QStringLiteral("%1 个声音文件").arg(sounds);
    }
    return changed;
}

}  // namespace bundle
