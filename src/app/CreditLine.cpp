#include "app/CreditLine.h"

#include <QStringList>

const char16_t* CreditLine::ringingOffText() {
    return u"自动播放未开启，铃声不会响";
}

CreditLine CreditLine::of(bool silent, const std::optional<QTime>& at, const QString& wake) {
    // A shutdown at a whole minute drops its seconds: 07:30:00 shows "定时关机 07:30", while 07:30:15
    // shows "定时关机 07:30:15".
    const QString shutdown =
        at ? QStringLiteral("定时关机 %1")
                 .arg(at->toString(at->second() == 0 ? QStringLiteral("HH:mm")
                                                     : QStringLiteral("HH:mm:ss")))
           : QString();
    const QString off = QString::fromUtf16(ringingOffText());
    // There are four cases: silent with a shutdown names both, silent alone gives the off text, a
    // shutdown alone names it, and neither gives the default line.
    const QString second = silent && at ? QStringLiteral("铃声不会响 · ") + shutdown
                           : silent     ? off
                           : at         ? shutdown
                                        : QStringLiteral("按时间表自动播放上下课音乐");
    QStringList tip;
    if (silent) {
        tip << off;
    }
    if (at) {
        tip << shutdown;
        if (!wake.isEmpty()) {
            tip << wake;
        }
    }
    // The tool tip is empty unless ringing is off or a wake-up is named. The tray tip always
    // starts with "Tollvane" and then the same lines. The text turns red exactly when ringing is
    // off.
    return CreditLine{QStringLiteral("Tollvane 校园音乐铃声\n") + second,
                      silent || (at && !wake.isEmpty()) ? tip.join(QLatin1Char('\n')) : QString(),
                      (QStringList{QStringLiteral("Tollvane")} + tip).join(QLatin1Char('\n')),
                      silent};
}
