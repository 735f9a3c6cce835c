/*
 * Extends the Texas party with a limit of ten credited entities, and works that limit out from the
 * log itself rather than from a running counter. The ten whose first QSO is earliest are admitted;
 * pm3 holds a QSO's candidate and m3 its credit. A QSO being rated loses its m3 when its entity
 * isn't admitted. After every change, deletion or recount the stored credits are brought back in
 * line, because any of these can alter which ten come first.
 */
#include "contest/modules/qp30/Contest_NHQP.h"

#include "contest/engine/CabrilloWriter.h"
#include "contest/engine/ScoreEngine.h"
#include "contest/store/C_LogModel.h"

namespace tvk::contest {

using namespace engine;

namespace {

// The rule's cap, the query's limit and the test for a free place all use this value, so they
// can't disagree.
constexpr int kNewHampshireEntityCap = 10;

} // namespace

Contest_NHQP::Contest_NHQP(const ModuleContext &ctx) : Contest_TXQP(ctx, &rules, params()) {}

const presets::QsoPartyParams &Contest_NHQP::params()
{
    static const presets::QsoPartyParams p = [] {
        // A copy of the Texas set; fields not assigned below keep their values from there.
        presets::QsoPartyParams q = Contest_TXQP::params();
        q.area = QStringLiteral("NH");
        q.refusal = QStringLiteral("*** QSOs to W1 only ***");
        q.bands = presets::fiveContestBands();
        q.phonePoints = 1;
        q.cwPoints = 2;
        q.dataPoints = 2;
        q.countyLengths = {3};
        q.counties = ListSpec{.name = QStringLiteral("NH_Counties"), .help = HelpFormat::CodeTwoBlanksName};
        return q;
    }();
    return p;
}

ContestRules Contest_NHQP::rules(const Settings &settings)
{
    const presets::QsoPartyParams &p = params();
    const bool in = presets::qsoPartyInState(settings, p.area);
    ContestRules r = rulesFor(p, settings);
    r.id.adifName = QStringLiteral("NH-QSO-PARTY");
    // The entities beyond ten are never credited; the cap guards the count too.
    if (r.mult[2])
        r.mult[2]->credit.cap = kNewHampshireEntityCap;
    r.statistics = presets::qsoPartyModeStatistics(
        p.bands, 48, in ? QStringList{"Counties:", "States:", "DXCC:"} : QStringList{"Counties:"});
    r.score.claimOperation = false;
    r.score.lines = ScoreSpec::standardLines();
    const QStringList na{QStringLiteral("Not applicable")};
    r.cabLists = {QStringList{"NH-QSO-Party"},
                  na,
                  {"SINGLE-OP", "MULTI-OP", "CHECKLOG"},
                  {"ASSISTED", "NON-ASSISTED"},
                  {"MIXED"},
                  {"ALL"},
                  {"HIGH", "LOW", "QRP"},
                  {"ONE", "TWO", "UNLIMITED"},
                  na,
                  {},
                  na,
                  na,
                  na};
    // Appended rather than assigned, so the entries from the Texas rules remain.
    r.divergences.push_back(
        {QStringLiteral("QP-ENTITY-CAP-FROM-LOG"),
         QStringLiteral("the ten-entity limit reads a counter the statistics pass fills from the window's filtered "
                        "list: with the statistics shown for one band an eleventh entity is credited"),
         QStringLiteral("the ten entities whose first QSO comes earliest in the log hold the credits, on every road "
                        "and whatever the window shows")});
    return r;
}

// Reads the candidates in pm3, not the credits in m3, so the answer doesn't depend on credits that
// may be out of date. Two entities first worked at the same time are ordered by the lower id,
// which keeps the result stable. With twelve entities in the log, the eleventh and twelfth by
// first QSO are left out. No value means the query failed; an empty list means no entity was
// logged.
std::optional<QStringList> Contest_NHQP::admittedEntities() const
{
    return context().store->getOneFieldFromQueryString(
        QStringLiteral("SELECT pm3 FROM logbook WHERE ") + C_LogModel::hasValue(QStringLiteral("pm3")) +
        QStringLiteral(" GROUP BY pm3 ORDER BY min(datetime), min(id) LIMIT ") + QString::number(kNewHampshireEntityCap));
}

bool Contest_NHQP::entityAdmitted(const C_QsoClass &qso) const
{
    const std::optional<QStringList> admitted = admittedEntities();
    if (!admitted)
        return false;  // a store error grants nothing
    // A QSO with a negative rowid isn't in the log the query reads, so a new entity may take a
    // free place: with nine admitted it gets in, with ten it doesn't. A stored QSO has to find its
    // entity in the list.
    return admitted->contains(qso.pm3) || (qso.rowid < 0 && admitted->size() < kNewHampshireEntityCap);
}

void Contest_NHQP::creditAdmittedEntities() const
{
    C_LogModel &store = *context().store;
    // Clearing and granting belong together in one transaction, since between them an admitted
    // entity may hold no credit. Each failed statement ends the body with false.
    store.inTransaction([&] {
        const std::optional<QStringList> admitted = admittedEntities();
        if (!admitted)
            return false;
        QString sql = QStringLiteral("UPDATE logbook SET m3 = '' WHERE ") + C_LogModel::hasValue(QStringLiteral("m3"));
        QVariantList values;
        // With no entity admitted the condition is left out, and every m3 is cleared.
        if (!admitted->isEmpty()) {
            QStringList marks;
            for (const QString &v : *admitted) {
                // One placeholder per value, so three entities give "?,?,?" and the values are
                // bound instead of pasted into the SQL.
                marks << QStringLiteral("?");
                values << v;
            }
            sql += QStringLiteral(" AND m3 NOT IN (") + marks.join(u',') + u')';
        }
        if (!store.exec(sql, values))
            return false;
        // An entity that moved into the ten (after a delete or an edit) goes to its earliest QSO.
        for (const QString &v : *admitted) {
            const std::optional<qint64> held =
                store.countFromQuery(QStringLiteral("SELECT count(*) FROM logbook WHERE m3 = ?"), {v});
            // A failed count must not be read as zero, or an entity could be credited a second
            // time.
            if (!held)
                return false;
            // Only an entity without any credit gets one, and LIMIT 1 gives it to a single QSO. A
            // credit already held stays where it is, even if an earlier QSO exists.
            if (*held == 0 &&
                !store.exec(QStringLiteral("UPDATE logbook SET m3 = pm3 WHERE id = (SELECT id FROM logbook WHERE "
                                           "pm3 = ? ORDER BY datetime, id LIMIT 1)"),
                            {v}))
                return false;
        }
        return true;
    });
}

Banner Contest_NHQP::checkForDxccWhileTyping(C_QsoClass &qso)
{
    const Banner b = Contest_TXQP::checkForDxccWhileTyping(qso);
    // The new-entity banner is recognised by its text and dropped when the entity would be the
    // eleventh; other banners pass unchanged. The store is asked only after the text matches.
    if (b.text == partyParams().newEntityText && !entityAdmitted(qso))
        return {};
    return b;
}

std::optional<QString> Contest_NHQP::getSuggestedRxNumber(const C_QsoClass &qso)
{
    return qsoparty::dxFirstSuggestion(context(), qso);
}

bool Contest_NHQP::m1IsValidForQso(C_QsoClass &qso)
{
    // In state, a station outside W/VE must have sent exactly "DX" and nothing else; all other
    // cases follow the Texas check.
    if (inState() && !qsoparty::isWve(qso.adif))
        return qso.numAllRx == QLatin1String("DX");
    return Contest_TXQP::m1IsValidForQso(qso);
}

void Contest_NHQP::makeMultiInfos(C_QsoClass &qso) const
{
    // The base sets m3 first and the limit is applied afterwards. Without an m3 there is nothing
    // to withdraw, and the query is saved.
    Contest_TXQP::makeMultiInfos(qso);
    if (!qso.m3.isEmpty() && !entityAdmitted(qso))
        qso.m3.clear();
}

void Contest_NHQP::qsoHasChanged(const C_QsoClass &qso)
{
    // The base goes first, so the credits are aligned after its own work on the log; the order is
    // the same in the two methods below.
    Contest_TXQP::qsoHasChanged(qso);
    creditAdmittedEntities();
}

void Contest_NHQP::qsosWereDeleted(const C_QsoList &qsos)
{
    Contest_TXQP::qsosWereDeleted(qsos);
    // Deleting the first QSO of one of the ten can let the eleventh entity move up, and its credit
    // is granted here.
    creditAdmittedEntities();
}

void Contest_NHQP::recalcAllMultis()
{
    Contest_TXQP::recalcAllMultis();
    creditAdmittedEntities();
}

Points Contest_NHQP::rate(const C_QsoClass &qso) const
{
    const qsizetype n = qso.num1Rx.size();
    // Out of state, a received location that isn't three or four characters long earns nothing; in
    // state the length doesn't matter.
    if (!inState() && n != 3 && n != 4)
        return {};
    const bool phone = qso.mode == QLatin1String("SSB") || qso.mode == QLatin1String("FM");
    // SSB and FM earn 1 point and any other mode earns the CW value, 2. dataPoints isn't read
    // here, so changing it alone has no effect on this result.
    return {phone ? partyParams().phonePoints : partyParams().cwPoints, 0};
}

} // namespace tvk::contest
