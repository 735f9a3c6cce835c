/*
 * Describes a serial-number contest almost wholly through its rule set, with points from a table
 * by entity and continent and one entity multiplier per band. The rules adapt the frame9 preset,
 * including its statistics columns and one Cabrillo field. The class also answers the base class's
 * contest test with yes for every QSO, so a QSO off the contest bands is still rated though the
 * multiplier table has no column for it.
 */
#include "contest/modules/dx9/Contest_YV_Independence.h"

#include "contest/engine/CabrilloWriter.h"
#include "contest/modules/core/PresetFrame9.h"

namespace tvk::contest {

using namespace engine;

namespace {

// Entity number of the one country whose call areas are split into separate multipliers.
constexpr qint64 kYvVenezuela = 148;

} // namespace

ContestRules Contest_YV_Independence::rules(const Settings &)
{
    ContestRules r = presets::frame9();
    r.id = {.contestName = QStringLiteral("Venezuelan Independence Contest"),
            .logTableAutoSaveName = QStringLiteral("LogTable_VenInde_Autosave"),
            .adifName = QStringLiteral("VENEZ-IND-DAY"),
            .ops = {Op::CabrilloVersion, Op::CabLists, Op::CabLocationHint, Op::MakeCabrillo}};
    r.gateOrder = GateOrder::DupeFirst;
    // The mode is part of the key, so one station on one band may be logged in CW and again in SSB
    // without the second QSO being a dupe.
    r.dupeKey = Key::callBandMode();
    r.exchange.sent = SentSpec{.counter = SerialCounter::Log, .serialWidth = 3, .pieces = {{SentPieceKind::Serial, {}}}};
    // Same continent: 1 for the own entity, else 3; another continent 5.
    r.points = PointRule{.rows = {
        {.match = {.sameEntity = true, .sameContinent = true}, .p1 = 1},
        {.match = {.sameContinent = true}, .p1 = 3},
        {.p1 = 5},
    }};
    // YV5 and YV6 are two multipliers.
    Cand entity = Cand::entity();
    // For entities in this list the call area becomes part of the multiplier; others count once
    // per band as a whole.
    entity.areaEntities = {kYvVenezuela};
    r.mult[0] = MultRule{.cand = entity, .scope = Scope::perBand()};
    r.banners.refusals.enabled = true;
    r.banners.newMulti[0] = QStringLiteral("*** New Multi %1 ***");
    r.suggest.fallback = SuggestRule::Fallback::Empty;

    r.stats = StatsSources{};
    using C = StatCell;
    C multi = C::credited(0);
    multi.dupes = DupeFilter::Any;
    // Builds a count cell for a single mode; like a plain count() it leaves the dupes to other
    // cells.
    auto inMode = [](const char *mode) {
        C c = C::count();
        c.modes = {QString::fromLatin1(mode)};
        return c;
    };
    // Total counts the log without a dupe filter and is not the sum of the mode columns. With 5 CW
    // QSOs, 3 SSB QSOs and 1 dupe the modes add up to 8 while Total shows 9.
    presets::frame9Statistics(r, {"Multi", "CW", "PSK", "SSB", "Total"},
                              {multi, inMode("CW"), inMode("PSK"), inMode("SSB"), C::count(DupeFilter::Any)},
                              QStringLiteral("Total:"), {C::distinctCredits(0), C{}, C{}, C{}, C{}});
    r.tables[0] = TableSpec::perBand(QStringLiteral("Multi"), QsoColumn::M1, presets::sixContestBands(), 7.0);

    // The sent exchange is written whole and always followed by one blank.
    CabrilloSpec cab = presets::frame9Cabrillo();
    // The field is found by its source and not by its position, so the preset may reorder its
    // columns. The change is made on the local copy and does not reach other contests that use the
    // preset.
    for (CabField &f : cab.fields)
        if (f.source == CabSource::NumAllTx) {
            f.cutTo = f.cutFrom = 0;
            f.trailingBlank = true;
        }
    r.cabrillo = std::optional<CabrilloSpec>(cab);
    const QStringList na{"Not applicable"};
    r.cabLists[size_t(CabHeader::Contest)] = {"Venezuelan-Independence"};
    r.cabLists[size_t(CabHeader::Mode)] = {"MIXED", "CW", "PSK", "SSB"};
    r.cabLists[size_t(CabHeader::Transmitter)] = {"ONE"};
    // Headers that are not set here, such as the operator and band lists, keep what frame9() put
    // there.
    for (CabHeader h : {CabHeader::Category, CabHeader::Assisted, CabHeader::Power, CabHeader::Overlay,
                        CabHeader::Certificate, CabHeader::Time, CabHeader::Station})
        r.cabLists[size_t(h)] = na;
    r.cabLocationHint = QStringLiteral("Not applicable");
    r.divergences = {{QStringLiteral("own-entity-by-number"), QStringLiteral("own entity is the entity prefix text (\"MyDxccOrWae\")"),
                      QStringLiteral("own entity is the entity number (adif equals \"MyDxccAdif\")")}};
    return r;
}

} // namespace tvk::contest
