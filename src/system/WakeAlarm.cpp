/*
 * Sets the real-time clock's wake alarm by one of two routes, both through runCommand so the
 * caller is never held. The first runs the command in TOLLVANE_WAKE_COMMAND. The second runs the
 * installed helper as root through pkexec. problem() checks, in a fixed order, whether the pkexec
 * route can work at all, and set() consults it only on that route. The helper's exit status and
 * the last line of its standard error become the failure text passed to `done`.
 */
#include "system/WakeAlarm.h"

#include <QFileInfo>
#include <QStandardPaths>

#include "system/CommandRun.h"

namespace {

const QString kCommandVariable = QStringLiteral("TOLLVANE_WAKE_COMMAND");
// The helper's path is fixed when the program is built, by the TOLLVANE_WAKEALARM_HELPER macro.
const QString kHelper = QStringLiteral(TOLLVANE_WAKEALARM_HELPER);

}  // namespace

QString SystemWakeAlarm::problem() const {
    // With a wake command set, no clock or helper is needed, so no problem is reported.
    if (!qEnvironmentVariableIsEmpty("TOLLVANE_WAKE_COMMAND")) {
        return {};
    }
    // The checks stop at the first problem, so only one reason is shown. For example, with no
    // wakealarm file, a missing pkexec goes unreported.
    if (!qEnvironmentVariableIsEmpty("TOLLVANE_SHUTDOWN_COMMAND")) {
        return QStringLiteral("关机命令已由 TOLLVANE_SHUTDOWN_COMMAND 代替，不设定实时时钟");
    }
    if (!QFileInfo::exists(clockDir_ + QStringLiteral("/wakealarm"))) {
        return QStringLiteral("没有可以定时开机的实时时钟（%1）").arg(clockDir_);
    }
    if (QStandardPaths::findExecutable(QStringLiteral("pkexec")).isEmpty()) {
        return QStringLiteral("没有安装 pkexec");
    }
    if (!QFileInfo(kHelper).isExecutable()) {
        return QStringLiteral("没有安装开机助手 %1").arg(kHelper);
    }
    return {};
}

QString SystemWakeAlarm::helperStatusText(int status) {
    switch (status) {
        case 0:
            return {};
        case 2:
            return QStringLiteral("开机助手不接受这个时间");
        case 3:
            return QStringLiteral("没有可以定时开机的实时时钟");
        case 4:
            return QStringLiteral("实时时钟的开机时间写不进去");
        case 5:
            return QStringLiteral("实时时钟读回的开机时间与写入的不同");
        // Both statuses are read as pkexec refusing the run, not as the helper's own answer.
        case 126:
        case 127:
            return QStringLiteral("pkexec 没有得到授权");
        default:
            return QStringLiteral("开机助手的退出状态为 %1").arg(status);
    }
}

void SystemWakeAlarm::set(qint64 secondsSinceEpoch, std::function<void(const QString&)> done) {
    // 0 is passed on as "0", which clears the alarm.
    const QString argument = QString::number(secondsSinceEpoch);
    const QString command = qEnvironmentVariable("TOLLVANE_WAKE_COMMAND");
    // problem() is not consulted on this route, so the command runs even where no clock or helper
    // exists.
    if (!command.isEmpty()) {
        // The command gets the argument as the helper would: `sh -c 'COMMAND "$1"' sh ARGUMENT`.
        runCommand(
            kCommandVariable, QStringLiteral("/bin/sh"),
            {QStringLiteral("-c"), command + QStringLiteral(" \"$1\""), QStringLiteral("sh"),
             argument},
            commandMs_, [done = std::move(done)](const CommandResult& result) {
                done(!result.failure.isEmpty() ? result.failure
                     : result.status != 0
                         ? kCommandVariable + QStringLiteral(" 的退出状态为 %1").arg(result.status)
                         : QString());
            });
        return;
    }
    if (const QString why = problem(); !why.isEmpty()) {
        done(why);
        return;
    }
    runCommand(QStringLiteral("pkexec"), QStringLiteral("pkexec"), {kHelper, argument}, commandMs_,
               [done = std::move(done)](const CommandResult& result) {
                   if (!result.failure.isEmpty()) {
                       done(result.failure);
                       return;
                   }
                   const QString why = helperStatusText(result.status);
                   // A standard error line is added only to a failure. Example: status 4 with
                   // standard error "open\nPermission denied" gives "实时时钟的开机时间写不进去：Permission
                   // denied". With status 0, any output is ignored.
                   done(why.isEmpty() || result.output.isEmpty()
                            ? why
                            : why + QStringLiteral("：") + result.output.section('\n', -1));
               });
}
