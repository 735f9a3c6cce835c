// Entity search modes over one fixture log and a small entity catalogue.
#include <gtest/gtest.h>

#include "qsoedit/EntitySearch.h"

using namespace tvk::qsoedit;
using tvk::logbook::QsoClass;
using tvk::logbook::QsoList;

namespace {

// A catalogue just large enough to tell the search modes apart: 227 has no QSO in the fixture log,
// so it is the one entity never worked, and 81 is the only deleted one.
struct FixtureCatalog : EntityCatalog {
    QVector<CountryClass> entities;
    FixtureCatalog()
    {
        // Uses the prefix as the country name too, since the expectations here compare entity
        // numbers and counts only.
        auto add = [&](qint64 adif, const char *dxcc, const char *cnt, bool deleted) {
            CountryClass c;
            c.adif = adif;
            c.dxcc = QLatin1String(dxcc);
            c.cntry = QLatin1String(dxcc);
            c.cnt = QLatin1String(cnt);
            c.deleted = deleted;
            entities.append(c);
        };
        add(230, "DL", "Eu", false);
        add(291, "K", "NA", false);
        add(339, "JA", "As", false);
        add(227, "F", "Eu", false);
        add(81, "DL-old", "Eu", true);
    }
    CountryClass adifToCountry(qint64 adif) override
    {
        for (const auto &c : entities)
            if (c.adif == adif)
                return c;
        // An unknown number, the negated one of an invalid operation included, gives a default
        // entity instead of an error.
        return CountryClass();
    }
    // Puts two placeholders, -999 and 0, ahead of the real entities. No expected list contains
    // them, so the search has to drop them even when it looks for entities without a QSO.
    QVector<CountryClass> getAllDXCCs() override
    {
        CountryClass inv;
        inv.adif = -999;
        CountryClass unk;
        unk.adif = 0;
        return QVector<CountryClass>{inv, unk} + entities;
    }
    // Has to agree with the deleted flag set in the constructor; an entity marked in one place
    // only would make the status filters contradict each other.
    QVector<qint64> getAllDeletedDxccs() override { return {81}; }
};

// Builds a QSO with the fields the filters look at. All share one day, 1 May 2024 at 12:00 UTC,
// and the continent Eu, even K1AA; the date and continent checks count on that.
QsoClass qso(const char *call, qint64 adif, const char *band, const char *mode, const char *qsl, const char *lotw,
             const char *credits = "")
{
    QsoClass q;
    q.callsign = QLatin1String(call);
    q.adif = adif;
    q.dxcc = adif == 230 ? QStringLiteral("DL") : QString();
    q.band = QLatin1String(band);
    q.mode = QLatin1String(mode);
    q.qsl = QLatin1String(qsl);
    q.lotwqsl = QLatin1String(lotw);
    q.credits = QLatin1String(credits);
    q.dateTime = QDateTime(QDate(2024, 5, 1), QTime(12, 0), Qt::UTC);
    q.cnt = QStringLiteral("Eu");
    return q;
}

// One QSO for each case the search must tell apart. In the qsl column both "R" and "X" confirm; in
// the LoTW column "X" does and "W" does not. The credit is written once in lower and once in upper
// case. A negative number marks an invalid operation, and 0 an entity that was not found.
QsoList fixtureLog()
{
    return {
        qso("DL1AA", 230, "20m", "CW", "R", "W"),           // paper
        qso("DL2BB", 230, "40m", "SSB", "-", "X"),          // lotw
        qso("K1AA", 291, "20m", "PCW", "-", "W"),           // worked only
        qso("JA1AA", 339, "20m", "FT8", "X", "W", "dxcc"),  // paper + credit
        qso("JA2XX", -339, "40m", "FT8", "-", "X", "DXCC"), // invalid op, lotw, credit
        qso("Y21AA", 81, "20m", "CW", "X", "W"),            // deleted entity
        qso("X0", 0, "20m", "CW", "X", "X"),                // unresolved
    };
}

// Joins the numbers in the order found, so the expectations also fix the order of the result: that
// of the catalogue, with 291 before 227.
QString numbers(const QVector<CountryClass> &l)
{
    QStringList s;
    for (const auto &c : l)
        s.append(QString::number(c.adif));
    return s.join(QLatin1Char(','));
}

// The same for QSOs, which are expected in the order of the log.
QString calls(const QsoList &l)
{
    QStringList s;
    for (const auto &q : l)
        s.append(q.callsign);
    return s.join(QLatin1Char(','));
}

} // namespace

TEST(EntitySearchTest, ModesAndKinds)
{
    using M = EntitySearchMode;
    using K = ConfirmationKind;
    struct Row {
        M mode;
        std::optional<K> kind;
        EntityStatusFilter status;
        bool invalidOps;
        const char *entities;
        const char *qsos;
    };
    const auto Cur = EntityStatusFilter::CurrentOnly;
    // X0 is in no result because it has no entity, and JA2XX appears only where invalid operations
    // are included. NotConfirmed lists 291, worked without a confirmation, and also 227, never
    // worked. ConfirmedNotCredited leaves out 339 because JA1AA carries a credit, which leaves 230
    // alone.
    const Row rows[] = {
        {M::Worked, {}, Cur, false, "230,291,339", "DL1AA,DL2BB,K1AA,JA1AA"},
        {M::Worked, {}, EntityStatusFilter::DeletedOnly, false, "81", "Y21AA"},
        {M::Worked, {}, EntityStatusFilter::AllEntities, true, "230,291,339,81", "DL1AA,DL2BB,K1AA,JA1AA,JA2XX,Y21AA"},
        {M::Confirmed, K::PaperOrLotw, Cur, false, "230,339", "DL1AA,DL2BB,JA1AA"},
        {M::Confirmed, K::Paper, Cur, false, "230,339", "DL1AA,JA1AA"},
        {M::Confirmed, K::Lotw, Cur, false, "230", "DL2BB"},
        // DL has a LoTW confirmation too: it leaves the entity list, its paper QSO stays.
        {M::Confirmed, K::PaperOnly, Cur, false, "339", "DL1AA,JA1AA"},
        {M::Confirmed, K::LotwOnly, Cur, false, "", "DL2BB"},
        {M::Confirmed, K::DxccCredit, Cur, false, "339", "JA1AA"},
        {M::NotWorked, {}, Cur, false, "227", ""},
        {M::NotWorked, {}, EntityStatusFilter::AllEntities, false, "227", ""},
        {M::NotConfirmed, K::PaperOrLotw, Cur, false, "291,227", ""},
        {M::WorkedNotConfirmed, K::PaperOrLotw, Cur, false, "291", "K1AA"},
        {M::ConfirmedNotCredited, K::PaperOrLotw, Cur, false, "230", "DL1AA,DL2BB"},
        {M::ConfirmedNotCredited, K::Lotw, Cur, true, "230", "DL2BB"},
    };
    FixtureCatalog catalog;
    for (const Row &r : rows) {
        EntitySearch search(catalog);
        EntitySearchParams p;
        p.mode = r.mode;
        p.kind = r.kind;
        p.status = r.status;
        p.includeInvalidOps = r.invalidOps;
        const auto res = search.search(fixtureLog(), p);
        // A failure prints the mode and the kind as numbers, with -1 for a row without a kind.
        EXPECT_EQ(numbers(res.entities).toStdString(), r.entities) << int(r.mode) << " kind " << (r.kind ? int(*r.kind) : -1);
        EXPECT_EQ(calls(res.qsos).toStdString(), r.qsos) << int(r.mode) << " kind " << (r.kind ? int(*r.kind) : -1);
    }
}

// The log holds this one QSO, so no valid credit for 339 can hide the result, as JA1AA does in the
// table above. The LoTW confirmation counts for entity 339 but the credit does not, so the entity
// is listed as not credited.
TEST(EntitySearchTest, CreditOfAnInvalidOperationNeverCreditsItsEntity)
{
    FixtureCatalog catalog;
    EntitySearch search(catalog);
    EntitySearchParams p;
    p.mode = EntitySearchMode::ConfirmedNotCredited;
    p.kind = ConfirmationKind::Lotw;
    p.includeInvalidOps = true;
    const auto r = search.search({qso("JA2XX", -339, "40m", "FT8", "-", "X", "DXCC")}, p);
    EXPECT_EQ(numbers(r.entities), QStringLiteral("339"));
    EXPECT_TRUE(r.qsos.isEmpty());  // its number is stored negated
}

TEST(EntitySearchTest, BandModeDateAndContinentFilters)
{
    FixtureCatalog catalog;
    EntitySearch search(catalog);
    // One set of parameters is changed step by step, so a filter stays in force until it is
    // cleared. The defaults leave out deleted entities and invalid operations, which is why Y21AA
    // is missing for CW and JA2XX for Data and 40m.
    EntitySearchParams p;
    p.modeTitle = QStringLiteral("CW");
    EXPECT_EQ(calls(search.search(fixtureLog(), p).qsos), QStringLiteral("DL1AA,K1AA"));  // PCW counts as CW
    p.modeTitle = QStringLiteral("Data");
    EXPECT_EQ(calls(search.search(fixtureLog(), p).qsos), QStringLiteral("JA1AA"));
    p.modeTitle = QStringLiteral("Phone");
    EXPECT_EQ(calls(search.search(fixtureLog(), p).qsos), QStringLiteral("DL2BB"));
    p.modeTitle.clear();
    p.band = QStringLiteral("40m");
    EXPECT_EQ(calls(search.search(fixtureLog(), p).qsos), QStringLiteral("DL2BB"));
    p.band = QStringLiteral("Satellite");
    QsoList log = fixtureLog();
    // A satellite name of one letter does not make a satellite QSO, so only K1AA with AO-7 is
    // found.
    log[0].satName = QStringLiteral("A");
    log[2].satName = QStringLiteral("AO-7");
    EXPECT_EQ(calls(search.search(log, p).qsos), QStringLiteral("K1AA"));
    p.band.clear();
    // The first day lies after the last, which gives an empty result and not an error or a swapped
    // range.
    p.startDay = QDateTime(QDate(2024, 5, 2), QTime(8, 0), Qt::UTC);
    p.endDay = QDateTime(QDate(2024, 5, 1), QTime(8, 0), Qt::UTC);
    EXPECT_EQ(search.search(fixtureLog(), p).statusText(), QStringLiteral("0 DXCC entities found"));
    // Both ends are 08:00 on 1 May and the QSOs were made at 12:00, yet all three entities are
    // found: the filter compares whole days, not times.
    p.startDay = p.endDay;
    EXPECT_EQ(search.search(fixtureLog(), p).entities.size(), 3);
    p.continent = QStringLiteral("NA");
    EXPECT_EQ(search.search(fixtureLog(), p).statusText(), QStringLiteral("0 DXCC entities found"));
    // Entity 291 is the only one of the catalogue in NA. Its QSO carries Eu, so the continent
    // filter drops it, and the entity changes from not found as worked to the one not worked.
    p.mode = EntitySearchMode::NotWorked;
    EXPECT_EQ(search.search(fixtureLog(), p).statusText(), QStringLiteral("One DXCC entity found"));
}

TEST(EntitySearchTest, PopUpTitles)
{
    // The empty titles divide the groups of the pop-up. The second one appears only when the log
    // has modes of its own to list, so it is missing for an empty list.
    EXPECT_EQ(EntitySearch::modeTitles({QStringLiteral("CW"), QStringLiteral("FT8"), QStringLiteral("RTTY")}),
              QStringList({"All modes", "", "CW", "Data", "Phone", "", "FT8", "RTTY"}));
    EXPECT_EQ(EntitySearch::modeTitles({}), QStringList({"All modes", "", "CW", "Data", "Phone"}));
    const QStringList bands = EntitySearch::bandTitles();
    EXPECT_EQ(bands.first(), QStringLiteral("All bands"));
    EXPECT_EQ(bands.last(), QStringLiteral("Satellite"));
    // An empty QString equals any empty title, so this counts the dividers.
    EXPECT_EQ(bands.count(QString()), 5);
}
