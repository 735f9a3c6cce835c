/*
 * Scores a contest with two multipliers per band, the partner's country in pm1 and the region a
 * European partner sends in pm2. The rule set leaves both multiplier sources blank, and
 * candidates() fills them for each QSO, while rate() works out the points from the own settings. A
 * fixed table from entity number to region code decides who counts as European throughout. The
 * region list read by the constructor serves only the help text and the exchange check. The live
 * checks query the log store directly, so context().store has to be set before they run.
 */
#include "contest/modules/dx24/Contest_Eu_Dx.h"

#include <QDebug>
#include <QList>

#include "contest/engine/ExchangeKit.h"
#include "contest/engine/Predicates.h"
#include "contest/engine/RatingEngine.h"
#include "contest/framework/CountryResolver.h"
#include "contest/framework/Resources.h"
#include "contest/modules/core/PresetNational.h"

namespace tvk::contest {

using namespace engine;

namespace {

// The gate, statistics, tables and live checks share this list. The Cabrillo band list in rules()
// is written out separately and has to be kept in step by hand.
const QStringList kEuDxBands = presets::sixContestBands();
const QStringList kEuDxModes{"CW", "SSB"};

// Parsing and help text both take their format from here, so they cannot drift apart.
ListSpec euDxRegions()
{
    return ListSpec{.name = QStringLiteral("EU-Region"), .separator = ListSeparator::Tab, .help = HelpFormat::RawFile};
}

// The European entities and their region codes.
const QHash<qint64, QString> &euDxEntityTable()
{
    // Written by code for easy reading, then turned round once, on first use, for lookup by entity
    // number: the row "IT" yields 248 to "IT" and 225 to "IT". An entity listed in two rows would
    // keep the code of the later one.
    static const QHash<qint64, QString> table = [] {
        const std::pair<const char *, QList<qint64>> rows[] = {
            {"AT", {206}}, {"BE", {209}}, {"BG", {212}}, {"CZ", {503}}, {"CY", {215}}, {"HR", {497}},
            {"DK", {221}}, {"DK06", {237}}, {"EE", {52}}, {"FI", {224}}, {"FI19", {5}}, {"FR", {227}},
            {"FR20", {175, 508, 36, 509, 162, 512, 298, 516, 277}}, {"FR14", {63}}, {"FR15", {79}},
            {"FR16", {84}}, {"FR17", {169}}, {"FR18", {453}}, {"FR19", {213}}, {"DE", {230}},
            {"GR", {236, 45, 180}}, {"GR04", {40}}, {"HU", {239}}, {"IE", {245}}, {"IT", {248, 225}},
            {"LV", {145}}, {"LT", {146}}, {"LX01", {254}}, {"MT", {257}}, {"NL", {263}},
            {"NL13", {517, 91, 518, 520, 519}}, {"PL", {269}}, {"PT", {272}}, {"PT01", {149}}, {"PT06", {256}},
            {"RO", {275}}, {"SK", {504}}, {"SI", {499}}, {"ES", {281, 32}}, {"ES09", {29}}, {"ES13", {21}},
            {"SE", {284}}};
        QHash<qint64, QString> out;
        for (const auto &[code, entities] : rows)
            for (qint64 e : entities)
                out.insert(e, QString::fromLatin1(code));
        return out;
    }();
    return table;
}

// Europe means membership in the table, not the continent field of the QSO. An unresolved entity
// (adif 0) therefore counts as outside.
bool euDxIsEuropean(const C_QsoClass &qso) { return euDxEntityTable().contains(qso.adif); }

} // namespace

QString Contest_Eu_Dx::regionOf(qint64 adif) { return euDxEntityTable().value(adif, noValue()); }

Contest_Eu_Dx::Contest_Eu_Dx(const ModuleContext &ctx) : RuleDrivenModule(ctx, &rules)
{
    // This module names the list without its ending when it cannot read it.
    const std::optional<QByteArray> bytes =
        ctx.resources ? ctx.resources->bytes(QStringLiteral("EU-Region.txt")) : std::nullopt;
    // A missing resource provider or file is only logged. The module still works, with m_regions
    // left as it was default-constructed.
    if (bytes)
        m_regions = parseCodeList(euDxRegions(), *bytes);
    else
        qWarning().noquote() << QStringLiteral("Can't read 'EU-Region'");
}

ContestRules Contest_Eu_Dx::rules(const Settings &)
{
    ContestRules r = presets::national();
    r.id.contestName = QStringLiteral("EU DX Contest");
    r.id.logTableAutoSaveName = QStringLiteral("LogTable_EU_DX_Autosave");
    r.id.adifName = QStringLiteral("EUDXC");
    r.id.ops.insert(Op::SbName).insert(Op::SbMultiNames).insert(Op::SbMultiCounts);
    r.caps.supportsShowAllMulti1 = true;
    r.gateOrder = GateOrder::DupeFirst;
    r.gate.bands = kEuDxBands;
    r.gate.modes = kEuDxModes;
    r.dupeKey = Key::callBandMode();
    // Both candidates are left blank because candidates() writes pm1 and pm2 itself; the order of
    // the two slots has to match those fields.
    r.mult[0] = MultRule{.cand = Cand{}, .scope = Scope::perBand()};
    r.mult[1] = MultRule{.cand = Cand{}, .scope = Scope::perBand()};
    r.stats = StatsSources{};
    using C = StatCell;
    C countries = presets::creditedAny(0);
    C regions = presets::creditedAny(1);
    C cw = C::count();
    cw.modes = {"CW"};
    C ssb = C::count();
    ssb.modes = {"SSB"};
    // Total counts dupes too, while CW and SSB use the default filter, so the two mode columns
    // need not add up to it.
    presets::nationalStatistics(r, {{"Band", 60}, {"DXCC", 50}, {"EU", 50}, {"CW", 50}, {"SSB", 50}, {"Total", 48}},
                                presets::bandRows(kEuDxBands), {countries, regions, cw, ssb, C::count(DupeFilter::Any)},
                                std::vector<C>{C::distinctCredits(0), C::distinctCredits(1), C{}, C{}, C{}});
    r.tables[0] = TableSpec::perBand(QStringLiteral("DXCC"), QsoColumn::M1, kEuDxBands, 7);
    // Regions by their integer value, then as text (every code orders as 0).
    r.tables[1] = TableSpec::perBand(QStringLiteral("Region"), QsoColumn::M2, kEuDxBands, 7);
    r.tables[1]->order = TableOrder::Numeric;
    r.cabrillo = std::optional<CabrilloSpec>(presets::nationalCabrillo());
    r.cabLists[size_t(CabHeader::Contest)] = {"EUDXC"};
    r.cabLists[size_t(CabHeader::Operator)] = {"SINGLE-OP", "MULTI-OP", "CHECKLOG"};
    r.cabLists[size_t(CabHeader::Mode)] = {"MIXED", "CW", "SSB"};
    r.cabLists[size_t(CabHeader::Band)] = {"ALL", "160M", "80M", "40M", "20M", "15M", "10M"};
    r.cabLists[size_t(CabHeader::Power)] = {"HIGH", "LOW", "QRP"};
    r.cabLists[size_t(CabHeader::Transmitter)] = {"ONE", "TWO", "UNLIMITED"};
    r.divergences = {{QStringLiteral("own-entity-by-number"), QStringLiteral("own entity is the prefix text (\"MyDxccOrWae\")"),
                      QStringLiteral("own entity is the entity number (adif equals \"MyDxccAdif\")")}};
    return r;
}


void Contest_Eu_Dx::candidates(C_QsoClass &qso, Site) const
{
    // Cleared before the band and mode test, so a QSO outside the contest ends with no candidates
    // instead of those from an earlier pass.
    qso.pm1 = qso.pm2 = qso.pm3 = noValue();
    if (!kEuDxBands.contains(qso.band) || !kEuDxModes.contains(qso.mode))
        return;
    qso.pm1 = national::waeCountry(context(), qso, true);
    // Others send a zone, which must not be credited as a region: a partner with adif 291 sending
    // "8" leaves pm2 empty. The region is taken as received, without a look at the region list.
    if (euDxIsEuropean(qso) && !qso.numAllRx.isEmpty())
        qso.pm2 = qso.numAllRx;
}

Points Contest_Eu_Dx::rate(const C_QsoClass &qso) const
{
    const Settings s = settings();
    // The own side follows from the own exchange: a region code is no positive number.
    const bool meIsEu = integerOfText(s.value(QStringLiteral("ExchangeToSend"))) < 1;
    // Own entity by number, so an own station on Sicily ("IT9") working Italy is at home.
    const qint64 own = s.integer(QStringLiteral("MyDxccAdif"));
    // Compared by number, while the continents below are compared after cont2xCont has turned the
    // partner's text into the numeric form of the setting.
    const bool sameEntity = isOwnEntity(qso.adif, own);
    const bool european = euDxIsEuropean(qso);
    const bool sameContinent = cont2xCont(qso.cnt) == s.integer(QStringLiteral("MyContinentX"));
    // For a European station the own entity must be tested before Europe, since it is in Europe as
    // well. With own entity 230, a partner in 230 gives 2 points and one in 227 gives 10. From
    // outside Europe the order is reversed: any European partner gives 10, the own entity 2.
    // Partners that pass both tests fall through to 3 or 5 by continent.
    if (meIsEu ? sameEntity : european)
        return {meIsEu ? 2 : 10, 0};
    if (meIsEu ? european : sameEntity)
        return {meIsEu ? 10 : 2, 0};
    return {sameContinent ? 3 : 5, 0};
}

Banner Contest_Eu_Dx::checkForDxccWhileTyping(C_QsoClass &qso)
{
    if (!kEuDxBands.contains(qso.band)) {
        qso.pm1 = qso.pm2 = noValue();
        return {QStringLiteral("*** Band is not allowed ***"), Colour::Red};
    }
    const QString country = national::waeCountry(context(), qso, false);
    if (!country.isEmpty())
        qso.pm1 = country;
    // Nothing to look up without a country, so the store is not queried.
    if (qso.pm1.isEmpty())
        return {};
    return national::newUnlessHeld(*context().store, QStringLiteral("m1"), qso.pm1, qso, true,
                                   QStringLiteral("*** New country %1 ***").arg(qso.pm1));
}

BannerReply Contest_Eu_Dx::checkAfterNumRx(C_QsoClass &qso)
{
    // Waits for two characters, the length of the shortest code in the table, so a single typed
    // letter is not announced as new. Zones from partners outside Europe are never announced.
    if (!euDxIsEuropean(qso) || qso.numAllRx.size() < 2)
        return Banner{};
    return national::newUnlessHeld(*context().store, QStringLiteral("m2"), qso.numAllRx, qso, true,
                                   QStringLiteral("*** New Region ***"));
}

BannerReply Contest_Eu_Dx::checkForCallsign(C_QsoClass &qso)
{
    // The columns named here mirror the dupe key of rules(), call with band and mode; change both
    // together.
    return national::callBanner(*context().store, qso, kEuDxBands.contains(qso.band),
                                {QStringLiteral("band"), QStringLiteral("mode")});
}

std::optional<QString> Contest_Eu_Dx::getSuggestedRxNumber(const C_QsoClass &qso)
{
    // What the station sent before beats any guess. Otherwise the table answers for Europe (230
    // gives "DE", 21 gives "ES13"), and the ITU zone of the record for the rest.
    if (const std::optional<QString> logged = national::firstReceivedInLog(*context().store, qso.callsign))
        return logged;
    return euDxIsEuropean(qso) ? regionOf(qso.adif) : qso.itu;
}

std::optional<QString> Contest_Eu_Dx::help_AllMultis_1() const
{
    // The file is not tried again here; the text comes from what the constructor read, so a file
    // added later needs a new module object.
    if (!m_regions.read)
        qWarning().noquote() << QStringLiteral("Can't read 'EU-Region.txt'");
    return listHelpText(euDxRegions(), m_regions);
}

bool Contest_Eu_Dx::m1IsValidForQso(C_QsoClass &qso)
{
    // Judges the received exchange, not pm1. A zone such as "28" passes as a positive number
    // without the list; other text has to be admitted by the region list.
    return integerOfText(qso.numAllRx) >= 1 || m_regions.admits(qso.numAllRx);
}

// The indices 0 and 1 are the multiplier slots set in rules(), country and region.
std::optional<qint64> Contest_Eu_Dx::sbMulti_1(const C_QsoList &qsos) const { return national::creditedIn(qsos, 0); }
std::optional<qint64> Contest_Eu_Dx::sbMulti_2(const C_QsoList &qsos) const { return national::creditedIn(qsos, 1); }

} // namespace tvk::contest
