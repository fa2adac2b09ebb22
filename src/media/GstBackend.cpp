/*
 * Forwards each back-end call to either the sound-file player or the recorder, and re-emits their
 * signals as the back end's own. Opening one side first closes the other, so at most one file is
 * open. Calls that only make sense for one side check which side is open. For example, play() does
 * nothing while a recording file is open, and stop() goes to the recorder only while it is
 * actually recording.
 */
#include "media/GstBackend.h"

GstBackend::GstBackend(int openWaitMs, std::unique_ptr<DecodedSounds> decoded)
    : player_(openWaitMs, std::move(decoded)) {
    connect(&player_, &GstPlayer::ended, this, &PlayerBackend::endOfStream);
    connect(&player_, &GstPlayer::failed, this, &PlayerBackend::playbackFailed);
    connect(&player_, &GstPlayer::outputChanged, this, &PlayerBackend::outputChanged);
    connect(&recorder_, &GstRecorder::failed, this, &PlayerBackend::recordingFailed);
    connect(&recorder_, &GstRecorder::level, this, &PlayerBackend::recordingLevel);
}

void GstBackend::open(const QString& file, TMPDeviceTypes type, double gainDb) {
    recorder_.close();
    player_.open(file, type, gainDb);
}

void GstBackend::openRecording(const QString& file) {
    player_.close();
    recorder_.open(file);
}

void GstBackend::close() {
    recorder_.close();
    player_.close();
}

void GstBackend::play() {
    if (!recorder_.isOpen()) {
        player_.play();
    }
}

void GstBackend::stop() {
    if (recorder_.recording()) {
        recorder_.stop();
    } else {
        player_.stop();
    }
}

void GstBackend::rewind() {
    player_.rewind();
}

void GstBackend::startRecording() {
    recorder_.start();
}

void GstBackend::save(const QString& file) {
    recorder_.save(file);
}

qint64 GstBackend::positionMs() {
    // While a recording file is open, the position is the recorded length, so position and length
    // read the same and grow together.
    return recorder_.isOpen() ? recorder_.lengthMs() : player_.positionMs();
}

qint64 GstBackend::lengthMs() {
    return recorder_.isOpen() ? recorder_.lengthMs() : player_.lengthMs();
}

void GstBackend::prepare(const QString& file, TMPDeviceTypes type, double gainDb) {
    player_.prepare(file, type, gainDb);
}

void GstBackend::dropPrepared() {
    player_.dropPrepared();
}
