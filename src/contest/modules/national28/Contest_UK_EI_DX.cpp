/*
 * Runs the rules, scoring and live checks for a contest in which a fixed group of entities plays
 * against the other stations on five bands. rules() builds the rule set from the operator's
 * settings, and the overrides add what depends on the single contact: the district split, the
 * night doubling and the banners. Data flows from the received text through split() into num1Rx
 * and num2Rx; the district multiplier reads num2Rx, so the split has to come before the
 * candidates. The district list is loaded once in the constructor and serves both the validity
 * check and the help text.
 */
#include "contest/modules/national28/Contest_UK_EI_DX.h"

#include <QTimeZone>

#include "contest/engine/CabrilloWriter.h"
#include "contest/engine/CreditEngine.h"
#include "contest/engine/ExchangeKit.h"
#include "contest/framework/Resources.h"
#include "contest/modules/core/PresetContestFrame.h"
#include "contest/modules/core/PresetNational.h"

namespace tvk::contest {

using namespace engine;

namespace {

// This one list decides the own side, which stations get a district split, which entities give no
// country credit, and the point class. A change here moves all four together.
const QList<qint64> kUkEiEntities{106, 114, 122, 223, 245, 265, 279, 294};
const QStringList kUkEiBands = presets::fiveContestBands();

// rules() and rate() must agree on the side the operator is on, so both ask here.
bool ukEiOwnSide(const Settings &s) { return kUkEiEntities.contains(s.integer(QStringLiteral("MyDxccAdif"))); }

} // namespace

Contest_UK_EI_DX::Contest_UK_EI_DX(const ModuleContext &ctx) : RuleDrivenModule(ctx, &rules)
{
    // Without resources the list stays default-constructed, and the help text and the district
    // check then work on that.
    if (ctx.resources)
        m_districts = loadCodeList(*ctx.resources, districtList());
}

bool Contest_UK_EI_DX::stationIsFromUK_EI(qint64 adif) { return kUkEiEntities.contains(adif); }

ListSpec Contest_UK_EI_DX::districtList()
{
    return ListSpec{.name = QStringLiteral("UK_EI_Districts"), .help = HelpFormat::CodeTwoBlanksName,
                    .failure = ListFailureAnswer::Empty};
}

ContestRules Contest_UK_EI_DX::rules(const Settings &s)
{
    const bool own = ukEiOwnSide(s);
    ContestRules r = presets::frame28();
    // Both names are shared with other contests' saved window frames and table layouts, as written.
    r.id.contestName = QStringLiteral("UBA DX Contest dx-side");
    r.id.logTableAutoSaveName = QStringLiteral("LogTable_ARI_Autosave");
    r.caps.allowSpacesRx = true;
    // The group's own exchange has a blank between the serial and the second part, so spaces must
    // be allowed in the sent field on that side.
    r.caps.allowSpacesTx = own;
    r.caps.supportsShowAllMulti1 = true;

    // The dupe test first: a repeated call off the contest bands is a dupe too.
    r.gateOrder = GateOrder::DupeFirst;
    r.gate.bands = kUkEiBands;
    // The mode is not part of the key: a call worked on 20m in CW and again on 20m in SSB is a
    // dupe.
    r.dupeKey = Key::callBand();
    // For a station outside the group the sent exchange stays as frame28() set it.
    if (own)
        r.exchange.sent = SentSpec{.counter = SerialCounter::Log,
                                   .serialWidth = 3,
                                   .pieces = {{SentPieceKind::Serial, {}},
                                              {SentPieceKind::Literal, QStringLiteral(" ")},
                                              {SentPieceKind::Ets, {}}}};
    r.exchange.splitTx = SplitSpec{.form = SplitForm::FirstLast};
    // Whole suits stations outside the group, whose exchange has no district; split() divides the
    // text again for stations of the group.
    r.exchange.splitRx = SplitSpec{.form = SplitForm::Whole};

    // Except leaves the listed entities out, so a contact with the group earns no country credit
    // and can count through its district instead.
    presets::frame28Mult(r, 0,
                         MultRule{.cand = Cand{.kind = CandKind::Entity, .entities = kUkEiEntities,
                                               .entityFilter = EntityFilter::Except},
                                  .scope = Scope::perBand()});
    presets::frame28Mult(r, 1, MultRule{.cand = Cand::field(ExchangeColumn::Num2Rx), .scope = Scope::perBand()});

    r.stats = presets::frame28Sources();
    using C = StatCell;
    // The cells follow the headings after Band. sumOf() names columns by position with Band as 0,
    // so 3 and 4 are QSOs and Dupes; a column inserted before them means renumbering.
    presets::frame28Statistics(r, {"Band", "DXCC", "Dist.", "QSOs", "Dupes", "Total"}, presets::bandRows(kUkEiBands),
                               {presets::creditedAny(0), presets::creditedAny(1), C::count(),
                                C::count(DupeFilter::Dupe), C::sumOf({{-1, 3}, {-1, 4}})},
                               std::vector<C>{C::distinctCredits(0), C::distinctCredits(1), C::fixed({}),
                                              C::fixed({}), C::fixed({})});
    presets::frame28Table(r, 0, QStringLiteral("DXCC"), QsoColumn::M1, kUkEiBands);
    presets::frame28Table(r, 1, QStringLiteral("Dist."), QsoColumn::M2, kUkEiBands);

    CabrilloSpec line = presets::frame28Cabrillo();
    // Both district fields print "--" when they are empty, so a contact without a district still
    // has something in that place of the Cabrillo line.
    CabField sentDistrict = cabField(CabSource::Num2Tx, 56);
    sentDistrict.filler = QStringLiteral("--");
    sentDistrict.fillWhen = CabFillWhen::Empty;
    CabField rxDistrict = cabField(CabSource::Num2Rx, 0);
    rxDistrict.filler = QStringLiteral("--");
    rxDistrict.fillWhen = CabFillWhen::Empty;
    line.fields = {cabField(CabSource::OwnCall, 44), cabField(CabSource::RstTx, 48, 3, 4),
                   cabField(CabSource::Num1Tx, 53), sentDistrict, cabField(CabSource::Callsign, 70),
                   cabField(CabSource::RstRx, 74, 3, 4), cabField(CabSource::Num1Rx, 79), rxDistrict};
    r.cabrillo = std::optional<CabrilloSpec>(line);
    r.cabLists[size_t(CabHeader::Contest)] = {"UK-EI-DX-CW", "UK-EI-DX-SSB"};
    r.cabLists[size_t(CabHeader::Operator)] = {"SINGLE-OP", "MULTI-OP", "CHECKLOG"};
    r.cabLists[size_t(CabHeader::Assisted)] = {"ASSISTED", "NON-ASSISTED"};
    r.cabLists[size_t(CabHeader::Mode)] = {"CW", "SSB"};
    r.cabLists[size_t(CabHeader::Band)] = {"ALL", "80M", "40M", "20M", "15M", "10M"};
    r.cabLists[size_t(CabHeader::Power)] = {"HIGH", "LOW", "QRP"};
    r.cabLists[size_t(CabHeader::Transmitter)] = {"ONE"};
    r.cabLists[size_t(CabHeader::Time)] = {"Do not use", "12-HOURS", "24-HOURS"};
    r.divergences = {
        {QStringLiteral("utc-times"), QStringLiteral("the night hours are read in the program's time zone"),
         QStringLiteral("the hours are UTC, so the doubling does not move with a local-time setting")},
        {QStringLiteral("clear-unproduced-parts"),
         QStringLiteral("the district candidate comes from whatever second field the record held before"),
         QStringLiteral("the received second field is cleared before the split, so an edit to a station outside "
                        "the group drops its district")},
    };
    return r;
}

void Contest_UK_EI_DX::split(C_QsoClass &qso) const
{
    // The base split applies the Whole form from rules() first. A station of the group is then
    // divided again from the same numAllRx, so "012 AB" ends as num1Rx "012" and num2Rx "AB".
    RuleDrivenModule::split(qso);
    // Only a station of the group sends a district after its serial.
    if (stationIsFromUK_EI(qso.adif)) {
        const SplitParts parts = splitExchange(SplitSpec{.form = SplitForm::FirstLast}, qso.numAllRx, false);
        qso.num1Rx = parts.p1;
        qso.num2Rx = parts.p2;
    }
}

void Contest_UK_EI_DX::candidates(C_QsoClass &qso, Site site) const
{
    RuleDrivenModule::candidates(qso, site);
    // A district needs at least two characters, the same limit as in checkAfterNumRx(). Without
    // this a half-typed "A" would be credited as a multiplier.
    if (qso.pm2.size() < 2)
        qso.pm2 = noValue();
}

// The own side picks the base points, then the doublings multiply. An own station of the group
// working outside Europe on 80m at 02:30 UTC gets 4, doubled to 8 for the hour and to 16 for the
// band; a European contact on 20m at noon stays at 2.
Points Contest_UK_EI_DX::rate(const C_QsoClass &qso) const
{
    const Settings s = settings();
    const bool low = qso.band == QLatin1String("80m") || qso.band == QLatin1String("40m");
    const bool european = qso.cnt == QLatin1String("Eu");
    const bool inGroup = stationIsFromUK_EI(qso.adif);
    qint64 points = 0;
    if (ukEiOwnSide(s)) {
        points = european ? 2 : 4;
        // Night hours count double for the group's own stations (UTC hours 1 to 4).
        const QDateTime utc = qso.dateTime.toTimeZone(QTimeZone::utc());
        // An invalid time becomes -1 and misses the window, so the contact is rated without the
        // night doubling. Hour 4 reaches to 04:59; 05:00 is outside.
        const int hour = utc.isValid() ? utc.time().hour() : -1;
        if (hour >= 1 && hour <= 4)
            points *= 2;
    } else if (s.integer(QStringLiteral("MyContinentX")) == 1) {
        // The group is tested before Europe, here and in the branch below. A group station logged
        // with "Eu" would otherwise drop to the plain European value, 1 instead of 2 here and 2
        // instead of 4 below.
        points = inGroup ? 2 : european ? 1 : 2;
    } else {
        points = inGroup ? 4 : european ? 2 : 1;
    }
    return {low ? points * 2 : points, 0};
}

Banner Contest_UK_EI_DX::checkForDxccWhileTyping(C_QsoClass &qso)
{
    if (!kUkEiBands.contains(qso.band))
        return {QStringLiteral("*** Band is not allowed ***"), Colour::Red};
    // pm1 is filled only for a resolved entity outside the group, the same exclusion as multiplier
    // 0 in rules().
    if (qso.adif >= 1 && !stationIsFromUK_EI(qso.adif))
        qso.pm1 = qso.dxcc;
    return newMultiplierBanner(0, qso, QStringLiteral("*** New country %1 ***")).value_or(Banner{});
}

BannerReply Contest_UK_EI_DX::checkAfterNumRx(C_QsoClass &qso)
{
    // num2Rx is read as it stands, with no split here, so the record has to be split beforehand
    // for the banner to follow the typed text.
    if (qso.num2Rx.size() < 2)
        return Banner{};
    return national::newUnlessHeld(*context().store, QStringLiteral("m2"), qso.num2Rx, qso, true,
                                   QStringLiteral("*** New District ***"));
}

// "CW" gives "UK-EI-DX-CW", the same text as in the Contest header list of rules().
QString Contest_UK_EI_DX::adifNameForMode(const QString &mode) const { return QStringLiteral("UK-EI-DX-") + mode; }

std::optional<QString> Contest_UK_EI_DX::help_AllMultis_1() const
{
    if (!m_districts.read)
        return QString();
    // "code  name[, third]" a line; a line of fewer fields leaves its line break only.
    QString text;
    for (const ListLine &l : m_districts.lines) {
        // A negative entry index marks a line without a code; it still adds its line break, which
        // keeps the spacing of the list.
        if (l.entry >= 0) {
            const QStringList &f = m_districts.entries[size_t(l.entry)].fields;
            // QStringList::value() gives an empty string past the end, so an entry with a single
            // field needs no size check here.
            text += f.value(0) + QStringLiteral("  ") + f.value(1);
            if (f.size() >= 3)
                text += QStringLiteral(", ") + f.value(2);
        }
        text += u'\n';
    }
    return text;
}

bool Contest_UK_EI_DX::m2IsValidForQso(C_QsoClass &qso)
{
    if (!stationIsFromUK_EI(qso.adif))
        return true;
    // split() writes into its argument, so a copy is split and the caller's record keeps its
    // fields.
    C_QsoClass probe = qso.copy();
    split(probe);
    return m_districts.admits(probe.num2Rx);
}

// The ranges are the stretches to stay out of, so a hit returns true. CW on 3600 is out of the
// contest, CW on 3550 is not, and modes other than CW and SSB are not flagged at all.
bool Contest_UK_EI_DX::frequencyOutOfContest(double kHz, const QString &mode) const
{
    if (mode == QLatin1String("CW"))
        return presets::insideAnyRange(kHz, {{3500, 3510}, {3560, 3800}, {14060, 14350}});
    // The 3650 stretch is tested by hand because its upper end is open: 3699.9 is out of the
    // contest, 3700 is not.
    if (mode == QLatin1String("SSB"))
        return presets::insideAnyRange(kHz, {{3500, 3600}, {14000, 14125}, {14300, 14350}})
               || (kHz >= 3650 && kHz < 3700);
    return false;
}

} // namespace tvk::contest
