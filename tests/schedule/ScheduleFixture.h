/*
 * Shared helpers for the schedule tests. They provide weekday-flag arrays indexed Monday first and
 * a makeRow builder that sets every ScheduleRow field it is given. DataFolder makes an empty
 * database for each name in schedule::kTableNames inside a temporary directory. Tests build a
 * DataFolder, seed tables through fill, then open them by bare file name through the code under
 * test.
 */
#pragma once

#include "TempDir.h"
#include "schedule/ScheduleDb.h"
#include "schedule/ScheduleRow.h"
#include "schedule/ScheduleTable.h"

// Weekday flags, Monday first.
inline constexpr std::array<bool, 7> kMonToFri{true, true, true, true, true, false, false};
inline constexpr std::array<bool, 7> kEveryDay{true, true, true, true, true, true, true};
inline constexpr std::array<bool, 7> kMondayOnly{true, false, false, false, false, false, false};
inline constexpr std::array<bool, 7> kSundayOff{true, true, true, true, true, true, false};

// A row on every weekday unless told otherwise.
inline ScheduleRow makeRow(int h, int m, int s, const QString& event = QStringLiteral("上课"),
                           const QString& sound = QStringLiteral("/music/bell.mp3"),
                           std::array<bool, 7> days = {true, true, true, true, true, true, true}) {
    // Only the fields passed in are set here; the row's id is left as ScheduleRow's default.
    ScheduleRow row;
    row.hour = h;
    row.minute = m;
    row.second = s;
    row.event = event;
    row.sound = sound;
    row.days = days;
    return row;
}

// A data folder holding the five empty tables.
struct DataFolder {
    TempDir dir;
    DataFolder() {
        // Every name gets a file, so opening any of the tables finds one. ScheduleDb::create
        // throws on a file that already exists, so each DataFolder needs its own fresh directory.
        for (const QString& name : schedule::kTableNames) {
            ScheduleDb::create(dir.file(name));
        }
    }
    QString path() const { return dir.path(); }
    void fill(const QString& name, const std::vector<ScheduleRow>& rows) const {
        // Replaces all of the table's rows in one call. Rows with a duplicate time make it throw
        // and keep the old rows.
        ScheduleDb(dir.file(name)).replaceAll(rows);
    }
};
