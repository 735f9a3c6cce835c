#pragma once
// What the weekly club sprints share before they state their own rules:
// the frame's constant answers (both exchanges required, Cabrillo 3.0, pure
// red for refusals and dupes), the statistics shape with "Sum:" last, the
// Cabrillo line most of them write, their usual header lists, and the
// suggestion road (the log's first QSO with the call, then the club's table
// of the call-history file, which is only ever read).
#include <QString>
#include <QStringList>

#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "contest/engine/ListFiles.h"
#include "contest/engine/RuleParts.h"
#include "contest/engine/ScoreEngine.h"
#include "contest/framework/CallHistory.h"
#include "contest/framework/ModuleContext.h"
#include "contest/modules/core/Rules.h"

namespace tvk::contest::presets {

ContestRules clubSprint();

// A row per band, a blank row, the optional "Total:" row, then "Sum:" with
// the sum of each counting column over the band rows.
void clubSprintStatistics(ContestRules &rules, const std::vector<engine::StatColumnSpec> &columns,
                          const QStringList &bands, const std::vector<engine::StatCell> &rowCells,
                          const std::optional<std::vector<engine::StatCell>> &totalCells = std::nullopt);

// The sprints' own Cabrillo line: own call, the sent report from 44, the
// sent exchange and a blank from 48, the call from 65, the received report
// from 79 and the received exchange from 83; VHF bands as their labels,
// " CW ", " PH " for SSB and FM, " RY " for the rest.
engine::CabrilloSpec clubSprintCabrillo();

// The header lists of a CW-only sprint under its contest name: single
// operator or check log, CW, three power classes, nothing else offered.
std::array<QStringList, engine::kCabHeaderCount> clubSprintCabLists(const QString &contest);

// The whole received exchange of the first QSO the log stored with the
// call; nothing when there is none, or on a store error.
std::optional<QString> clubSprintFirstReceived(const ModuleContext &ctx, const QString &call);
// The call-history value by the table's rules, when the operator allows it.
std::optional<QString> clubSprintFromCheat(const ModuleContext &ctx, bool useCheatDb, CheatTable table,
                                           const QString &call);
// The log's answer first, else the table's (a log that cannot be read
// suggests nothing, rather than an older value from the table).
std::optional<QString> clubSprintSuggestion(const ModuleContext &ctx, bool useCheatDb, const QString &call,
                                            CheatTable table);

// Distinct calls of the whole log (only those with points where
// `scoringOnly`); nullopt on a store error.
std::optional<qint64> clubSprintDistinctCalls(const ModuleContext &ctx, bool scoringOnly);
// The score inputs with those calls as the multipliers; the inputs of an
// empty log when the log cannot be counted (nothing is granted then).
engine::ScoreInputs clubSprintCallMultipliers(const ModuleContext &ctx, const engine::ScoreInputs &in,
                                              bool scoringOnly);

// A code list the module reads again with its settings; read from any
// thread. A list that cannot be read is empty (every code then counts as
// typed, and no code is listed).
class ClubSprintList {
public:
    explicit ClubSprintList(engine::ListSpec shape) : m_shape(std::move(shape)) {}
    void reload(const Resources *resources);
    // The first form of the entry that lists the code; an unlisted code as typed.
    QString canonical(const QString &code) const;
    // Whether any form of an entry is the code.
    bool contains(const QString &code) const;
    // The list as the multiplier help shows it, read again.
    std::optional<QString> helpText(const Resources *resources) const;

private:
    std::shared_ptr<const engine::CodeList> list() const;

    engine::ListSpec m_shape;
    mutable std::mutex m_lock;
    std::shared_ptr<const engine::CodeList> m_list;
};

} // namespace tvk::contest::presets
