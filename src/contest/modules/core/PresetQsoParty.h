#pragma once
// The shared shape of the US state QSO parties: in-state and out-of-state
// stations (the settings row "<XX>-Station" holding "1"), county, state and
// entity multipliers counted by mode group, and the statistics and tables
// whose rows follow the side. A party picks its choices from the parameters;
// its module still states its gate order, dupe key, scopes, statistics
// source and Cabrillo layout itself, helped by the functions here.
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <optional>

#include "contest/engine/ListFiles.h"
#include "contest/engine/Predicates.h"
#include "contest/engine/RuleParts.h"
#include "contest/engine/ScoreEngine.h"
#include "contest/framework/Contests.h"
#include "contest/framework/ModuleContext.h"
#include "contest/framework/Settings.h"
#include "contest/modules/core/RuleDrivenModule.h"
#include "contest/modules/core/Rules.h"
#include "contest/store/C_QsoClass.h"

namespace tvk::contest::presets {

struct QsoPartyParams {
    QString area;                  // "ID": the settings row "ID-Station" and the state code of a county
    QString refusal;               // the out-of-state banner for a station outside the state's entity
    qint64 homeEntity = 291;       // the entity whose stations send counties
    QStringList bands;             // the contest bands
    engine::ModeGrouping grouping = engine::ModeGrouping::CwPhoneData;
    // The dupe key beyond call, band and mode group: the received and sent
    // exchange; `emptyRxMatchesAny` for the form where a QSO without a
    // received exchange repeats any QSO of the call on the band and group.
    bool keyOnExchange = true;
    bool emptyRxMatchesAny = false;
    // With that form, a QSO without a received exchange still compares the sent one.
    bool emptyRxComparesSent = false;
    // Multiplier scopes by side.
    engine::Scope inStateScope;
    engine::Scope outOfStateScope;
    // An out-of-state station scores only a received exchange of this length (0: any).
    int outOfStateRxLength = 3;
    // Points by mode group, and the flat value of a QRP station (0: none).
    qint64 phonePoints = 1;
    qint64 cwPoints = 2;
    qint64 dataPoints = 2;
    qint64 qrpPoints = 0;
    // The two list files: the counties and (in-state) the states and provinces.
    engine::ListSpec counties;
    engine::ListSpec states;
    // Where an in-state station's state and DX entity go (multiplier 0 to 2),
    // and whether it counts counties at all.
    int stateMult = 1;
    int dxMult = 2;
    bool inStateCounties = true;
    // The typing check treats an unknown entity (0) as DX.
    bool typingEntityZeroIsDx = true;
    // A county as sent: a text of one of these lengths, or one of these words.
    QList<int> countyLengths{3};
    QStringList countyWords;
    int countyMinLength = 0;  // or any text at least this long (0: no such rule)
    // The after-exchange banner asks the county only of a station of the home entity.
    bool countyBannerNeedsHomeEntity = false;
    QString newCountyText = QStringLiteral("*** New County ***");
    QString newStateText = QStringLiteral("*** New State ***");
    // The in-state typing check's banner for a new entity ("%1": its prefix);
    // empty: none.
    QString newEntityText = QStringLiteral("*** New DXCC %1 ***");
    // What an in-state station is offered for a DX station (empty: its prefix).
    QString dxSuggestion;
    // The call check's red refusal of a mode the grouping leaves out (empty: none).
    QString modeRefusal;
    // Candidates also for modes the grouping leaves out (they are never credited).
    bool candidatesInEveryMode = true;
    // The typing check off the bands keeps the entity candidate.
    bool offBandKeepsPm3 = false;
    // An out-of-state station still gets entity and call-history suggestions.
    bool outOfStateSuggests = false;
    // Statistics: CW, data and phone columns (else CW and SSB), the widths
    // and the label of the county row.
    bool dataColumn = true;
    double bandWidth = 54;
    double cellWidth = 50;
    QString countyRow = QStringLiteral("Cnty:");

    // The county or state is the second word of a two-word exchange (num2),
    // not the whole exchange (num1).
    bool locationInNum2 = false;

    const QString &location(const C_QsoClass &qso) const { return locationInNum2 ? qso.num2Rx : qso.num1Rx; }
    bool countyShaped(const QString &text) const
    {
        return countyLengths.contains(int(text.size())) || countyWords.contains(text) ||
               (countyMinLength > 0 && text.size() >= countyMinLength);
    }
    // Whether the grouping leaves the mode out of the contest.
    bool refuses(const QString &mode) const { return !engine::modeGroup(grouping, mode).has_value(); }
};

// Whether the own station is in the state: "<area>-Station" holds "1".
bool qsoPartyInState(const Settings &settings, const QString &area);

// Texts, capabilities, statistics rows and multiplier tables by side. The
// Must parts are left to the module.
ContestRules qsoParty(const QsoPartyParams &p, bool inState);

// The dupe key the parameters describe.
engine::Key qsoPartyKey(const QsoPartyParams &p);
// The key of the typed call check: call, band, mode group and the sent
// exchange only (it looks and never decides a dupe).
engine::Key qsoPartySentKey(const QsoPartyParams &p);

// The credit rule: a mode the grouping leaves out never holds a credit.
engine::Credit qsoPartyCredit(const QsoPartyParams &p);

// A counting cell split by mode group: CW, data (every mode but CW, SSB
// and FM) and phone (SSB, FM).
struct QsoPartyModeCells {
    engine::StatCell cw, data, phone;
};
QsoPartyModeCells qsoPartyModeCells(engine::StatCell base);

// The statistics of the parties: a row per band with CW, data and phone
// QSOs, dupes and their total; a blank row and "Sum:"; then the credited
// multipliers by mode group, "Cnty:" and, in-state, "State:" and "DXCC:".
engine::StatsSpec qsoPartyStatistics(const QsoPartyParams &p, bool inState);

// A multiplier table with the columns CW, Data and SSB (a mark where the
// value is credited in that mode group), each a quarter of the width.
engine::TableSpec qsoPartyGroupTable(const QString &title, engine::QsoColumn column, bool dataColumn = true);

// The statistics of the parties that credit once per contest: a row per
// band with `cells`, a blank row, "Sum:" (the first `emptySumCells` cells
// left empty), then per label the QSOs credited with that multiplier.
engine::StatsSpec qsoPartyCountStatistics(const QStringList &bands, std::vector<engine::StatColumnSpec> columns,
                                          const std::vector<engine::StatCell> &cells, const QStringList &multLabels,
                                          int emptySumCells = 0);

// The "Worked" table of a party that credits once per contest.
engine::TableSpec qsoPartyWorkedTable(const QString &title, engine::QsoColumn column);

// The QSO line without reports: own call to 44, the sent exchange and a
// blank to 52, the call and a blank to 66, the received exchange and a
// blank; band texts above 30 MHz; " CW ", " PH " (SSB, FM), " DG ".
engine::CabrilloSpec qsoPartyNoReportCabrillo();
// The QSO line with both reports: own call to 43, the sent report to 48,
// the sent exchange and a blank to 55, the call and a blank to 69, the
// received report and a blank to 72, the received exchange; no band texts.
engine::CabrilloSpec qsoPartyReportCabrillo();

// The statistics of a party that credits once per contest with the columns
// CW, Data and SSB (`fmIsPhone`: FM counts as SSB, else as data), Dupe and
// Total, each `cellWidth` wide after the 64 of "Band".
engine::StatsSpec qsoPartyModeStatistics(const QStringList &bands, double cellWidth, const QStringList &multLabels,
                                         bool fmIsPhone = true);

// The QSO line with both reports at the columns 44, 48, 55, 69 and 73, and
// band texts from 6 m to 6 cm.
engine::CabrilloSpec qsoPartyL44Cabrillo();

// The defaults of the parties that credit each multiplier once in the whole
// contest: off the bands no points and never a dupe, the dupe key of the
// parameters (the call check compares the sent exchange only), counties
// and, in state, states and (with three multipliers) entities, their
// "Worked" tables, the statistics of `bands` at 48 and the line above.
ContestRules qsoPartyWholeLog(const QsoPartyParams &p, bool inState, int multipliers);

// The parties that credit per band: a statistics row per band of `bands`
// with the QSOs holding a credit ("Multi"; those holding only an entity
// counted up to `entityCap`, 0: all), the CW, data and phone QSOs and all
// of them, a blank row and "Sum:"; a table per multiplier with a column per
// band, the state and entity windows offered in state only.
void qsoPartyPerBandShape(ContestRules &r, const QStringList &bands, bool inState, qint64 entityCap = 0);

// The line ends in the transmitter "0" after blanks to 77; a received
// exchange that reaches 77 keeps one blank before it.
void qsoPartyTransmitterZero(engine::CabrilloSpec &cab);

// The Cabrillo header choices of a state QSO party: its contest name, modes,
// bands ("Not applicable" when empty) and stations; the operator, power and
// transmitter choices every party offers; the rest not applicable.
std::array<QStringList, engine::kCabHeaderCount> qsoPartyCabLists(const QStringList &contest, const QStringList &modes,
                                                                  const QStringList &bands,
                                                                  const QStringList &stations);

// Every band but 60, 30, 17 and 12 m.
const QStringList &qsoPartyBandsButWarc();

// The QSO line of two exchange words without reports: own call to 41, the
// sent first word to 57, the sent second word ("DX" when it is shorter than
// two characters) to 61, the call to 72, the received first word to 88, the
// received second word ("DX" when empty) to 92 and the transmitter "0".
engine::CabrilloSpec qsoPartyTwoWordCabrillo();

} // namespace tvk::contest::presets

// What the parties' modules do alike at run time.
namespace tvk::contest::qsoparty {

// A module's look-only questions the shared checks ask.
struct PartyProbe {
    std::function<std::optional<bool>(int k, const C_QsoClass &)> wouldCredit;
    std::function<BannerReply(const C_QsoClass &, const engine::Key &)> dupeOrNeeded;
};
struct PartyLists;

// A W/VE station: the United States, Alaska, Hawaii or Canada.
bool isWve(qint64 adif);

// The valid exchange codes: the counties, then (in-state) the states and
// provinces, each list read once.
struct PartyLists {
    engine::CodeList counties;
    engine::CodeList states;
    void load(const Resources *resources, const presets::QsoPartyParams &p, bool inState);
};

// The canonical state code of a received text (an alias becomes the first
// code of its group; an unlisted text stays as typed).
QString canonicalState(const PartyLists &lists, const presets::QsoPartyParams &p, const QString &text);

// The call-history suggestion of a W/VE station ("w" or "ve" table, two
// characters at least) when the operator asked for it.
std::optional<QString> cheatSuggestion(const ModuleContext &ctx, const C_QsoClass &qso);

// The list of all multipliers: counties "code  name", then in-state two
// line feeds and the states with their headings.
QString helpText(const presets::QsoPartyParams &p, const Resources *resources, bool inState);

// The bonus stations from "BonusStation": blanks removed, upper case,
// split at ","; "XXX" when the row is absent or shorter than 2.
QStringList bonusStations(const Settings &settings);

// The calls of a shipped list of bonus stations: every line that is one
// word (the heading has blanks), upper-cased; none without the file.
QStringList bonusCallsFromList(const Resources *resources, const QString &fileName);

// "Please note:" — county-line stations are logged twice.
Alert countyLineAlert();

// One party module as the shared checks see it.
struct Party {
    const presets::QsoPartyParams &p;
    bool inState;
    const PartyLists &lists;
    const ModuleContext &ctx;
    PartyProbe probe;
};

// A green `text` when `value` as candidate k would be credited in the
// QSO's scope; a mode the grouping leaves out is not looked up.
Banner newIfUncredited(const Party &party, int k, const C_QsoClass &qso, const QString &value, const QString &text);

// pm1 county (home entity, county-shaped), then in-state the entity or the
// state (the area's code for a county) in their multipliers.
void candidates(const Party &party, C_QsoClass &qso);
// Points of a QSO in the contest that is no dupe (`qrp`: the own station is QRP).
engine::Points points(const Party &party, const C_QsoClass &qso, bool qrp);
// The checks while typing, after the exchange and of the call.
Banner typingBanner(const Party &party, C_QsoClass &qso);
BannerReply afterExchangeBanner(const Party &party, C_QsoClass &qso);
BannerReply callBanner(const Party &party, C_QsoClass &qso);
std::optional<QString> suggestion(const Party &party, const C_QsoClass &qso);
bool exchangeValid(const Party &party, const C_QsoClass &qso);
// The received-exchange suggestion of the parties that answer "DX" first:
// "DX" for a station outside W/VE, the earliest stored exchange of the call,
// then the call history.
std::optional<QString> dxFirstSuggestion(const ModuleContext &ctx, const C_QsoClass &qso);
// The exchange check of the parties that take "DX": two characters at
// least; "DX" always; out of state a county, in state from a W/VE station a
// county, state or province.
bool dxWordValid(const Party &party, const C_QsoClass &qso);
// The banner after the exchange of the parties that map both through the
// state groups: a county from a home-entity (or unknown) station, else, in
// state, a state or province from a W/VE (or unknown) station.
BannerReply countyOrStateBanner(const Party &party, C_QsoClass &qso);
// The score of a party with a power factor that its lines show and multiply
// by as a whole number, while the claim takes it as read (cut towards zero).
// `scoreOf` forms the figures of the inputs given.
engine::ScoreFigures wholePowerInLines(const engine::ScoreInputs &in,
                                       const std::function<engine::ScoreFigures(const engine::ScoreInputs &)> &scoreOf);
// The same for a received location given apart from the record.
bool locationValid(const Party &party, const C_QsoClass &qso, const QString &location);

} // namespace tvk::contest::qsoparty

namespace tvk::contest {

// A party's module: its parameters and lists, its side, and the shared
// checks answered as they stand; a party overrides only what is its own.
class QsoPartyModule : public RuleDrivenModule {
public:
    void loadPrefs() override;
    Banner checkForDxccWhileTyping(C_QsoClass &qso) override;
    BannerReply checkAfterNumRx(C_QsoClass &qso) override;
    BannerReply checkForCallsign(C_QsoClass &qso) override;
    std::optional<QString> getSuggestedRxNumber(const C_QsoClass &qso) override;
    bool m1IsValidForQso(C_QsoClass &qso) override;
    std::optional<QString> help_AllMultis_1() const override;
    // The county-line note, for the parties whose rules offer it.
    std::optional<Alert> showAlertAfterStart() override;

protected:
    QsoPartyModule(const ModuleContext &ctx, Builder builder, const presets::QsoPartyParams &params);

    void candidates(C_QsoClass &qso, Site site) const override;
    engine::Points rate(const C_QsoClass &qso) const override;

    // The common start of a party's candidates: all three emptied; true when
    // nothing more is to be done (off the bands, or an out-of-state station,
    // which gets the county of a home-entity station of the county shape).
    bool startCandidates(C_QsoClass &qso) const;

    const presets::QsoPartyParams &partyParams() const { return m_params; }
    const qsoparty::PartyLists &lists() const { return m_lists; }
    bool inState() const;
    qsoparty::Party party() const;

private:
    const presets::QsoPartyParams &m_params;
    qsoparty::PartyLists m_lists;
};

} // namespace tvk::contest
