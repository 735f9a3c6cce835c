/*
 * Runs a contest between Europe and the rest of the world, in which traffic reports (QTCs) add to
 * the points. Which side the log is on decides the permitted partners, the kind of multiplier and
 * the wording of the banners. The rule table leaves the country candidate blank, and candidates()
 * fills it through countryOf(). Refusals, candidates and scoring rest on the same two tests,
 * contest band and right side. QTC work and the score's inputs go through WaeQtc, which reads the
 * log store.
 */
#include "contest/modules/dx9/Contest_WAEDC.h"

#include "contest/engine/CabrilloWriter.h"
#include "contest/framework/CountryResolver.h"
#include "contest/modules/core/PresetFrame9.h"
#include "contest/modules/dx9/WaeQtc.h"
#include "contest/store/C_LogModel.h"

namespace tvk::contest {

using namespace engine;

namespace {

// Gate and multiplier table take their bands from the list the QTC code uses, so they cannot drift
// apart.
const QStringList &waedcBands() { return WaeQtc::bands(); }

} // namespace

ContestRules Contest_WAEDC::rules(const Settings &s)
{
    // This function is static and has only the settings handed to it, so it repeats the test of
    // the member meIsEU(); change both together.
    const bool meIsEU = s.integer(QStringLiteral("MyContinentX")) == 1;
    ContestRules r = presets::frame9();
    r.id = {.contestName = QStringLiteral("WAEDC RTTY Contest"),
            .logTableAutoSaveName = QStringLiteral("LogTable_WAEDC_Autosave"),
            .adifName = QStringLiteral("DARC-WAEDC-SSB"),
            .ops = {Op::CabrilloVersion, Op::CabLists, Op::CabLocationHint, Op::MakeCabrillo, Op::SbName,
                    Op::SbMultiNames, Op::SbMultiCounts}};
    r.gate.bands = waedcBands();
    r.gateOrder = GateOrder::DupeFirst;
    r.dupeKey = Key::callBand();
    r.exchange.sent = SentSpec{.counter = SerialCounter::Log, .serialWidth = 3, .pieces = {{SentPieceKind::Serial, {}}}};
    // The side rule and the band gate are inContest; a QSO in the contest scores 1.
    r.points = PointRule::constant(1);
    // The country is this module's own candidate; m3 is the window's QTC mark.
    r.mult[0] = MultRule{.cand = Cand{}, .scope = Scope::perBand()};
    r.waeQtcLog = true;

    // QTC points are the bonus, added to the QSO points before multiplying;
    // the multipliers are weighted by band in the score hook.
    r.score.claim = ClaimForm::BonusInPoints;
    r.score.claimOperation = true;
    // The first figure is labelled QSOs but filled with points, which is right only while each QSO
    // scores 1. With 300 points, 200 QTC points and 150 weighted multipliers the lines read (300 +
    // 200) x 150 = 75000.
    r.score.lines = {ScoreLine{.text = QStringLiteral("(%lu QSOs + %lu QTCs) x %lu multipliers"),
                               .args = {{ScoreValue::Points}, {ScoreValue::Bonus}, {ScoreValue::Multipliers}}},
                     ScoreLine{.text = QStringLiteral("= %@ total points"),
                               .args = {{ScoreValue::Total, NumberStyle::Grouped}}}};

    WaeQtc::weightedStatistics(r, meIsEU ? QStringLiteral("DX") : QStringLiteral("WAE"));
    r.tables[0] = TableSpec::perBand(QStringLiteral("Multi"), QsoColumn::M1, waedcBands(), 6.0);

    // One blank always follows the received exchange, however long it is.
    CabrilloSpec cabrillo = presets::frame9Cabrillo();
    // The field is found by its source, not its position, so a reordered preset still gets the
    // blank in the right place.
    for (CabField &f : cabrillo.fields)
        if (f.source == CabSource::NumAllRx)
            f.trailingBlank = true;
    r.cabrillo = std::optional<CabrilloSpec>(cabrillo);
    const QStringList none{QStringLiteral("Not applicable")};
    r.cabLists[size_t(CabHeader::Contest)] = {"DARC-WAEDC-CW", "DARC-WAEDC-SSB"};
    r.cabLists[size_t(CabHeader::Category)] = {"SINGLE-OP LOW", "SINGLE-OP HIGH", "MULTI-OP", "CHECKLOG"};
    r.cabLists[size_t(CabHeader::Operator)] = {"SINGLE-OP", "MULTI-OP", "CHECKLOG"};
    r.cabLists[size_t(CabHeader::Mode)] = {"CW", "SSB"};
    r.cabLists[size_t(CabHeader::Band)] = {"ALL"};
    r.cabLists[size_t(CabHeader::Power)] = {"HIGH", "LOW"};
    for (CabHeader h : {CabHeader::Assisted, CabHeader::Transmitter, CabHeader::Overlay, CabHeader::Certificate,
                        CabHeader::Time, CabHeader::Station})
        r.cabLists[size_t(h)] = none;
    r.cabLocationHint = QStringLiteral("Not applicable");

    r.divergences = {
        {QStringLiteral("QTC line columns"),
         QStringLiteral("a QTC line without a full date leaves the date out and shifts every later column"),
         QStringLiteral("the date columns are left blank, so every later column keeps its place")},
        {QStringLiteral("fields never run together"), QStringLiteral("a field that reaches its stop runs into the next one"),
         QStringLiteral("two fields of a QSO or QTC line always keep one blank between them")},
        {QStringLiteral("QTC mark left to the window"), QStringLiteral("a NULL m3 drops a QSO from the QTCs available"),
         QStringLiteral("m3 of stored QSOs is never written by the module; NULL counts as not yet passed on")},
    };
    return r;
}

bool Contest_WAEDC::meIsEU() const { return settings().integer(QStringLiteral("MyContinentX")) == 1; }

// The comparison is exact and an unknown continent counts as not European: a European log accepts
// such a station, any other log refuses it.
bool Contest_WAEDC::rightSide(const C_QsoClass &qso) const
{
    const bool european = qso.cnt == QLatin1String("Eu");
    return meIsEU() ? !european : european;
}

// A European log counts call areas for some entities and plain entities otherwise; any other log
// counts WAE countries and falls back to the entity.
QString Contest_WAEDC::countryOf(const C_QsoClass &q, Site site, bool *callArea) const
{
    // Reset first, so that every later return leaves a definite answer.
    if (callArea)
        *callArea = false;
    const std::shared_ptr<const CountryResolver> &countries = context().countries;
    if (meIsEU()) {
        if (WaeQtc::isCallAreaEntity(q.adif)) {
            if (callArea)
                *callArea = true;
            const int area = countries ? countries->getCallArea(q.callsign) : 0;
            // Entity 15 is written as UA instead of its own entity text: in call area 9 it becomes
            // "UA9".
            return (q.adif == 15 ? QStringLiteral("UA") : q.dxcc) + QString::number(area);
        }
        return q.adif >= 1 ? q.dxcc : QString();
    }
    // While typing the call may still be incomplete.
    const QString wae = countries ? countries->getWaeCountry(q.callsign, false, site != Site::Typing) : QString();
    if (!wae.isEmpty())
        return wae;
    // An entity number below 1 means none was found, and the empty result then stands for no
    // multiplier.
    return q.adif >= 1 ? q.dxcc : QString();
}

// All three candidates are cleared first, so a QSO off the bands or on the wrong side ends without
// a country.
void Contest_WAEDC::candidates(C_QsoClass &qso, Site site) const
{
    qso.pm1 = noValue();
    qso.pm2 = noValue();
    qso.pm3 = noValue();
    if (onContestBand(qso.band) && rightSide(qso))
        qso.pm1 = countryOf(qso, site);
}

// The band is tested before the side, so a QSO failing both gets the band text.
std::optional<Banner> Contest_WAEDC::refusal(const C_QsoClass &qso) const
{
    const char *text = nullptr;
    if (!onContestBand(qso.band))
        text = "*** Band is not allowed ***";
    else if (!rightSide(qso))
        text = meIsEU() ? "*** QSOs to Europe are not allowed ***" : "*** QSOs to Europe only ***";
    if (!text)
        return std::nullopt;
    return Banner{QString::fromLatin1(text), Colour::Red};
}

// The same two conditions as in refusal(); they must stay in step, or a QSO shown as refused could
// still score.
bool Contest_WAEDC::inContest(const C_QsoClass &qso) const { return onContestBand(qso.band) && rightSide(qso); }

void Contest_WAEDC::makeMultiInfos(C_QsoClass &qso) const
{
    // The base class goes first, so whatever it leaves in m2 and m3 is wiped below.
    RuleDrivenModule::makeMultiInfos(qso);
    // Only m1 is this module's; a new QSO has not been passed on in a QTC yet.
    qso.m2 = noValue();
    qso.m3 = noValue();
}

Banner Contest_WAEDC::checkForDxccWhileTyping(C_QsoClass &qso)
{
    qso.pm1 = noValue();
    qso.pm2 = noValue();
    if (qso.callsign.isEmpty())
        return {};
    if (const std::optional<Banner> refused = refusal(qso))
        return *refused;
    bool callArea = false;
    // Band and side have passed by now, so the country can be asked for directly, without the
    // tests in candidates().
    qso.pm1 = countryOf(qso, Site::Typing, &callArea);
    // A failed look-up announces nothing new.
    if (qso.pm1.isEmpty() || wouldCredit(0, qso) != std::optional<bool>(true))
        return {};
    // A European log hitting a fresh area of entity 15 reads "*** New call area: UA9 ***".
    const QString text = !meIsEU()  ? QStringLiteral("*** New WAE: %1 ***")
                         : callArea ? QStringLiteral("*** New call area: %1 ***")
                                    : QStringLiteral("*** New country: %1 ***");
    return {text.arg(qso.pm1), Colour::Green};
}

// The received number changes nothing: the country is looked up again just as while typing.
BannerReply Contest_WAEDC::checkAfterNumRx(C_QsoClass &qso) { return checkForDxccWhileTyping(qso); }

BannerReply Contest_WAEDC::checkForCallsign(C_QsoClass &qso)
{
    if (qso.callsign.isEmpty())
        return std::nullopt;
    qso.pm1 = noValue();
    // A maritime mobile keeps an empty country. For other calls the WAE country is looked up
    // whichever side the log is on, unlike in countryOf().
    if (!qso.callsign.endsWith(QLatin1String("/MM"))) {
        const std::shared_ptr<const CountryResolver> &countries = context().countries;
        if (countries)
            qso.pm1 = countries->getWaeCountry(qso.callsign, false, true);
    }
    if (const std::optional<Banner> refused = refusal(qso))
        return *refused;
    const std::optional<bool> dupe = wouldBeDupe(qso);
    // No answer from the dupe test is not the same as "no dupe", so no banner is given at all.
    if (!dupe)
        return std::nullopt;
    // A European station receives QTCs from the station, the others send them.
    return WaeQtc::stationBanner(*dupe, WaeQtc::partFor(*myLog(), qso.callsign, meIsEU()));
}

QString Contest_WAEDC::adifNameForMode(const QString &mode) const
{
    return mode == QLatin1String("CW") ? QStringLiteral("DARC-WAEDC-CW") : QStringLiteral("DARC-WAEDC-SSB");
}

// The spans list what is outside the contest, both ends included, so a hit returns true. On CW
// 3550 kHz gives false and 3600 true. Bands without a span, such as 15 m, always give false.
bool Contest_WAEDC::frequencyOutOfContest(double kHz, const QString &mode) const
{
    struct Span {
        double from, to;
    };
    static constexpr Span cw[] = {{3560, 4000}, {7040, 7300}, {14060, 14350}};
    static constexpr Span other[] = {{3650, 3700}, {7050, 7130}, {14100, 14125}, {14300, 14350}};
    // Generic because the two tables differ in length.
    const auto inside = [kHz](const auto &spans) {
        for (const Span &s : spans)
            if (kHz >= s.from && kHz <= s.to)
                return true;
        return false;
    };
    return mode == QLatin1String("CW") ? inside(cw) : inside(other);
}

ScoreFigures Contest_WAEDC::score(const ScoreInputs &in) const
{
    // A store error (logged by the store) scores as an empty log.
    return RuleDrivenModule::score(WaeQtc::scoreInputs(*myLog(), in).value_or(ScoreInputs{}));
}

// Works because the claim form keeps QTC points apart as the bonus; if the store fails, the score
// is that of an empty log.
qint64 Contest_WAEDC::getQtcPoints() const { return scoreFigures().bonus; }

// Like score(), this dereferences myLog(), so a log must be attached before it is called.
QString Contest_WAEDC::extraCabrilloLines(const QString &myCallsign) const
{
    return WaeQtc::cabrilloLines(*myLog(), myCallsign);
}

} // namespace tvk::contest
