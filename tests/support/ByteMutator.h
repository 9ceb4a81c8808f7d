#pragma once
// Mutants of a small valid file for the readers' mutation tests: bytes changed, dropped and
// inserted (from a set of characters that matter to the format) and the file cut short. A
// small deterministic generator, so that a failing mutant can be found again.
#include <QByteArray>

struct TByteMutator {
    quint32 state;
    QByteArray pieces; // what is put in or written over

    quint32 next()
    {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    }
    QByteArray mutate(QByteArray b, int maxEdits = 4)
    {
        const int edits = 1 + static_cast<int>(next() % static_cast<quint32>(maxEdits));
        const auto piece = [&] { return pieces.at(static_cast<qsizetype>(next() % static_cast<quint32>(pieces.size()))); };
        for (int e = 0; e < edits && !b.isEmpty(); ++e) {
            const int at = static_cast<int>(next() % static_cast<quint32>(b.size()));
            switch (next() % 4) {
            case 0: b[at] = piece(); break;
            case 1: b.remove(at, 1 + static_cast<int>(next() % 5)); break;
            case 2: b.insert(at, piece()); break;
            default: b.truncate(at); break;
            }
        }
        return b;
    }
};
