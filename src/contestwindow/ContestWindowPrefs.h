#pragma once
// The contest window's settings as it reads them (loadPrefs), its colours,
// and the RTTY routes as data. Settings come from a hand-editable file, so
// every value out of range takes its fallback on each read; nothing is
// written back.
#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

#include "contest/framework/Contests.h"

namespace tvk::platform {
class UserDefaults;
}

namespace tvk::contest {

// ---- colours: one theme for the whole contest side

// Pure red, green (0, 0.6, 0), orange (1, 0.5, 0) and the blue of the WAE
// banners; the label colour is the palette's text colour and has no value.
QColor contestThemeColour(Colour colour);
QColor contestPurple();
// The secondary label colour (text of spots that score nothing).
QColor contestSecondaryLabelColour();

// ---- settings read by loadPrefs

struct ContestWindowPrefs {
    qint64 unitsIndex = 0;
    qint64 twiLightIndex = 0;      // 0 civil, 1 nautical, 2 astronomical
    double twiLightHeight = -6.0;  // sun elevation of that twilight
    QStringList cwMemories;        // 8, upper-cased ("C_CwMemory_201" ...)
    QStringList rttyMemories;      // 8, upper-cased ("C_RttyMemory_301" ...)
    QString exchangeStartKey;      // "C_StartExchangeKey"
    QString rttyExchangeStartKey;  // "C_Rtty_StartExchangeKey"
    bool checkNullZuTee = false;   // "C_0toT"
    bool checkLeadNullZuTee = false;  // "C_Lead_0toT"
    bool checkEinsZuAh = false;    // "C_1toA"
    bool checkNeunZuEn = false;    // "C_9toN"
    bool checkrstNeunZuEn = false; // "C_Rst9toN"
    double autoCqInterval = 2.0;   // seconds
    int rttyFontSize = 12;
    qint64 rttyInterfaceIdx = 0;
    qint64 rttyRxInterfaceIdx = 0;
    QString sdcHost = QStringLiteral("localhost");
    int sdcPort = 40100;
    bool switchPttForAudio = false;
};

ContestWindowPrefs readContestWindowPrefs(const platform::UserDefaults &defaults);

// The twilight's sun elevation and its name in the hour line.
double twilightHeightFor(qint64 twiLightIndex);
QString twilightName(qint64 twiLightIndex);

// ---- spot colours (loadColorsFromPrefs)

struct ContestSpotColours {
    // The band map's colours of a spot.
    QColor multi, newOne, dupe, noPoints;
    // Text and background pairs: multiplier, new, dupe, no points.
    QList<QColor> spotColors;
};

// The colours before any setting is read.
ContestSpotColours builtInContestSpotColours();
// "C_BandMapColorArray" (4 or more colours) and "C_Dx_SpotColorArray" (8 or
// more) unless "C_UseSystemColors4Spots"; fewer readable colours than that
// keep the band map's colours as they were and give the built-in pairs.
ContestSpotColours readContestSpotColours(platform::UserDefaults &defaults, const ContestSpotColours &current);

// ---- RTTY routes ("C_RttyInterface")

// What a route opens, observes and marks in use, while the mode pop-up shows
// "RTTY" or "PSK"; otherwise no route applies.
struct RttyRoutePlan {
    bool applies = false;           // the RTTY panel is shown (its input emptied)
    QStringList observe;            // notifications the window then observes
    bool postStartRtty = false;     // route 2: "NewRttyTextToSend" with "Start_RTTY"
    bool fldigiDelegate = false;    // fldigi reports to the window: route 1; 3 and 4 receiving by it
    bool microHamFsk = false;       // route 3 in RTTY: the microHAM device keys FSK
    bool sdcLink = false;           // route 5: the link to the SDC decoder program
};

RttyRoutePlan rttyRoutePlan(qint64 route, qint64 rxRoute, const QString &modeTitle);

// The links behind the routes; the RTTY and keyer parts of the program
// implement them. Absent links do nothing.
class RttyRouteLinks {
public:
    virtual ~RttyRouteLinks() = default;
    // The fldigi link takes the window as its contest delegate (false drops
    // it); answers false when the program has no fldigi link.
    virtual bool setFldigiContestDelegate(bool on) = 0;
    // The microHAM device, made when missing, in use for FSK with its FSK
    // port open; or no longer in use for FSK.
    virtual void setMicroHamFsk(bool on) = 0;
    virtual void connectSdc(const QString &host, int port) = 0;
    virtual void disconnectSdc() = 0;
};

// The link calls of a plan (the window posts and observes itself): the SDC
// link is dropped first, then the route's links are taken or released.
void applyRttyRoute(const RttyRoutePlan &plan, const ContestWindowPrefs &prefs, RttyRouteLinks &links);

} // namespace tvk::contest
