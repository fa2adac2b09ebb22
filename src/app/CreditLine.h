#pragma once

#include <QString>
#include <QTime>
#include <optional>

// The credit line under the clock, and the tray icon's tip. Its second line names the daily
// shutdown while it is set, and says that the bells will not ring while automatic ringing is
// off (after the start-up, which switches it); both do not fit its width, so the shutdown keeps
// its time and the tip says all, with the wake-up the shutdown will set.
struct CreditLine {
    QString text;
    QString toolTip;
    QString trayTip;
    bool warning = false;  // shown in red

    // `silent`: automatic ringing is off and the start-up is over. `wake`: the wake-up the
    // shutdown sets ("下次开机：…"), named in the tips while the shutdown is set.
    static CreditLine of(bool silent, const std::optional<QTime>& shutdownAt,
                         const QString& wake = {});
    static const char16_t* ringingOffText();
};
