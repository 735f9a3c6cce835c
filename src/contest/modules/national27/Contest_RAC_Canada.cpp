/*
 * Rates QSOs by the worked station and credits provinces in two slots, one for CW and one for the
 * other modes. The constructor loads the province list and the official calls, and the later steps
 * read both. rules() leaves the two multiplier candidates empty, because candidates() fills them
 * from the mode and the received exchange. The check on the exchange brings the province into the
 * same form before it asks the store, so its banner and the credit compare like with like.
 */
#include "contest/modules/national27/Contest_RAC_Canada.h"

#include "contest/framework/Resources.h"
#include "contest/modules/core/PresetNational.h"
#include "contest/modules/core/PresetNational27.h"
#include "contest/store/C_LogModel.h"

namespace tvk::contest {

using namespace engine;

namespace {

constexpr qint64 kRacCanada = 1;

const QStringList &racBands()
{
    static const QStringList bands{"160m", "80m", "40m", "20m", "15m", "10m", "6m", "2m"};
    return bands;
}

// Loading, canonicalCode() and the help text all take this one spec, so they agree on the form of
// a code.
ListSpec racProvinceList() { return ListSpec{.name = QStringLiteral("VE13"), .padCodeTo = 3}; }
// The society's official stations, one call a line (announced each year).
ListSpec racOfficialCallList() { return ListSpec{.name = QStringLiteral("RAC_Official_Calls"), .minFields = 1}; }

bool racIsCanadian(const C_QsoClass &qso) { return qso.adif == kRacCanada; }

} // namespace

Contest_RAC_Canada::Contest_RAC_Canada(const ModuleContext &ctx) : RuleDrivenModule(ctx, &rules)
{
    // Without resources both lists stay empty, and rate() then finds no official station to give
    // 20 points.
    if (ctx.resources) {
        m_provinces = loadCodeList(*ctx.resources, racProvinceList());
        // Every line after the heading is one call.
        for (const ListEntry &e : loadCodeList(*ctx.resources, racOfficialCallList()).entries)
            m_officialCalls << e.fields.first();
        // The heading was loaded as an entry like the calls and is dropped here. removeFirst()
        // needs a list that is not empty, hence the test.
        if (!m_officialCalls.isEmpty())
            m_officialCalls.removeFirst();
    }
}

ContestRules Contest_RAC_Canada::rules(const Settings &settings)
{
    const qint64 own = settings.integer(QStringLiteral("MyDxccAdif"));
    ContestRules r = presets::national27();
    r.id.contestName = QStringLiteral("RAC Canada Day Contest");
    r.id.logTableAutoSaveName = QStringLiteral("LogTable_RAC_VE_Autosave");
    r.id.adifName = QStringLiteral("RAC-CANADA-DAY");
    r.id.ops.insert(Op::SbName2).insert(Op::UseCheatDb);
    r.caps.supportsShowAllMulti1 = true;
    // Off the bands nothing is a dupe.
    r.gateOrder = GateOrder::GateFirst;
    r.gate.bands = racBands();
    r.dupeKey = Key::callBandMode();
    r.exchange.sent = own == kRacCanada
                          ? SentSpec{}
                          : SentSpec{.counter = SerialCounter::Log, .pieces = {{SentPieceKind::Serial, {}}}};
    // Left empty on purpose of the table: a fixed candidate cannot choose its slot by mode, so
    // candidates() sets it for each QSO.
    r.mult[0] = MultRule{.cand = Cand{}, .scope = Scope::perBand()};
    r.mult[1] = MultRule{.cand = Cand{}, .scope = Scope::perBand()};
    // Read-only: a missing call-history file gives no suggestion and is never made.
    r.suggest = SuggestRule{.source = SuggestRule::Source::LogFirst, .cheat = CheatTable::Ve, .onlyEntities = {kRacCanada}};

    r.stats = StatsSources{};
    using C = StatCell;
    // One column for two modes: 3 SSB and 2 FM QSOs show as 5 under "Q Pho".
    StatCell phone = C::count();
    phone.modes = {QStringLiteral("SSB"), QStringLiteral("FM")};
    presets::nationalStatistics(
        r, {{"Band", 60}, {"M CW", 50}, {"M Pho", 50}, {"Q CW", 50}, {"Q Pho", 50}, {"Total", 48}},
        presets::bandRows(racBands()),
        {presets::creditedAny(0), presets::creditedAny(1), presets::modeCount(QStringLiteral("CW")), phone,
         C::count(DupeFilter::Any)},
        std::vector<C>{C::distinctCredits(0), C::distinctCredits(1), C{}, C{}, C{}});
    r.tables[0] = presets::national27Table(QStringLiteral("Prov."), QsoColumn::M1, racBands());
    r.tables[1] = presets::national27Table(QStringLiteral("Prov."), QsoColumn::M2, racBands());

    // No blank after "QSO:" before a six-digit frequency; reports and
    // exchanges whole; no transmitter.
    CabrilloSpec line = presets::nationalCabrillo();
    line.frequency.tightBeforeSixDigits = true;
    line.fields = {cabField(CabSource::OwnCall, 44), cabField(CabSource::RstTx, 48), cabField(CabSource::NumAllTx, 55),
                   cabField(CabSource::Callsign, 69), cabField(CabSource::RstRx, 73), cabField(CabSource::NumAllRx, 0)};
    r.cabrillo = std::optional<CabrilloSpec>(line);
    presets::national27CabLists(r, {QStringLiteral("RAC CANADA DAY")});
    // These lists are assigned after national27CabLists(), so they are the ones that stay.
    r.cabLists[size_t(CabHeader::Band)] = {"ALL", "160M", "80M", "40M", "20M", "15M", "10M", "6M", "2M"};
    r.cabLists[size_t(CabHeader::Transmitter)] = {"ONE", "UNLIMITED"};
    r.cabLists[size_t(CabHeader::Certificate)] = {"YES", "NO"};
    r.cabLocationHint = own == kRacCanada                          ? QStringLiteral("RAC Section")
                        : (own == 6 || own == 110 || own == 291) ? QStringLiteral("State")
                                                                   : QStringLiteral("Country");
    // Both slots feed the one "state" count: 5 provinces in CW and 4 in phone make 9.
    r.scoreBoard = ScoreBoardRule{.contestName = QStringLiteral("RAC"),
                                  .multiNames = {QStringLiteral("state"), std::nullopt, std::nullopt},
                                  .counts = {std::vector<int>{0, 1}, std::nullopt, std::nullopt}};
    r.divergences = {{QStringLiteral("board-counts-given-list"),
                      QStringLiteral("the board's count is the whole log's multipliers"),
                      QStringLiteral("the board's count is the credits in the list it is given")}};
    return r;
}

void Contest_RAC_Canada::candidates(C_QsoClass &qso, Site site) const
{
    // The base class works first; the province is then set on top of its result. In the other
    // order the base could overwrite it.
    RuleDrivenModule::candidates(qso, site);
    qso.num2Rx = QLatin1String("");
    // Off the contest bands, or for a station outside Canada, no province is set and the base
    // class's result stands.
    if (racBands().contains(qso.band) && racIsCanadian(qso))
        national27::cwOrOtherCandidate(qso, canonicalCode(m_provinces, qso.numAllRx, racProvinceList()));
}

Points Contest_RAC_Canada::rate(const C_QsoClass &qso) const
{
    // Decided before the official list is read: a listed call gets its 20 points only if it is
    // Canadian or begins with "VE0"; otherwise it gets 2.
    if (!racIsCanadian(qso) && !qso.callsign.startsWith(QLatin1String("VE0")))
        return {2, 0};
    return {m_officialCalls.contains(qso.callsign) ? 20 : 10, 0};
}

Banner Contest_RAC_Canada::checkForDxccWhileTyping(C_QsoClass &qso)
{
    if (!racBands().contains(qso.band)) {
        // Drops the candidates, so that a QSO moved to a band outside the contest keeps none from
        // before.
        qso.pm1 = qso.pm2 = noValue();
        return {QStringLiteral("*** Band is not allowed ***"), Colour::Red};
    }
    // On a contest band there is nothing to announce yet: the province comes with the exchange,
    // and checkAfterNumRx() reports it.
    return {};
}

BannerReply Contest_RAC_Canada::checkAfterNumRx(C_QsoClass &qso)
{
    // One typed character starts no lookup. The silent paths reply with an empty banner, not with
    // nullopt as Contest_PDC does.
    if (!racIsCanadian(qso) || qso.numAllRx.size() < 2)
        return Banner{};
    // Kept: phone modes look in the second field, every other mode in the first.
    const bool phone = qso.mode == QLatin1String("SSB") || qso.mode == QLatin1String("FM");
    // The same conversion as in candidates(); comparing the raw text could miss a province already
    // held under its listed form.
    const QString code = canonicalCode(m_provinces, qso.numAllRx, racProvinceList());
    const std::optional<bool> known =
        national27::held(*context().store, phone ? QStringLiteral("m2") : QStringLiteral("m1"), code, qso.band);
    if (known && !*known)
        return Banner{QStringLiteral("*** New Province ***"), Colour::Green};
    return Banner{};
}

BannerReply Contest_RAC_Canada::checkForCallsign(C_QsoClass &qso)
{
    // Band and mode are the fields that, with the call, make up the dupe key in rules(); a change
    // to one belongs in the other.
    return national::callBanner(*context().store, qso, racBands().contains(qso.band),
                                {QStringLiteral("band"), QStringLiteral("mode")});
}

bool Contest_RAC_Canada::m2IsValidForQso(C_QsoClass &qso)
{
    // Stations outside Canada send a serial and pass; a Canadian exchange must be one the province
    // list admits.
    return !racIsCanadian(qso) || m_provinces.admits(qso.numAllRx);
}

std::optional<QString> Contest_RAC_Canada::help_AllMultis_1() const
{
    return listHelpText(racProvinceList(), m_provinces);
}

} // namespace tvk::contest
