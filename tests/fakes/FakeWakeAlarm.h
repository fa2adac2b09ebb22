#pragma once

#include <vector>

#include "system/WakeAlarm.h"

// Remembers the alarms it is asked to set; never touches a clock.
struct FakeWakeAlarm : WakeAlarm {
    void set(qint64 secondsSinceEpoch, std::function<void(const QString&)> done) override {
        asked.push_back(secondsSinceEpoch);
        done(failure);
    }
    QString problem() const override { return missing; }
    std::vector<qint64> asked;
    QString failure;  // what setting it meets; empty: it is set
    QString missing;  // what problem() says
};
