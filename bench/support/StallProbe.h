#pragma once
// How long a window could not answer: a timer every 5 ms notes the longest gap between two
// turns of the event loop while it runs.
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <algorithm>

// The longest gap between two turns of the event loop since it was made or restarted.
class TStallProbe {
public:
    TStallProbe()
    {
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            const qint64 now = clock_.nsecsElapsed();
            if (now - last_ > worst_) {
                worst_ = now - last_;
                worstAt_ = last_;
            }
            last_ = now;
        });
        clock_.start();
        last_ = 0;
        timer_.start();
    }
    double WorstSeconds() const { return double(std::max(worst_, clock_.nsecsElapsed() - last_)) / 1e9; }
    // Seconds on the probe's clock.
    double Now() const { return double(clock_.nsecsElapsed()) / 1e9; }
    // When (seconds on the probe's clock) the worst gap began.
    double WorstAt() const { return double(worstAt_) / 1e9; }
    void Restart() { worst_ = 0; last_ = clock_.nsecsElapsed(); }

private:
    QTimer timer_;
    QElapsedTimer clock_;
    qint64 last_ = 0;
    qint64 worst_ = 0;
    qint64 worstAt_ = 0;
};
