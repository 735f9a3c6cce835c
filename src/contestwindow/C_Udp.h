#pragma once
// What the contest window tells the other programs and the other contest
// stations about its log and its station. The program hands the window the
// network side's broadcaster; until a contest log is open, and in tests, the
// window holds the recording one, which keeps what it was told and sends
// nothing.
#include <QList>

#include "common/OneDxSpotClass.h"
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
    // The station's state for the programs that follow it.
    virtual void setQrg_1(double kHz) {}
    virtual void setMode_1(const QString &mode) {}
    virtual void setIsRunning(bool running) {}
    // Who the station is: every contact sent to the other programs carries it.
    virtual void setMyCall(const QString &call) {}
    virtual void setMyLocator(const QString &locator) {}
    virtual void setContestName(const QString &name) {}
    virtual void setOpCall(const QString &call) {}
    // The station and the heading the window shows.
    virtual void setShownStation(const QString &call) {}
    virtual void setShownDxcc(const QString &prefix) {}
    virtual void setHeadingToCountry(qint64 heading) {}
    // The band the window shows (its band pop-up's selection).
    virtual void setBandTitle(const QString &title) {}
    virtual void newDxSpot(const common::OneDxSpotClass &spot) {}
    // The rotator request for the antenna of `band`.
    virtual void turnRotorTo(qint64 azimuth, const QString &band) {}
    // The score document for the programs that show scores.
    virtual void postScore(const QString &xml) {}
};

class RecordingContestUdp : public C_Udp {
public:
    struct Event {
        enum Kind { Logged, Changed, Deleted, Blocked, Freed, Qrg, Mode, Running, Spot, Rotor, Score } kind;
        C_QsoList qsos;
        bool isRunning = false;
        qint64 number = 0;
        QString text;  // the mode, the spot's call, or the rotator's band
        double kHz = 0.0;
    };
    void newQsoLogged(const C_QsoClass &qso, bool isRunning) override { events.append({Event::Logged, {qso}, isRunning}); }
    void qsoHasChangedOld(const C_QsoClass &oldQso, const C_QsoClass &newQso) override
    {
        events.append({Event::Changed, {oldQso, newQso}, false});
    }
    void qsosWereDeleted(const C_QsoList &qsos) override { events.append({Event::Deleted, qsos, false}); }
    void blockSerialNumber(qint64 number) override { events.append({Event::Blocked, {}, false, number}); }
    void freeSerialNumber(qint64 number) override { events.append({Event::Freed, {}, false, number}); }
    void setQrg_1(double kHz) override { events.append({Event::Qrg, {}, false, 0, {}, kHz}); }
    void setMode_1(const QString &mode) override { events.append({Event::Mode, {}, false, 0, mode}); }
    void setIsRunning(bool running) override { events.append({Event::Running, {}, running}); }
    void setMyCall(const QString &call) override { myCall = call; }
    void setMyLocator(const QString &locator) override { myLocator = locator; }
    void setContestName(const QString &name) override { contestName = name; }
    void setOpCall(const QString &call) override { opCall = call; }
    void setShownStation(const QString &call) override { shownStation = call; }
    void setShownDxcc(const QString &prefix) override { shownDxcc = prefix; }
    void setHeadingToCountry(qint64 heading) override { headingToCountry = heading; }
    void setBandTitle(const QString &title) override { bandTitle = title; }
    void newDxSpot(const common::OneDxSpotClass &spot) override
    {
        events.append({Event::Spot, {}, false, 0, spot.dxCall, spot.qrg});
    }
    void turnRotorTo(qint64 azimuth, const QString &band) override
    {
        events.append({Event::Rotor, {}, false, azimuth, band});
    }
    void postScore(const QString &xml) override { events.append({Event::Score, {}, false, 0, xml}); }
    QList<Event> events;
    QString myCall, myLocator, contestName, opCall, shownStation, shownDxcc, bandTitle;
    qint64 headingToCountry = -1;
};

} // namespace tvk::contest
