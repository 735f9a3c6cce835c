/*
 * Describes an 80 m FT4 contest as plain data: the digital preset comes first, then the gate,
 * exchange, points, prefix multiplier, statistics and Cabrillo layout are laid over it. The order
 * of the lines matters, because several of them edit what a preset has just returned.
 */
#include "contest/modules/digital33/Contest_DARC_FT4.h"

#include "contest/modules/core/PresetDigital.h"
#include "contest/modules/digital33/GridSquareRules.h"

namespace tvk::contest {

using namespace engine;

ContestRules Contest_DARC_FT4::rules(const Settings &)
{
    ContestRules r = presets::digital();
    r.id = {.contestName = QStringLiteral("DARC_FT4_Contest"),
            .logTableAutoSaveName = QStringLiteral("LogTable_OK_OM_OK_Autosave"),
            .adifName = QStringLiteral("DARC-FT4"),
            .ops = {Op::CabrilloVersion, Op::CabLists, Op::CabLocationHint, Op::MakeCabrillo, Op::Multi2Columns}};
    const QStringList eighty{QStringLiteral("80m")};
    const QStringList ft4{QStringLiteral("FT4")};
    r.gate.bands = eighty;
    r.gate.modes = ft4;
    r.gateOrder = GateOrder::DupeFirst;
    // One key on every road: an edit judges the group by call and band like the save did.
    r.dupeKey = Key::callBand();
    // Only the square of the own locator goes out: a setting of JO31AB is sent as JO31.
    r.exchange.sent = SentSpec{.pieces = {{.kind = SentPieceKind::MyLocator, .leftChars = 4}}};
    r.points = PointRule::constant(1);
    presets::gridSquareExchange(r, QStringLiteral("MyLocator"), LocatorForm::FourOrSix);

    // The prefix as the lookup gives it, however short; it is not the QSO's `prefix`.
    Cand prefix = Cand::wpxPrefix(0);
    prefix.modes = ft4;
    r.mult[0] = MultRule{.cand = prefix, .scope = Scope::perBand(), .credit = presets::digitalCredit()};
    r.banners.refusals.mode = QStringLiteral("*** Mode is not allowed ***");
    r.banners.refusals.modeInCall = false;
    r.banners.refusals.minTypingCall = 2;
    r.banners.newMulti[0] = QStringLiteral("*** Needed Prefix ***");
    r.suggest.source = SuggestRule::Source::LogLast;

    using C = StatCell;
    r.stats = StatsSources{};
    r.statistics.layout = {};
    r.statistics.layout.columns = {{QStringLiteral("Band"), 66}, {QStringLiteral("Prefix"), 60},
                                   {QStringLiteral("QSOs"), 60}, {QStringLiteral("Dupes"), 60},
                                   {QStringLiteral("Total"), 58}};
    // The second number in a sum is a column of the same row, counted with the band label as 0.
    // Columns 2 and 3 are the QSOs and the dupes, so 40 and 3 give a total of 43.
    r.statistics.layout.rows = {{.label = QStringLiteral("80m:"),
                                 .bands = eighty,
                                 .cells = {presets::digitalCredited(0), C::count(), C::count(DupeFilter::Dupe),
                                           C::sumOf({{-1, 2}, {-1, 3}}), C::sumOf({{-1, 2}, {-1, 3}})}}};
    r.tables[0] = presets::digitalTable(QStringLiteral("Prefix"), QsoColumn::M1, true, eighty);
    r.tables[0]->divisor = 2.0;

    // The preset's line is edited by position from here on. If a field is added or moved in the
    // preset, these cuts land on a different field without any error.
    CabrilloSpec cab = presets::digitalCabrilloNoTransmitter();
    cab.modes = presets::gridCabrilloModes();
    cab.fields[1].cutFrom = 0;  // reports whole
    cab.fields[2].cutTo = 6;
    cab.fields[2].cutFrom = 7;
    cab.fields[2].trailingBlank = false;
    cab.fields[4].cutFrom = 0;
    r.cabrillo = std::optional<CabrilloSpec>(cab);
    // The fill has to come first because it overwrites the list of every header. The assignments
    // after it then give choices to the few headers that have them, and Location gets an empty
    // list in place of the filler text.
    r.cabLists.fill({QStringLiteral("Not applicable")});
    r.cabLists[size_t(CabHeader::Location)] = {};
    r.cabLists[size_t(CabHeader::Contest)] = {"DARC-FT4"};
    r.cabLists[size_t(CabHeader::Operator)] = {"SINGLE-OP", "CHECKLOG"};
    r.cabLists[size_t(CabHeader::Power)] = {"LOW", "QRP"};
    r.divergences = {{QStringLiteral("one-key-on-every-road"),
                      QStringLiteral("an edit re-rates the call's QSOs on every band as one group"),
                      QStringLiteral("every road groups by call and band, so an 80 m QSO stays counted after an edit")}};
    return r;
}

} // namespace tvk::contest
