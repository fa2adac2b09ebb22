#include "system/ShutdownWarning.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

ShutdownWarning::ShutdownWarning(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("ShutdownWarning"));
    setWindowTitle(QStringLiteral("定时关机"));
    auto* layout = new QVBoxLayout(this);
    lblCountdown = new QLabel(this);
    QFont big = lblCountdown->font();
    big.setPointSizeF(big.pointSizeF() * 1.5);
    big.setBold(true);
    lblCountdown->setFont(big);
    QPalette red = lblCountdown->palette();
    red.setColor(QPalette::WindowText, QColor(200, 0, 0));
    lblCountdown->setPalette(red);
    lblCountdown->setMinimumWidth(360);
    lblCountdown->setAlignment(Qt::AlignCenter);
    layout->addWidget(lblCountdown);
    auto* buttons = new QHBoxLayout;
    btnCancel = new QPushButton(QStringLiteral("取消关机"), this);
    btnNow = new QPushButton(QStringLiteral("立即关机"), this);
    btnCancel->setDefault(true);  // Enter keeps the PC on
    buttons->addStretch();
    buttons->addWidget(btnCancel);
    buttons->addWidget(btnNow);
    layout->addLayout(buttons);
    connect(btnCancel, &QPushButton::clicked, this, &ShutdownWarning::cancelChosen);
    connect(btnNow, &QPushButton::clicked, this, &ShutdownWarning::nowChosen);
}

QString ShutdownWarning::countdownText() {
    return QStringLiteral("电脑将在 %1 秒后关机");
}

void ShutdownWarning::showCountdown(int secondsLeft) {
    lblCountdown->setText(countdownText().arg(secondsLeft));
    if (!isVisible()) {
        adjustSize();
        move(centreFor(size()));
        show();
        raise();
        activateWindow();
        btnCancel->setFocus();
    }
}

QPoint ShutdownWarning::centreFor(const QSize& size) const {
    // Over the main window where a person looks; over the screen while it is in the tray.
    const QWidget* main = parentWidget();
    QRect area;
    if (main != nullptr && main->isVisible() && !main->isMinimized()) {
        area = main->frameGeometry();
    } else if (const QScreen* screen = main != nullptr ? main->screen() : this->screen()) {
        area = screen->availableGeometry();
    }
    return area.center() - QPoint(size.width() / 2, size.height() / 2);
}

void ShutdownWarning::closeEvent(QCloseEvent* event) {
    // Closed any way but 立即关机 (the title bar's ×, Alt+F4), the countdown is answered as
    // 取消关机: a window that vanished while the PC still went off would lose someone's work.
    event->accept();
    if (isVisible()) {
        emit cancelChosen();
    }
}
