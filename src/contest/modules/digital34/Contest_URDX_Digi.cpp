/*
 * Holds the rules of a contest in RTTY and PSK that look different from each side: the operator's
 * own entity and continent, read from the settings, choose the sent exchange and the points.
 * Entities are the first multiplier and the oblasts of Ukrainian stations the second, each counted
 * per band and mode. The checks after the rules deal with the oblast alone and let stations of
 * other entities pass. The oblast list and its help text come from the Ukrainian DX Contest
 * module, so both contests accept the same codes.
 */
#include "contest/modules/digital34/Contest_URDX_Digi.h"

#include "contest/modules/core/PresetDigital.h"
#include "contest/modules/national29/Contest_URDX_DX.h"

namespace tvk::contest {

using namespace engine;

namespace {

constexpr qint64 kUrdxDigiUkraine = 288;

// Each point row twice: doubled on 80 m first, then as it stands.
std::vector<PointRow> urdxDigiDoubledOn80(const std::vector<PointRow> &rows)
{
    // The first matching row wins, so the 80 m copy has to stand before its plain row, which has
    // no band and would otherwise take the 80 m QSOs as well. A row of 10 points becomes 20 on 80
    // m followed by 10 for the other bands. The copy replaces the band list, so the rows passed in
    // must not carry bands of their own.
    std::vector<PointRow> out;
    for (const PointRow &row : rows) {
        PointRow on80 = row;
        on80.match.bands = {QStringLiteral("80m")};
        on80.p1 *= 2;
        out.push_back(on80);
        out.push_back(row);
    }
    return out;
}

// The oblast and entity tables: per band, "RTTY", "PSK" or "R+P".
TableSpec urdxDigiTable(const QString &title, QsoColumn column)
{
    TableSpec t;
    t.title = title;
    t.column = column;
    t.divisor = 6;
    // Each band gets two entries with the same key, "80m" giving "m80", one per mode. Their mark
    // bits add up within the shared column: 1 for RTTY, 2 for PSK, and 3 when both were worked,
    // which shows as "R+P".
    for (const QString &band : presets::fiveContestBands()) {
        const QString key = u'm' + band.chopped(1);
        t.columns.push_back({.key = key, .title = band, .bands = {band}, .modes = {QStringLiteral("RTTY")}, .markBit = 1});
        t.columns.push_back({.key = key, .title = band, .bands = {band}, .modes = {QStringLiteral("PSK")}, .markBit = 2});
    }
    t.markTexts = {{1, QStringLiteral("RTTY")}, {2, QStringLiteral("PSK")}, {3, QStringLiteral("R+P")}};
    return t;
}

} // namespace

ContestRules Contest_URDX_Digi::rules(const Settings &settings)
{
    const bool ownUkraine = settings.integer(QStringLiteral("MyDxccAdif")) == kUrdxDigiUkraine;
    const bool ownEurope = settings.integer(QStringLiteral("MyContinentX")) == 1;

    ContestRules r = presets::digital();
    // Shared on purpose with the Ukrainian DX Contest: one saved table layout.
    r.id = {.contestName = QStringLiteral("Ukrainian DX Digi Contest"),
            .logTableAutoSaveName = QStringLiteral("LogTable_URDX_DX_Autosave"),
            .adifName = QStringLiteral("UR-DX-DIGI"),
            .ops = {Op::CabrilloVersion, Op::CabLists, Op::CabLocationHint, Op::MakeCabrillo}};
    r.caps.supportsShowAllMulti1 = true;
    r.gateOrder = GateOrder::DupeFirst;
    r.dupeKey = Key::callBandMode();
    // The Ukrainian side gets no serial counter and no generated pieces; the other side sends a
    // serial of width 3 counted from the log.
    r.exchange.sent = ownUkraine ? SentSpec{}
                                 : SentSpec{.counter = SerialCounter::Log, .serialWidth = 3,
                                            .pieces = {{SentPieceKind::Serial, {}}}};

    const QStringList mm{QStringLiteral("/MM")};
    const QList<qint64> ukraine{kUrdxDigiUkraine};
    // Seen from a Ukrainian station another one is worth 1, from the rest of Europe 5, and from
    // elsewhere 10.
    const qint64 toUkraine = ownUkraine ? 1 : (ownEurope ? 5 : 10);
    // Maritime mobile stands first, so such a call earns 5 whatever its entity or continent.
    // Ukraine must come before the continent row, or a European operator would get 1 for it in
    // place of 5. After doubling, a European operator on 80 m gets 10 for Ukraine, 2 for the own
    // continent and 6 for the rest.
    r.points.rows = urdxDigiDoubledOn80({
        {.match = {.callSuffixes = mm}, .p1 = 5},
        {.match = {.entities = ukraine}, .p1 = toUkraine},
        {.match = {.sameContinent = true}, .p1 = 1},
        {.p1 = 3},
    });

    // Every mode counts by itself; credits stay with the mode they were made in.
    Cand entity = Cand::entity();
    entity.maritimeNone = true;
    Cand oblast = Cand::field(ExchangeColumn::Num1Rx);
    oblast.entities = ukraine;
    // Other stations send a serial in the same field, and without this filter each serial would
    // count as an oblast.
    oblast.entityFilter = EntityFilter::Only;
    r.mult[0] = MultRule{.cand = entity, .scope = Scope::bandMode(), .credit = presets::digitalCredit()};
    r.mult[1] = MultRule{.cand = oblast, .scope = Scope::bandMode(), .credit = presets::digitalCredit()};
    r.banners.newMulti[0] = QStringLiteral("*** New DXCC %1 ***");
    // Only an oblast can be repeated from an earlier QSO; a serial changes from one contact to the
    // next.
    r.suggest = SuggestRule{.source = SuggestRule::Source::LogFirst, .onlyEntities = ukraine};

    using C = StatCell;
    r.stats = StatsSources{};
    StatCell rtty = C::count();
    rtty.modes = {QStringLiteral("RTTY")};
    StatCell psk = C::count();
    psk.modes = {QStringLiteral("PSK")};
    // The Total column counts QSOs with any dupe state and in every mode, so it need not equal
    // RTTY plus PSK.
    presets::digitalStatistics(
        r,
        {{QStringLiteral("Band"), 60}, {QStringLiteral("DXCC"), 50}, {QStringLiteral("Oblast"), 50},
         {QStringLiteral("RTTY"), 50}, {QStringLiteral("PSK"), 50}, {QStringLiteral("Total"), 48}},
        {presets::digitalCredited(0), presets::digitalCredited(1), rtty, psk, C::count(DupeFilter::Any)},
        {presets::digitalRow(QStringLiteral("Total:"), {C::distinctCredits(0), C::distinctCredits(1), C{}, C{}, C{}}),
         presets::digitalSumRow(5)});
    r.tables[0] = urdxDigiTable(QStringLiteral("DXCC"), QsoColumn::M1);
    r.tables[1] = urdxDigiTable(QStringLiteral("Oblast"), QsoColumn::M2);
    r.tables[1]->order = TableOrder::Numeric;

    // The sponsor's robot reads PSK as " PK ".
    CabrilloSpec line = presets::digitalCabrillo();
    for (CabModeCode &m : line.modes)
        if (m.mode == QLatin1String("PSK"))
            m.code = QStringLiteral(" PK ");
    r.cabrillo = std::optional<CabrilloSpec>(line);
    r.cabrilloVersion = QStringLiteral("2.0");
    const QStringList na{QStringLiteral("Not applicable")};
    // Every header is filled first and the three with values of their own are set afterwards; the
    // other way round the loop would overwrite them.
    for (QStringList &list : r.cabLists)
        list = na;
    r.cabLists[size_t(CabHeader::Location)] = {};
    r.cabLists[size_t(CabHeader::Contest)] = {"UR-DX-DIGI"};
    r.cabLists[size_t(CabHeader::Category)] = {
        "SINGLE-OP ALL LOW",  "SINGLE-OP ALL HIGH", "SINGLE-OP 80M LOW",  "SINGLE-OP 40M LOW",  "SINGLE-OP 20M LOW",
        "SINGLE-OP 15M LOW",  "SINGLE-OP 10M LOW",  "SINGLE-OP 80M HIGH", "SINGLE-OP 40M HIGH", "SINGLE-OP 20M HIGH",
        "SINGLE-OP 15M HIGH", "SINGLE-OP 10M HIGH", "MULTI-OP ALL LOW",   "MULTI-OP ALL HIGH",  "CHECKLOG"};
    r.divergences = {{QStringLiteral("recount-keeps-every-mode"),
                      QStringLiteral("a recount credits only RTTY and PSK QSOs"),
                      QStringLiteral("a recount credits every mode, as a QSO entered by hand is")}};
    return r;
}

BannerReply Contest_URDX_Digi::checkAfterNumRx(C_QsoClass &qso)
{
    // The oblast as the save makes it, looked up on the band and mode.
    if (qso.adif != kUrdxDigiUkraine || !onContestBand(qso.band) || qso.numAllRx.isEmpty())
        return std::nullopt;
    // The typed oblast goes into a copy, so asking leaves the candidates of the QSO alone. An
    // answer that cannot be given is not equal to true and so shows no banner.
    C_QsoClass probe = qso.copy();
    probe.pm2 = qso.numAllRx;
    if (wouldCredit(1, probe) != std::optional<bool>(true))
        return std::nullopt;
    return Banner{QStringLiteral("*** Needed Oblast ***"), Colour::Green};
}

bool Contest_URDX_Digi::m2IsValidForQso(C_QsoClass &qso)
{
    // For a Ukrainian station the received text must match a listed oblast exactly; an empty or
    // partial one fails unless the list holds it.
    return qso.adif != kUrdxDigiUkraine || Contest_URDX_DX::oblasts().contains(qso.numAllRx);
}

std::optional<QString> Contest_URDX_Digi::help_AllMultis_1() const { return Contest_URDX_DX::oblastListHelp(context()); }

} // namespace tvk::contest
