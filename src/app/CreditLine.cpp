#include "app/CreditLine.h"

const char16_t* CreditLine::ringingOffText() {
    return u"自动播放未开启，铃声不会响";
}

CreditLine CreditLine::of(bool silent, const std::optional<QTime>& at) {
    const QString shutdown =
        at ? QStringLiteral("定时关机 %1")
                 .arg(at->toString(at->second() == 0 ? QStringLiteral("HH:mm")
                                                     : QStringLiteral("HH:mm:ss")))
           : QString();
    const QString off = QString::fromUtf16(ringingOffText());
    const QString second = silent && at ? QStringLiteral("铃声不会响 · ") + shutdown
                           : silent     ? off
                           : at         ? shutdown
                                        : QStringLiteral("按时间表自动播放上下课音乐");
    return CreditLine{QStringLiteral("Tollvane 校园音乐铃声\n") + second,
                      silent ? off + (at ? QLatin1Char('\n') + shutdown : QString()) : QString(),
                      silent ? QStringLiteral("Tollvane\n") + off : QStringLiteral("Tollvane"),
                      silent};
}
