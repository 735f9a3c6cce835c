/*
 * Answers which DXCC entities were worked, confirmed or credited, or lack that, within a log
 * narrowed by band, mode, dates and continent. A search builds one condition from the filters and
 * a second from the confirmation kind, collects the positions of matching QSOs and turns them into
 * entities through the catalog. The search mode then decides whether those entities are the answer
 * or are taken away from a larger set. A QSO's adif carries a sign: negative marks an invalid
 * operation, and whether code uses the signed or the absolute number decides if such QSOs count.
 */
#include "qsoedit/EntitySearch.h"

#include <QSet>

#include "qsoedit/ParallelScan.h"

#include <cstdlib>

#include "common/MyCommonFucs.h"
#include "logbook/DateTVK.h"
#include "reference/DXCCModel.h"

namespace tvk::qsoedit {

CountryClass DxccModelCatalog::adifToCountry(qint64 adif) { return m_dx.adifToCountry(adif); }
QVector<CountryClass> DxccModelCatalog::getAllDXCCs() { return m_dx.getAllDXCCs(); }
QVector<qint64> DxccModelCatalog::getAllDeletedDxccs() { return m_dx.getAllDeletedDxccs(); }

QString EntitySearchResult::statusText() const
{
    if (entities.size() == 1)
        return QStringLiteral("One DXCC entity found");
    return QStringLiteral("%1 DXCC entities found").arg(entities.size());
}

// The letters are compared exactly, so a lower-case "x" does not count, whereas hasDxccCredit
// ignores case.
bool EntitySearch::isPaperConfirmed(const QsoClass &q)
{
    return q.qsl == QLatin1String("X") || q.qsl == QLatin1String("R") || q.qsl == QLatin1String("G");
}
bool EntitySearch::isLotwConfirmed(const QsoClass &q) { return q.lotwqsl == QLatin1String("X"); }
bool EntitySearch::hasDxccCredit(const QsoClass &q) { return q.credits.contains(QStringLiteral("DXCC"), Qt::CaseInsensitive); }

// The two "only" kinds appear just for Confirmed, because that is the one branch of search() that
// removes entities also confirmed the other way; elsewhere they would act like Paper and Lotw.
// Worked and NotWorked get an empty list. search() does not check this list: it applies whatever
// kind is set.
QList<ConfirmationKind> EntitySearch::allowedKinds(EntitySearchMode mode)
{
    using K = ConfirmationKind;
    switch (mode) {
    case EntitySearchMode::Confirmed: return {K::PaperOrLotw, K::Paper, K::Lotw, K::PaperOnly, K::LotwOnly, K::DxccCredit};
    case EntitySearchMode::NotConfirmed:
    case EntitySearchMode::WorkedNotConfirmed: return {K::PaperOrLotw, K::Paper, K::Lotw, K::DxccCredit};
    case EntitySearchMode::ConfirmedNotCredited: return {K::PaperOrLotw, K::Paper, K::Lotw};
    default: return {};
    }
}

QStringList EntitySearch::modeTitles(const QStringList &usedModes)
{
    QStringList t = {QStringLiteral("All modes"), QString(), QStringLiteral("CW"), QStringLiteral("Data"),
                     QStringLiteral("Phone")};
    QStringList rest;
    // The fixed titles and repeats are skipped, so {"CW", "FT8", "FT8"} adds just "FT8".
    for (const auto &m : usedModes)
        if (m != QLatin1String("CW") && m != QLatin1String("Data") && m != QLatin1String("Phone")
            && m != QLatin1String("All modes") && !rest.contains(m))
            rest.append(m);
    if (!usedModes.isEmpty())
        t.append(QString());
    return t + rest;
}

QStringList EntitySearch::bandTitles()
{
    QStringList t = {QStringLiteral("All bands"), QString()};
    // These are band numbers in menu order; a 0 becomes an empty title, which stands for a
    // separator.
    const int order[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 0, 13, 14, 15, 16, 17, 18, 19, 0, 20, 21, 22, 0, 23, 24, 25, 0};
    for (int b : order)
        t.append(b ? common::MyCommonFucs::xBand2mBand(b) : QString());
    t.append(QStringLiteral("Satellite"));
    return t;
}

EntitySearch::Condition EntitySearch::baseCondition(const EntitySearchParams &p) const
{
    static const QStringList phone = {QStringLiteral("SSB"), QStringLiteral("LSB"), QStringLiteral("USB"),
                                      QStringLiteral("FM"), QStringLiteral("AM")};
    const QString band = p.band;
    const QString mode = p.modeTitle;
    const QString cont = p.continent;
    const bool hasStart = p.startDay.isValid();
    const bool hasEnd = p.endDay.isValid();
    const QDateTime start = hasStart ? logbook::dateAt0(p.startDay) : QDateTime();
    const QDateTime end = hasEnd ? logbook::dateAt24(p.endDay) : QDateTime();
    const bool invalidOps = p.includeInvalidOps;
    // Captures copies, so the condition stays usable after p has changed or gone. An empty band,
    // mode or continent means no filter.
    return [=](const QsoClass &q) {
        if (!band.isEmpty()) {
            if (band == QLatin1String("Satellite")) {
                // "Satellite" is not a band of the QSO: it asks for a satellite name of at least
                // two characters, whatever q.band holds.
                if (q.satName.size() < 2)
                    return false;
            } else if (q.band != band) {
                return false;
            }
        }
        if (!mode.isEmpty()) {
            const bool cw = q.mode == QLatin1String("CW") || q.mode == QLatin1String("PCW");
            if (mode == QLatin1String("CW")) {
                if (!cw)
                    return false;
            } else if (mode == QLatin1String("Data")) {
                // Data is whatever is left over: a mode that is neither CW, PCW nor in the phone
                // list, so an unknown or empty mode lands here too.
                if (cw || phone.contains(q.mode))
                    return false;
            } else if (mode == QLatin1String("Phone")) {
                if (!phone.contains(q.mode))
                    return false;
            } else if (q.mode != mode) {
                return false;
            }
        }
        // Both bounds are inclusive. A QSO without a valid date passes while no bound is set and
        // fails as soon as one is.
        if (hasStart && !(q.dateTime.isValid() && q.dateTime >= start))
            return false;
        if (hasEnd && !(q.dateTime.isValid() && q.dateTime <= end))
            return false;
        if (!cont.isEmpty() && q.cnt != cont)
            return false;
        // Number 0 is always refused. With adif 291, -291 and 0, the default keeps 291, and
        // including invalid operations keeps 291 and -291.
        return invalidOps ? q.adif != 0 : q.adif > 0;
    };
}

EntitySearch::Condition EntitySearch::kindCondition(ConfirmationKind kind)
{
    switch (kind) {
    case ConfirmationKind::PaperOrLotw: return [](const QsoClass &q) { return isPaperConfirmed(q) || isLotwConfirmed(q); };
    case ConfirmationKind::Paper:
    // One QSO cannot show that an entity has paper confirmation only, so this kind tests like
    // Paper here and search() does the rest per entity.
    case ConfirmationKind::PaperOnly: return isPaperConfirmed;
    case ConfirmationKind::Lotw:
    case ConfirmationKind::LotwOnly: return isLotwConfirmed;
    case ConfirmationKind::DxccCredit: return hasDxccCredit;
    }
    return [](const QsoClass &) { return true; };
}

// Loaded on first use and then kept. It must return a reference: callers take begin() and end()
// from two separate calls, and two temporary copies would give iterators of different containers.
const QVector<qint64> &EntitySearch::deleted()
{
    if (!m_deleted)
        m_deleted = m_catalog.getAllDeletedDxccs();
    return *m_deleted;
}

void EntitySearch::removeUnwantedEntities(QVector<CountryClass> &list, EntityStatusFilter status)
{
    if (status == EntityStatusFilter::AllEntities)
        return;
    const QSet<qint64> del(deleted().begin(), deleted().end());
    QVector<CountryClass> out;
    // The comparison works as an exclusive or: CurrentOnly keeps entities outside the deleted set,
    // the other remaining filter keeps those inside it.
    for (const auto &c : list)
        if ((status == EntityStatusFilter::CurrentOnly) != del.contains(c.adif))
            out.append(c);
    list = out;
}

// Gives each entity once, in the order its first QSO appears in idx. The signed check saves
// repeated catalog lookups; the entity check catches the rest: 291 and -291 both look up 291, and
// the second is dropped.
QVector<CountryClass> EntitySearch::entitiesAt(const QsoList &all, const QVector<qsizetype> &idx)
{
    QVector<CountryClass> out;
    QSet<qint64> seenAdif;
    QSet<qint64> seenEntity;
    for (qsizetype i : idx) {
        const qint64 adif = all[i].adif;
        if (seenAdif.contains(adif))
            continue;
        seenAdif.insert(adif);
        CountryClass c = m_catalog.adifToCountry(std::llabs(adif));
        // Records of numbers without a row (number 0) are listed once per unmatched number.
        if (seenEntity.contains(c.adif) && c.adif != 0)
            continue;
        seenEntity.insert(c.adif);
        out.append(c);
    }
    return out;
}

EntitySearchResult EntitySearch::search(const QsoList &all, const EntitySearchParams &p)
{
    EntitySearchResult r;
    const Condition base = baseCondition(p);
    const Condition kind = p.kind ? kindCondition(*p.kind) : Condition();
    // Without a kind this equals base, so Confirmed then gives the same as Worked, and
    // WorkedNotConfirmed finds nothing.
    const Condition full = kind ? Condition([base, kind](const QsoClass &q) { return base(q) && kind(q); }) : base;

    const QVector<qsizetype> f = matchingPositions(all, full);
    const QVector<CountryClass> derived = entitiesAt(all, f);
    QSet<qint64> derivedNumbers;
    for (const auto &c : derived)
        derivedNumbers.insert(c.adif);

    // Drops an entity when even one QSO within the filters meets the given condition. Absolute
    // numbers are used, so a QSO with -291 also removes entity 291.
    auto removeWhere = [&](const Condition &confirmed) {
        QSet<qint64> numbers;
        for (qsizetype i : matchingPositions(all, [&](const QsoClass &q) { return base(q) && confirmed(q); }))
            numbers.insert(std::llabs(all[i].adif));
        QVector<CountryClass> kept;
        for (const auto &c : r.entities)
            if (!numbers.contains(c.adif))
                kept.append(c);
        r.entities = kept;
    };
    // Reads r.entities as it stands, so call it after the last removal. The comparison is signed:
    // a QSO with -291 is not returned for entity 291.
    auto qsosOfEntities = [&](const QVector<qsizetype> &candidates) {
        QSet<qint64> numbers;
        for (const auto &c : r.entities)
            numbers.insert(c.adif);
        QVector<qsizetype> keep;
        for (qsizetype i : candidates)
            if (numbers.contains(all[i].adif))
                keep.append(i);
        return qsosAt(all, keep);
    };

    switch (p.mode) {
    case EntitySearchMode::Worked:
    case EntitySearchMode::Confirmed: {
        QVector<qsizetype> kept = f;
        if (p.status != EntityStatusFilter::AllEntities) {
            const QSet<qint64> del(deleted().begin(), deleted().end());
            kept.clear();
            for (qsizetype i : f)  // signed: invalid operations count as current
                if ((p.status == EntityStatusFilter::CurrentOnly) != del.contains(all[i].adif))
                    kept.append(i);
        }
        r.qsos = qsosAt(all, kept);
        r.entities = derived;
        removeUnwantedEntities(r.entities, p.status);
        if (p.mode == EntitySearchMode::Confirmed && p.kind == ConfirmationKind::PaperOnly)
            removeWhere(isLotwConfirmed);
        else if (p.mode == EntitySearchMode::Confirmed && p.kind == ConfirmationKind::LotwOnly)
            removeWhere(isPaperConfirmed);
        break;
    }
    case EntitySearchMode::NotWorked:
    case EntitySearchMode::NotConfirmed: {
        if (!m_allEntities)
            m_allEntities = m_catalog.getAllDXCCs();
        // Starts from the whole catalog, so NotConfirmed also lists entities never worked. "Not
        // worked" holds within the filters: with band "20m", an entity worked only on 40m is
        // listed. No QSOs are returned.
        for (const auto &c : *m_allEntities) {
            if (c.adif <= 0 || derivedNumbers.contains(c.adif))
                continue;
            // The filters in base test the continent stored in the QSO; catalog rows have no QSO,
            // so their own continent is tested here.
            if (!p.continent.isEmpty() && c.cnt != p.continent)
                continue;
            r.entities.append(c);
        }
        removeUnwantedEntities(r.entities, p.status);
        break;
    }
    case EntitySearchMode::WorkedNotConfirmed: {
        // Uses base without the kind, to get everything worked under the filters; entities with a
        // confirmed QSO are then taken out. The QSOs returned are the unconfirmed entities'
        // contacts.
        const QVector<qsizetype> worked = matchingPositions(all, base);
        for (const auto &c : entitiesAt(all, worked))
            if (!derivedNumbers.contains(c.adif))
                r.entities.append(c);
        removeUnwantedEntities(r.entities, p.status);
        r.qsos = qsosOfEntities(worked);
        break;
    }
    case EntitySearchMode::ConfirmedNotCredited: {
        r.entities = derived;
        removeUnwantedEntities(r.entities, p.status);
        QSet<qint64> credited;  // signed: credits of invalid operations never count
        // The credit may sit on a different QSO than the confirmation, so base is searched again
        // without the kind. If one QSO confirms 291 and another within the filters holds its
        // credit, 291 is dropped; a credit on -291 leaves it listed.
        for (qsizetype i : matchingPositions(all, [&](const QsoClass &q) { return base(q) && hasDxccCredit(q); }))
            credited.insert(all[i].adif);
        QVector<CountryClass> kept;
        for (const auto &c : r.entities)
            if (!credited.contains(c.adif))
                kept.append(c);
        r.entities = kept;
        r.qsos = qsosOfEntities(f);
        break;
    }
    }
    return r;
}

} // namespace tvk::qsoedit
