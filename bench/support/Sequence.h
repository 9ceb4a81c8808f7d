#pragma once
// A fixed linear congruential sequence: the generated bases are the same on every run and
// machine.
#include <QtGlobal>
#include <algorithm>

class Sequence {
public:
    explicit Sequence(quint64 seed) : state_(seed) {}
    int Next(int bound)
    {
        state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<int>((state_ >> 33) % static_cast<quint64>(std::max(bound, 1)));
    }

private:
    quint64 state_;
};
