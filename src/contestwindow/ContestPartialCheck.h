#pragma once
// The partial-call list of the contest window: the calls of the open log
// that contain what was typed, coloured by whether working them now would
// be a dupe, then the calls of the super-check-partial list (SCP.db) that
// contain it; and the SCP calls one character away from a finished call.
//
// Checks run one at a time on one worker. Each request carries a generation
// number: a request that is already outdated when its turn comes is
// skipped, and a result older than the newest request is dropped, so the
// list never shows the answer to an earlier keystroke last.
#include <QString>

#include <atomic>
#include <functional>
#include <memory>

#include "contest/store/C_QsoClass.h"
#include "contest/store/ContestLogDelegate.h"

namespace tvk::platform {
class SerialQueue;
}

namespace tvk::contest {

class C_LogModel;
class Contests;

class ContestPartialCheck {
public:
    // `scpPath`: the SCP.db to read; a missing file means no database calls.
    explicit ContestPartialCheck(QString scpPath);
    ~ContestPartialCheck();
    ContestPartialCheck(const ContestPartialCheck &) = delete;
    ContestPartialCheck &operator=(const ContestPartialCheck &) = delete;

    // Starts a check for qso.callsign; `done` runs on the main thread, only
    // when no newer check was asked for meanwhile.
    void check(const C_QsoClass &qso, std::shared_ptr<Contests> module, QString logPath,
               std::function<void(const ScpText &)> done);
    // Makes every result on its way outdated (a new log, a cleared entry).
    void cancel() { ++*m_generation; }

    // The work itself, on the caller's thread. The module rates copies of
    // the record through its look-only makePoints; nothing is written.
    static ScpText partialCalls(const C_QsoClass &qso, const Contests *module, C_LogModel *log,
                                const QString &scpPath);
    static ScpText similarCalls(const QString &call, const QString &scpPath);
    static bool callIsInScp(const QString &call, const QString &scpPath);
    // The program's SCP.db.
    static QString programScpPath();

private:
    QString m_scpPath;
    std::shared_ptr<std::atomic<quint64>> m_generation;
    std::shared_ptr<platform::SerialQueue> m_queue;
};

} // namespace tvk::contest
