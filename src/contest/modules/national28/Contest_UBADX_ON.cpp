/*
 * Runs the Belgian side of a contest on five bands, with entities as multipliers and a section
 * code in the exchange of Belgian stations. commonRules() holds the settings that do not depend on
 * the side, and rules() adds names, points, exchange, statistics and Cabrillo. The section list is
 * loaded once in the constructor and used for validation, while the help text reads it afresh.
 * split() decides by band and entity how the received text is cut, and validation goes through it
 * first.
 */
#include "contest/modules/national28/Contest_UBADX_ON.h"

#include "contest/engine/CabrilloWriter.h"
#include "contest/engine/ExchangeKit.h"
#include "contest/framework/Resources.h"
#include "contest/modules/core/PresetContestFrame.h"
#include "contest/modules/core/PresetNational.h"

namespace tvk::contest {

using namespace engine;

namespace {

constexpr qint64 kUbaDxBelgium = 209;
const QStringList kUbaDxBands = presets::fiveContestBands();
// The entities worth 2 points, also behind isEuStation(). Belgium's 209 is not among them, so
// isEuStation(209) is false; Belgium has its own row in the points table.
const QList<qint64> kUbaDxEu{5,   21,  29,  40,  45,  52,  63,  79,  84,  145, 146, 149, 167, 180,
                             206, 212, 214, 215, 221, 224, 225, 227, 230, 236, 239, 245, 248, 254,
                             256, 257, 263, 269, 272, 275, 281, 284, 453, 497, 499, 503, 504};

} // namespace

Contest_UBADX_ON::Contest_UBADX_ON(const ModuleContext &ctx) : Contest_UBADX_ON(ctx, &rules) {}

// Takes the rule builder as an argument, so a module with other rules can still share the section
// list and the checks below.
Contest_UBADX_ON::Contest_UBADX_ON(const ModuleContext &ctx, Builder builder) : RuleDrivenModule(ctx, std::move(builder))
{
    // Without resources no list is loaded, and sectionIsValid() then finds no code in it, which
    // refuses Belgian exchanges.
    if (ctx.resources)
        m_sections = loadCodeList(*ctx.resources, sectionList());
}

bool Contest_UBADX_ON::isEuStation(qint64 adif) { return kUbaDxEu.contains(adif); }

ListSpec Contest_UBADX_ON::sectionList()
{
    // Both the loading and the help text use this description, so they read the file in the same
    // way.
    return ListSpec{.name = QStringLiteral("UBA_Sections"), .help = HelpFormat::CodeDashName,
                    .headingsInHelp = false, .failure = ListFailureAnswer::Empty, .expectedCodeLength = 3};
}

ContestRules Contest_UBADX_ON::commonRules()
{
    // Not complete on its own: names, points, sent exchange, multipliers, statistics columns and
    // the Cabrillo line are left to the caller, which has to set them on the returned copy.
    ContestRules r = presets::frame28();
    r.caps.allowSpacesRx = true;
    r.caps.supportsShowAllMulti1 = true;
    // A repeat on the same band is a dupe, on a contest band or not.
    r.gateOrder = GateOrder::DupeFirst;
    r.gate.bands = kUbaDxBands;
    // Call and band alone make the key, so CW and SSB on one band are not counted apart.
    r.dupeKey = Key::callBand();
    r.banners.afterRx = BannerTexts::AfterRx::EmptyText;
    // This is the form for stations outside Belgium; split() cuts a Belgian exchange again into
    // serial and section.
    r.exchange.splitRx = SplitSpec{.form = SplitForm::Whole, .trimWriteBack = true};
    r.stats = presets::frame28Sources();

    r.cabLists[size_t(CabHeader::Contest)] = {"UBA-CW", "UBA-SSB"};
    r.cabLists[size_t(CabHeader::Operator)] = {"SINGLE-OP", "MULTI-OP", "CHECKLOG"};
    r.cabLists[size_t(CabHeader::Mode)] = {"CW", "SSB"};
    r.cabLists[size_t(CabHeader::Band)] = {"ALL", "80M", "40M", "20M", "15M", "10M"};
    r.cabLists[size_t(CabHeader::Power)] = {"HIGH", "LOW", "QRP"};
    r.cabLists[size_t(CabHeader::Transmitter)] = {"ONE"};
    return r;
}

ContestRules Contest_UBADX_ON::rules(const Settings &)
{
    ContestRules r = commonRules();
    // Kept as the contest's saved window frames know it.
    r.id.contestName = QStringLiteral("UBA DX Context");
    r.id.logTableAutoSaveName = QStringLiteral("LogTable_UBADX_ON_Autosave");
    r.caps.allowSpacesTx = true;
    // The last row has no condition and has to stay last, as it takes what the first two leave.
    // Entity 209 gives 1 point, 230 gives 2, and 291, which is in neither row, gives 3.
    r.points.rows = {PointRow{.match = {.entities = {kUbaDxBelgium}}, .p1 = 1},
                     PointRow{.match = {.entities = kUbaDxEu}, .p1 = 2}, PointRow{.p1 = 3}};
    // Serial 123 with the own exchange text "ABC" is sent as "123 ABC".
    r.exchange.sent = SentSpec{.counter = SerialCounter::Log,
                               .serialWidth = 3,
                               .pieces = {{SentPieceKind::Serial, {}},
                                          {SentPieceKind::Literal, QStringLiteral(" ")},
                                          {SentPieceKind::Ets, {}}}};
    r.exchange.splitTx = presets::frame28TwoFieldTx();
    presets::frame28Mult(r, 0, MultRule{.cand = Cand::entity(), .scope = Scope::perBand()});
    // Only the section is suggested, as it stays the same between QSOs while the serial changes.
    // Stations outside Belgium send no section, hence the entity limit.
    r.suggest = SuggestRule{.source = SuggestRule::Source::LogFirst,
                            .field = SuggestRule::Field::Num2Rx,
                            .onlyEntities = {kUbaDxBelgium},
                            .entitiesForEverySource = true};
    r.scoreBoard = ScoreBoardRule{.multiNames = {QStringLiteral("country"), std::nullopt, std::nullopt},
                                  .counts = {std::vector<int>{0}, std::vector<int>{}, std::nullopt}};

    using C = StatCell;
    C points = C::points1();
    points.source = StatSource::List;
    // Total adds columns 3 and 4, counted with Band as 0: 100 QSOs and 3 dupes show 103. A column
    // put in before them shifts both numbers.
    presets::frame28Statistics(r, {"Band", "DXCC", "Points", "QSOs", "Dupes", "Total"}, presets::bandRows(kUbaDxBands),
                               {presets::creditedAny(0), points, C::count(), C::count(DupeFilter::Dupe),
                                C::sumOf({{-1, 3}, {-1, 4}})},
                               std::vector<C>{C::distinctCredits(0), C::fixed({}), C::fixed({}), C::fixed({}),
                                              C::fixed({})});
    presets::frame28Table(r, 0, QStringLiteral("DXCC"), QsoColumn::M1, kUbaDxBands);

    // One blank after the own section, then the call from column 56 on.
    CabrilloSpec line = presets::frame28Cabrillo();
    CabField section = cabField(CabSource::Num2Tx, 56);
    section.trailingBlank = true;
    line.fields = {cabField(CabSource::OwnCall, 44), cabField(CabSource::RstTx, 48, 3, 4),
                   cabField(CabSource::Num1Tx, 53),  section,
                   cabField(CabSource::Callsign, 70), cabField(CabSource::RstRx, 74, 3, 4),
                   cabField(CabSource::Num1Rx, 79),  cabField(CabSource::Num2Rx, 0)};
    r.cabrillo = std::optional<CabrilloSpec>(line);
    r.cabLists[size_t(CabHeader::Category)] = {"AH - SINGLE OPERATOR HIGH POWER 6 HOURS",
                                               "AL - SINGLE OPERATOR LOW POWER 6 HOURS",
                                               "BH - SINGLE OPERATOR HIGH POWER 12 HOURS",
                                               "BL - SINGLE OPERATOR LOW POWER 12 HOURS",
                                               "CH - SINGLE OPERATOR HIGH POWER 24 HOURS",
                                               "CL - SINGLE OPERATOR LOW POWER 24 HOURS",
                                               "D - MULTI-ONE (multi operator 1 TX)",
                                               "E - QRP (all band)",
                                               "ON3 - ON3 (all band)",
                                               "Checklog"};
    r.cabLists[size_t(CabHeader::Time)] = {"6-HOURS", "12-HOURS", "24-HOURS"};

    r.divergences = {
        {QStringLiteral("clear-unproduced-parts"),
         QStringLiteral("a Belgian exchange of one word keeps the section the record held before"),
         QStringLiteral("the section is cleared, so an edit to a one-word exchange drops the old section")},
        {QStringLiteral("shared-persistence-names"), QStringLiteral("the contest name \"UBA DX Context\""), QStringLiteral("kept as written")},
    };
    return r;
}

void Contest_UBADX_ON::split(C_QsoClass &qso) const
{
    // Off the contest bands the received parts are left as they are.
    const QString num1 = qso.num1Rx;
    const QString num2 = qso.num2Rx;
    RuleDrivenModule::split(qso);
    if (!onContestBand(qso.band)) {
        qso.num1Rx = num1;
        qso.num2Rx = num2;
        return;
    }
    // For Belgium the result of the Whole rule is replaced: "012 ABC" gives "012" and "ABC". Other
    // stations keep what the base wrote.
    if (qso.adif == kUbaDxBelgium) {
        const SplitParts parts = splitExchange(SplitSpec{.form = SplitForm::FirstLast}, qso.numAllRx, false);
        qso.num1Rx = parts.p1;
        qso.num2Rx = parts.p2;
    }
}

bool Contest_UBADX_ON::sectionIsValid(C_QsoClass &qso) const
{
    // Splitting first makes the test follow the text as it stands now, and it changes the caller's
    // QSO. Off the contest bands split() restores the parts, so the section held before is the one
    // tested.
    split(qso);
    return m_sections.contains(qso.num2Rx);
}

Banner Contest_UBADX_ON::checkForDxccWhileTyping(C_QsoClass &qso)
{
    // The length is tested before the band here, so the band message waits for the second
    // character.
    if (qso.callsign.size() < 2)
        return {};
    if (!onContestBand(qso.band)) {
        qso.pm1.clear();
        qso.pm2.clear();
        return {QStringLiteral("*** Band is not allowed ***"), Colour::Red};
    }
    // With no entity known there is nothing to look up, and pm1 keeps its value.
    if (qso.adif < 1)
        return {};
    // Set before the lookup, as the same text is then searched in column m1 of the log.
    qso.pm1 = qso.dxcc;
    return national::newUnlessHeld(*context().store, QStringLiteral("m1"), qso.pm1, qso, true,
                                   QStringLiteral("*** New DXCC ***"));
}

bool Contest_UBADX_ON::m1IsValidForQso(C_QsoClass &qso)
{
    // A station outside Belgium passes at once and its QSO is not split here.
    return qso.adif != kUbaDxBelgium || sectionIsValid(qso);
}

std::optional<QString> Contest_UBADX_ON::help_AllMultis_1() const
{
    // Read again for each call, as an edited file shows at once.
    if (!context().resources)
        return QString();
    // Absent resources and a list without help text both give an empty text, not a missing answer.
    return listHelpText(sectionList(), loadCodeList(*context().resources, sectionList())).value_or(QString());
}

// The mode is appended unchanged: "CW" gives "UBA-DX-CW". The scoreboard name below is built in
// the same way, so the two stay equal.
QString Contest_UBADX_ON::adifNameForMode(const QString &mode) const { return QStringLiteral("UBA-DX-") + mode; }

std::optional<QString> Contest_UBADX_ON::sbContestNameForMode(const QString &mode) const
{
    return QStringLiteral("UBA-DX-") + mode;
}

bool Contest_UBADX_ON::frequencyOutOfContest(double kHz, const QString &mode) const
{
    // The ranges are the contest segments. The SSB lists leave gaps inside a band: 3670 kHz lies
    // between two ranges and gives true, 3620 kHz gives false.
    if (mode == QLatin1String("CW"))
        return !presets::insideAnyRange(kHz, {{3510, 3560}, {7000, 7025}, {14000, 14060}, {21000, 21080},
                                              {28000, 28070}});
    if (mode == QLatin1String("SSB"))
        return !presets::insideAnyRange(kHz, {{3600, 3650}, {3700, 3775}, {7060, 7100}, {7130, 7200},
                                              {14125, 14300}, {21175, 21350}, {28400, 28700}});
    // Modes other than CW and SSB have no segment in this contest, so every frequency counts as
    // outside.
    return true;
}

} // namespace tvk::contest
