#pragma once

#include <QString>

#include "sync/Manifest.h"

class IniFile;

// How this PC takes part in the school, as config.ini's [Sync] and [Publish] hold it and the
// set-up dialog edits it: it follows the school's bundle, or publishes it, or neither.
struct SyncSettings {
    QString source;    // a web folder (http://, https://) or a folder; empty: the PC's own tables
    QString name;      // the name its status report goes by; empty: the host name
    int interval = 5;  // minutes between rounds
    QString user;      // Basic authentication for a web folder
    QString password;
    QString target;  // [Publish] Target: the folder this PC publishes the bundle into
    bool operator==(const SyncSettings&) const = default;
};

namespace syncsettings {

inline constexpr int kDefaultInterval = 5;
inline constexpr int kMaxInterval = 7 * 24 * 60;  // a week, as the follower allows

SyncSettings read(const IniFile& settings);
void write(IniFile& settings, const SyncSettings& sync);
// Why these settings cannot be saved, for a person; empty when they can.
QString check(const SyncSettings& sync);
// What a test of the source found, for a person: its version, files and the school's choice.
QString describe(const bundle::Manifest& manifest);

}  // namespace syncsettings
