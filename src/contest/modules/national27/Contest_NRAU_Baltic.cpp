/*
 * Runs a two-band contest in which only stations of a fixed set of entities count and the received
 * district is the multiplier. dxIsAllowed() is the shared test: inContest() uses it for scoring,
 * candidates() for the multiplier, and the banner checks to warn the operator. The exchange holds
 * serial and district in one text, so checks that run before the save split a copy of the QSO to
 * get at the district. rules() supplies the rest as data.
 */
#include "contest/modules/national27/Contest_NRAU_Baltic.h"

#include <array>

#include "contest/engine/CabrilloWriter.h"
#include "contest/framework/Resources.h"
#include "contest/modules/core/PresetNational.h"
#include "contest/modules/core/PresetNational27.h"

namespace tvk::contest {

using namespace engine;

namespace {

// Gate checks, points, statistics and the table all use this list; the frequency segments further
// down are separate and need their own entries for a new band.
const QStringList &balticBands()
{
    static const QStringList bands{"80m", "40m"};
    return bands;
}

// Only lines of exactly two fields are districts.
ListSpec balticDistrictList() { return ListSpec{.name = QStringLiteral("Baltic"), .exactlyTwoFields = true}; }

// One permitted stretch of a band for one mode, in kHz, with both ends included.
struct BalticSegment {
    const char *mode;
    double from;
    double to;
};

constexpr std::array<BalticSegment, 6> kBalticSegments{{{"CW", 3510, 3560},
                                                        {"CW", 7010, 7040},
                                                        {"SSB", 3600, 3650},
                                                        {"SSB", 3700, 3775},
                                                        {"SSB", 7050, 7100},
                                                        {"SSB", 7130, 7200}}};

} // namespace

Contest_NRAU_Baltic::Contest_NRAU_Baltic(const ModuleContext &ctx) : RuleDrivenModule(ctx, &rules)
{
    // Without the list every district reads as doubtful, yet still counts.
    if (ctx.resources)
        m_districts = loadCodeList(*ctx.resources, balticDistrictList());
}

// Compares entity numbers, not prefixes, so a call whose entity is not in the list is refused
// however it looks.
bool Contest_NRAU_Baltic::dxIsAllowed(const C_QsoClass &qso)
{
    static const QList<qint64> entities{52, 259, 118, 266, 146, 224, 5, 167, 237, 222, 221, 284, 242, 145};
    return entities.contains(qso.adif);
}

ContestRules Contest_NRAU_Baltic::rules(const Settings &)
{
    ContestRules r = presets::national27();
    // Shared on purpose with the USKA XMAS contest: window frames and table layout.
    r.id.contestName = QStringLiteral("USKA XMAS Contest");
    r.id.logTableAutoSaveName = QStringLiteral("LogTable_USKA_XMAS_Autosave");
    r.caps.allowSpacesRx = true;
    r.caps.allowSpacesTx = true;
    r.caps.supportsShowAllMulti1 = true;
    // A station outside the fourteen entities is never a dupe; the band
    // then decides the points.
    r.gateOrder = GateOrder::GateFirst;
    // The mode is not part of the key: a station worked on 80m in CW is a dupe on 80m in SSB, but
    // not on 40m.
    r.dupeKey = Key::callBand();
    // This is the only points row, and it is tied to the contest bands.
    r.points.rows = {{.match = {.bands = balticBands()}, .p1 = 2}};
    // The sent text is put together in this order, serial, one blank, then the exchange piece. The
    // blank is why spaces have to be allowed in the sent field above.
    r.exchange.sent = SentSpec{.counter = SerialCounter::Log,
                               .pieces = {{SentPieceKind::Serial, {}},
                                          {SentPieceKind::Literal, QStringLiteral(" ")},
                                          {SentPieceKind::Ets, {}}}};
    r.exchange.splitTx = SplitSpec{.form = SplitForm::Nrrl};
    r.exchange.splitRx = SplitSpec{.form = SplitForm::Nrrl, .trimWriteBack = true};
    // The rule names no source for the candidate because candidates() puts the district into pm1
    // itself.
    r.mult[0] = MultRule{.cand = Cand{}, .scope = Scope::perBand()};
    r.suggest = SuggestRule{.source = SuggestRule::Source::LogFirst, .field = SuggestRule::Field::Num2Rx};
    r.scoreBoard = ScoreBoardRule{.contestName = QString(),
                                  .multiNames = {QStringLiteral("state"), std::nullopt, std::nullopt},
                                  .counts = {std::vector<int>{0}, std::nullopt, std::nullopt}};

    r.stats = StatsSources{};
    using C = StatCell;
    // Total adds columns 2 and 3, with Band as column 0, so a row with 20 QSOs and 2 dupes shows
    // 22. The indexes have to follow if the columns are reordered.
    presets::nationalStatistics(r, {{"Band", 70}, {"Multi", 60}, {"QSO", 60}, {"Dupes", 60}, {"Total", 57}},
                                presets::bandRows(balticBands()),
                                {presets::creditedAny(0), C::count(), C::count(DupeFilter::Dupe),
                                 C::sumOf({{-1, 2}, {-1, 3}})},
                                std::vector<C>{C::distinctCredits(0), C{}, C{}, C{}});
    r.tables[0] = presets::national27Table(QStringLiteral("Multi"), QsoColumn::M1, balticBands());

    // Serial and district both ways; a received report is cut only from five characters.
    CabrilloSpec line = presets::nationalCabrillo();
    line.fields = {cabField(CabSource::OwnCall, 44),      cabField(CabSource::RstTx, 48, 3, 4),
                   cabField(CabSource::Num1Tx, 53, 6, 7), cabField(CabSource::Num2Tx, 60, 6, 7),
                   cabField(CabSource::Callsign, 74),     cabField(CabSource::RstRx, 78, 3, 5),
                   cabField(CabSource::Num1Rx, 83),       cabField(CabSource::Num2Rx, 90),
                   cabField(CabSource::Transmitter, 0)};
    r.cabrillo = std::optional<CabrilloSpec>(line);
    r.cabrilloVersion = QStringLiteral("2.0");
    r.cabLists[size_t(CabHeader::Contest)] = {"NRAU-BALTIC-CW", "NRAU-BALTIC-SSB"};
    r.cabLists[size_t(CabHeader::Category)] = {"Single Operator HP", "Single Operator LP", "Multi Operator"};
    return r;
}

// The entity test comes on top of the base class's own conditions; it can only narrow them.
bool Contest_NRAU_Baltic::inContest(const C_QsoClass &qso) const
{
    return dxIsAllowed(qso) && RuleDrivenModule::inContest(qso);
}

// The base class runs first, so that the district set here is not overwritten. If the entity, the
// band or the district is missing, pm1 keeps what the base class gave it.
void Contest_NRAU_Baltic::candidates(C_QsoClass &qso, Site site) const
{
    RuleDrivenModule::candidates(qso, site);
    if (dxIsAllowed(qso) && balticBands().contains(qso.band) && !qso.num2Rx.isEmpty())
        qso.pm1 = qso.num2Rx;
}

// Waits for two characters, as a single letter says too little about the entity. The band is
// tested before the entity, so on a wrong band the operator sees that message even for a station
// that would not count either.
Banner Contest_NRAU_Baltic::checkForDxccWhileTyping(C_QsoClass &qso)
{
    if (qso.callsign.size() < 2)
        return {};
    if (!balticBands().contains(qso.band)) {
        qso.pm1 = qso.pm2 = noValue();
        return {QStringLiteral("*** Band is not allowed ***"), Colour::Red};
    }
    if (!dxIsAllowed(qso)) {
        qso.pm1 = qso.pm2 = noValue();
        return {QStringLiteral("*** QSOs to Baltic only ***"), Colour::Red};
    }
    return {};
}

// Splitting works on a copy, which leaves the entry being typed untouched. The banner needs a
// district of at least two characters and a clear "not held" from the store; no answer gives no
// banner.
BannerReply Contest_NRAU_Baltic::checkAfterNumRx(C_QsoClass &qso)
{
    // The district as the save splits it; neither band nor entity is looked at.
    C_QsoClass probe = qso.copy();
    split(probe);
    if (probe.num2Rx.size() < 2)
        return Banner{};
    const std::optional<bool> known = national27::held(*context().store, QStringLiteral("m1"), probe.num2Rx, qso.band);
    if (known && !*known)
        return Banner{QStringLiteral("*** New multiplier ***"), Colour::Green};
    return Banner{};
}

// Only when band and entity have both passed is the log asked, through dupeOrNeeded(). A station
// that cannot count is therefore never reported as a dupe or as needed.
BannerReply Contest_NRAU_Baltic::checkForCallsign(C_QsoClass &qso)
{
    if (qso.callsign.isEmpty())
        return std::nullopt;
    if (!balticBands().contains(qso.band))
        return Banner{QStringLiteral("*** Band is not allowed ***"), Colour::Red};
    if (!dxIsAllowed(qso)) {
        qso.pm1 = qso.pm2 = noValue();
        return Banner{QStringLiteral("*** QSOs to Baltic only ***"), Colour::Red};
    }
    return dupeOrNeeded(qso, QStringLiteral("*** DUPE station ***"));
}

// Validity is judged on the district alone, so the text is split first; the whole exchange, serial
// included, would not match a list entry.
bool Contest_NRAU_Baltic::m1IsValidForQso(C_QsoClass &qso)
{
    C_QsoClass probe = qso.copy();
    split(probe);
    return m_districts.admits(probe.num2Rx);
}

// The mode has to match a segment exactly, and any mode other than CW or SSB is always out. In CW
// 3560 is still inside and 3561 is out; in SSB 3675 falls into the gap between 3650 and 3700.
bool Contest_NRAU_Baltic::frequencyOutOfContest(double kHz, const QString &mode) const
{
    for (const BalticSegment &s : kBalticSegments)
        if (mode == QLatin1String(s.mode) && kHz >= s.from && kHz <= s.to)
            return false;
    return true;
}

// The mode is simply appended, giving NRAU-BALTIC-CW for "CW", which matches an entry in the
// Cabrillo contest list.
QString Contest_NRAU_Baltic::adifNameForMode(const QString &mode) const { return QStringLiteral("NRAU-BALTIC-") + mode; }

std::optional<QString> Contest_NRAU_Baltic::sbContestNameForMode(const QString &mode) const
{
    return QStringLiteral("NRAU-BALTIC-") + mode;
}

// Shows the file's text as it was read, with each semicolon replaced: a line "AB;Name" appears as
// "AB - Name". If the list was not read, the result is an empty text and not a missing value.
std::optional<QString> Contest_NRAU_Baltic::help_AllMultis_1() const
{
    if (!m_districts.read)
        return QString(QLatin1String(""));
    return QString::fromUtf8(m_districts.raw).replace(u';', QStringLiteral(" - "));
}

} // namespace tvk::contest
