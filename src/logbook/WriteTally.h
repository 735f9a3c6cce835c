#pragma once
#include <QString>

namespace tvk::logbook {

// What a batch of writes came to (QSL marks, credits, recalculations): how
// many were to be stored, how many were, and why the others were not.
struct WriteTally {
    qint64 tried = 0;
    qint64 stored = 0;
    QString failure;  // in words for the user; empty when every write was stored
    bool complete() const { return stored >= tried && failure.isEmpty(); }
    void add(const WriteTally &o)
    {
        tried += o.tried;
        stored += o.stored;
        if (failure.isEmpty())
            failure = o.failure;
    }
};

} // namespace tvk::logbook
