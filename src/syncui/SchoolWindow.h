#pragma once

#include <QDialog>
#include <QPointer>
#include <functional>

#include "sync/SchoolStatus.h"

class Clock;
class QLabel;
class QPushButton;
class QTableWidget;

// The "全校" window: one row per bell PC of the school as its last report says (the same
// columns as `tollvane-table status`), PCs with a problem in red, read again every minute while
// it is open; above them this PC's own part (what it follows or publishes, and what failed).
class SchoolWindow : public QDialog {
    Q_OBJECT
  public:
    // This PC's own state: a line for a person, and whether it is a problem.
    struct Own {
        QString text;
        bool problem = false;
    };
    // `school` gives the model of the moment (null while this PC has no school's source).
    SchoolWindow(std::function<SchoolStatus*()> school, std::function<Own()> own,
                 const Clock& clock, QWidget* parent = nullptr);
    ~SchoolWindow() override;

    // Shows the model again.
    void refresh();
    // A line about what was just changed here ("已保存……"); empty: none.
    void setNotice(const QString& text);
    // Asked for by the "设置本机" button.
    std::function<void()> setupClicked;

    // The controls, for the tests.
    QLabel* source = nullptr;
    QLabel* self = nullptr;
    QLabel* notice = nullptr;
    QTableWidget* table = nullptr;
    QLabel* summary = nullptr;
    QPushButton* reload = nullptr;
    QPushButton* setup = nullptr;

  protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

  private:
    void watch(bool watched);

    std::function<SchoolStatus*()> school_;
    std::function<Own()> own_;
    const Clock& clock_;
    QPointer<SchoolStatus> watched_;  // null once that model is gone
};
