#pragma once
// A contest module for tests of the framework, the loader and the registry
// invariants: it records every question in order, answers what the test
// configured, and declares whichever operations and gates it is told to
// (so that a deliberately wrong module can be built).
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <mutex>

#include "contest/framework/Contests.h"
#include "contest/framework/ModuleContext.h"
#include "contest/modules/ModuleRegistry.h"

namespace tvk::platform {
class SerialQueue;
}

namespace tvk::test {

// The questions a module was asked, from any thread, in order.
class ContestCallLog {
public:
    void add(const QString &call);
    QStringList calls() const;
    int count(const QString &call) const;
    // Position of the first entry starting with the text; -1 when none.
    int indexOf(const QString &prefix) const;

private:
    mutable std::mutex m_lock;
    QStringList m_calls;
};

struct RecordingContestSetup {
    contest::OpSet implemented;
    contest::Capabilities capabilities;
    QString adifName = QStringLiteral("TEST-ADIF");
    QString autoSaveName = QStringLiteral("TestLogTable");
    std::optional<QString> nextNumber = QStringLiteral("001");
    std::optional<QString> numberToSend;  // the fixed exchange answered while implemented
    std::optional<contest::Alert> startAlert;
    QList<contest::TableColumn> statsColumns;
    // Where updateQsoStatsForAllQsos queues its job (none: it counts at
    // once); the job runs `beforeCounting` first.
    platform::SerialQueue *statsQueue = nullptr;
    std::function<void()> beforeCounting;
};

class RecordingContest : public contest::Contests {
public:
    RecordingContest(const contest::ModuleContext &ctx, RecordingContestSetup setup, std::shared_ptr<ContestCallLog> log);

    const contest::ModuleContext &context() const { return m_ctx; }
    std::weak_ptr<contest::MultiStationDelegeate> delegate() const { return m_delegate; }

    bool implements(contest::Op op) const override;
    const contest::Capabilities &capabilities() const override { return m_setup.capabilities; }

    contest::Banner checkForDxccWhileTyping(contest::C_QsoClass &) override;
    contest::BannerReply checkAfterNumRx(contest::C_QsoClass &) override;
    contest::BannerReply checkForCallsign(contest::C_QsoClass &) override;
    QString contestName() const override;
    QString logTableAutoSaveName() const override;
    std::optional<QString> nextNumberToSendFor(const contest::C_QsoClass &qso) override;
    std::optional<QString> getSuggestedRxNumber(const contest::C_QsoClass &) override;
    QString adifNameForMode(const QString &mode) const override;
    std::optional<QString> help_AllMultis_1() const override;
    void loadPrefs() override;
    void makePoints(contest::C_QsoClass &) const override;
    void makePossMultiInfos(contest::C_QsoClass &) const override;
    void makeMultiInfos(contest::C_QsoClass &) const override;
    void makeNumTxInfos(contest::C_QsoClass &) const override;
    void qsosWereDeleted(const contest::C_QsoList &) override;
    void qsoHasChanged(const contest::C_QsoClass &) override;
    void recalcAllMultis() override;
    void recalcAllPointsAndDupes() override;
    void updateQsoStatsForAllQsos(contest::C_QsoList qsos, int viewMode) override;
    void updateMulti1Stats(contest::C_QsoList) override;
    void updateMulti2Stats(contest::C_QsoList) override;
    void updateMulti3Stats(contest::C_QsoList) override;
    bool numRxRequired(const contest::C_QsoClass &) const override;
    bool frequencyOutOfContest(double, const QString &) const override;
    bool m1IsValidForQso(contest::C_QsoClass &) override;
    bool m2IsValidForQso(contest::C_QsoClass &) override;
    qint64 getQsoPoints() override;
    qint64 getMultipliers() override;
    QList<contest::TableColumn> getTableColumnsForStats(int viewMode) const override;
    QStringList getScroreLines() override;
    contest::StatTableSnapshot arrayStatistic() const override;
    std::shared_ptr<contest::C_LogModel> myLog() const override { return m_ctx.store; }

    void updateStates(contest::C_QsoList &qsos) override;
    std::optional<contest::Alert> showAlertAfterStart() override;
    void setUseCheatDb(bool use) override;
    bool useCheatDb() const override;
    std::optional<QString> numberToSend() const override;
    void setNumberToSend(const QString &text) override;
    void setMultiStnDelegate(std::weak_ptr<contest::MultiStationDelegeate> delegate) override;

private:
    void record(const QString &call) const { m_log->add(call); }

    contest::ModuleContext m_ctx;
    RecordingContestSetup m_setup;
    std::shared_ptr<ContestCallLog> m_log;
    mutable std::mutex m_lock;
    contest::StatTableSnapshot m_table;
    std::weak_ptr<contest::MultiStationDelegeate> m_delegate;
    std::optional<QString> m_numberToSend;
    bool m_useCheatDb = false;
};

// A creator for a registry: every module it makes records into `log`.
contest::ModuleCreator recordingCreator(RecordingContestSetup setup, std::shared_ptr<ContestCallLog> log,
                                        QStringList missingParts = {});

} // namespace tvk::test
