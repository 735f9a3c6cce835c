#pragma once
// Own areas ("Own_Areas.data") and the rows of the current-grayline table,
// and the sun-times window's length of a span between two time texts.
#include <QList>
#include <QString>

#include <functional>
#include <optional>

#include "platform/KeyedArchive.h"

namespace tvk::maps {

// One own area (dxcc, area name, locator in `info`) or one result row.
struct SunDataSet : platform::Archivable {
    QString dxcc = QStringLiteral("DL");
    QString area = QStringLiteral("Berlin");
    QString info = QStringLiteral("JO62QM");
    QString elevation = QLatin1String("");

    static QString archiveClass() { return QStringLiteral("SunDataSet"); }
    QString archiveClassName() const override { return archiveClass(); }
    void encodeWithCoder(platform::ArchiveEncoder &coder) const override;
    static std::optional<SunDataSet> initWithCoder(const platform::ArchiveDecoder &coder);
    bool operator==(const SunDataSet &o) const
    {
        return dxcc == o.dxcc && area == o.area && info == o.info && elevation == o.elevation;
    }
};
using SunDataList = QList<SunDataSet>;

// The archive of a list of own areas, and back. Reading admits only
// SunDataSet records in a list; anything else gives nothing and `error`.
QByteArray archiveOwnAreas(const SunDataList &areas, QString *error = nullptr);
std::optional<SunDataList> unarchiveOwnAreas(const QByteArray &data, QString *error = nullptr);

// "Own_Areas.data" in the data folder, put there from the shipped list by a
// job when missing; an unreadable file gives an empty list (logged).
QString ownAreasPath();
SunDataList loadOwnAreas();
// Written atomically and synced on a job, which logs a failure; until the
// disk has answered, loadOwnAreas gives this list. False (logged) when it
// cannot even be encoded.
bool saveOwnAreas(const SunDataList &areas);

// A place that may be in the grayline now.
struct GraylineCandidate {
    QString dxcc;
    QString name;
    QString locator;
    bool deleted = false;
};

// What the table needs of the sun, so that tests can give fixed answers.
struct GraylineSun {
    std::function<double(const QString &locator)> elevation;  // degrees, now
    std::function<QString(const QString &locator)> sunrise;   // at −0.8333°, "HHmm[z]" / "----" / "++++"
    std::function<QString(const QString &locator)> sunset;
};

// The row of one candidate (or none when it is not in the band between the
// horizon and `threshold`). `nowHours` is H + M/60 in the process time zone.
std::optional<SunDataSet> graylineRowFor(const GraylineCandidate &c, double nowHours, double threshold,
                                         const GraylineSun &sun);
QList<SunDataSet> graylineRows(const QList<GraylineCandidate> &candidates, double nowHours, double threshold,
                               const GraylineSun &sun);

// Length from time text a to time text b ("HHmm"), across midnight when b is
// earlier: "%luh %lumin" or "%lu minutes"; "----" when either is "----" or
// "++++", "????" when either is shorter than four characters.
QString subTimes(const QString &a, const QString &b);

} // namespace tvk::maps
