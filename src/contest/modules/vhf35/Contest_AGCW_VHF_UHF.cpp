/*
 * Describes a contest that RuleDrivenModule runs from its rule table alone. rules() starts from
 * the common VHF preset and overrides what differs. Both exchanges are split into three parts, and
 * the third, the locator, feeds the distance points, while the received one also feeds the
 * validity check and the square table.
 */
#include "contest/modules/vhf35/Contest_AGCW_VHF_UHF.h"

#include "contest/modules/core/PresetVhf.h"

namespace tvk::contest {

using namespace engine;

ContestRules Contest_AGCW_VHF_UHF::rules(const Settings &)
{
    // One list serves the gate, the statistics and the square table, so the three cannot disagree
    // about the bands.
    const QStringList bands{"2m", "70cm"};
    ContestRules r = presets::vhf(QStringLiteral("Contest_AGCW_VHF_UHF"));
    r.id.contestName = QStringLiteral("AGCW VHF/UHF Contest");
    r.id.logTableAutoSaveName = QStringLiteral("LogTable_AGCW_VHF_UHF");
    r.id.adifName = QStringLiteral("AGCW-VHF/UHF-Contest");
    r.caps.allowSpacesTx = false;

    r.gateOrder = GateOrder::DupeFirst;
    r.gate.bands = bands;
    r.dupeKey = Key::callBand();
    // The pieces form a text such as 001/A/JO31AB, in the same order in which splitTx takes it
    // apart again.
    r.exchange.sent.pieces = {{SentPieceKind::Serial, {}}, {SentPieceKind::Literal, QStringLiteral("/")},
                              {SentPieceKind::Ets, {}}, {SentPieceKind::Literal, QStringLiteral("/")},
                              {SentPieceKind::MyLocator, {}}};
    // The window hands an edited sent exchange back with blanks, so the
    // sent side takes "/" or a blank like the received one.
    r.exchange.splitRx = SplitSpec{.form = SplitForm::SlashOrBlankThree, .locatorFromNum3 = true};
    r.exchange.splitTx = SplitSpec{.form = SplitForm::SlashOrBlankThree};
    // Both ends come from the third part, so a split that leaves it unfilled gives the distance
    // rule no locator to work with.
    r.points.distance = DistanceRule{.from = DistanceRule::From::Num3Tx, .to = DistanceRule::To::Num3Rx};
    r.locatorValidity = QsoColumn::Num3Rx;
    r.suggest = SuggestRule{.source = SuggestRule::Source::None, .cheat = CheatTable::Grids};
    r.startAlert = Alert{QStringLiteral("Please note:"),
                         QStringLiteral("Enter Serial number, category and grid square separated by a space")};

    r.stats = StatsSources{.qsos = StatSource::List, .points = StatSource::Log, .multipliers = StatSource::Log};
    r.statistics.layout = presets::vhfStatistics(bands, {55, 45, 45, 45, 58, 67}, QsoColumn::Num3Rx);
    r.tables[0] = presets::vhfSquareTable(QsoColumn::Num3Rx, bands, 3);
    // Stores an empty specification, which replaces whatever the preset had set.
    r.cabrillo = std::optional<CabrilloSpec>();
    r.divergences = {
        {QStringLiteral("clear-unproduced-parts"),
         QStringLiteral("the sent split takes \"/\" only: an edited \"001 A JO31AB\" lands whole in num1Tx and the "
                        "stored num3Tx stays"),
         QStringLiteral("the sent split takes \"/\" or a blank: num1Tx 001, num2Tx A, num3Tx JO31AB")},
    };
    return r;
}

} // namespace tvk::contest
