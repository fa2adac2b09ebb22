#pragma once

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

// What each bell PC of a school says about itself in the source's `status/` folder, as
// `<name>.json`: whether it is alive, which version of the school's bundle it rings, whether its
// clock can be trusted, and how its day went.
namespace status {

struct Report {
    QString name;     // `[Sync] Name=`, else the host name
    QString program;  // the program's version
    QString bundle;   // the bundle version it holds; empty: its own tables
    QDateTime at;     // when the report was made
    bool clockSynced = true;
    QString clockNote;      // why the clock is not trusted, with the estimated error
    bool ringing = false;   // automatic ringing on
    bool schoolDay = true;  // today rings by the calendar: ringing off is no problem on a day off
    int runMode = 0;        // 0 临时, 1 夏季, 2 冬季
    int weather = 0;        // 0 晴天, 1 雨天
    QString lastBell;       // "08:00:00 上课", empty before the first of the day
    bool lastBellRang = true;
    int rung = 0;  // today's bells rung, failed and skipped
    int failed = 0;
    int skipped = 0;
    QString nextBell;                   // "08:45:00 下课", empty when none is left today
    std::optional<QDateTime> lastSync;  // the last round that confirmed the school's version
    QString syncFailure;                // why the rounds fail, while they do
    bool operator==(const Report&) const = default;
};

QByteArray toJson(const Report& report);
// The report a file holds; nullopt (with the reason) for anything else.
std::optional<Report> fromJson(const QByteArray& json, QString* why = nullptr);
// The file a PC's report is kept in: its name with anything that is not a plain file name
// character replaced, so no name reaches outside the folder.
QString fileName(const QString& name);

// A PC not heard from for longer than this is marked.
inline constexpr int kSilentSeconds = 180;

// The reports in a folder source's `status/`, by name; the files that are not reports are named
// in `unreadable`.
std::vector<Report> readFolder(const QString& source, QStringList* unreadable = nullptr);
// One PC as a person reads it: each column's text, and its problems (none: all is well).
struct Row {
    QString name;
    QString heard;        // "12-09 08:00:05（30 秒前）"
    QString program;      // the program's version
    QString bundle;       // the bundle version, "（落后）" added when behind the published one
    QString clock;        // "时钟正常" or "时钟未同步"
    QString ringing;      // "自动响铃", "不响铃", or "不响铃（今天不上课）"
    QString lastBell;     // "08:00:00 上课", "（失败）" added when it was not heard; "无"
    QString today;        // "响 12，失败 0，跳过 1"
    int failed = 0;       // today's bells that failed
    QString nextBell;     // "08:45:00 下课", or "无"
    bool silent = false;  // not heard from for kSilentSeconds
    QStringList problems;
};
// The rows of the reports, in their order.
std::vector<Row> rows(const std::vector<Report>& reports, const QDateTime& now,
                      const QString& published);

// The report files a web server's listing of `status/` names: nginx's JSON listing
// (`autoindex_format json`) or any HTML listing with links (nginx, Apache). Only plain names
// ending in ".json", decoded; nothing that leads out of the folder.
QStringList listedNames(const QByteArray& listing);

// One line per PC for a person: its name, its last report and how long ago, its program and
// bundle versions (marked when behind `published`), its clock, whether it rings, its last bell
// and today's failures. A PC not heard from for kSilentSeconds is marked. Problems are listed
// in `problems` (one per PC that has one).
QStringList lines(const std::vector<Report>& reports, const QDateTime& now,
                  const QString& published, QStringList* problems = nullptr);

// Today's bells as the event log tells them: counted from its lines, started afresh each day.
class DayTally {
  public:
    // One event log line's kind and details, seen on `day`.
    void seen(const QDate& day, const QString& kind, const QString& details);
    // Puts today's figures into the report.
    void fill(const QDate& day, Report& report) const;

  private:
    void startDay(const QDate& day);

    QDate day_;
    QString lastBell_;
    bool lastBellRang_ = true;
    int rung_ = 0;
    int failed_ = 0;
    int skipped_ = 0;
};

}  // namespace status
