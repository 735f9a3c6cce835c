#pragma once
// Resolving the call signs of logged QSOs again at their own dates and
// rewriting entity prefix, zones, continent and entity number where the new
// answer differs. The resolver sits above the logbook and is handed in.
// All rewrites of one run are stored in one transaction: a cancelled or
// failed run leaves the logbook as it was.
#include <QDateTime>
#include <QList>
#include <QString>

#include <atomic>
#include <functional>

#include "logbook/QsoClass.h"

namespace tvk::logbook {

class LogModel;

// The answer of the resolver for one call at one date.
struct DxccAnswer {
    qint64 adif = 0;   // negative only for an own-list answer of an invalid operation
    QString prefix;    // entity prefix ("??" when unknown)
    qint64 cq = 0;
    qint64 itu = 0;
    QString cnt;
    bool valid = true;  // the operation is valid at that date
};

class DxccResolver {
public:
    virtual ~DxccResolver() = default;
    virtual DxccAnswer resolve(const QString &call, const QDateTime &date) = 0;
};

// An entity whose worked/confirmed summary needs renewing.
struct RecalcEntity {
    qint64 adif = 0;
    QString dxcc;
    bool operator==(const RecalcEntity &o) const = default;
};

class DxccRecalculation {
public:
    struct Callbacks {
        std::function<void(const QString &)> report;               // report lines as they arise
        std::function<void(qint64 done, qint64 total)> progress;   // every 100 QSOs, and the total at start
        const std::atomic<bool> *cancel = nullptr;                 // set to stop; nothing is written then
    };
    struct Result {
        bool wholeLog = false;
        bool cancelled = false;
        bool ok = false;          // the rewrites were stored (or none were needed)
        QString error;            // why nothing was stored
        qint64 total = 0;         // QSOs looked at
        qint64 entityChanged = 0; // QSOs that moved to another entity
        qint64 validityChanged = 0;
        qint64 rowsWritten = 0;
        // Selection: the entities its QSOs left or joined. Whole log: every entity seen.
        QList<RecalcEntity> entitiesToRenew;
    };

    // An empty selection means the whole logbook (read in date order).
    static Result run(LogModel &log, DxccResolver &resolver, const QsoList &selection, const Callbacks &cb);

    // "%@ from: %@ to: %@\n" with the call cut or padded to 15 and the old prefix to 7 characters.
    static QString changeLine(const QString &call, const QString &oldPrefix, const QString &newPrefix);

    // Renews the stored worked/confirmed summaries the run touched.
    static void renewSummaries(LogModel &log, const Result &result);
};

} // namespace tvk::logbook
