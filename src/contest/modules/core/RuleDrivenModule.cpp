/*
 * Runs a contest from a ContestRules value: it rates QSOs, credits multipliers, forms banners and
 * suggestions, and feeds statistics, tables, score, Cabrillo and EDI output. Rules, settings, gate
 * and engines are bound into one immutable State; a method takes a shared pointer to it and keeps
 * working on that snapshot while loadPrefs() or setNumberToSend() put a new one in place. A record
 * is split, gets its multiplier candidates, and is then rated and credited. Derived modules change
 * single steps through the hooks. When required rule parts are missing there is no State, and the
 * methods answer with empty, null or zero results.
 */
#include "contest/modules/core/RuleDrivenModule.h"

#include <algorithm>

#include <QVariantList>

#include "contest/engine/CabrilloWriter.h"
#include "contest/engine/ExchangeKit.h"
#include "contest/engine/ListFiles.h"
#include "contest/engine/Predicates.h"
#include "contest/engine/ScoreEngine.h"
#include "contest/engine/StatsEngine.h"
#include "contest/engine/TablesEngine.h"
#include "contest/framework/CallHistory.h"
#include "contest/framework/ModuleSignals.h"
#include "contest/framework/WindowState.h"
#include "contest/modules/edi/EdiWriter.h"
#include "contest/store/C_LogModel.h"
#include "platform/UserDefaults.h"

namespace tvk::contest {

// One consistent snapshot. The gate and both engines are derived from these rules and settings, so
// the members are replaced together by a new State and not changed one by one.
struct RuleDrivenModule::State {
    Settings settings;
    ContestRules rules;
    engine::OwnStation own;
    engine::Gate gate;
    engine::RatingEngine rating;
    engine::CreditEngine credit;
};

namespace {

// A record read back from the log carries its exchange only in parts.
void ruleDrivenWholeFromParts(QString &whole, const QString &p1, const QString &p2, const QString &p3)
{
    // A whole text that is already there wins over the parts. Otherwise the filled parts are
    // joined and empty ones skipped: "599", "" and "14" give "599 14", without a double blank.
    if (!whole.isEmpty())
        return;
    QStringList parts;
    for (const QString *p : {&p1, &p2, &p3})
        if (!p->isEmpty())
            parts << *p;
    if (!parts.isEmpty())
        whole = parts.join(u' ');
}

} // namespace

RuleDrivenModule::RuleDrivenModule(const ModuleContext &ctx, Builder builder)
    : m_ctx(ctx), m_builder(std::move(builder))
{
    // Each job opens a store of its own; without a way to open one, the
    // window's store serves (its reads are serialised by the store).
    engine::StatsRunner::StoreFactory fresh = m_ctx.freshStore;
    if (!fresh)
        fresh = [store = m_ctx.store] { return store; };
    m_stats = std::make_unique<engine::StatsRunner>(std::move(fresh), m_ctx.moduleSignals);
    // m_caps and m_ops are derived below from this first State. loadPrefs() and setNumberToSend()
    // later swap the State without deriving them again.
    m_state = makeState(m_ctx.settings, &m_missing);
    if (m_state) {
        const ContestRules &r = m_state->rules;
        m_caps = r.caps;
        m_ops = r.id.ops;
        // A table in the rules is what offers its window.
        static constexpr Op columnOps[3] = {Op::Multi1Columns, Op::Multi2Columns, Op::Multi3Columns};
        for (size_t k = 0; k < r.tables.size(); ++k) {
            if (!r.tables[k])
                continue;
            // A table whose offerTable is false still gets its columns operation; only the
            // window's capability stays off.
            m_caps.supportsMulti[k] = r.offerTable[k];
            m_ops.insert(columnOps[k]);
        }
        if (r.tables[2])
            m_ops.insert(Op::UpdateMulti3);
        if (r.score.claimOperation)
            m_ops.insert(Op::ClaimedScore);
        if (r.scoreBoard)
            m_ops.insert(Op::SbName).insert(Op::SbMultiNames).insert(Op::SbMultiCounts);
        // A profile name alone is not enough: the EDI operations are offered only when the name
        // resolves to a known profile, since the EDI methods look it up again and answer nothing
        // without it.
        if (!r.edi.isEmpty() && edi::ediProfile(r.edi))
            m_ops.insert(Op::EdiHeader).insert(Op::EdiQsos).insert(Op::EdiSections);
        if (r.startAlert || r.ownLocatorAlert)
            m_ops.insert(Op::ShowAlertAfterStart);
        if (r.suggest.cheat)
            m_ops.insert(Op::UseCheatDb);
    }
    // Without user defaults the call-history file counts as switched off.
    m_useCheatDb.store(m_ctx.defaults && m_ctx.defaults->boolForKey(QStringLiteral("UseCheatDb")));
}

RuleDrivenModule::~RuleDrivenModule() = default;

// Builds a complete snapshot without publishing it; the caller decides whether it replaces the
// current one. Null means that required parts are lacking, and `missing`, when given, receives
// their names. Methods that dereference dupeKey or stats without a test rely on this refusal.
std::shared_ptr<const RuleDrivenModule::State> RuleDrivenModule::makeState(const Settings &settings,
                                                                           QStringList *missing) const
{
    ContestRules rules = m_builder(settings);
    const QStringList lacking = rules.missingParts();
    if (missing)
        *missing = lacking;
    if (!lacking.isEmpty())
        return nullptr;
    // Everything derived from the rules is taken here, before they are moved into the State at the
    // end.
    const engine::Gate gate = rules.engineGate();
    auto clock = m_ctx.clock;
    const platform::UserDefaults *defaults = m_ctx.defaults;
    engine::RatingEngine rating(rules.engineRating(), gate, rules.points.setsP2, m_ctx.store, clock, defaults);
    engine::CreditEngine credit(rules.engineMults(), rules.waeQtcLog, m_ctx.store, clock, defaults);
    const engine::OwnStation own{settings.integer(QStringLiteral("MyDxccAdif")),
                                 int(settings.integer(QStringLiteral("MyContinentX"))),
                                 settings.value(QStringLiteral("MyLocator"))};
    return std::make_shared<const State>(
        State{settings, std::move(rules), own, gate, std::move(rating), std::move(credit)});
}

// The lock covers only the copying of the pointer. The caller's copy keeps its State alive after a
// swap. A method should call this once and go on with the result, because a second call may return
// a newer snapshot.
std::shared_ptr<const RuleDrivenModule::State> RuleDrivenModule::state() const
{
    std::lock_guard lock(m_stateLock);
    return m_state;
}

// Without a State the builder runs again on the settings given at construction, so the rules
// returned then may lack required parts.
ContestRules RuleDrivenModule::rules() const
{
    const auto st = state();
    return st ? st->rules : m_builder(m_ctx.settings);
}

Settings RuleDrivenModule::settings() const
{
    const auto st = state();
    return st ? st->settings : m_ctx.settings;
}

// Null means that no answer is possible, which callers must keep apart from "no dupe". Without a
// key of its own the probe uses the rules' dupeKey; the separate bannerKey is used by
// wouldBeDupe().
std::optional<bool> RuleDrivenModule::probeDupe(const C_QsoClass &qso, const std::optional<engine::Key> &key) const
{
    const auto st = state();
    if (!st)
        return std::nullopt;
    return st->rating.isDupe(qso, key ? *key : *st->rules.dupeKey);
}

BannerReply RuleDrivenModule::dupeOrNeeded(const C_QsoClass &qso, const QString &dupeText,
                                           const std::optional<engine::Key> &key) const
{
    // The rowid is reset on a copy, so the caller's record keeps its own.
    C_QsoClass probe = qso.copy();
    probe.rowid = -1;
    const std::optional<bool> dupe = probeDupe(probe, key);
    // An unanswered probe must not turn into "Needed station", so null is passed on.
    if (!dupe)
        return std::nullopt;
    if (*dupe)
        return Banner{dupeText, Colour::Red};
    return Banner{QStringLiteral("*** Needed station ***"), Colour::Green};
}

std::optional<bool> RuleDrivenModule::wouldBeDupe(const C_QsoClass &qso) const
{
    const auto st = state();
    if (!st)
        return std::nullopt;
    return st->rating.isDupe(qso, st->rules.bannerKey ? *st->rules.bannerKey : *st->rules.dupeKey);
}

std::optional<bool> RuleDrivenModule::wouldCredit(int k, const C_QsoClass &qso) const
{
    const auto st = state();
    // A multiplier without a credit rule answers null, not false: "not counted here" differs from
    // "already credited".
    if (!st || !st->credit.handles(k))
        return std::nullopt;
    return st->credit.wouldCredit(k, qso);
}

// Null covers an empty candidate, an uncounted multiplier, an unanswered lookup and a value
// already credited, so a caller can simply go on to its next check. With the text "New %1" and the
// value "DL" the banner reads "New DL".
std::optional<Banner> RuleDrivenModule::newMultiplierBanner(int k, const C_QsoClass &qso, const QString &text) const
{
    const QString &value = engine::candidateField(qso, k);
    if (value.isEmpty())
        return std::nullopt;
    const std::optional<bool> fresh = wouldCredit(k, qso);
    if (!fresh || !*fresh)
        return std::nullopt;
    return Banner{text.contains(QLatin1String("%1")) ? text.arg(value) : text, Colour::Green};
}

QString RuleDrivenModule::windowModeTitle() const { return m_ctx.window ? m_ctx.window->modeTitle() : QString(); }

// An empty band list in the rules admits every band; without a State no band is admitted.
bool RuleDrivenModule::onContestBand(const QString &band) const
{
    const auto st = state();
    return st && (st->rules.gate.bands.isEmpty() || st->rules.gate.bands.contains(band));
}

bool RuleDrivenModule::implements(Op op) const { return m_ops.contains(op); }

// ----- hooks -----

void RuleDrivenModule::split(C_QsoClass &qso) const
{
    const auto st = state();
    if (!st)
        return;
    // The joining comes first, so that the splitters find a whole text even for a record that was
    // read back with parts only.
    ruleDrivenWholeFromParts(qso.numAllRx, qso.num1Rx, qso.num2Rx, qso.num3Rx);
    ruleDrivenWholeFromParts(qso.numAllTx, qso.num1Tx, qso.num2Tx, qso.num3Tx);
    engine::splitReceived(st->rules.exchange.splitRx, qso);
    engine::splitSent(st->rules.exchange.splitTx, qso);
}

void RuleDrivenModule::candidates(C_QsoClass &qso, Site site) const
{
    const auto st = state();
    if (!st)
        return;
    // The lookup is told whether the operator is still typing; the call check and saving both
    // count as not typing.
    const engine::CandidateLookup lookup{m_ctx.countries.get(), site == Site::Typing};
    for (int k = 0; k < 3; ++k) {
        // A candidate field without a rule is left as it was; typingBanner() and
        // checkForCallsign() therefore clear the fields themselves.
        if (!st->rules.mult[size_t(k)])
            continue;
        const MultRule &rule = *st->rules.mult[size_t(k)];
        QString &field = engine::candidateField(qso, k);
        field = engine::candidateOf(rule.cand, qso, st->gate.bands, lookup);
        bool setsPrefix = rule.cand.setsPrefix;
        // The alternatives are tried in order until one gives a value, and setsPrefix follows the
        // alternative that was tried last. If none gives a value, the field ends up empty.
        for (auto alt = rule.orElse.begin(); field.isEmpty() && alt != rule.orElse.end(); ++alt) {
            field = engine::candidateOf(*alt, qso, st->gate.bands, lookup);
            setsPrefix = alt->setsPrefix;
        }
        // An empty candidate must not wipe the prefix the record already has.
        if (setsPrefix && !field.isEmpty())
            qso.prefix = field;
    }
}

// Hook that runs before the rating engine. An override that returns true settles the QSO in
// makePoints() with no points and no dupe mark.
bool RuleDrivenModule::preRate(C_QsoClass &) const { return false; }

// Hook for carrying more than points and dupe mark from the rated working copy (first argument) to
// the caller's record (second); makePoints() calls it last.
void RuleDrivenModule::keepFromRating(const C_QsoClass &, C_QsoClass &) const {}

bool RuleDrivenModule::inContest(const C_QsoClass &qso) const
{
    const auto st = state();
    // Without a State no QSO counts as being in the contest.
    return st && st->rating.passesDataGate(qso);
}

engine::Points RuleDrivenModule::rate(const C_QsoClass &qso) const
{
    const auto st = state();
    return st ? engine::pointsByRule(st->rules.points, qso, st->own) : engine::Points{};
}

void RuleDrivenModule::afterRerate(C_QsoList &) const {}

// True means success. False makes the surrounding re-rating transaction fail, so an override must
// return it when the store fails. The argument holds the changed or deleted QSOs; null stands for
// the whole log.
bool RuleDrivenModule::rewalkChains(const std::optional<C_QsoList> &) const { return true; }

engine::RatingHooks RuleDrivenModule::hooks() const
{
    // The callbacks capture this module, so the hooks must not outlive it. They call the virtual
    // steps, which is how a derived module's own rate() or inContest() reaches the engine.
    engine::RatingHooks h;
    h.inContest = [this](const C_QsoClass &q) { return inContest(q); };
    h.rate = [this](const C_QsoClass &q) { return rate(q); };
    h.makePoints = [this](C_QsoClass &q) { makePoints(q); };
    const auto st = state();
    // Only rules that depend on a QSO's position within its group get this callback; for others it
    // stays unset.
    if (st && st->rules.positionalRules)
        h.afterRerate = [this](C_QsoList &group) { afterRerate(group); };
    return h;
}

// ----- rating: look-only -----

void RuleDrivenModule::makePoints(C_QsoClass &qso) const
{
    const auto st = state();
    if (!st)
        return;
    // The working copy gets the module's own split and candidates, so the
    // points never depend on what a typing check left in the record.
    C_QsoClass working = qso.copy();
    split(working);
    candidates(working, Site::Save);
    // A QSO settled by preRate() never reaches the engine, so all three results are set here;
    // otherwise values copied from the record would survive.
    if (preRate(working)) {
        working.points1 = 0;
        working.points2 = 0;
        working.dupe = false;
    } else {
        st->rating.makePoints(working, hooks());
    }
    // Only the results go back. The parts and candidates worked out above stay in the copy and
    // leave the caller's record untouched.
    qso.points1 = working.points1;
    qso.points2 = working.points2;
    qso.dupe = working.dupe;
    keepFromRating(working, qso);
}

// Unlike makePoints(), this writes the split parts and the candidates into the record itself.
void RuleDrivenModule::makePossMultiInfos(C_QsoClass &qso) const
{
    split(qso);
    candidates(qso, Site::Save);
}

// The candidates are not worked out here; makePossMultiInfos() is the step that fills them.
void RuleDrivenModule::makeMultiInfos(C_QsoClass &qso) const
{
    const auto st = state();
    if (st)
        st->credit.creditNew(qso);
}

void RuleDrivenModule::makeNumTxInfos(C_QsoClass &qso) const
{
    const auto st = state();
    if (!st)
        return;
    // Only the sent side is completed and split; the received exchange is not touched.
    ruleDrivenWholeFromParts(qso.numAllTx, qso.num1Tx, qso.num2Tx, qso.num3Tx);
    engine::splitSent(st->rules.exchange.splitTx, qso);
}

Banner RuleDrivenModule::typingBanner(C_QsoClass &qso, Site site)
{
    // The fields this check writes are cleared first, so a banner never
    // names what the previous call left behind.
    qso.pm1 = engine::noValue();
    qso.pm2 = engine::noValue();
    qso.pm3 = engine::noValue();
    const auto st = state();
    // With refusals enabled, refusalBanner() answers alone and nothing below runs. Its null
    // becomes an empty banner, as this method cannot return "no answer".
    if (st && st->rules.banners.refusals.enabled)
        return refusalBanner(*st, qso, site).value_or(Banner{});
    if (!st || qso.callsign.isEmpty())
        return {};
    // This comes before the band test, so a QSO off the contest bands still has its candidates
    // filled although it gets no banner.
    candidates(qso, site);
    if (st->rules.gate.bands.size() && !st->rules.gate.bands.contains(qso.band))
        return {};
    // The banner may compare by a key of its own, for instance while part of the exchange is not
    // yet known; without one the dupe key decides.
    const engine::Key &key = st->rules.bannerKey ? *st->rules.bannerKey : *st->rules.dupeKey;
    const std::optional<bool> dupe = st->rating.isDupe(qso, key);
    if (!dupe)
        return {};  // a store error shows nothing, never "new"
    if (*dupe)
        return {st->rules.banners.dupe, Colour::Red};
    // The first new multiplier wins: when multipliers 0 and 1 are both new, only the text of 0 is
    // shown. One without a text is passed over and does not hide a later one.
    for (int k = 0; k < 3; ++k) {
        const QString &text = st->rules.banners.newMulti[size_t(k)];
        if (text.isEmpty() || !st->credit.handles(k))
            continue;
        const std::optional<bool> fresh = st->credit.wouldCredit(k, qso);
        if (!fresh)
            return {};
        if (*fresh) {
            // A banner without "%1" names no value (arg would warn).
            const QString shown = text.contains(QLatin1String("%1")) ? text.arg(engine::candidateField(qso, k)) : text;
            return {shown, Colour::Green};
        }
    }
    return {};
}

// Answers both the typing check and the call check when refusals are enabled. The tests run from
// refusal to dupe or new multiplier, and the first that applies ends the method. The candidate
// fields are expected to be cleared by the caller.
BannerReply RuleDrivenModule::refusalBanner(const State &st, C_QsoClass &qso, Site site)
{
    const RefusalBanners &refuse = st.rules.banners.refusals;
    if (site == Site::Call && qso.callsign.isEmpty())
        return std::nullopt;
    // With minTypingCall at 2, "D" gives an empty banner and "DL" goes on. The lower bound of 1
    // stops an empty call even when the rules say 0.
    if (site == Site::Typing && qso.callsign.size() < std::max(refuse.minTypingCall, 1))
        return Banner{};
    // Only a QSO in the contest gets candidates; a refused one has none.
    const bool bandRefused = !st.rules.gate.bands.isEmpty() && !st.rules.gate.bands.contains(qso.band);
    // The rules choose separately for typing and for the call check whether the mode is tested;
    // without a refusal text it never is.
    const bool modeTested = !refuse.mode.isEmpty() && (site == Site::Typing ? refuse.modeInTyping : refuse.modeInCall);
    // The refusal's own mode list takes precedence over the gate's. When both are empty, no mode
    // is refused.
    const QStringList &accepted = refuse.modes.isEmpty() ? st.rules.gate.modes : refuse.modes;
    const bool modeRefused = modeTested && !accepted.isEmpty() && !accepted.contains(qso.mode);
    // This decides which text shows when band and mode are both wrong. Normally the band comes
    // first; the reversed order applies to typing only.
    const bool modeFirst = site == Site::Typing && refuse.modeBeforeBand;
    if (modeFirst && modeRefused)
        return Banner{refuse.mode, Colour::Red};
    if (bandRefused)
        return Banner{refuse.band, Colour::Red};
    if (modeRefused)
        return Banner{refuse.mode, Colour::Red};
    // The call check ends here with a dupe answer and leaves the candidates empty. The typing
    // check goes on to new multipliers and does not look for dupes.
    if (site == Site::Call)
        return dupeOrNeeded(qso, st.rules.banners.dupe);
    candidates(qso, site);
    const engine::CandidateLookup lookup{m_ctx.countries.get(), true};
    for (int k = 0; k < 3; ++k) {
        // A typing candidate replaces the one just worked out, even when it is empty, so the
        // banner can follow a looser or stricter rule than the saved QSO.
        if (const std::optional<engine::Cand> &own = st.rules.banners.typingCands[size_t(k)])
            engine::candidateField(qso, k) = engine::candidateOf(*own, qso, st.gate.bands, lookup);
    }
    for (int k = 0; k < 3; ++k) {
        const QString &text = st.rules.banners.newMulti[size_t(k)];
        const QString &value = engine::candidateField(qso, k);
        // An empty value is skipped before the store is asked, as it can never be new.
        if (text.isEmpty() || value.isEmpty() || !st.credit.handles(k))
            continue;
        const std::optional<bool> fresh = st.credit.wouldCredit(k, qso);
        if (!fresh)
            return Banner{};  // a store error shows nothing, never "new"
        if (*fresh)
            return Banner{text.contains(QLatin1String("%1")) ? text.arg(value) : text, Colour::Green};
    }
    return Banner{};
}

Banner RuleDrivenModule::checkForDxccWhileTyping(C_QsoClass &qso) { return typingBanner(qso, Site::Typing); }

BannerReply RuleDrivenModule::checkAfterNumRx(C_QsoClass &qso)
{
    const auto st = state();
    if (!st)
        return std::nullopt;
    // Null and an empty banner are different answers: Nothing gives no reply at all, EmptyText
    // gives a reply without text. LikeTyping clears the candidates and works them out again from
    // the exchange as it now stands.
    switch (st->rules.banners.afterRx) {
    case BannerTexts::AfterRx::Nothing: return std::nullopt;
    case BannerTexts::AfterRx::EmptyText: return Banner{};
    case BannerTexts::AfterRx::LikeTyping: return typingBanner(qso, Site::Typing);
    }
    return std::nullopt;
}

BannerReply RuleDrivenModule::checkForCallsign(C_QsoClass &qso)
{
    const auto st = state();
    // This path bypasses typingBanner(), so the fields must be cleared here. It also passes on the
    // null for an empty call or an unanswered dupe probe, where typingBanner() would give an empty
    // banner.
    if (st && st->rules.banners.refusals.enabled) {
        qso.pm1 = engine::noValue();
        qso.pm2 = engine::noValue();
        qso.pm3 = engine::noValue();
        return refusalBanner(*st, qso, Site::Call);
    }
    return typingBanner(qso, Site::Call);
}

// ----- rating: re-rating roads -----

void RuleDrivenModule::rerate(const C_QsoList *records, const std::function<bool(const State &)> &fn)
{
    const auto st = state();
    if (!st)
        return;
    // One re-rating runs at a time. This lock is separate from m_stateLock, so readers of the
    // State do not wait for a long run.
    std::lock_guard lock(m_rerateLock);
    // The store logged the failure and the transaction rolled back; after a
    // change the window is told, so that it says so and counts the groups again.
    if (!m_ctx.store->inTransaction([&] { return fn(*st); }) && records && m_ctx.moduleSignals)
        m_ctx.moduleSignals->reratingFailed(this, *records);
}

void RuleDrivenModule::qsoHasChanged(const C_QsoClass &qso)
{
    const engine::RatingHooks h = hooks();
    const C_QsoList records{qso};
    rerate(&records, [&](const State &st) {
        // The order matters: the group's dupe marks are settled first because credits may depend
        // on them, then the credits of the QSO's own pairs, then those of the call's other QSOs,
        // and the chains last. The first step that fails stops the rest.
        return st.rating.rerateGroupOf(qso, h) && st.credit.recreditPairsOf(qso) && recreditCall(st, qso.callsign) &&
               rewalkChains(C_QsoList{qso});
    });
}

void RuleDrivenModule::qsosWereDeleted(const C_QsoList &qsos)
{
    const engine::RatingHooks h = hooks();
    // All deletions share one transaction, so a failure at any QSO undoes the work for those
    // before it. The chains are walked once, after every group is settled.
    rerate(&qsos, [&](const State &st) {
        for (const C_QsoClass &q : qsos)
            if (!st.rating.rerateGroupOf(q, h) || !st.credit.recreditPairsOf(q) || !recreditCall(st, q.callsign))
                return false;
        return rewalkChains(qsos);
    });
}

// One multiplier that denies credit to dupes is enough to make credits depend on the dupe marks.
bool RuleDrivenModule::dupesHoldNothing(const State &st)
{
    return std::any_of(st.rules.mult.begin(), st.rules.mult.end(), [](const auto &m) { return m && m->credit.notDupe; });
}

// Re-rating one QSO can change the dupe mark of others with the same call, whose multipliers may
// differ from its own. Example: the first of two QSOs is deleted and the second stops being a
// dupe; it may now hold a credit for a county the first never had, which the first's pairs would
// not cover.
bool RuleDrivenModule::recreditCall(const State &st, const QString &call) const
{
    if (!dupesHoldNothing(st) || call.isEmpty())
        return true;
    // Read inside the running transaction, so the rows carry the dupe marks just written.
    const std::optional<C_QsoList> rows =
        m_ctx.store->getQSOsFromQueryString(QStringLiteral("SELECT * FROM logbook WHERE callsign = ?"), {call});
    if (!rows)
        return false;
    for (const C_QsoClass &r : *rows)
        if (!st.credit.recreditPairsOf(r))
            return false;
    return true;
}

void RuleDrivenModule::recalcAllPointsAndDupes()
{
    const engine::RatingHooks h = hooks();
    // The window recounts the credits first: where a dupe never holds one,
    // the dupes found now must give up what they were credited.
    rerate(nullptr, [&](const State &st) {
        // When the module describes its chains, the rated rows are collected and handed to the
        // chain walk, which saves reading the log again. Otherwise rewalkChains() gets null for
        // the whole log.
        const std::optional<RatedLogChains> chains = ratedLogChains();
        C_QsoList rated;
        if (!st.rating.recalcAll(h, chains ? &rated : nullptr))
            return false;
        // Nothing came back when the rating walks in storage order.
        const bool walked = chains && !rated.isEmpty()
                                ? engine::rewalkAllChains(*m_ctx.store, chains->rule, chains->walk, std::move(rated))
                                : rewalkChains(std::nullopt);
        // Credits are recounted only after the dupe marks and chains are settled, and only when a
        // dupe mark can change them.
        return walked && (!dupesHoldNothing(st) || st.credit.recalcAll());
    });
}

// Recounts the credits alone and relies on the stored points and dupe marks as they are.
void RuleDrivenModule::recalcAllMultis()
{
    rerate(nullptr, [](const State &st) { return st.credit.recalcAll(); });
}

// ----- the rest of the interface -----

QString RuleDrivenModule::contestName() const
{
    const auto st = state();
    return st ? st->rules.id.contestName : QString();
}

QString RuleDrivenModule::logTableAutoSaveName() const
{
    const auto st = state();
    return st ? st->rules.id.logTableAutoSaveName : QString();
}

QString RuleDrivenModule::adifNameForMode(const QString &) const
{
    // The rules hold a single name, so the mode makes no difference here.
    const auto st = state();
    return st ? st->rules.id.adifName : QString();
}

std::optional<QString> RuleDrivenModule::nextNumberToSendFor(const C_QsoClass &qso)
{
    const auto st = state();
    if (!st)
        return std::nullopt;
    const engine::SentSpec &sent = st->rules.exchange.sent;
    engine::SentInputs in{st->settings.value(QStringLiteral("ExchangeToSend")),
                          st->settings.value(QStringLiteral("MyLocator")), 0};
    // Without a counter the log is not queried and the highest serial stays 0.
    if (sent.counter != engine::SerialCounter::None) {
        const std::optional<qint64> highest = highestSerialOn(qso.band, sent.counter == engine::SerialCounter::Band);
        if (!highest)
            return std::nullopt;  // leave the field as it is rather than send a wrong serial
        in.highestSerial = *highest;
    }
    return engine::sentExchange(sent, in);
}

// The cast compares numbers: as text "99" would rank above "100". Dupes are not filtered out, so a
// serial sent in a dupe still counts as used. Null means that the query failed.
std::optional<qint64> RuleDrivenModule::highestSerialOn(const QString &band, bool perBand) const
{
    QString sql = QStringLiteral("SELECT max(CAST(num1tx AS INTEGER)) FROM logbook");
    QVariantList values;
    if (perBand) {
        sql += QStringLiteral(" WHERE band = ?");
        values << band;
    }
    return m_ctx.store->countFromQuery(sql, values);
}

QString RuleDrivenModule::nextSerialNumberFor(const QString &band)
{
    const auto st = state();
    if (!st || !m_ops.contains(Op::NextSerialForBand))
        return {};
    const engine::SentSpec &sent = st->rules.exchange.sent;
    // Every counter but Log is looked up per band here, None included, since the caller asks for a
    // particular band.
    const std::optional<qint64> highest = highestSerialOn(band, sent.counter != engine::SerialCounter::Log);
    // A log that cannot be read gives no number rather than a wrong one.
    return highest ? engine::nextSerialText(*highest, sent.serialWidth) : QString();
}

std::optional<QString> RuleDrivenModule::getSuggestedRxNumber(const C_QsoClass &qso)
{
    const auto st = state();
    if (!st)
        return std::nullopt;
    const SuggestRule &rule = st->rules.suggest;
    // With entitiesForEverySource the entity list blocks all suggestions for other stations.
    // Without it the list limits only the log search below, and the call history and the fallback
    // still apply.
    if (rule.entitiesForEverySource && !rule.onlyEntities.isEmpty() && !rule.onlyEntities.contains(qso.adif))
        return std::nullopt;
    if (rule.source != SuggestRule::Source::None
        && (rule.onlyEntities.isEmpty() || rule.onlyEntities.contains(qso.adif)) && !qso.callsign.isEmpty()) {
        // LogLast takes the newest QSO with the call, any other log source the earliest, both by
        // id.
        const std::optional<C_QsoList> earlier = rule.source == SuggestRule::Source::LogLast
            ? m_ctx.store->getQSOsFromQueryString(
                  QStringLiteral("SELECT * FROM logbook WHERE callsign = ? ORDER BY id DESC LIMIT 1"), {qso.callsign})
            : firstQsoOfCall(qso.callsign);
        if (!earlier)
            return std::nullopt;  // the store logged it; the field stays as typed
        // An earlier QSO settles the answer even if the field asked for is empty; the call history
        // is consulted only when the log has no such QSO.
        if (!earlier->isEmpty()) {
            const C_QsoClass &found = earlier->first();
            switch (rule.field) {
            case SuggestRule::Field::NumAllRx: return found.numAllRx;
            case SuggestRule::Field::Num2Rx: return found.num2Rx;
            case SuggestRule::Field::LocatorAndPlace:
                // The third part is added only from two characters on: "JO31AB" with "KOELN" gives
                // "JO31AB KOELN", with "K" just "JO31AB".
                return found.num3Rx.size() >= 2 ? found.num2Rx + u' ' + found.num3Rx : found.num2Rx;
            }
        }
    }
    if (rule.cheat && m_useCheatDb.load() && m_ctx.cheat && !qso.callsign.isEmpty())
        if (std::optional<QString> known = m_ctx.cheat->suggestion(*rule.cheat, qso.callsign))
            return known;
    // Nothing returns null, which is no suggestion, while Empty suggests an empty text. LookupZone
    // answers with the zone already held by the QSO.
    switch (rule.fallback) {
    case SuggestRule::Fallback::Nothing: return std::nullopt;
    case SuggestRule::Fallback::Empty: return engine::noValue();
    case SuggestRule::Fallback::LookupZone: return qso.cq;
    }
    return std::nullopt;
}

// An empty list means that the call is not in the log; null means that the store failed. Callers
// must not confuse the two.
std::optional<C_QsoList> RuleDrivenModule::firstQsoOfCall(const QString &call) const
{
    return m_ctx.store->getQSOsFromQueryString(
        QStringLiteral("SELECT * FROM logbook WHERE callsign = ? ORDER BY id LIMIT 1"), {call});
}

std::optional<QString> RuleDrivenModule::sbContestNameForMode(const QString &) const
{
    const auto st = state();
    if (!st || !st->rules.scoreBoard)
        return std::nullopt;
    return st->rules.scoreBoard->contestName;
}

std::optional<QString> RuleDrivenModule::scoreBoardName(int k) const
{
    const auto st = state();
    if (!st || !st->rules.scoreBoard)
        return std::nullopt;
    return st->rules.scoreBoard->multiNames[size_t(k)];
}

std::optional<qint64> RuleDrivenModule::scoreBoardCount(int k, const C_QsoList &qsos) const
{
    const auto st = state();
    if (!st || !st->rules.scoreBoard || !st->rules.scoreBoard->counts[size_t(k)])
        return std::nullopt;
    qint64 n = 0;
    // One score-board figure may gather several multipliers. A QSO counts once for each it is
    // credited with, so one holding credits in both of two listed multipliers adds 2.
    for (int mult : *st->rules.scoreBoard->counts[size_t(k)])
        for (const C_QsoClass &q : qsos)
            if (!engine::creditField(q, mult).isEmpty())
                ++n;
    return n;
}

void RuleDrivenModule::loadPrefs()
{
    const auto current = state();
    // The start value is carried over from the current snapshot; the rows are read afresh from the
    // store.
    const std::optional<Settings> fresh =
        Settings::fromStore(*m_ctx.store, current ? current->settings.start() : m_ctx.settings.start());
    if (!fresh)
        return;  // the store logged it; the old snapshot stays
    QStringList missing;
    // The new State is built before the lock is taken, so readers wait only for the pointer swap.
    // Work already under way finishes on the old snapshot.
    auto next = makeState(*fresh, &missing);
    if (!next) {
        qCritical("Contest rules lack required parts after reading the settings (%s); the old rules stay",
                  qPrintable(missing.join(u", ")));
        return;
    }
    std::lock_guard lock(m_stateLock);
    m_state = std::move(next);
}

// ----- statistics and multiplier tables -----

void RuleDrivenModule::updateQsoStatsForAllQsos(C_QsoList qsos, int viewMode)
{
    const auto st = state();
    if (!st)
        return;
    // The layout depends on the view mode and the window's mode title. getTableColumnsForStats()
    // selects it in the same way; the two must agree or the cells would not fit their columns.
    m_stats->statistics(st->rules.statistics.forWindow(viewMode, windowModeTitle()), *st->rules.stats, std::move(qsos));
}

// Never returns null: without a finished table or a State the caller gets an empty table.
StatTableSnapshot RuleDrivenModule::arrayStatistic() const
{
    if (StatTableSnapshot table = m_stats->table())
        return table;
    // Before the first job: the rows with every figure 0.
    const auto st = state();
    if (!st)
        return std::make_shared<const StatTable>();
    return std::make_shared<const StatTable>(
        engine::statTable(st->rules.statistics.layout, *st->rules.stats, {}, {}));
}

QList<TableColumn> RuleDrivenModule::getTableColumnsForStats(int viewMode) const
{
    const auto st = state();
    return st ? engine::statColumns(st->rules.statistics.forWindow(viewMode, windowModeTitle())) : QList<TableColumn>();
}

QList<TableColumn> RuleDrivenModule::tableColumnsFor(int k, double tableWidth) const
{
    const auto st = state();
    if (!st || !st->rules.tables[size_t(k)])
        return {};
    return engine::tableColumns(*st->rules.tables[size_t(k)], tableWidth);
}

void RuleDrivenModule::queueTable(int k, C_QsoList qsos)
{
    const auto st = state();
    if (!st || !st->rules.tables[size_t(k)])
        return;
    const engine::TableSpec &rule = *st->rules.tables[size_t(k)];
    // Only a table with one row per list entry needs the codes. They are read here and handed to
    // the runner with the QSOs; without resources the list stays empty. Aliases do not get rows of
    // their own, as only canonical codes are passed.
    QStringList codes;
    if (rule.rows == engine::TableRows::ListEntries && m_ctx.resources) {
        const engine::ListSpec shape = rule.listShape ? *rule.listShape : engine::ListSpec{.name = rule.listName};
        codes = engine::loadCodeList(*m_ctx.resources, shape).canonicalCodes();
    }
    // The runner numbers the tables from 1, while this class counts from 0.
    m_stats->table(k + 1, rule, std::move(qsos), std::move(codes));
}

void RuleDrivenModule::updateMulti1Stats(C_QsoList qsos) { queueTable(0, std::move(qsos)); }
void RuleDrivenModule::updateMulti2Stats(C_QsoList qsos) { queueTable(1, std::move(qsos)); }
void RuleDrivenModule::updateMulti3Stats(C_QsoList qsos) { queueTable(2, std::move(qsos)); }

// Blocks until the runner is idle, so that a table read afterwards includes the updates queued
// before.
void RuleDrivenModule::waitForStatistics() { m_stats->waitForIdle(); }

bool RuleDrivenModule::numRxRequired(const C_QsoClass &) const
{
    const auto st = state();
    // Without a State no received exchange is demanded.
    return st && st->rules.numRxRequired;
}

bool RuleDrivenModule::frequencyOutOfContest(double, const QString &) const { return false; }
bool RuleDrivenModule::m1IsValidForQso(C_QsoClass &qso)
{
    const auto st = state();
    // Rules that name no locator column accept every QSO.
    if (!st || !st->rules.locatorValidity)
        return true;
    // The locator column may be filled only by splitting the exchange, so this comes before the
    // test. It changes the caller's record.
    split(qso);
    return engine::locatorHasForm(engine::columnValue(qso, *st->rules.locatorValidity), st->rules.locatorValidityForm);
}
bool RuleDrivenModule::m2IsValidForQso(C_QsoClass &) { return true; }

// ----- score -----

engine::ScoreFigures RuleDrivenModule::score(const engine::ScoreInputs &in) const
{
    // scoreFigures() sends every outcome through this method, failed reads included, so an
    // override that changes the arithmetic covers them all.
    const auto st = state();
    return engine::scoreFigures(st ? st->rules.score : engine::ScoreSpec{}, in);
}

engine::ScoreFigures RuleDrivenModule::scoreFigures() const
{
    const auto st = state();
    engine::ScoreInputs in;
    if (!st)
        return score(in);
    // When the store cannot give a sum (it logged why), the score is that of
    // an empty log: low, never made up from part of the figures.
    const std::optional<qint64> p1 = m_ctx.store->countPoints_1();
    const std::optional<qint64> p2 = m_ctx.store->countPoints_2();
    if (!p1 || !p2)
        return score(in);
    in.sumP1 = *p1;
    in.sumP2 = *p2;
    for (int k = 0; k < 3; ++k) {
        const std::optional<qint64> n = st->credit.countCredits(k);
        // A fresh set of inputs is needed because `in` already holds the point sums and perhaps
        // earlier counts.
        if (!n)
            return score(engine::ScoreInputs{});
        in.credited[size_t(k)] = *n;
    }
    // The rules name the settings row that holds the power class, and its text is turned into a
    // factor. The early returns above leave the default factor.
    in.power = engine::powerFactor(st->rules.score.power, st->settings.value(st->rules.score.power.entry));
    return score(in);
}

qint64 RuleDrivenModule::getQsoPoints()
{
    const auto st = state();
    // Rules can keep this total at 0 while the claim and the score lines still use the real
    // figures. Without a State the figures are those of empty inputs.
    return st && !st->rules.score.totalsAnswered ? 0 : scoreFigures().points;
}

qint64 RuleDrivenModule::getMultipliers()
{
    const auto st = state();
    return st && !st->rules.score.totalsAnswered ? 0 : scoreFigures().multipliers;
}
// Does not depend on totalsAnswered. The figures are read from the store again at each call, so no
// cached score can go stale.
qint64 RuleDrivenModule::getClaimedScore() { return engine::claimedScore(scoreFigures()); }

QStringList RuleDrivenModule::getScroreLines()
{
    const auto st = state();
    return engine::scoreLines(st ? st->rules.score : engine::ScoreSpec{}, scoreFigures());
}

// ----- Cabrillo -----

QStringList RuleDrivenModule::cabList(engine::CabHeader which) const
{
    const auto st = state();
    // The header's enum value is the index into the lists, so its order and theirs must stay the
    // same.
    return st ? st->rules.cabLists[size_t(which)] : QStringList();
}

QString RuleDrivenModule::cabrilloVersion() const
{
    const auto st = state();
    return st ? st->rules.cabrilloVersion : QString();
}

std::optional<QStringList> RuleDrivenModule::cab_Category_Location() const
{
    const QStringList list = cabList(engine::CabHeader::Location);
    // An empty list becomes null, which tells "no location choices" apart from a list to choose
    // from.
    return list.isEmpty() ? std::nullopt : std::optional<QStringList>(list);
}

QString RuleDrivenModule::cab_Location_Hint() const
{
    const auto st = state();
    return st ? st->rules.cabLocationHint : QString();
}

QString RuleDrivenModule::makeCabrilloFromQsos(const C_QsoList &qsos, const QString &myCallsign) const
{
    const auto st = state();
    // The Cabrillo part has two levels: whether the rules state it at all, and whether the stated
    // choice holds a layout. Both are tested before the double dereference below.
    if (!st || !st->rules.cabrillo.isSet() || !*st->rules.cabrillo)
        return {};
    // The transmitter lookup is built from the whole list before the lines are written. Extra
    // lines from a derived module follow the QSO lines.
    return engine::cabrilloLines(**st->rules.cabrillo, qsos, myCallsign, transmitterOf(qsos))
           + extraCabrilloLines(myCallsign);
}

QString RuleDrivenModule::extraCabrilloLines(const QString &) const { return {}; }

// An empty function by default; a module that tells transmitters apart returns its own.
engine::TransmitterOf RuleDrivenModule::transmitterOf(const C_QsoList &) const { return {}; }

std::optional<QString> RuleDrivenModule::numberToSend() const
{
    const auto st = state();
    // Null unless the rules offer the operation, even if the settings hold a text.
    if (!st || !m_ops.contains(Op::NumberToSend))
        return std::nullopt;
    return st->settings.value(QStringLiteral("ExchangeToSend"));
}

void RuleDrivenModule::setNumberToSend(const QString &text)
{
    const auto current = state();
    if (!current || !m_ops.contains(Op::NumberToSend))
        return;
    // A new snapshot with the new text; everything else stays as read.
    QHash<QString, QString> rows = current->settings.rows();
    rows.insert(QStringLiteral("ExchangeToSend"), text);
    // The builder runs again because the rules may depend on the settings. Nothing is written to
    // the store here, so a later loadPrefs() takes the row from there again.
    auto next = makeState(Settings(rows, current->settings.start()), nullptr);
    if (!next)
        return;
    std::lock_guard lock(m_stateLock);
    m_state = std::move(next);
}

// ----- start alert and EDI -----

std::optional<Alert> RuleDrivenModule::showAlertAfterStart()
{
    const auto st = state();
    if (!st)
        return std::nullopt;
    // This is a copy, so text can be added below without changing the shared rules.
    std::optional<Alert> alert = st->rules.startAlert;
    const bool ownValid =
        engine::locatorHasForm(st->settings.value(st->rules.ownLocatorSetting), st->rules.ownLocatorForm);
    if (st->rules.ownLocatorAlert && !ownValid) {
        if (!alert)
            return st->rules.ownLocatorAlert;
        // When both alerts apply, the start alert keeps its title and the locator text follows
        // after a blank line, so the operator sees one message.
        alert->informative += QStringLiteral("\n\n") + st->rules.ownLocatorAlert->informative;
    }
    return alert;
}

namespace {

edi::EdiStation ruleDrivenEdiStation(const Settings &settings)
{
    // The values are matched to the fields of EdiStation by position, so their order must follow
    // that type.
    return {settings.value(QStringLiteral("MyCallsign")), settings.value(QStringLiteral("MyLocator")),
            settings.value(QStringLiteral("ExchangeToSend")), settings.value(QStringLiteral("ContestName"))};
}

} // namespace

QString RuleDrivenModule::getEdiHeader(const C_QsoList &qsos, const QString &band) const
{
    const auto st = state();
    // The profile is null both without a State and for an unknown name, so the test below also
    // guards the use of `st`.
    const std::optional<edi::EdiProfile> profile = st ? edi::ediProfile(st->rules.edi) : std::nullopt;
    if (!profile)
        return {};
    const edi::StoreEdiCounts counts(m_ctx.store);
    return edi::EdiWriter(*profile, ruleDrivenEdiStation(st->settings), counts).header(qsos, band);
}

QString RuleDrivenModule::getEdiQsos(const C_QsoList &qsos, const QString &band) const
{
    const auto st = state();
    const std::optional<edi::EdiProfile> profile = st ? edi::ediProfile(st->rules.edi) : std::nullopt;
    if (!profile)
        return {};
    const edi::StoreEdiCounts counts(m_ctx.store);
    // Uses the same profile, station data and kind of counts as getEdiHeader(), so that header and
    // records of a band agree.
    return edi::EdiWriter(*profile, ruleDrivenEdiStation(st->settings), counts).qsoRecords(qsos, band);
}

QStringList RuleDrivenModule::edi_PSect() const
{
    const auto st = state();
    const std::optional<edi::EdiProfile> profile = st ? edi::ediProfile(st->rules.edi) : std::nullopt;
    // Without a profile there are no sections to choose from.
    return profile ? profile->sections : QStringList();
}

} // namespace tvk::contest
