#pragma once
// A contest module made from its rules: the contest-module interface
// answered by the rating and credit engines over a module's ContestRules,
// with a few hooks a module overrides for what is its alone (a candidate
// kind, a point formula, a positional rule over a group). Modules derive
// from it, or from a family base that holds what a group of them shares
// (the QSO parties' QsoPartyModule); a module holds only what is its own.
//
// Points never depend on the road a QSO came by: makePoints runs the
// module's own split and candidates on a working copy and rates that, and
// the caller's record receives only p1, p2 and the dupe flag. Re-rating
// (edits, deletes, recounts) holds one mutex per module and runs as one
// store transaction; the look-only operations take no lock and never write,
// from any thread.
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

#include "contest/engine/CabrilloWriter.h"
#include "contest/engine/ChainWalk.h"
#include "contest/engine/CreditEngine.h"
#include "contest/engine/RatingEngine.h"
#include "contest/engine/ScoreEngine.h"
#include "contest/engine/StatsRunner.h"
#include "contest/framework/Contests.h"
#include "contest/framework/ModuleContext.h"
#include "contest/modules/ModuleRegistry.h"
#include "contest/modules/core/Rules.h"

namespace tvk::contest {

class RuleDrivenModule : public Contests {
public:
    using Builder = std::function<ContestRules(const Settings &)>;
    // Builds the rules from the context's settings.
    RuleDrivenModule(const ModuleContext &ctx, Builder builder);
    ~RuleDrivenModule() override;

    // The Must parts the rules lack (the module is then unusable; the factory drops it).
    QStringList missingParts() const { return m_missing; }
    // The rules in force (a copy of the current snapshot).
    ContestRules rules() const;
    const ModuleContext &context() const { return m_ctx; }

    bool implements(Op op) const override;
    const Capabilities &capabilities() const override { return m_caps; }

    Banner checkForDxccWhileTyping(C_QsoClass &qso) override;
    BannerReply checkAfterNumRx(C_QsoClass &qso) override;
    BannerReply checkForCallsign(C_QsoClass &qso) override;
    QString contestName() const override;
    QString logTableAutoSaveName() const override;
    std::optional<QString> nextNumberToSendFor(const C_QsoClass &qso) override;
    std::optional<QString> getSuggestedRxNumber(const C_QsoClass &qso) override;
    QString adifNameForMode(const QString &mode) const override;
    std::optional<QString> help_AllMultis_1() const override { return std::nullopt; }
    void loadPrefs() override;
    void makePoints(C_QsoClass &qso) const override;
    void makePossMultiInfos(C_QsoClass &qso) const override;
    void makeMultiInfos(C_QsoClass &qso) const override;
    void makeNumTxInfos(C_QsoClass &qso) const override;
    void qsosWereDeleted(const C_QsoList &qsos) override;
    void qsoHasChanged(const C_QsoClass &qso) override;
    void recalcAllMultis() override;
    void recalcAllPointsAndDupes() override;
    void updateQsoStatsForAllQsos(C_QsoList qsos, int viewMode) override;
    void updateMulti1Stats(C_QsoList qsos) override;
    void updateMulti2Stats(C_QsoList qsos) override;
    bool numRxRequired(const C_QsoClass &qso) const override;
    bool frequencyOutOfContest(double kHz, const QString &mode) const override;
    bool m1IsValidForQso(C_QsoClass &qso) override;
    bool m2IsValidForQso(C_QsoClass &qso) override;
    qint64 getQsoPoints() override;
    qint64 getMultipliers() override;
    QList<TableColumn> getTableColumnsForStats(int viewMode) const override;
    QStringList getScroreLines() override;
    qint64 getClaimedScore() override;
    StatTableSnapshot arrayStatistic() const override;
    QList<TableColumn> getTableColumnsForMulti1(double tableWidth) const override { return tableColumnsFor(0, tableWidth); }
    QList<TableColumn> getTableColumnsForMulti2(double tableWidth) const override { return tableColumnsFor(1, tableWidth); }
    QList<TableColumn> getTableColumnsForMulti3(double tableWidth) const override { return tableColumnsFor(2, tableWidth); }
    void updateMulti3Stats(C_QsoList qsos) override;
    // The score as the rules and the log give it now (nothing is kept).
    engine::ScoreFigures scoreFigures() const;
    // Waits until the statistics and table jobs queued so far have posted.
    void waitForStatistics();
    QString cabrilloVersion() const override;
    QStringList cab_Contest() const override { return cabList(engine::CabHeader::Contest); }
    QStringList cab_Category() const override { return cabList(engine::CabHeader::Category); }
    QStringList cab_Category_Operator() const override { return cabList(engine::CabHeader::Operator); }
    QStringList cab_Category_Assisted() const override { return cabList(engine::CabHeader::Assisted); }
    QStringList cab_Category_Mode() const override { return cabList(engine::CabHeader::Mode); }
    QStringList cab_Category_Band() const override { return cabList(engine::CabHeader::Band); }
    QStringList cab_Category_Power() const override { return cabList(engine::CabHeader::Power); }
    QStringList cab_Category_Transmitter() const override { return cabList(engine::CabHeader::Transmitter); }
    QStringList cab_Category_Overlay() const override { return cabList(engine::CabHeader::Overlay); }
    QStringList cab_Category_Time() const override { return cabList(engine::CabHeader::Time); }
    std::optional<QStringList> cab_Category_Location() const override;
    QStringList cab_Certificate() const override { return cabList(engine::CabHeader::Certificate); }
    QStringList cab_Station() const override { return cabList(engine::CabHeader::Station); }
    QString cab_Location_Hint() const override;
    QString makeCabrilloFromQsos(const C_QsoList &qsos, const QString &myCallsign) const override;
    std::shared_ptr<C_LogModel> myLog() const override { return m_ctx.store; }
    std::optional<QString> sbContestNameForMode(const QString &mode) const override;
    std::optional<QString> sbMultiName_1() const override { return scoreBoardName(0); }
    std::optional<QString> sbMultiName_2() const override { return scoreBoardName(1); }
    std::optional<QString> sbMultiName_3() const override { return scoreBoardName(2); }
    std::optional<qint64> sbMulti_1(const C_QsoList &qsos) const override { return scoreBoardCount(0, qsos); }
    std::optional<qint64> sbMulti_2(const C_QsoList &qsos) const override { return scoreBoardCount(1, qsos); }
    std::optional<qint64> sbMulti_3(const C_QsoList &qsos) const override { return scoreBoardCount(2, qsos); }
    std::optional<Alert> showAlertAfterStart() override;
    QString getEdiHeader(const C_QsoList &qsos, const QString &band) const override;
    QString getEdiQsos(const C_QsoList &qsos, const QString &band) const override;
    QStringList edi_PSect() const override;
    QString nextSerialNumberFor(const QString &band) override;
    // With Op::NumberToSend declared: the sent text ("ExchangeToSend") the
    // settings sheet changes while the log is open.
    std::optional<QString> numberToSend() const override;
    void setNumberToSend(const QString &text) override;
    bool useCheatDb() const override { return m_useCheatDb.load(); }
    void setUseCheatDb(bool use) override { m_useCheatDb.store(use); }

protected:
    // Where a candidate is asked for.
    enum class Site { Typing, Call, Save };

    // ----- hooks (the default is the engines' reading of the rules) -----
    // Cuts the received and sent exchange into their parts.
    virtual void split(C_QsoClass &qso) const;
    // Fills pm1..pm3 from the candidate kinds.
    virtual void candidates(C_QsoClass &qso, Site site) const;
    // Completes the working copy before it is rated; true stops the rating
    // (the copy then keeps 0 points).
    virtual bool preRate(C_QsoClass &working) const;
    // What makePoints hands back besides p1, p2 and dupe (a completion a
    // module declares for its records).
    virtual void keepFromRating(const C_QsoClass &working, C_QsoClass &record) const;
    // Whether the QSO is in the contest (0 points, no dupe under GateFirst, when not).
    virtual bool inContest(const C_QsoClass &qso) const;
    // Points of a QSO in the contest that is no dupe.
    virtual engine::Points rate(const C_QsoClass &qso) const;
    // Positional rules over a walked group (rows in walk order), on every
    // re-rating road; called only when the rules say positionalRules.
    virtual void afterRerate(C_QsoList &group) const;
    // Positional rules over chains that cut across dupe groups (the first
    // QSO of a square, the first three of an area on a band), run in the
    // re-rating transaction after the dupe groups: the chains of the records
    // given, or of the whole log with nullopt. False on a store error.
    virtual bool rewalkChains(const std::optional<C_QsoList> &records) const;
    // A recount walks the whole log's chains over the rows its rating pass
    // has just walked, instead of reading the log again, when the module
    // names its chain here: its walker then reads nothing but the rating
    // columns. Nothing (the default): rewalkChains reads the log.
    struct RatedLogChains {
        engine::ChainRule rule;
        engine::ChainWalker walk;
    };
    virtual std::optional<RatedLogChains> ratedLogChains() const { return std::nullopt; }
    // The score from the log's sums (a bonus or formula of the module's own).
    virtual engine::ScoreFigures score(const engine::ScoreInputs &in) const;
    // Lines the Cabrillo file holds after the QSO lines, each ended by CR LF.
    virtual QString extraCabrilloLines(const QString &myCallsign) const;
    // The transmitter number of each QSO of an export (empty: "0" for all).
    virtual engine::TransmitterOf transmitterOf(const C_QsoList &qsos) const;

    // The settings of the current snapshot.
    Settings settings() const;
    // Whether the record repeats a counted stored QSO under the live key (or
    // the key given) and window (look-only); nullopt on a store error.
    std::optional<bool> probeDupe(const C_QsoClass &qso, const std::optional<engine::Key> &key = std::nullopt) const;
    // The call check's answer after its own tests: the record judged as a
    // new QSO (a stored one too), `dupeText` in red or "*** Needed station ***"
    // in green; nothing on a store error.
    BannerReply dupeOrNeeded(const C_QsoClass &qso, const QString &dupeText,
                             const std::optional<engine::Key> &key = std::nullopt) const;
    // For a module's own banners (they only look; nullopt: the store failed).
    std::optional<bool> wouldBeDupe(const C_QsoClass &qso) const;
    std::optional<bool> wouldCredit(int k, const C_QsoClass &qso) const;
    // Green `text` ("%1" standing for the candidate) when the QSO's
    // candidate of multiplier k is set and would be credited; nothing when
    // there is none, it is held already or the store failed.
    std::optional<Banner> newMultiplierBanner(int k, const C_QsoClass &qso, const QString &text) const;
    bool onContestBand(const QString &band) const;
    // The title of the window's mode pop-up ("" without a window).
    QString windowModeTitle() const;
    // The first stored QSO with the call (store order), none, or nullopt
    // when the store failed.
    std::optional<C_QsoList> firstQsoOfCall(const QString &call) const;
    // The highest serial sent on the band (the whole log without a band);
    // nullopt on a store error.
    std::optional<qint64> highestSerialOn(const QString &band, bool perBand) const;
    QStringList cabList(engine::CabHeader which) const;
    QList<TableColumn> tableColumnsFor(int k, double tableWidth) const;
    // Queues the job of multiplier table k (0 to 2); nothing without a table.
    void queueTable(int k, C_QsoList qsos);

private:
    struct State;
    std::shared_ptr<const State> state() const;
    std::shared_ptr<const State> makeState(const Settings &settings, QStringList *missing) const;
    engine::RatingHooks hooks() const;
    // A multiplier of the rules is never credited to a dupe.
    static bool dupesHoldNothing(const State &st);
    // Where a dupe never holds a credit, a re-rating that turns another QSO
    // of the call into a dupe (or back) changes what it may hold: the values
    // of every QSO of the call are credited again. False on a store error.
    bool recreditCall(const State &st, const QString &call) const;
    // Runs a re-rating operation under the module's mutex as one
    // transaction; a failure is reported with the records it was for (a
    // full recount, without records, only rolls back).
    void rerate(const C_QsoList *records, const std::function<bool(const State &)> &fn);
    // The default banner of a typing or call check.
    Banner typingBanner(C_QsoClass &qso, Site site);
    // The refusal form of both checks (nullopt from the call check: nothing).
    BannerReply refusalBanner(const State &st, C_QsoClass &qso, Site site);
    std::optional<QString> scoreBoardName(int k) const;
    std::optional<qint64> scoreBoardCount(int k, const C_QsoList &qsos) const;

    ModuleContext m_ctx;
    Builder m_builder;
    Capabilities m_caps;
    OpSet m_ops;
    QStringList m_missing;
    mutable std::mutex m_stateLock;
    std::shared_ptr<const State> m_state;
    std::mutex m_rerateLock;
    std::unique_ptr<engine::StatsRunner> m_stats;
    std::atomic<bool> m_useCheatDb{false};
};

// The factory's creator of a rule-driven module class M (constructible from
// a ModuleContext): the module, or the names of its missing rule parts.
template <class M>
ModuleCreator ruleDrivenCreator()
{
    return [](const ModuleContext &ctx, QStringList *missingParts) -> std::shared_ptr<Contests> {
        auto module = std::make_shared<M>(ctx);
        const QStringList missing = module->missingParts();
        if (!missing.isEmpty()) {
            if (missingParts)
                *missingParts = missing;
            return nullptr;
        }
        return module;
    };
}

} // namespace tvk::contest
