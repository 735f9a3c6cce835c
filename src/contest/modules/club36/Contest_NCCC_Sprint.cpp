/*
 * Defines a five-band sprint with a three-word exchange of serial, name and location, where at
 * least one side of a QSO must be in North America. The rules builder sets gate, dupe key,
 * exchange and reports, while rate and candidates add what depends on the two stations. W/VE
 * stations give a state or province as pm2, other North American stations their entity as pm1. The
 * typing, call and exchange checks apply the same band and area tests in the same order, so a
 * refusal shows before the QSO is logged.
 */
#include "contest/modules/club36/Contest_NCCC_Sprint.h"

#include "contest/engine/CabrilloWriter.h"
#include "contest/engine/RatingEngine.h"
#include "contest/framework/Resources.h"
#include "contest/modules/core/PresetNational.h"

namespace tvk::contest {

using namespace engine;

namespace {

const QStringList &ncccBands()
{
    static const QStringList bands{"160m", "80m", "40m", "20m", "15m"};
    return bands;
}

ListSpec ncccStatesList()
{
    return ListSpec{.name = QStringLiteral("W51_VE13"), .help = HelpFormat::CodeDashName, .padCodeTo = 3,
                    .failure = ListFailureAnswer::Empty};
}

// This text and the next are shared by the typing check and the call check, so a refusal reads the
// same at both moments.
const QString &ncccBandRefusal()
{
    static const QString text = QStringLiteral("*** Band is not allowed ***");
    return text;
}

const QString &ncccOutsideRefusal()
{
    static const QString text = QStringLiteral("*** QSOs to North America only ***");
    return text;
}

} // namespace

// Four entity numbers are treated as W/VE, two more than in the Slow Speed Test. Stations with
// these numbers are credited by location and not by entity, so this test decides which multiplier
// column a QSO can fill.
bool Contest_NCCC_Sprint::wveStation(qint64 adif) { return adif == 291 || adif == 1 || adif == 110 || adif == 6; }

// The listed entity numbers pass whatever continent is stored with the QSO; 517 and 520 are both
// included. Everything else depends on the continent being exactly "NA".
bool Contest_NCCC_Sprint::northAmerican(const C_QsoClass &qso)
{
    return qso.cnt == QLatin1String("NA") || qso.adif == 110 || qso.adif == 90 || qso.adif == 91 ||
           (qso.adif >= 517 && qso.adif <= 520);
}

Contest_NCCC_Sprint::Contest_NCCC_Sprint(const ModuleContext &ctx) : Contest_NCCC_Sprint(ctx, &rules, Shape{}) {}

// The shape is kept for later: its perBand flag steers the new-multiplier banners and its sbPrefix
// starts the contest name given for a mode.
Contest_NCCC_Sprint::Contest_NCCC_Sprint(const ModuleContext &ctx, Builder builder, Shape shape)
    : RuleDrivenModule(ctx, std::move(builder)), m_shape(std::move(shape)), m_states(ncccStatesList())
{
    m_states.reload(context().resources.get());
    m_useCheatDb.store(national::useCheatDbDefault(context()));
}

ContestRules Contest_NCCC_Sprint::rules(const Settings &)
{
    ContestRules r = presets::clubSprint();
    r.id = {.contestName = QStringLiteral("NCCC Sprint"),
            .logTableAutoSaveName = QStringLiteral("LogTable_NCCC-Sprint_Autosave"),
            .adifName = QStringLiteral("NCCC-Sprint"),
            .ops = {Op::CabrilloVersion, Op::CabLists, Op::CabLocationHint, Op::MakeCabrillo, Op::ShowAlertAfterStart,
                    Op::SbName, Op::SbName2, Op::SbMultiNames, Op::SbMultiCounts, Op::UseCheatDb}};
    r.caps.allowSpacesRx = true;
    r.caps.allowSpacesTx = true;
    r.caps.supportsShowAllMulti1 = true;

    // Off the five bands nothing counts and nothing is a dupe; between two
    // stations outside North America a repeat is still a dupe (the dupe test
    // comes before that rule, in rate).
    r.gateOrder = GateOrder::GateFirst;
    r.gate.bands = ncccBands();
    r.dupeKey = Key::callBand();
    // The literal blank keeps the serial a word of its own, which the three-part split of the sent
    // text depends on.
    r.exchange.sent = SentSpec{.counter = SerialCounter::Log,
                               .pieces = {{SentPieceKind::Serial, {}}, {SentPieceKind::Literal, QStringLiteral(" ")},
                                          {SentPieceKind::Ets, {}}}};
    r.exchange.splitTx = SplitSpec{.form = SplitForm::ThreeParts};
    r.exchange.splitRx = SplitSpec{.form = SplitForm::ThreeParts, .trimWriteBack = true};
    // Candidates are the module's own: the entity of the other North
    // American stations, the state or province of W/VE; once per band each.
    r.mult[0] = MultRule{.cand = Cand{}, .scope = Scope::perBand()};
    // Rule 0 is the entity and rule 1 the state, the reverse of the Slow Speed Test. pm1, pm2, the
    // tables, the statistics and the "m1" and "m2" banner queries follow this order.
    r.mult[1] = MultRule{.cand = Cand{}, .scope = Scope::perBand()};

    r.stats = StatsSources{};
    using C = StatCell;
    // Total adds columns 3 and 4 counted from Band as 0, so 30 QSOs and 2 dupes show as 32.
    presets::clubSprintStatistics(
        r, {{"Band", 60}, {"DXCC", 50}, {"State", 50}, {"QSOs", 50}, {"Dupes", 50}, {"Total", 48}}, ncccBands(),
        {presets::creditedAny(0), presets::creditedAny(1), C::count(), C::count(DupeFilter::Dupe),
         C::sumOf({{-1, 3}, {-1, 4}})},
        std::vector<C>{C::distinctCredits(0), C::distinctCredits(1), C{}, C{}, C{}});
    r.tables[0] = TableSpec::perBand(QStringLiteral("DXCC"), QsoColumn::M1, ncccBands(), 6);
    r.tables[1] = TableSpec::perBand(QStringLiteral("State"), QsoColumn::M2, ncccBands(), 6);

    CabrilloSpec cab;
    cab.modes = standardCabrilloModes();
    // The middle field on either side is the name, whose length varies; the trailing blank keeps
    // it apart from the location after it.
    CabField tx2 = cabField(CabSource::Num2Tx, 57);
    tx2.trailingBlank = true;
    CabField rx2 = cabField(CabSource::Num2Rx, 88);
    rx2.trailingBlank = true;
    cab.fields = {cabField(CabSource::OwnCall, 41), cabField(CabSource::Num1Tx, 46), tx2,
                  cabField(CabSource::Num3Tx, 61), cabField(CabSource::Callsign, 72), cabField(CabSource::Num1Rx, 78),
                  rx2, cabField(CabSource::Num3Rx, 0)};
    r.cabrillo = std::optional<CabrilloSpec>(cab);
    r.cabLists = presets::clubSprintCabLists(QStringLiteral("NCCC-SPRINT-CW"));
    // These replacements come after the preset call, which assigns all the lists at once.
    r.cabLists[size_t(CabHeader::Contest)] = {"NCCC-SPRINT-CW", "NCCC-SPRINT-RTTY"};
    r.cabLists[size_t(CabHeader::Mode)] = {"CW", "RTTY", "SSB"};
    r.cabLists[size_t(CabHeader::Band)] = {"ALL", "160M", "80M", "40M", "20M", "15M"};
    r.divergences = {
        {QStringLiteral("clear-unproduced-parts"), QStringLiteral("name and location of an earlier split stay when the text has not three words"),
         QStringLiteral("they are cleared")},
    };
    return r;
}

void Contest_NCCC_Sprint::loadPrefs()
{
    RuleDrivenModule::loadPrefs();
    m_states.reload(context().resources.get());
    // Returns the cheat flag to its default, replacing whatever was chosen since the last load.
    m_useCheatDb.store(national::useCheatDbDefault(context()));
}

// Read from the settings on each call, not cached, so a changed station setting applies from the
// next check.
bool Contest_NCCC_Sprint::ownNorthAmerican() const
{
    return settings().integer(QStringLiteral("MyContinentX")) == 2;
}

void Contest_NCCC_Sprint::candidates(C_QsoClass &qso, Site) const
{
    // Reset before the band test, so a QSO moved to another band does not keep its old candidates.
    qso.pm1 = qso.pm2 = qso.pm3 = noValue();
    if (!onContestBand(qso.band))
        return;
    if (wveStation(qso.adif)) {
        // An exchange that does not split leaves no location, so no candidate.
        qso.pm2 = m_states.canonical(location(qso));
        // A location the list does not know can come back as a null string; it is turned into the
        // same marker the other paths without a candidate leave.
        if (qso.pm2.isNull())
            qso.pm2 = noValue();
        // W/VE stations leave here even without a valid location, so they never fall through to an
        // entity credit.
        return;
    }
    // The entity number must be at least 1, which keeps a station of unknown entity from becoming
    // a multiplier.
    if (qso.adif >= 1 && northAmericanEntity(qso) && !qso.dxcc.isEmpty())
        qso.pm1 = qso.dxcc;
}

// A station in North America may work everyone; one outside may work North America alone.
bool Contest_NCCC_Sprint::mayWork(const C_QsoClass &qso) const { return ownNorthAmerican() || northAmerican(qso); }

Points Contest_NCCC_Sprint::rate(const C_QsoClass &qso) const
{
    // By now the gate and the dupe test have run, so this affects QSOs that would otherwise count.
    // They stay in the log without a point.
    if (!mayWork(qso))
        return {};
    return {1, 0};
}

Banner Contest_NCCC_Sprint::checkForDxccWhileTyping(C_QsoClass &qso)
{
    if (!onContestBand(qso.band)) {
        qso.pm1 = qso.pm2 = noValue();
        return {ncccBandRefusal(), Colour::Red};
    }
    if (!mayWork(qso))
        return {ncccOutsideRefusal(), Colour::Red};
    // For W/VE the location decides, and it arrives with the exchange, so checkAfterNumRx gives
    // that banner instead.
    if (wveStation(qso.adif) || qso.dxcc.isEmpty())
        return {};
    return national::newUnlessHeld(*context().store, QStringLiteral("m1"), qso.dxcc, qso, m_shape.perBand,
                                   QStringLiteral("*** New Country ***"));
}

BannerReply Contest_NCCC_Sprint::checkAfterNumRx(C_QsoClass &qso)
{
    // Nothing is looked up until the text has two characters and yields a location, so a
    // half-typed exchange raises no banner.
    if (!wveStation(qso.adif) || qso.numAllRx.size() < 2 || location(qso).isEmpty())
        return Banner{};
    return national::newUnlessHeld(*context().store, QStringLiteral("m2"), m_states.canonical(location(qso)), qso,
                                   m_shape.perBand,
                                   QStringLiteral("*** New State/Province ***"));
}

BannerReply Contest_NCCC_Sprint::checkForCallsign(C_QsoClass &qso)
{
    // An empty call gets no reply at all, while a refused band or area gets a red banner. The band
    // comes before the area, as in the typing check.
    if (qso.callsign.isEmpty())
        return std::nullopt;
    if (!onContestBand(qso.band))
        return Banner{ncccBandRefusal(), Colour::Red};
    if (!mayWork(qso))
        return Banner{ncccOutsideRefusal(), Colour::Red};
    return national::callBanner(*context().store, qso, true, {QStringLiteral("band")});
}

bool Contest_NCCC_Sprint::m2IsValidForQso(C_QsoClass &qso)
{
    // The last word is checked, while a candidate needs all three.
    return !wveStation(qso.adif) || m_states.contains(qso.numAllRx.split(u' ').last());
}

std::optional<QString> Contest_NCCC_Sprint::getSuggestedRxNumber(const C_QsoClass &qso)
{
    if (std::optional<QString> logged = presets::clubSprintFirstReceived(context(), qso.callsign))
        return logged;
    // Unlike in the Slow Speed Test, the entity is not offered: the exchange also holds a serial
    // and a name, which it could not supply.
    if (!wveStation(qso.adif))
        return std::nullopt;
    // Number 1 uses one table, and the other three W/VE numbers share the second.
    return presets::clubSprintFromCheat(context(), m_useCheatDb.load(), qso.adif == 1 ? CheatTable::Ve : CheatTable::W,
                                        qso.callsign);
}

std::optional<QString> Contest_NCCC_Sprint::help_AllMultis_1() const
{
    return m_states.helpText(context().resources.get());
}

std::optional<Alert> Contest_NCCC_Sprint::showAlertAfterStart()
{
    // The order named here is the one the three-part split expects, with the location last, where
    // m2IsValidForQso looks for it.
    return Alert{QStringLiteral("Control number logging note:"),
                 QStringLiteral("Enter in this sequence separated by a space: Serial number - Name - State/Prov./DX")};
}

QString Contest_NCCC_Sprint::cab_Location_Hint() const
{
    // Applies the W/VE test to the operator's own entity, so the hint matches what that station
    // sends.
    return wveStation(settings().integer(QStringLiteral("MyDxccAdif"))) ? QStringLiteral("State or Province")
                                                                        : QStringLiteral("DX");
}

std::optional<QString> Contest_NCCC_Sprint::sbContestNameForMode(const QString &mode) const
{
    return m_shape.sbPrefix + mode;
}

std::optional<qint64> Contest_NCCC_Sprint::sbMulti_1(const C_QsoList &qsos) const
{
    // Both kinds go into one figure: 5 entities and 20 states give 25.
    return national::creditedIn(qsos, 0) + national::creditedIn(qsos, 1);
}

} // namespace tvk::contest
