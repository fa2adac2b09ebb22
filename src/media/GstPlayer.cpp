#include "media/GstPlayer.h"

#include <gst/gst.h>
#include <sys/stat.h>

#include <QTimer>
#include <QtGlobal>

#include "core/NativePath.h"

namespace {

void initialiseOnce() {
    static const bool done = [] {
        gst_init(nullptr, nullptr);
        GstRegistry* registry = gst_registry_get();
        // fluidsynth is the MIDI synthesiser; keep other MIDI decoders from being picked first.
        if (GstPluginFeature* wild = gst_registry_lookup_feature(registry, "wildmididec")) {
            gst_plugin_feature_set_rank(wild, GST_RANK_NONE);
            gst_object_unref(wild);
        }
        // MP3 is decoded by mpg123, so FFmpeg (and what it draws in) is loaded only for WMA.
        if (GstPluginFeature* mpg123 = gst_registry_lookup_feature(registry, "mpg123audiodec")) {
            gst_plugin_feature_set_rank(mpg123, GST_RANK_PRIMARY + 1);
            gst_object_unref(mpg123);
        }
        return true;
    }();
    (void)done;
}

// Why a path cannot be played before anything opens it: only a regular file (or a link to one)
// can be; a directory, a FIFO or a device would hold or fail the reader.
QString notPlayable(const QString& file) {
    struct stat info {};
    if (::stat(nativepath::encode(file).constData(), &info) != 0) {
        return {};  // the pipeline names what is wrong with a missing path
    }
    if (S_ISREG(info.st_mode)) {
        return {};
    }
    return S_ISDIR(info.st_mode) ? QStringLiteral("不是声音文件，而是一个文件夹：") + file
                                 : QStringLiteral("不是普通文件（管道或设备）：") + file;
}

}  // namespace

GstPlayer::GstPlayer(int openWaitMs, std::unique_ptr<DecodedSounds> decoded)
    : openWaitMs_(openWaitMs), decoded_(std::move(decoded)) {
    if (decoded_) {
        decoded_->onDecoded = [this, told = std::move(decoded_->onDecoded)](const QString& file,
                                                                            bool made) {
            if (told) {
                told(file, made);
            }
            copyEnded(file);
        };
    }
    initialiseOnce();
    noData_ = new QTimer(this);
    noData_->setSingleShot(true);
    noData_->setInterval(kNoDataMs);
    connect(noData_, &QTimer::timeout, this, [this] { checkNoData(); });
}

GstPlayer::~GstPlayer() {
    for (std::unique_ptr<SoundPipeline>& p : pipelines_) {
        p.reset();
    }
    SoundPipeline::joinStopping();
}

SoundPipeline& GstPlayer::freePipeline(TMPDeviceTypes type, const QString& file) {
    const SoundPipeline::Kind kind = SoundPipeline::kindFor(type, file);
    const int base = kind == SoundPipeline::Kind::Midi ? 2 : 0;
    for (int i = base; i < base + 2; ++i) {
        std::unique_ptr<SoundPipeline>& p = pipelines_[i];
        if (!p) {
            p = std::make_unique<SoundPipeline>(
                kind, [this](SoundPipeline& pipeline, GstMessage* message) {
                    handle(pipeline, message);
                });
        }
        if (p.get() != active_ && p.get() != standby_) {
            return *p;
        }
    }
    Q_UNREACHABLE();
}

void GstPlayer::handle(SoundPipeline& pipeline, GstMessage* message) {
    if (&pipeline != active_) {
        return;  // a prepared file keeps its error (SoundPipeline::error) for its open()
    }
    switch (GST_MESSAGE_TYPE(message)) {
        case GST_MESSAGE_ASYNC_DONE:
            // The preroll is done. The pipeline may already be on its way to playing (Play came
            // first), so its state is not asked: it would still read as changing.
            if (state_ == State::Loading || state_ == State::LoadingToPlay) {
                becameReady();
            }
            break;
        case GST_MESSAGE_EOS:
            if (!playing()) {
                return;
            }
            if (length_ < 0) {
                gint64 position = 0;
                if (gst_element_query_position(pipeline.element(), GST_FORMAT_TIME, &position)) {
                    length_ = position / GST_MSECOND;
                }
            }
            state_ = State::AtEnd;
            gst_element_set_state(pipeline.element(), GST_STATE_PAUSED);
            SoundPipeline::giveBackMemory();
            emit ended();
            break;
        case GST_MESSAGE_ERROR:
            fail(pipeline.error, pipeline.errorDetail);
            break;
        default:
            break;
    }
}

QString GstPlayer::noOutputText() {
    return QStringLiteral(
        "没有可用的声音输出设备（音箱、耳机或 HDMI 没有接好，或声音设置里没有输出）");
}

bool GstPlayer::outputLost() {
    if (SoundPipeline::outputUsable()) {
        return false;
    }
    noOutput_ = true;
    dropPrepared();  // made ready for an output that is not there
    if (silent_ != true) {
        silent_ = true;
        emit outputChanged(false);
    }
    return true;
}

bool GstPlayer::outputThere() {
    if (!noOutput_) {
        return true;
    }
    if (!SoundPipeline::outputUsable()) {
        return false;
    }
    noOutput_ = false;
    // Pipelines made while it was missing start anew, so each connects to the output now there.
    dropPrepared();
    for (std::unique_ptr<SoundPipeline>& p : pipelines_) {
        if (p.get() != active_) {
            p.reset();
        }
    }
    silent_ = false;
    emit outputChanged(true);
    return true;
}

void GstPlayer::fail(const QString& failure, const QString& detail) {
    if (state_ == State::Failed) {
        return;
    }
    QString reason = failure;
    if (outputLost()) {
        // A decoder "missing" or a stream "not negotiated" is what GStreamer says when nothing
        // can sound: the reason is the output; GStreamer's debug text stays for the log.
        reason = noOutputText();
    }
    const bool wasPlaying = playing();
    state_ = State::Failed;
    noData_->stop();
    const QString file = activeFile_;  // the name opened, not the decoded copy's
    if (active_ != nullptr) {
        active_->unload();  // a stuck file is let go without waiting for it
    }
    emit failed(file, reason, detail);
    if (wasPlaying) {
        emit ended();  // the playback has ended, as running to the end would end it
    }
}

void GstPlayer::checkNoData() {
    if (active_ != nullptr && (state_ == State::Loading || state_ == State::LoadingToPlay)) {
        fail(QStringLiteral("声音文件在 %1 秒内没有给出数据").arg(kNoDataMs / 1000));
    }
}

void GstPlayer::becameReady() {
    state_ = state_ == State::LoadingToPlay ? State::Playing : State::Ready;
    noData_->stop();
    length_ = active_->lengthMs();
    const bool silent = active_->silentOutput();
    if (silent_ != silent) {
        const bool report = silent || silent_.has_value();  // a working output is news only
        silent_ = silent;                                   // after it was missing
        if (report) {
            emit outputChanged(!silent);
        }
    }
}

void GstPlayer::prepare(const QString& file, TMPDeviceTypes type, double gainDb) {
    dropPrepared();
    if (!notPlayable(file).isEmpty() || !outputThere()) {
        return;  // nothing to get ready: open() says what is wrong with it
    }
    const QString played = source(file);
    if (decoded_ && decoded_->pending(file)) {
        awaitingCopy_ = Awaited{file, type, gainDb};  // made ready from its copy (see copyEnded)
        return;
    }
    try {
        SoundPipeline& pipeline = freePipeline(type, file);
        pipeline.load(played, gainDb);
        standby_ = &pipeline;
    } catch (const EMCIDeviceError&) {
        return;  // open() says what is wrong
    }
}

QString GstPlayer::source(const QString& file) {
    return decoded_ ? decoded_->playable(file) : file;
}

void GstPlayer::copyEnded(const QString& file) {
    if (awaitingCopy_ && awaitingCopy_->file == file) {
        const Awaited awaited = *awaitingCopy_;
        prepare(awaited.file, awaited.type,
                awaited.gainDb);  // from the copy, or the file itself without one
    }
}

void GstPlayer::dropPrepared() {
    awaitingCopy_.reset();
    if (standby_ != nullptr) {
        standby_->unload();
        standby_ = nullptr;
    }
}

void GstPlayer::open(const QString& file, TMPDeviceTypes type, double gainDb) {
    close();
    awaitingCopy_.reset();  // its copy came too late: the file plays itself
    if (const QString refusal = notPlayable(file); !refusal.isEmpty()) {
        throw EMCIDeviceError(refusal);
    }
    if (!outputThere()) {
        throw EMCIDeviceError(noOutputText());
    }
    const QString played = source(file);
    if (standby_ != nullptr && standby_->file() == played &&
        standby_->kind() == SoundPipeline::kindFor(type, file)) {
        active_ = standby_;  // made ready while the last sound played: only swapped in
        standby_ = nullptr;
        active_->freshOutput();
        // Measured since it was made ready: its first buffer has the old gain.
        active_->setGain(gainDb);
    } else {
        if (standby_ != nullptr && standby_->file() == played) {
            dropPrepared();  // made ready for another device type
        }
        SoundPipeline& pipeline = freePipeline(type, file);
        pipeline.load(played, gainDb);
        active_ = &pipeline;
    }
    activeFile_ = file;
    state_ = State::Loading;
    if (active_->settle(active_->settled() ? 0 : openWaitMs_)) {
        becameReady();
    } else if (!active_->error.isEmpty()) {
        QString text = active_->error;
        const QString detail = active_->errorDetail;
        close();
        if (outputLost()) {
            text = noOutputText();  // as in fail()
        }
        throw EMCIDeviceError(text, detail);
    } else {
        noData_->start();  // still getting ready: it plays when it is, or fails in time
    }
}

void GstPlayer::close() {
    noData_->stop();
    if (active_ != nullptr) {
        active_->unload();
        active_ = nullptr;
    }
    activeFile_.clear();
    state_ = State::Closed;
    length_ = -1;
}

void GstPlayer::play() {
    if (active_ == nullptr || state_ == State::Closed || state_ == State::Failed) {
        return;  // nothing to play
    }
    state_ = ready() ? State::Playing : State::LoadingToPlay;
    active_->setPlaying(true);
    gst_element_set_state(active_->element(), GST_STATE_PLAYING);
}

void GstPlayer::stop() {
    if (!playing()) {
        return;
    }
    state_ = state_ == State::LoadingToPlay ? State::Loading : State::Ready;
    active_->setPlaying(false);
    // Paused without waiting; an end of stream that still arrives is ignored (not playing).
    gst_element_set_state(active_->element(), GST_STATE_PAUSED);
}

void GstPlayer::rewind() {
    if (state_ == State::AtEnd) {
        state_ = State::Ready;
    }
    if (active_ == nullptr || !ready()) {
        return;  // not yet started: it is at its start
    }
    gst_element_seek_simple(active_->element(), GST_FORMAT_TIME,
                            static_cast<GstSeekFlags>(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE),
                            0);
}

qint64 GstPlayer::lengthMs() {
    if (length_ < 0 && ready()) {
        length_ = active_->lengthMs();
    }
    return std::max<qint64>(length_, 0);
}

qint64 GstPlayer::positionMs() {
    if (state_ == State::AtEnd) {
        return lengthMs();
    }
    gint64 position = 0;
    if (active_ == nullptr || !ready() ||
        !gst_element_query_position(active_->element(), GST_FORMAT_TIME, &position) ||
        position < 0) {
        return 0;
    }
    const qint64 ms = position / GST_MSECOND;
    const qint64 length = lengthMs();
    return length > 0 ? std::min(ms, length) : ms;
}
