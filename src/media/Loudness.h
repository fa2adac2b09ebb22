#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// How loud a sound is, and the gain that brings it to the loudness every bell plays at.
namespace loudness {

// A sound's integrated loudness (LUFS, EBU R128) and its true peak (dBTP). A sound with nothing
// above the measurement's gate (silence) has a loudness of kSilent.
struct Level {
    double lufs = 0;
    double peakDb = 0;
    bool operator==(const Level&) const = default;
};
inline constexpr double kSilent = -200;

// No sound is made louder than this, so a near-silent file is not turned into noise.
inline constexpr double kMaxBoostDb = 20;
// No sound's true peak is raised above this: the gain is lowered instead.
inline constexpr double kCeilingDbtp = -1;
inline constexpr double kDefaultTarget = -16;
inline constexpr double kLowestTarget = -30;
inline constexpr double kHighestTarget = -8;

// The gain in dB that brings the sound to `target` LUFS within the boost cap and the ceiling.
double gainDb(const Level& level, double target);
// "+12.4 dB", "-3.0 dB".
QString gainText(double db);
// The linear factor of a gain in dB.
double factor(double db);

// How the measuring helper writes a level, and how it is read back; nullopt for anything else.
QString format(const Level& level);
std::optional<Level> parse(const QString& text);

}  // namespace loudness

// Where the program learns how loud each sound is. Measuring happens away from the bell: a
// sound not measured yet is said to be pending and its measurement starts.
class SoundLevels {
  public:
    struct Lookup {
        enum class State { Known, Pending, Unmeasurable } state;
        loudness::Level level;  // when Known
    };
    virtual ~SoundLevels() = default;
    // The present version's level, or why there is none; a sound not measured yet is queued
    // before every other.
    virtual Lookup level(const QString& file) = 0;
    // Queues the files not measured yet, behind those already waiting.
    virtual void measure(const QStringList& files) = 0;
};
