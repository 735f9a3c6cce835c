#pragma once
// What the contest window tells the other programs and the other contest
// stations about its log. The network side implements it; until it is
// there the window holds the recording stand-in, which keeps what it was
// told (tests read it) and sends nothing.
#include <QList>

#include "contest/store/C_QsoClass.h"

namespace tvk::contest {

class C_Udp {
public:
    virtual ~C_Udp() = default;
    virtual void newQsoLogged(const C_QsoClass &qso, bool isRunning) = 0;
    virtual void qsoHasChangedOld(const C_QsoClass &oldQso, const C_QsoClass &newQso) = 0;
    virtual void qsosWereDeleted(const C_QsoList &qsos) = 0;
    // A serial number this station reserved or released, for the other stations.
    virtual void blockSerialNumber(qint64 number) {}
    virtual void freeSerialNumber(qint64 number) {}
};

class RecordingContestUdp : public C_Udp {
public:
    struct Event {
        enum Kind { Logged, Changed, Deleted, Blocked, Freed } kind;
        C_QsoList qsos;
        bool isRunning = false;
        qint64 number = 0;
    };
    void newQsoLogged(const C_QsoClass &qso, bool isRunning) override { events.append({Event::Logged, {qso}, isRunning}); }
    void qsoHasChangedOld(const C_QsoClass &oldQso, const C_QsoClass &newQso) override
    {
        events.append({Event::Changed, {oldQso, newQso}, false});
    }
    void qsosWereDeleted(const C_QsoList &qsos) override { events.append({Event::Deleted, qsos, false}); }
    void blockSerialNumber(qint64 number) override { events.append({Event::Blocked, {}, false, number}); }
    void freeSerialNumber(qint64 number) override { events.append({Event::Freed, {}, false, number}); }
    QList<Event> events;
};

} // namespace tvk::contest
