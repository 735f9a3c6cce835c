/*
 * Implements the whole Contests interface without state, so callers can use a module pointer
 * without first asking whether the contest is known. ModuleRegistry::create() returns one when it
 * has no usable creator for a row. Questions get empty, false, zero or null answers, and the
 * calculating and updating methods return without touching their arguments.
 */
#pragma once
// The module of a log whose contest no module knows: every question answers
// nothing, NO or 0, and nothing is ever written, so the window stays usable.
#include "contest/framework/Contests.h"

namespace tvk::contest {

class NullContest final : public Contests {
public:
    // The same answer for every operation, so a caller that asks first never takes an optional
    // path.
    bool implements(Op) const override { return false; }
    const Capabilities &capabilities() const override;

    Banner checkForDxccWhileTyping(C_QsoClass &) override { return {}; }
    // nullopt is the absence of a reply, which a caller can tell apart from a reply that holds an
    // empty banner.
    BannerReply checkAfterNumRx(C_QsoClass &) override { return std::nullopt; }
    BannerReply checkForCallsign(C_QsoClass &) override { return std::nullopt; }
    QString contestName() const override { return {}; }
    QString logTableAutoSaveName() const override { return {}; }
    std::optional<QString> nextNumberToSendFor(const C_QsoClass &) override { return std::nullopt; }
    std::optional<QString> getSuggestedRxNumber(const C_QsoClass &) override { return std::nullopt; }
    QString adifNameForMode(const QString &) const override { return {}; }
    std::optional<QString> help_AllMultis_1() const override { return std::nullopt; }
    void loadPrefs() override {}
    // The record comes by non-const reference but stays as it is: points it already carries are
    // neither recalculated nor cleared.
    void makePoints(C_QsoClass &) const override {}
    void makePossMultiInfos(C_QsoClass &) const override {}
    void makeMultiInfos(C_QsoClass &) const override {}
    void makeNumTxInfos(C_QsoClass &) const override {}
    void qsosWereDeleted(const C_QsoList &) override {}
    void qsoHasChanged(const C_QsoClass &) override {}
    void recalcAllMultis() override {}
    void recalcAllPointsAndDupes() override {}
    void updateQsoStatsForAllQsos(C_QsoList, int) override {}
    void updateMulti1Stats(C_QsoList) override {}
    void updateMulti2Stats(C_QsoList) override {}
    bool numRxRequired(const C_QsoClass &) const override { return false; }
    bool frequencyOutOfContest(double, const QString &) const override { return false; }
    bool m1IsValidForQso(C_QsoClass &) override { return false; }
    bool m2IsValidForQso(C_QsoClass &) override { return false; }
    qint64 getQsoPoints() override { return 0; }
    qint64 getMultipliers() override { return 0; }
    QList<TableColumn> getTableColumnsForStats(int) const override { return {}; }
    QStringList getScroreLines() override { return {}; }
    // A null snapshot, not an empty table, so it has to be tested before it is dereferenced; the
    // same goes for myLog() below.
    StatTableSnapshot arrayStatistic() const override { return nullptr; }
    std::shared_ptr<C_LogModel> myLog() const override { return nullptr; }
};

} // namespace tvk::contest
