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
};

class RecordingContestUdp : public C_Udp {
public:
    struct Event {
        enum Kind { Logged, Changed, Deleted } kind;
        C_QsoList qsos;
        bool isRunning = false;
    };
    void newQsoLogged(const C_QsoClass &qso, bool isRunning) override { events.append({Event::Logged, {qso}, isRunning}); }
    void qsoHasChangedOld(const C_QsoClass &oldQso, const C_QsoClass &newQso) override
    {
        events.append({Event::Changed, {oldQso, newQso}, false});
    }
    void qsosWereDeleted(const C_QsoList &qsos) override { events.append({Event::Deleted, qsos, false}); }
    QList<Event> events;
};

} // namespace tvk::contest
