/*
 * Scores QSOs on two bands, where entity 284 alone earns points and new four-character grids are
 * the multipliers. rules() builds the description that the constructor hands to RuleDrivenModule:
 * dupe key, points, exchange, statistics and Cabrillo layout. The overrides answer while a QSO is
 * entered and repeat the band and entity tests of the rules, so a change to one side needs the
 * same change on the other. The multiplier and the new-grid banner both rely on the received
 * locator standing in num2Rx.
 */
#include "contest/modules/national28/Contest_SSA_Monthly.h"

#include "contest/engine/CabrilloWriter.h"
#include "contest/modules/core/PresetContestFrame.h"
#include "contest/modules/core/PresetNational.h"
#include "contest/store/C_LogModel.h"

namespace tvk::contest {

using namespace engine;

namespace {

constexpr qint64 kSsaSweden = 284;
// Feeds the band gate, the statistics rows, the grid table and the live checks. The Cabrillo band
// list and the ranges in frequencyOutOfContest() are written by hand and have to follow a change
// here.
const QStringList kSsaBands{"80m", "40m"};
const QString kSsaSwedenOnly = QStringLiteral("*** QSOs to Sweden only ***");
const QString kSsaBandRefused = QStringLiteral("*** Band is not allowed ***");

} // namespace

Contest_SSA_Monthly::Contest_SSA_Monthly(const ModuleContext &ctx) : RuleDrivenModule(ctx, &rules) {}

// The match is exact and case-sensitive: "80m" passes, the Cabrillo spelling "80M" does not.
bool Contest_SSA_Monthly::bandIsAllowed(const QString &band) { return kSsaBands.contains(band); }

ContestRules Contest_SSA_Monthly::rules(const Settings &)
{
    ContestRules r = presets::frame28();
    // Both names are shared with other contests' saved frames and layouts, as written.
    r.id.contestName = QStringLiteral("ARRL_VHF_Contest");
    r.id.logTableAutoSaveName = QStringLiteral("LogTable_SSA_Autosave");
    r.caps.allowSpacesRx = true;
    r.caps.allowSpacesTx = true;
    r.caps.useGridMap = true;

    // A repeat on the same band is a dupe wherever it was worked.
    r.gateOrder = GateOrder::DupeFirst;
    r.gate.bands = kSsaBands;
    // The mode is not part of the key: a station worked on 80m in CW and again on 80m in SSB is a
    // dupe.
    r.dupeKey = Key::callBand();
    // There is no catch-all row after this one, so a QSO with another entity matches no row.
    r.points.rows = {PointRow{.match = {.entities = {kSsaSweden}}, .p1 = 2}};

    // Serial, one blank, own locator: serial 12 with locator JO99AA is sent as "12 JO99AA".
    r.exchange.sent = SentSpec{.counter = SerialCounter::Log,
                               .serialWidth = 2,
                               .pieces = {{SentPieceKind::Serial, {}},
                                          {SentPieceKind::Literal, QStringLiteral(" ")},
                                          {SentPieceKind::MyLocator, {}}}};
    // The received locator has to land in num2Rx, as the validity column, the multiplier, the
    // suggestion and checkAfterNumRx() all read it there.
    r.exchange.splitRx = SplitSpec{.form = SplitForm::SerialAndLocator, .locatorFromNum2 = true};
    r.exchange.splitTx = SplitSpec{.form = SplitForm::SerialAndLocator};
    r.locatorValidity = QsoColumn::Num2Rx;

    // The field must be exactly six characters long and the station Swedish before its first four
    // characters count: "JO99AA" gives the grid JO99. The credit is held back from dupes.
    presets::frame28Mult(r, 0,
                         MultRule{.cand = Cand{.kind = CandKind::Field,
                                               .column = ExchangeColumn::Num2Rx,
                                               .entities = {kSsaSweden},
                                               .entityFilter = EntityFilter::Only,
                                               .exactLength = 6,
                                               .leftChars = 4},
                                  .scope = Scope::perBand(),
                                  .credit = Credit{.notDupe = true}});
    r.suggest = SuggestRule{.source = SuggestRule::Source::LogFirst,
                            .field = SuggestRule::Field::Num2Rx,
                            .cheat = CheatTable::Grids};
    r.score.claimOperation = true;

    r.stats = presets::frame28Sources();
    using C = StatCell;
    // The numbers in sumOf count the Band heading as 0, so 2 and 3 are QSOs and Dupes: 40 QSOs and
    // 2 dupes show a total of 42. A column inserted before them means renumbering.
    presets::frame28Statistics(r, {"Band", "Grids", "QSOs", "Dupes", "Total"}, presets::bandRows(kSsaBands),
                               {presets::creditedAny(0), C::count(), C::count(DupeFilter::Dupe),
                                C::sumOf({{-1, 2}, {-1, 3}})},
                               std::vector<C>{C::distinctCredits(0), C::fixed({}), C::fixed({}), C::fixed({})});
    presets::frame28Table(r, 0, QStringLiteral("Grid"), QsoColumn::M1, kSsaBands);

    CabrilloSpec line = referenceCabrillo();
    // SSB has no entry of its own and is written through otherMode as " PH ".
    line.modes = {{QStringLiteral("CW"), QStringLiteral(" CW ")},
                  {QStringLiteral("RTTY"), QStringLiteral(" RY ")},
                  {QStringLiteral("PSK"), QStringLiteral(" RY ")},
                  {QStringLiteral("FM"), QStringLiteral(" FM ")}};
    line.otherMode = QStringLiteral(" PH ");
    // The list order is the order on the line: own call and sent parts first, then the other call
    // and the received parts.
    line.fields = {cabField(CabSource::OwnCall, 44), cabField(CabSource::RstTx, 48, 3, 4),
                   cabField(CabSource::Num1Tx, 52),  cabField(CabSource::Num2Tx, 60),
                   cabField(CabSource::Callsign, 74), cabField(CabSource::RstRx, 78, 3, 4),
                   cabField(CabSource::Num1Rx, 82),  cabField(CabSource::Num2Rx, 0)};
    r.cabrillo = std::optional<CabrilloSpec>(line);
    r.cabLists[size_t(CabHeader::Contest)] = {"SSA-MT-CW", "SSA-MT-SSB"};
    r.cabLists[size_t(CabHeader::Operator)] = {"SINGLE-OP", "CHECKLOG"};
    r.cabLists[size_t(CabHeader::Mode)] = {"Do not use", "CW", "SSB"};
    r.cabLists[size_t(CabHeader::Band)] = {"ALL", "80M", "40M"};
    r.cabLists[size_t(CabHeader::Power)] = {"HIGH", "LOW", "QRP"};
    r.cabLists[size_t(CabHeader::Overlay)] = {"Do not use", "ROOKIE"};
    r.cabLocationHint = QString();

    r.divergences = {
        {QStringLiteral("live-key-recount"),
         QStringLiteral("a full recount credits a grid to the oldest QSO with it, dupes included"),
         QStringLiteral("every road credits as a new QSO is credited: a dupe never holds a grid")},
        {QStringLiteral("call-history-read-only"), QStringLiteral("the program's data folder is made when the module starts"),
         QStringLiteral("the call-history file is only read; a missing file creates nothing")},
    };
    return r;
}

Banner Contest_SSA_Monthly::checkForDxccWhileTyping(C_QsoClass &qso)
{
    // The band is tested before the length of the call, so the refusal shows even while the call
    // is empty. Both candidates are cleared so that none from an earlier state of the entry
    // remains.
    if (!bandIsAllowed(qso.band)) {
        qso.pm1.clear();
        qso.pm2.clear();
        return {kSsaBandRefused, Colour::Red};
    }
    // A single character is too little to judge the entity by, so nothing is refused yet. The
    // candidates stay untouched on this path.
    if (qso.callsign.size() < 2 || qso.adif == kSsaSweden)
        return {};
    qso.pm1.clear();
    qso.pm2.clear();
    return {kSsaSwedenOnly, Colour::Red};
}

BannerReply Contest_SSA_Monthly::checkForCallsign(C_QsoClass &qso)
{
    // An empty call gives no reply at all, which is not the same as the textless Banner that
    // checkAfterNumRx() returns for a short field.
    if (qso.callsign.isEmpty())
        return std::nullopt;
    if (!bandIsAllowed(qso.band))
        return Banner{kSsaBandRefused, Colour::Red};
    // The dupe test is reached only by a Swedish call on a contest band; the remaining calls fall
    // through to the refusal below.
    if (qso.adif == kSsaSweden)
        return dupeOrNeeded(qso, QStringLiteral("*** DUPE station ***"));
    qso.pm1.clear();
    qso.pm2.clear();
    return Banner{kSsaSwedenOnly, Colour::Red};
}

BannerReply Contest_SSA_Monthly::checkAfterNumRx(C_QsoClass &qso)
{
    // Looks at the first four characters alone: a four-character field is
    // news too, although it never becomes a candidate.
    if (qso.num2Rx.size() < 4)
        return Banner{};
    // The text is cut to four characters because the multiplier rule stores grids at that width in
    // m1: "JO99AA" is looked up as "JO99". The uncut locator would not equal a stored grid.
    return national::newUnlessHeld(*context().store, QStringLiteral("m1"), qso.num2Rx.left(4), qso, true,
                                   QStringLiteral("*** New Grid ***"));
}

QString Contest_SSA_Monthly::adifNameForMode(const QString &mode) const
{
    // Every mode other than CW takes the SSB name, FM and RTTY included.
    return mode == QLatin1String("CW") ? QStringLiteral("SSA-MONTHLY-CW") : QStringLiteral("SSA-MONTHLY-SSB");
}

bool Contest_SSA_Monthly::frequencyOutOfContest(double kHz, const QString &mode) const
{
    // The ranges are the contest segments, hence the negation: CW on 3530 kHz gives false, CW on
    // 3600 kHz gives true. Modes other than CW are all held to the second set.
    if (mode == QLatin1String("CW"))
        return !presets::insideAnyRange(kHz, {{3525, 3575}, {7010, 7040}});
    return !presets::insideAnyRange(kHz, {{3650, 3750}, {7060, 7130}});
}

} // namespace tvk::contest
