/*
 * Holds the WAV file to record into and its header's format, and builds a new WavCapture at each
 * start(). recorded_ becomes true only when stop() ends a capture that was running. That flag is
 * what save() later checks.
 */
#include "media/GstRecorder.h"

#include "media/TMediaPlayer.h"

GstRecorder::~GstRecorder() {
    close();
}

void GstRecorder::open(const QString& file) {
    close();
    format_ = media::emptyRecordingFormat(file);
    if (!format_) {
        throw EMCIDeviceError(QStringLiteral("不是可以录音的 WAV 文件：") + file);
    }
    target_ = file;
}

void GstRecorder::close() {
    if (recording()) {
        capture_->abandon();  // closed while recording: the recording was given up
    }
    capture_.reset();
    target_.clear();
    format_.reset();
    recorded_ = false;
}

void GstRecorder::start() {
    if (!isOpen()) {
        throw EMCIDeviceError(QStringLiteral("该设备不能录音"));
    }
    // Each start makes a fresh capture into the same target, and recorded_ is cleared first, so an
    // earlier take no longer counts as saveable.
    capture_ = std::make_unique<WavCapture>(target_, *format_);
    capture_->failed = [this](const QString& reason) { emit failed(reason); };
    capture_->level = [this](double peakDb) { emit level(peakDb); };
    recorded_ = false;
    capture_->start();
}

void GstRecorder::stop() {
    if (recording()) {
        capture_->stop();
        recorded_ = true;
    }
}

void GstRecorder::save(const QString& file) {
    stop();
    // Nothing is written here, because the capture already wrote into target_. Only the same file
    // name after a finished recording passes.
    if (!recorded_ || file != target_) {
        throw EMCIDeviceError(QStringLiteral("没有可以保存的录音"));
    }
}

bool GstRecorder::recording() const {
    return capture_ && capture_->running();
}

qint64 GstRecorder::lengthMs() const {
    return capture_ ? capture_->recordedMs() : 0;
}
