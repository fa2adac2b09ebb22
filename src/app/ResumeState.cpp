#include "app/ResumeState.h"

#include <QDir>
#include <QFile>

#include "app/SingleInstance.h"
#include "core/WholeFile.h"

QString ResumeState::defaultFile() {
    return QDir(SingleInstance::defaultFolder()).filePath(QStringLiteral("Tollvane.resume"));
}

std::optional<ResumeState> ResumeState::load(const QString& file) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    // "R" and a digit for each field; a file of an older version has no start-up digit and
    // was written only after its start-up.
    const QByteArray text = f.read(64);
    if ((text.size() != 4 && text.size() != 5) || !text.startsWith("R") || !text.endsWith('\n')) {
        return std::nullopt;
    }
    return ResumeState{text[1] == '1', text[2] == '1', text.size() == 4 || text[3] == '1'};
}

bool ResumeState::save(const QString& file) const {
    const QByteArray text = QByteArray("R") + (ringing ? '1' : '0') + (hidden ? '1' : '0') +
                            (started ? '1' : '0') + '\n';
    return wholefile::replace(file, text);
}
