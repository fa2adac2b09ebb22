#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

// The last minute before the timed shutdown: "电脑将在 N 秒后关机" with 取消关机 and 立即关机.
// A window of its own, never modal, so the clock and the bells go on; it opens centred over the
// main window (or the screen) and stays above other windows so that a person working at the PC
// sees it. Closing it keeps the PC on, as 取消关机 does. ShutdownControl decides; this shows.
class ShutdownWarning : public QWidget {
    Q_OBJECT
  public:
    explicit ShutdownWarning(QWidget* parent = nullptr);

    static QString countdownText();  // %1: seconds

    // Shows the window (raised, the first time) with the seconds left.
    void showCountdown(int secondsLeft);

    QLabel* lblCountdown = nullptr;
    QPushButton* btnCancel = nullptr;  // 取消关机
    QPushButton* btnNow = nullptr;     // 立即关机

  signals:
    void cancelChosen();
    void nowChosen();

  protected:
    // Closing the window in any way is taken as 取消关机; it is never refused.
    void closeEvent(QCloseEvent* event) override;

  private:
    // Where the window goes: centred over the main window, or the screen while that is hidden.
    QPoint centreFor(const QSize& size) const;
};
