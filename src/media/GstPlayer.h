#pragma once

#include <QObject>
#include <QString>
#include <memory>
#include <optional>

#include "media/DecodedSounds.h"
#include "media/SoundPipeline.h"
#include "media/TMediaPlayer.h"

typedef struct _GstMessage GstMessage;
class QTimer;

// Plays sound files on GStreamer, to the computer's audio output or to the bin described by
// TOLLVANE_AUDIO_SINK (for example "fakesink sync=true"). MIDI files are synthesised by the
// program's one fluidsynth synthesiser (MidiSynth) with a General MIDI soundfont (see
// media::findSoundfont), which loads the samples of the instruments a file plays only.
//
// No call holds the GUI thread for long: open() waits at most the given time, then the file
// goes on getting ready by itself and a later failure is told through failed(). A file that
// prepare() named is made ready in a second pipeline while the first plays on, so opening it
// later only swaps the two. Given DecodedSounds, a WMA file plays from its decoded copy once the
// helper has made it, so FFmpeg is not loaded into the program.
class GstPlayer : public QObject {
    Q_OBJECT
  public:
    // How long open() waits for a file to be ready before it lets it finish on its own, and how
    // long a file may then take before it is given up.
    static constexpr int kOpenWaitMs = 80;
    static constexpr int kNoDataMs = 5000;

    // `openWaitMs`: how long open() waits for a file to be ready (tests use 0).
    explicit GstPlayer(int openWaitMs = kOpenWaitMs,
                       std::unique_ptr<DecodedSounds> decoded = nullptr);
    ~GstPlayer() override;

    // Opens the file, ready to play from its start louder or quieter by `gainDb`; throws
    // EMCIDeviceError with the reason when it cannot, leaving nothing open.
    void open(const QString& file, TMPDeviceTypes type, double gainDb = 0);
    void close();
    void play();
    void stop();
    void rewind();
    qint64 positionMs();
    qint64 lengthMs();
    bool playing() const { return state_ == State::Playing || state_ == State::LoadingToPlay; }
    void prepare(const QString& file, TMPDeviceTypes type, double gainDb = 0);
    void dropPrepared();

    // Why nothing plays while the sound server has no output device.
    static QString noOutputText();

  signals:
    // The sound played to its end.
    void ended();
    // The open file failed after open() had returned; its playback has ended (ended() follows
    // when it was playing). `detail` is GStreamer's debug text.
    void failed(const QString& file, const QString& reason, const QString& detail);
    // The audio output went missing (false) or came back (true).
    void outputChanged(bool available);

  private:
    // Where the open file is: its one state.
    enum class State {
        Closed,         // nothing open
        Loading,        // opened, getting ready
        LoadingToPlay,  // getting ready, to play as soon as it is
        Ready,          // ready, not playing
        Playing,
        AtEnd,   // played to its end
        Failed,  // given up, said once
    };
    bool ready() const {
        return state_ == State::Ready || state_ == State::Playing || state_ == State::AtEnd;
    }
    void handle(SoundPipeline& pipeline, GstMessage* message);
    // A free pipeline of the kind the device type needs.
    SoundPipeline& freePipeline(TMPDeviceTypes type, const QString& file);
    // The active file became ready: its length, and whether it plays into a real output.
    void becameReady();
    // The active file failed after open() returned: said once, and its playback ends.
    void fail(const QString& reason, const QString& detail = {});
    void checkNoData();
    // The file a pipeline reads for `file`: a decoded copy, or the file itself.
    QString source(const QString& file);
    // A file whose copy the helper has just made, or failed to make.
    void copyEnded(const QString& file);
    // After a failure: whether it was the output's (the sound server has no output device). If
    // so, that is said once and every file asks again until one is there.
    bool outputLost();
    // Whether the output can be played into; while it is missing, asked of the server again,
    // and an output that came back is taken by pipelines made anew.
    bool outputThere();

    std::unique_ptr<SoundPipeline> pipelines_[4];  // two of each kind: one plays, one waits
    SoundPipeline* active_ = nullptr;
    QString activeFile_;  // the file open() was given
    SoundPipeline* standby_ = nullptr;
    int openWaitMs_;
    std::unique_ptr<DecodedSounds> decoded_;
    struct Awaited {
        QString file;
        TMPDeviceTypes type;
        double gainDb;
    };
    std::optional<Awaited> awaitingCopy_;  // prepared once the helper has decoded it
    QTimer* noData_ = nullptr;
    State state_ = State::Closed;
    qint64 length_ = -1;
    std::optional<bool> silent_;  // what the output was at the last ready file
    bool noOutput_ = false;       // the sound server has no output device
};
