#include "ringing/SoundGain.h"

#include <algorithm>

#include "core/EventLog.h"
#include "core/IniFile.h"
#include "core/SettingsKeys.h"
#include "media/Loudness.h"

SoundGain::SoundGain(SoundLevels* levels, IniFile& settings, EventLog& log)
    : levels_(levels), settings_(settings), log_(log) {}

bool SoundGain::on() const {
    return levels_ != nullptr &&
           settings_.readInteger(settings::kSound, settings::kNormalize, 1) != 0;
}

double SoundGain::target() const {
    bool ok = false;
    const double stored =
        settings_.readString(settings::kSound, settings::kTarget).trimmed().toDouble(&ok);
    return ok ? std::clamp(stored, loudness::kLowestTarget, loudness::kHighestTarget)
              : loudness::kDefaultTarget;
}

SoundGain::Gain SoundGain::forPlay(const QString& file) {
    if (!on()) {
        return {};
    }
    const SoundLevels::Lookup found = levels_->level(file);
    double db = 0;
    if (found.state == SoundLevels::Lookup::State::Known) {
        db = loudness::gainDb(found.level, target());
    } else if (found.state == SoundLevels::Lookup::State::Pending && !saidPending_.contains(file)) {
        saidPending_.insert(file);
        log_.write(QStringLiteral("loudness-pending"), file);
    }
    return {db, QLatin1Char(' ') + loudness::gainText(db)};
}

double SoundGain::ahead(const QString& file) {
    if (!on() || file.isEmpty()) {
        return 0;
    }
    const SoundLevels::Lookup found = levels_->level(file);
    return found.state == SoundLevels::Lookup::State::Known
               ? loudness::gainDb(found.level, target())
               : 0;
}

void SoundGain::hurry(const QStringList& files) {
    if (!on()) {
        return;
    }
    for (auto file = files.crbegin(); file != files.crend(); ++file) {
        if (!file->isEmpty()) {
            levels_->level(*file);
        }
    }
}

void SoundGain::measure(const QStringList& files) {
    if (on()) {
        levels_->measure(files);
    }
}
