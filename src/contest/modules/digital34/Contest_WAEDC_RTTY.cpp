/*
 * Holds the rules of a contest that scores QSOs and QTCs together, with the country or call area
 * as its only multiplier. countryOf() works out that multiplier for both the saved QSO and the
 * typing check, so the two follow the same steps. Everything about QTCs goes through WaeQtc, which
 * reads the log for the station banner, the score and the extra Cabrillo lines. The module itself
 * writes only the first multiplier and leaves the third column to the QTC window.
 */
#include "contest/modules/digital34/Contest_WAEDC_RTTY.h"

#include "contest/engine/CabrilloWriter.h"
#include "contest/engine/Predicates.h"
#include "contest/framework/CountryResolver.h"
#include "contest/modules/core/PresetDigital.h"
#include "contest/modules/dx9/WaeQtc.h"
#include "contest/store/C_LogModel.h"

namespace tvk::contest {

using namespace engine;

ContestRules Contest_WAEDC_RTTY::rules(const Settings &)
{
    ContestRules r = presets::digital();
    r.id = {.contestName = QStringLiteral("WAEDC RTTY Contest"),
            .logTableAutoSaveName = QStringLiteral("LogTable_WAEDC_RTTY_Autosave"),
            .adifName = QStringLiteral("DARC-WAEDC-RTTY"),
            .ops = {Op::CabrilloVersion, Op::CabLists, Op::CabLocationHint, Op::MakeCabrillo}};
    r.gateOrder = GateOrder::DupeFirst;
    // The mode is not part of the key, so a second QSO with a call on the same band is a dupe.
    r.dupeKey = Key::callBand();
    r.exchange.sent = SentSpec{.counter = SerialCounter::Log, .serialWidth = 3, .pieces = {{SentPieceKind::Serial, {}}}};
    r.points = PointRule::constant(1);
    // The country is this module's own candidate; m3 is the window's QTC mark.
    r.mult[0] = MultRule{.cand = Cand{}, .scope = Scope::perBand()};
    r.waeQtcLog = true;

    r.score.claim = ClaimForm::BonusInPoints;
    r.score.claimOperation = true;
    // The points can stand in the text as the number of QSOs because each one is worth exactly 1.
    // With 100 QSOs, 50 QTCs and 40 multipliers the claim is (100 + 50) x 40 = 6000. Different QSO
    // points would make the wording false.
    r.score.lines = {ScoreLine{.text = QStringLiteral("(%lu QSOs + %lu QTCs) x %lu multipliers"),
                               .args = {{ScoreValue::Points}, {ScoreValue::Bonus}, {ScoreValue::Multipliers}}},
                     ScoreLine{.text = QStringLiteral("= %@ total points"),
                               .args = {{ScoreValue::Total, NumberStyle::Grouped}}}};
    WaeQtc::weightedStatistics(r, QStringLiteral("DX"));
    r.tables[0] = presets::digitalTable(QStringLiteral("DXCC"), QsoColumn::M1, true, WaeQtc::bands());

    // The received exchange keeps one blank before the transmitter, however long it is.
    CabrilloSpec cabrillo = presets::digitalCabrillo();
    for (CabField &f : cabrillo.fields)
        if (f.source == CabSource::NumAllRx)
            f.trailingBlank = true;
    r.cabrillo = std::optional<CabrilloSpec>(cabrillo);
    r.cabLists[size_t(CabHeader::Contest)] = {"DARC-WAEDC-RTTY"};
    r.cabLists[size_t(CabHeader::Category)] = {"SINGLE-OP LOW", "SINGLE-OP HIGH", "MULTI-OP", "CHECKLOG"};
    r.cabLists[size_t(CabHeader::Power)] = {"HIGH", "LOW"};
    r.cabLocationHint = QStringLiteral("Not applicable");

    r.divergences = {
        {QStringLiteral("fields never run together"), QStringLiteral("a received exchange that reaches its stop runs into the transmitter"),
         QStringLiteral("the received exchange is always followed by one blank")},
        {QStringLiteral("QTC mark left to the window"), QStringLiteral("a NULL m3 drops a QSO from the QTCs available"),
         QStringLiteral("m3 of stored QSOs is never written by the module; NULL counts as not yet passed on")},
        {QStringLiteral("typing check starts clean"),
         QStringLiteral("the typing check keeps the candidate of the previous call when the new one has none"),
         QStringLiteral("the candidate is cleared first, so no country of the previous call is announced")},
    };
    return r;
}

// Tries the WAE country of the call first and falls back to the entity stored in the QSO when the
// look-up gives nothing. Entities split into call areas then get the area number appended. The
// result is empty when neither source knows the station.
QString Contest_WAEDC_RTTY::countryOf(const C_QsoClass &q, Site site, bool *callArea) const
{
    // Cleared at the start, so the caller gets a definite answer on each path.
    if (callArea)
        *callArea = false;
    const std::shared_ptr<const CountryResolver> &countries = context().countries;
    // While typing the call may still be incomplete.
    QString country = countries ? countries->getWaeCountry(q.callsign, false, site != Site::Typing) : QString();
    // Without a valid entity number the stored entity text is not used.
    if (country.isEmpty() && q.adif >= 1)
        country = q.dxcc;
    if (WaeQtc::isCallAreaEntity(q.adif)) {
        if (callArea)
            *callArea = true;
        const int area = countries ? countries->getCallArea(q.callsign) : 0;
        // Entity 15 is written as "UA" whatever the look-up returned, so its area 9 becomes "UA9";
        // the other split entities keep their own country text before the number.
        country = (q.adif == 15 ? QStringLiteral("UA") : country) + QString::number(area);
    }
    return country;
}

void Contest_WAEDC_RTTY::candidates(C_QsoClass &qso, Site site) const
{
    // Clearing comes before the band test, so a QSO outside the contest bands ends with no
    // candidate, not with an old one.
    qso.pm1 = noValue();
    qso.pm2 = noValue();
    qso.pm3 = noValue();
    if (onContestBand(qso.band))
        qso.pm1 = countryOf(qso, site);
}

void Contest_WAEDC_RTTY::makeMultiInfos(C_QsoClass &qso) const
{
    // The base class has to run first: clearing m2 and m3 before it would not remove what it may
    // write there.
    RuleDrivenModule::makeMultiInfos(qso);
    // Only m1 is this module's; a new QSO has not been passed on in a QTC yet.
    qso.m2 = noValue();
    qso.m3 = noValue();
}

Banner Contest_WAEDC_RTTY::checkForDxccWhileTyping(C_QsoClass &qso)
{
    // A maritime mobile call returns without a banner even before its band is tested. For other
    // calls the country must be in pm1 before wouldCredit() is asked, since that is the candidate
    // it tests.
    qso.pm1 = noValue();
    qso.pm2 = noValue();
    if (qso.callsign.isEmpty() || qso.callsign.endsWith(QLatin1String("/MM")))
        return {};
    if (!onContestBand(qso.band))
        return {QStringLiteral("*** Band is not allowed ***"), Colour::Red};
    bool callArea = false;
    qso.pm1 = countryOf(qso, Site::Typing, &callArea);
    // A failed look-up announces nothing new.
    if (qso.pm1.isEmpty() || wouldCredit(0, qso) != std::optional<bool>(true))
        return {};
    const QString text = callArea ? QStringLiteral("*** New call area %1 ***") : QStringLiteral("*** New country %1 ***");
    return {text.arg(qso.pm1), Colour::Green};
}

// The received number has no part in the multiplier, so the typing check is simply repeated. It
// also works out pm1 afresh.
BannerReply Contest_WAEDC_RTTY::checkAfterNumRx(C_QsoClass &qso) { return checkForDxccWhileTyping(qso); }

// Answers for a whole call: a band refusal first, then a banner joining the dupe state with what
// QTCs are possible. No answer is returned for an empty call or when the dupe question fails, so a
// failed look-up is not shown as a new station. Unlike the typing check, it tests the band of
// maritime mobile stations too.
BannerReply Contest_WAEDC_RTTY::checkForCallsign(C_QsoClass &qso)
{
    if (qso.callsign.isEmpty())
        return std::nullopt;
    qso.pm1 = noValue();
    if (!qso.callsign.endsWith(QLatin1String("/MM"))) {
        const std::shared_ptr<const CountryResolver> &countries = context().countries;
        // This is the WAE country alone; call areas are not appended here.
        if (countries)
            qso.pm1 = countries->getWaeCountry(qso.callsign, false, true);
    }
    if (!onContestBand(qso.band))
        return Banner{QStringLiteral("*** Band is not allowed ***"), Colour::Red};
    const std::optional<bool> dupe = wouldBeDupe(qso);
    if (!dupe)
        return std::nullopt;
    // QTCs pass only between continents; a station of unknown continent
    // is on the own one when the log has no continent either.
    if (settings().integer(QStringLiteral("MyContinentX")) == cont2xCont(qso.cnt))
        return WaeQtc::stationBanner(*dupe, Banner{QStringLiteral("QTCs are not allowed ***"), Colour::Blue});
    return WaeQtc::stationBanner(*dupe, WaeQtc::exchangePartFor(*myLog(), qso.callsign));
}

ScoreFigures Contest_WAEDC_RTTY::score(const ScoreInputs &in) const
{
    // A store error (logged by the store) scores as an empty log.
    return RuleDrivenModule::score(WaeQtc::scoreInputs(*myLog(), in).value_or(ScoreInputs{}));
}

// Taken from the score figures and not counted separately, so it agrees with the QTC number in the
// claim.
qint64 Contest_WAEDC_RTTY::getQtcPoints() const { return scoreFigures().bonus; }

QString Contest_WAEDC_RTTY::extraCabrilloLines(const QString &myCallsign) const
{
    return WaeQtc::cabrilloLines(*myLog(), myCallsign);
}

} // namespace tvk::contest
