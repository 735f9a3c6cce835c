/*
 * Holds what the club contests share: a base rule set, Cabrillo shapes and header lists, lookups
 * of earlier exchanges, and a code list that can be reloaded while in use. The rule helpers return
 * values that a module then adjusts for itself. The lookups take the module context and answer
 * with an empty optional when they have no result, which callers must keep apart from an empty
 * text or a zero count. ClubSprintList guards its list with a lock and hands out shared pointers.
 */
#include "contest/modules/core/PresetClubSprint.h"

#include "contest/modules/core/PresetFieldDay.h"
#include "contest/modules/core/PresetNational.h"
#include "contest/engine/CabrilloWriter.h"
#include "contest/framework/Resources.h"
#include "contest/store/C_LogModel.h"
#include "platform/UserDefaults.h"

namespace tvk::contest::presets {

using namespace engine;

ContestRules clubSprint()
{
    // The club sprints and the field days are one frame.
    ContestRules r = fieldDay();
    r.caps.canExportCabrillo = true;
    return r;
}

void clubSprintStatistics(ContestRules &rules, const std::vector<StatColumnSpec> &columns, const QStringList &bands,
                          const std::vector<StatCell> &rowCells, const std::optional<std::vector<StatCell>> &totalCells)
{
    nationalStatistics(rules, columns, bandRows(bands), rowCells, totalCells);
}

CabrilloSpec clubSprintCabrillo()
{
    CabrilloSpec shape;
    shape.frequency.bandTexts = CabBandTexts::UpTo6cm;
    shape.modes = {{QStringLiteral("CW"), QStringLiteral(" CW ")},
                   {QStringLiteral("SSB"), QStringLiteral(" PH ")},
                   {QStringLiteral("FM"), QStringLiteral(" PH ")}};
    // Modes missing from the list above, RTTY and PSK among them, are written as "RY".
    shape.otherMode = QStringLiteral(" RY ");
    CabField sent = cabField(CabSource::NumAllTx, 65);
    // The blank keeps the sent exchange apart from the callsign that follows it.
    sent.trailingBlank = true;
    shape.fields = {cabField(CabSource::OwnCall, 44), cabField(CabSource::RstTx, 48), sent,
                    cabField(CabSource::Callsign, 79), cabField(CabSource::RstRx, 83),
                    cabField(CabSource::NumAllRx, 0)};
    return shape;
}

std::array<QStringList, kCabHeaderCount> clubSprintCabLists(const QString &contest)
{
    std::array<QStringList, kCabHeaderCount> lists;
    // Fill every header first, then replace the ones in use; the other way round the loop would
    // wipe them. The location ends up with no entries at all, not with "Not applicable".
    for (QStringList &list : lists)
        list = {QStringLiteral("Not applicable")};
    lists[size_t(CabHeader::Contest)] = {contest};
    lists[size_t(CabHeader::Operator)] = {QStringLiteral("SINGLE-OP"), QStringLiteral("CHECKLOG")};
    lists[size_t(CabHeader::Mode)] = {QStringLiteral("CW")};
    lists[size_t(CabHeader::Power)] = {QStringLiteral("HIGH"), QStringLiteral("LOW"), QStringLiteral("QRP")};
    lists[size_t(CabHeader::Location)] = {};
    return lists;
}

// Returns the exchange of the QSO with the lowest id for this call. No call, no store, a failed
// query and a call not in the log all give an empty optional.
std::optional<QString> clubSprintFirstReceived(const ModuleContext &ctx, const QString &call)
{
    if (call.isEmpty() || !ctx.store)
        return std::nullopt;
    const std::optional<C_QsoList> first = ctx.store->getQSOsFromQueryString(
        QStringLiteral("SELECT * FROM logbook WHERE callsign = ? ORDER BY id LIMIT 1"), {call});
    if (!first || first->isEmpty())
        return std::nullopt;
    return first->first().numAllRx;
}

std::optional<QString> clubSprintFromCheat(const ModuleContext &ctx, bool useCheatDb, CheatTable table,
                                           const QString &call)
{
    if (!useCheatDb || !ctx.cheat || call.isEmpty())
        return std::nullopt;
    return ctx.cheat->suggestion(table, call);
}

std::optional<QString> clubSprintSuggestion(const ModuleContext &ctx, bool useCheatDb, const QString &call,
                                            CheatTable table)
{
    if (call.isEmpty() || !ctx.store)
        return std::nullopt;
    // Counting first tells a failed query from an unknown station. A failure ends here, a count of
    // 0 goes on to the cheat table, and a station in the log is answered from the log even if its
    // exchange there is empty.
    const std::optional<qint64> known =
        ctx.store->countFromQuery(QStringLiteral("SELECT count(*) FROM logbook WHERE callsign = ?"), {call});
    if (!known)
        return std::nullopt;
    if (*known > 0)
        return clubSprintFirstReceived(ctx, call);
    return clubSprintFromCheat(ctx, useCheatDb, table, call);
}

// A station worked on three bands counts once. With scoringOnly it needs at least one QSO with p1
// above 0, and a null p1 is taken as 0. The extra condition starts with AND, so it must follow the
// callsign condition.
std::optional<qint64> clubSprintDistinctCalls(const ModuleContext &ctx, bool scoringOnly)
{
    if (!ctx.store)
        return std::nullopt;
    QString sql = QStringLiteral("SELECT count(DISTINCT callsign) FROM logbook WHERE ") +
                  C_LogModel::hasValue(QStringLiteral("callsign"));
    if (scoringOnly)
        sql += QStringLiteral(" AND IFNULL(p1, 0) > 0");
    return ctx.store->countFromQuery(sql);
}

ScoreInputs clubSprintCallMultipliers(const ModuleContext &ctx, const ScoreInputs &in, bool scoringOnly)
{
    const std::optional<qint64> calls = clubSprintDistinctCalls(ctx, scoringOnly);
    // A failed count gives default inputs, not the caller's old credits. Otherwise the three
    // credits are replaced: 42 calls become 42, 0, 0.
    if (!calls)
        return {};
    ScoreInputs counted = in;
    counted.credited = {*calls, 0, 0};
    return counted;
}

// The file is loaded before the lock is taken, so readers wait only for the pointer swap. Those
// still holding the old list keep it alive. Without resources an empty list is installed.
void ClubSprintList::reload(const Resources *resources)
{
    auto next = std::make_shared<CodeList>();
    if (resources)
        *next = loadCodeList(*resources, m_shape);
    std::lock_guard lock(m_lock);
    m_list = std::move(next);
}

std::shared_ptr<const CodeList> ClubSprintList::list() const
{
    std::lock_guard lock(m_lock);
    return m_list;
}

// Works on one pointer taken at the start, so a reload in between cannot change the list halfway.
// With no list the code comes back unchanged, whereas contains() answers false.
QString ClubSprintList::canonical(const QString &code) const
{
    const auto l = list();
    return l ? canonicalCode(*l, code, m_shape) : code;
}

bool ClubSprintList::contains(const QString &code) const
{
    const auto l = list();
    return l && l->contains(code);
}

std::optional<QString> ClubSprintList::helpText(const Resources *resources) const
{
    if (!resources)
        return QString();
    // Loads the file afresh and leaves the shared list alone, so the help can show entries that
    // lookups know only after reload().
    return listHelpText(m_shape, loadCodeList(*resources, m_shape));
}

} // namespace tvk::contest::presets
