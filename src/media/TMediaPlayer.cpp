/*
 * Wraps a PlayerBackend and keeps the notification contract on top of it. Play sets playPending_,
 * and endPlayback turns that into exactly one queued OnNotify, whether the sound reaches its end
 * or is stopped, closed or replaced. Each command takes the one-shot Notify through takeRequest
 * and queues its own notification only after its operation returns. open_ guards every back-end
 * call except open. Back-end signals are forwarded to the player's own signals, and failures and
 * output changes are queued.
 */
#include "media/TMediaPlayer.h"

#include <QMetaObject>

QString ModeText(int mode) {
    static const char16_t* const texts[] = {u"设备未准备好", u"停止", u"正在播放", u"正在录音",
                                            u"正在搜寻",     u"暂停", u"打开"};
    // The array follows TMPModes order, so mpOpen (6) is its last entry; any other value gives an
    // empty string.
    if (mode < 0 || mode > mpOpen) {
        return {};
    }
    return QString::fromUtf16(texts[mode]);
}

TMediaPlayer::TMediaPlayer(std::unique_ptr<PlayerBackend> backend, QObject* parent)
    : QObject(parent), backend_(std::move(backend)) {
    PlayerBackend* b = backend_.get();
    connect(b, &PlayerBackend::endOfStream, this, &TMediaPlayer::onEndOfStream);
    // Failures and output changes are delivered after the handler that caused them returns.
    connect(b, &PlayerBackend::recordingFailed, this, &TMediaPlayer::RecordingFailed,
            Qt::QueuedConnection);
    connect(b, &PlayerBackend::recordingLevel, this, &TMediaPlayer::RecordingLevel);
    connect(b, &PlayerBackend::playbackFailed, this, &TMediaPlayer::PlaybackFailed,
            Qt::QueuedConnection);
    connect(b, &PlayerBackend::outputChanged, this, [this](bool available) {
        // This is set at once, so outputMissing() is already correct while the queued
        // OutputChanged is still waiting.
        outputMissing_ = !available;
        QMetaObject::invokeMethod(
            this, [this, available] { emit OutputChanged(available); }, Qt::QueuedConnection);
    });
}

TMediaPlayer::~TMediaPlayer() {
    // Disconnecting first means nothing the back end emits while closing reaches this object as it
    // is destroyed.
    backend_->disconnect(this);
    if (open_) {
        backend_->close();
    }
}

void TMediaPlayer::requireOpen() const {
    if (!open_) {
        throw EMCIDeviceError(QStringLiteral("No MCI device open"));
    }
}

void TMediaPlayer::deliver() {
    QMetaObject::invokeMethod(this, &TMediaPlayer::OnNotify, Qt::QueuedConnection);
}

void TMediaPlayer::endPlayback() {
    // The flag makes the notification one-shot. After an end of stream, a later Stop or Close
    // finds it false and delivers nothing more.
    if (playPending_) {
        playPending_ = false;
        deliver();
    }
}

bool TMediaPlayer::takeRequest() {
    const bool armed = Notify;
    Notify = false;
    return armed;
}

void TMediaPlayer::onEndOfStream() {
    endPlayback();
}

void TMediaPlayer::Close() {
    if (!open_) {
        return;
    }
    endPlayback();
    const bool notify = takeRequest();
    // This must be asked before close(), because back-end calls are made only while a file is
    // open.
    const bool wasRecording = backend_->recording();
    backend_->close();
    open_ = false;
    if (notify) {
        deliver();
    }
    if (wasRecording) {
        emit RecordingEnded(true);
    }
}

void TMediaPlayer::Prepare(const QString& file, TMPDeviceTypes type, double gainDb) {
    prepared_ = file;
    backend_->prepare(file, type, gainDb);
}

void TMediaPlayer::DropPrepared() {
    if (!prepared_.isEmpty()) {
        prepared_.clear();
        backend_->dropPrepared();
    }
}

void TMediaPlayer::openWith(const QString& file, const std::function<void()>& operation) {
    Close();  // an open device is closed first; that close consumes an armed request
    file_ = file;
    operation();
    open_ = true;
    if (takeRequest()) {
        deliver();
    }
}

void TMediaPlayer::Open(const QString& file, TMPDeviceTypes type, double gainDb) {
    openWith(file, [&] {
        if (file == prepared_) {
            prepared_.clear();  // taken now; another file leaves it ready for later
        }
        backend_->open(file, type, gainDb);
    });
}

void TMediaPlayer::OpenRecording(const QString& file) {
    openWith(file, [&] { backend_->openRecording(file); });
}

void TMediaPlayer::Play() {
    requireOpen();
    endPlayback();  // a sound still playing is replaced
    const bool notify = takeRequest();
    // A 5000 ms file standing at 5000 ms starts again from 0.
    if (backend_->positionMs() >= backend_->lengthMs()) {
        backend_->rewind();
    }
    // playPending_ is set before play() and undone if play() throws, so a failed start leaves no
    // pending notification.
    playPending_ = true;
    try {
        backend_->play();
    } catch (...) {
        playPending_ = false;
        throw;
    }
    if (notify) {
        deliver();
    }
}

void TMediaPlayer::command(bool endsPlayback, const std::function<void()>& operation) {
    requireOpen();
    // Save passes false, so a playback still running keeps its pending notification.
    if (endsPlayback) {
        endPlayback();
    }
    const bool notify = takeRequest();
    operation();
    if (notify) {
        deliver();
    }
}

void TMediaPlayer::Stop() {
    // The open_ guard keeps recording() from being called on a closed back end; command() then
    // throws through requireOpen.
    const bool wasRecording = open_ && backend_->recording();
    command(true, [this] { backend_->stop(); });
    if (wasRecording) {
        emit RecordingEnded(false);
    }
}

void TMediaPlayer::StartRecording() {
    command(true, [this] { backend_->startRecording(); });
}

void TMediaPlayer::Save() {
    command(false, [this] { backend_->save(file_); });
}

qint64 TMediaPlayer::Position() {
    // Unlike Length, this gives 0 instead of throwing when nothing is open.
    return open_ ? backend_->positionMs() : 0;
}

qint64 TMediaPlayer::Length() {
    requireOpen();
    return backend_->lengthMs();
}

int TMediaPlayer::Mode() {
    if (!open_) {
        return mpNotReady;
    }
    // Recording is checked before playing. This method only ever returns mpNotReady, mpRecording,
    // mpPlaying or mpStopped.
    if (backend_->recording()) {
        return mpRecording;
    }
    return backend_->playing() ? mpPlaying : mpStopped;
}
