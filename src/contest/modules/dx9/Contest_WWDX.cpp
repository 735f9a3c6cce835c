/*
 * Scores a contest whose multipliers are countries and zones per band, and produces its operator
 * messages and summary sheet. The rules leave the country candidate empty because candidates()
 * fills it from countryOf(), and rate() later compares that same pm1 with the own country. The
 * typing and callsign checks call countryOf() with their own Site, so one call can resolve
 * differently while it is typed and once it is logged. They write the result into the QSO they are
 * given, then ask the base class whether it would earn credit or be a dupe.
 */
#include "contest/modules/dx9/Contest_WWDX.h"

#include "contest/engine/Predicates.h"
#include "contest/framework/CountryResolver.h"
#include "contest/modules/core/PresetFrame9.h"
#include "contest/store/C_LogModel.h"

namespace tvk::contest {

using namespace engine;

namespace {

// Shared by the typing check and the callsign check, so both refuse a band in the same words.
const QString &wwdxBandRefused()
{
    static const QString text = QStringLiteral("*** Band is not allowed ***");
    return text;
}

// The weekend the factory chose ("CW" or "SSB"); another start counts as SSB.
QString wwdxWeekend(const Settings &s)
{
    return s.start().usedMode == QLatin1String("CW") ? QStringLiteral("CW") : QStringLiteral("SSB");
}

} // namespace

ContestRules Contest_WWDX::rules(const Settings &s)
{
    const QString weekend = wwdxWeekend(s);
    ContestRules r = presets::frame9();
    // The weekend goes into the contest name and the ADIF name, while the autosave name is the
    // same for both weekends.
    r.id = {.contestName = QStringLiteral("CQ WW DX Contest ") + weekend,
            .logTableAutoSaveName = QStringLiteral("LogTable_CQWW_Autosave"),
            .adifName = QStringLiteral("CQ-WW-") + weekend,
            .ops = {Op::CabrilloVersion, Op::CabLists, Op::CabLocationHint, Op::MakeCabrillo, Op::Summary}};
    r.gateOrder = GateOrder::DupeFirst;
    r.dupeKey = Key::callBand();
    // The country is this module's own candidate (WAE first); the zone is
    // the received exchange, normalised to 1-40.
    r.mult[0] = MultRule{.cand = Cand{}, .scope = Scope::perBand()};
    r.mult[1] = MultRule{.cand = Cand::zoneFrom(ExchangeColumn::Num1Rx, ZoneKind::Cq), .scope = Scope::perBand()};

    r.stats = StatsSources{};
    using C = StatCell;
    // Both multiplier cells count without a dupe filter; the QSOs and Dupes cells split the log,
    // and Total adds columns 3 and 4 back together.
    C country = C::credited(0), zone = C::credited(1);
    country.dupes = zone.dupes = DupeFilter::Any;
    presets::frame9Statistics(r, {"DXCC", "CQ", "QSOs", "Dupes", "Total"},
                              {country, zone, C::count(), C::count(DupeFilter::Dupe), C::sumOf({{-1, 3}, {-1, 4}})},
                              QStringLiteral("Total:"), {C::distinctCredits(0), C::distinctCredits(1), C{}, C{}, C{}});
    r.tables[0] = TableSpec::perBand(QStringLiteral("DXCC"), QsoColumn::M1, presets::sixContestBands(), 7.0);
    r.tables[1] = TableSpec::perBand(QStringLiteral("CQ"), QsoColumn::M2, presets::sixContestBands(), 7.0);
    // Sorted as text, zone "10" would come before zone "2".
    r.tables[1]->order = TableOrder::Numeric;

    r.cabrillo = std::optional<CabrilloSpec>(presets::frame9Cabrillo());
    r.cabLocationHint = QStringLiteral("ARRL Section or 'DX'");
    r.cabLists[size_t(CabHeader::Contest)] = QStringList{"CQ-WW-CW", "CQ-WW-SSB"};
    r.cabLists[size_t(CabHeader::Overlay)] = {"Do not use", "CLASSIC", "ROOKIE", "YOUTH"};
    r.cabLists[size_t(CabHeader::Station)] = {"Do not use", "EXPLORER"};
    r.divergences = {
        {QStringLiteral("candidate-normalisation"), QStringLiteral("any positive received zone is a zone (no upper limit)"),
         QStringLiteral("a zone is 1 to 40, written without leading zeros; 0, 41 and more give none")},
        {QStringLiteral("points-same-on-every-road"),
         QStringLiteral("own country is tested with the candidate a live check left in the record"),
         QStringLiteral("own country is tested with the module's own candidate of the saved QSO, on every road")},
    };
    return r;
}

// Tries the WAE country first and falls back to the QSO's own DXCC text only when it has an entity
// number of at least 1. The callsign check does without that fallback, so there an unresolved call
// stays empty. Callers take an empty result as no country.
QString Contest_WWDX::countryOf(const C_QsoClass &q, Site site) const
{
    if (q.callsign.endsWith(QLatin1String("/MM")))
        return {};  // maritime mobile stations count for no country
    const std::shared_ptr<const CountryResolver> &countries = context().countries;
    // While typing the call may still be incomplete.
    const QString wae = countries ? countries->getWaeCountry(q.callsign, true, site != Site::Typing) : QString();
    if (!wae.isEmpty())
        return wae;
    if (site == Site::Call)
        return {};
    return q.adif >= 1 ? q.dxcc : QString();
}

// The base class runs first because the country is written over whatever it left in pm1. Off the
// contest bands pm1 keeps the base class's value.
void Contest_WWDX::candidates(C_QsoClass &qso, Site site) const
{
    RuleDrivenModule::candidates(qso, site);
    if (onContestBand(qso.band))
        qso.pm1 = countryOf(qso, site);
}

// Needs the country candidate in qso.pm1 beforehand. The tests run from far to near: another
// continent gives 3 whatever the country. On the own continent another country gives 2 if the own
// continent code is 2, otherwise 1, and the own country gives 0. A /MM call on a contest band has
// an empty candidate, so it never equals a stored own country and is not rated 0.
Points Contest_WWDX::rate(const C_QsoClass &qso) const
{
    const Settings s = settings();
    const int mine = int(s.integer(QStringLiteral("MyContinentX")));
    const int theirs = cont2xCont(qso.cnt);
    const QString myCountry = s.value(QStringLiteral("MyDxccOrWae"));
    if (theirs != mine)
        return {3, 0};
    if (mine == 2 && qso.pm1 != myCountry)
        return {2, 0};
    if (qso.pm1 == myCountry)
        return {0, 0};
    return {1, 0};
}

Banner Contest_WWDX::checkForDxccWhileTyping(C_QsoClass &qso)
{
    // Both candidates are cleared before any early return, so a record reused between keystrokes
    // cannot carry the previous call's country or zone.
    qso.pm1 = noValue();
    qso.pm2 = noValue();
    if (qso.callsign.isEmpty())
        return {};
    if (!onContestBand(qso.band))
        return {wwdxBandRefused(), Colour::Red};
    qso.pm1 = countryOf(qso, Site::Typing);
    // A failed look-up announces nothing new.
    const bool newCountry = !qso.pm1.isEmpty() && wouldCredit(0, qso) == std::optional<bool>(true);
    bool newZone = false;
    // A received "05" is tested as "5"; 0, 41 or other text yields no zone and so no zone message.
    if (const std::optional<QString> zone = normalisedZone(qso.numAllRx, ZoneKind::Cq)) {
        // The zone is tried on a copy, and qso.pm2 itself stays at the no-value set above. As with
        // the country, a credit query that fails compares unequal to true and announces nothing.
        C_QsoClass probe = qso.copy();
        probe.pm2 = *zone;
        newZone = wouldCredit(1, probe) == std::optional<bool>(true);
    }
    // The zone shown is the looked-up one; the one tested is the received one.
    if (newCountry && newZone)
        return {QStringLiteral("*** New country %1 and new zone %2 ***").arg(qso.pm1, qso.cq), Colour::Green};
    if (newCountry)
        return {QStringLiteral("*** New country %1 ***").arg(qso.pm1), Colour::Green};
    if (newZone)
        return {QStringLiteral("*** New zone %1 ***").arg(qso.cq), Colour::Green};
    return {};
}

BannerReply Contest_WWDX::checkAfterNumRx(C_QsoClass &qso) { return checkForDxccWhileTyping(qso); }

// Gives no reply for an empty call or when the dupe query fails, so a failed query is never shown
// as "needed". The country is stored in pm1 before the band test, which means the record holds it
// even when the band is refused.
BannerReply Contest_WWDX::checkForCallsign(C_QsoClass &qso)
{
    if (qso.callsign.isEmpty())
        return std::nullopt;
    qso.pm1 = countryOf(qso, Site::Call);
    if (!onContestBand(qso.band))
        return Banner{wwdxBandRefused(), Colour::Red};
    const std::optional<bool> dupe = wouldBeDupe(qso);
    if (!dupe)
        return std::nullopt;
    if (*dupe)
        return Banner{QStringLiteral("*** DUPE station ***"), Colour::Red};
    return Banner{QStringLiteral("*** Needed station ***"), Colour::Green};
}

std::optional<QString> Contest_WWDX::nextNumberToSendFor(const C_QsoClass &)
{
    // The own zone; a log made without one still has it as the exchange to
    // send (the new-contest dialog fills that with the zone), and without
    // either nothing could be saved.
    const Settings s = settings();
    const QString zone = s.value(QStringLiteral("MyCqZone")).trimmed();
    return zone.isEmpty() ? s.value(QStringLiteral("ExchangeToSend")).trimmed() : zone;
}

// Prefers what this station sent in its first logged QSO, the one with the lowest id and exactly
// the same callsign. Without an earlier QSO the looked-up zone is suggested; a failed read
// suggests nothing.
std::optional<QString> Contest_WWDX::getSuggestedRxNumber(const C_QsoClass &qso)
{
    const std::optional<C_QsoList> earlier = myLog()->getQSOsFromQueryString(
        QStringLiteral("SELECT * FROM logbook WHERE callsign = ? ORDER BY id LIMIT 1"), {qso.callsign});
    if (!earlier)
        return std::nullopt;
    if (!earlier->isEmpty())
        return earlier->first().numAllRx;
    return qso.cq;
}

// Takes its counts from the statistics table and its points and multipliers from the score
// figures; the QSO list only decides whether there is a sheet at all.
QString Contest_WWDX::getSummary(const C_QsoList &qsos) const
{
    if (qsos.isEmpty())
        return {};
    const StatTableSnapshot table = arrayStatistic();
    const ScoreFigures score = scoreFigures();
    // Reads the table's last row by column position, where 1 is DXCC, 2 is CQ and 5 is Total.
    // Reordering the columns in rules() therefore means changing these numbers too. A missing
    // table or a short row counts as 0.
    auto sumCell = [&](int cell) -> qint64 {
        if (!table || table->isEmpty() || cell >= table->last().size())
            return 0;
        return table->last().at(cell).toLongLong();
    };
    QString out = QStringLiteral("***   Contest Summary Sheet   ***\n\n");
    out += QStringLiteral("Callsign: %1\n").arg(settings().value(QStringLiteral("MyCallsign")));
    out += QStringLiteral("Contest: %1\n").arg(adifNameForMode({}));
    out += QStringLiteral("Claimed QSOs: %1\n").arg(sumCell(5));
    out += QStringLiteral("Claimed QSO points: %1\n").arg(score.points);
    out += QStringLiteral("Claimed DXCCs: %1\n").arg(sumCell(1));
    out += QStringLiteral("Claimed CQ zones: %1\n").arg(sumCell(2));
    out += QStringLiteral("Claimed final score: %1\n").arg(score.points * score.multipliers);
    out += u'\n';
    out += QStringLiteral(" Band     DXCC      CQ    QSOs   Dupes   Total\n");
    out += u' ' + QString(45, u'=') + u'\n';
    out += u'\n';
    if (table) {
        for (qsizetype r = 0; r < table->size(); ++r) {
            // The row is picked by position, so a change to the number of rows above it has to
            // move this index as well.
            if (r == 7)
                continue;  // the whole-log row is not on the sheet
            QString line;
            for (const QVariant &cell : table->at(r)) {
                // A text label and five numbers make 6 + 5 * 8 = 46 characters, the width of the
                // heading and of the rule under it.
                if (cell.typeId() == QMetaType::QString)
                    line += cell.toString().rightJustified(6, u' ');
                else
                    line += QString::number(cell.toLongLong()).rightJustified(8, u' ');
            }
            out += line + u'\n';
        }
    }
    return out;
}

} // namespace tvk::contest
