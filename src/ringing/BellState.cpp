/*
 * Keeps the bell's shown state and emits a signal only when a shown value really changes. Plain
 * fields go through update(), which compares, stores and emits. The hint line is fed by several
 * setters: hint() picks the source with priority, and hintMayHaveChanged() compares the result
 * with shownHint_ before emitting. The start-up counter runs down through startupTick() and is
 * pushed below kStartupMoment by endStartup().
 */
#include "ringing/BellState.h"

#include "core/SecondSequence.h"
#include "media/TMediaPlayer.h"

void BellState::setMode(int mode) {
    // mode_ starts empty, so the first reported mode always counts as a change.
    const bool changed = mode_ != mode;
    mode_ = mode;
    if (changed) {
        emit modeChanged(modeText());
    }
}

QString BellState::modeText() const {
    return mode_ ? ModeText(*mode_) : QString();
}

void BellState::lookAt(qint64 rowId) {
    lookedAt_ = rowId;
    emit lookingAt(rowId);
}

void BellState::startupTick() {
    // Stops at kStartupMoment: from 16, four ticks give 15, 14, 13 and 12, and the counter then
    // waits at 12 until endStartup().
    if (startupWaiting()) {
        --startup_;
    }
}

void BellState::endStartup() {
    if (!startupOver()) {
        // 11 is below kStartupMoment, so waiting and due both turn false; the guard lets
        // startupEnded fire only once.
        startup_ = kStartupMoment - 1;
        emit startupEnded();
    }
}

QString BellState::countdownText(int seconds, const QString& event) {
    return QStringLiteral("事件提示：%1 秒钟后播放<<<%2>>>音乐").arg(seconds).arg(event);
}

void BellState::setNear(const QDateTime& at, const QString& name, const QDateTime& now) {
    nearAt_ = at;
    nearName_ = name;
    updateCountdown(now);
}

void BellState::updateCountdown(const QDateTime& now) {
    if (!nearAt_) {
        return;
    }
    // Counted from the event's own second, so the number is exact and never below zero,
    // whatever the order of the two timers within a second.
    countdown_ =
        std::max<int>(0, static_cast<int>(SecondSequence::wholeSecond(now).secsTo(*nearAt_)));
    hintMayHaveChanged();
}

void BellState::setNearNote(const QString& note) {
    nearNote_ = note;
    hintMayHaveChanged();
}

void BellState::clearNear() {
    nearNote_.clear();
    nearAt_.reset();
    countdown_ = 0;
    hintMayHaveChanged();
}

template <typename T, typename Arg>
void BellState::update(T& field, const T& value, void (BellState::*changed)(Arg)) {
    if (field != value) {
        field = value;
        emit(this->*changed)(field);
    }
}

void BellState::setRinging(bool on) {
    update(ringing_, on, &BellState::ringingChanged);
}

void BellState::setClockText(const QString& text) {
    update(clock_, text, &BellState::clockTextChanged);
}

void BellState::setDateText(const QString& text, bool plain) {
    if (date_ != text || datePlain_ != plain) {
        date_ = text;
        datePlain_ = plain;
        emit dateTextChanged(text, plain);
    }
}

void BellState::setClockNote(const QString& note) {
    update(clockNote_, note, &BellState::clockNoteChanged);
}

void BellState::setStatus(const QString& text) {
    update(status_, text, &BellState::statusChanged);
}

QString BellState::hint() const {
    if (nearAt_) {
        // Example: 5 seconds left to "X" gives "事件提示：5 秒钟后播放<<<X>>>", followed by any note.
        return countdownText(countdown_, nearName_) + nearNote_;
    }
    if (message_) {
        return *message_;
    }
    if (outputMissing_) {
        return *outputMissing_;
    }
    return nextEvent_;
}

void BellState::setNextEvent(const QString& text) {
    nextEvent_ = text;
    // Naming the next event retires any older message, so message_ only outranks the event it was
    // given after.
    message_.reset();
    hintMayHaveChanged();
}

void BellState::setMessage(const QString& text) {
    message_ = text;
    hintMayHaveChanged();
}

void BellState::setOutputMissing(bool missing, const QString& text) {
    if (missing) {
        outputMissing_ = text;
    } else {
        outputMissing_.reset();
    }
    // Set even when the output is back, so the notice about it shows until the next event is
    // named.
    message_ = text;  // said at once, over the next event's name
    hintMayHaveChanged();
}

void BellState::hintMayHaveChanged() {
    QString now = hint();
    // shownHint_ starts equal to nextEvent_, so no signal fires until a source differs.
    if (now != shownHint_) {
        shownHint_ = std::move(now);
        emit hintChanged(shownHint_);
    }
}
