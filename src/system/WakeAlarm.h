#pragma once

#include <QString>
#include <functional>

// The real-time clock's wake alarm: the time at which a switched-off PC switches itself on.
class WakeAlarm {
  public:
    virtual ~WakeAlarm() = default;
    // Sets the alarm (`secondsSinceEpoch`), or clears it (0). `done` is told once: with an empty
    // text when the alarm is set, else why not; perhaps later, never holding the caller long.
    virtual void set(qint64 secondsSinceEpoch,
                     std::function<void(const QString& failure)> done) = 0;
    // Why this PC cannot set the alarm at all (no clock, no helper); empty when it may.
    virtual QString problem() const = 0;
};

// The real one: the command in TOLLVANE_WAKE_COMMAND when that is set (for tests and machines
// without a clock: it is given the one argument, waited for at most kCommandMs and refused when
// it exits with another status than 0), else the package's helper run as root through pkexec.
// A demonstration shutdown (TOLLVANE_SHUTDOWN_COMMAND set) never sets the real clock.
class SystemWakeAlarm : public WakeAlarm {
  public:
    static constexpr int kCommandMs = 10000;
    explicit SystemWakeAlarm(int commandMs = kCommandMs, QString clockDir = kClockDir)
        : commandMs_(commandMs), clockDir_(std::move(clockDir)) {}

    void set(qint64 secondsSinceEpoch, std::function<void(const QString&)> done) override;
    QString problem() const override;

    static inline const QString kClockDir = QStringLiteral("/sys/class/rtc/rtc0");
    // What the helper's exit status means.
    static QString helperStatusText(int status);

  private:
    int commandMs_;
    QString clockDir_;
};
