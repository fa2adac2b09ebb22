/*
 * Starts, prepares and stops the sounds that rows ring with. PrepareRow() records a Prepared row,
 * with a random draw for a random-music row, and asks the player to get its first file ready.
 * PlayRow() takes that up when the same row rings and otherwise drops it; it then opens the file
 * or the playlist's first tune through startSound(). KeepPrepared() carries the prepared row
 * across a reload of the table by matching it with ids ignored. PlayNextTune() continues a
 * playlist, using music_.PlayIndex as the cursor.
 */
#include "ringing/PlaybackControl.h"

#include "core/EventLog.h"
#include "core/NativePath.h"
#include "core/ProgramFolder.h"
#include "media/MidiFile.h"
#include "randommusic/RandomPlaylist.h"
#include "ringing/BellState.h"
#include "ringing/SoundGain.h"
#include "schedule/ScheduleRow.h"

PlaybackControl::PlaybackControl(TMediaPlayer& mp1, RandomPlaylist& music, BellState& state,
                                 EventLog& log, SoundGain& gain, QString programFolder)
    : mp1_(mp1),
      music_(music),
      state_(state),
      log_(log),
      gain_(gain),
      folder_(std::move(programFolder)) {}

QString PlaybackControl::missingFileText() {
    return QStringLiteral("事件提示：文件不存在，请选择正确的声音文件！");
}

QString PlaybackControl::nothingToDrawText() const {
    // An empty pool means the folder has no tunes; otherwise the draw size produced nothing.
    return music_.pool().isEmpty() ? RandomPlaylist::emptyFolderText()
                                   : QStringLiteral("随机播放数目为 0");
}

bool PlaybackControl::preparedDrawIsEmpty() const {
    return prepared_ && prepared_->draw && prepared_->draw->playlist.isEmpty();
}

QString PlaybackControl::emptyPlaylistText() const {
    return QStringLiteral("（%1）").arg(nothingToDrawText());
}

TMPDeviceTypes PlaybackControl::deviceTypeFor(const QString& field) {
    return midifile::hasMidiName(field) ? dtSequencer : dtAutoSelect;
}

QString PlaybackControl::resolve(const QString& field) const {
    return programfolder::resolve(folder_, field);
}

bool PlaybackControl::startSound(const ScheduleRow& row, const QString& file) {
    // Recorded before the open, so a NoOutput result can still name the file (testPlay uses it).
    startedFile_ = file;
    // Cleared so a failed start keeps no gain text or reason from the previous sound.
    gainText_.clear();
    noOutputReason_.clear();
    const SoundGain::Gain gain = gain_.forPlay(file);
    try {
        mp1_.Open(file, deviceTypeFor(row.sound), gain.db);
    } catch (const EMCIDeviceError& e) {
        if (mp1_.outputMissing()) {
            // Not the file's fault: the output notice says it once, the caller names the bell.
            noOutputReason_ = e.text();
            state_.setStatus(QStringLiteral("播放状态：空闲"));
            return false;
        }
        // The player's reason alone ("Stream contains no data.") does not say which sound it
        // was; the box, the log line and the hint line name the file, as a failure while
        // playing does.
        state_.setMessage(failedText(file, e.text()));
        // The rethrown error keeps the player's detail and puts the file name in front of the
        // reason.
        throw EMCIDeviceError(file + QStringLiteral(": ") + e.text(), e.detail());
    }
    gainText_ = gain.text;
    mp1_.Play();
    return true;
}

void PlaybackControl::StopBeforeNewSound() {
    if (mp1_.isOpen()) {
        mp1_.Stop();
    }
}

void PlaybackControl::StopPlayback() {
    StopBeforeNewSound();
    music_.PlayIndex = RandomPlaylist::kNoPlaylist;
}

bool PlaybackControl::fileExists(const QString& path) {
    if (!nativepath::isFile(path)) {
        state_.setMessage(missingFileText());
        log_.write(QStringLiteral("missing-file"), path);
        return false;
    }
    return true;
}

void PlaybackControl::PrepareRow(const ScheduleRow& row) {
    // Equality here includes the id; a repeated call for the same row keeps its draw instead of
    // drawing again.
    if (prepared_ && prepared_->row == row) {
        return;  // already being made ready (right after the bell before it)
    }
    DropPrepared();
    Prepared prepared{row, std::nullopt};
    QString file;
    if (row.sound != schedule::kRandomMusic) {
        file = resolve(row.sound);
    } else {
        prepared.draw = music_.drawAhead();
        if (!prepared.draw->playlist.isEmpty()) {
            file = prepared.draw->playlist.front();
        }
    }
    if (prepared.draw) {
        gain_.hurry(prepared.draw->playlist);  // the tunes after the first, measured next
    }
    prepared_ = std::move(prepared);
    // The row is recorded even when no file can be made ready, so PlayRow() still takes its draw
    // and itself reports the missing file or the empty playlist.
    if (!file.isEmpty() && nativepath::isFile(file)) {
        mp1_.Prepare(file, deviceTypeFor(row.sound), gain_.ahead(file));
    }
}

bool PlaybackControl::KeepPrepared(const std::vector<ScheduleRow>& rows) {
    if (!prepared_) {
        return false;
    }
    for (const ScheduleRow& row : rows) {
        // The copy takes the prepared id, so the comparison ignores ids; the first equal row wins
        // and gives its new id, which lets PlayRow() match it afterwards.
        ScheduleRow same = row;
        same.id = prepared_->row.id;
        if (same == prepared_->row) {
            prepared_->row.id = row.id;
            return true;
        }
    }
    return false;
}

void PlaybackControl::DropPrepared() {
    prepared_.reset();
    mp1_.DropPrepared();
}

QString PlaybackControl::failedText(const QString& file, const QString& reason) {
    return QStringLiteral("事件提示：无法播放<<<%1>>>（%2）")
        .arg(file.section(QLatin1Char('/'), -1), reason);
}

void PlaybackControl::PlaybackFailed(const QString& file, const QString& reason,
                                     const QString& detail) {
    log_.write(QStringLiteral("error"),
               file + QStringLiteral(": ") + reason +
                   (detail.isEmpty() ? QString() : QStringLiteral(" | ") + detail));
    state_.setMode(mp1_.Mode());
    state_.setStatus(QStringLiteral("播放状态：空闲"));
    state_.setMessage(failedText(file, reason));
}

PlaybackControl::Start PlaybackControl::PlayRow(const ScheduleRow& row, std::uint16_t fileIndex) {
    std::optional<RandomPlaylist::Draw> draw;
    if (prepared_ && prepared_->row == row) {
        draw = std::move(prepared_->draw);  // the prepared file is taken up by the open below
        // reset() rather than DropPrepared(), which would also discard the player's prepared file.
        prepared_.reset();
    } else {
        DropPrepared();
    }
    StopBeforeNewSound();
    // Set before the file checks, so a row whose file is missing still becomes the playlist row.
    playlistRow = row;
    QString file;
    if (row.sound != schedule::kRandomMusic) {
        file = resolve(row.sound);
        if (!fileExists(file)) {
            return Start::MissingFile;
        }
        // fileIndex defaults to kNoPlaylist, so a ring's plain file starts no playlist.
        music_.PlayIndex = fileIndex;
    } else {
        if (draw) {
            music_.adopt(std::move(*draw));
        } else {
            music_.Rebuild();
        }
        music_.PlayIndex = 0;
        if (music_.playlist().isEmpty()) {
            return Start::EmptyPlaylist;
        }
        file = music_.playlist().front();
        if (!fileExists(file)) {
            return Start::MissingFile;
        }
        // Index 0 is playing now, so the idle ticks go on from 1: with three tunes, PlayNextTune()
        // plays 1 and 2, and at 3 stops the player.
        music_.PlayIndex = 1;
    }
    return startSound(row, file) ? Start::Played : Start::NoOutput;
}

bool PlaybackControl::PlayNextTune(const ScheduleRow& row, bool ringsToday) {
    const QStringList& playlist = music_.playlist();
    if (music_.PlayIndex >= playlist.size()) {
        mp1_.Stop();  // the playlist is over
        return false;
    }
    const QString file = playlist[music_.PlayIndex];
    if (!fileExists(file)) {
        return false;  // tried again at the next idle tick
    }
    // Advanced before the ringsToday check, so on a day the row does not ring, the tune is passed
    // over without playing.
    ++music_.PlayIndex;
    if (!ringsToday) {
        return false;
    }
    return startSound(row, file);
}

void PlaybackControl::btn3Click() {
    StopPlayback();
    state_.setStatus(QStringLiteral("播放状态：空闲"));
    log_.write(QStringLiteral("stop"));
}

void PlaybackControl::testPlay(const ScheduleRow& row) {
    // Drops anything prepared, so the test opens the row's sound afresh rather than a file made
    // ready for a ring.
    DropPrepared();
    // A test play leaves the cursor at 0, not at "no playlist" as a ring does; either way no
    // tune follows a plain file.
    switch (PlayRow(row, 0)) {
        case Start::Played:
            log_.write(QStringLiteral("test-play"), mp1_.FileName() + gainText_);
            break;
        case Start::NoOutput:
            // Someone is at the PC: the box says why nothing is heard.
            throw EMCIDeviceError(startedFile_ + QStringLiteral(": ") + noOutputReason_);
        // MissingFile was already shown by fileExists(); no test-play line is logged for it or for
        // an empty playlist.
        default:
            break;
    }
}

void PlaybackControl::mp1Notify() {
    state_.setMode(mp1_.Mode());
    // The player's Notify flag is set again after each notification is handled.
    mp1_.Notify = true;
}
