#pragma once

#include <QString>
#include <memory>

#include "media/DecodedSounds.h"
#include "media/GstPlayer.h"
#include "media/GstRecorder.h"
#include "media/TMediaPlayer.h"

// The player's back end on GStreamer: a player for sound files (GstPlayer) and a recorder for
// the sound input (GstRecorder). What is open decides which of the two a call goes to: a file
// opened to play, or one opened to record into (openRecording), never both.
class GstBackend : public PlayerBackend {
    Q_OBJECT
  public:
    static constexpr int kOpenWaitMs = GstPlayer::kOpenWaitMs;
    static constexpr int kNoDataMs = GstPlayer::kNoDataMs;

    // `openWaitMs`: how long open() waits for a file to be ready (tests use 0).
    explicit GstBackend(int openWaitMs = kOpenWaitMs,
                        std::unique_ptr<DecodedSounds> decoded = nullptr);

    void open(const QString& file, TMPDeviceTypes type, double gainDb = 0) override;
    void openRecording(const QString& file) override;
    void close() override;
    void play() override;
    void stop() override;
    void rewind() override;
    void startRecording() override;
    void save(const QString& file) override;
    qint64 positionMs() override;
    qint64 lengthMs() override;
    bool playing() const override { return player_.playing(); }
    bool recording() const override { return recorder_.recording(); }
    void prepare(const QString& file, TMPDeviceTypes type, double gainDb = 0) override;
    void dropPrepared() override;

    // Why nothing plays while the sound server has no output device.
    static QString noOutputText() { return GstPlayer::noOutputText(); }

  private:
    GstPlayer player_;
    GstRecorder recorder_;
};
