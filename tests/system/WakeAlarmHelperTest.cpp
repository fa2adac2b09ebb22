/*
 * Runs the root wake-alarm helper against a scratch clock directory and checks its exit status and
 * the bytes it leaves in the wakealarm file, then checks what SystemWakeAlarm reports through its
 * callback. ScratchClock rebuilds that directory before each scenario and reads the alarm file
 * back after each run, while run starts the helper as a separate process. The SystemWakeAlarm part
 * sets TOLLVANE_WAKE_COMMAND and TOLLVANE_SHUTDOWN_COMMAND through ScopedEnv and waits for the
 * failure text.
 */
#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QProcess>

#include "EventWait.h"
#include "ScopedEnv.h"
#include "TempDir.h"
#include "system/WakeAlarm.h"

namespace {

// The root helper built with its clock directory fixed to a scratch directory: the argument
// checks and the writing, exactly as the package's helper does them to /sys/class/rtc/rtc0.
struct ScratchClock {
    // The helper run by run() must be built with this same directory, or it would find no
    // wakealarm file and answer 3 to every valid time.
    const QDir dir{QStringLiteral(TOLLVANE_SCRATCH_RTC)};
    ScratchClock() { reset(); }
    ~ScratchClock() { QDir(dir.path()).removeRecursively(); }
    // The default "\n" stands for an unset alarm, and an empty clock writes no since_epoch file,
    // so the helper finds no reading and writes the wake time with no offset.
    void reset(const QByteArray& alarm = "\n", const QByteArray& clock = {}) const {
        QDir(dir.path()).removeRecursively();
        QDir().mkpath(dir.path());
        write("wakealarm", alarm);
        if (!clock.isEmpty()) {
            write("since_epoch", clock);
        }
    }
    // ASSERT_TRUE inside this void helper returns only from write, not from the test that called
    // it.
    void write(const char* name, const QByteArray& bytes) const {
        QFile f(dir.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QByteArray alarm() const {
        QFile f(dir.filePath("wakealarm"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
    }
    // A helper that ends abnormally gives -1, which matches none of its own statuses, so such a
    // run fails every expectation.
    static int run(const QStringList& arguments) {
        QProcess helper;
        helper.start(QStringLiteral(TOLLVANE_WAKEALARM_SCRATCH), arguments);
        helper.waitForFinished(10000);
        return helper.exitStatus() == QProcess::NormalExit ? helper.exitCode() : -1;
    }
};

// Each argument must give status 2, and the alarm file must still hold the "\n" that reset wrote.
// For example, "too many digits" has 22 characters against the limit of 12, and now + 401 days
// lies past now + 400 days.
TEST(WakeAlarmHelperTest, RefusesEverythingButOneTimeWithinTheNext400Days) {
    ScratchClock rtc;
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    const QString soon = QString::number(now + 3600);
    const struct {
        const char* name;
        QStringList arguments;
    } refused[] = {
        {"nothing", {}},
        {"two arguments", {soon, soon}},
        {"text", {"tomorrow"}},
        {"an empty text", {""}},
        {"negative", {"-5"}},
        {"a sign", {"+" + soon}},
        {"a blank", {" " + soon}},
        {"hexadecimal", {"0x10"}},
        {"the past", {QString::number(now - 60)}},
        {"over 400 days", {QString::number(now + 401LL * 86400)}},
        {"too many digits", {"0000000000001700000000"}},
        {"a path", {"/etc/passwd"}},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ScratchClock::run(c.arguments), 2);
        EXPECT_EQ(rtc.alarm(), "\n");  // untouched
    }
}

// With since_epoch eight hours ahead, the helper's offset is clock - now ≈ 28800, so it writes
// wake + 28800. The tolerance of 5 covers the seconds that pass between the test reading the time
// and the helper reading it.
TEST(WakeAlarmHelperTest, ClearsThenWritesAndReadsBackInTheClocksOwnReckoning) {
    ScratchClock rtc;
    const qint64 wake = QDateTime::currentSecsSinceEpoch() + 86400;
    EXPECT_EQ(ScratchClock::run({QString::number(wake)}), 0);
    EXPECT_EQ(rtc.alarm(), QByteArray::number(wake) + "\n");

    // A clock that keeps China's local time runs eight hours ahead of UTC.
    rtc.reset("\n", QByteArray::number(QDateTime::currentSecsSinceEpoch() + 8 * 3600) + "\n");
    EXPECT_EQ(ScratchClock::run({QString::number(wake)}), 0);
    const qint64 written = rtc.alarm().trimmed().toLongLong();
    EXPECT_NEAR(written - wake, 8 * 3600, 5);

    // "0" clears the alarm: the helper writes 0 and accepts a read-back of "0".
    EXPECT_EQ(ScratchClock::run({"0"}), 0);
    EXPECT_EQ(rtc.alarm(), "0\n");

    // No clock at all.
    QDir(rtc.dir.path()).removeRecursively();
    // Without the directory, the stat of wakealarm fails, so the helper answers 3 before it writes
    // anything.
    EXPECT_EQ(ScratchClock::run({QString::number(wake)}), 3);
    EXPECT_FALSE(QFileInfo::exists(rtc.dir.path()));  // nothing created
}

// What the program is told: the replacing command's outcome, or what stands in the way.
TEST(SystemWakeAlarmTest, TheCommandGetsTheOneArgumentAndAFailureIsSaid) {
    TempDir dir;
    const struct {
        // An empty failure means the set must succeed and the callback must receive an empty
        // string.
        QByteArray command;
        const char* failure;  // empty: set
    } cases[] = {
        {"echo >'" + dir.file("asked").toUtf8() + "'", ""},
        {"exit 4; echo", "TOLLVANE_WAKE_COMMAND 的退出状态为 4"},
        {"sleep 5; echo", "TOLLVANE_WAKE_COMMAND 在 0.3 秒内没有结束"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command.toStdString());
        ScopedEnv command{"TOLLVANE_WAKE_COMMAND", c.command};
        // The sleep case's message gives 0.3 seconds, which matches the 300 passed here.
        SystemWakeAlarm alarm(300);
        EXPECT_EQ(alarm.problem(), "");
        std::optional<QString> said;
        alarm.set(1796790000, [&](const QString& failure) { said = failure; });
        // The callback runs later, so the test polls for up to 5 seconds rather than checking at
        // once.
        ASSERT_TRUE(waitUntil([&] { return said.has_value(); }, 5000));
        EXPECT_EQ(*said, QString::fromUtf8(c.failure));
    }
    // Only the first case's command writes "asked", and the file ends up holding the wake time, so
    // the command got that time as its one argument.
    EXPECT_EQ(dir.read("asked"), "1796790000\n");

    ScopedEnv noCommand{"TOLLVANE_WAKE_COMMAND", std::nullopt};
    {
        // A demonstration shutdown never sets the real clock.
        ScopedEnv shutdown{"TOLLVANE_SHUTDOWN_COMMAND", QByteArray("true")};
        // A configured shutdown command alone is enough for problem() to be non-empty and to name
        // that variable.
        EXPECT_TRUE(SystemWakeAlarm().problem().contains("TOLLVANE_SHUTDOWN_COMMAND"));
    }
    ScopedEnv shutdown{"TOLLVANE_SHUTDOWN_COMMAND", std::nullopt};
    // The second argument is a clock path that does not exist inside dir.
    SystemWakeAlarm noClock(300, dir.file("rtc0"));
    EXPECT_EQ(noClock.problem(), "没有可以定时开机的实时时钟（" + dir.file("rtc0") + "）");
    std::optional<QString> said;
    noClock.set(1796790000, [&](const QString& failure) { said = failure; });
    // With a problem present, set calls back synchronously with that same text, so no wait is
    // needed.
    EXPECT_EQ(said, noClock.problem());  // at once, nothing run
}

}  // namespace
