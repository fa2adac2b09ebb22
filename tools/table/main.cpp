// tollvane-table: makes, imports, exports and lists timetable tables, so a school can prepare
// its timetables in a spreadsheet and share them between bell PCs.

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <algorithm>
#include <cstdio>
#include <optional>

#include "calendar/CalendarStore.h"
#include "core/AppError.h"
#include "core/NativePath.h"
#include "core/ProgramFolder.h"
#include "schedule/ScheduleDb.h"
#include "sync/Bundle.h"
#include "sync/CalendarCsv.h"
#include "sync/CsvEncoding.h"
#include "sync/Manifest.h"
#include "sync/StatusReport.h"
#include "sync/TableCsv.h"

namespace {

// All messages and progress notes go to stderr with a trailing newline, so stdout carries only
// export and list output and can be redirected to a file.
void err(const QString& text) {
    std::fputs(text.toUtf8().constData(), stderr);
    std::fputc('\n', stderr);
}

// Writes the bytes exactly as given with no newline added, so CSV output (with or without the
// Excel BOM and CRLF) reaches stdout unchanged.
void out(const QByteArray& bytes) {
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stdout);
}

void out(const QString& text) {
    out(text.toUtf8());
}

// The return value 2 becomes the exit status, which tells a malformed command line apart from a
// failed command (1).
int usage() {
    err(QStringLiteral(
        "用法:\n"
        "  tollvane-table init DATA_DIR                 在 DATA_DIR 中建立五个空时间表\n"
        "  tollvane-table create TABLE_FILE             建立一个空时间表\n"
        "  tollvane-table import TABLE_FILE CSV_FILE    用 CSV 文件的内容替换时间表\n"
        "  tollvane-table publish PROGRAM_FOLDER OUT_FOLDER   "
        "把全校的时间表、校历和声音发布到文件夹\n"
        "  tollvane-table status SOURCE_FOLDER          列出每台铃声电脑的状态报告\n"
        "  tollvane-table export TABLE_FILE             把时间表以 CSV 写到标准输出\n"
        "  tollvane-table export --excel TABLE_FILE     同上，带 BOM 和 CRLF，供 Excel 打开\n"
        "  tollvane-table list TABLE_FILE               列出时间表\n"
        "  tollvane-table calendar import CALENDAR_FILE CSV_FILE   用 CSV 文件替换校历\n"
        "  tollvane-table calendar export CALENDAR_FILE            把校历以 CSV 写到标准输出\n"
        "  tollvane-table calendar list CALENDAR_FILE              列出校历\n"
        "  （校历文件在程序文件夹的 Data/calendar.dat）"));
    return 2;
}

// Checks every table name before creating any, so a folder that already holds even one table is
// refused with each existing path listed and is left unchanged. mkpath(".") creates DATA_DIR and
// any missing parents.
int init(const QString& dataDir) {
    const QDir dir(dataDir);
    QStringList existing;
    for (const QString& name : schedule::kTableNames) {
        if (QFileInfo::exists(dir.filePath(name))) {
            existing << dir.filePath(name);
        }
    }
    if (!existing.isEmpty()) {
        for (const QString& path : existing) {
            err(QStringLiteral("时间表文件已存在，不会覆盖：%1").arg(path));
        }
        return 1;
    }
    if (!dir.mkpath(QStringLiteral("."))) {
        err(QStringLiteral("无法建立文件夹：%1").arg(dataDir));
        return 1;
    }
    for (const QString& name : schedule::kTableNames) {
        ScheduleDb::create(dir.filePath(name));
    }
    return 0;
}

// The program folder a table belongs to: the tables live in its Data/ folder.
QString folderOf(const QString& table) {
    // For example, /school/Data/a.dat gives the absolute directory /school/Data, then
    // /school/Data/.., which cleanPath reduces to /school.
    return QDir::cleanPath(QFileInfo(table).absoluteDir().filePath(QStringLiteral("..")));
}

// True when a row names a sound file that is not there (read as the program reads it).
bool soundMissing(const QString& folder, const QString& sound) {
    // An empty sound and the random-music marker name no file, so they are never reported as
    // missing.
    if (sound.isEmpty() || sound == schedule::kRandomMusic) {
        return false;
    }
    return !nativepath::isFile(programfolder::resolve(folder, sound));
}

// Says every fault of a refused import and that `unchanged` was left as it was; the exit code.
int refuse(const QString& csvPath, const QStringList& errors, const QString& unchanged) {
    // Each error is prefixed "path：" unless the path is empty, which readCsv passes so that its
    // workbook refusal prints as it stands.
    for (const QString& e : errors) {
        err(csvPath.isEmpty() ? e : QStringLiteral("%1：%2").arg(csvPath, e));
    }
    err(unchanged);
    return 1;
}

// The text of a CSV file in the encodings spreadsheets write, or nothing (said) when it cannot be
// read or is a workbook; `unchanged` names what is left as it was.
std::optional<QString> readCsv(const QString& csvPath, const QString& unchanged) {
    QFile file(csvPath);
    if (!file.open(QIODevice::ReadOnly)) {
        err(QStringLiteral("无法读取 CSV 文件：%1（%2）").arg(csvPath, file.errorString()));
        return std::nullopt;
    }
    const QByteArray bytes = file.readAll();
    // The workbook check runs on the raw bytes before decoding, and any non-empty refusal stops
    // the import.
    if (const QString refusal = csvencoding::workbookRefusal(csvPath, bytes); !refusal.isEmpty()) {
        refuse({}, {refusal}, unchanged);
        return std::nullopt;
    }
    const csvencoding::Decoded decoded = csvencoding::decode(bytes);
    // The chosen encoding goes to stderr so the user can see which one was guessed.
    err(QStringLiteral("按 %1 编码读取 %2").arg(decoded.encoding, csvPath));
    return decoded.text;
}

// The whole CSV is parsed first and saved only when there are no errors, so a faulty file leaves
// the calendar as it was.
int importCalendar(const QString& calendar, const QString& csvPath) {
    const QString unchanged = QStringLiteral("校历没有改动：%1").arg(calendar);
    const std::optional<QString> text = readCsv(csvPath, unchanged);
    if (!text) {
        return 1;
    }
    const calendarcsv::Parsed parsed = calendarcsv::read(*text);
    if (!parsed.errors.isEmpty()) {
        return refuse(csvPath, parsed.errors, unchanged);
    }
    calendarstore::save(calendar, parsed.entries);
    err(QStringLiteral("已导入 %1 条校历到 %2").arg(parsed.entries.size()).arg(calendar));
    return 0;
}

// args are the words after "calendar". An unknown subcommand or a wrong count falls through to
// usage and exit status 2.
int calendarCommand(const QStringList& args) {
    if (args.size() == 3 && args[0] == QLatin1String("import")) {
        return importCalendar(args[1], args[2]);
    }
    if (args.size() == 2 && args[0] == QLatin1String("export")) {
        out(calendarcsv::write(calendarstore::load(args[1])));
        return 0;
    }
    if (args.size() == 2 && args[0] == QLatin1String("list")) {
        for (const CalendarEntry& e : calendarstore::load(args[1])) {
            out(e.describe() + QLatin1Char('\n'));
        }
        return 0;
    }
    return usage();
}

int importCsv(const QString& table, const QString& csvPath) {
    const QString unchanged = QStringLiteral("时间表没有改动：%1").arg(table);
    const std::optional<QString> text = readCsv(csvPath, unchanged);
    if (!text) {
        return 1;
    }
    // As with the calendar, nothing is written unless the whole CSV parses without errors.
    const tablecsv::Parsed parsed = tablecsv::read(*text);
    if (!parsed.errors.isEmpty()) {
        return refuse(csvPath, parsed.errors, unchanged);
    }
    ScheduleDb(table).replaceAll(parsed.rows);
    err(QStringLiteral("已导入 %1 个事件到 %2").arg(parsed.rows.size()).arg(table));
    // Missing sounds are counted only after the rows are saved, so they produce a warning and
    // still give exit status 0.
    const QString folder = folderOf(table);
    const auto missing =
        std::count_if(parsed.rows.begin(), parsed.rows.end(),
                      [&](const ScheduleRow& r) { return soundMissing(folder, r.sound); });
    if (missing > 0) {
        err(QStringLiteral("其中 %1 个事件的声音文件不存在（在 %2 里找不到，已照样导入）")
                .arg(missing)
                .arg(folder));
    }
    return 0;
}

int list(const QString& table) {
    const QString folder = folderOf(table);
    for (const ScheduleRow& row : ScheduleDb(table).rows()) {
        QString days;
        for (int d = 0; d < 7; ++d) {
            // The days column has seven characters, Monday first, from tod::dayChar(1..7), with
            // "－" for days the row does not ring.
            days += row.days[static_cast<size_t>(d)] ? tod::dayChar(d + 1) : QStringLiteral("－");
        }
        // The time fields are padded to two digits, for example 7, 5, 0 becomes 07:05:00.
        out(QStringLiteral("%1:%2:%3  %4  %5  %6%7\n")
                .arg(row.hour, 2, 10, QLatin1Char('0'))
                .arg(row.minute, 2, 10, QLatin1Char('0'))
                .arg(row.second, 2, 10, QLatin1Char('0'))
                .arg(days, row.event, row.sound,
                     soundMissing(folder, row.sound) ? QStringLiteral("  （文件不存在）")
                                                     : QString()));
    }
    return 0;
}

int publish(const QString& folder, const QString& out) {
    // Warnings are printed but do not change the exit status, which is 0 whenever publish returns.
    const bundle::Published published = bundle::publish(folder, out);
    for (const QString& warning : published.warnings) {
        err(QStringLiteral("警告：") + warning);
    }
    err(QStringLiteral("已发布版本 %1（%2 个文件，%3）到 %4")
            .arg(published.version)
            .arg(published.files.size())
            .arg(published.choice.text(), out));
    return 0;
}

int statusCommand(const QString& source) {
    if (!QFileInfo(source).isDir()) {
        err(QStringLiteral("文件夹不存在：") + source);
        return 1;
    }
    // published stays empty when the manifest is missing or does not parse, so the summary leaves
    // out the version.
    QString published;
    QFile manifest(QDir(source).filePath(bundle::kManifest));
    if (manifest.open(QIODevice::ReadOnly)) {
        if (const std::optional<bundle::Manifest> m =
                bundle::fromJson(manifest.readAll(), nullptr)) {
            published = m->version;
        }
    }
    QStringList unreadable;
    const std::vector<status::Report> reports = status::readFolder(source, &unreadable);
    QStringList problems;
    // The report lines go to stdout, while the summary, problems and unreadable report names go to
    // stderr afterwards.
    for (const QString& line :
         status::lines(reports, QDateTime::currentDateTime(), published, &problems)) {
        out(line + QLatin1Char('\n'));
    }
    err(QStringLiteral("%1 台电脑报告了状态%2")
            .arg(reports.size())
            .arg(published.isEmpty() ? QString() : QStringLiteral("，已发布版本 ") + published));
    for (const QString& problem : problems) {
        err(QStringLiteral("问题：") + problem);
    }
    for (const QString& name : unreadable) {
        err(QStringLiteral("无法读取的报告：") + name);
    }
    return 0;
}

// Commands are matched on both the first word and the exact number of arguments. "export" takes
// two words, or three when the second is --excel, and anything unmatched prints the usage.
int run(const QStringList& args) {
    if (args.size() == 2 && args[0] == QLatin1String("status")) {
        return statusCommand(args[1]);
    }
    if (args.size() == 3 && args[0] == QLatin1String("publish")) {
        return publish(args[1], args[2]);
    }
    if (args.size() == 2 && args[0] == QLatin1String("init")) {
        return init(args[1]);
    }
    if (args.size() == 2 && args[0] == QLatin1String("create")) {
        ScheduleDb::create(args[1]);
        return 0;
    }
    if (args.size() == 3 && args[0] == QLatin1String("import")) {
        return importCsv(args[1], args[2]);
    }
    if (args.size() == 2 && args[0] == QLatin1String("export")) {
        out(tablecsv::write(ScheduleDb(args[1]).rows()));
        return 0;
    }
    if (args.size() == 3 && args[0] == QLatin1String("export") &&
        args[1] == QLatin1String("--excel")) {
        out(csvencoding::forExcel(tablecsv::write(ScheduleDb(args[2]).rows())));
        return 0;
    }
    if (args.size() == 2 && args[0] == QLatin1String("list")) {
        return list(args[1]);
    }
    if (!args.isEmpty() && args[0] == QLatin1String("calendar")) {
        // Everything after "calendar" is handed on, so calendarCommand checks its own argument
        // counts.
        return calendarCommand(args.mid(1));
    }
    return usage();
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // An AppError thrown anywhere under run is printed and gives exit status 1.
    try {
        return run(app.arguments().mid(1));
    } catch (const AppError& e) {
        err(e.text());
        return 1;
    }
}
