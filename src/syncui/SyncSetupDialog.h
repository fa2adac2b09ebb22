#pragma once

#include <QDialog>
#include <functional>

#include "sync/SyncSettings.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

// "设置本机": where this PC takes the school's timetables from (a web folder or a share), the
// name it reports under, how often it looks, a user and password for the web server, or, on
// the PC where the timetables are edited, the folder it publishes them into. The source can be
// tried before it is saved; saving a source makes the PC follow it, a folder makes it publish.
class SyncSetupDialog : public QDialog {
    Q_OBJECT
  public:
    explicit SyncSetupDialog(QWidget* parent = nullptr);

    // Shows these settings; `hostName` is what an empty name stands for.
    void load(const SyncSettings& sync, const QString& hostName);
    SyncSettings entered() const;
    // The answer to testRequested: what the source holds, or why it cannot be read.
    void showTest(const QString& text, bool ok);

    // Asked to read the entered source's manifest; answered with showTest().
    std::function<void(const SyncSettings&)> testRequested;
    // Asked to save settings that passed the check; the dialog closes after it.
    std::function<void(const SyncSettings&)> saveRequested;

    void testClick();
    void saveClick();

    // The controls, for the tests.
    QLineEdit* source = nullptr;
    QLineEdit* name = nullptr;
    QSpinBox* interval = nullptr;
    QLineEdit* user = nullptr;
    QLineEdit* password = nullptr;
    QLineEdit* target = nullptr;
    QLabel* result = nullptr;
    QPushButton* test = nullptr;
    QPushButton* save = nullptr;

  private:
    void say(const QString& text, bool problem);
};
