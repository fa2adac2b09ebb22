/*
 * Builds a dialog that lists a CalendarBook's entries in a six-column, non-editable table above a
 * row of controls that compose a new entry. The type combo's index is cast straight to
 * CalendarEntry::Kind, and kindChanged enables only the controls that kind uses. addClick and
 * removeClick change the book, write the event log, rebuild the table with refresh and then call
 * `changed`. setReadOnly hides every widget gathered in editing_, and both click handlers return
 * at once while readOnly_ is set.
 */
#include "calendarui/CalendarWindow.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

#include "calendar/CalendarBook.h"
#include "core/Dialogs.h"
#include "core/EventLog.h"
#include "core/HandlerGuard.h"
#include "core/TimeOfDay.h"

namespace {

using Kind = CalendarEntry::Kind;

// The buddy lets the label's shortcut focus the control, and the control gets the same text as its
// accessible name, so a screen reader announces what the label shows.
QLabel* labelFor(const QString& text, QWidget* control, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setBuddy(control);
    control->setAccessibleName(text);
    return label;
}

}  // namespace

CalendarWindow::CalendarWindow(CalendarBook& book, Dialogs& dialogs, EventLog& log,
                               HandlerGuard& guard, QWidget* parent)
    : QDialog(parent), book_(book), dialogs_(dialogs), log_(log), guard_(guard) {
    setWindowTitle(QStringLiteral("校历"));
    resize(620, 360);
    // Starts with no rows; refresh sets the row count from the book.
    list = new QTableWidget(0, 6, this);
    list->setHorizontalHeaderLabels({QStringLiteral("类型"), QStringLiteral("开始"),
                                     QStringLiteral("结束"), QStringLiteral("按星期"),
                                     QStringLiteral("运行模式"), QStringLiteral("说明")});
    list->setAccessibleName(QStringLiteral("校历"));
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->verticalHeader()->hide();
    list->horizontalHeader()->setStretchLastSection(true);

    kind = new QComboBox(this);
    // Both kindChanged and addClick cast the index to Kind, so these items must stay in the order
    // of the enum's values.
    kind->addItems({CalendarEntry::kindText(Kind::Holiday), CalendarEntry::kindText(Kind::Makeup),
                    CalendarEntry::kindText(Kind::Switch)});
    from = new QDateEdit(this);
    to = new QDateEdit(this);
    for (QDateEdit* edit : {from, to}) {
        edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        edit->setCalendarPopup(true);
        edit->setDate(QDate::currentDate());
    }
    weekday = new QComboBox(this);
    // Items stand for days 1 to 7, so addClick stores the index plus one as the weekday.
    for (int d = 1; d <= 7; ++d) {
        weekday->addItem(QStringLiteral("星期") + tod::dayChar(d));
    }
    runMode = new QComboBox(this);
    // Run modes 1 and 2 in that order; addClick stores the index plus one.
    runMode->addItems({CalendarEntry::runModeText(1), CalendarEntry::runModeText(2)});
    note = new QLineEdit(this);
    add = new QPushButton(QStringLiteral("添加"), this);
    remove = new QPushButton(QStringLiteral("删除所选"), this);
    auto* close = new QPushButton(QStringLiteral("关闭"), this);

    auto* grid = new QGridLayout(this);
    grid->addWidget(list, 0, 0, 1, 6);
    // Each label goes in row 1 and its control in row 2 of the same column, so the six fields sit
    // under the table's six columns. Both are added to editing_ so setReadOnly can hide them.
    const std::pair<QString, QWidget*> fields[] = {
        {QStringLiteral("类型"), kind},        {QStringLiteral("开始"), from},
        {QStringLiteral("结束"), to},          {QStringLiteral("按星期"), weekday},
        {QStringLiteral("运行模式"), runMode}, {QStringLiteral("说明"), note}};
    int column = 0;
    for (const auto& [text, control] : fields) {
        QWidget* label = labelFor(text, control, this);
        grid->addWidget(label, 1, column);
        grid->addWidget(control, 2, column);
        editing_ << label << control;
        ++column;
    }
    // Close is left out of editing_, so it still shows in read-only mode.
    editing_ << add << remove;
    grid->addWidget(add, 3, 3);
    grid->addWidget(remove, 3, 4);
    grid->addWidget(close, 3, 5);

    connect(kind, &QComboBox::currentIndexChanged, this, [this] { kindChanged(); });
    // The end date follows the start when it would fall before it, or always for any kind but
    // index 0, which keeps single-day kinds at to == from. For example, with a later end date, a
    // Makeup entry's start change still copies onto the end.
    connect(from, &QDateEdit::dateChanged, this, [this](const QDate& date) {
        if (to->date() < date || kind->currentIndex() != 0) {
            to->setDate(date);
        }
    });
    guard_.connect(add, &QPushButton::clicked, this, [this] { addClick(); });
    guard_.connect(remove, &QPushButton::clicked, this, [this] { removeClick(); });
    connect(close, &QPushButton::clicked, this, &QDialog::close);
    // Sets the enabled controls for the initial kind before the dialog is first shown.
    kindChanged();
    refresh();
}

// The widgets are only hidden, so readOnly_ is what stops addClick and removeClick, which are
// public and can be called directly.
void CalendarWindow::setReadOnly(const QString& why) {
    readOnly_ = true;
    setWindowTitle(QStringLiteral("校历（只读）"));
    list->setToolTip(why);
    for (QWidget* w : editing_) {
        w->hide();
    }
}

// Switching to a non-Holiday kind collapses the end date onto the start.
void CalendarWindow::kindChanged() {
    const auto k = static_cast<Kind>(kind->currentIndex());
    to->setEnabled(k == Kind::Holiday);
    weekday->setEnabled(k == Kind::Makeup);
    runMode->setEnabled(k == Kind::Switch);
    if (k != Kind::Holiday) {
        to->setDate(from->date());
    }
}

// Rebuilds every row, so the row index always equals the index in the book's entries, which
// removeClick relies on.
void CalendarWindow::refresh() {
    const std::vector<CalendarEntry>& entries = book_.calendar().entries();
    list->setRowCount(static_cast<int>(entries.size()));
    for (int row = 0; row < list->rowCount(); ++row) {
        const CalendarEntry& e = entries[static_cast<size_t>(row)];
        // The end column stays blank unless a Holiday spans more than one day; the weekday column
        // stays blank for 0.
        const QStringList cells = {
            CalendarEntry::kindText(e.kind),
            e.from.toString(Qt::ISODate),
            e.kind == Kind::Holiday && e.to != e.from ? e.to.toString(Qt::ISODate) : QString(),
            e.weekday > 0 ? QStringLiteral("星期") + tod::dayChar(e.weekday) : QString(),
            CalendarEntry::runModeText(e.runMode),
            e.note};
        for (int column = 0; column < cells.size(); ++column) {
            list->setItem(row, column, new QTableWidgetItem(cells[column]));
        }
    }
    list->resizeColumnsToContents();
}

// Fields the kind does not use get neutral values: to equals from, weekday 0, runMode 0. A Makeup
// entry with weekday index 2 is stored with weekday 3. book_.add returns an empty string when it
// accepts the entry. On a refusal, nothing is logged and the note is kept.
void CalendarWindow::addClick() {
    if (readOnly_) {
        return;
    }
    CalendarEntry entry;
    entry.kind = static_cast<Kind>(kind->currentIndex());
    entry.from = from->date();
    entry.to = entry.kind == Kind::Holiday ? to->date() : entry.from;
    entry.weekday = entry.kind == Kind::Makeup ? weekday->currentIndex() + 1 : 0;
    entry.runMode = entry.kind == Kind::Switch ? runMode->currentIndex() + 1 : 0;
    entry.note = note->text().trimmed();
    const QString refused = book_.add(entry);
    if (!refused.isEmpty()) {
        dialogs_.notice(QStringLiteral("不能添加：%1").arg(refused));
        return;
    }
    log_.write(QStringLiteral("calendar-add"), entry.describe());
    note->clear();
    refresh();
    if (changed) {
        changed();
    }
}

// The row is checked against the book's current entries. The entry's description is taken before
// removal, so the question and the log can both name it.
void CalendarWindow::removeClick() {
    if (readOnly_) {
        return;
    }
    const int row = list->currentRow();
    if (row < 0 || row >= static_cast<int>(book_.calendar().entries().size())) {
        return;
    }
    const QString gone = book_.calendar().entries()[static_cast<size_t>(row)].describe();
    if (!dialogs_.question(QStringLiteral("确实要删除这一条校历吗？\n%1").arg(gone))) {
        return;
    }
    book_.remove(static_cast<size_t>(row));
    log_.write(QStringLiteral("calendar-delete"), gone);
    refresh();
    if (changed) {
        changed();
    }
}
