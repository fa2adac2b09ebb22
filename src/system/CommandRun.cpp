/*
 * Starts a program without waiting for it and reports its end through one shared finishing
 * function. The finished, start-failure, timeout and quit paths all call that function. Whichever
 * calls it first reaches `done`; later calls find `done` empty and do nothing.
 */
#include "system/CommandRun.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTimer>
#include <memory>

void runCommand(const QString& name, const QString& program, const QStringList& arguments, int ms,
                std::function<void(const CommandResult&)> done) {
    auto* process = new QProcess(QCoreApplication::instance());
    // Shared by all four connections, so the quit handler can swap it for a no-op that every other
    // path then sees.
    auto finish = std::make_shared<std::function<void(CommandResult)>>(
        [process, done = std::move(done)](CommandResult result) mutable {
            if (done) {
                // Moved out and cleared before the call, so a second signal that arrives after
                // this one finds it empty, such as the finished that follows a timeout's kill.
                auto once = std::move(done);
                done = nullptr;
                result.output = QString::fromLocal8Bit(process->readAllStandardError()).trimmed();
                // The process is also the timer's context, so deleting it drops a timeout that has
                // not fired yet.
                process->deleteLater();
                once(result);
            }
        });
    QObject::connect(process, &QProcess::finished, process,
                     [finish, name](int code, QProcess::ExitStatus status) {
                         (*finish)(status == QProcess::CrashExit
                                       ? CommandResult{-1, name + QStringLiteral(" 异常结束"), {}}
                                       : CommandResult{code, {}, {}});
                     });
    QObject::connect(process, &QProcess::errorOccurred, process,
                     [finish, name](QProcess::ProcessError error) {
                         // Only a failure to start is reported here; a crash reaches finished as
                         // CrashExit.
                         if (error == QProcess::FailedToStart) {
                             (*finish)({-1, QStringLiteral("无法运行 ") + name, {}});
                         }
                     });
    // ms / 1000.0 gives the seconds in the text: 10000 shows as "10" and 2500 as "2.5".
    QTimer::singleShot(ms, process, [process, finish, name, ms] {
        process->kill();
        (*finish)({-1, name + QStringLiteral(" 在 %1 秒内没有结束").arg(ms / 1000.0), {}});
    });
    // A program that quits meanwhile is not told: what asked may be gone by then.
    QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, process,
                     [process, finish] {
                         *finish = [](const CommandResult&) {};
                         process->kill();
                     });
    process->start(program, arguments);
}
