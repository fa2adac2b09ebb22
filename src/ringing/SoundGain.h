#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

class EventLog;
class IniFile;
class SoundLevels;

// The gain each sound plays at, so every bell, tune and test play is heard at one loudness
// whatever its file: `[Sound] Normalize` (default on) and `Target` (LUFS, default -16, kept
// within -30 to -8) in config.ini. The master volume and mute act after it, as before.
//
// The level comes from SoundLevels and is never waited for: a sound not measured yet plays at
// its own level, which the log says once per file (`loudness-pending <file>`).
class SoundGain {
  public:
    // `levels` may be null: every sound then plays at its own level.
    SoundGain(SoundLevels* levels, IniFile& settings, EventLog& log);

    bool on() const;
    double target() const;

    struct Gain {
        double db = 0;
        QString text;  // what the sound's log line says after its file (" +12.4 dB"), or nothing
    };
    // The gain of a sound that starts now. One not measured yet plays at its own level (and
    // the log says so once); with sounds not evened out, no text.
    Gain forPlay(const QString& file);
    // The gain of a sound made ready ahead of its turn, as far as it is known now; one not
    // measured yet is measured before any other.
    double ahead(const QString& file);
    // Starts measuring the files not measured yet, so their gain is known by their turn.
    void measure(const QStringList& files);
    // The same for sounds about to play: measured before any other, the first first.
    void hurry(const QStringList& files);

  private:
    SoundLevels* levels_;
    IniFile& settings_;
    EventLog& log_;
    QSet<QString> saidPending_;
};
