/*
 * Scores the contest from one rule set whose side follows the own entity: the setting MyDxccAdif
 * decides whether the station sends its fixed exchange or a serial, and whether stations outside
 * Germany are refused. The generic rule engine in the base class does the main work. The overrides
 * run around it, and the refusal test is shared by the contest gate, the multiplier candidates and
 * both call banners, so all four agree on which QSOs count.
 */
#include "contest/modules/national26/Contest_FunkTag.h"

#include "contest/engine/CreditEngine.h"
#include "contest/modules/core/PresetNational.h"

namespace tvk::contest {

using namespace engine;

namespace {

const QStringList kFunkTagBands{QStringLiteral("80m"), QStringLiteral("40m"), QStringLiteral("20m"),
                                QStringLiteral("15m"), QStringLiteral("10m")};
const QStringList kFunkTagModes{QStringLiteral("CW"), QStringLiteral("SSB")};
constexpr qint64 kFunkTagGermany = 230;

// Any own entity other than 230 puts the station on the DX side.
bool funkTagFromDx(const Settings &s) { return s.integer(QStringLiteral("MyDxccAdif")) != kFunkTagGermany; }

} // namespace

Contest_FunkTag::Contest_FunkTag(const ModuleContext &ctx) : RuleDrivenModule(ctx, &rules) {}

QString Contest_FunkTag::dokLetter(const QString &received)
{
    // The two loops trim digits from both ends and leave those in the middle. "12X3Y4" gives from
    // 2 and to 5, so the result is "X"; "123" ends with both at 3 and gives "".
    qsizetype from = 0;
    qsizetype to = received.size();
    while (from < to && received.at(from).isDigit())
        ++from;
    // The bound is from, not 0, so a text of digits alone cannot push the end below the start.
    while (to > from && received.at(to - 1).isDigit())
        --to;
    return from < to ? received.mid(from, 1) : QString();
}

ContestRules Contest_FunkTag::rules(const Settings &s)
{
    const bool fromDx = funkTagFromDx(s);
    ContestRules r = presets::national26();
    r.id.contestName = QStringLiteral("DARC FT Contest");
    // Shared with the XMAS and other German contests (their saved table layout too).
    r.id.logTableAutoSaveName = QStringLiteral("LogTable_DARC_XMAS_Autosave");
    r.id.adifName = QStringLiteral("DARC-FunkTag");
    // A German station keeps the sent exchange of the preset.
    if (fromDx)
        r.exchange.sent = presets::serialSent();
    r.gateOrder = GateOrder::DupeFirst;
    r.gate.bands = kFunkTagBands;
    r.gate.modes = kFunkTagModes;
    // A station worked on 20m in CW may be worked again on 20m in SSB, but a second CW contact
    // there is a dupe.
    r.dupeKey = Key::callBandMode();
    r.points = PointRule::constant(1);
    // Candidates only for a QSO that counts (the side's rule is the candidates hook's).
    presets::prefixDokMultipliers(r, Scope::perBand(), kFunkTagModes);
    presets::prefixDokTables(r, kFunkTagBands, 6);
    // The line ends at the received exchange: no filling, no transmitter.
    r.cabrillo = std::optional<CabrilloSpec>(presets::nationalCabrillo(0, false));
    r.cabLists[size_t(CabHeader::Contest)] = {"DARC-FUNKTAG"};
    r.cabLists[size_t(CabHeader::Operator)] = {"SINGLE-OP", "CHECKLOG"};
    r.cabLists[size_t(CabHeader::Mode)] = {"MIXED", "CW", "PHONE"};
    r.cabLists[size_t(CabHeader::Band)] = {"ALL"};
    r.cabLists[size_t(CabHeader::Power)] = {"LOW"};
    r.cabLocationHint = fromDx ? QStringLiteral("DX") : QStringLiteral("DOK or NM");
    return r;
}

bool Contest_FunkTag::refusedAbroad(const C_QsoClass &qso) const
{
    return funkTagFromDx(settings()) && qso.adif != kFunkTagGermany;
}

// The rules alone don't know the refusal, so it is added to the gate here. Without it a DX
// station's QSO with a third country would still count.
bool Contest_FunkTag::inContest(const C_QsoClass &qso) const
{
    return RuleDrivenModule::inContest(qso) && !refusedAbroad(qso);
}

void Contest_FunkTag::candidates(C_QsoClass &qso, Site site) const
{
    // The base must run first: it fills pm1 and pm2, which the steps below then clear or shorten.
    RuleDrivenModule::candidates(qso, site);
    if (refusedAbroad(qso)) {
        qso.pm1 = noValue();
        qso.pm2 = noValue();
        return;
    }
    // The rule delivers the whole DOK, but the multiplier is its letter, so "P37" becomes "P". A
    // DOK of digits alone gives no multiplier.
    if (!qso.pm2.isEmpty()) {
        const QString letter = dokLetter(qso.pm2);
        qso.pm2 = letter.isEmpty() ? noValue() : letter;
    }
}

Banner Contest_FunkTag::checkForDxccWhileTyping(C_QsoClass &qso)
{
    // One typed character is too little to judge the entity, so the refusal waits for the second.
    if (qso.callsign.size() >= 2 && onContestBand(qso.band) && refusedAbroad(qso)) {
        qso.pm1 = noValue();
        qso.pm2 = noValue();
        return {QStringLiteral("*** QSOs to DL only ***"), Colour::Red};
    }
    return RuleDrivenModule::checkForDxccWhileTyping(qso);
}

BannerReply Contest_FunkTag::checkForCallsign(C_QsoClass &qso)
{
    if (!qso.callsign.isEmpty() && onContestBand(qso.band) && refusedAbroad(qso))
        return Banner{QStringLiteral("*** QSOs to DL only ***"), Colour::Red};
    return RuleDrivenModule::checkForCallsign(qso);
}

BannerReply Contest_FunkTag::checkAfterNumRx(C_QsoClass &qso)
{
    // The first character as received (digits not stripped), on any band and mode.
    if (qso.numAllRx.size() < 2 || qso.adif != kFunkTagGermany || qso.numAllRx == QLatin1String("NM"))
        return Banner{};
    return national::newUnlessHeld(*context().store, QStringLiteral("m2"), qso.numAllRx.left(1), qso, true,
                                   QStringLiteral("*** New DOK ***"));
}

// No answer from the segment helper means no warning.
bool Contest_FunkTag::frequencyOutOfContest(double kHz, const QString &mode) const
{
    // A warning inside the segments the contest keeps free; other modes never.
    return national::inModeSegments(kHz, mode, {{3560, 3800}, {7040, 7200}, {14060, 14350}},
                                    {{3650, 3700}, {7080, 7140}, {14100, 14125}, {14280, 14350}, {21350, 21450},
                                     {28225, 28400}})
        .value_or(false);
}

} // namespace tvk::contest
