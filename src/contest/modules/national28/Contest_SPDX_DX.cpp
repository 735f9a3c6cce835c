/*
 * Scores the side of the contest that works into Poland, with the received letter code as
 * multiplier. Bands, entity number, duplicate key and statistics come from Contest_SPDX_SP, so
 * both sides stay in step. Points and multiplier credit are table rules, while the overrides
 * refuse other partners, announce a new code once it is received and suggest what the call sent
 * before. Those last two read the log store of the module context, which therefore has to be set.
 */
#include "contest/modules/national28/Contest_SPDX_DX.h"

#include "contest/modules/core/PresetContestFrame.h"
#include "contest/modules/core/PresetNational.h"
#include "contest/modules/national28/Contest_SPDX_SP.h"

namespace tvk::contest {

using namespace engine;

namespace {
const QString kSpdxOnlySp = QStringLiteral("*** QSOs to SP stations only ***");
}

Contest_SPDX_DX::Contest_SPDX_DX(const ModuleContext &ctx) : RuleDrivenModule(ctx, &rules) {}

// Besides the help text, this list decides which received exchanges m1IsValidForQso() accepts, by
// exact, upper-case match.
const QStringList &Contest_SPDX_DX::voivodeships()
{
    static const QStringList codes{"B", "C", "D", "F", "G", "J", "K", "L", "M", "O", "P", "R", "S", "U", "W", "Z"};
    return codes;
}

ContestRules Contest_SPDX_DX::rules(const Settings &)
{
    ContestRules r = presets::frame28();
    r.id.contestName = QStringLiteral("SPDX");
    Contest_SPDX_SP::spdxFrame(r, QStringLiteral("Multi"));
    r.caps.supportsShowAllMulti1 = true;
    // The table has a row for Poland alone; there is no catch-all row as on the Polish side.
    r.points.rows = {PointRow{.match = {.entities = {Contest_SPDX_SP::kPoland}}, .p1 = 3}};
    // The candidate is the text of the first received field, and Only limits it to Polish
    // stations, so a letter received from elsewhere earns no credit.
    presets::frame28Mult(r, 0,
                         MultRule{.cand = Cand{.kind = CandKind::Field, .column = ExchangeColumn::Num1Rx,
                                               .entities = {Contest_SPDX_SP::kPoland},
                                               .entityFilter = EntityFilter::Only},
                                  .scope = Scope::perBand()});
    presets::frame28Table(r, 0, QStringLiteral("Multi"), QsoColumn::M1, Contest_SPDX_SP::bands());
    r.scoreBoard = ScoreBoardRule{.contestName = QStringLiteral("SP-DX"),
                                  .multiNames = {QStringLiteral("state"), std::nullopt, std::nullopt},
                                  .counts = {std::vector<int>{0}, std::vector<int>{}, std::nullopt}};
    r.cabrillo = std::optional<CabrilloSpec>(presets::frame28Cabrillo());
    // Headings here carry no letter in front, unlike those offered on the Polish side.
    r.cabLists[size_t(CabHeader::Category)] = {"MOAB MIXED",    "SOAB MIXED HP", "SOAB MIXED LP", "SOAB MIXED QRP",
                                               "SOTB MIXED",    "SOAB PHONE HP", "SOAB PHONE LP", "SOSB PHONE",
                                               "SOAB CW HP",    "SOAB CW LP",    "SOSB CW"};
    r.divergences = {{QStringLiteral("look-only-slips"),
                      QStringLiteral("the new-multiplier banner judges the first letter of the exchange only"),
                      QStringLiteral("kept as written; the credit takes the whole text")}};
    return r;
}

Banner Contest_SPDX_DX::checkForDxccWhileTyping(C_QsoClass &qso)
{
    // A call with no known entity is refused as well, since its number differs from Poland's too.
    if (qso.adif != Contest_SPDX_SP::kPoland)
        return {kSpdxOnlySp, Colour::Red};
    return {};
}

BannerReply Contest_SPDX_DX::checkAfterNumRx(C_QsoClass &qso)
{
    // Nothing received yet gives an empty banner, not the missing reply that an empty call gets
    // below.
    if (qso.numAllRx.isEmpty())
        return Banner{};
    // The first character is looked up among the m1 values in the store: for "W" the banner
    // appears unless W is already held.
    return national::newUnlessHeld(*context().store, QStringLiteral("m1"), qso.numAllRx.left(1), qso, true,
                                   QStringLiteral("*** New multiplier ***"));
}

BannerReply Contest_SPDX_DX::checkForCallsign(C_QsoClass &qso)
{
    if (qso.callsign.isEmpty())
        return std::nullopt;
    // The band is judged before the partner, so a contact wrong in both shows the band text.
    if (!Contest_SPDX_SP::bands().contains(qso.band))
        return Banner{QStringLiteral("*** Band is not allowed ***"), Colour::Red};
    if (qso.adif != Contest_SPDX_SP::kPoland)
        return Banner{kSpdxOnlySp, Colour::Red};
    return dupeOrNeeded(qso, QStringLiteral("*** DUPE station ***"));
}

std::optional<QString> Contest_SPDX_DX::getSuggestedRxNumber(const C_QsoClass &qso)
{
    // Checked before the log is read: other partners and an empty call get no suggestion.
    if (qso.adif != Contest_SPDX_SP::kPoland || qso.callsign.isEmpty())
        return std::nullopt;
    return national::firstReceivedInLog(*context().store, qso.callsign);
}

std::optional<QString> Contest_SPDX_DX::help_AllMultis_1() const
{
    QString text;
    // Each code is followed by a line break, the last one included, so the text starts "B", "C",
    // "D" on lines of their own.
    for (const QString &code : voivodeships())
        text += code + u'\n';
    return text;
}

} // namespace tvk::contest
