/*
 * Builds the rows behind the award windows (zones, prefixes, states, counties, DOK, provinces,
 * grids, islands) from the logbook. The windowed datasets go through runJob, which runs a job on
 * the shared read queue and hands the finished rows to the delegate on the main thread; the county
 * rows and the helpers that take a ready QSO list answer their caller directly. A job appends QSL
 * and mode conditions to a select, reads the matching QSOs and turns them into band cells or
 * flags. LogModel::isSyncLog() picks between two sets of counting rules, so a change to one branch
 * usually needs a look at the other.
 */
#include "awards/AwardDatasets.h"

#include <QCollator>
#include <QDebug>
#include <QFile>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <utility>
#include <sqlite3.h>

#include "common/MyCommonFucs.h"
#include "logbook/PercentCoding.h"
#include "platform/Queues.h"
#include "reference/DXCCModel.h"

namespace tvk::logbook {

using common::MyCommonFucs;
using reference::BandData;
using reference::Grid_Dataset;
using reference::IotaClass;
using reference::Wpx_Dataset;

namespace {

// Stored texts without a value ("(null)" or NULL) read as the empty text.
QString textAt(const sql::Statement &st, int col)
{
    // The raw text is tested for both forms because the marker "(null)" is a real string to
    // SQLite. Callers can then use isEmpty() or size() and need not know which form was stored.
    const QString t = st.text(col);
    if (t.isNull() || t == QLatin1String("(null)"))
        return QString();
    return t;
}

// Band index 1-12 of the award grid to its BandData key.
QString gridKey(qint64 xBand) { return BandData::keyForBand(MyCommonFucs::xBand2mBand(xBand)); }

// Bands outside 1-12 have no cell in the award grid. Callers that start from a stored band text
// test it here before they ask gridKey for a column.
bool isAwardBand(qint64 xBand) { return xBand >= 1 && xBand <= 12; }

// Both parts start with " and" or are empty, so the result can only follow a where clause that
// already holds a condition. An or-group in that condition needs its own parentheses, since "and"
// binds tighter.
QString filters(const QString &qslPart, int mode) { return qslPart + AwardDatasets::modeFragment(mode); }

// The separator keeps the two parts apart: without it zone 1 on 160m and zone 11 on 60m would both
// give "1160m".
QString pairKey(const QString &key, const QString &band) { return key + QChar(0x1f) + band; }

// The distinct pairs of a key and a band that a statement selects, read in one
// pass: a single-row probe per cell would read the whole logbook, or all QSOs
// of the entity, for every cell never worked.
QSet<QString> pairSet(sql::Connection &db, const QString &statement, const char *what)
{
    // A statement that fails to prepare leaves the set empty after the warning, so every cell then
    // reads as not worked. Column 0 must be the key and column 1 the band.
    QSet<QString> out;
    sql::Statement st(db.handle(), statement);
    if (!st.isValid())
        qWarning("%s: %s", what, qPrintable(db.errorMessage()));
    while (st.isValid() && st.step() == SQLITE_ROW)
        out.insert(pairKey(st.text(0), st.text(1)));
    return out;
}

// The twelve cells of a row: 1 where worked says so (and then "all"), else 0
// where zeros is set (the file logbook) or no value.
void markBands(BandData &row, const std::function<bool(const QString &band)> &worked, bool zeros)
{
    // A worked band sets "all", but a row with no worked band leaves "all" alone even where zeros
    // is set. A caller that wants 0 there has to store it before this call, or it would overwrite
    // the 1.
    for (qint64 b = 1; b <= 12; ++b) {
        if (worked(MyCommonFucs::xBand2mBand(b))) {
            row.setValue(gridKey(b), 1);
            row.setValue(QStringLiteral("all"), 1);
        } else if (zeros) {
            row.setValue(gridKey(b), 0);
        }
    }
}

// The file counts QSOs marked invalid for their entity (negated number); the
// synced logbook compares the number itself, so they do not count there.
// Written as a list of numbers, so the entity index finds the rows: a probe
// for an entity of which the logbook has no QSO reads nothing.
QString awardEntityTest(bool synced, std::initializer_list<int> entities)
{
    // Example: {248, 225} gives "dxccadif in (248,225)" for the synced logbook and "dxccadif in
    // (248,-248,225,-225)" for the file.
    QStringList numbers;
    for (int e : entities) {
        numbers << QString::number(e);
        if (!synced)
            numbers << QString::number(-e);
    }
    return QStringLiteral("dxccadif in (%1)").arg(numbers.join(QLatin1Char(',')));
}

// The pointer goes into the vector and holds only until the next append, which may move the rows.
// Callers therefore look the entry up again for each record and take rows.last() after adding one.
BandData *findEntry(QVector<BandData> &rows, const QString &entry)
{
    for (BandData &r : rows)
        if (r.entry == entry)
            return &r;
    return nullptr;
}

// Gives one row for each zone from 1 to zones, worked or not. The column name is pasted into the
// statement, so it must come from the code and not from input.
QVector<BandData> zoneRows(LogModel &log, const QString &column, int zones, int mode, int qsl)
{
    QVector<BandData> rows;
    // Synced logbook: cells without a QSO stay without value instead of 0.
    const bool zeros = !log.isSyncLog();
    log.readJob([&](sql::Connection &db) {
        // "where 1" is always true and only gives the filters a condition to follow. The zone is
        // read as text and compared with QString::number, so 5 matches "5" but a stored text "05"
        // would not.
        const QSet<QString> worked =
            pairSet(db, QStringLiteral("select distinct %1, band from logbook where 1").arg(column)
                            + filters(AwardDatasets::qslFragment(qsl), mode),
                    "Zone dataset");
        for (int z = 1; z <= zones; ++z) {
            BandData row;
            row.entry = QString::number(z);
            // This comes before markBands so that a worked band can still raise the value to 1.
            if (zeros)
                row.setValue(QStringLiteral("all"), 0);
            markBands(row, [&](const QString &band) { return worked.contains(pairKey(row.entry, band)); }, zeros);
            rows.append(row);
        }
    });
    return rows;
}

// Rows follow the order of the shipped list, and each division gets a row whether worked or not.
// Without the list the answer is empty.
QVector<BandData> divisionRows(LogModel &log, const QString &listName, std::initializer_list<int> entities,
                               const QString &qslPart, int mode)
{
    QVector<BandData> rows;
    const bool synced = log.isSyncLog();
    log.readJob([&](sql::Connection &db) {
        const auto list = AwardDatasets::divisionList(listName);
        if (!list)
            return;
        // The state is put in capitals by SQL while the code from the list is used as it stands,
        // so codes in the list must be in capitals to match. States that are not in the list are
        // left out.
        const QSet<QString> worked =
            pairSet(db, QStringLiteral("select distinct upper(state), band from logbook where (%1)")
                            .arg(awardEntityTest(synced, entities))
                        + filters(qslPart, mode),
                    "Division dataset");
        for (const AwardDivision &d : *list) {
            BandData row;
            row.entry = d.code;
            row.entry_2 = d.name;
            // Synced logbook: unworked bands stay without value.
            markBands(row, [&](const QString &band) { return worked.contains(pairKey(d.code, band)); }, !synced);
            rows.append(row);
        }
    });
    return rows;
}

// Data is whatever is not named here, so a new digital mode counts without a change. In SQL a
// comparison with NULL is not true, so a QSO whose mode is NULL does not pass this filter.
const QString kDataModes = QStringLiteral(" and mode<>'CW' and mode<>'PCW' and mode<>'SSB' and mode<>'LSB' and "
                                          "mode<>'USB' and mode<>'AM' and mode<>'FM'");

// The same three letters stand in qslFragment and qslFragmentWithEqsl. The flags set here and the
// filtered datasets agree only while these lists are kept alike.
bool isPaper(const QString &qsl) { return qsl == u"X" || qsl == u"R" || qsl == u"G"; }
// isCw and isPhone repeat in C++ the mode lists of modeFragment 1 and 3. A mode added to one place
// must be added to the other, and to kDataModes, or it would count as digital.
bool isCw(const QString &m) { return m == u"CW" || m == u"PCW"; }
bool isPhone(const QString &m) { return m == u"SSB" || m == u"LSB" || m == u"USB" || m == u"FM" || m == u"AM"; }

// The HF band, QSL and mode flags the prefix and grid lists share.
template <class Row, class Q>
void markSharedFlags(Row &r, const Q &q)
{
    // Each flag is gathered with |=, so one matching QSO is enough and the order of the QSOs does
    // not matter. The row must start with its flags cleared.
    const QString &b = q.band;
    r.m160 |= b == u"160m";
    r.m80 |= b == u"80m";
    r.m60 |= b == u"60m";
    r.m40 |= b == u"40m";
    r.m30 |= b == u"30m";
    r.m20 |= b == u"20m";
    r.m17 |= b == u"17m";
    r.m15 |= b == u"15m";
    r.m12 |= b == u"12m";
    r.m10 |= b == u"10m";
    r.m6 |= b == u"6m";
    r.paper |= isPaper(q.qsl);
    r.lotw |= q.lotwqsl == u"X";
    r.eQsl |= q.eqsl == u"X" || q.eqsl == u"R";
    r.cw |= isCw(q.mode);
    r.ssb |= isPhone(q.mode);
    // Digital is the remainder after CW and phone, so an empty mode text lands here too.
    r.digital |= !isCw(q.mode) && !isPhone(q.mode);
}

template <class Row>
void finishSharedFlags(Row &r)
{
    // These two are sums of the other flags, so this runs once after the last QSO of the row has
    // been marked. One mode group is enough for mixed.
    r.cfd = r.paper || r.lotw || r.eQsl;
    r.mixed = r.cw || r.digital || r.ssb;
}

template <class Q>
void markWpxFlags(Wpx_Dataset &w, const Q &q)
{
    markSharedFlags(w, q);
    // The continent texts are compared exactly, with NA and SA in capitals and the others as "Eu",
    // "Af", "As" and "Oc". Any other spelling sets no flag.
    w.northAmerica |= q.cnt == u"NA";
    w.southAmerica |= q.cnt == u"SA";
    w.europe |= q.cnt == u"Eu";
    w.africa |= q.cnt == u"Af";
    w.asia |= q.cnt == u"As";
    w.oceania |= q.cnt == u"Oc";
}

// What a prefix row reads of a QSO.
struct PrefixQso {
    // The names equal the members of QsoClass that the flag templates read, so the same templates
    // serve both types. The order must follow the columns of the select in prefixRows, because the
    // struct is filled by position.
    QString band, mode, qsl, lotwqsl, eqsl, cnt;
};

// The rows of the given prefixes, in their order, in one pass over the
// logbook rather than a scan per prefix; a prefix no QSO has any more (deleted
// in the meantime) gets no row.
QVector<Wpx_Dataset> prefixRows(LogModel &log, const QStringList &prefixes)
{
    // rows and found run parallel to prefixes, and byPrefix gives the index into both. The
    // prefixes are expected to be distinct: of two equal ones only the last index stays in the
    // map, and the earlier row would be dropped as not found.
    QVector<Wpx_Dataset> rows(prefixes.size());
    QVector<bool> found(prefixes.size(), false);
    QHash<QString, qsizetype> byPrefix;
    for (qsizetype i = 0; i < prefixes.size(); ++i) {
        rows[i].prefix = prefixes[i];
        byPrefix.insert(prefixes[i], i);
    }
    log.readJob([&](sql::Connection &db) {
        sql::Statement st(db.handle(),
                          QStringLiteral("select prefix, band, mode, qsl, lotwqsl, eqsl, cnt from logbook"));
        if (!st.isValid()) {
            qWarning("Prefix dataset: %s", qPrintable(db.errorMessage()));
            return;
        }
        int rc;
        while ((rc = st.step()) == SQLITE_ROW) {
            const auto it = byPrefix.constFind(st.text(0));
            // This also skips QSOs whose prefix is NULL or was too short for the caller's list.
            if (it == byPrefix.constEnd())
                continue;
            found[*it] = true;
            markWpxFlags(rows[*it], PrefixQso{textAt(st, 1), textAt(st, 2), textAt(st, 3), textAt(st, 4),
                                              textAt(st, 5), textAt(st, 6)});
        }
        // Anything but SQLITE_DONE means the read stopped early. The rows marked up to then are
        // still answered, after the warning.
        if (rc != SQLITE_DONE)
            qWarning("Prefix dataset: %s", qPrintable(db.errorMessage()));
    });
    QVector<Wpx_Dataset> out;
    out.reserve(rows.size());
    for (qsizetype i = 0; i < rows.size(); ++i)
        if (found[i]) {
            // Only rows that are kept get their summary flags, and in the order in which the
            // prefixes came in.
            finishSharedFlags(rows[i]);
            out.append(rows[i]);
        }
    return out;
}

// The flags of a grid row that only it has, beside the shared ones.
template <class Q>
void markGridFlags(Grid_Dataset &g, const Q &q)
{
    // The shared part covers 160m to 6m, QSL and mode; this adds 4m, 2m, 70cm and 23cm. A QSO on
    // any other band still counts for the QSL and mode flags of its grid.
    markSharedFlags(g, q);
    const QString &b = q.band;
    g.m4 |= b == u"4m";
    g.m2 |= b == u"2m";
    g.cm70 |= b == u"70cm";
    g.cm23 |= b == u"23cm";
}

// What a grid row reads of a QSO.
struct GridQso {
    // Filled by position from columns 2 to 6 of the select in gridRows. Columns 0 and 1 are the
    // locator and the user field, which only decide the grid.
    QString band, mode, qsl, lotwqsl, eqsl;
};

// SQLite's lower(): ASCII letters only.
QString asciiLower(QString s)
{
    // s is a copy of the argument, so the caller's text stays as it was. 'A' is 65 and 'a' is 97,
    // hence the 32; letters such as Ä are left alone, unlike with toLower().
    for (QChar &c : s)
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + 32);
    return s;
}

// The rows of the given grids in one pass over the logbook. A QSO belongs to
// a grid when the first n characters of its locator are the grid, or when
// the stored text of the VUCC user field contains it (ASCII letters in either
// case): the same QSOs a query per grid would find, without a scan of the
// whole logbook for every grid.
QVector<Grid_Dataset> gridRows(LogModel &log, const QStringList &grids, int n, const QString &userField)
{
    // rows, lowered and the values of byGrid share one index, so all three must be filled in the
    // same order. Grids must be distinct and not empty: an empty one would be contained in every
    // user text.
    QVector<Grid_Dataset> rows;
    rows.reserve(grids.size());
    QHash<QString, qsizetype> byGrid;
    QList<QString> lowered;  // for the user-field test, in row order
    for (const QString &g : grids) {
        Grid_Dataset row;
        row.grid = g;
        byGrid.insert(g, rows.size());
        rows.append(row);
        lowered.append(asciiLower(g));
    }
    log.readJob([&](sql::Connection &db) {
        // A NULL column stands in when there is no user field. That keeps the column numbers the
        // same, and the test of the second column then never matches.
        const QString user = userField.isEmpty() ? QStringLiteral("NULL") : userField;
        sql::Statement st(db.handle(),
                          QStringLiteral("select locator, %1, band, mode, qsl, lotwqsl, eqsl from logbook").arg(user));
        if (!st.isValid()) {
            qWarning("Grid dataset: %s", qPrintable(db.errorMessage()));
            return;
        }
        // Holds the rows that the current QSO belongs to. Being a set, it lists a row once even
        // where both the locator and the user field name the same grid.
        QSet<qsizetype> hit;
        int rc;
        while ((rc = st.step()) == SQLITE_ROW) {
            hit.clear();
            const QString locator = st.text(0);
            if (!locator.isNull()) {
                // The match is exact in case. With n = 4 the locator "JN58TD" is looked up as
                // "JN58"; a locator shorter than n is looked up whole.
                const auto it = byGrid.constFind(locator.left(n));
                if (it != byGrid.constEnd())
                    hit.insert(*it);
            }
            const QString vucc = st.text(1);
            // This text is searched as stored, without percent decoding. A field holding
            // "JN58,JN59" marks both rows, so one QSO can count for several grids.
            if (!vucc.isNull()) {
                const QString text = asciiLower(vucc);
                for (qsizetype i = 0; i < lowered.size(); ++i)
                    if (text.contains(lowered[i]))
                        hit.insert(i);
            }
            // The other columns are read only for QSOs that belong to some grid.
            if (hit.isEmpty())
                continue;
            const GridQso q{textAt(st, 2), textAt(st, 3), textAt(st, 4), textAt(st, 5), textAt(st, 6)};
            for (qsizetype i : hit)
                markGridFlags(rows[i], q);
        }
        if (rc != SQLITE_DONE)
            qWarning("Grid dataset: %s", qPrintable(db.errorMessage()));
    });
    // Each grid asked for keeps its row, even if no QSO matched or the statement failed; its flags
    // then stay false.
    for (Grid_Dataset &row : rows)
        finishSharedFlags(row);
    return rows;
}

// Synced logbook: three grouped reads over the whole log; a reference missing
// from the list gets its own row named "???" after the listed islands.
void syncedIotaFlags(LogModel &log, QVector<IotaClass> &islands)
{
    // Finds the row or adds one. The returned reference holds only until the next call, which may
    // append and move the rows, so each use below is finished before the following one.
    auto island = [&](const QString &ref) -> IotaClass & {
        for (IotaClass &i : islands)
            if (i.reference == ref)
                return i;
        IotaClass extra;
        extra.reference = ref;
        extra.name = QStringLiteral("???");
        islands.append(extra);
        return islands.last();
    };
    const QString given = QStringLiteral("iota <> '' and iota <> '(null)'");
    log.readJob([&](sql::Connection &db) {
        sql::Statement lotw(db.handle(),
                            QStringLiteral("select distinct iota from logbook where %1 and lotwqsl = 'X'").arg(given));
        while (lotw.isValid() && lotw.step() == SQLITE_ROW) {
            IotaClass &i = island(textAt(lotw, 0));
            i.lotwCfd = i.worked = true;
        }
        // This read takes in each reference that has a QSO, so it settles worked for the whole
        // list. The credit read below can then set credited alone, since its condition only
        // narrows this one.
        sql::Statement paper(db.handle(),
                             QStringLiteral("select distinct iota, qsl from logbook where %1").arg(given));
        while (paper.isValid() && paper.step() == SQLITE_ROW) {
            IotaClass &i = island(textAt(paper, 0));
            i.worked = true;
            // A reference comes once for each different QSL text, so the flag is gathered over
            // several records and must not be assigned.
            i.paperCfd |= isPaper(textAt(paper, 1));
        }
        sql::Statement credit(db.handle(), QStringLiteral("select distinct iota from logbook where %1 and "
                                                          "iotacredits = 'IOTA'")
                                               .arg(given));
        while (credit.isValid() && credit.step() == SQLITE_ROW)
            island(textAt(credit, 0)).credited = true;
    });
}

// Synced logbook: a QSO of any of the three entities counts for the state in
// its state field, Alaska and Hawaii also by entity; "all" reflects every band.
QVector<BandData> syncedUsStateRows(LogModel &log, const QStringList &lines, const QString &filterPart)
{
    // Each row keeps the whole line as its entry and the last two characters as the state code.
    // Nothing may follow the code on a line of the list, or byCode would not find it.
    QVector<BandData> rows;
    for (const QString &line : lines) {
        BandData row;
        row.entry = line;
        row.entry_2 = line.right(2);
        rows.append(row);
    }
    auto byCode = [&](const QString &code) -> BandData * {
        for (BandData &r : rows)
            if (r.entry_2 == code)
                return &r;
        return nullptr;
    };
    // "all" is set before the band is tested, so a QSO on a band outside the grid still makes the
    // state worked.
    auto mark = [](BandData &row, const QString &band) {
        row.setValue(QStringLiteral("all"), 1);
        const qint64 b = MyCommonFucs::band2xBand(band);
        if (isAwardBand(b))
            row.setValue(gridKey(b), 1);
    };
    log.readJob([&](sql::Connection &db) {
        // The parentheses around the three entities are needed: filterPart starts with " and" and
        // would otherwise bind to the last entity only.
        sql::Statement st(db.handle(), QStringLiteral("select distinct band, upper(state) from logbook where "
                                                      "(dxccadif = 110 or dxccadif = 291 or dxccadif = 6)")
                                           + filterPart + QStringLiteral(" order by state"));
        while (st.isValid() && st.step() == SQLITE_ROW) {
            QString code = textAt(st, 1);
            // The District of Columbia has no row of its own and counts for Maryland.
            if (code == u"DC")
                code = QStringLiteral("MD");
            if (BandData *row = byCode(code))
                mark(*row, textAt(st, 0));
        }
        // A second read by entity finds the Alaska and Hawaii QSOs whose state field is empty or
        // holds something else. Cells the first read has set are simply set again.
        for (const auto &[entity, code] : {std::pair{6, "AK"}, std::pair{110, "HI"}}) {
            sql::Statement e(db.handle(), QStringLiteral("select distinct band from logbook where dxccadif = %1")
                                                  .arg(entity)
                                              + filterPart + QStringLiteral(" order by band"));
            while (e.isValid() && e.step() == SQLITE_ROW) {
                if (BandData *row = byCode(QLatin1String(code)))
                    mark(*row, textAt(e, 0));
                else
                    qWarning("Set für %s not found", code);
            }
        }
    });
    return rows;
}

// Synced logbook's VUCC field: capitals, no spaces, every comma-separated
// part long enough, however many there are.
void addSyncedVuccGrids(QStringList &grids, const QString &value, int n)
{
    // With n = 4, "jn58td, jn59, jo" becomes "JN58TD,JN59,JO" and adds JN58 and JN59; JO is too
    // short. Repeated grids are left for the caller to remove.
    QString v = value.toUpper();
    v.remove(QLatin1Char(' '));
    for (const QString &p : v.split(QLatin1Char(',')))
        if (p.size() >= n)
            grids.append(p.left(n));
}

} // namespace

AwardDatasets::AwardDatasets() : AwardDatasets(std::make_shared<LogModel>()) {}

// The DelegateRef is shared with the queued jobs, so a job that ends after this object is gone can
// still look at it.
AwardDatasets::AwardDatasets(std::shared_ptr<LogModel> log)
    : m_log(std::move(log)), m_delegate(std::make_shared<DelegateRef>())
{
}

AwardDatasets::~AwardDatasets() = default;

void AwardDatasets::setDelegate(QObject *owner, LogDelegate *delegate)
{
    // The lock of DelegateRef guards only the ask counters. These two fields are read on the main
    // thread when an answer is delivered, so they have to be set there as well.
    m_delegate->owner = owner;
    m_delegate->delegate = delegate;
}

quint64 AwardDatasets::DelegateRef::ask(const std::string &callback)
{
    std::lock_guard g(lock);
    // Counts each callback name on its own. A new name starts at 0, so its first ask gets number
    // 1.
    return ++asked[callback];
}

bool AwardDatasets::DelegateRef::isLatest(const std::string &callback, quint64 n)
{
    std::lock_guard g(lock);
    // If asks 1 and 2 are open for a callback, the counter stands at 2: answer 1 is dropped and
    // answer 2 passes, in whichever order they finish.
    return asked[callback] == n;
}

// The job must not use this object, only the LogModel it is given. It answers a function that
// holds the finished rows, so the reading stays on the queue and the delegate is called on the
// main thread. callback is kept as a bare pointer until then, so it must be a string literal.
void AwardDatasets::runJob(const char *callback, std::function<Deliver(LogModel &)> job)
{
    // Jobs run side by side on the shared read queue, so a dataset that takes
    // long on a big logbook holds up no other window. Of two asks for the same
    // callback (a filter changed, other computers' changes came in) only the
    // later one is answered, whichever finishes first.
    const quint64 ask = m_delegate->ask(callback);
    LogModel::readQueue().async([log = m_log, ref = m_delegate, callback, ask, job = std::move(job)]() mutable {
        Deliver deliver = job(*log);
        // The delegate is looked at on the main thread, where it lives; the
        // logbook access goes with it, so it ends on the thread that made it.
        platform::runOnMain([ref, callback, ask, deliver = std::move(deliver), log = std::move(log)] {
            // The number is compared at delivery and not when the job ends, so an ask made in
            // between still makes this answer void.
            if (ref->owner && ref->delegate && ref->isLatest(callback, ask))
                deliver(*ref->delegate);
        });
    });
}

// ----- filter conditions -----

QString AwardDatasets::modeFragment(int mode)
{
    // Values other than 1 to 3 set no condition, so QSOs of all modes count, including those
    // without a mode.
    switch (mode) {
    case 1:
        return QStringLiteral(" and (mode='CW' or mode='PCW')");
    case 2:
        return kDataModes;
    case 3:
        return QStringLiteral(" and (mode='SSB' or mode='LSB' or mode='USB' or mode='FM' or mode='AM')");
    default:
        return QString();
    }
}

QString AwardDatasets::qslFragment(int qsl)
{
    switch (qsl) {
    case 1:
        return QStringLiteral(" and (qsl='X' or qsl='R' or qsl='G' or lotwqsl='X')");
    case 2:
        return QStringLiteral(" and (qsl='X' or qsl='R' or qsl='G')");
    case 3:
        return QStringLiteral(" and lotwqsl='X'");
    // This includes 4, the eQSL choice: only qslFragmentWithEqsl knows it, and here it filters
    // nothing.
    default:
        return QString();
    }
}

QString AwardDatasets::qslFragmentWithEqsl(int qsl)
{
    if (qsl == 1)
        return QStringLiteral(" and (qsl='X' or qsl='R' or qsl='G' or lotwqsl='X' or eqsl='X' or eqsl='R')");
    if (qsl == 4)
        return QStringLiteral(" and (eqsl='X' or eqsl='R')");
    // Choices 2 (paper) and 3 (LoTW) are the same with and without eQSL; only 1 and 4 differ.
    return qslFragment(qsl);
}

// The Italian list does not count eQSL, while the Spanish and Japanese lists do.
QString AwardDatasets::qslFragmentItaly(int qsl) { return qslFragment(qsl); }

// ----- the shipped lists -----

std::optional<QStringList> AwardDatasets::usStateLines()
{
    QFile f(QStringLiteral(":/US-States.txt"));
    if (!f.open(QIODevice::ReadOnly)) {
        qWarning("Can't read 'US-States.txt'");
        return std::nullopt;
    }
    QStringList lines;
    // Short lines, such as the empty one after a final line break, are dropped. The rest stay
    // whole, because the callers show the line and take the code from its end.
    for (const QString &line : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n')))
        if (line.size() >= 5)
            lines.append(line);
    return lines;
}

QVector<AwardDivision> AwardDatasets::parseDivisionList(const QString &text)
{
    QVector<AwardDivision> out;
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        const QStringList fields = line.split(QLatin1Char(';'));
        // The first field is the code and the last the name, so of "a;b;c" only a and c are kept.
        // An empty line has a single field and is skipped.
        if (fields.size() >= 2)
            out.append({fields.first(), fields.last()});
    }
    return out;
}

std::optional<QVector<AwardDivision>> AwardDatasets::divisionList(const QString &resourceName)
{
    QFile f(QStringLiteral(":/") + resourceName);
    if (!f.open(QIODevice::ReadOnly)) {
        qWarning("Can't read '%s'", qPrintable(resourceName));
        // No value means the list could not be read, which differs from a list without entries.
        return std::nullopt;
    }
    return parseDivisionList(QString::fromUtf8(f.readAll()));
}

// ----- zones and prefixes -----

void AwardDatasets::makeCqBoolArrayForMode(int mode, int qsl)
{
    // The name is the key under which runJob counts the asks, and it matches the callback called
    // below. Two datasets sharing a name would cancel each other's answers.
    runJob("cqFinished", [mode, qsl](LogModel &log) -> Deliver {
        auto rows = zoneRows(log, QStringLiteral("cq"), 40, mode, qsl);
        return [rows](LogDelegate &d) { d.cqFinished(rows); };
    });
}

void AwardDatasets::makeItuBoolArrayForMode(int mode, int qsl)
{
    runJob("ituFinished", [mode, qsl](LogModel &log) -> Deliver {
        auto rows = zoneRows(log, QStringLiteral("itu"), 80, mode, qsl);
        return [rows](LogDelegate &d) { d.ituFinished(rows); };
    });
}

void AwardDatasets::makePrefixBoolArray()
{
    runJob("wpxFinished_new", [](LogModel &log) -> Deliver {
        QStringList prefixes;
        // Synced logbook: one-character prefixes count too, and the rows come sorted.
        const bool synced = log.isSyncLog();
        log.readJob([&](sql::Connection &db) {
            sql::Statement st(db.handle(), synced ? QStringLiteral("select distinct prefix from logbook order by prefix")
                                                  : QStringLiteral("select distinct prefix from logbook"));
            while (st.isValid() && st.step() == SQLITE_ROW) {
                const QString p = textAt(st, 0);
                // textAt turns a missing prefix into an empty text, which fails either limit, so
                // such QSOs make no row.
                if (p.size() >= (synced ? 1 : 2))
                    prefixes.append(p);
            }
        });
        // The list of prefixes and their flags come from two separate reads, so QSOs may change in
        // between; prefixRows leaves out a prefix that has gone.
        const QVector<Wpx_Dataset> rows = prefixRows(log, prefixes);
        return [rows](LogDelegate &d) { d.wpxFinished_new(rows); };
    });
}

std::optional<Wpx_Dataset> AwardDatasets::makeWpxDataset(const QsoList &qsos)
{
    // All QSOs in the list are expected to share one prefix: the name comes from the first and the
    // others are not compared with it. No QSO, or a first one with a null prefix, gives no value.
    if (qsos.isEmpty() || qsos.first().prefix.isNull())
        return std::nullopt;
    Wpx_Dataset w;
    w.prefix = qsos.first().prefix;
    for (const QsoClass &q : qsos)
        markWpxFlags(w, q);
    finishSharedFlags(w);
    return w;
}

QsoList AwardDatasets::getNilPrefixQs()
{
    // In SQLite length(NULL) is NULL and not 0, so the test for NULL has to stand beside the
    // length test. The marker "(null)" needs its own test too.
    return m_log->getQSOsFromQueryString(
        QStringLiteral("select * from logbook where prefix is null or prefix = '(null)' or length(prefix) < 1"));
}

bool AwardDatasets::updateAllPrefixes(const QsoList &qsos)
{
    // Synced QSOs carry no row id (0): they are found by their UUID.
    const bool synced = m_log->isSyncLog();
    return m_log->writeJob([&](sql::Connection &db) {
        // One transaction around all updates spares SQLite a commit to disk for each QSO.
        db.exec(QStringLiteral("BEGIN TRANSACTION"));
        const QString exe = synced ? QStringLiteral("update logbook set prefix = ? where uuid = ?")
                                   : QStringLiteral("update logbook set prefix = ? where id = ?");
        for (const QsoClass &q : qsos) {
            // The UUID is bound as text without braces, so it finds only rows that store it in
            // that form.
            const QVariant key = synced ? QVariant(q.uuid.toString(QUuid::WithoutBraces)) : QVariant(q.rowid);
            if (!db.exec(exe, {q.prefix, key})) {
                // A failed update is logged and the loop goes on, so the other prefixes are still
                // written by the commit below.
                qWarning("Error while updating all Prefixes in logbook: %s", qPrintable(db.errorMessage()));
                qWarning("Error: %s", qPrintable(db.errorMessage()));
                qWarning("exe: %s", qPrintable(exe));
            }
        }
        db.exec(QStringLiteral("END TRANSACTION"));
    });
}

// ----- states, counties, DOK -----

void AwardDatasets::makeUsStatesBoolArrayForMode(int mode, int qsl)
{
    runJob("wasFinished", [mode, qsl](LogModel &log) -> Deliver {
        // Stays empty if the list of states can't be read; the window still gets its answer.
        QVector<BandData> rows;
        const auto lines = usStateLines();
        if (lines && log.isSyncLog()) {
            rows = syncedUsStateRows(log, *lines, filters(qslFragment(qsl), mode));
        } else if (lines) {
            log.readJob([&](sql::Connection &db) {
                const QString tail = filters(qslFragment(qsl), mode);
                // key is an SQL expression and becomes the first part of the pair. All three sets
                // get the same QSL and mode filter from tail.
                auto read = [&](const QString &key, const QString &entities) {
                    return pairSet(db,
                                   QStringLiteral("select distinct %1, band from logbook where %2").arg(key, entities)
                                       + tail,
                                   "US states dataset");
                };
                // Hawaii and Alaska by entity; the other states (and DC with
                // Maryland) by the state of a QSO of entity 291.
                const QSet<QString> hi = read(QStringLiteral("''"), awardEntityTest(false, {110}));
                // Alaska is settled by the entity alone, so the key column is a constant and only
                // the band varies. The state field of these QSOs is not looked at.
                const QSet<QString> ak = read(QStringLiteral("''"), awardEntityTest(false, {6}));
                const QSet<QString> us = read(QStringLiteral("upper(state)"), awardEntityTest(false, {291}));
                for (const QString &line : *lines) {
                    BandData row;
                    row.entry = line;
                    // Set before markBands, which raises it to 1 at the first worked band.
                    row.setValue(QStringLiteral("all"), 0);
                    const QString code = line.right(2);
                    markBands(
                        row,
                        [&](const QString &band) {
                            if (code == u"HI")
                                return hi.contains(pairKey(QString(), band));
                            if (code == u"AK")
                                return ak.contains(pairKey(QString(), band));
                            if (code == u"MD")
                                return us.contains(pairKey(code, band))
                                       || us.contains(pairKey(QStringLiteral("DC"), band));
                            return us.contains(pairKey(code, band));
                        },
                        true);
                    rows.append(row);
                }
            });
        }
        return [rows](LogDelegate &d) { d.wasFinished(rows); };
    });
}

// Runs on the caller's thread and returns the rows, so the caller waits for the read and no
// delegate is asked.
QVector<BandData> AwardDatasets::makeUsCountiesBoolArrayForMode(int mode, int qsl)
{
    QVector<BandData> rows;
    // Synced logbook: any non-empty county of the entity itself, texts as
    // stored, and every row marked worked in "all".
    const bool synced = m_log->isSyncLog();
    m_log->readJob([&](sql::Connection &db) {
        sql::Statement st(db.handle(),
                          QStringLiteral("select county, band from logbook where %1 and (%2) ")
                                  .arg(synced ? QStringLiteral("county <> '' and county <> '(null)'")
                                              : QStringLiteral("length(county) > 3"),
                                       awardEntityTest(synced, {291, 110, 6}))
                              + filters(qslFragment(qsl), mode)
                              + QStringLiteral(" group by county, band order by county"));
        while (st.isValid() && st.step() == SQLITE_ROW) {
            // The file logbook is percent-decoded before the lookup, so two stored spellings that
            // decode to the same county share one row.
            const QString county = synced ? textAt(st, 0) : percentDecode(textAt(st, 0));
            const QString band = textAt(st, 1);
            // Short texts are dropped for the file logbook only; the synced one keeps any county
            // that is not empty.
            if (!synced && (county.size() < 2 || band.size() < 2))
                continue;
            if (county.isEmpty())
                continue;
            BandData *row = findEntry(rows, county);
            if (!row) {
                BandData r;
                r.entry = county;
                rows.append(r);
                row = &rows.last();
            }
            if (synced)
                row->setValue(QStringLiteral("all"), 1);
            const qint64 b = MyCommonFucs::band2xBand(band);
            // A band outside the grid sets no cell, but the county keeps the row made for it
            // above.
            if (isAwardBand(b))
                row->setValue(gridKey(b), 1);
        }
    });
    return rows;
}

void AwardDatasets::makeDokBoolArrayForMode(int mode, int qsl)
{
    runJob("dokFinished", [mode, qsl](LogModel &log) -> Deliver {
        QVector<BandData> rows;
        const bool synced = log.isSyncLog();
        log.readJob([&](sql::Connection &db) {
            reference::DXCCModel dx;
            sql::Statement st(db.handle(),
                              QStringLiteral("select upper(state), band from logbook where "
                                             "(%1) and state <> '(null)'")
                                      .arg(awardEntityTest(synced, {81, 230}))
                                  + filters(qslFragment(qsl), mode)
                                  + QStringLiteral(" group by upper(state),band order by upper(state)"));
            while (st.isValid() && st.step() == SQLITE_ROW) {
                // SQL has already put the DOK in capitals, so different spellings in upper and
                // lower case fall into one row.
                const QString dok = textAt(st, 0);
                const QString band = textAt(st, 1);
                // Synced logbook: any DOK that is there, whatever its band text.
                if (synced ? dok.isEmpty() : (dok.size() < 2 || band.size() < 2))
                    continue;
                BandData *row = findEntry(rows, dok);
                if (!row) {
                    BandData r;
                    r.entry = dok;
                    // The name is looked up once, when the row is made, and not again for the
                    // DOK's other bands.
                    r.entry_2 = dx.getNameForDok(dok);
                    rows.append(r);
                    row = &rows.last();
                }
                const qint64 b = MyCommonFucs::band2xBand(band);
                // Only worked bands get a value here: "all" is not set, and the other cells stay
                // without one for both kinds of logbook.
                if (isAwardBand(b))
                    row->setValue(gridKey(b), 1);
            }
        });
        return [rows](LogDelegate &d) { d.dokFinished(rows); };
    });
}

// ----- EA, I, JCC -----

void AwardDatasets::makeEABoolArrayForMode(int mode, int qsl)
{
    // The list covers four entities, so a province is found in whichever of them the QSO was made.
    runJob("eaFinished", [mode, qsl](LogModel &log) -> Deliver {
        auto rows = divisionRows(log, QStringLiteral("EA_Provinces_all.txt"),
                                 {281, 21, 29, 32},
                                 qslFragmentWithEqsl(qsl), mode);
        return [rows](LogDelegate &d) { d.eaFinished(rows); };
    });
}

void AwardDatasets::makeIBoolArrayForMode(int mode, int qsl)
{
    runJob("iFinished", [mode, qsl](LogModel &log) -> Deliver {
        auto rows = divisionRows(log, QStringLiteral("I_Provinces_all.txt"),
                                 {248, 225}, qslFragmentItaly(qsl), mode);
        return [rows](LogDelegate &d) { d.iFinished(rows); };
    });
}

void AwardDatasets::makeJccBoolArrayForMode(int mode, int qsl, bool stateOnly)
{
    // The two lists have separate names, so asking for prefectures and cities one after the other
    // does not void the first answer.
    runJob(stateOnly ? "jccStateFinished" : "jccCountyFinished", [mode, qsl, stateOnly](LogModel &log) -> Deliver {
        QVector<BandData> rows;
        const QString column = stateOnly ? QStringLiteral("state") : QStringLiteral("county");
        // Synced logbook: the entity itself, a prefecture on every QSO (the
        // city list too), a short band text still makes its row, no "all".
        const bool synced = log.isSyncLog();
        log.readJob([&](sql::Connection &db) {
            reference::DXCCModel dx;
            // %1 is replaced everywhere it occurs, and %3 adds the prefecture test. For cities in
            // a synced logbook the end reads "length(county) > 0 and length(state) > 0 and state
            // <> '(null)'".
            sql::Statement st(db.handle(),
                              QStringLiteral("select %1, band from logbook where (%2) and length(%1) > 0%3")
                                      .arg(column, awardEntityTest(synced, {339, 177, 192}),
                                           synced ? QStringLiteral(" and length(state) > 0 and state <> '(null)'")
                                                  : QString())
                                  + filters(qslFragmentWithEqsl(qsl), mode)
                                  + QStringLiteral(" group by %1, band order by %1").arg(column));
            while (st.isValid() && st.step() == SQLITE_ROW) {
                const QString code = textAt(st, 0);
                const QString band = textAt(st, 1);
                if (code.isEmpty() || (!synced && band.size() < 2))
                    continue;
                BandData *row = findEntry(rows, code);
                if (!row) {
                    BandData r;
                    r.entry = code;
                    // The code is passed as stored, without a change of case, and the lookup
                    // depends on which of the two columns was read.
                    r.entry_2 = stateOnly ? dx.getNameForJaState(code) : dx.getNameForJaCounty(code);
                    rows.append(r);
                    row = &rows.last();
                }
                const qint64 b = MyCommonFucs::band2xBand(band);
                // For the file logbook "all" means worked on at least one band of the grid, so a
                // QSO on another band leaves it unset.
                if (isAwardBand(b)) {
                    row->setValue(gridKey(b), 1);
                    if (!synced)
                        row->setValue(QStringLiteral("all"), 1);
                }
            }
        });
        if (stateOnly)
            return [rows](LogDelegate &d) { d.jccStateFinished(rows); };
        return [rows](LogDelegate &d) { d.jccCountyFinished(rows); };
    });
}

// ----- grids and IOTA -----

void AwardDatasets::makeGridBoolArrayForFieldsOnly(bool fieldsOnly)
{
    runJob("gridFinished", [fieldsOnly](LogModel &log) -> Deliver {
        // Two characters name a field such as JN, four a square such as JN58.
        const int n = fieldsOnly ? 2 : 4;
        // Only a logbook column name ever goes into the statement.
        QString userField = log.findFieldNameForAdifIdx(17).toLower();
        static const QStringList userColumns = {QStringLiteral("user_1"), QStringLiteral("user_2"),
                                                QStringLiteral("user_3"), QStringLiteral("user_4")};
        // The name goes into the SQL text, where it can't be bound as a value. Any name outside
        // the four columns is cleared, and then only the locator decides.
        if (!userColumns.contains(userField))
            userField.clear();

        QStringList grids;
        // Synced logbook: a locator shorter than the grid adds nothing.
        const bool synced = log.isSyncLog();
        // In a file logbook a two-character locator still gets a row in the list of squares. Both
        // limits keep empty texts out, which the search in gridRows relies on.
        const int minLength = synced ? n : 2;
        const bool opened = log.readJob([&](sql::Connection &db) {
            sql::Statement st(db.handle(), QStringLiteral("select distinct substr(locator, 1, ?) from logbook "
                                                          "where locator <> '(null)'"));
            if (st.isValid() && st.bindInt(1, n))
                while (st.step() == SQLITE_ROW) {
                    const QString g = textAt(st, 0);
                    if (g.size() >= minLength)
                        grids.append(g);
                }
            if (userField.isEmpty())
                return;
            if (synced) {
                sql::Statement us(db.handle(), QStringLiteral("select distinct %1 from logbook where %1 <> '' and "
                                                              "%1 <> '(null)'")
                                                   .arg(userField));
                while (us.isValid() && us.step() == SQLITE_ROW)
                    addSyncedVuccGrids(grids, textAt(us, 0), n);
                return;
            }
            // The shortest list of two squares, such as "JN58,JN59", has nine characters, hence
            // more than 8.
            sql::Statement us(db.handle(),
                              QStringLiteral("select %1 from logbook where length(%1) > 8").arg(userField));
            while (us.isValid() && us.step() == SQLITE_ROW) {
                const QString value = percentDecode(textAt(us, 0));
                if (value.isNull())
                    continue;
                const QStringList parts = value.split(QLatin1Char(','));
                // ADIF gives the VUCC grids as two or four squares, for a station on a line or a
                // corner. Other counts are ignored here.
                if (parts.size() != 2 && parts.size() != 4)
                    continue;
                // Each part must be a full square even when only fields are wanted; it is cut to n
                // afterwards, so "jn58" adds JN or JN58.
                for (const QString &p : parts)
                    if (p.size() >= 4)
                        grids.append(p.toUpper().left(n));
            }
        });
        QVector<Grid_Dataset> rows;
        if (opened) {
            // The same grid can come from the locator and from the user field. gridRows maps each
            // grid to a single row, so repeats have to go first.
            grids.removeDuplicates();
            // Grids that differ only in case compare equal; the stable sort leaves them in the
            // order in which they were found.
            QCollator collator;
            collator.setCaseSensitivity(Qt::CaseInsensitive);
            std::stable_sort(grids.begin(), grids.end(),
                             [&](const QString &a, const QString &b) { return collator.compare(a, b) < 0; });
            rows = gridRows(log, grids, n, userField);
        }
        // Also after a failed open: the window waits for this answer to enable its menus.
        return [rows](LogDelegate &d) { d.gridFinished(rows); };
    });
}

Grid_Dataset AwardDatasets::makeGridDataset(const QString &grid, const QsoList &qsos)
{
    // The caller chooses the QSOs: they are not checked against the grid, and an empty list gives
    // a row without flags.
    Grid_Dataset g;
    g.grid = grid;
    for (const QsoClass &q : qsos)
        markGridFlags(g, q);
    finishSharedFlags(g);
    return g;
}

void AwardDatasets::gelAllIotaArray()
{
    runJob("iotaFinished", [](LogModel &log) -> Deliver {
        QVector<IotaClass> islands;
        {
            // The block ends dx before the logbook is read; from here on only the copied list of
            // islands is needed.
            reference::DXCCModel dx;
            islands = dx.getAllIotaArray();
        }
        if (log.isSyncLog()) {
            syncedIotaFlags(log, islands);
            return [islands](LogDelegate &d) { d.iotaFinished(islands); };
        }
        // One grouped pass over the logbook rather than a scan per island;
        // references compare exactly, as stored.
        QHash<QString, QList<qsizetype>> byReference;
        // Keeps a list of indexes, so a reference that stands more than once in the island list
        // has all its rows marked.
        for (qsizetype i = 0; i < islands.size(); ++i)
            byReference[islands[i].reference].append(i);
        log.readJob([&](sql::Connection &db) {
            sql::Statement st(db.handle(), QStringLiteral("select distinct iota, qsl, lotwqsl, iotacredits "
                                                          "from logbook where iota <> '' and iota <> '(null)'"));
            if (!st.isValid()) {
                qWarning("IOTA dataset: %s", qPrintable(db.errorMessage()));
                return;
            }
            while (st.step() == SQLITE_ROW) {
                // Here a reference that is not in the island list is passed over, where the synced
                // branch would add a row for it.
                const auto it = byReference.constFind(st.text(0));
                if (it == byReference.constEnd())
                    continue;
                for (qsizetype i : *it) {
                    IotaClass &island = islands[i];
                    // The select already leaves out QSOs without a reference, so any record that
                    // gets here means the island was worked. The other flags are gathered over its
                    // different QSL, LoTW and credit texts.
                    island.worked = true;
                    island.paperCfd |= isPaper(textAt(st, 1));
                    island.lotwCfd |= textAt(st, 2) == u"X";
                    island.credited |= textAt(st, 3) == u"IOTA";
                }
            }
        });
        return [islands](LogDelegate &d) { d.iotaFinished(islands); };
    });
}

} // namespace tvk::logbook
