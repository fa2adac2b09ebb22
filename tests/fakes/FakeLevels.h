#pragma once

#include <QSet>
#include <QStringList>
#include <map>

#include "media/Loudness.h"

// Sound levels a test sets: the files in `known` are measured, those in `unmeasurable` cannot
// be, any other is pending. What was asked for is written down.
class FakeLevels : public SoundLevels {
  public:
    Lookup level(const QString& file) override {
        asked << file;
        if (const auto it = known.find(file); it != known.end()) {
            return {Lookup::State::Known, it->second};
        }
        return {unmeasurable.contains(file) ? Lookup::State::Unmeasurable : Lookup::State::Pending,
                {}};
    }
    void measure(const QStringList& files) override { measured << files; }

    std::map<QString, loudness::Level> known;
    QSet<QString> unmeasurable;
    QStringList asked;     // level() calls, in order
    QStringList measured;  // files given to measure()
};
