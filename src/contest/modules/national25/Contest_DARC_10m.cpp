/*
 * Sets up a 10 m contest with two multipliers, the country and the DOK, each counted per mode, on
 * top of the rule-driven base. rules() gives the base its fixed description and bends the sent
 * exchange to whether the operator's own entity is Germany. For each QSO, split() separates serial
 * and DOK, countryOf() supplies the country, and the three check methods turn the partly filled
 * QSO into banners. Those checks look into the log through the store, so they see what is already
 * logged and not the QSO being typed.
 */
#include "contest/modules/national25/Contest_DARC_10m.h"

#include "contest/engine/CabrilloWriter.h"
#include "contest/engine/Predicates.h"
#include "contest/modules/core/PresetNational.h"
#include "contest/store/C_LogModel.h"

namespace tvk::contest {

using namespace engine;

namespace {

// The gate, both multiplier candidates and the banner checks share this list, so a mode added here
// changes all of them together.
const QStringList kDarc10Modes{QStringLiteral("CW"), QStringLiteral("SSB")};
const QString kDarc10Band = QStringLiteral("10m");
// The ADIF entity number of Germany, compared both with the operator's "MyDxccAdif" setting and
// with the entity of the station worked.
constexpr qint64 kDarc10Germany = 230;

// Builds a table split by mode instead of by band. The column keys read like band names, but the
// modes list of each column decides what belongs there. Country and DOK tables differ only in
// title and in the QSO column they read.
TableSpec darc10ModeTable(const QString &title, QsoColumn column)
{
    TableSpec t;
    t.title = title;
    t.column = column;
    t.divisor = 3;
    t.entryCentred = true;
    t.columns = {{.key = QStringLiteral("m160"), .title = QStringLiteral("CW"), .modes = {"CW"}},
                 {.key = QStringLiteral("m80"), .title = QStringLiteral("SSB"), .modes = {"SSB"}}};
    return t;
}

// Serial and DOK are separate fields on both the sent and the received side. This relies on Num1
// and Num2 being filled apart: split() does it for received exchanges, the TwoParts form in
// rules() for a German operator's own.
CabrilloSpec darc10Cabrillo()
{
    CabrilloSpec shape;
    shape.modes = standardCabrilloModes();
    CabField ownDok = cabField(CabSource::Num2Tx, 60);
    ownDok.trailingBlank = true;
    shape.fields = {cabField(CabSource::OwnCall, 44), cabField(CabSource::RstTx, 48, 3, 4),
                    cabField(CabSource::Num1Tx, 53, 6, 7), ownDok,
                    cabField(CabSource::Callsign, 74), cabField(CabSource::RstRx, 78, 3, 4),
                    cabField(CabSource::Num1Rx, 83), cabField(CabSource::Num2Rx, 0)};
    return shape;
}

// Exactly two parts at single blanks: serial and DOK.
bool darc10TwoParts(const QString &text, QString &first, QString &second)
{
    // Empty parts are kept by the split, so "012 Z20" gives "012" and "Z20", while two blanks in a
    // row make three parts and are refused. A trailing blank, as in "012 ", still makes two parts,
    // the second one empty. On a refusal both outputs stay as they were.
    const QStringList parts = text.split(u' ');
    if (parts.size() != 2)
        return false;
    first = parts.at(0);
    second = parts.at(1);
    return true;
}

} // namespace

Contest_DARC_10m::Contest_DARC_10m(const ModuleContext &ctx) : RuleDrivenModule(ctx, &rules) {}

ContestRules Contest_DARC_10m::rules(const Settings &s)
{
    // Read from the settings at the time of the call, so the rules returned depend on the
    // operator's entity: blanks in the sent exchange, its pieces, its splitting and the location
    // hint all follow this flag.
    const bool ownGerman = s.integer(QStringLiteral("MyDxccAdif")) == kDarc10Germany;
    ContestRules r = presets::national();
    r.id.contestName = QStringLiteral("DARC 10m Contest");
    r.id.logTableAutoSaveName = QStringLiteral("LogTable_DARC_10m_Autosave");
    r.id.adifName = QStringLiteral("DARC-10M");
    r.caps.allowSpacesRx = true;
    r.caps.allowSpacesTx = ownGerman;
    SentSpec sent = presets::serialSent();
    if (ownGerman) {
        // A German operator sends serial, blank and the exchange text from the settings; everyone
        // else keeps the plain serial of the preset.
        sent.pieces = {{SentPieceKind::Serial, {}}, {SentPieceKind::Literal, QStringLiteral(" ")}, {SentPieceKind::Ets, {}}};
        sent.dropSeparatorBeforeEmpty = true;
    }
    r.exchange.sent = sent;
    // The own serial and DOK go into two Cabrillo columns.
    if (ownGerman)
        r.exchange.splitTx.form = SplitForm::TwoParts;
    r.exchange.splitRx.trimWriteBack = true;
    // A mode outside CW and SSB is never a dupe and blocks nothing; the
    // repeat test looks at every band, the band gate comes after it.
    r.gateOrder = GateOrder::DupeFirst;
    r.gate.bands = {kDarc10Band};
    r.gate.modes = kDarc10Modes;
    r.dupeKey = Key{.band = false, .mode = ModePart::Group, .grouping = ModeGrouping::CwSsbElseRefused};
    r.points = PointRule::constant(1);
    Cand country{.kind = CandKind::WaeOrEntity};
    country.modes = kDarc10Modes;
    r.mult[0] = MultRule{.cand = country, .scope = Scope::exactMode()};
    // The DOK comes from the second received field, which split() fills for German stations alone.
    // The entity filter and the "NM" exclusion repeat conditions that checkAfterNumRx() tests by
    // hand, so a change to one belongs in the other as well.
    Cand dok = Cand::field(ExchangeColumn::Num2Rx);
    dok.modes = kDarc10Modes;
    dok.entities = {kDarc10Germany};
    dok.entityFilter = EntityFilter::Only;
    dok.noneForValues = {QStringLiteral("NM")};
    r.mult[1] = MultRule{.cand = dok, .scope = Scope::exactMode()};
    // Only the call-history file suggests, and only for German stations.
    r.suggest = SuggestRule{.fallback = SuggestRule::Fallback::Empty,
                            .cheat = CheatTable::Dl,
                            .onlyEntities = {kDarc10Germany},
                            .entitiesForEverySource = true};
    // The counts are indexes into r.mult: 0 is the country and 1 the DOK, which goes out under the
    // name "state".
    r.scoreBoard = ScoreBoardRule{.contestName = QStringLiteral("DARC-10M"),
                                  .multiNames = {QStringLiteral("country"), QStringLiteral("state"), std::nullopt},
                                  .counts = {std::vector<int>{0}, std::vector<int>{1}, std::nullopt}};
    presets::modeCreditStatistics(r, {kDarc10Band}, false);
    r.tables[0] = darc10ModeTable(QStringLiteral("DXCC/WAE"), QsoColumn::M1);
    r.tables[1] = darc10ModeTable(QStringLiteral("DOK"), QsoColumn::M2);
    r.cabrillo = std::optional<CabrilloSpec>(darc10Cabrillo());
    r.cabLists[size_t(CabHeader::Contest)] = {"DARC-10"};
    r.cabLists[size_t(CabHeader::Operator)] = {"SINGLE-OP", "CHECKLOG"};
    r.cabLists[size_t(CabHeader::Mode)] = {"MIXED", "CW", "SSB"};
    r.cabLists[size_t(CabHeader::Band)] = {"10M"};
    r.cabLists[size_t(CabHeader::Power)] = {"HIGH", "LOW"};
    r.cabLocationHint = ownGerman ? QStringLiteral("DOK") : QStringLiteral("Not applicable");
    r.divergences = {{QStringLiteral("live-key-recount"), QStringLiteral("delete and recount group by call, band and mode"),
                      QStringLiteral("every road groups by call and mode, on any band")}};
    return r;
}

// The value "2" matches split(), which puts the DOK into num2Rx; moving the DOK to another field
// means changing both.
void Contest_DARC_10m::loadPrefs()
{
    RuleDrivenModule::loadPrefs();
    // The logbook's import of this log then takes a German station's DOK
    // from the second received field.
    context().store->updatePrefs(QStringLiteral("DokIsInField"), QStringLiteral("2"));
}

// The second field is cleared after the inherited split, so a station outside Germany never keeps
// a DOK there. If a German exchange is not exactly two parts, num1Rx stays as the inherited split
// left it and num2Rx stays empty.
void Contest_DARC_10m::split(C_QsoClass &qso) const
{
    RuleDrivenModule::split(qso);
    qso.num2Rx = noValue();
    if (qso.adif == kDarc10Germany)
        darc10TwoParts(qso.numAllRx, qso.num1Rx, qso.num2Rx);
}

// A call ending in "/MM" has no country, and neither has any call while no country data is loaded.
// The entity prefix is passed on as a fallback only for a known entity, that is an adif of 1 or
// more.
QString Contest_DARC_10m::countryOf(const C_QsoClass &qso, bool isFullCall) const
{
    if (qso.callsign.endsWith(QLatin1String("/MM")) || !context().countries)
        return noValue();
    const QString entity = qso.adif >= 1 ? qso.dxcc : noValue();
    return waeOrEntity(*context().countries, qso.callsign, entity, false, isFullCall);
}

// Runs on an unfinished call, hence isFullCall is false. Off 10 m the country just found is
// removed again, so pm1 does not linger as a candidate on a QSO that cannot count.
Banner Contest_DARC_10m::checkForDxccWhileTyping(C_QsoClass &qso)
{
    qso.pm1 = countryOf(qso, false);
    if (qso.band != kDarc10Band) {
        qso.pm1 = noValue();
        return {QStringLiteral("*** Band is not allowed ***"), Colour::Red};
    }
    if (qso.pm1.isEmpty() || !kDarc10Modes.contains(qso.mode))
        return {};
    // The lookup pairs country and mode because the multiplier counts per exact mode: a country
    // logged in CW is still new in SSB. An answer without a value shows no banner, so "new"
    // appears only on a definite no.
    const std::optional<bool> held =
        national::logHolds(*context().store, {QStringLiteral("m1"), QStringLiteral("mode")}, {qso.pm1, qso.mode});
    if (held && !*held)
        return {QStringLiteral("*** New country %1 %2 ***").arg(qso.pm1, qso.mode), Colour::Green};
    return {};
}

// Works on the completed call and fills pm1 again, this time with isFullCall true. The band is
// tested before the repeat, so a station already worked gets the band banner when the rig is off
// 10 m.
BannerReply Contest_DARC_10m::checkForCallsign(C_QsoClass &qso)
{
    if (qso.callsign.isEmpty())
        return std::nullopt;
    qso.pm1 = countryOf(qso, true);
    if (qso.band != kDarc10Band)
        return Banner{QStringLiteral("*** Band is not allowed ***"), Colour::Red};
    // The same call in the same mode, on any band, whatever the mode.
    return dupeOrNeeded(qso, QStringLiteral("*** DUPE station ***"), Key::callMode());
}

// Announces a DOK not yet logged in this mode. It reads num2Rx, so split() must have run first.
// Texts under two characters are ignored, which keeps a half-typed DOK such as "Z" from being
// called new.
BannerReply Contest_DARC_10m::checkAfterNumRx(C_QsoClass &qso)
{
    if (qso.adif != kDarc10Germany || qso.band != kDarc10Band || !kDarc10Modes.contains(qso.mode)
        || qso.num2Rx.size() < 2 || qso.num2Rx == QLatin1String("NM"))
        return std::nullopt;
    const std::optional<bool> held =
        national::logHolds(*context().store, {QStringLiteral("m2"), QStringLiteral("mode")}, {qso.num2Rx, qso.mode});
    if (held && !*held)
        return Banner{QStringLiteral("*** New DOK %1 ***").arg(qso.mode), Colour::Green};
    return std::nullopt;
}

// True means outside. In CW 28000 kHz is out and 28190 kHz is in; in SSB 28300 is out and 28700 is
// in. Other modes are never reported here.
bool Contest_DARC_10m::frequencyOutOfContest(double kHz, const QString &mode) const
{
    // The lower edges are outside, the upper ones inside.
    if (mode == QLatin1String("CW"))
        return !(kHz > 28000 && kHz <= 28190);
    if (mode == QLatin1String("SSB"))
        return !(kHz > 28300 && kHz <= 28700);
    return false;
}

} // namespace tvk::contest
