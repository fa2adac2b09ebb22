#pragma once

#include <QString>
#include <QStringList>
#include <functional>

// What became of a command: its exit status, or why it has none.
struct CommandResult {
    int status = -1;  // the exit status when it ran to its end
    QString failure;  // not empty when it could not be started, crashed or ran too long
    QString output;   // what it wrote to its standard error, trimmed
};

// Runs a program on the event loop, never holding the caller: `done` is told once, when it ends
// or after `ms` (when it is killed). `name` names it in the failure texts.
void runCommand(const QString& name, const QString& program, const QStringList& arguments, int ms,
                std::function<void(const CommandResult&)> done);
