/*
 * Builds the "全校" dialog and fills it from two callbacks: school_ gives the current SchoolStatus
 * (or null) and own_ gives this PC's own line. Showing the window starts watching the model, so
 * the model's changed callback calls refresh. Hiding or destroying the window stops the watching.
 * refresh rebuilds every label and the whole table from status::rows each time. The reload button
 * asks the model to read again before redrawing.
 */
#include "syncui/SchoolWindow.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <algorithm>

#include "core/Clock.h"
#include "sync/SchoolStatus.h"

namespace {

// An empty style sheet brings back the default colour.
void paint(QLabel* label, bool problem) {
    label->setStyleSheet(problem ? QStringLiteral("color: #c00000;") : QString());
}

}  // namespace

SchoolWindow::SchoolWindow(std::function<SchoolStatus*()> school, std::function<Own()> own,
                           const Clock& clock, QWidget* parent)
    : QDialog(parent), school_(std::move(school)), own_(std::move(own)), clock_(clock) {
    setWindowTitle(QStringLiteral("全校"));
    resize(1000, 380);
    source = new QLabel(this);
    self = new QLabel(this);
    notice = new QLabel(this);
    summary = new QLabel(this);
    for (QLabel* l : {source, self, notice, summary}) {
        l->setWordWrap(true);
        l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    }
    notice->hide();
    // Ten columns, matching the ten cells refresh builds for each row.
    table = new QTableWidget(0, 10, this);
    // The problems next to the name: the first thing a person looks for.
    table->setHorizontalHeaderLabels({QStringLiteral("电脑"), QStringLiteral("问题"),
                                      QStringLiteral("上次报告"), QStringLiteral("程序"),
                                      QStringLiteral("时间表版本"), QStringLiteral("时钟"),
                                      QStringLiteral("响铃"), QStringLiteral("上次铃声"),
                                      QStringLiteral("今天"), QStringLiteral("下次铃声")});
    table->setAccessibleName(QStringLiteral("全校电脑"));
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->verticalHeader()->hide();
    table->horizontalHeader()->setStretchLastSection(true);
    reload = new QPushButton(QStringLiteral("刷新"), this);
    setup = new QPushButton(QStringLiteral("设置本机"), this);
    auto* close = new QPushButton(QStringLiteral("关闭"), this);
    auto* grid = new QGridLayout(this);
    grid->addWidget(source, 0, 0, 1, 4);
    grid->addWidget(self, 1, 0, 1, 4);
    grid->addWidget(notice, 2, 0, 1, 4);
    grid->addWidget(table, 3, 0, 1, 4);
    grid->addWidget(summary, 4, 0);
    grid->addWidget(reload, 4, 1);
    grid->addWidget(setup, 4, 2);
    grid->addWidget(close, 4, 3);
    grid->setColumnStretch(0, 1);
    // The model is asked to read again, and the window is redrawn at once from what the model
    // holds now.
    connect(reload, &QPushButton::clicked, this, [this] {
        if (SchoolStatus* s = school_()) {
            s->refresh();
        }
        refresh();
    });
    connect(setup, &QPushButton::clicked, this, [this] {
        // setupClicked may be unset; the click then does nothing.
        if (setupClicked) {
            setupClicked();
        }
    });
    connect(close, &QPushButton::clicked, this, &QDialog::close);
}

SchoolWindow::~SchoolWindow() {
    watch(false);
}

void SchoolWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Watching starts before the first refresh, so every change from then on redraws the window.
    watch(true);
    refresh();
}

void SchoolWindow::hideEvent(QHideEvent* event) {
    watch(false);
    QDialog::hideEvent(event);
}

void SchoolWindow::watch(bool watched) {
    // The old model is released when watching stops or when school_ now returns a different model.
    // Its changed callback is cleared so it no longer calls into this window.
    if (!watched_.isNull() && (!watched || watched_ != school_())) {
        watched_->setWatched(false);
        watched_->changed = nullptr;
    }
    // This also covers a model that has been destroyed, which the QPointer already reads as null.
    if (!watched || watched_ != school_()) {
        watched_ = nullptr;
    }
    SchoolStatus* s = watched ? school_() : nullptr;
    // Only a new model is hooked up. Calling watch(true) again with the same model does nothing,
    // which lets refresh call it every time.
    if (s != nullptr && s != watched_) {
        watched_ = s;
        s->changed = [this] { refresh(); };
        s->setWatched(true);
    }
}

void SchoolWindow::setNotice(const QString& text) {
    notice->setText(text);
    notice->setVisible(!text.isEmpty());
}

void SchoolWindow::refresh() {
    if (isVisible()) {
        watch(true);  // the PC may have a new source since the window opened
    }
    const Own own = own_();
    self->setText(own.text);
    paint(self, own.problem);
    const SchoolStatus* s = school_();
    // Without a source the table and summary are emptied, but this PC's own line stays.
    if (s == nullptr) {
        source->setText(QStringLiteral("本机没有学校的时间表来源，看不到其他电脑。"));
        table->setRowCount(0);
        summary->setText({});
        return;
    }
    source->setText(QStringLiteral("学校的时间表：%1　　已发布的版本：%2")
                        .arg(s->where(), s->published().isEmpty() ? QStringLiteral("（还没有）")
                                                                  : s->published()));
    const QDateTime now = clock_.now();
    const std::vector<status::Row> rows = status::rows(s->reports(), now, s->published());
    table->setRowCount(int(rows.size()));
    int troubled = 0;
    for (int r = 0; r < int(rows.size()); ++r) {
        const status::Row& row = rows[size_t(r)];
        // The cells follow the header's column order; a silent PC gets "！" before its name.
        const QStringList cells{(row.silent ? QStringLiteral("！") : QString()) + row.name,
                                row.problems.join(QStringLiteral("，")),
                                row.heard,
                                row.program,
                                row.bundle,
                                row.clock,
                                row.ringing,
                                row.lastBell,
                                row.today,
                                row.nextBell};
        troubled += row.problems.isEmpty() ? 0 : 1;
        for (int c = 0; c < cells.size(); ++c) {
            auto* item = new QTableWidgetItem(cells[c]);
            // Every cell of a troubled row is red and carries all its problems as a tooltip, since
            // the problem column is cut to 280 pixels.
            if (!row.problems.isEmpty()) {
                item->setForeground(QColor(0xc0, 0, 0));
                item->setToolTip(cells[1]);
            }
            table->setItem(r, c, item);
        }
    }
    table->resizeColumnsToContents();
    table->setColumnWidth(1, std::min(table->columnWidth(1), 280));  // the rest in its tip
    QString text;
    // A read failure is shown first; before the first read (no readAt) the summary says it is
    // reading.
    if (!s->failure().isEmpty()) {
        text = QStringLiteral("读取失败：") + s->failure();
    } else if (!s->readAt()) {
        text = QStringLiteral("正在读取……");
    } else {
        text = QStringLiteral("%1 台电脑，%2 台有问题；读取于 %3，每分钟刷新")
                   .arg(rows.size())
                   .arg(troubled)
                   .arg(s->readAt()->toString(QStringLiteral("HH:mm:ss")));
    }
    summary->setText(text);
    // The summary turns red for a failed read or for any troubled PC.
    paint(summary, !s->failure().isEmpty() || troubled > 0);
}
