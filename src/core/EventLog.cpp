/*
 * Formats each event as a timestamp, a kind and escaped details, and hands the line to a sink,
 * which is standard error unless another is given. Once keepHistory has set a folder, each line is
 * also appended to a monthly file that toHistory keeps open. It reopens the file when the line's
 * month changes or after a failure. historyFailed reports a broken history on the sink only once,
 * until a write succeeds again. write tells the observer last, with the unescaped details.
 */
#include "core/EventLog.h"

#include <unistd.h>

#include <QDir>
#include <cstdio>

#include "core/Clock.h"
#include "core/TimeOfDay.h"

namespace {

// Flushed after every line, so a line is not left in the buffer if the program stops.
void toStderr(const QString& line) {
    const QByteArray bytes = (line + QLatin1Char('\n')).toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stderr);
    std::fflush(stderr);
}

}  // namespace

// An empty sink falls back to standard error.
EventLog::EventLog(const Clock& clock, Sink sink)
    : clock_(clock), sink_(sink ? std::move(sink) : Sink(toStderr)) {}

// A lone low surrogate from U+DC80 to U+DCFF becomes the byte it carries, so U+DCE9 is written as
// \xe9. The same code unit right after a high surrogate belongs to a real pair and is kept. Other
// control characters use their code point in hex with at least two digits, so U+2028 becomes
// \x2028.
QString EventLog::escaped(const QString& details) {
    QString out;
    out.reserve(details.size());
    for (qsizetype i = 0; i < details.size(); ++i) {
        const QChar c = details[i];
        const char16_t u = c.unicode();
        const bool afterHigh = i > 0 && details[i - 1].isHighSurrogate();
        if (u >= 0xDC80 && u <= 0xDCFF && !afterHigh) {
            // A byte of a file name that is not UTF-8 (see nativepath): shown as that byte, so
            // the line names the real file.
            out +=
                QStringLiteral("\\x%1").arg(static_cast<int>(u - 0xDC00), 2, 16, QLatin1Char('0'));
        } else if (u == '\\') {
            out += QStringLiteral("\\\\");
        } else if (u == '\n') {
            out += QStringLiteral("\\n");
        } else if (u == '\r') {
            out += QStringLiteral("\\r");
        } else if (u == '\t') {
            out += QStringLiteral("\\t");
        } else if (u < 0x20 || u == 0x7F || (u >= 0x80 && u < 0xA0) || u == 0x2028 || u == 0x2029) {
            out += QStringLiteral("\\x%1").arg(static_cast<int>(u), 2, 16, QLatin1Char('0'));
        } else {
            out += c;
        }
    }
    return out;
}

// With empty details, no trailing blank is added.
QString EventLog::line(const QString& kind, const QString& details) const {
    QString text = tod::stamp(clock_.now(), true) + QLatin1Char(' ') + kind;
    if (!details.isEmpty()) {
        text += QLatin1Char(' ') + escaped(details);
    }
    return text;
}

void EventLog::historyFailed(const QString& why) {
    // Said once until the history works again; on the log only, never into the history.
    if (!historyFailed_) {
        historyFailed_ = true;
        sink_(line(QStringLiteral("history-failed"), why));
    }
}

// The sink gets the line before the history does. The observer comes last and gets the raw
// details.
void EventLog::write(const QString& kind, const QString& details) {
    const QString text = line(kind, details);
    sink_(text);
    if (!historyFolder_.isEmpty()) {
        toHistory(text);
    }
    if (observer) {
        observer(kind, details);
    }
}

// The folder is kept even when it cannot be made, so later writes still try it and report through
// historyFailed. Names are zero-padded "yyyy-MM", so a string comparison orders them by age. With
// keepMonths 24, a file exactly 24 months old equals `oldest` and is kept; one a month older sorts
// below it and is removed.
void EventLog::keepHistory(const QString& folder, int keepMonths) {
    historyFolder_ = folder;
    QDir dir(folder);
    if (!dir.mkpath(QStringLiteral("."))) {
        historyFailed(QDir::toNativeSeparators(folder));
        return;
    }
    // Files are named by month, so the names sort by age.
    const QString oldest =
        clock_.now().date().addMonths(-keepMonths).toString(QStringLiteral("yyyy-MM"));
    for (const QString& name : dir.entryList(
             {QStringLiteral("[0-9][0-9][0-9][0-9]-[0-9][0-9].log")}, QDir::Files, QDir::Name)) {
        if (name.left(7) < oldest) {
            dir.remove(name);
        }
    }
}

// The month is the line's first seven characters, which are the start of the timestamp. A failed
// open leaves the file closed, so the next line tries again. Closing after a failed write does the
// same. Clearing historyFailed_ after a good write lets the next failure be reported again.
void EventLog::toHistory(const QString& line) {
    const QString month = line.left(7);  // "2026-12" of the line's own time
    if (month != historyMonth_ || !history_.isOpen()) {
        history_.close();
        history_.setFileName(QDir(historyFolder_).filePath(month + QStringLiteral(".log")));
        historyMonth_ = month;
        if (!history_.open(QIODevice::WriteOnly | QIODevice::Append)) {
            historyFailed(history_.fileName() + QStringLiteral(": ") + history_.errorString());
            return;
        }
    }
    const QByteArray bytes = (line + QLatin1Char('\n')).toUtf8();
    if (history_.write(bytes) != bytes.size() || !history_.flush()) {
        historyFailed(history_.fileName() + QStringLiteral(": ") + history_.errorString());
        history_.close();
        return;
    }
    historyFailed_ = false;
    ::fdatasync(history_.handle());  // on the disk before the next event, power cut or not
}
