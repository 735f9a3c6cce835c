/*
 * Describes the contest as a rule table and answers the entry line's checks while a QSO is typed.
 * Two multipliers run side by side per band: the entity in m1 and, for stations of three entities,
 * the typed district in m2. The own entity from the settings decides what is sent and what a
 * Portuguese station is worth. The checks ask the log store what is already held, and the list of
 * district codes serves the validity test, not the crediting.
 */
#include "contest/modules/national27/Contest_PDC.h"

#include "contest/framework/Resources.h"
#include "contest/modules/core/PresetNational.h"
#include "contest/modules/core/PresetNational27.h"
#include "contest/store/C_LogModel.h"

namespace tvk::contest {

using namespace engine;

namespace {

// One list decides who is Portuguese, for the own station and the worked one alike: the district
// filter, the points, the suggestions and stationIsFromCt() all use it.
const QList<qint64> kPdcCtEntities{272, 256, 149};

} // namespace

Contest_PDC::Contest_PDC(const ModuleContext &ctx) : RuleDrivenModule(ctx, &rules) {}

bool Contest_PDC::stationIsFromCt(const C_QsoClass &qso) { return kPdcCtEntities.contains(qso.adif); }

const QStringList &Contest_PDC::districtCodes()
{
    // Compared as whole strings with case: "AV" is found, "av" is not.
    static const QStringList codes{"AH",  "AV",  "BG",  "BJ", "BR", "CA", "CAL", "CB",  "CMB", "CO",  "CV", "EV",
                                   "FC",  "FR",  "FU",  "GD", "HT", "LG", "LJF", "LJP", "LR",  "LX",  "MC", "MD",
                                   "ND",  "PD",  "PG",  "PM", "PO", "PS", "PT",  "PTS", "PV",  "RB",  "RG", "SCF",
                                   "SCG", "SCM", "SR", "SRP", "ST", "STM", "SV", "V",   "VC",  "VL",  "VR", "VS"};
    return codes;
}

ContestRules Contest_PDC::rules(const Settings &settings)
{
    ContestRules r = presets::national27();
    const QStringList bands = presets::fiveContestBands();
    // Read once while the table is built; after a change of the setting the rules must be built
    // again before the sent exchange and the points follow.
    const bool meIsCt = kPdcCtEntities.contains(settings.integer(QStringLiteral("MyDxccAdif")));
    r.id.contestName = QStringLiteral("Portugal Day Contest");
    // The same layout key as the RDA UA-side and the Russian DX Contest (kept).
    r.id.logTableAutoSaveName = QStringLiteral("LogTable_UADX_Autosave");
    r.id.adifName = QStringLiteral("PORTUGAL-DAY");
    if (!meIsCt)
        r.exchange.sent = SentSpec{.counter = SerialCounter::Log, .pieces = {{SentPieceKind::Serial, {}}}};
    // A repeat off the contest bands is a dupe too.
    r.gateOrder = GateOrder::DupeFirst;
    r.gate.bands = bands;
    r.dupeKey = Key::callBandMode();
    r.mult[0] = MultRule{.cand = Cand::entity(), .scope = Scope::perBand()};
    // The district as typed; an unknown code is still credited once saved.
    Cand district = Cand::field(ExchangeColumn::Num1Rx);
    district.entities = kPdcCtEntities;
    district.entityFilter = EntityFilter::Only;
    r.mult[1] = MultRule{.cand = district, .scope = Scope::perBand()};
    // The rows run from narrow to catch-all, and the order matters: a Portuguese station on the
    // own continent fits all three and must meet the 5 or 10 point row before the 1 point row.
    r.points.rows = {{.match = {.entities = kPdcCtEntities}, .p1 = meIsCt ? 5 : 10},
                     {.match = {.sameContinent = true}, .p1 = 1},
                     {.p1 = 2}};
    // A district counts five times.
    r.score.weights = {1, 5, 1};
    r.suggest = SuggestRule{.source = SuggestRule::Source::LogFirst, .onlyEntities = kPdcCtEntities};
    r.scoreBoard = ScoreBoardRule{.contestName = QStringLiteral("Portugal"),
                                  .multiNames = {QStringLiteral("country"), QStringLiteral("state"), std::nullopt},
                                  .counts = {std::vector<int>{0}, std::vector<int>{1}, std::nullopt}};
    r.stats = StatsSources{};
    using C = StatCell;
    // Both cell lists hold five entries, one for each column after "Band"; a new column needs an
    // entry in each.
    presets::nationalStatistics(
        r, {{"Band", 60}, {"DXCC", 50}, {"Dist.", 50}, {"CW", 50}, {"SSB", 50}, {"Total", 48}},
        presets::bandRows(bands),
        {presets::creditedAny(0), presets::creditedAny(1), presets::modeCount(QStringLiteral("CW")),
         presets::modeCount(QStringLiteral("SSB")), C::count(DupeFilter::Any)},
        std::vector<C>{C::distinctCredits(0), C::distinctCredits(1), C{}, C{}, C{}});
    r.tables[0] = presets::national27Table(QStringLiteral("DXCC"), QsoColumn::M1, bands);
    // Letter codes: ordered as text.
    r.tables[1] = presets::national27Table(QStringLiteral("Dist."), QsoColumn::M2, bands);
    r.cabrillo = presets::nationalCabrillo();
    presets::national27CabLists(r, {QStringLiteral("PDC")});
    return r;
}

Banner Contest_PDC::checkForDxccWhileTyping(C_QsoClass &qso)
{
    return national27::newCountryWhileTyping(*context().store, qso, presets::fiveContestBands());
}

BannerReply Contest_PDC::checkAfterNumRx(C_QsoClass &qso)
{
    // An empty call does not stop the check, so a district typed before the call is still looked
    // up.
    if (qso.numAllRx.isEmpty() || (!stationIsFromCt(qso) && !qso.callsign.isEmpty()))
        return std::nullopt;
    // Looked up as typed, without districtCodes(), in line with rules(), which credits the text as
    // it stands.
    const std::optional<bool> known = national27::held(*context().store, QStringLiteral("m2"), qso.numAllRx, qso.band);
    if (known && !*known)
        return Banner{QStringLiteral("*** Needed District ***"), Colour::Green};
    return std::nullopt;
}

BannerReply Contest_PDC::checkForCallsign(C_QsoClass &qso)
{
    return national::callBanner(*context().store, qso, presets::fiveContestBands().contains(qso.band),
                                {QStringLiteral("band"), QStringLiteral("mode")});
}

bool Contest_PDC::m2IsValidForQso(C_QsoClass &qso)
{
    // Stations outside the three entities send a serial, so there is no district to test.
    return !stationIsFromCt(qso) || districtCodes().contains(qso.numAllRx);
}

std::optional<QString> Contest_PDC::help_AllMultis_1() const
{
    // The file is shown only; the codes that count are the 48 above. One
    // field a line is a heading, two an entry (code padded to five), more
    // are skipped.
    const std::optional<QByteArray> bytes =
        context().resources ? context().resources->bytes(QStringLiteral("CT_Districts.txt")) : std::nullopt;
    if (!bytes)
        return QStringLiteral("Error");
    QStringList lines = QString::fromUtf8(*bytes).split(u'\n');
    // An empty file splits into one empty string; the size test keeps that one, and it comes out
    // as a blank heading.
    if (lines.size() > 1 && lines.last().isEmpty())
        lines.removeLast();  // the file's last line feed ends a line, it starts none
    QString out;
    for (QString line : lines) {
        // Lines ending in CR LF still carry the CR after the split, and it would end up in the
        // last field.
        line.remove(u'\r');
        const QStringList fields = line.split(u';');
        // "XX;Name" becomes "XX   Name". A blank line has one field too, so it is printed as an
        // empty heading.
        if (fields.size() == 1)
            out += u'\n' + line + u'\n';
        else if (fields.size() == 2)
            out += fields.at(0).leftJustified(5, u' ') + fields.at(1) + u'\n';
    }
    return out;
}

} // namespace tvk::contest
