/*
 * Scores the contest from a rule table built on the frame9 preset and fills in by hand what that
 * table leaves open. The constructor fixes the special suffix; candidates() uses it to put a
 * matching call in pm2, which the second multiplier rule credits once per band. rate() compares
 * the award countries of the two stations, both found by awardCountry(), then weighs the result by
 * band. The banner methods test a QSO against the log before it is saved.
 */
#include "contest/modules/dx9/Contest_Daskovel.h"

#include "contest/engine/Predicates.h"
#include "contest/framework/CountryResolver.h"
#include "contest/modules/core/PresetFrame9.h"

namespace tvk::contest {

using namespace engine;

namespace {

// Region keys of European and Asiatic Russia; list A is searched first.
const QStringList kDaskovelListA{"1N", "4P", "4S", "4U", "4W", "4Y", "6E", "6I", "6J", "6P", "6Q",
                                 "6W", "6X", "6Y", "9W", "9X", "9Z", "0O", "0Q", "0W", "0Y"};
const QStringList kDaskovelListB{"1O", "0B", "0C", "0F", "0K", "0Z"};

QString daskovelBandRefusal() { return QStringLiteral("*** Band is not allowed ***"); }

} // namespace

Contest_Daskovel::Contest_Daskovel(const ModuleContext &ctx) : RuleDrivenModule(ctx, &rules)
{
    const QDateTime now = ctx.clock ? ctx.clock() : QDateTime();
    // Without a valid clock the year falls back to 1961, which makes the suffix "0DKQ".
    m_special = specialSuffix(now.isValid() ? now.date().year() : 1961);
}

ContestRules Contest_Daskovel::rules(const Settings &)
{
    ContestRules r = presets::frame9();
    r.id = {.contestName = QStringLiteral("Daskovel"), .logTableAutoSaveName = QStringLiteral("LogTable_Daskovel_Autosave"),
            .adifName = QStringLiteral("DASKOVEL"),
            .ops = {Op::CabrilloVersion, Op::CabLists, Op::CabLocationHint, Op::MakeCabrillo}};
    r.gateOrder = GateOrder::DupeFirst;
    r.dupeKey = Key::callBand();
    // The index ties the parts together: mult[0] goes with pm1, credited(0), tables[0] and
    // wouldCredit(0, ...), mult[1] with pm2 and the entries numbered 1. Reordering the rules means
    // changing all of them.
    r.mult[0] = MultRule{.cand = Cand::zoneFrom(ExchangeColumn::Num1Rx, ZoneKind::Itu), .scope = Scope::perBand()};
    // The special station is this module's own candidate (the call itself).
    r.mult[1] = MultRule{.cand = Cand{}, .scope = Scope::perBand()};
    // Only the zones count on the score boards.
    r.scoreBoard = ScoreBoardRule{.contestName = QStringLiteral("DKQ"),
                                  .multiNames = {QStringLiteral("zone"), std::nullopt, std::nullopt},
                                  .counts = {std::vector<int>{0}, std::vector<int>{}, std::nullopt}};

    r.stats = StatsSources{};
    using C = StatCell;
    C zones = C::credited(0), special = C::credited(1);
    zones.dupes = special.dupes = DupeFilter::Any;
    // Total adds columns 3 and 4, QSOs and Dupes, with the label column counted as 0. A column put
    // in before them shifts these numbers.
    presets::frame9Statistics(r, {"ITU", "M2", "QSOs", "Dupes", "Total"},
                              {zones, special, C::count(), C::count(DupeFilter::Dupe), C::sumOf({{-1, 3}, {-1, 4}})},
                              QStringLiteral("Total:"), {C::distinctCredits(0), C::distinctCredits(1), C{}, C{}, C{}});
    r.tables[0] = TableSpec::perBand(QStringLiteral("ITU"), QsoColumn::M1, presets::sixContestBands(), 7.0);
    r.tables[0]->order = TableOrder::Numeric;
    r.tables[1] = TableSpec::perBand(QStringLiteral("Special"), QsoColumn::M2, presets::sixContestBands(), 7.0);

    r.cabrillo = std::optional<CabrilloSpec>(presets::frame9Cabrillo());
    const QStringList na{"Not applicable"};
    r.cabLists[size_t(CabHeader::Contest)] = {"DKQ"};
    r.cabLists[size_t(CabHeader::Mode)] = {"CW"};
    for (CabHeader h : {CabHeader::Category, CabHeader::Assisted, CabHeader::Overlay, CabHeader::Certificate,
                        CabHeader::Time, CabHeader::Station})
        r.cabLists[size_t(h)] = na;
    r.cabLocationHint = QStringLiteral("ITU zone");
    r.divergences = {
        {QStringLiteral("candidate-normalisation"), QStringLiteral("the zone candidate is the received text as typed, in any range"),
         QStringLiteral("a zone is 1 to 90, written without leading zeros; other texts give none")},
    };
    return r;
}

QString Contest_Daskovel::specialSuffix(int year) { return QString::number(year - 1961) + QStringLiteral("DKQ"); }

QString Contest_Daskovel::awardCountry(const QString &call, qint64 adif, const QString &entityPrefix)
{
    if (call == QLatin1String("4U1VIC"))
        return QStringLiteral("4U1V");
    if (call.size() >= 4 && adif == 288 && call.at(3) == u'J')
        return QStringLiteral("Crimea");
    if (adif != 15 && adif != 54)
        return entityPrefix;
    // The key is the first digit found in second or third place plus the character after it: a
    // call starting R1O gives "1O" and so RA1O, one starting UA4P gives "4P" and so UA4P. The
    // length tests keep at() inside the call. With no digit in either place the key stays empty,
    // which is in neither list.
    QString key;
    if (call.size() >= 3 && call.at(1).isDigit())
        key = call.mid(1, 2);
    else if (call.size() >= 4 && call.at(2).isDigit())
        key = call.mid(2, 2);
    if (kDaskovelListA.contains(key))
        return QStringLiteral("UA") + key;
    if (kDaskovelListB.contains(key))
        return QStringLiteral("RA") + key;
    return entityPrefix;
}

QString Contest_Daskovel::ownAwardCountry() const
{
    const QString call = settings().value(QStringLiteral("MyCallsign"));
    const std::shared_ptr<const CountryResolver> &countries = context().countries;
    // With no resolver the own award country is empty, so it equals no named one and rate() uses 3
    // as the base on the own continent.
    if (!countries)
        return {};
    const QDateTime now = context().clock ? context().clock() : QDateTime();
    const reference::CountryClass own = countries->getDXCC(call, now);
    return awardCountry(call, own.adif, own.dxcc);
}

void Contest_Daskovel::candidates(C_QsoClass &qso, Site site) const
{
    RuleDrivenModule::candidates(qso, site);
    // Set after the base call, so this value stands whatever the base left in pm2. The candidate
    // is the full call, so two special stations on one band are two multipliers.
    qso.pm2 = onContestBand(qso.band) && !m_special.isEmpty() && qso.callsign.contains(m_special) ? qso.callsign
                                                                                                   : noValue();
}

Points Contest_Daskovel::rate(const C_QsoClass &qso) const
{
    const int mine = int(settings().integer(QStringLiteral("MyContinentX")));
    // The base is 4 for another continent, 3 for the own one and 2 for the own award country
    // within it. The band then multiplies it: another continent on 80m gives 4 * 3 = 12, the own
    // award country on 40m gives 2 * 2 = 4.
    qint64 base = 4;
    if (cont2xCont(qso.cnt) == mine)
        base = awardCountry(qso.callsign, qso.adif, qso.dxcc) == ownAwardCountry() ? 2 : 3;
    if (qso.band == QLatin1String("160m") || qso.band == QLatin1String("80m"))
        return {base * 3, 0};
    if (qso.band == QLatin1String("40m"))
        return {base * 2, 0};
    return {base, 0};
}

Banner Contest_Daskovel::checkForDxccWhileTyping(C_QsoClass &qso)
{
    qso.pm1 = noValue();
    qso.pm2 = noValue();
    if (!onContestBand(qso.band))
        return {daskovelBandRefusal(), Colour::Red};
    // The typed zone is tested (the looked-up one while nothing is typed); the one shown is always the looked-up one.
    const QString typed = qso.numAllRx.isEmpty() ? qso.itu : qso.numAllRx;
    const std::optional<QString> zone = normalisedZone(typed, ZoneKind::Itu);
    if (!zone)
        return {};
    C_QsoClass probe = qso.copy();
    probe.pm1 = *zone;
    // A lookup without an answer is not equal to true, so it shows no banner, just like a zone
    // already credited.
    if (wouldCredit(0, probe) != std::optional<bool>(true))
        return {};
    return {QStringLiteral("*** New ITU zone %1 ***").arg(qso.itu), Colour::Green};
}

BannerReply Contest_Daskovel::checkForCallsign(C_QsoClass &qso)
{
    if (qso.callsign.isEmpty())
        return std::nullopt;
    if (!onContestBand(qso.band))
        return Banner{daskovelBandRefusal(), Colour::Red};
    const std::optional<bool> dupe = wouldBeDupe(qso);
    if (!dupe)
        return std::nullopt;
    if (*dupe)
        return Banner{QStringLiteral("*** DUPE station ***"), Colour::Red};
    // No credit test is needed: the dupe key and this multiplier both go by call and band, so a
    // call that is no dupe here has not been credited on this band.
    if (!m_special.isEmpty() && qso.callsign.contains(m_special))
        return Banner{QStringLiteral("*** New special station ***"), Colour::Green};
    return Banner{QStringLiteral("*** Needed station ***"), Colour::Green};
}

std::optional<QString> Contest_Daskovel::nextNumberToSendFor(const C_QsoClass &)
{
    return settings().value(QStringLiteral("MyItuZone"));
}

std::optional<QString> Contest_Daskovel::getSuggestedRxNumber(const C_QsoClass &qso)
{
    const std::optional<C_QsoList> earlier = firstQsoOfCall(qso.callsign);
    if (!earlier)
        return std::nullopt;
    // The zone received in the first logged QSO goes before the looked-up one. A failed lookup
    // gives no suggestion at all.
    if (!earlier->isEmpty())
        return earlier->first().numAllRx;
    return qso.itu;
}

bool Contest_Daskovel::m1IsValidForQso(C_QsoClass &qso)
{
    return normalisedZone(qso.numAllRx, ZoneKind::Itu).has_value();
}

} // namespace tvk::contest
