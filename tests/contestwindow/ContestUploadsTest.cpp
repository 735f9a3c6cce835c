// Which contest QSOs go to Club Log and LoTW, the ADIF text they get, the
// menu titles, and which QSOs a finished TQSL run marks.
#include <gtest/gtest.h>

#include <QRegularExpression>

#include "adif/Adif.h"
#include "contest/store/ContestStoreTestSupport.h"
#include "contestwindow/ContestUploads.h"

using namespace tvk::contest;

namespace {

// Builds contest QSOs in memory, passes them to the free functions that choose, format and mark
// uploads, and compares the results with fixed expectations. A chosen list is reduced to its
// callsigns, so one comparison checks both which QSOs are in it and their order. ADIF text is
// searched for tags instead of being parsed. The tests share this station name and the helpers
// below, but no changing state.
const QString kHere = QStringLiteral("shack-pc");

// The minute places the QSO in time and also gives its row id, so QSOs of one list need different
// minutes. Left-out marks stay empty, as for a QSO not yet uploaded.
C_QsoClass uploadQso(const QString &call, int minute, const QString &station, const QString &clublog = {},
                     const QString &lotw = {})
{
    C_QsoClass q = tvk::test::contestQso(call, QStringLiteral("20m"), QStringLiteral("CW"), minute);
    q.rowid = minute + 1;
    q.station = station;
    q.clublog = clublog;
    q.lotw = lotw;
    return q;
}

// The header carries the time it was made: compared without it.
QString withoutStamp(QString text)
{
    // The match stops before the carriage return, so the line break and all that follows are still
    // compared. A text without the tag comes back unchanged.
    return text.replace(QRegularExpression(QStringLiteral("<CREATED_TIMESTAMP:15>[^\\r]*")), QStringLiteral("<STAMP>"));
}

QStringList calls(const C_QsoList &qsos)
{
    QStringList out;
    for (const C_QsoClass &q : qsos)
        out << q.callsign;
    return out;
}

} // namespace

TEST(ContestUploadChoice, NewQsosOfThisStationOrTheSelection)
{
    // Out of time order on purpose: uploads go oldest first.
    const C_QsoList all = {
        uploadQso(QStringLiteral("QQ1C"), 30, kHere),
        uploadQso(QStringLiteral("QQ1A"), 10, kHere),
        uploadQso(QStringLiteral("QQ1B"), 20, QStringLiteral("other-pc")),
        uploadQso(QStringLiteral("QQ1D"), 40, kHere, QStringLiteral("X"), QStringLiteral("S")),
        uploadQso(QStringLiteral("QQ1E"), 50, kHere, QStringLiteral("W"), QStringLiteral("X")),
        uploadQso(QStringLiteral("QQ1F"), 60, kHere, QString(), QStringLiteral("W")),
        // A host name that differs only in case is another station.
        uploadQso(QStringLiteral("QQ1G"), 70, QStringLiteral("SHACK-PC")),
    };
    // QQ1D drops out for its X, QQ1B and QQ1G for their station. QQ1E stays because W does not
    // count as uploaded, and minute 10 puts QQ1A before QQ1C.
    EXPECT_EQ(calls(contestQsosForClublog(all, {}, kHere)),
              (QStringList{QStringLiteral("QQ1A"), QStringLiteral("QQ1C"), QStringLiteral("QQ1E"), QStringLiteral("QQ1F")}));
    // LoTW has its own mark: both S (QQ1D) and X (QQ1E) keep a QSO out, while W (QQ1F) lets it
    // through.
    EXPECT_EQ(calls(contestQsosForLotw(all, {}, kHere)),
              (QStringList{QStringLiteral("QQ1A"), QStringLiteral("QQ1C"), QStringLiteral("QQ1F")}));
    // A selection goes as it is, whoever logged it and whatever its marks.
    const C_QsoList selected = {all[3], all[2]};
    // Selected as QQ1D, QQ1B but expected as QQ1B, QQ1D: a selection skips the filters, yet is
    // still sorted by time, minute 20 before 40.
    for (const C_QsoList &chosen : {contestQsosForClublog(all, selected, kHere), contestQsosForLotw(all, selected, kHere)})
        EXPECT_EQ(calls(chosen), (QStringList{QStringLiteral("QQ1B"), QStringLiteral("QQ1D")}));
    EXPECT_TRUE(contestQsosForLotw({}, {}, kHere).isEmpty());

    EXPECT_EQ(clublogUploadTitle(false), QStringLiteral("Upload new QSOs from this station to Club Log"));
    EXPECT_EQ(clublogUploadTitle(true), QStringLiteral("Upload selected QSOs to Club Log"));
    EXPECT_EQ(lotwUploadTitle(false), QStringLiteral("Upload new QSOs from this station to LoTW"));
    EXPECT_EQ(lotwUploadTitle(true), QStringLiteral("Upload selected QSOs to LoTW"));
}

TEST(ContestUploadChoice, OnlyASuccessfulTqslRunMarksAndOnlyWhatLotwLacks)
{
    const C_QsoList handed = {uploadQso(QStringLiteral("QQ1A"), 1, kHere),
                              uploadQso(QStringLiteral("QQ1B"), 2, kHere, QString(), QStringLiteral("X")),
                              uploadQso(QStringLiteral("QQ1C"), 3, kHere, QString(), QStringLiteral("W"))};
    // QQ1B already carries X and is left alone; an empty mark and W are both due for marking.
    EXPECT_EQ(calls(lotwQsosToMark(handed, true)), (QStringList{QStringLiteral("QQ1A"), QStringLiteral("QQ1C")}));
    // After a failed run nothing is marked, so the QSOs still count as new for the next upload.
    EXPECT_TRUE(lotwQsosToMark(handed, false).isEmpty());

    struct Location {
        const char *text;
        // The limit lies between one and two characters: "H" is not a location, "Ho" is.
        bool set;
    } locations[] = {{"", false}, {"H", false}, {"Ho", true}, {"Home QTH", true}};
    for (const Location &l : locations)
        EXPECT_EQ(lotwLocationIsSet(QLatin1String(l.text)), l.set) << l.text;
}

TEST(ContestUploadAdif, ClubLogFileHasTheHeaderThenOneRecordPerQso)
{
    // An empty list still gives the complete header, and nothing after it.
    EXPECT_EQ(withoutStamp(contestClublogAdif({})), withoutStamp(tvk::adif::Adif::makeAdifHead()));
    const C_QsoList qsos = {uploadQso(QStringLiteral("QQ1A"), 1, kHere), uploadQso(QStringLiteral("QQ1B"), 2, kHere)};
    const QString text = contestClublogAdif(qsos);
    EXPECT_TRUE(withoutStamp(text).startsWith(withoutStamp(tvk::adif::Adif::makeAdifHead())));
    const qsizetype a = text.indexOf(QLatin1String("<call:4>QQ1A")), b = text.indexOf(QLatin1String("<call:4>QQ1B"));
    // indexOf gives -1 for a missing call, so this fails both for a lost record and for one with
    // no header before it.
    EXPECT_GT(a, 0);
    EXPECT_GT(b, a);
    EXPECT_EQ(text.count(QLatin1String("<eor>"), Qt::CaseInsensitive), 2);

    // The LoTW text has the same two records but no header, hence no end-of-header tag.
    const QString lotw = contestLotwAdif(qsos);
    EXPECT_FALSE(lotw.contains(QLatin1String("<eoh>"), Qt::CaseInsensitive));
    EXPECT_EQ(lotw.count(QLatin1String("<eor>"), Qt::CaseInsensitive), 2);
    EXPECT_TRUE(lotw.contains(QLatin1String("QQ1B")));
}
