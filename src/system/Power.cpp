/*
 * Switches the PC off by one of two routes: the shell command in TOLLVANE_SHUTDOWN_COMMAND, waited
 * for on the event loop, or a direct request to systemd-logind over the system D-Bus. Either way
 * `done` gets an empty text when the request went through, and otherwise the reason it did not.
 */
#include "system/Power.h"

#include "system/CommandRun.h"

#include <QCursor>
#include <QDBusError>
#include <QDBusInterface>
#include <QDBusReply>
#include <QGuiApplication>

void SystemPower::powerOff(std::function<void(const QString&)> done) {
    const QString command = qEnvironmentVariable("TOLLVANE_SHUTDOWN_COMMAND");
    if (command.isEmpty()) {
        // This route blocks the caller, but each D-Bus call in it is bounded by the 3-second
        // timeout.
        done(logindPowerOff());
        return;
    }
    // Waited for on the event loop, so the clock and the bells go on meanwhile.
    const QString name = QStringLiteral("TOLLVANE_SHUTDOWN_COMMAND");
    runCommand(name, QStringLiteral("/bin/sh"), {QStringLiteral("-c"), command}, commandMs_,
               [name, done = std::move(done)](const CommandResult& result) {
                   // A failure text comes first. Otherwise a non-zero exit, e.g. 1, becomes "…
                   // 的退出状态为 1", and exit 0 gives the empty text that means accepted.
                   done(!result.failure.isEmpty() ? result.failure
                        : result.status != 0
                            ? name + QStringLiteral(" 的退出状态为 %1").arg(result.status)
                            : QString());
               });
}

QString SystemPower::logindPowerOff() {
    QDBusInterface logind(
        QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
        QStringLiteral("org.freedesktop.login1.Manager"), QDBusConnection::systemBus());
    if (!logind.isValid()) {
        return QStringLiteral("systemd-logind 无法连接：") + logind.lastError().message();
    }
    logind.setTimeout(3000);  // never holds the clock for long
    const QDBusReply<QString> may = logind.call(QStringLiteral("CanPowerOff"));
    if (!may.isValid()) {
        return QStringLiteral("systemd-logind 没有回答：") + may.error().message();
    }
    // Any answer but "yes", such as "no" or "challenge", is refused before PowerOff is tried.
    if (may.value() != QLatin1String("yes")) {
        return QStringLiteral("systemd-logind 不允许关机（CanPowerOff=%1）").arg(may.value());
    }
    // The false argument asks logind not to prompt for authorisation interactively.
    const QDBusMessage reply = logind.call(QStringLiteral("PowerOff"), false);
    if (reply.type() == QDBusMessage::ErrorMessage) {
        return QStringLiteral("systemd-logind 拒绝关机：") + reply.errorMessage();
    }
    return {};
}

void SystemPower::parkPointer() {
    // The pointer is moved only under xcb; on other platforms nothing is done.
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        QCursor::setPos(0, 0);
    }
}
