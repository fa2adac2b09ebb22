/*
 * Drives the schedule-editing group on top of a ScheduleTable. A double-click copies the current
 * row into the spin boxes, day boxes and text fields, and remembers that row together with its
 * table file. Add, save, delete and clear read those controls, ask through Dialogs where the user
 * must confirm, change the table and write an EventLog entry. Save works from the remembered row
 * and is enabled only between a double-click and a finished save, while the sound buttons fill the
 * sound field with a chosen file or the random-music marker.
 */
#include "scheduleui/ScheduleEditor.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

#include "core/Clock.h"
#include "core/Dialogs.h"
#include "core/EventLog.h"
#include "core/ProgramFolder.h"
#include "core/TimeOfDay.h"
#include "schedule/ScheduleTable.h"
#include "schedule/TableBackup.h"
#include "scheduleui/ScheduleGrid.h"

ScheduleEditor::ScheduleEditor(Controls controls, ScheduleTable& table, Dialogs& dialogs,
                               EventLog& log, const Clock& clock, QString programFolder,
                               std::function<void()> showRandomMusic)
    : c_(controls),
      table_(table),
      dialogs_(dialogs),
      log_(log),
      clock_(clock),
      folder_(std::move(programFolder)),
      showRandomMusic_(std::move(showRandomMusic)) {}

// The user-facing texts are static, so they can be read without an editor instance and every
// handler shows the same wording.
QString ScheduleEditor::incompleteText() {
    return QStringLiteral("设置信息不完整，请补充完整");
}
QString ScheduleEditor::duplicateTimeText() {
    return QStringLiteral("此时间设置有重复，请重新设置时间");
}
QString ScheduleEditor::takenTimeText() {
    return QStringLiteral("与表中所指项目的时间相同");
}
QString ScheduleEditor::confirmSaveText() {
    return QStringLiteral("确实要修改这个项目吗？");
}
QString ScheduleEditor::confirmDeleteText() {
    return QStringLiteral("确实要删除这个项目吗？");
}
QString ScheduleEditor::confirmClearText() {
    return QStringLiteral("确实要删除所有的项目吗？");
}
QString ScheduleEditor::controlCharacterText() {
    return QStringLiteral("事件和声音文件里不能有换行、制表符等控制字符");
}
QString ScheduleEditor::replaceRandomText() {
    return QStringLiteral("该事件为随机音乐，确认更改为播放其他音乐吗？");
}

ScheduleRow ScheduleEditor::fromGroup() const {
    // A typed value counts, clamped to the field's range, even if the field still has the focus.
    for (QSpinBox* field : {&c_.hour, &c_.minute, &c_.second}) {
        field->interpretText();
    }
    ScheduleRow row;
    row.hour = c_.hour.value();
    row.minute = c_.minute.value();
    row.second = c_.second.value();
    row.event = c_.event.text();
    row.sound = c_.sound.text();
    // The seven day boxes map index for index onto row.days.
    for (size_t d = 0; d < 7; ++d) {
        row.days[d] = c_.days[d]->isChecked();
    }
    return row;
}

bool ScheduleEditor::refusedForControlCharacters(const ScheduleRow& row) {
    if (!schedule::hasControlCharacter(row.event) && !schedule::hasControlCharacter(row.sound)) {
        return false;
    }
    dialogs_.notice(controlCharacterText());
    return true;
}

void ScheduleEditor::resetGroup() {
    // After a successful add or save the days go back to all checked and both texts are emptied,
    // while the time fields keep their values.
    for (QCheckBox* day : c_.days) {
        day->setChecked(true);
    }
    c_.event.clear();
    c_.sound.clear();
}

void ScheduleEditor::log(const QString& kind, const ScheduleRow& row, const QString& extra) {
    // The entry reads "file time event", plus the extra text when one is given, for example
    // "<path> 08:05:00 <event>".
    QString details = table_.filePath() + QLatin1Char(' ') +
                      tod::hms(QTime(row.hour, row.minute, row.second)) + QLatin1Char(' ') +
                      row.event;
    if (!extra.isEmpty()) {
        details += QLatin1Char(' ') + extra;
    }
    log_.write(kind, details);
}

void ScheduleEditor::dbsmdbgrd1DblClick() {
    // With no open table, or an empty one (recNo 0), the fields are left as they are.
    if (!table_.isOpen() || table_.recNo() <= 0) {
        return;
    }
    const ScheduleRow& row = table_.current();
    c_.hour.setValue(row.hour);
    c_.minute.setValue(row.minute);
    c_.second.setValue(row.second);
    c_.event.setText(row.event);
    c_.sound.setText(row.sound);
    for (size_t d = 0; d < 7; ++d) {
        c_.days[d]->setChecked(row.days[d]);
    }
    // A copy of the row and of its file path: btn5Click uses the id and the path to find this row
    // again, even after the table moved or changed.
    loaded_ = row;
    loadedFrom_ = table_.filePath();
    c_.save.setEnabled(true);
}

void ScheduleEditor::btn2Click() {
    const ScheduleRow row = fromGroup();
    // A blank event or sound refuses the add before anything else is checked.
    if (row.event.isEmpty() || row.sound.isEmpty()) {
        dialogs_.notice(incompleteText());
        return;
    }
    if (refusedForControlCharacters(row)) {
        return;
    }
    // Times are unique within a table, so an equal hour, minute and second refuses the add.
    if (table_.locate(row.hour, row.minute, row.second)) {
        dialogs_.notice(duplicateTimeText());  // the row that has the time is highlighted
        return;
    }
    table_.append(row);
    log(QStringLiteral("row-add"), row);
    // After append, next steps one row on, and when that runs past the end the last row is made
    // current, so a row stays selected.
    table_.next();
    if (table_.eof()) {
        table_.setRecNo(table_.rowCount());  // the new row was the last
    }
    resetGroup();
}

void ScheduleEditor::btn5Click() {
    const ScheduleRow row = fromGroup();
    if (refusedForControlCharacters(row)) {
        return;
    }
    // The loaded row, wherever it stands now; gone when it was deleted, the table cleared or
    // another table opened (ids belong to one table file).
    const auto stillThere = [this]() -> std::optional<qint64> {
        if (!loaded_ || !table_.isOpen() || table_.filePath() != loadedFrom_) {
            return std::nullopt;
        }
        // The search goes by id, not by position, because rows are kept in time order and an edit
        // can move them.
        for (const ScheduleRow& r : table_.rows()) {
            if (r.id == loaded_->id) {
                return r.id;
            }
        }
        return std::nullopt;
    };
    const std::optional<qint64> target = stillThere();
    // The new time may belong to the loaded row itself (its time unchanged), which is allowed.
    // Example: loaded id 7 at 08:00:00 is edited to 08:05:00 while id 9 holds 08:05:00, so locate
    // finds id 9, the notice shows and id 7 is made current again.
    if (table_.locate(row.hour, row.minute, row.second) &&
        (!target || table_.current().id != *target)) {
        dialogs_.notice(takenTimeText());
        if (target) {
            table_.locateId(*target);
        }
        return;
    }
    if (!dialogs_.question(confirmSaveText())) {
        return;
    }
    if (target) {
        table_.changeRow(*target, row);
        log(QStringLiteral("row-save"), row);
    } else {
        table_.append(row);  // the loaded row is gone: the edited event is added
        log(QStringLiteral("row-add"), row);
    }
    // The loaded row is forgotten and save stays disabled until the next double-click.
    loaded_.reset();
    c_.save.setEnabled(false);
    resetGroup();
}

void ScheduleEditor::btn4Click() {
    if (!dialogs_.question(confirmDeleteText())) {
        return;
    }
    if (!table_.isOpen() || table_.recNo() < 1) {
        return;
    }
    // The row is copied before deleteCurrent, so the log can still name its time and event.
    const ScheduleRow row = table_.current();
    table_.deleteCurrent();
    log(QStringLiteral("row-delete"), row);
}

void ScheduleEditor::btn8Click() {
    if (!dialogs_.question(confirmClearText())) {
        return;
    }
    // Name and path are read while the table is open, because emptyTable runs on the closed table
    // and open finds it again by name.
    const QString name = table_.name();
    const QString file = table_.filePath();
    // A copy first, so a mistaken OK costs nothing; without a copy the table is not emptied.
    const QString copy = schedule::backupTable(file, clock_.now());
    table_.close();
    table_.emptyTable(name);
    // The emptied table is reopened so the editor shows it, and the grid layout is applied again
    // after the reopen.
    table_.open(name);
    c_.grid.applyLayout();
    // The log names the table file and the path of the backup copy.
    log_.write(QStringLiteral("table-clear"), file + QLatin1Char(' ') + copy);
}

void ScheduleEditor::btn1Click() {
    // Replacing the random-music marker needs a confirmation; any other sound is replaced without
    // asking.
    if (c_.sound.text() == schedule::kRandomMusic && !dialogs_.question(replaceRandomText())) {
        return;
    }
    const QString chosen = dialogs_.chooseSoundFile();
    // An empty choice, such as a cancelled dialog, leaves the field unchanged.
    if (!chosen.isEmpty()) {
        // Relative inside the program folder, so the folder works on another PC.
        c_.sound.setText(programfolder::stored(folder_, chosen));
    }
}

void ScheduleEditor::btn11Click() {
    // Only the field changes here; the row is stored by a later add or save.
    c_.sound.setText(schedule::kRandomMusic);
    showRandomMusic_();
}
