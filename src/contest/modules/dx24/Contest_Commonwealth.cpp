/*
 * Scores the Commonwealth contest, where the first three counted QSOs with an area on a band earn
 * a bonus and there are no multipliers. callArea() turns a call into its area, and candidates()
 * stores it in pm1, the column that ties QSOs into one chain per area and band. rate() scores a
 * new QSO by counting those before it, and rewalkChains() scores stored chains again after a
 * change. The two must apply the same limit and the same exclusions, or points would shift when
 * the log is recalculated. The own station's area and entity are worked out afresh through own().
 */
#include "contest/modules/dx24/Contest_Commonwealth.h"

#include <QDebug>

#include "contest/engine/CabrilloWriter.h"
#include "contest/engine/ExchangeKit.h"
#include "contest/engine/Predicates.h"
#include "contest/engine/RatingEngine.h"
#include "contest/framework/CountryResolver.h"
#include "contest/framework/Resources.h"
#include "contest/modules/core/PresetNational.h"
#include "contest/store/C_LogModel.h"

namespace tvk::contest {

using namespace engine;

namespace {

const QStringList kCommonwealthBands = presets::fiveContestBands();
const QList<qint64> kCommonwealthUk{106, 114, 122, 223, 265, 279, 294};
// For these entities callArea() adds the call area number to the prefix, so one entity splits into
// several areas.
const QList<qint64> kCommonwealthAreaDigit{1, 150, 170, 462};
const QStringList kCommonwealthCanadaAreas{"VO1", "VO2", "VY0", "VY1", "VY2"};
// The area chain: the counted CW QSOs of one area on one band.
const ChainRule kCommonwealthAreas{.column = QsoColumn::Pm1, .perBand = true};

bool commonwealthIsHq(const Settings &s) { return s.value(QStringLiteral("HQ-Station")) == QLatin1String("1"); }

// The received exchange marks an HQ station.
bool commonwealthSentHq(const C_QsoClass &qso) { return qso.numAllRx.endsWith(QLatin1String("HQ")); }

// A UK station working a UK station counts only when the partner sent "HQ".
bool commonwealthValid(const C_QsoClass &qso, qint64 ownAdif)
{
    // Own entity 223 and partner 279 are both in the list, so that QSO counts if the received
    // exchange ends in "HQ". With a partner outside the list it counts without the mark.
    return commonwealthSentHq(qso) || !(kCommonwealthUk.contains(ownAdif) && kCommonwealthUk.contains(qso.adif));
}

} // namespace

Contest_Commonwealth::Contest_Commonwealth(const ModuleContext &ctx) : RuleDrivenModule(ctx, &rules)
{
    // Missing resources and an unreadable file take the same path below.
    const std::optional<QByteArray> bytes =
        ctx.resources ? ctx.resources->bytes(QStringLiteral("Commonwealth-Areas.txt")) : std::nullopt;
    if (!bytes) {
        // Every partner is then outside the Commonwealth and scores nothing.
        qWarning().noquote() << QStringLiteral("Can't read 'Commonwealth-Areas.txt'");
        return;
    }
    // One entity number a line; a line that is no number counts 0 and matches nothing.
    for (const QByteArray &line : bytes->split('\n'))
        m_members.insert(integerOfText(QString::fromUtf8(line).trimmed()));
    m_members.remove(0);
}

ContestRules Contest_Commonwealth::rules(const Settings &s)
{
    const bool hq = commonwealthIsHq(s);
    ContestRules r = presets::national();
    r.id.contestName = QStringLiteral("RSGB Commonwealth Contest");
    r.id.logTableAutoSaveName = QStringLiteral("LogTable_Commonwealth_Autosave");
    r.id.adifName = QStringLiteral("RSGB-COMMONWEALTH");
    r.id.ops.insert(Op::SbName).insert(Op::SbMultiNames).insert(Op::SbMultiCounts);
    // An HQ station sends its serial, a blank and "HQ", as in "123 HQ", so blanks must be allowed
    // in the sent field.
    r.caps.allowSpacesTx = hq;
    r.cabLocationHint = QString();
    // The dupe test first, across modes (an SSB QSO makes a later CW one a dupe).
    r.gateOrder = GateOrder::DupeFirst;
    r.gate.bands = kCommonwealthBands;
    r.gate.modes = {QStringLiteral("CW")};
    r.dupeKey = Key::callBand();
    std::vector<SentPiece> sent{{SentPieceKind::Serial, {}}};
    if (hq)
        sent.push_back({SentPieceKind::Literal, QStringLiteral(" HQ")});
    r.exchange.sent = SentSpec{.counter = SerialCounter::Log, .serialWidth = 3, .pieces = sent};
    r.banners.afterRx = BannerTexts::AfterRx::Nothing;
    // The multiplier factor is fixed at one: the final score is the plain sum of points.
    r.score.multipliers = MultForm::One;
    r.score.lines = {ScoreLine{QStringLiteral("%lu QSO points"), {{ScoreValue::Points}}}, ScoreLine{}};

    r.stats = StatsSources{};
    using C = StatCell;
    StatLayout &layout = r.statistics.layout;
    // The layout of the national preset is dropped whole, since this table has its own columns.
    layout = {};
    layout.columns = {{"Band", 60}, {"QSOs", 50}, {"Points", 50}, {"P/Q", 50}, {"Dupes", 50}, {"Total", 48}};
    // Points per QSO: a band row divides by every QSO (dupes too), the sum row by the counted ones.
    for (const QString &band : kCommonwealthBands)
        layout.rows.push_back({.label = band + u':', .bands = {band},
                               .cells = {C::count(), C::points1(), C::ratio({-1, 2}, {-1, 5}), C::count(DupeFilter::Dupe),
                                         C::sumOf({{-1, 1}, {-1, 4}})},
                               .summed = true});
    layout.rows.push_back({.cells = std::vector<C>(5)});
    // With 100 counted QSOs, 5 dupes and 1050 points, this row shows 1050 / 100 = 10.5, where a
    // band row with the same figures would show 1050 / 105 = 10.
    layout.rows.push_back({.label = QStringLiteral("Sum:"),
                           .cells = {C::columnSum(), C::columnSum(), C::ratio({-1, 2}, {-1, 1}), C::columnSum(),
                                     C::columnSum()}});

    CabrilloSpec cab;
    cab.modes = standardCabrilloModes();
    // Both HQ columns print "--" when empty. num2Tx is filled by makeNumTxInfos(), num2Rx by
    // makeCabrilloFromQsos().
    CabField ownHq = cabField(CabSource::Num2Tx, 60);
    ownHq.filler = QStringLiteral("--");
    ownHq.fillWhen = CabFillWhen::Empty;
    CabField theirHq = cabField(CabSource::Num2Rx, 0);
    theirHq.filler = QStringLiteral("--");
    theirHq.fillWhen = CabFillWhen::Empty;
    cab.fields = {cabField(CabSource::OwnCall, 44), cabField(CabSource::RstTx, 48, 3, 4), cabField(CabSource::Num1Tx, 55),
                  ownHq, cabField(CabSource::Callsign, 74), cabField(CabSource::RstRx, 78, 3, 4),
                  cabField(CabSource::Num1Rx, 85), theirHq};
    r.cabrillo = std::optional<CabrilloSpec>(cab);
    r.cabLists[size_t(CabHeader::Contest)] = {"RSGB-COMMONWEALTH"};
    r.cabLists[size_t(CabHeader::Operator)] = {"SINGLE-OP", "MULTI-OP", "CHECKLOG"};
    r.cabLists[size_t(CabHeader::Assisted)] = {"ASSISTED", "NON-ASSISTED"};
    r.cabLists[size_t(CabHeader::Mode)] = {"MIXED", "CW", "SSB"};
    r.cabLists[size_t(CabHeader::Band)] = {"ALL", "80M", "40M", "20M", "15M", "10M"};
    r.cabLists[size_t(CabHeader::Power)] = {"HIGH", "LOW", "QRP"};
    r.cabLists[size_t(CabHeader::Transmitter)] = {"ONE", "TWO", "UNLIMITED"};
    r.cabLists[size_t(CabHeader::Overlay)] = {"OPEN", "RESTRICTED", "HQ"};
    r.cabLists[size_t(CabHeader::Time)] = {"12-HOURS", "24-HOURS"};
    r.scoreBoard = ScoreBoardRule{.contestName = QStringLiteral("RSGB-BERU")};
    r.divergences = {{QStringLiteral("live-key-recount"),
                      QStringLiteral("a new QSO counts the stored QSOs of its area, dupes included"),
                      QStringLiteral("every road counts the QSOs of the area that are no dupes, so a dupe takes no bonus place")}};
    return r;
}

Contest_Commonwealth::Own Contest_Commonwealth::own() const
{
    const Settings s = settings();
    Own me;
    me.continent = s.integer(QStringLiteral("MyContinentX"));
    C_QsoClass self;
    self.callsign = s.value(QStringLiteral("MyCallsign"));
    // An entity number of 0 makes callArea() resolve the own call.
    self.adif = 0;
    self.dateTime = context().clock ? context().clock() : QDateTime::currentDateTimeUtc();
    QString area = callArea(self);
    // Read after callArea(), which writes the resolved entity into the record.
    me.adif = self.adif;
    // An own call outside the Commonwealth gets a placeholder, so the own area is never empty
    // text.
    if (area.isEmpty())
        area = QStringLiteral("XX");
    // The same suffix that candidates() gives an HQ partner, so the two texts can be compared
    // directly.
    if (commonwealthIsHq(s))
        area += QStringLiteral("_HQ");
    me.area = area;
    return me;
}

QString Contest_Commonwealth::ownArea() const { return own().area; }

QString Contest_Commonwealth::callArea(C_QsoClass &qso) const
{
    const CountryResolver *resolver = context().countries.get();
    // An entity already in the record is trusted and not looked up again. Otherwise the lookup
    // writes adif and dxcc into the caller's QSO, and the continent if it was empty.
    if (qso.adif < 1 && resolver && !qso.callsign.isEmpty()) {
        const reference::CountryClass c = resolver->getDXCC(qso.callsign, qso.dateTime);
        qso.adif = c.adif;
        qso.dxcc = c.dxcc;
        if (qso.cnt.isEmpty())
            qso.cnt = c.cnt;
    }
    if (qso.adif < 1 || !m_members.contains(qso.adif))
        return {};
    // These prefixes are areas of their own and must be tested before the digit rule: VY2ABC gives
    // "VY2", not the entity prefix with a digit.
    if (qso.adif == 1)
        for (const QString &a : kCommonwealthCanadaAreas)
            if (qso.callsign.startsWith(a))
                return a;
    // An entity prefix "VK" and a call area of 3 give "VK3". Without a resolver the number is 0.
    if (kCommonwealthAreaDigit.contains(qso.adif))
        return qso.dxcc + QString::number(resolver ? callAreaOf(*resolver, qso.callsign) : 0);
    return qso.dxcc;
}

bool Contest_Commonwealth::qsoIsValid(const C_QsoClass &qso) const { return commonwealthValid(qso, own().adif); }

void Contest_Commonwealth::split(C_QsoClass &qso) const
{
    // The base split runs first, because makeNumTxInfos() then overwrites the two sent parts.
    RuleDrivenModule::split(qso);
    makeNumTxInfos(qso);
}

void Contest_Commonwealth::makeNumTxInfos(C_QsoClass &qso) const
{
    // "123 HQ" becomes "123HQ" and then "123". The HQ mark itself comes from the setting, not from
    // the typed text.
    QString serial = qso.numAllTx;
    serial.remove(u' ');
    serial.remove(QStringLiteral("HQ"));
    qso.num1Tx = serial;
    qso.num2Tx = commonwealthIsHq(settings()) ? QStringLiteral("HQ") : noValue();
}

void Contest_Commonwealth::candidates(C_QsoClass &qso, Site) const
{
    // Cleared first, so a QSO in another mode or on another band belongs to no area chain.
    qso.pm1 = qso.pm2 = qso.pm3 = noValue();
    if (qso.mode != QLatin1String("CW") || !kCommonwealthBands.contains(qso.band))
        return;
    const QString area = callArea(qso);
    // An HQ station forms a chain apart from its area: "VK3_HQ" has three bonus places of its own
    // beside those of "VK3".
    if (!area.isEmpty())
        qso.pm1 = commonwealthSentHq(qso) ? area + QStringLiteral("_HQ") : area;
}

qint64 Contest_Commonwealth::areaPoints(bool bonusPlace, const C_QsoClass &qso, const Own &me) const
{
    // The bonus adds 20 either way: 5 becomes 25 on the own continent, 10 becomes 30 elsewhere.
    const bool home = cont2xCont(qso.cnt) == me.continent;
    if (bonusPlace)
        return home ? 25 : 30;
    return home ? 5 : 10;
}

Points Contest_Commonwealth::rate(const C_QsoClass &qso) const
{
    const Own me = own();
    // No area, the own area, or a UK pair without "HQ" scores nothing, so the store is not asked.
    if (qso.pm1.isEmpty() || qso.pm1 == me.area || !commonwealthValid(qso, me.adif))
        return {};
    // A store error grants nothing.
    const std::optional<qint64> n = countedBefore(*context().store, kCommonwealthAreas, qso);
    if (!n)
        return {};
    // n counts the QSOs before this one: with 2 before it, this is the third and still gets the
    // bonus; with 3 it does not.
    return {areaPoints(*n < 3, qso, me), 0};
}

bool Contest_Commonwealth::rewalkChains(const std::optional<C_QsoList> &records) const
{
    const Own me = own();
    // Every counted QSO of an area takes a place, a UK-to-UK one too (it scores 0).
    const ChainWalker walk = [this, me](C_QsoList &rows) {
        // The places start again for every chain handed to the walker.
        qint64 place = 0;
        for (C_QsoClass &r : rows) {
            // Dupes and own-area QSOs are set to 0 and skipped before the counter moves, so they
            // use up no bonus place.
            if (r.dupe || r.pm1 == me.area) {
                r.points1 = 0;
                continue;
            }
            ++place;
            // place already includes this QSO, so "<= 3" here is the same limit as "< 3" on the
            // earlier count in rate().
            r.points1 = commonwealthValid(r, me.adif) ? areaPoints(place <= 3, r, me) : 0;
        }
    };
    C_LogModel &store = *context().store;
    // No list of records means that every chain is walked again.
    if (!records)
        return rewalkAllChains(store, kCommonwealthAreas, walk);
    C_QsoList touched;
    for (const C_QsoClass &q : *records) {
        C_QsoClass w = q.copy();
        candidates(w, Site::Save);
        // Both forms are needed: the record as given and a copy with its area worked out anew. If
        // a corrected call moves a QSO from "VK3" to "VK4", the chain it left and the one it
        // joined both need new places.
        touched << q << w;
    }
    return rewalkChainsOf(store, kCommonwealthAreas, touched, walk);
}

Banner Contest_Commonwealth::checkForDxccWhileTyping(C_QsoClass &qso)
{
    if (qso.callsign.size() < 2)
        return {};
    if (qso.mode != QLatin1String("CW"))
        return {QStringLiteral("*** CW only ***"), Colour::Red};
    if (!kCommonwealthBands.contains(qso.band))
        return {QStringLiteral("*** Band is not allowed ***"), Colour::Red};
    // Tested before the area lookup, so it judges by the entity the record already has. A UK pair
    // gets this hint until an exchange ending in "HQ" is entered.
    if (!qsoIsValid(qso))
        return {QStringLiteral("*** QSOs to HQ only ***"), Colour::Orange};
    const QString area = callArea(qso);
    if (area.isEmpty())
        return {QStringLiteral("*** QSOs to Commonwealth only ***"), Colour::Red};
    if (area == ownArea())
        return {QStringLiteral("*** QSOs to HQ only ***"), Colour::Orange};
    return {};
}

BannerReply Contest_Commonwealth::checkForCallsign(C_QsoClass &qso)
{
    // The band alone is judged here; a wrong mode is reported by the typing check.
    return national::callBanner(*context().store, qso, kCommonwealthBands.contains(qso.band), {QStringLiteral("band")});
}

QString Contest_Commonwealth::makeCabrilloFromQsos(const C_QsoList &qsos, const QString &myCallsign) const
{
    // The received serial without "HQ" and blanks, and the partner's HQ mark apart.
    C_QsoList lines;
    lines.reserve(qsos.size());
    for (const C_QsoClass &q : qsos) {
        // The columns are rewritten in a copy, so the caller's QSOs stay as they are.
        C_QsoClass c = q.copy();
        const bool hq = c.numAllRx.contains(QLatin1String("HQ"));
        c.num1Rx = c.numAllRx;
        // "045 HQ" is split into "045" and "HQ". An exchange without the mark goes out unchanged,
        // and its empty second part prints as "--".
        if (hq) {
            c.num1Rx.remove(QStringLiteral("HQ"));
            c.num1Rx.remove(u' ');
        }
        c.num2Rx = hq ? QStringLiteral("HQ") : QString();
        lines << c;
    }
    return RuleDrivenModule::makeCabrilloFromQsos(lines, myCallsign);
}

} // namespace tvk::contest
