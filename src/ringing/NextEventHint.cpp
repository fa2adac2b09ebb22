/*
 * Picks the schedule row the bell will ring next and writes it to BellState. ShowHintByClock and
 * ShowHintAfterRing choose a row and pass it to lookAt(), which records its id as the looked-at
 * row and then names it through ShowHintForCurrent(). ShowHintAfter only names a row and leaves
 * the looked-at row alone. showRow() turns a missing row into the holiday or last-event text.
 */
#include "ringing/NextEventHint.h"

#include "calendar/SchoolCalendar.h"
#include "core/Clock.h"
#include "core/TimeOfDay.h"
#include "ringing/BellState.h"
#include "schedule/ScheduleTable.h"

NextEventHint::NextEventHint(const ScheduleTable& table, const Clock& clock,
                             const SchoolCalendar& calendar, BellState& state)
    : table_(table), clock_(clock), calendar_(calendar), state_(state) {}

QString NextEventHint::rowText(int hour, int minute, int second, const QString& event) {
    return QStringLiteral("事件提示：下一个事件 %1 时%2 分%3 秒 <<<%4>>>")
        .arg(hour)
        .arg(minute)
        .arg(second)
        .arg(event);
}

QString NextEventHint::lastEventText() {
    return QStringLiteral("事件提示：已经是最后一个事件");
}

QString NextEventHint::holidayText() {
    return QStringLiteral("事件提示：今天放假，不播放铃声");
}

const ScheduleRow* NextEventHint::firstLater(const QDateTime& second) const {
    const int today = calendar_.ringDay(second.date());
    // An empty calendar lets every row qualify, whatever its weekdays.
    const bool anyDay = calendar_.empty();
    return rows::firstLater(table_.rows(), tod::seconds(second.time()),
                            [&](const ScheduleRow& row) { return anyDay || row.ringsOn(today); });
}

void NextEventHint::ShowHintByClock() {
    if (!table_.isOpen()) {
        return;  // nothing to name; whoever closed the table says so
    }
    const QDateTime now = clock_.now();
    lookAt(firstLater(now));
}

void NextEventHint::ShowHintAfterRing(qint64 rungRowId) {
    const int today = calendar_.ringDay(clock_.now().date());
    // Unlike firstLater(), the weekday filter applies here even when the calendar is empty.
    lookAt(rows::nextAfter(table_.rows(), rungRowId,
                           [today](const ScheduleRow& row) { return row.ringsOn(today); }));
}

void NextEventHint::lookAt(const ScheduleRow* row) {
    // 0 stands for no later row.
    state_.lookAt(row != nullptr ? row->id : 0);
    ShowHintForCurrent();
}

void NextEventHint::ShowHintForCurrent() {
    if (!table_.isOpen()) {
        return;
    }
    // The row is found again by the id stored in the state, and showRow() names a null result as
    // holiday or last event.
    showRow(rows::byId(table_.rows(), state_.rowLookedAt()), clock_.now().date());
}

void NextEventHint::ShowHintAfter(const QDateTime& second) {
    if (!table_.isOpen()) {
        return;
    }
    showRow(firstLater(second), second.date());
}

void NextEventHint::showRow(const ScheduleRow* row, const QDate& today) {
    if (row == nullptr) {
        // With no row left, a holiday date names the holiday rather than the last event.
        state_.setNextEvent(calendar_.holidayOn(today) != nullptr ? holidayText()
                                                                  : lastEventText());
        return;
    }
    state_.setNextEvent(rowText(row->hour, row->minute, row->second, row->event));
}
