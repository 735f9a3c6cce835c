/*
 * Picks the QSOs for an upload and writes them as ADIF text. Both choosers go through one picker
 * and differ only in the test for QSOs the service already holds. The text functions then write
 * the chosen list in the order given. After a TQSL run the list handed over goes to
 * lotwQsosToMark, which answers the QSOs to mark but changes none itself.
 */
#include "contestwindow/ContestUploads.h"

#include <QObject>

#include <algorithm>

#include "adif/Adif.h"

namespace tvk::contest {

namespace {

C_QsoList pickUploadQsos(const C_QsoList &all, const C_QsoList &selected, const QString &station,
               bool (*held)(const C_QsoClass &))
{
    C_QsoList out;
    if (!selected.isEmpty()) {
        // A selection is taken as it stands: neither the station nor the held test applies, so a
        // QSO can be sent again on request.
        out = selected;
    } else {
        for (const C_QsoClass &q : all)
            if (isThisStationsQso(q, station) && !held(q))
                out.append(q);
    }
    // The sort is stable, so QSOs with the same time keep the order they had in the log or the
    // selection.
    std::stable_sort(out.begin(), out.end(),
                     [](const C_QsoClass &a, const C_QsoClass &b) { return a.dateTime < b.dateTime; });
    return out;
}

} // namespace

bool isThisStationsQso(const C_QsoClass &qso, const QString &station) { return qso.station == station; }
bool isOnClublog(const C_QsoClass &qso) { return qso.clublog == QLatin1String("X"); }
bool isOnLotw(const C_QsoClass &qso) { return qso.lotw == QLatin1String("X") || qso.lotw == QLatin1String("S"); }

C_QsoList contestQsosForClublog(const C_QsoList &all, const C_QsoList &selected, const QString &station)
{
    return pickUploadQsos(all, selected, station, &isOnClublog);
}

C_QsoList contestQsosForLotw(const C_QsoList &all, const C_QsoList &selected, const QString &station)
{
    return pickUploadQsos(all, selected, station, &isOnLotw);
}

QString contestClublogAdif(const C_QsoList &qsos)
{
    adif::Adif writer;
    QString text = adif::Adif::makeAdifHead();
    for (const C_QsoClass &q : qsos) {
        // The record needs a name because the writer takes its address, which a temporary does not
        // have.
        const adif::ContestAdifQso record = q.toContestAdifQso();
        text += writer.makeOneClublogRecordFromContest(&record);
    }
    return text;
}

QString contestLotwAdif(const C_QsoList &qsos)
{
    QString text;
    for (const C_QsoClass &q : qsos)
        text += adif::Adif::makeOneLotwRecordFromContest(q.toContestAdifQso());
    return text;
}

QString clublogUploadTitle(bool hasSelection)
{
    return hasSelection ? QObject::tr("Upload selected QSOs to Club Log")
                        : QObject::tr("Upload new QSOs from this station to Club Log");
}

QString lotwUploadTitle(bool hasSelection)
{
    return hasSelection ? QObject::tr("Upload selected QSOs to LoTW")
                        : QObject::tr("Upload new QSOs from this station to LoTW");
}

// A single character counts as no location, just like an empty text.
bool lotwLocationIsSet(const QString &location) { return location.size() >= 2; }

C_QsoList lotwQsosToMark(const C_QsoList &handedOver, bool tqslSucceeded)
{
    C_QsoList out;
    if (!tqslSucceeded)
        return out;
    // A selection may hold QSOs that are already marked. Without this test a confirmed "X" would
    // be among those that get "S".
    for (const C_QsoClass &q : handedOver)
        if (!isOnLotw(q))
            out.append(q);
    return out;
}

} // namespace tvk::contest
