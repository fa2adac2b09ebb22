#include "schedule/ScheduleRow.h"

namespace schedule {

QStringList allFields() {
    QStringList fields{kLeadingField, kHour, kMinute, kSecond, kEvent, kSound};
    fields += kDayFields;
    return fields;
}

QString checkTime(const ScheduleRow& row) {
    if (row.hour < 0 || row.hour > 23) {
        return QStringLiteral("时必须在 0 到 23 之间");
    }
    if (row.minute < 0 || row.minute > 59) {
        return QStringLiteral("分必须在 0 到 59 之间");
    }
    if (row.second < 0 || row.second > 59) {
        return QStringLiteral("秒必须在 0 到 59 之间");
    }
    return {};
}

}  // namespace schedule

namespace schedule {

bool hasControlCharacter(const QString& text) {
    for (const QChar c : text) {
        if (c.category() == QChar::Other_Control || c == QChar(0x2028) || c == QChar(0x2029)) {
            return true;
        }
    }
    return false;
}

}  // namespace schedule

namespace rows {

const ScheduleRow* at(const Rows& rows, int secondOfDay) {
    for (const ScheduleRow& row : rows) {
        if (row.timeOfDay() == secondOfDay) {
            return &row;
        }
    }
    return nullptr;
}

const ScheduleRow* firstLater(const Rows& rows, int secondOfDay, const Rings& rings) {
    for (const ScheduleRow& row : rows) {
        if (secondOfDay < row.timeOfDay() && rings(row)) {
            return &row;
        }
    }
    return nullptr;
}

const ScheduleRow* nextAfter(const Rows& rows, qint64 id, const Rings& rings) {
    const ScheduleRow* from = byId(rows, id);
    if (from == nullptr) {
        return nullptr;
    }
    for (auto it = rows.begin() + (from - rows.data()) + 1; it != rows.end(); ++it) {
        if (rings(*it)) {
            return &*it;
        }
    }
    return nullptr;
}

const ScheduleRow* byId(const Rows& rows, qint64 id) {
    for (const ScheduleRow& row : rows) {
        if (row.id == id) {
            return &row;
        }
    }
    return nullptr;
}

}  // namespace rows
