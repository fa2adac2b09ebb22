/*
 * Converts status reports to and from JSON, turns a PC name into a report file name, and reads a
 * folder of reports. It also turns reports into display rows and text lines, and counts a day's
 * bells from logged events. fromJson requires a name and a valid ISO time; every other field falls
 * back to a default. rows() holds the problem rules that lines() and the status page share.
 * listedNames() pulls report file names out of a directory listing in JSON or HTML. DayTally
 * counts one day at a time, and fill() reports zeros for any other day.
 */
#include "sync/StatusReport.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QUrl>
#include <algorithm>

namespace status {
namespace {

// Times are written in UTC, so the ISO text ends in Z whatever the PC's time zone.
QString stamp(const QDateTime& at) {
    return at.toUTC().toString(Qt::ISODate);
}

// A missing or non-string value reads as an empty string, which gives an invalid QDateTime and
// therefore nullopt.
std::optional<QDateTime> time(const QJsonValue& value) {
    const QDateTime at = QDateTime::fromString(value.toString(), Qt::ISODate);
    return at.isValid() ? std::optional<QDateTime>(at) : std::nullopt;
}

}  // namespace

// Every field is written even when empty. lastSync is written only when known, so its absence
// reads back as none.
QByteArray toJson(const Report& r) {
    QJsonObject o{
        {"name", r.name},         {"program", r.program},         {"bundle", r.bundle},
        {"at", stamp(r.at)},      {"clockSynced", r.clockSynced}, {"clockNote", r.clockNote},
        {"ringing", r.ringing},   {"schoolDay", r.schoolDay},     {"runMode", r.runMode},
        {"weather", r.weather},   {"lastBell", r.lastBell},       {"lastBellRang", r.lastBellRang},
        {"rung", r.rung},         {"failed", r.failed},           {"skipped", r.skipped},
        {"nextBell", r.nextBell}, {"syncFailure", r.syncFailure}};
    if (r.lastSync) {
        o.insert("lastSync", stamp(*r.lastSync));
    }
    return QJsonDocument(o).toJson(QJsonDocument::Indented);
}

std::optional<Report> fromJson(const QByteArray& json, QString* why) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    // why may be null; readFolder passes none.
    const auto refuse = [why](const QString& text) -> std::optional<Report> {
        if (why != nullptr) {
            *why = text;
        }
        return std::nullopt;
    };
    // Both a text that cannot be parsed and valid JSON that is not an object are refused.
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        return refuse(QStringLiteral("不是状态报告（JSON 无法读取）"));
    }
    const QJsonObject o = document.object();
    Report r;
    r.name = o.value("name").toString();
    const std::optional<QDateTime> at = time(o.value("at"));
    if (r.name.isEmpty() || !at) {
        return refuse(QStringLiteral("状态报告缺少名称或时间"));
    }
    r.at = *at;
    r.program = o.value("program").toString();
    r.bundle = o.value("bundle").toString();
    // A missing clockSynced, schoolDay or lastBellRang reads as true, so a shorter report raises
    // no problem for them. A missing ringing reads as false, and missing numbers read as 0.
    r.clockSynced = o.value("clockSynced").toBool(true);
    r.clockNote = o.value("clockNote").toString();
    r.ringing = o.value("ringing").toBool();
    r.schoolDay = o.value("schoolDay").toBool(true);
    r.runMode = o.value("runMode").toInt();
    r.weather = o.value("weather").toInt();
    r.lastBell = o.value("lastBell").toString();
    r.lastBellRang = o.value("lastBellRang").toBool(true);
    r.rung = o.value("rung").toInt();
    r.failed = o.value("failed").toInt();
    r.skipped = o.value("skipped").toInt();
    r.nextBell = o.value("nextBell").toString();
    r.lastSync = time(o.value("lastSync"));
    r.syncFailure = o.value("syncFailure").toString();
    return r;
}

QString fileName(const QString& name) {
    // Each slash, backslash, one of : * ? " < > |, control character or leading dot becomes "_".
    // For example, " A/B " becomes "A_B.json", ".x" becomes "_x.json", and an empty or blank name
    // becomes "_.json". The name is cut to 100 characters before ".json" is added.
    static const QRegularExpression unsafe(QStringLiteral(R"([/\\:*?"<>|\x00-\x1f\x7f]|^\.)"));
    QString safe = name.trimmed();
    safe.replace(unsafe, QStringLiteral("_"));
    return (safe.isEmpty() ? QStringLiteral("_") : safe.left(100)) + QStringLiteral(".json");
}

std::vector<Report> readFolder(const QString& source, QStringList* unreadable) {
    std::vector<Report> reports;
    const QDir dir(QDir(source).filePath(QStringLiteral("status")));
    // Only regular *.json files in `<source>/status` are read, in name order. A file that cannot
    // be opened or parsed is added to `*unreadable` and skipped.
    for (const QString& name : dir.entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name)) {
        QFile file(dir.filePath(name));
        std::optional<Report> report;
        if (file.open(QIODevice::ReadOnly)) {
            report = fromJson(file.read(1024 * 1024));
        }
        if (report) {
            reports.push_back(std::move(*report));
        } else if (unreadable != nullptr) {
            *unreadable << name;
        }
    }
    return reports;
}

namespace {

// Rounds down in each unit: 7300 s gives 2 小时前. A negative age, from a report stamped in the
// future, shows as 0 秒前.
QString ago(qint64 seconds) {
    if (seconds < 60) {
        return QStringLiteral("%1 秒前").arg(std::max<qint64>(seconds, 0));
    }
    if (seconds < 3600) {
        return QStringLiteral("%1 分钟前").arg(seconds / 60);
    }
    if (seconds < 86400) {
        return QStringLiteral("%1 小时前").arg(seconds / 3600);
    }
    return QStringLiteral("%1 天前").arg(seconds / 86400);
}

}  // namespace

std::vector<Row> rows(const std::vector<Report>& reports, const QDateTime& now,
                      const QString& published) {
    std::vector<Row> out;
    for (const Report& r : reports) {
        // The age is negative when the report's time is ahead of now; such a report is never
        // silent.
        const qint64 age = r.at.secsTo(now);
        Row row;
        row.name = r.name;
        row.silent = age > kSilentSeconds;
        if (row.silent) {
            // chopped(1) drops the final 前: at 200 s, "3 分钟前" becomes "3 分钟没有报告".
            row.problems << QStringLiteral("%1没有报告").arg(ago(age).chopped(1));
        }
        // An empty published means nothing was found, so no PC is behind. A PC with its own table
        // (an empty bundle) counts as behind once something is published.
        const bool behind = !published.isEmpty() && r.bundle != published;
        if (behind) {
            row.problems << QStringLiteral("时间表不是最新版本");
        }
        if (!r.clockSynced) {
            row.problems << QStringLiteral("时钟未同步");
        }
        // Not ringing is a problem only on a school day.
        if (!r.ringing && r.schoolDay) {
            row.problems << QStringLiteral("自动响铃未开启");
        }
        if (r.failed > 0) {
            row.problems << QStringLiteral("今天 %1 次响铃失败").arg(r.failed);
        }
        if (!r.syncFailure.isEmpty()) {
            row.problems << QStringLiteral("同步失败：") + r.syncFailure;
        }
        // The report's UTC time is shown in local time, followed by its age in brackets.
        row.heard =
            QStringLiteral("%1（%2）")
                .arg(r.at.toLocalTime().toString(QStringLiteral("MM-dd HH:mm:ss")), ago(age));
        row.program = r.program;
        row.bundle = (r.bundle.isEmpty() ? QStringLiteral("（自己的时间表）") : r.bundle) +
                     (behind ? QStringLiteral("（落后）") : QString());
        row.clock = r.clockSynced ? QStringLiteral("时钟正常") : QStringLiteral("时钟未同步");
        row.ringing = r.ringing     ? QStringLiteral("自动响铃")
                      : r.schoolDay ? QStringLiteral("不响铃")
                                    : QStringLiteral("不响铃（今天不上课）");
        row.lastBell = r.lastBell.isEmpty()
                           ? QStringLiteral("无")
                           : r.lastBell + (r.lastBellRang ? QString() : QStringLiteral("（失败）"));
        row.today =
            QStringLiteral("响 %1，失败 %2，跳过 %3").arg(r.rung).arg(r.failed).arg(r.skipped);
        row.failed = r.failed;
        row.nextBell = r.nextBell.isEmpty() ? QStringLiteral("无") : r.nextBell;
        out.push_back(std::move(row));
    }
    return out;
}

// Keeps names that end in .json, do not start with a dot and contain no slash or backslash. Each
// name is kept once, in first-seen order; no cap is applied here.
QStringList listedNames(const QByteArray& listing) {
    QStringList names;
    const auto take = [&names](const QString& name) {
        if (name.endsWith(QLatin1String(".json")) && !name.startsWith(QLatin1Char('.')) &&
            !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) &&
            !names.contains(name)) {
            names << name;
        }
    };
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(listing, &error);
    // Any valid JSON array returns here, even one with no matching entries, so it never falls
    // through to the HTML reading.
    if (error.error == QJsonParseError::NoError && document.isArray()) {
        for (const QJsonValue& entry : document.array()) {
            if (entry.toObject().value("type").toString() == QLatin1String("file")) {
                take(entry.toObject().value("name").toString());
            }
        }
        return names;
    }
    // Only quoted href values are taken. The capture stops at ? or #, so a query or fragment is
    // left out; attribute case is ignored.
    static const QRegularExpression link(QStringLiteral(R"(href\s*=\s*["']([^"'?#]+)["'])"),
                                         QRegularExpression::CaseInsensitiveOption);
    for (auto it = link.globalMatch(QString::fromUtf8(listing)); it.hasNext();) {
        QString href = it.next().captured(1);
        if (href.startsWith(QLatin1String("./"))) {
            href = href.mid(2);
        }
        // Decoding happens before take() checks the name, so "a%20b.json" becomes "a b.json",
        // while "x%2Fy.json" decodes to a slash and is refused.
        take(QUrl::fromPercentEncoding(href.toUtf8()));
    }
    return names;
}

QStringList lines(const std::vector<Report>& reports, const QDateTime& now,
                  const QString& published, QStringList* problems) {
    QStringList out;
    for (const Row& row : rows(reports, now, published)) {
        // The seven-string arg() fills %1 to %7; the failure count is an int, so a second arg()
        // fills %8.
        const QString line = QStringLiteral("%1  %2  %3 %4  %5  %6  上次铃声：%7  今天失败 %8 次")
                                 .arg(row.name, row.heard, row.program, row.bundle, row.clock,
                                      row.ringing, row.lastBell)
                                 .arg(row.failed);
        // Only lines for silent PCs start with "！". A row with problems adds "name：p1，p2" to
        // `*problems` when that list is given.
        out << (row.silent ? QStringLiteral("！") + line : line);
        if (problems != nullptr && !row.problems.isEmpty()) {
            *problems << row.name + QStringLiteral("：") + row.problems.join(QStringLiteral("，"));
        }
    }
    return out;
}

// Any other day, including the first call when day_ is still a null date, resets every count and
// the last bell.
void DayTally::startDay(const QDate& day) {
    if (day != day_) {
        *this = DayTally();
        day_ = day;
    }
}

void DayTally::seen(const QDate& day, const QString& kind, const QString& details) {
    startDay(day);
    // "08:00:00 上课 <file>[ +1.2 dB][ silent]": the bell is its time and event.
    const QString bell = details.section(QLatin1Char(' '), 0, 1);
    if (kind == QLatin1String("ring")) {
        lastBell_ = bell;
        // A bell played into no audio output was not heard.
        lastBellRang_ = !details.endsWith(QLatin1String(" silent"));
        // A ring counts as rung, unless it ends in " silent", in which case it counts as failed.
        ++(lastBellRang_ ? rung_ : failed_);
    } else if (kind == QLatin1String("missing-file")) {
        // A missing file counts as a failure but leaves the last bell as it was.
        ++failed_;
    } else if (kind == QLatin1String("output-missing")) {
        ++failed_;
        lastBell_ = bell;
        lastBellRang_ = false;
    } else if (kind == QLatin1String("skipped") || kind == QLatin1String("missed")) {
        ++skipped_;
    }
}

// For any day but the tallied one, fill() reports no last bell and zero counts, with lastBellRang
// true so no 失败 mark is shown.
void DayTally::fill(const QDate& day, Report& report) const {
    const bool today = day == day_;
    report.lastBell = today ? lastBell_ : QString();
    report.lastBellRang = today ? lastBellRang_ : true;
    report.rung = today ? rung_ : 0;
    report.failed = today ? failed_ : 0;
    report.skipped = today ? skipped_ : 0;
}

}  // namespace status
