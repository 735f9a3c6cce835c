/*
 * Scores CQ-M contacts at 2 or 3 points and names the P150C country that counts as a multiplier
 * once per band. rules() leaves the candidate of multiplier 0 empty, so candidates() has to supply
 * it in pm1. Both candidates() and the typing check take the country from getP150C_Country(),
 * which keeps the banner in step with the credited multiplier. That lookup relies on adif and dxcc
 * being resolved beforehand.
 */
#include "contest/modules/dx24/Contest_CQM.h"

#include "contest/engine/CabrilloWriter.h"
#include "contest/engine/RatingEngine.h"
#include "contest/modules/core/PresetFrame9.h"

namespace tvk::contest {

using namespace engine;

namespace {

// Region codes that make a Russian call a P150C country of its own: "UA" + code …
const QStringList kCqmRegionsUa{"1N", "4P", "4S", "4U", "4W", "4Y", "6E", "6I", "6J", "6P", "6Q",
                                "6W", "6X", "6Y", "9W", "9X", "9Z", "0O", "0Q", "0W", "0Y"};
// … and "RA" + code.
const QStringList kCqmRegionsRa{"1O", "0B", "0C", "0F", "0K", "0Z"};

constexpr qint64 kCqmUkraine = 288;
constexpr qint64 kCqmAsiaticRussia = 15;
constexpr qint64 kCqmEuropeanRussia = 54;

} // namespace

const QString &Contest_CQM::fixedStationCall()
{
    // The Vienna international centre's station; the rules count it as "4U1V".
    static const QString call = QStringLiteral("4U1VIC");
    return call;
}

std::optional<QString> Contest_CQM::getSuffix(const QString &call)
{
    // at(1) and the two-character slice after it need three characters.
    if (call.size() < 3)
        return std::nullopt;
    // The second character is tried before the third: R9WA gives "9W" here, while UA9WAB has a
    // letter in this place and gets its "9W" from the test below.
    if (call.at(1).isDigit())
        return call.mid(1, 2);
    if (call.size() < 4)
        return std::nullopt;
    if (call.at(2).isDigit())
        return call.mid(2, 2);
    return std::nullopt;
}

QString Contest_CQM::getP150C_Country(const C_QsoClass &qso)
{
    const QString &call = qso.callsign;
    if (call == fixedStationCall())
        return QStringLiteral("4U1V");
    // The length is tested first because at(3) must not read past the end of a short call. UU5JA
    // has its J in the fourth place and becomes Crimea.
    if (call.size() >= 4 && qso.adif == kCqmUkraine && call.at(3) == u'J')
        return QStringLiteral("Crimea");
    if (qso.adif != kCqmAsiaticRussia && qso.adif != kCqmEuropeanRussia)
        return qso.dxcc;
    // UA9WAB has the code "9W" and becomes "UA9W"; RA0CA has "0C" and becomes "RA0C". A code in
    // neither list, such as "3A", falls through to the plain entity prefix.
    if (const std::optional<QString> region = getSuffix(call)) {
        if (kCqmRegionsUa.contains(*region))
            return QStringLiteral("UA") + *region;
        if (kCqmRegionsRa.contains(*region))
            return QStringLiteral("RA") + *region;
    }
    return qso.dxcc;
}

ContestRules Contest_CQM::rules(const Settings &s)
{
    ContestRules r = presets::frame9();
    r.id = {.contestName = QStringLiteral("CQM"), .logTableAutoSaveName = QStringLiteral("LogTable_CQM_Autosave"),
            .adifName = QStringLiteral("CQ-M"),
            .ops = {Op::CabrilloVersion, Op::CabLists, Op::CabLocationHint, Op::MakeCabrillo}};
    // A repeat is a dupe before the band is looked at; every mode scores
    // (the contest is CW and SSB, but its rules score any mode: kept).
    r.gateOrder = GateOrder::DupeFirst;
    r.dupeKey = Key::callBandMode();
    r.exchange.sent = SentSpec{.counter = SerialCounter::Log, .serialWidth = 3, .pieces = {{SentPieceKind::Serial, {}}}};

    // First match wins. Europe and Asia are one continent for a station on either.
    const qint64 own = s.integer(QStringLiteral("MyContinentX"));
    // The order of the rows decides: "/MM" must stand before the continent row, or a maritime
    // station on the own continent would get 2 instead of 3.
    r.points.rows = {{.match = {.callSuffixes = {"/MM"}}, .p1 = 3}, {.match = {.sameContinent = true}, .p1 = 2}};
    if (own == 1 || own == 5)
        r.points.rows.push_back({.match = {.continents = {"Eu", "As"}}, .p1 = 2});
    // A row without a condition matches whatever is left, so it has to stay last.
    r.points.rows.push_back({.p1 = 3});

    // The P150C country is this module's own candidate.
    r.mult[0] = MultRule{.cand = Cand{}, .scope = Scope::perBand()};
    r.scoreBoard = ScoreBoardRule{.contestName = QStringLiteral("CQ-M"),
                                  .multiNames = {QStringLiteral("country"), std::nullopt, std::nullopt},
                                  .counts = {std::vector<int>{0}, std::vector<int>{}, std::nullopt}};

    presets::frame9ModeStatistics(r, QStringLiteral("P150C"));
    r.tables[0] = TableSpec::perBand(QStringLiteral("P150C"), QsoColumn::M1, presets::sixContestBands(), 7.0);

    r.cabrillo = std::optional<CabrilloSpec>(presets::frame9Cabrillo());
    r.cabLocationHint = QStringLiteral("");
    r.cabLists[size_t(CabHeader::Contest)] = {"CQ-M"};
    r.cabLists[size_t(CabHeader::Assisted)] = {"Not applicable"};
    r.cabLists[size_t(CabHeader::Mode)] = {"MIXED", "CW", "SSB"};
    for (CabHeader h : {CabHeader::Overlay, CabHeader::Certificate, CabHeader::Time, CabHeader::Station})
        r.cabLists[size_t(h)] = {"Not applicable"};
    r.divergences = {{QStringLiteral("cabrillo-fields-apart"),
                      QStringLiteral("a long received exchange runs into the transmitter number"),
                      QStringLiteral("at least one blank stays before the transmitter number")}};
    return r;
}

void Contest_CQM::candidates(C_QsoClass &qso, Site) const
{
    // Old candidates are cleared first, so a QSO moved off the contest bands or without an entity
    // keeps no multiplier.
    qso.pm1 = qso.pm2 = qso.pm3 = noValue();
    if (onContestBand(qso.band) && qso.adif >= 1)
        qso.pm1 = getP150C_Country(qso);
}

Banner Contest_CQM::checkForDxccWhileTyping(C_QsoClass &qso)
{
    if (!onContestBand(qso.band))
        return {QStringLiteral("*** Band is not allowed ***"), Colour::Red};
    if (qso.adif < 1)
        return {};
    // Only looks: the record keeps the candidates it has.
    C_QsoClass probe = qso.copy();
    // pm1 goes into the copy because the multiplier test reads the candidate from the record it is
    // given.
    probe.pm1 = getP150C_Country(qso);
    return newMultiplierBanner(0, probe, QStringLiteral("*** New country %1 ***")).value_or(Banner{});
}

BannerReply Contest_CQM::checkForCallsign(C_QsoClass &qso)
{
    if (qso.callsign.isEmpty())
        return std::nullopt;
    if (!onContestBand(qso.band))
        return Banner{QStringLiteral("*** Band is not allowed ***"), Colour::Red};
    return dupeOrNeeded(qso, QStringLiteral("*** DUPE station ***"));
}

} // namespace tvk::contest
