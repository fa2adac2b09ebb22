/*
 * Turns a measured loudness and peak into a playback gain, shows a gain as text, converts dB to an
 * amplitude factor, and writes and reads a level as two space-separated numbers.
 */
#include "media/Loudness.h"

#include <algorithm>
#include <cmath>

namespace loudness {

double gainDb(const Level& level, double target) {
    if (level.lufs <= kSilent) {
        return 0;  // nothing to bring up
    }
    // The gain is the smaller of the rise to the target, capped at kMaxBoostDb, and the headroom
    // below kCeilingDbtp. For example, a level 6 dB under target whose peak sits 3 dB under the
    // ceiling gets +3 dB; a level louder than the target gets a negative gain.
    const double toTarget = std::min(target - level.lufs, kMaxBoostDb);
    return std::min(toTarget, kCeilingDbtp - level.peakDb);
}

QString gainText(double db) {
    double shown = std::round(db * 10) / 10;
    if (shown == 0) {
        shown = 0;  // not "-0.0"
    }
    return (shown >= 0 ? QStringLiteral("+") : QString()) + QString::number(shown, 'f', 1) +
           QStringLiteral(" dB");
}

double factor(double db) {
    // dB to amplitude: +6 dB is about 2.0, and -20 dB is 0.1.
    return std::pow(10.0, db / 20);
}

QString format(const Level& level) {
    return QString::number(level.lufs, 'f', 2) + QLatin1Char(' ') +
           QString::number(level.peakDb, 'f', 2) + QLatin1Char('\n');
}

std::optional<Level> parse(const QString& text) {
    // The newline that format() appends is removed by trimmed() before splitting.
    const QStringList fields = text.trimmed().split(QLatin1Char(' '));
    if (fields.size() != 2) {
        return std::nullopt;
    }
    bool lufsOk = false;
    bool peakOk = false;
    const Level level{fields[0].toDouble(&lufsOk), fields[1].toDouble(&peakOk)};
    // Written so that a NaN fails too.
    if (!lufsOk || !peakOk || !(level.lufs >= kSilent && level.lufs <= 30) ||
        !(level.peakDb >= kSilent && level.peakDb <= 60)) {
        return std::nullopt;
    }
    return level;
}

}  // namespace loudness
