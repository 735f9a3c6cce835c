/*
 * Reuses the grid exchange frame, statistics, dupe probe and new-grid banner of the January VHF
 * module for two bands, without its W/VE condition. The main difference is the multiplier: it
 * counts per band and per sent grid, and candidates() takes it from the received locator instead
 * of a rule field. The scope in rules() and the query behind checkAfterNumRx() both include the
 * sent grid and have to stay in step.
 */
#include "contest/modules/vhf35/Contest_CQWW_VHF.h"

#include "contest/engine/Predicates.h"
#include "contest/engine/RatingEngine.h"
#include "contest/modules/vhf35/Contest_ARRL_January_VHF.h"

namespace tvk::contest {

using namespace engine;

namespace {

const QStringList kCqwwVhfBands{"6m", "2m"};

} // namespace

ContestRules Contest_CQWW_VHF::rules(const Settings &)
{
    ContestRules r = Contest_ARRL_January_VHF::gridExchangeRules();
    r.id.adifName = QStringLiteral("CQ-VHF");
    r.caps.useGridMap = false;
    r.gate.bands = kCqwwVhfBands;
    r.points.rows = {{.match = {.bands = {QStringLiteral("6m")}}, .p1 = 1},
                     {.match = {.bands = {QStringLiteral("2m")}}, .p1 = 2}};
    // Candidates come from the hook; the scope holds the sent grid.
    r.mult[0] = MultRule{.cand = Cand{}, .scope = Scope{.num1tx = true}};
    Contest_ARRL_January_VHF::gridStatistics(r, kCqwwVhfBands);
    r.tables[0] = TableSpec::perBand(QStringLiteral("Grid"), QsoColumn::M1, kCqwwVhfBands, 10);
    // The fallback is DG here, so FT8 needs no pair of its own, but SSB does; in the ARRL layout
    // it is the other way round.
    r.cabrillo = std::optional<CabrilloSpec>(Contest_ARRL_January_VHF::gridCabrillo(
        CabBandTexts::WordsUpTo6cm,
        {{QStringLiteral("CW"), QStringLiteral(" CW ")}, {QStringLiteral("RTTY"), QStringLiteral(" RY ")},
         {QStringLiteral("FM"), QStringLiteral(" FM ")}, {QStringLiteral("SSB"), QStringLiteral(" PH ")}},
        QStringLiteral(" DG ")));
    r.cabLists[size_t(CabHeader::Contest)] = {"CQ-VHF"};
    r.cabLists[size_t(CabHeader::Operator)] = {"SINGLE-OP", "ROVER", "HILLTOPPER", "MULTI-OP", "CHECKLOG"};
    r.cabLists[size_t(CabHeader::Band)] = {"ALL", "6M", "2M"};
    r.cabLists[size_t(CabHeader::Power)] = {"HIGH", "QRP"};
    r.divergences = {
        {QStringLiteral("square"), QStringLiteral("the received text of any length is the grid"),
         QStringLiteral("the first four characters of a valid locator; anything else is no grid")},
        {QStringLiteral("live-key-recount"), QStringLiteral("the full recount of the grids changes nothing"),
         QStringLiteral("it credits again by grid, band and sent grid, as a new QSO is credited")},
        {QStringLiteral("kept-texts"), QStringLiteral("\"ROVER\" and \"HILLTOPPER\" among the operator categories"),
         QStringLiteral("kept")},
    };
    return r;
}

void Contest_CQWW_VHF::candidates(C_QsoClass &qso, Site) const
{
    // The base is not called, so the old candidates are cleared here; on a band outside the
    // contest they stay empty.
    qso.pm1 = qso.pm2 = qso.pm3 = noValue();
    if (onContestBand(qso.band))
        qso.pm1 = squareOf(qso.num1Rx);
}

Banner Contest_CQWW_VHF::checkForDxccWhileTyping(C_QsoClass &qso)
{
    // The band is the only test, as anyone may work anyone.
    if (onContestBand(qso.band))
        return {};
    qso.pm1 = qso.pm2 = noValue();
    return {QStringLiteral("*** Band is not allowed ***"), Colour::Red};
}

BannerReply Contest_CQWW_VHF::checkForCallsign(C_QsoClass &qso)
{
    if (qso.callsign.isEmpty())
        return std::nullopt;
    if (!onContestBand(qso.band))
        return Banner{QStringLiteral("*** Band is not allowed ***"), Colour::Red};
    // The probe carries the grids as typed, so the dupe test already works before the exchange is
    // split.
    const auto [probe, key] = Contest_ARRL_January_VHF::gridDupeProbe(qso);
    return dupeOrNeeded(probe, QStringLiteral("*** DUPE station ***"), key);
}

BannerReply Contest_CQWW_VHF::checkAfterNumRx(C_QsoClass &qso)
{
    // Passes the square, not the raw text: while it is incomplete, as with "FN3", the grid is
    // empty and no banner appears.
    return Contest_ARRL_January_VHF::newGridBanner(*context().store, qso, squareOf(qso.numAllRx), true);
}

// Tests the text as typed and, unlike the January module, leaves the locator of the QSO alone.
bool Contest_CQWW_VHF::m1IsValidForQso(C_QsoClass &qso) { return locatorHasForm(qso.numAllRx, LocatorForm::Four); }

} // namespace tvk::contest
