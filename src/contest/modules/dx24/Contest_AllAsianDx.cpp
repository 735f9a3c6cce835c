/*
 * Plays the contest from one of two sides, chosen by whether the operator's continent setting is
 * Asia. From Asia, entities other than the own one are multipliers and contacts outside Asia earn
 * the most; from elsewhere only Asian stations score, and their prefixes are the multipliers.
 * rules() fixes titles and lists for the side, while candidates(), rate() and the banner methods
 * ask ownSideIsAsia() at each call. The number to send is a text kept under a lock of its own,
 * apart from the rule data.
 */
#include "contest/modules/dx24/Contest_AllAsianDx.h"

#include "contest/engine/Predicates.h"
#include "contest/engine/RatingEngine.h"
#include "contest/modules/core/PresetNational.h"

namespace tvk::contest {

using namespace engine;

namespace {

const QStringList kAllAsianBands = presets::sixContestBands();

bool allAsianIsAsian(const C_QsoClass &qso) { return qso.cnt == QLatin1String("As"); }

// 160 m, then 80 and 10 m, then every other band (also one outside the contest).
qint64 allAsianBandValue(const QString &band, qint64 low, qint64 middle, qint64 other)
{
    // With the values 9, 6, 3 a contact on 160 m gives 9, on 80 m or 10 m 6, and on 20 m 3.
    if (band == QLatin1String("160m"))
        return low;
    if (band == QLatin1String("80m") || band == QLatin1String("10m"))
        return middle;
    return other;
}

} // namespace

Contest_AllAsianDx::Contest_AllAsianDx(const ModuleContext &ctx) : RuleDrivenModule(ctx, &rules)
{
    // No lock is needed yet, as no other thread can hold the object while it is being constructed.
    m_numberToSend = settings().value(QStringLiteral("ExchangeToSend"));
}

ContestRules Contest_AllAsianDx::rules(const Settings &s)
{
    // The same test as ownSideIsAsia(), which a static method cannot call. Change both together,
    // or the titles will no longer match what candidates() puts into pm1.
    const bool asia = s.integer(QStringLiteral("MyContinentX")) == 5;
    ContestRules r = presets::national();
    r.id.contestName = QStringLiteral("All Asian DX Contest");
    r.id.logTableAutoSaveName = QStringLiteral("LogTable_AllAsianDx_Autosave");
    r.id.adifName = QStringLiteral("ALL-ASIAN-DX-PHONE");
    r.id.ops.insert(Op::SbName).insert(Op::SbName2).insert(Op::SbMultiNames).insert(Op::SbMultiCounts).insert(
        Op::NumberToSend);
    // No band gate: a QSO on 30 m still scores by the table; only the
    // candidate needs a contest band.
    r.gateOrder = GateOrder::DupeFirst;
    // The mode is left out, so a call worked in CW on 20 m is a dupe in SSB on 20 m.
    // checkForCallsign() passes the same single column.
    r.dupeKey = Key::callBand();
    r.mult[0] = MultRule{.cand = Cand{}, .scope = Scope::perBand()};
    r.stats = StatsSources{};
    using C = StatCell;
    C multi = presets::creditedAny(0);
    presets::nationalStatistics(
        r, {{"Band", 60}, {asia ? "DXCC" : "WPX", 50}, {"QSOs", 50}, {"Points", 50}, {"Dupes", 50}, {"Total", 48}},
        presets::bandRows(kAllAsianBands),
        {multi, C::count(), C::points1(), C::count(DupeFilter::Dupe), C::sumOf({{-1, 2}, {-1, 4}})},
        std::vector<C>{C::distinctCredits(0), C{}, C{}, C{}, C{}});
    r.tables[0] = TableSpec::perBand(asia ? QStringLiteral("DXCC") : QStringLiteral("Prefix"), QsoColumn::M1,
                                     kAllAsianBands, 7);
    r.cabrillo = std::optional<CabrilloSpec>(presets::nationalCabrillo());
    r.cabLists[size_t(CabHeader::Contest)] = {"AADX-CW", "AADX-SSB"};
    r.cabLists[size_t(CabHeader::Operator)] = {"SINGLE-OP", "MULTI-OP", "CHECKLOG"};
    r.cabLists[size_t(CabHeader::Mode)] = {"CW", "SSB"};
    r.cabLists[size_t(CabHeader::Band)] = {"ALL", "160M", "80M", "40M", "20M", "15M", "10M"};
    // From outside Asia the power list of the preset stays in place.
    if (asia)
        r.cabLists[size_t(CabHeader::Power)] = {"HIGH", "LOW"};
    r.cabLists[size_t(CabHeader::Transmitter)] = {"ONE", "UNLIMITED"};
    return r;
}

bool Contest_AllAsianDx::ownSideIsAsia() const { return settings().integer(QStringLiteral("MyContinentX")) == 5; }

bool Contest_AllAsianDx::isOwnEntity(const C_QsoClass &qso) const
{
    // An exact text comparison, so the setting must be spelled the way qso.dxcc is.
    return qso.dxcc == settings().value(QStringLiteral("MyDxccOrWae"));
}

void Contest_AllAsianDx::loadPrefs()
{
    RuleDrivenModule::loadPrefs();
    // Taken only after the base class has reloaded, so its work does not run under this lock. The
    // assignment replaces any number given through setNumberToSend().
    std::lock_guard lock(m_sendLock);
    m_numberToSend = settings().value(QStringLiteral("ExchangeToSend"));
}

void Contest_AllAsianDx::candidates(C_QsoClass &qso, Site) const
{
    // Cleared before the band test, so a QSO moved off the contest bands loses its multiplier.
    qso.pm1 = qso.pm2 = qso.pm3 = noValue();
    if (!kAllAsianBands.contains(qso.band))
        return;
    if (ownSideIsAsia()) {
        if (qso.adif >= 1 && !qso.dxcc.isEmpty() && !isOwnEntity(qso))
            qso.pm1 = qso.dxcc;
        // Ends the Asian side here even without a candidate; otherwise a contact within the own
        // country could go on to earn a prefix.
        return;
    }
    const QString prefix = wpxPrefix(qso.callsign, 2);
    if (!prefix.isEmpty() && allAsianIsAsian(qso)) {
        qso.pm1 = prefix;
        qso.prefix = prefix;
    }
}

Points Contest_AllAsianDx::rate(const C_QsoClass &qso) const
{
    if (!ownSideIsAsia())
        return {allAsianIsAsian(qso) ? allAsianBandValue(qso.band, 3, 2, 1) : 0, 0};
    // Must come before the continent test, since the own entity of an Asian operator lies in Asia
    // and would otherwise earn 1 to 3 points.
    if (isOwnEntity(qso))
        return {0, 0};
    if (allAsianIsAsian(qso))
        return {allAsianBandValue(qso.band, 3, 2, 1), 0};
    // Outside Asia counts three times as much: a European station on 80 m gives 6 points, an Asian
    // one there 2.
    return {allAsianBandValue(qso.band, 9, 6, 3), 0};
}

Banner Contest_AllAsianDx::checkForDxccWhileTyping(C_QsoClass &qso)
{
    // A single character is too little to judge, so no refusal appears before the second one.
    if (qso.callsign.size() < 2)
        return {};
    if (!kAllAsianBands.contains(qso.band))
        return {QStringLiteral("*** Band is not allowed ***"), Colour::Red};
    if (ownSideIsAsia()) {
        if (isOwnEntity(qso))
            return {QStringLiteral("*** QSOs to other DXCC only ***"), Colour::Red};
        // An unresolved call gets no banner, as there is no entity yet to look up.
        if (qso.adif < 1)
            return {};
        qso.pm1 = qso.dxcc;
        return national::newUnlessHeld(*context().store, QStringLiteral("m1"), qso.pm1, qso, true,
                                       QStringLiteral("*** New DXCC ***"));
    }
    if (!allAsianIsAsian(qso))
        return {QStringLiteral("*** QSOs to Asia only ***"), Colour::Red};
    qso.prefix = wpxPrefix(qso.callsign);
    return national::newUnlessHeld(*context().store, QStringLiteral("m1"), qso.prefix, qso, true,
                                   QStringLiteral("*** New Prefix %1 ***").arg(qso.prefix));
}

BannerReply Contest_AllAsianDx::checkForCallsign(C_QsoClass &qso)
{
    if (qso.callsign.isEmpty())
        return std::nullopt;
    // Off the contest bands both refusals are skipped, and callBanner() is told through this flag.
    const bool onBand = kAllAsianBands.contains(qso.band);
    if (onBand && !ownSideIsAsia() && !allAsianIsAsian(qso))
        return Banner{QStringLiteral("*** QSOs to Asia only ***"), Colour::Red};
    if (onBand && ownSideIsAsia() && isOwnEntity(qso))
        return Banner{QStringLiteral("*** QSOs to other DXCC only ***"), Colour::Red};
    return national::callBanner(*context().store, qso, onBand, {QStringLiteral("band")});
}

// Every QSO gets the same text; nothing is counted up between contacts.
std::optional<QString> Contest_AllAsianDx::nextNumberToSendFor(const C_QsoClass &) { return numberToSend(); }

std::optional<QString> Contest_AllAsianDx::numberToSend() const
{
    // The copy is made while the lock is held, so a concurrent setNumberToSend() cannot change the
    // text halfway.
    std::lock_guard lock(m_sendLock);
    return m_numberToSend;
}

void Contest_AllAsianDx::setNumberToSend(const QString &text)
{
    std::lock_guard lock(m_sendLock);
    m_numberToSend = text;
}

std::optional<QString> Contest_AllAsianDx::getSuggestedRxNumber(const C_QsoClass &qso)
{
    // The newest row the log holds for the call, on any band.
    return national::firstReceivedInLog(*context().store, qso.callsign, true);
}

QString Contest_AllAsianDx::adifNameForMode(const QString &mode) const
{
    // Any mode other than CW, RTTY included, takes the phone name, which is also the default set
    // in rules().
    return mode == QLatin1String("CW") ? QStringLiteral("ALL-ASIAN-DX-CW") : QStringLiteral("ALL-ASIAN-DX-PHONE");
}

std::optional<qint64> Contest_AllAsianDx::sbMulti_1(const C_QsoList &qsos) const { return national::creditedIn(qsos, 0); }

} // namespace tvk::contest
