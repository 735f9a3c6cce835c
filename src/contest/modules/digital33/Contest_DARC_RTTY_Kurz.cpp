#include "contest/modules/digital33/Contest_DARC_RTTY_Kurz.h"

#include "contest/modules/core/PresetDigital.h"

namespace tvk::contest {

using namespace engine;

namespace {

constexpr qint64 kKurzGermany = 230;

bool kurzDokCandidate(const C_QsoClass &qso)
{
    return qso.adif == kKurzGermany && qso.numAllRx.size() >= 2 && qso.numAllRx != QLatin1String("NM");
}

} // namespace

ContestRules Contest_DARC_RTTY_Kurz::rules(const Settings &s)
{
    const bool german = s.integer(QStringLiteral("MyDxccAdif")) == kKurzGermany;
    ContestRules r = presets::digital();
    r.id = {.contestName = QStringLiteral("DARC RTTY Short Contest"),
            .logTableAutoSaveName = QStringLiteral("LogTable_DARC_XMAS_Autosave"),
            .adifName = QStringLiteral("DARC-RTTY-SHORT"),
            .ops = {Op::CabrilloVersion, Op::CabLists, Op::CabLocationHint, Op::MakeCabrillo}};
    const QStringList bands{QStringLiteral("80m"), QStringLiteral("40m")};
    r.gate.bands = bands;
    r.gateOrder = GateOrder::DupeFirst;
    r.dupeKey = Key::callBand();
    // Band before mode while typing; the call check tests the band alone.
    presets::digitalScoreRttyOnly(r, QStringLiteral("*** RTTY only! ***"), false, false);
    r.banners.refusals.minTypingCall = 2;
    if (german)
        r.exchange.sent = SentSpec{.pieces = {{SentPieceKind::Ets, {}}}};
    else
        r.exchange.sent =
            SentSpec{.counter = SerialCounter::Log, .serialWidth = 3, .pieces = {{SentPieceKind::Serial, {}}}};
    r.points = PointRule::constant(1);

    Cand prefix = Cand::wpxPrefix(2);
    prefix.modes = presets::digitalRttyOnly();
    prefix.setsPrefix = true;
    r.mult[0] = MultRule{.cand = prefix, .scope = Scope::perBand(), .credit = presets::digitalCredit()};
    // The received exchange stays whole (num1Rx is a copy of it).
    Cand dok = Cand::field(ExchangeColumn::Num1Rx);
    dok.modes = presets::digitalRttyOnly();
    dok.entities = {kKurzGermany};
    dok.entityFilter = EntityFilter::Only;
    dok.noneForValues = {QStringLiteral("NM")};
    r.mult[1] = MultRule{.cand = dok, .scope = Scope::perBand(), .credit = presets::digitalCredit()};
    r.banners.newMulti[0] = QStringLiteral("*** New Prefix ***");

    // Only a German station gets a suggestion: its first logged exchange,
    // else the newest "dl" row of the call-history file.
    r.suggest = SuggestRule{.source = SuggestRule::Source::LogFirst,
                            .cheat = CheatTable::Dl,
                            .onlyEntities = {kKurzGermany},
                            .entitiesForEverySource = true};

    r.stats = StatsSources{};
    presets::digitalRttyCountStatistics(r, {"Prefix", "DOK", "RTTY", "Dupes"});
    r.tables[0] = presets::digitalTable(QStringLiteral("Prefix"), QsoColumn::M1, true, bands);
    r.tables[1] = presets::digitalTable(QStringLiteral("DOK"), QsoColumn::M2, true, bands);

    r.cabrillo = std::optional<CabrilloSpec>(presets::digitalCabrilloNoTransmitter());
    r.cabLists[size_t(CabHeader::Contest)] = {"DARC-RTTY-SHORT-CONTEST"};
    r.cabLists[size_t(CabHeader::Operator)] = {"SINGLE-OP", "CHECKLOG"};
    r.cabLists[size_t(CabHeader::Power)] = {"LOW", "QRP"};
    r.cabLists[size_t(CabHeader::Transmitter)] = {"Not applicable"};
    r.cabLocationHint = german ? QStringLiteral("DOK or NM") : QStringLiteral("DX");
    return r;
}

BannerReply Contest_DARC_RTTY_Kurz::checkAfterNumRx(C_QsoClass &qso)
{
    // Looks on the QSO's band whatever its band and mode, as the typed
    // exchange is checked before the QSO is placed.
    if (!kurzDokCandidate(qso))
        return Banner{};
    C_QsoClass probe = qso;
    probe.pm2 = qso.numAllRx;
    probe.dupe = false;
    return newMultiplierBanner(1, probe, QStringLiteral("*** New DOK ***")).value_or(Banner{});
}

} // namespace tvk::contest
