/*
 * Answers the score-board questions put to a contest module, on top of a recording base class.
 * Names and totals come from public fields that a test may set at any time, while the two
 * multiplier counts are worked out from the log passed in. The answers don't consult implements(),
 * so a field can hold a value for an operation that is not reported as implemented.
 */
#pragma once
// A contest module with score-board answers the test sets: the board names
// by mode, two multipliers (distinct calls, distinct bands) and Cabrillo
// lines of one line per QSO.
#include <QSet>

#include "contest/harness/RecordingContest.h"
#include "contest/modules/ModuleRegistry.h"

namespace tvk::test {

class ScoreBoardModule : public RecordingContest {
public:
    // Every module gets a call log of its own, so two modules built from the same setup share no
    // recorded calls.
    explicit ScoreBoardModule(RecordingContestSetup setup, const contest::ModuleContext &ctx = {})
        : RecordingContest(ctx, std::move(setup), std::make_shared<ContestCallLog>())
    {
    }
    // Board names, two multipliers, a Cabrillo log.
    static RecordingContestSetup fullSetup()
    {
        RecordingContestSetup s;
        s.implemented = {contest::Op::SbName, contest::Op::SbMultiNames, contest::Op::SbMultiCounts,
                         contest::Op::MakeCabrillo};
        s.capabilities.canExportCabrillo = true;
        return s;
    }

    bool implements(contest::Op op) const override
    {
        // Added operations only widen the base answer; nothing here can withdraw one that the
        // setup declared.
        return m_added.contains(int(op)) || RecordingContest::implements(op);
    }
    // One more optional operation than the setup declares.
    void setupImplemented(contest::Op op) { m_added.insert(int(op)); }

    std::optional<QString> sbContestNameForMode(const QString &mode) const override
    {
        // With the default prefix, mode "CW" gives "TEST-CW". A reset field gives no value at all,
        // which differs from an empty name.
        return boardName ? std::optional<QString>(*boardName + mode) : std::nullopt;
    }
    std::optional<QString> sbContestNameForMode_2(const QString &mode) const override
    {
        return boardName2 ? std::optional<QString>(*boardName2 + mode) : std::nullopt;
    }
    std::optional<QString> sbMultiName_1() const override { return QStringLiteral("country"); }
    std::optional<QString> sbMultiName_2() const override { return QStringLiteral("zone"); }
    std::optional<QString> sbMultiName_1_2() const override { return name1Board2; }
    std::optional<qint64> sbMulti_1(const contest::C_QsoList &qsos) const override
    {
        // The set counts a repeated call once: three QSOs with two different calls give 2, an
        // empty log gives 0.
        QSet<QString> calls;
        for (const auto &q : qsos)
            calls.insert(q.callsign);
        return calls.size();
    }
    std::optional<qint64> sbMulti_2(const contest::C_QsoList &qsos) const override
    {
        QSet<QString> bands;
        for (const auto &q : qsos)
            bands.insert(q.band);
        return bands.size();
    }
    // These totals are whatever the test stored, independent of the counts above.
    qint64 getMultipliers() override { return multipliers; }
    qint64 getQsoPoints() override { return qsoPoints; }
    qint64 getClaimedScore() override { return claimedScore; }
    QString makeCabrilloFromQsos(const contest::C_QsoList &qsos, const QString &myCall) const override
    {
        QString out;
        for (const auto &q : qsos)
            out += QStringLiteral("QSO: %1 %2 %3\r\n").arg(q.band, myCall, q.callsign);
        return out;
    }

    std::optional<QString> boardName = QStringLiteral("TEST-");
    std::optional<QString> boardName2;
    std::optional<QString> name1Board2;
    qint64 multipliers = 0;
    qint64 qsoPoints = 0;
    qint64 claimedScore = 0;

private:
    QSet<int> m_added;
};

// Makes the module for a registry class.
inline contest::ModuleCreator scoreBoardCreator(RecordingContestSetup setup)
{
    // The setup is captured by value and copied again on each call, so one creator can build
    // several independent modules.
    return [setup](const contest::ModuleContext &ctx, QStringList *) {
        auto m = std::make_shared<ScoreBoardModule>(setup, ctx);
        // Differs from the field's default of 0, so getMultipliers() tells a module made here from
        // one built directly.
        m->multipliers = 3;
        return m;
    };
}

} // namespace tvk::test
