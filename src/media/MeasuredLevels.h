#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <functional>

#include "media/HelperQueue.h"
#include "media/Loudness.h"

// The levels of the sounds, measured by a helper process (the program run with kMeasureFlag)
// one file at a time and kept in a cache folder, one small file per version of a sound (its
// path, size and time of change): a sound is measured once, and again only when it changes.
// A file the helper cannot measure (damaged, not a sound) is not tried again while the program
// runs; it plays at its own level.
class MeasuredLevels : public SoundLevels {
  public:
    using Helper = HelperQueue::Helper;
    // Measurements of versions nobody asked for this long are removed when the cache is opened.
    static constexpr int kKeepDays = 90;
    // A helper still running after this long is ended (a very long file, a stuck decoder).
    static constexpr int kHelperMs = 300000;

    MeasuredLevels(const QString& folder, Helper helper);

    Lookup level(const QString& file) override;
    void measure(const QStringList& files) override;

    // Told after each helper run: the file and whether it was measured (for tests).
    std::function<void(const QString& file, bool measured)> onMeasured;

  private:
    // The measurement of the file's present version in the cache; its key in `key`.
    std::optional<loudness::Level> cached(const QString& file, QString* key);
    QString startMeasuring(const QString& file);
    void helperEnded(const QString& file, const QString& part, bool ok);
    void removeStale();

    QString folder_;
    QHash<QString, loudness::Level> known_;  // by version key
    QSet<QString> failed_;                   // version keys the helper could not measure
    HelperQueue queue_;
};
