// Worked/confirmed questions, station history and the lookups of the windows.
#include <QCoreApplication>
#include <QDebug>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <memory>

#include "common/MyCommonFucs.h"
#include "logbook/DateTVK.h"
#include "logbook/DbGate.h"
#include "logbook/LogAnswerInternal.h"
#include "logbook/LogModel.h"
#include "logbook/LogbookFile.h"
#include "logbook/PercentCoding.h"
#include "platform/Queues.h"
#include "platform/UserDefaults.h"

namespace tvk::logbook {

using namespace answers;
using common::MyCommonFucs;
using common::OneDxSpotClass;

namespace {

// What a question wants to know: worked at all, confirmed in either way, confirmed through LoTW,
// or confirmed on paper. The same four values drive the letter tests on cached strings and the SQL
// conditions on QSO rows, so both have to keep the same meaning.
enum class Kind { Wkd, Cfd, Lotw, Paper };

// In the status strings X stands for paper and LoTW together, L for LoTW alone, P for paper alone
// and W for worked without confirmation. An L therefore counts for Wkd, Cfd and Lotw but not for
// Paper; a dot counts for none of them.
bool counts(QChar c, Kind k)
{
    switch (k) {
    case Kind::Wkd: return c == u'W' || c == u'P' || c == u'L' || c == u'X';
    case Kind::Cfd: return c == u'P' || c == u'L' || c == u'X';
    case Kind::Lotw: return c == u'L' || c == u'X';
    case Kind::Paper: return c == u'P' || c == u'X';
    }
    return false;
}

// One matching letter is enough; an empty text gives false.
bool anyCounts(QStringView text, Kind k)
{
    for (QChar c : text)
        if (counts(c, k))
            return true;
    return false;
}

// The fragment starts with " and ", so it may only follow a where clause that already has a
// condition. Worked needs no extra condition because the row's existence is the answer. No
// fragment carries a parameter, so the order of bound values stays as the caller set it.
QString statusCondition(Kind k)
{
    switch (k) {
    case Kind::Wkd: return QString();
    case Kind::Cfd: return QStringLiteral(" and ") + QLatin1String(kCfd);
    case Kind::Lotw: return QStringLiteral(" and ") + QLatin1String(kLotwCfd);
    case Kind::Paper: return QStringLiteral(" and ") + QLatin1String(kPaperCfd);
    }
    return QString();
}

// Mode condition of the station questions.
QString stationMode(qint64 xMode)
{
    switch (xMode) {
    case 1: return QStringLiteral(" and mode='CW'");
    case 2: return QStringLiteral(" and mode NOT IN ('SSB','FM','AM','CW')");
    case 3: return QStringLiteral(" and mode IN ('SSB','FM','AM')");
    default: return QString();
    }
}

} // namespace

// In the process time zone: the zone the logbook's times are stored in (UTC
// unless "UseLocalTimeZone"), so that "this year" matches the stored texts.
QDateTime LogModel::now() const
{
    // A fixed time, once set, replaces the clock; it is converted to local time just like the real
    // one.
    return (m_fixedNow.isValid() ? m_fixedNow : QDateTime::currentDateTimeUtc()).toLocalTime();
}

// Returns the stored answer for this logbook, statement and values, or computes and stores it.
// Answers live only as long as the write generation they were read under, so any write that raises
// the generation makes them stale together.
QVariant LogModel::cachedAnswer(const QString &statement, const QVariantList &values,
                                const std::function<QVariant()> &compute)
{
    // The separator character keeps neighbouring parts apart: without it the values "a","bc" and
    // "ab","c" would form the same key. The path is included so that answers from one logbook file
    // are not taken for another's.
    QString key = m_path + QChar(0x1f) + statement;
    for (const QVariant &v : values)
        key += QChar(0x1f) + v.toString();
    // If a write lands while compute runs, the answer stays tagged with the old generation and the
    // next caller throws it away. Taken after the read, an outdated answer could pass as current.
    const quint64 generation = writeGeneration();  // taken before the read
    {
        std::lock_guard g(m_answerLock);
        // The size limit empties the whole cache instead of evicting single entries. m_dxStrings
        // is guarded by the same generation, so it has to be cleared at the same moment.
        if (m_answerGeneration != generation || m_answers.size() > 20000) {
            m_answers.clear();
            m_dxStrings.clear();
            m_answerGeneration = generation;
        }
        const auto it = m_answers.constFind(key);
        if (it != m_answers.constEnd())
            return *it;
    }
    // The lock is not held during the read, so other threads can still fetch cached answers. Two
    // threads may compute the same answer at once; the second insert merely replaces the first.
    const QVariant answer = compute();
    std::lock_guard g(m_answerLock);
    // Another thread may have moved the cache to a newer generation meanwhile; then this answer is
    // returned to the caller but not stored.
    if (m_answerGeneration == generation)
        m_answers.insert(key, answer);
    return answer;
}

// True as soon as the statement yields a row, whatever the row holds. The result goes through
// cachedAnswer, so a repeated question costs no read until the logbook is written to.
bool LogModel::exists(const QString &statement, const QVariantList &values)
{
    return cachedAnswer(statement, values, [&] {
               bool found = false;
               // The statements ask for one row at most.
               quickQuery(statement, values, [&](sqlite3_stmt *) { found = true; });
               return QVariant(found);
           })
        .toBool();
}

// Not cached, unlike exists: each call reads the logbook. Without a row the result is 0.
qint64 LogModel::countOf(const QString &statement, const QVariantList &values)
{
    qint64 n = 0;
    quickQuery(statement, values, [&](sqlite3_stmt *st) { n = sqlite3_column_int64(st, 0); });
    return n;
}

// ----- entity, band, mode, band-and-mode (from the cached strings) -----

namespace {
// Joins all groups into one text of 55 characters: 12 bands and 60m give 13 groups of three
// letters with blanks between them (51), then a blank and the satellite group (4 more). modeQ
// relies on this spacing of four.
QString combined55(LogModel &log, qint64 adif)
{
    return log.getDxInfoStringWith60m(adif) + QLatin1Char(' ') + log.getDxInfoStringSatOnly(adif);
}

// Blanks and dots never count, so the joined string can be scanned as a whole without looking at
// group borders.
bool entityQ(LogModel &log, qint64 adif, Kind k) { return anyCounts(combined55(log, adif), k); }

// The 4m band has no group in the status strings, so its QSOs are read and judged one by one. For
// Wkd the first QSO already decides; with no QSO the answer is false.
bool fourM(LogModel &log, qint64 adif, Kind k)
{
    const QsoList list = log.getAll4mQsDForDx(adif);
    for (const auto &q : list) {
        const bool p = isPaper(q.qsl), l = isLotw(q.lotwqsl);
        if (k == Kind::Wkd || (k == Kind::Cfd && (p || l)) || (k == Kind::Lotw && l) || (k == Kind::Paper && p))
            return true;
    }
    return false;
}

// Cuts the three letters of one band out of the entity's string and accepts any of its modes.
// Satellite spots use the satellite group whatever their band number, except for band 21, which is
// handled first.
bool bandQ(LogModel &log, const OneDxSpotClass &s, Kind k)
{
    // This has to come before the range tests below, where 21 would end in the last branch and be
    // answered true.
    if (s.xBand == 21)
        return fourM(log, s.adif, k);
    // Each band takes four places, three letters and a blank: band 3 starts at (3-1)*4 = 8 and its
    // group is characters 8 to 10. A band number with no group is answered true, so it never shows
    // up as something still needed.
    QString group;
    if (s.isSat)
        group = log.getDxInfoStringSatOnly(s.adif);
    else if (s.xBand >= 1 && s.xBand <= 12)
        group = log.getDxInfoString(s.adif, false).mid(int((s.xBand - 1) * 4), 3);
    else if (s.xBand == 20)
        group = log.getDxInfoString60mOnly(s.adif);
    else
        return true;
    return anyCounts(group, k);
}

// Looks at one mode across every band, 60m and satellites included. A spot with no known mode
// (below 1) is answered true, while a mode above 3 is answered false.
bool modeQ(LogModel &log, const OneDxSpotClass &s, Kind k)
{
    if (s.xMode < 1)
        return true;
    const QString info = combined55(log, s.adif);
    // The size test guards the fixed positions read below, the highest of which is 54.
    if (info.size() < 55 || s.xMode > 3)
        return false;
    // There are 14 groups, four places apart. For mode 3 the positions are 2, 6, 10 and so on up
    // to 2+4*13 = 54, the last character of the string.
    for (int i = 0; i < 14; ++i)
        if (counts(info[int(s.xMode - 1) + 4 * i], k))
            return true;
    return false;
}

// Tests the single letter for the spot's band and mode. A spot whose mode or band has no place in
// the strings is answered true.
bool bandModeQ(LogModel &log, const OneDxSpotClass &s, Kind k)
{
    if (s.xMode < 1 || s.xMode > 3)
        return true;
    const int m = int(s.xMode - 1);
    // Here 60m is tested before the satellite flag, the reverse of bandQ, so a spot with both is
    // answered from the 60m group. The size tests keep a short or empty group from being indexed
    // past its end.
    if (s.xBand == 20) {
        const QString g = log.getDxInfoString60mOnly(s.adif);
        return g.size() > m && counts(g[m], k);
    }
    if (s.isSat) {
        const QString g = log.getDxInfoStringSatOnly(s.adif);
        return g.size() > m && counts(g[m], k);
    }
    if (s.xBand < 1 || s.xBand > 12)
        return true;
    const QString main = log.getDxInfoString(s.adif, false);
    // Twelve groups of three letters and eleven blanks make 47 characters; band 12 with mode 3
    // reads the last one, 11*4+2 = 46.
    if (main.size() < 47)
        return false;
    // Band 5 with mode 2 gives (5-1)*4+1 = 17, the middle letter of the fifth group.
    return counts(main[int((s.xBand - 1) * 4) + m], k);
}
} // namespace

// The sixteen methods from here on only choose the question and the Kind; the answers come from
// the cached entity strings, apart from the 4m band, which is read from QSOs.
bool LogModel::dxWkd(qint64 adif) { return entityQ(*this, adif, Kind::Wkd); }
bool LogModel::dxCfd(qint64 adif) { return entityQ(*this, adif, Kind::Cfd); }
bool LogModel::dxCfdLotw(qint64 adif) { return entityQ(*this, adif, Kind::Lotw); }
bool LogModel::dxCfdPaper(qint64 adif) { return entityQ(*this, adif, Kind::Paper); }
bool LogModel::bandWkd(const OneDxSpotClass &s) { return bandQ(*this, s, Kind::Wkd); }
bool LogModel::bandCfd(const OneDxSpotClass &s) { return bandQ(*this, s, Kind::Cfd); }
bool LogModel::bandCfdLotw(const OneDxSpotClass &s) { return bandQ(*this, s, Kind::Lotw); }
bool LogModel::bandCfdPaper(const OneDxSpotClass &s) { return bandQ(*this, s, Kind::Paper); }
bool LogModel::modeWkd(const OneDxSpotClass &s) { return modeQ(*this, s, Kind::Wkd); }
bool LogModel::modeCfd(const OneDxSpotClass &s) { return modeQ(*this, s, Kind::Cfd); }
bool LogModel::modeCfdLotw(const OneDxSpotClass &s) { return modeQ(*this, s, Kind::Lotw); }
bool LogModel::modeCfdPaper(const OneDxSpotClass &s) { return modeQ(*this, s, Kind::Paper); }
bool LogModel::bandModeWkd(const OneDxSpotClass &s) { return bandModeQ(*this, s, Kind::Wkd); }
bool LogModel::bandModeCfd(const OneDxSpotClass &s) { return bandModeQ(*this, s, Kind::Cfd); }
bool LogModel::bandModeCfdLotw(const OneDxSpotClass &s) { return bandModeQ(*this, s, Kind::Lotw); }
bool LogModel::bandModeCfdPaper(const OneDxSpotClass &s) { return bandModeQ(*this, s, Kind::Paper); }

// ----- questions answered from QSOs -----

QsoList LogModel::getAll4mQsDForDx(qint64 adif)
{
    // Synced logbook: the entity number itself, so invalid QSOs are left out.
    if (m_isSyncLog)
        return getQSOsFromQueryString(QStringLiteral("select * from logbook where band='4m' and dxccadif=?"), {adif});
    // A logbook file marks an invalid QSO by a negative entity number, so both signs are asked for
    // and the sign of the argument does not matter.
    const qint64 n = std::abs(adif);
    return getQSOsFromQueryString(QStringLiteral("select * from logbook where band='4m' and dxccadif IN (?,?)"), {n, -n});
}

namespace {
// Builds a statement with two parameters, the callsign first and the band second; callers must
// bind them in that order. Mode and status are added as fixed text, so each combination is a
// statement of its own in the answer cache.
QString stationQuery(const OneDxSpotClass &s, Kind k)
{
    return QStringLiteral("select 1 from logbook where callsign=? and band=?") + stationMode(s.xMode) + statusCondition(k)
           + QStringLiteral(" limit 1");
}
} // namespace

bool LogModel::stnWkdBefore(const OneDxSpotClass &s) { return exists(stationQuery(s, Kind::Wkd), {s.bareCall(), s.band}); }
bool LogModel::stnCfdBefore(const OneDxSpotClass &s) { return exists(stationQuery(s, Kind::Cfd), {s.bareCall(), s.band}); }
bool LogModel::stnCfdBeforeLotw(const OneDxSpotClass &s)
{
    return exists(stationQuery(s, Kind::Lotw), {s.bareCall(), s.band});
}
bool LogModel::stnCfdBeforePaper(const OneDxSpotClass &s)
{
    return exists(stationQuery(s, Kind::Paper), {s.bareCall(), s.band});
}

// Gives the stored time text of the newest QSO with this call on the band and in the spot's mode
// group, or an empty text when there is none. Sorting the text sorts by time because the year
// comes first and the fields have fixed widths.
QString LogModel::getLastQsoDateFor(const OneDxSpotClass &s)
{
    QString date;
    readJob([&](sql::Connection &db) {
        eachRow(db,
                QStringLiteral("select datetime from logbook where callsign=? and band=?") + stationMode(s.xMode)
                    + QStringLiteral(" order by datetime desc limit 1"),
                {s.bareCall(), s.band}, [&](const sql::Statement &st) { date = st.text(0); });
    });
    return date;
}

// Looks for a DXCC credit instead of a confirmation; the credits text is searched ignoring case,
// and the credit may stand anywhere among others.
bool LogModel::bandVfd(const OneDxSpotClass &s)
{
    return exists(QStringLiteral("select 1 from logbook where dxccadif=? and band=? and instr(upper(credits),'DXCC')>0"),
                  {s.adif, s.band});
}

// Asks for a DXCC credit in the spot's mode group on any band. These lists also name PCW, LSB and
// USB, which stationMode does not, and every xMode other than 1 and 3 falls into the last group.
bool LogModel::modeVfd(const OneDxSpotClass &s)
{
    QString mode;
    if (s.xMode == 1)
        mode = QStringLiteral("mode IN ('CW','PCW')");
    else if (s.xMode == 3)
        mode = QStringLiteral("mode IN ('SSB','LSB','USB','FM','AM')");
    else
        mode = QStringLiteral("mode NOT IN ('CW','PCW','SSB','LSB','USB','FM','AM')");
    return exists(QStringLiteral("select 1 from logbook where dxccadif=? and %1 and instr(upper(credits),'DXCC')>0").arg(mode),
                  {s.adif});
}

namespace {
// Shared by the eight CQ zone questions. It asks through the function handed in, which leads to
// the log's cached exists. A spot without a zone (below 1) is answered true and costs no read.
bool cqQ(LogModel &log, const OneDxSpotClass &s, Kind k, bool withBand,
         const std::function<bool(const QString &, const QVariantList &)> &exists)
{
    if (s.dxCQ < 1)
        return true;
    // Synced logbook: the zone's number, whatever its text looks like.
    QVariantList v{log.isSyncLog() ? QVariant(s.dxCQ) : QVariant(QString::number(s.dxCQ))};
    QString q = log.isSyncLog() ? QStringLiteral("select 1 from logbook where cast(cq as integer)=?")
                                : QStringLiteral("select 1 from logbook where cq=?");
    // The band's mark and value are added together, after those of the zone, because values are
    // bound by position.
    if (withBand) {
        q += QStringLiteral(" and band=?");
        v << s.band;
    }
    return exists(q + statusCondition(k) + QStringLiteral(" limit 1"), v);
}

// Shared by the eight state questions. States are looked up within a group of entities: 230 stands
// alone, while every other entity number is searched in 291, 6 and 110 together. On band 20 the
// answer is true without a read.
bool stateQ(const OneDxSpotClass &s, Kind k, bool withBand, bool synced,
            const std::function<bool(const QString &, const QVariantList &)> &exists)
{
    if (s.xBand == 20)
        return true;
    QString q = s.adif == 230 ? QStringLiteral("select 1 from logbook where dxccadif=230")
                              : QStringLiteral("select 1 from logbook where dxccadif IN (291,6,110)");
    // Synced logbook: the spot's state is matched ignoring case as well.
    q += synced ? QStringLiteral(" and upper(state)=upper(?)") : QStringLiteral(" and upper(state)=?");
    QVariantList v{s.state.isNull() ? QString(QLatin1String("")) : s.state};
    if (withBand) {
        q += QStringLiteral(" and band=?");
        v << s.band;
    }
    return exists(q + statusCondition(k) + QStringLiteral(" limit 1"), v);
}
} // namespace

// Wraps the member function exists so that the free functions above can call it for this object.
// The lambda holds only this and is used up within the call, so it cannot outlive the log. The
// macro is undefined after its last use.
#define TVK_EXISTS [this](const QString &q, const QVariantList &v) { return exists(q, v); }
bool LogModel::cqWkd(const OneDxSpotClass &s) { return cqQ(*this, s, Kind::Wkd, false, TVK_EXISTS); }
bool LogModel::cqCfd(const OneDxSpotClass &s) { return cqQ(*this, s, Kind::Cfd, false, TVK_EXISTS); }
bool LogModel::cqCfdPaper(const OneDxSpotClass &s) { return cqQ(*this, s, Kind::Paper, false, TVK_EXISTS); }
bool LogModel::cqCfdLotw(const OneDxSpotClass &s) { return cqQ(*this, s, Kind::Lotw, false, TVK_EXISTS); }
bool LogModel::cqBandWkd(const OneDxSpotClass &s) { return cqQ(*this, s, Kind::Wkd, true, TVK_EXISTS); }
bool LogModel::cqBandCfd(const OneDxSpotClass &s) { return cqQ(*this, s, Kind::Cfd, true, TVK_EXISTS); }
bool LogModel::cqBandCfdPaper(const OneDxSpotClass &s) { return cqQ(*this, s, Kind::Paper, true, TVK_EXISTS); }
bool LogModel::cqBandCfdLotw(const OneDxSpotClass &s) { return cqQ(*this, s, Kind::Lotw, true, TVK_EXISTS); }
bool LogModel::stateWkd(const OneDxSpotClass &s) { return stateQ(s, Kind::Wkd, false, m_isSyncLog, TVK_EXISTS); }
bool LogModel::stateCfd(const OneDxSpotClass &s) { return stateQ(s, Kind::Cfd, false, m_isSyncLog, TVK_EXISTS); }
bool LogModel::stateCfdPaper(const OneDxSpotClass &s) { return stateQ(s, Kind::Paper, false, m_isSyncLog, TVK_EXISTS); }
bool LogModel::stateCfdLotw(const OneDxSpotClass &s) { return stateQ(s, Kind::Lotw, false, m_isSyncLog, TVK_EXISTS); }
bool LogModel::stateBandWkd(const OneDxSpotClass &s) { return stateQ(s, Kind::Wkd, true, m_isSyncLog, TVK_EXISTS); }
bool LogModel::stateBandCfd(const OneDxSpotClass &s) { return stateQ(s, Kind::Cfd, true, m_isSyncLog, TVK_EXISTS); }
bool LogModel::stateBandCfdPaper(const OneDxSpotClass &s) { return stateQ(s, Kind::Paper, true, m_isSyncLog, TVK_EXISTS); }
bool LogModel::stateBandCfdLotw(const OneDxSpotClass &s) { return stateQ(s, Kind::Lotw, true, m_isSyncLog, TVK_EXISTS); }
#undef TVK_EXISTS

// Synced logbook: the reference ignoring case, and a credit alone is no confirmation.
namespace {
QString iotaMatchFor(bool synced)
{
    return synced ? QStringLiteral("upper(iota)=upper(?)") : QStringLiteral("iota=?");
}
} // namespace
// A reference has exactly six characters, as in "EU-005"; any other length is answered false
// before the logbook is touched. The other three IOTA questions keep the same rule.
bool LogModel::iotaWkd(const QString &iota)
{
    return iota.size() == 6 && exists(QStringLiteral("select id from logbook where %1 limit 1").arg(iotaMatchFor(m_isSyncLog)), {iota});
}
bool LogModel::iotaCfd(const QString &iota)
{
    // The brackets are needed because "and" binds tighter than "or" in SQL: without them any
    // confirmed QSO would match, whatever its reference.
    const QString cfd = m_isSyncLog ? QString(QLatin1String(kCfd)) : QStringLiteral("(iotacredits='IOTA' or %1)").arg(QLatin1String(kCfd));
    return iota.size() == 6
           && exists(QStringLiteral("select id from logbook where %1 and %2 limit 1").arg(iotaMatchFor(m_isSyncLog), cfd), {iota});
}
bool LogModel::iotaCfdLoTW(const QString &iota)
{
    return iota.size() == 6
           && exists(QStringLiteral("select id from logbook where %1 and %2 limit 1").arg(iotaMatchFor(m_isSyncLog), QLatin1String(kLotwCfd)),
                     {iota});
}
bool LogModel::iotaCfdPaper(const QString &iota)
{
    return iota.size() == 6
           && exists(QStringLiteral("select id from logbook where %1 and %2 limit 1").arg(iotaMatchFor(m_isSyncLog), QLatin1String(kPaperCfd)),
                     {iota});
}

// Asks whether the entity was worked in the current year. Spots on band 20 are answered true at
// once, so they never count as needed.
bool LogModel::dxWkdForMarathon(const OneDxSpotClass &s)
{
    if (s.xBand == 20)
        return true;
    // Synced logbook: no entity is never worked.
    if (s.adif == 0)
        return !m_isSyncLog;
    // Both signs are asked for, so a QSO stored with a negative entity number counts as well.
    const qint64 n = std::abs(s.adif);
    // The year's limits are bound values and so part of the cache key: after New Year the question
    // has a new key and last year's answer is not reused.
    const QVariantList range = yearRange(QString::number(now().date().year()));
    // The unary plus keeps SQLite from using an index on dxccadif for this term, which leaves the
    // time range to steer the search.
    return exists(QStringLiteral("select 1 from logbook where +dxccadif IN (?,?) and datetime>=? and datetime<=? limit 1"),
                  QVariantList{n, -n} + range);
}

// The zone is compared as decimal text here, in contrast to cqQ, which uses its integer value in a
// synced logbook.
bool LogModel::cqWkdForMarathon(const OneDxSpotClass &s)
{
    if (s.xBand == 20)
        return true;
    // Synced logbook: no zone is never worked.
    if (s.dxCQ < 1)
        return !m_isSyncLog;
    const QVariantList range = yearRange(QString::number(now().date().year()));
    return exists(QStringLiteral("select 1 from logbook where cq=? and datetime>=? and datetime<=? limit 1"),
                  QVariantList{QString::number(s.dxCQ)} + range);
}

// ----- station history -----

QsoList LogModel::getlastQSOs(int choice)
{
    const int year = now().date().year();
    switch (choice) {
    case 1: return getQSOsFromQueryString(QStringLiteral("select * from logbook order by datetime desc limit 2500"));
    case 2:
    case 3:
        // Times are compared as text. In 2024, choice 3 asks for rows from "2023-01-01 00:00:00"
        // on, which takes in both years.
        return getQSOsFromQueryString(QStringLiteral("select * from logbook where datetime>=? order by datetime desc"),
                                      {QStringLiteral("%1-01-01 00:00:00").arg(choice == 2 ? year : year - 1)});
    case 4: return getQSOsFromQueryString(QStringLiteral("select * from logbook order by datetime"));
    default: return getQSOsFromQueryString(QStringLiteral("select * from logbook order by datetime desc limit 500"));
    }
}

// The receiver must not be null: the callback runs only while the guarded pointer still points to
// it.
void LogModel::getLastQsInBg(int choice, QObject *receiver, std::function<void(const QsoList &)> getLogFinished)
{
    if (!getLogFinished)
        return;
    // The job reads through a logbook object of its own and hands the list
    // over with a queued call: nothing here ever waits for the main thread,
    // and neither this object nor the receiver has to outlive the job.
    const bool synced = m_isSyncLog;
    // Everything the job needs is copied here, on the caller's side; inside the job this may
    // already be gone.
    const QString path = m_path;
    const QDateTime fixedNow = m_fixedNow;
    QPointer<QObject> target(receiver);
    readQueue().async([choice, synced, path, fixedNow, target, fn = std::move(getLogFinished)] {
        QsoList list;
        // With neither a synced logbook nor a path nothing is read, but the empty list is still
        // handed over so that the receiver is not left waiting.
        if (synced || !path.isEmpty()) {
            std::unique_ptr<LogModel> model = synced ? std::make_unique<LogModel>() : std::make_unique<LogModel>(path);
            model->setNowForTesting(fixedNow);
            list = model->getlastQSOs(choice);
        }
        QCoreApplication *app = QCoreApplication::instance();
        if (!app)
            return;  // the program is ending
        // The call is queued to the application object, not the receiver, so the job never touches
        // the receiver. Whether it still exists is tested only on arrival, in the application's
        // thread.
        QMetaObject::invokeMethod(
            app,
            [target, fn, list] {
                if (target)
                    fn(list);
            },
            Qt::QueuedConnection);
    });
}

namespace {
// The rows of the logbook, from the smallest index.
qint64 countOfRows(sql::Connection &db)
{
    // A failed count gives 0. In searchQsos that turns off reading through the call index and
    // leaves the work to the pass over the table.
    sql::Statement st;
    return st.prepare(db.handle(), QStringLiteral("select count() from logbook")) && st.step() == SQLITE_ROW ? st.int64(0)
                                                                                                          : 0;
}
} // namespace

// Runs in the calling thread and reports pages through onPage as rows are found. A search for part
// of a call first tries the call index; a search without one, or with many hits, reads the table
// in slices. Unless it is cancelled, it ends with exactly one call whose second argument is true.
void LogModel::searchQsos(const QsoSearch &search, const std::atomic_bool &cancelled, const SearchPage &onPage)
{
    const int styleIndex = int(platform::UserDefaults::standard().integerForKey(QStringLiteral("UsedLogdateStyleIdx")));
    const QLocale locale = QLocale::system();
    QsoList page;
    // A first page of zero or less would never be a sensible limit, so at least one row is asked
    // for.
    int pageSize = std::max(1, search.firstPage);
    bool sentOne = false;
    QElapsedTimer sinceStart;
    sinceStart.start();
    // Hands over what has gathered and starts a new list. After the first page the size can only
    // grow: with firstPage 50 and pageSize 1000 the second page waits for 1000 rows, unless the
    // search ends before.
    auto send = [&] {
        onPage(page, false);
        page = QsoList();
        pageSize = std::max(pageSize, search.pageSize);
        sentOne = true;
    };
    auto keep = [&](const QsoClass &q) {
        if (search.matches && !search.matches(q))
            return;
        // The clock is looked at only when a row is kept. If 7 of 50 rows are there when 30 ms
        // have passed, those 7 go out; from then on only the size decides.
        page.append(q);
        // The first rows are shown soon even when the first page fills slowly.
        if (page.size() >= pageSize || (!sentOne && sinceStart.elapsed() >= 30))
            send();
    };
    // One reader serves all rows, so the date style and locale are looked up once per search and
    // not once per row.
    QsoRowReader reader(styleIndex, locale, m_isSyncLog);
    QsoClass scratch;
    // The calls asked for, as stored (those left for the pass).
    QSet<QByteArray> calls;
    bool passNeeded = false;
    readJob([&](sql::Connection &db) {
        // False means cancelled, and the caller then stops at once; the end of the rows gives
        // true.
        auto readRows = [&](sql::Statement &st) {
            while (st.step() == SQLITE_ROW) {
                if (cancelled.load(std::memory_order_relaxed))
                    return false;
                // The object is reused for every row; without this reset a value of the previous
                // QSO could remain in a field the reader leaves alone.
                scratch = QsoClass();
                reader.readInto(st, scratch);
                keep(scratch);
            }
            return true;
        };
        // The calls asked for: the call index alone finds them. While their
        // rows are few, each call's rows are read through the index as soon
        // as the call is found; once they are many, the rest come from one
        // pass over the table.
        const QString &needle = search.callContains;
        if (!needle.isEmpty()) {
            const qint64 allRows = countOfRows(db);
            qint64 callRows = 0;
            bool byIndex = true;
            sql::Statement ofCall;
            if (!ofCall.prepare(db.handle(), QStringLiteral("select * from logbook where callsign = ? order by id desc")))
                return;
            // SQLite's LIKE ignores the case of ASCII letters alone: it narrows
            // the calls down for an ASCII text; the text's own rule decides.
            bool ascii = true;
            for (QChar c : needle)
                ascii = ascii && c.unicode() < 128;
            // The backslash has to be replaced first, or those added for % and _ would be doubled
            // in turn. The text "A_1%" becomes "A\_1\%" and is then matched literally.
            QString like = needle;
            like.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
                .replace(QLatin1Char('%'), QStringLiteral("\\%"))
                .replace(QLatin1Char('_'), QStringLiteral("\\_"));
            sql::Statement st;
            // One row per distinct call with its number of QSOs, so the text is tested once per
            // call and not once per QSO. For other than ASCII text all calls are listed and the
            // test below does the choosing.
            if (!st.prepare(db.handle(), ascii ? QStringLiteral("select callsign, count() from logbook where callsign "
                                                                "like ? escape '\\' group by callsign")
                                               : QStringLiteral("select callsign, count() from logbook group by callsign")))
                return;
            // The second form of the statement has no parameter to bind.
            if (ascii)
                st.bindText(1, QLatin1Char('%') + like + QLatin1Char('%'));
            int rc;
            while ((rc = st.step()) == SQLITE_ROW) {
                if (cancelled.load(std::memory_order_relaxed))
                    return;
                const auto *p = reinterpret_cast<const char *>(sqlite3_column_text(st.handle(), 0));
                if (!p)
                    continue;
                // The stored bytes are kept beside the decoded text because the pass compares raw
                // bytes and so need not decode each row's call.
                const QByteArray raw(p, sqlite3_column_bytes(st.handle(), 0));
                // The reader's rule: "(null)" stands for no call.
                const QString call = raw == "(null)" ? QString() : QString::fromUtf8(raw);
                if (!call.contains(needle, Qt::CaseInsensitive))
                    continue;
                // The count runs over all matching calls so far. In a log of 8000 rows, calls with
                // 900 rows in all are read by index (7200 < 8000); a next one with 150 makes
                // 1050*8 = 8400, and this call and all later ones are left for the pass.
                callRows += st.int64(1);
                byIndex = byIndex && callRows * 8 < allRows;
                if (!byIndex) {
                    // Only calls not yet read go into the set. Rows delivered through the index
                    // are therefore not delivered again by the pass.
                    calls.insert(raw);
                    continue;
                }
                // A statement that has been stepped must be reset before SQLite accepts new
                // values. raw stays in scope until readRows has finished with it.
                ofCall.reset();
                ofCall.bindStaticUtf8(1, raw.constData(), int(raw.size()));
                if (!readRows(ofCall))
                    return;
            }
            // With no call left over the index has already delivered every match, so the pass is
            // skipped.
            if (rc != SQLITE_DONE || calls.isEmpty())
                return;
        }
        // Reached when no call was asked for, so that every row is a candidate, or when calls are
        // left in the set.
        passNeeded = true;
    });
    // The pass: newest rows first, in short reads, so that a write waiting
    // for the logbook (a QSO saved meanwhile) waits for one of them only.
    constexpr int kRowsPerRead = 5000;
    // Each read continues below the last id seen, so no row comes twice and QSOs added between two
    // reads, with higher ids, do not shift the position.
    qint64 below = std::numeric_limits<qint64>::max();
    for (bool more = passNeeded; more && !cancelled.load();) {
        more = false;
        readJob([&](sql::Connection &db) {
            sql::Statement st;
            if (!st.prepare(db.handle(), QStringLiteral("select * from logbook where id < ? order by id desc limit ?")))
                return;
            st.bindInt(1, below);
            st.bindInt(2, kRowsPerRead);
            int rc, rows = 0;
            while ((rc = st.step()) == SQLITE_ROW) {
                if (cancelled.load(std::memory_order_relaxed))
                    return;
                // Rows are counted, and below is moved on, before the call filter. If skipped rows
                // were left out, a full read would look short and the pass would end too early.
                ++rows;
                below = st.int64(0);
                if (!calls.isEmpty()) {
                    // Columns are taken by position, id at 0 and the call at 3, so this depends on
                    // the column order of the logbook table.
                    const auto *p = reinterpret_cast<const char *>(sqlite3_column_text(st.handle(), 3));
                    // fromRawData does not copy; the bytes are valid only until the next step,
                    // which is enough for this lookup. Rows of other calls are dropped before a
                    // QSO is built from them.
                    if (!p || !calls.contains(QByteArray::fromRawData(p, sqlite3_column_bytes(st.handle(), 3))))
                        continue;
                }
                scratch = QsoClass();
                reader.readInto(st, scratch);
                keep(scratch);
            }
            if (rc != SQLITE_DONE)
                qWarning("After Query Error: %s", qPrintable(db.errorMessage()));
            // A full read means there may be more: 12000 rows take reads of 5000, 5000 and 2000.
            // After exactly 10000 rows a third, empty read ends the loop. A cancelled read leaves
            // more false.
            more = rc == SQLITE_DONE && rows == kRowsPerRead;
        });
    }
    // The last page may be empty; it is sent all the same because the receiver learns from it that
    // the search is over.
    if (!cancelled.load())
        onPage(page, true);
}

// Returns the flag with which the caller cancels by setting it to true. Dropping the returned
// pointer does not stop the search, since the job holds a share of its own. Without onPage no job
// is started.
std::shared_ptr<std::atomic_bool> LogModel::searchQsosInBg(QsoSearch search, QObject *receiver, SearchPage onPage)
{
    auto cancelled = std::make_shared<std::atomic_bool>(false);
    if (!onPage)
        return cancelled;
    // As getLastQsInBg: a logbook object of the job's own, pages handed over
    // with queued calls; a cancelled search's pages are dropped on arrival too.
    const bool synced = m_isSyncLog;
    const QString path = m_path;
    QPointer<QObject> target(receiver);
    readQueue().async([search = std::move(search), synced, path, target, cancelled, fn = std::move(onPage)] {
        // The flag is tested before queuing and again on arrival, as the caller may cancel while a
        // page is on its way. Page and callback are copied into the queued call because hand and
        // its references end with the job.
        auto hand = [&](const QsoList &page, bool done) {
            QCoreApplication *app = QCoreApplication::instance();
            if (!app || cancelled->load())
                return;
            QMetaObject::invokeMethod(
                app,
                [target, fn, cancelled, page, done] {
                    if (target && !cancelled->load())
                        fn(page, done);
                },
                Qt::QueuedConnection);
        };
        // Without a logbook the receiver still gets one empty page marked as the last.
        if (!synced && path.isEmpty()) {
            hand({}, true);
            return;
        }
        std::unique_ptr<LogModel> model = synced ? std::make_unique<LogModel>() : std::make_unique<LogModel>(path);
        model->searchQsos(search, *cancelled, hand);
    });
    return cancelled;
}

namespace {
// Makes a second object for the same logbook with the same fixed time, so that year-dependent
// questions give the same answers there.
std::unique_ptr<LogModel> twinOf(bool synced, const QString &path, const QDateTime &fixedNow)
{
    std::unique_ptr<LogModel> model = synced ? std::make_unique<LogModel>() : std::make_unique<LogModel>(path);
    model->setNowForTesting(fixedNow);
    return model;
}
} // namespace

// The caller owns the new object; it shares no state with this one through this call beyond the
// copied settings.
std::unique_ptr<LogModel> LogModel::twin() const { return twinOf(m_isSyncLog, m_path, m_fixedNow); }

bool LogModel::anotherProgramHolds() const
{
    // The synced store's database is ours alone.
    return !m_isSyncLog && anotherProgramHoldsFile(m_path);
}

// Runs read on the background queue with a logbook object of the job's own, then done in the
// application's thread. read must not keep a reference to that object, which is destroyed as soon
// as read returns. With no logbook, read is skipped and done gets an empty list.
void LogModel::readQsosInBg(std::function<QsoList(LogModel &)> read, QObject *receiver,
                            std::function<void(const QsoList &)> done)
{
    if (!read || !done)
        return;
    const bool synced = m_isSyncLog;
    const QString path = m_path;
    const QDateTime fixedNow = m_fixedNow;
    QPointer<QObject> target(receiver);
    readQueue().async([read = std::move(read), done = std::move(done), synced, path, fixedNow, target] {
        QsoList list;
        if (synced || !path.isEmpty())
            list = read(*twinOf(synced, path, fixedNow));
        QCoreApplication *app = QCoreApplication::instance();
        if (!app)
            return;
        QMetaObject::invokeMethod(
            app,
            [target, done, list] {
                if (target)
                    done(list);
            },
            Qt::QueuedConnection);
    });
}

void LogModel::readSettingsInBg(std::function<QVariant(LogModel &)> read, QObject *receiver,
                                std::function<void(const QVariant &)> done)
{
    if (!read || !done)
        return;
    readThenInBg(receiver, [read = std::move(read), done = std::move(done)](LogModel &log) -> std::function<void()> {
        // The value is read while this lambda is being created, which happens on the read queue;
        // only done(value) is left for the main thread. Calling read inside the body would move
        // the reading there.
        return [done, value = read(log)] { done(value); };
    });
}

// Runs read on the background queue and then, on the main thread, the function it returned; that
// may be empty if nothing is left to do. Neither part runs its result once the receiver is gone.
// held is called, also on the main thread, when the job has to wait for another program.
void LogModel::readThenInBg(QObject *receiver, ReadThen read, std::function<void()> held)
{
    if (!read)
        return;
    const bool synced = m_isSyncLog;
    const QString path = m_path;
    const QDateTime fixedNow = m_fixedNow;
    QPointer<QObject> target(receiver);
    // The guarded pointer is tested only on the main thread. The job needs to know earlier, during
    // its wait, that the receiver is gone, hence a separate atomic flag, shared so that it
    // outlives both sides.
    auto gone = std::make_shared<std::atomic_bool>(false);
    if (receiver)
        QObject::connect(receiver, &QObject::destroyed, [gone] { gone->store(true); });
    readQueue().async([read = std::move(read), held = std::move(held), synced, path, fixedNow, target, gone] {
        // No file in use: the reads answer as for an empty logbook.
        const std::unique_ptr<LogModel> log =
            synced || !path.isEmpty() ? twinOf(synced, path, fixedNow) : std::make_unique<LogModel>();
        // The queued call gets its own copy of held, since the job may have ended before the main
        // thread runs it.
        const auto tell = [&held, target] {
            if (held)
                platform::runOnMain([held, target] {
                    if (target)
                        held();
                });
        };
        // False means the receiver has gone, so there is nobody left to read for.
        if (!log->waitWhileAnotherProgramHolds([gone] { return gone->load(); }, tell))
            return;
        std::function<void()> then = read(*log);
        platform::runOnMain([target, then = std::move(then)] {
            if (target && then)
                then();
        });
    });
}

// Blocks the calling thread, so it belongs on a background queue. It asks every 50 ms and gives up
// after 60 seconds. The result is false only when moot says so; after a timeout it is true and the
// caller goes on reading. moot must be callable, held may be empty.
bool LogModel::waitWhileAnotherProgramHolds(const std::function<bool()> &moot, const std::function<void()> &held)
{
    giveUpWaitingWhen(moot);
    QElapsedTimer waited;
    waited.start();
    bool told = false;
    // moot is asked first, so an abandoned wait ends without another look at the file. For a
    // synced logbook the last test is false at once and there is no wait.
    while (!moot() && waited.elapsed() < 60000 && anotherProgramHolds()) {
        if (!told && held)
            held();
        // Keeps held to a single call, however long the wait lasts.
        told = true;
        QThread::msleep(50);
    }
    return !moot();
}

void LogModel::readOwnStationInBg(QObject *receiver, std::function<void(const OwnStation &)> done)
{
    if (!done)
        return;
    // The settings path carries a single QVariant, so call and locator travel as a list of two.
    // The locator is normalized on the background side; the order here must match value(0) and
    // value(1) below.
    readSettingsInBg(
        [](LogModel &log) {
            const QHash<QString, QString> v =
                log.readPrefsForEntries({QStringLiteral("mycall"), QStringLiteral("mylocator")});
            return QVariant(QStringList{v.value(QStringLiteral("mycall")),
                                        common::MyCommonFucs::normalizedLocator(v.value(QStringLiteral("mylocator")))});
        },
        receiver,
        [done = std::move(done)](const QVariant &value) {
            const QStringList v = value.toStringList();
            done(OwnStation{v.value(0), v.value(1)});
        });
}

// Gathers what earlier QSOs with the call say about the station. Each field is filled
// independently, so name and locator may come from different QSOs.
QsoClass LogModel::getInfoForStation(const QString &call)
{
    QsoClass result;
    auto &d = platform::UserDefaults::standard();
    struct Field {
        const char *key;
        QString QsoClass::*member;
    };
    // Pairs each setting with the member it switches on, so a further field needs only a new line
    // here. The keys are looked up exactly as written, including the small m in
    // PrevQsoInfomanager.
    static const Field fields[] = {
        {"PrevQsoInfoName", &QsoClass::name},       {"PrevQsoInfoQth", &QsoClass::qth},
        {"PrevQsoInfoLocator", &QsoClass::locator}, {"PrevQsoInfoIota", &QsoClass::iota},
        {"PrevQsoInfomanager", &QsoClass::manager}, {"PrevQsoInfoState", &QsoClass::state},
        {"PrevQsoInfoNote", &QsoClass::note},       {"PrevQsoInfoUser_1", &QsoClass::user_1},
        {"PrevQsoInfoUser_2", &QsoClass::user_2},   {"PrevQsoInfoUser_3", &QsoClass::user_3},
        {"PrevQsoInfoUser_4", &QsoClass::user_4}};
    // The switches are read once up front instead of once for each QSO.
    bool on[std::size(fields)];
    for (size_t i = 0; i < std::size(fields); ++i)
        on[i] = d.boolForKey(QLatin1String(fields[i].key));
    // Later entries of the list overwrite earlier ones, so the order given by getAllQSOsWith
    // decides which QSO supplies a field. Values shorter than two characters are passed over and
    // leave an earlier value in place.
    for (const QsoClass &q : getAllQSOsWith(call))
        for (size_t i = 0; i < std::size(fields); ++i)
            if (on[i] && (q.*fields[i].member).size() >= 2)
                result.*fields[i].member = q.*fields[i].member;
    return result;
}

namespace {
// One distinct combination of band, mode, confirmation and satellite length among a call's QSOs,
// already turned into numbers and flags.
struct CallRow {
    qint64 xBand, xMode;
    bool paper, lotw;
    int satLen;
};

// Grouping lets SQLite fold hundreds of equal QSOs into a few rows, which is enough because only
// the combinations matter. The column numbers used below follow the select list.
QList<CallRow> callRows(LogModel &log, const QString &call)
{
    QList<CallRow> rows;
    static const QString q = QStringLiteral("select band, mode, qsl, lotwqsl, %1 from logbook where callsign=? "
                                            "group by band, mode, qsl, lotwqsl, %1")
                                 .arg(QLatin1String(kSatLen));
    // The stored text "(null)" is treated as no value.
    auto text = [](sqlite3_stmt *st, int col) {
        const auto *p = reinterpret_cast<const char *>(sqlite3_column_text(st, col));
        const QString t = p ? QString::fromUtf8(p, sqlite3_column_bytes(st, col)) : QString();
        return t == u"(null)" ? QString() : t;
    };
    log.quickQuery(q, {call}, [&](sqlite3_stmt *st) {
        rows.append({MyCommonFucs::band2xBand(text(st, 0)), MyCommonFucs::mode2xMode(text(st, 1)),
                     isPaper(text(st, 2)), isLotw(text(st, 3)), int(sqlite3_column_int64(st, 4))});
    });
    return rows;
}

// Marks each row's place in a string laid out like the entity strings: band 2 with mode 3 goes to
// (2-1)*4+3-1 = 6. Rows with a satLen above 2 belong to the satellite group and are left out, as
// are bands and modes without a place.
QString callMain(const QList<CallRow> &rows)
{
    QString s = LogModel::emptyMainString();
    for (const auto &r : rows)
        if (r.satLen <= 2 && r.xBand >= 1 && r.xBand <= 12 && r.xMode >= 1 && r.xMode <= 3)
            applyLetter(s[int((r.xBand - 1) * 4 + r.xMode - 1)], r.paper, r.lotw);
    return s;
}
} // namespace

QString LogModel::makeCallsignInfoString(const QString &call) { return callMain(callRows(*this, call)); }

QString LogModel::makeCallsignInfoString60m(const QString &call)
{
    const auto rows = callRows(*this, call);
    // The leading blank makes the mode number itself the index, 1 to 3, and serves as the
    // separator once the group is inserted.
    QString g = QStringLiteral(" ...");
    for (const auto &r : rows)
        if (r.xBand == 20 && r.satLen <= 2 && r.xMode >= 1 && r.xMode <= 3)
            applyLetter(g[int(r.xMode)], r.paper, r.lotw);
    const QString main = callMain(rows);
    // The first 7 characters are the groups of bands 1 and 2 with the blank between them. The 60m
    // group goes in after them, and the rest starts with its own blank, so 47 characters become
    // 51.
    return main.left(7) + g + main.mid(7);
}

// Only the mode matters here; satellite QSOs on all bands share the three letters.
QString LogModel::makeCallsignInfoStringSat(const QString &call)
{
    QString g = QStringLiteral("...");
    for (const auto &r : callRows(*this, call))
        if (r.satLen > 2 && r.xMode >= 1 && r.xMode <= 3)
            applyLetter(g[int(r.xMode - 1)], r.paper, r.lotw);
    return g;
}

qint64 LogModel::numberOfQSOsWithCallsign(const QString &call)
{
    return countOf(QStringLiteral("select count(*) from logbook where callsign=?"), {call});
}

// ----- lookups -----

QsoList LogModel::getQSOsFromDXCC(qint64 adif)
{
    // The number -999 asks for every QSO with a negative entity number, whatever the entity. Any
    // other number is searched with both signs.
    if (adif == -999)
        return getQSOsFromQueryString(QStringLiteral("select * from logbook where dxccadif<0 order by datetime desc"));
    const qint64 n = std::abs(adif);
    return getQSOsFromQueryString(
        QStringLiteral("select * from logbook where dxccadif IN (?,?) order by datetime desc"), {n, -n});
}

QsoList LogModel::getAllQSOsWith(const QString &call)
{
    // Synced logbook: newest first.
    return getQSOsFromQueryString(m_isSyncLog ? QStringLiteral("select * from logbook where callsign=? order by datetime desc")
                                              : QStringLiteral("select * from logbook where callsign=? order by datetime"),
                                  {call});
}

QsoList LogModel::getQsosWithPrefix(const QString &prefix)
{
    return getQSOsFromQueryString(QStringLiteral("select * from logbook where prefix=?"), {prefix});
}
QsoList LogModel::getQsosWithCq(const QString &cq)
{
    return getQSOsFromQueryString(QStringLiteral("select * from logbook where cq=?"), {cq});
}
QsoList LogModel::getQsosWithItu(const QString &itu)
{
    return getQSOsFromQueryString(QStringLiteral("select * from logbook where itu=?"), {itu});
}
QsoList LogModel::getQsosWithIota(const QString &iota)
{
    return getQSOsFromQueryString(QStringLiteral("select * from logbook where iota=?"), {iota});
}
// A logbook file stores the county percent-encoded, so the asked text has to be encoded the same
// way before the two can be equal.
QsoList LogModel::getQsosWithCounty(const QString &county)
{
    // Synced logbook: the county as it is (nothing is percent-encoded there).
    return getQSOsFromQueryString(QStringLiteral("select * from logbook where county=?"),
                                  {m_isSyncLog ? county : percentEncode(county)});
}
QsoList LogModel::getQsosWithGun(const QString &gun)
{
    // Synced logbook: the entity number exactly, so an invalid operation does not count.
    return getQSOsFromQueryString(
        m_isSyncLog ? QStringLiteral("select * from logbook where county=? and dxccadif IN (339,177,192)")
                    : QStringLiteral("select * from logbook where county=? and dxccadif IN (339,-339,177,-177,192,-192)"),
        {gun});
}

QsoList LogModel::getQsosWithState(const QString &state, const QList<qint64> &adifs)
{
    // Without entities there is nothing to search in, so no statement is built.
    if (adifs.isEmpty())
        return {};
    QString marks;
    // The state comes first because its mark does. For the entities 291, 6 and 110 the marks
    // become "?,?,?" and four values are bound.
    QVariantList values{state};
    for (qint64 a : adifs) {
        marks += marks.isEmpty() ? QStringLiteral("?") : QStringLiteral(",?");
        values << a;
    }
    // Synced logbook: the state ignoring case on both sides.
    return getQSOsFromQueryString(
        (m_isSyncLog ? QStringLiteral("select * from logbook where upper(state)=upper(?) and dxccadif IN (%1)")
                     : QStringLiteral("select * from logbook where upper(state)=? and dxccadif IN (%1)"))
            .arg(marks),
        values);
}

namespace {
// The user field mapped to "vucc_grids"; only user_1..user_4 ever reach a statement.
QString vuccField(LogModel &log)
{
    const QString f = log.findFieldNameForAdifIdx(17);
    // A column name cannot be bound as a value and has to be pasted into the statement, so only
    // these four names are let through. An empty result tells callers to leave the field out.
    static const QStringList allowed = {QStringLiteral("user_1"), QStringLiteral("user_2"), QStringLiteral("user_3"),
                                        QStringLiteral("user_4")};
    return allowed.contains(f) ? f : QString();
}
} // namespace

// Finds the grid as the beginning of the locator ("JO62" matches "JO62QM") or anywhere in the user
// field that holds a list of grids, if one is mapped.
QsoList LogModel::getQsosWithGrid(const QString &grid)
{
    const QString field = vuccField(*this);
    QString q = QStringLiteral("select * from logbook where substr(locator,1,?)=?");
    QVariantList v{qint64(grid.size()), grid};
    if (!field.isEmpty()) {
        q += QStringLiteral(" or upper(%1) like ? escape '\\'").arg(field);
        // The order matters: the grid is encoded as the field is stored, and escaped last, so that
        // percent signs from the encoding are matched literally and not as wildcards.
        v << QStringLiteral("%") + escapeLike((m_isSyncLog ? grid : percentEncode(grid)).toUpper()) + QStringLiteral("%");
    }
    return getQSOsFromQueryString(q, v);
}

// The comparison is strict: a QSO at exactly the given time is not included.
QsoList LogModel::getQsosAfter(const QDateTime &date)
{
    // Synced logbook: oldest first.
    return getQSOsFromQueryString(m_isSyncLog ? QStringLiteral("select * from logbook where datetime>? order by datetime")
                                              : QStringLiteral("select * from logbook where datetime>?"),
                                  {sqlDateTime(date)});
}

// yearRange supplies the two time values, so it must be appended after the prefix.
QsoList LogModel::getQsosWithDxcc(const QString &prefix, const QString &year)
{
    return getQSOsFromQueryString(QStringLiteral("select * from logbook where dxcc=? and datetime>=? and datetime<=?"),
                                  QVariantList{prefix} + yearRange(year));
}

QsoList LogModel::getQsosWithCq(qint64 zone, const QString &year)
{
    // Synced logbook: the zone by the integer value of its text ("05" is zone 5).
    if (m_isSyncLog)
        return getQSOsFromQueryString(
            QStringLiteral("select * from logbook where cast(cq as integer)=? and datetime>=? and datetime<=?"),
            QVariantList{zone} + yearRange(year));
    return getQSOsFromQueryString(QStringLiteral("select * from logbook where cq=? and datetime>=? and datetime<=?"),
                                  QVariantList{QString::number(zone)} + yearRange(year));
}

QsoList LogModel::getQsosForYear(const QString &year)
{
    return getQSOsFromQueryString(QStringLiteral("select * from logbook where datetime>=? and datetime<=?"),
                                  yearRange(year));
}

QsoList LogModel::getQsosOnBand(const QString &band)
{
    return getQSOsFromQueryString(QStringLiteral("select * from logbook where band=?"), {band});
}

// Takes the newest QSO that has a locator, which need not be the newest QSO with the call. The
// result is empty if none has one.
QString LogModel::getLocatorFromLog(const QString &call)
{
    QString loc = QLatin1String("");
    readJob([&](sql::Connection &db) {
        eachRow(db,
                // Synced logbook: only locators of 4 characters or more count.
                m_isSyncLog ? QStringLiteral("select locator from logbook where callsign=? and length(locator)>=4 "
                                             "and locator!='(null)' order by datetime desc limit 1")
                            : QStringLiteral("select locator from logbook where callsign=? and locator IS NOT NULL and "
                                             "locator!='' and locator!='(null)' order by datetime desc limit 1"),
                {call}, [&](const sql::Statement &st) { loc = st.text(0); });
    });
    return loc;
}

namespace {
// Rows whose time begins with a digit: a row stored without a time ("(null)",
// empty) or with a damaged one must not make the log start in year 0.
constexpr char kDatedRow[] = "datetime >= '0' and datetime < ':'";

// Reads the digits up to the first other character: "2023-05-17 10:00:00" gives 2023, and a text
// without leading digits gives 0. Stopping above 1000000 keeps a long run of digits from
// overflowing.
qint64 leadingYear(const QString &text)
{
    qint64 n = 0;
    for (QChar c : text) {
        if (!c.isDigit())
            break;
        n = n * 10 + c.digitValue();
        if (n > 1000000)
            break;
    }
    return n;
}
} // namespace

// The smallest text is the earliest time. The lower limit of kDatedRow matters most here, since
// "(null)" sorts before the digits and would otherwise be the minimum.
qint64 LogModel::getYearOfFirstQso()
{
    QString t;
    readJob([&](sql::Connection &db) {
        eachRow(db, QStringLiteral("select min(datetime) from logbook where %1").arg(QLatin1String(kDatedRow)), {},
                [&](const sql::Statement &st) { t = st.text(0); });
    });
    return leadingYear(t);
}

// Here the upper limit matters: ":" follows "9" in ASCII, so a text beginning with a letter cannot
// become the maximum.
qint64 LogModel::getYearOfLastQso()
{
    QString t;
    readJob([&](sql::Connection &db) {
        eachRow(db, QStringLiteral("select max(datetime) from logbook where %1").arg(QLatin1String(kDatedRow)), {},
                [&](const sql::Statement &st) { t = st.text(0); });
    });
    return leadingYear(t);
}

QDateTime LogModel::getLatestQsoDate()
{
    QString t;
    readJob([&](sql::Connection &db) {
        eachRow(db, QStringLiteral("select max(datetime) from logbook where %1").arg(QLatin1String(kDatedRow)), {},
                [&](const sql::Statement &st) { t = st.text(0); });
    });
    const QDateTime d = dateFromSqlDateTime(t);
    // Callers always get a valid time: if no dated QSO is found or its text cannot be read, it is
    // the present moment.
    return d.isValid() ? d : QDateTime::currentDateTime();
}

// A logbook file goes by the highest id, so a QSO entered later with an old date still counts as
// the last one. An empty logbook gives nullopt.
std::optional<QsoClass> LogModel::getLastLoggedQSO()
{
    // Synced logbook: the QSO with the latest time, not the last one stored.
    const QsoList l = getQSOsFromQueryString(m_isSyncLog ? QStringLiteral("select * from logbook order by datetime desc limit 1")
                                                         : QStringLiteral("select * from logbook order by id desc limit 1"));
    if (l.isEmpty())
        return std::nullopt;
    return l.first();
}

// Finds the fragment anywhere in the call. It is escaped so that a typed % or _ stands for itself;
// each call is listed once, in alphabetical order.
QStringList LogModel::getSimilarCallsigns(const QString &fragment)
{
    QStringList calls;
    readJob([&](sql::Connection &db) {
        eachRow(db,
                QStringLiteral("select distinct callsign from logbook where callsign like ? escape '\\' order by callsign"),
                {QStringLiteral("%") + escapeLike(fragment) + QStringLiteral("%")},
                [&](const sql::Statement &st) { calls << textAt(st, 0); });
    });
    return calls;
}

namespace {
// The order of the tests matters: both confirmations must be checked before either one alone. A
// dash means no QSO at all, W one or more without confirmation.
QString statusLetter(bool any, bool paper, bool lotw)
{
    if (!any)
        return QStringLiteral("-");
    if (paper && lotw)
        return QStringLiteral("X");
    if (lotw)
        return QStringLiteral("L");
    if (paper)
        return QStringLiteral("P");
    return QStringLiteral("W");
}
} // namespace

// Judges a grid square by its first four characters, so "jo62qm" is looked up as "JO62%" on the
// given band. Shorter locators give a dash without a read.
QString LogModel::getLocatorStatus(const QString &locator, const QString &band)
{
    if (locator.size() < 4)
        return QStringLiteral("-");
    const QString grid = locator.left(4).toUpper();
    const QString field = vuccField(*this);
    // The bracket opened here keeps both locator conditions under the band; without it the "or"
    // would bring in QSOs of other bands. It is closed after the optional second part.
    QString q = QStringLiteral("select qsl, lotwqsl from logbook where band=? and (upper(locator) like ? escape '\\'");
    QVariantList v{band, escapeLike(grid) + QStringLiteral("%")};
    if (!field.isEmpty()) {
        q += QStringLiteral(" or upper(%1) like ? escape '\\'").arg(field);
        v << QStringLiteral("%") + escapeLike(percentEncode(grid)) + QStringLiteral("%");
    }
    q += QLatin1Char(')');
    // The flags add up over all rows: paper from one QSO and LoTW from another together give X.
    bool any = false, paper = false, lotw = false;
    readJob([&](sql::Connection &db) {
        eachRow(db, q, v, [&](const sql::Statement &st) {
            any = true;
            paper = paper || isPaper(st.text(0));
            lotw = lotw || isLotw(st.text(1));
        });
    });
    return statusLetter(any, paper, lotw);
}

// References of any length other than six give a dash at once; otherwise the flags are gathered
// over all matching QSOs as in getLocatorStatus.
QString LogModel::getIotaStatus(const QString &iota)
{
    if (iota.size() != 6)
        return QStringLiteral("-");
    bool any = false, paper = false, lotw = false;
    readJob([&](sql::Connection &db) {
        // Synced logbook: the reference ignoring case.
        eachRow(db,
                m_isSyncLog ? QStringLiteral("select qsl, lotwqsl from logbook where upper(iota)=upper(?)")
                            : QStringLiteral("select qsl, lotwqsl from logbook where iota=?"),
                {iota},
                [&](const sql::Statement &st) {
                    any = true;
                    paper = paper || isPaper(st.text(0));
                    lotw = lotw || isLotw(st.text(1));
                });
    });
    return statusLetter(any, paper, lotw);
}

bool LogModel::checkIfLogAvailable()
{
    if (m_isSyncLog)
        return true;
    // The job itself does nothing; only readJob's own result matters, whether it could run a job
    // on the logbook.
    return readJob([](sql::Connection &) {});
}

} // namespace tvk::logbook
