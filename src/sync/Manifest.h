#pragma once

#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

// The manifest of a school's bundle: its version (also the name of the version's folder) and
// each file in that folder with its size and SHA-256. It comes from the network or a share, so
// reading it trusts nothing.
namespace bundle {

inline const QString kManifest = QStringLiteral("manifest.json");

struct File {
    QString path;  // relative to the version's folder, '/'-separated
    qint64 size = 0;
    QByteArray sha256;  // hex
    bool operator==(const File&) const = default;
};

// The run mode (0 临时, 1 夏季, 2 冬季) and weather (0 晴天, 1 雨天) the school rings by.
struct Choice {
    int runMode = 0;
    int weather = 0;
    bool operator==(const Choice&) const = default;
    // "夏季 雨天", as the groups name them.
    QString text() const;
};

struct Manifest {
    QString version;  // also the name of its folder
    std::vector<File> files;
    std::optional<Choice> choice;  // absent in bundles published before it travelled with them
};

QByteArray toJson(const Manifest& manifest);
// Null with the reason when the text is not a manifest, or names a path that leaves its
// folder (absolute, "..", a backslash, empty).
std::optional<Manifest> fromJson(const QByteArray& json, QString* why);
// True for a relative path that stays inside the folder it is read from.
bool safePath(const QString& path);

}  // namespace bundle
