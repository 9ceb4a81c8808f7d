#pragma once
// Content fingerprints of elements: a strong hash over an exact serialisation of every
// stored field, list and line list (the same field tables the exact copy walks). Two
// elements with equal fingerprints hold the same content, so a frozen copy of one stands
// for the other.
#include "model/ModelFwd.h"

#include <QCryptographicHash>
#include <array>
#include <string>

namespace Snapshot {

using TDigest = std::array<char, 32>;

// Where a task's links stood when its fingerprint was taken: the position of its query
// case in its base's Facts and of its base in the open-base list, -1 when not there.
struct TTaskPlace {
    int QueryCase = -1;
    int Base = -1;
};

class TDigester {
public:
    TDigester();

    // For every class ExactCopy handles.
    template <class T>
    TDigest Of(const T& element);
    TDigest OfTask(const TTask& task, const TTaskPlace& place);

private:
    TDigest finish();

    std::string buffer_; // reused: one element after another
    QCryptographicHash hash_;
};

} // namespace Snapshot
