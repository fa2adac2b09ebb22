#pragma once

#include <QString>
#include <optional>

// What a restarted program takes up after a crash: whether automatic ringing was on, the window
// hidden, and the start-up over. Kept in a small file beside the single-instance lock, written at
// each change (rarely: a click, a hide, the end of the start-up), read only by a program the
// supervisor started again. A crash before the start-up was over goes through it again.
struct ResumeState {
    bool ringing = false;
    bool hidden = false;
    bool started = true;  // the start-up (tune, ringing switched on by itself) was over

    static QString defaultFile();
    // Nothing when the file is missing or not of this form.
    static std::optional<ResumeState> load(const QString& file);
    bool save(const QString& file) const;
};
