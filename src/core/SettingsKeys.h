#pragma once

#include <QString>

// The sections and keys of config.ini, named once for every reader and writer.
namespace settings {

inline const QString kSet = QStringLiteral("Set");
inline const QString kRunMode = QStringLiteral("RunMode");
inline const QString kWeather = QStringLiteral("Weather");
inline const QString kAutoPlay = QStringLiteral("Auto_Play");
inline const QString kAutoRun = QStringLiteral("Auto_Run");
inline const QString kAutoClose = QStringLiteral("AutoClose");
inline const QString kMiniRun = QStringLiteral("MiniRun");
inline const QString kMusicCount = QStringLiteral("Music_SJ");
// The last school-calendar switch date carried out, as YYYYMMDD.
inline const QString kCalendarSwitch = QStringLiteral("Calendar_Switch");

inline const QString kCloseTime = QStringLiteral("CloseTime");
inline const QString kHour = QStringLiteral("Hour");
inline const QString kMinute = QStringLiteral("Minute");
inline const QString kSecond = QStringLiteral("Second");

// A PC that follows the school's bundle: where it is published, and how often it is read.
inline const QString kSync = QStringLiteral("Sync");
inline const QString kSyncSource = QStringLiteral("Source");
inline const QString kSyncInterval = QStringLiteral("Interval");
// The name this PC's status report goes by (default the host name), and the web server's
// user and password for a source that asks for them.
inline const QString kSyncName = QStringLiteral("Name");
inline const QString kSyncUser = QStringLiteral("User");
inline const QString kSyncPassword = QStringLiteral("Password");
// The school's run mode and weather last taken from the bundle: taken again only when the school
// changes them, so a choice made here afterwards (a calendar switch) stands meanwhile.
inline const QString kSyncRunMode = QStringLiteral("SchoolRunMode");
inline const QString kSyncWeather = QStringLiteral("SchoolWeather");

// The PC where the timetables are edited publishes the school's bundle into this folder by itself.
inline const QString kPublish = QStringLiteral("Publish");
inline const QString kPublishTarget = QStringLiteral("Target");

// The PC switches itself on before the next school day's first bell: on or off, minutes ahead,
// and why the last attempt failed (empty after one that worked).
inline const QString kWakeUp = QStringLiteral("WakeUp");
inline const QString kWakeEnabled = QStringLiteral("Enabled");
inline const QString kWakeLead = QStringLiteral("Lead");
inline const QString kWakeFailed = QStringLiteral("Failed");

// Every sound plays at one loudness: on or off, and the loudness (LUFS) it plays at.
inline const QString kSound = QStringLiteral("Sound");
inline const QString kNormalize = QStringLiteral("Normalize");
inline const QString kTarget = QStringLiteral("Target");

}  // namespace settings
