#pragma once
// The contest window's rules for the station around it, free of widgets: the
// radio's frequency, VFO B, split and mode, the QSY auto-clear, the rating and
// colouring of spots through the contest module (look-only: the module reads
// the log, nothing is written), the cluster command lines, the WSJT-X auto
// answer, and the spot list and MemPad of the spot window.
#include <QColor>
#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <utility>
#include <mutex>
#include <optional>

#include "common/OneDxSpotClass.h"
#include "contest/store/C_QsoClass.h"
#include "contestwindow/ContestWindowPrefs.h"

namespace tvk::contest {

class Contests;

// ---- radio

// A frequency a radio may report: a number above 0 up to 300 GHz (in kHz). A
// 0 from a radio that lost its link must not move the entry (nor clear a typed call).
bool isUsableRadioFrequency(double kHz);
// A report closer than 0.01 kHz to the entry's frequency changes nothing.
bool frequencyMoved(double entryKHz, double reportedKHz);
// How far the radio may move from where the operator typed before a
// half-typed call is dropped, by the mode pop-up's title.
double qsyThreshold(const QString &mode);
// The same for VFO B: 3.5 kHz in FT8 and FT4, 1 kHz otherwise.
double vfoBQsyThreshold(const QString &mode);

struct QsyAutoClear {
    bool callFieldEmpty = true;
    bool inhibited = false;     // a spot filled the entry less than 3 s ago
    bool clearOnQsy = false;    // the application's clear-on-QSY menu item
    double lastQrgForCallInput = 0;
};
bool qsyClearsEntry(const QsyAutoClear &state, double reportedKHz, double threshold);

// The split line: 9999 empty, 9998 "Split is off", 9997 "No info about
// split", any other value the offset in kHz.
QString splitText(double value);

// A mode text from the radio as the mode pop-up takes it: PSK31 and its
// kin become "PSK"; `selectable` only for the pop-up's radio modes.
struct RadioMode {
    QString text;
    bool selectable = false;
};
RadioMode radioModeForPopup(const QString &radioMode);

// ---- spots

// A decode of WSJT-X, JTDX or STEMlab rather than a cluster spot.
bool isDigitalProgramSpot(const common::OneDxSpotClass &spot);

// The throw-away QSO a spot is rated with (never stored: rowid -1).
C_QsoClass ratingQsoForSpot(const common::OneDxSpotClass &spot, bool withPlaceholderExchange);

// Rates the spot through the module and colours it: dupe, scoring, worthless,
// then a new multiplier above all (a dupe keeps `stnWkdB4`). Look-only.
void colourContestSpot(common::OneDxSpotClass &spot, const Contests &module, const ContestSpotColours &colours,
                       bool spotIsNew);
// The same for a burst of spots (a skimmer's, or every spot of a list after
// a QSO): the questions of all of them share one reading connection of the log.
void colourContestSpots(QList<common::OneDxSpotClass> &spots, const Contests &module, const ContestSpotColours &colours,
                        bool spotsAreNew);
// The module and colours the spot windows rate with, from any thread; the
// contest window refreshes them. Without a module nothing is coloured.
class SpotRater {
public:
    void set(std::shared_ptr<Contests> module, const ContestSpotColours &colours);
    void colour(common::OneDxSpotClass &spot, bool spotIsNew) const;
    void colourAll(QList<common::OneDxSpotClass> &spots, bool spotsAreNew) const;
    // Runs fn so that the ratings it asks for share one reading connection of
    // the log (a burst of colour() calls).
    void inOneSession(const std::function<void()> &fn) const;

private:
    std::pair<std::shared_ptr<Contests>, ContestSpotColours> current() const;
    mutable std::mutex m_lock;
    std::shared_ptr<Contests> m_module;
    ContestSpotColours m_colours;
};

// Highlight colour of a WSJT-X caller: dupe colour, green when it scores,
// black for nothing, blue for a new multiplier; nothing for negative points.
std::optional<QColor> wsjtCallColour(const common::OneDxSpotClass &spot, const Contests &module,
                                     const ContestSpotColours &colours);

// ---- cluster command lines

// A call, mode or comment as it may go into a cluster command: control
// characters go (CR and LF among them), blanks are folded, the length bounded.
QString clusterSafeField(const QString &text, int maxLength);
// "dx 14025.0 DL1ABC CW \r\n" for spotting a logged QSO.
QString clusterSpotLine(double kHz, const QString &call, const QString &mode);
// "dx 14025.0 DL1ABC \r\n", only above 1800 kHz and for a call of 2 or more characters.
std::optional<QString> clusterAnnounceLine(double kHz, const QString &call);
// A QSO older than ten minutes needs the operator's consent before it is spotted.
bool spotNeedsConsent(const QDateTime &qsoTime, const QDateTime &now);

// ---- WSJT-X auto answer

struct AutoAnswerCheck {
    bool autoAnswerOn = false;
    QString modeTitle;
};
// Whether a decode is one to answer: FT4/FT8, from WSJT-X, with reply data,
// "CQ TEST" and rated new.
bool autoAnswerWanted(const AutoAnswerCheck &check, const common::OneDxSpotClass &spot);
// Takes the call into the tried list unless it was answered in the last 180 s;
// false when it was. The caller holds the list's lock.
bool claimTriedCall(QList<common::OneDxSpotClass> &triedCalls, const common::OneDxSpotClass &spot,
                    const QDateTime &now);

// ---- spot list and MemPad

// FT8 calling windows (from inclusive, to exclusive).
bool inFt8Window(double kHz);

struct SpotFilter {
    bool cw = true, data = true, phone = true, ft8 = true;
    bool usefulOnly = false;
};
bool spotPassesFilter(const common::OneDxSpotClass &spot, const SpotFilter &filter);
QList<common::OneDxSpotClass> filterSpots(const QList<common::OneDxSpotClass> &spots, const SpotFilter &filter);

// Strips the marks of the call, drops earlier spots of the same call, mode
// class and band, appends the new one.
void addOrReplaceSpot(QList<common::OneDxSpotClass> &spots, common::OneDxSpotClass spot);

// Sorts a list of the spot table or the MemPad by the column with the
// identifier `column` (a spot property): `qrg`, `dist` and `band` by number,
// `ago` by the time stamp (`timeSince1970`), the others by their text as
// the locale orders it. Equal rows keep their order.
void sortSpots(QList<common::OneDxSpotClass> &spots, const QString &column, bool ascending);

// "Now", "5 min", "1.5 h".
QString spotAgeText(double minutes);
// Sets each entry's age text and sort key; drops those older than `maxHours`.
// Answers how many went.
int ageSpots(QList<common::OneDxSpotClass> &spots, const QDateTime &now, double maxHours);

// A station of the log as a spot (band map, "C_NewDxSpot_Logged").
common::OneDxSpotClass spotOfQso(const C_QsoClass &qso, const QDateTime &when);
// The MemPad entry of the QSO being entered.
common::OneDxSpotClass memPadEntryFor(const C_QsoClass &qso, const QDateTime &now);
// A saved QSO takes its station off the MemPad (same call, band and mode).
int removeWorkedFromMemPad(QList<common::OneDxSpotClass> &memPad, const C_QsoClass &qso);

} // namespace tvk::contest
