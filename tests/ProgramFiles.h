#pragma once

#include <QDir>
#include <QFileInfo>

#include "TempDir.h"
#include "core/IniFile.h"
#include "schedule/ScheduleFixture.h"

// A program folder in a temporary directory with the five empty tables, 随机音乐/ and the files
// a test puts there.
struct ProgramFiles {
    TempDir folder;

    ProgramFiles() {
        QDir(folder.path()).mkdir("Data");
        QDir(folder.path()).mkdir(QStringLiteral("随机音乐"));
        for (const QString& name : schedule::kTableNames) {
            ScheduleDb::create(dataFile(name));
        }
    }
    QString dataFile(const QString& name) const { return folder.file("Data/" + name); }
    void fill(const QString& table, const std::vector<ScheduleRow>& rows) const {
        ScheduleDb(dataFile(table)).replaceAll(rows);
    }
    void writeConfig(const QByteArray& text) const { folder.write("config.ini", text); }
    int setting(const char* key, int fallback = -99) const {
        return IniFile(folder.file("config.ini"))
            .readInteger("Set", QString::fromLatin1(key), fallback);
    }
    // A sound file in the program folder (relative name) or anywhere (absolute).
    QString sound(const QString& name) const {
        const QString path = QDir(folder.path()).filePath(name);
        QDir().mkpath(QFileInfo(path).path());
        folder.write(QDir(folder.path()).relativeFilePath(path), "sound");
        return path;
    }
    void tunes(int count) const {
        for (int i = 0; i < count; ++i) {
            sound(QStringLiteral("随机音乐/tune%1.mp3").arg(i));
        }
    }
};
