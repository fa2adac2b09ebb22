// tollvane-wakealarm: sets or clears the wake alarm of the computer's real-time clock, so that a
// PC switched off in the afternoon switches itself on before the next school day's first bell.
//
// It runs as root (started through pkexec), so it trusts its caller with nothing but one number:
// it takes exactly one argument, a time in seconds since the epoch within the next 400 days, or 0
// to clear the alarm. It reads no environment variable, and it touches no other file than the two
// of the clock's directory named when it is built (the real clock's in the package, a scratch
// directory in the test build). It creates nothing.
//
// Exit status: 0 the alarm is set (or cleared) and reads back as written; 2 the argument is
// refused; 3 this computer has no real-time clock with a wake alarm; 4 the alarm could not be
// written; 5 it reads back otherwise than written.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

#ifndef TOLLVANE_RTC_DIR
#define TOLLVANE_RTC_DIR "/sys/class/rtc/rtc0"
#endif

namespace {

constexpr long long kMaxAheadSeconds = 400LL * 24 * 60 * 60;
constexpr const char* kAlarmFile = TOLLVANE_RTC_DIR "/wakealarm";
// The clock's own reading, in seconds since the epoch as if it kept UTC.
constexpr const char* kClockFile = TOLLVANE_RTC_DIR "/since_epoch";

enum Status { kDone = 0, kRefused = 2, kNoClock = 3, kWriteFailed = 4, kReadBackDiffers = 5 };

// A decimal number of at most 12 digits and nothing else: no sign, no blank, no other base.
bool parseSeconds(const char* text, long long& value) {
    const size_t length = std::strlen(text);
    if (length == 0 || length > 12) {
        return false;
    }
    value = 0;
    for (size_t i = 0; i < length; ++i) {
        if (text[i] < '0' || text[i] > '9') {
            return false;
        }
        value = value * 10 + (text[i] - '0');
    }
    return true;
}

// Reads the first line of a small file as a number; false when there is none.
bool readSeconds(const char* path, bool& empty, long long& value) {
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        return false;
    }
    char text[32] = {};
    const ssize_t got = ::read(fd, text, sizeof text - 1);
    ::close(fd);
    if (got < 0) {
        return false;
    }
    text[got] = '\0';
    text[std::strcspn(text, "\n")] = '\0';
    empty = text[0] == '\0';
    value = 0;
    return empty || parseSeconds(text, value);
}

bool writeSeconds(long long value) {
    const int fd = ::open(kAlarmFile, O_WRONLY | O_TRUNC | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        return false;
    }
    char text[32];
    const int length = std::snprintf(text, sizeof text, "%lld\n", value);
    const bool written = ::write(fd, text, static_cast<size_t>(length)) == length;
    return ::close(fd) == 0 && written;
}

}  // namespace

int main(int argc, char** argv) {
    long long wake = 0;
    if (argc != 2 || !parseSeconds(argv[1], wake)) {
        std::fprintf(stderr, "usage: tollvane-wakealarm SECONDS-SINCE-EPOCH | 0\n");
        return kRefused;
    }
    const long long now = static_cast<long long>(std::time(nullptr));
    if (wake != 0 && (wake <= now || wake > now + kMaxAheadSeconds)) {
        std::fprintf(stderr, "tollvane-wakealarm: %lld is not within the next 400 days\n", wake);
        return kRefused;
    }
    struct stat alarm {};
    if (::stat(kAlarmFile, &alarm) != 0 || !S_ISREG(alarm.st_mode)) {
        std::fprintf(stderr, "tollvane-wakealarm: no wake alarm at %s\n", kAlarmFile);
        return kNoClock;
    }
    // A clock that keeps local time (a PC that also runs Windows) runs ahead of or behind UTC by
    // the time zone's offset; the alarm is written in the clock's own reckoning, as rtcwake does.
    long long clock = 0;
    bool noReading = true;
    const long long offset =
        wake != 0 && readSeconds(kClockFile, noReading, clock) && !noReading ? clock - now : 0;
    const long long written = wake == 0 ? 0 : wake + offset;
    // A set alarm must be cleared before another can be written.
    if (!writeSeconds(0) || (wake != 0 && !writeSeconds(written))) {
        std::fprintf(stderr, "tollvane-wakealarm: cannot write %s: %s\n", kAlarmFile,
                     std::strerror(errno));
        return kWriteFailed;
    }
    bool empty = false;
    long long read = 0;
    if (!readSeconds(kAlarmFile, empty, read) ||
        (wake == 0 ? !empty && read != 0 : read != written)) {
        std::fprintf(stderr, "tollvane-wakealarm: %s does not read back as %lld\n", kAlarmFile,
                     written);
        return kReadBackDiffers;
    }
    if (wake == 0) {
        std::printf("wake alarm cleared\n");
    } else {
        std::printf("wake alarm set for %lld (the clock's %lld)\n", wake, written);
    }
    return kDone;
}
