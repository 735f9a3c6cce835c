/*
 * Keeps the user's own areas on disk as a keyed archive and works out the rows and time spans of
 * the sun tables. A load looks first for a list still waiting to be written, then for the file,
 * then for the shipped resource, which it returns at once while a job copies it into place. A save
 * publishes its list as pending under a mutex and leaves the write to a job, whose answer
 * withdraws it. The row and span functions share none of that state and work from their arguments
 * alone.
 */
#include "maps/SunTables.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QMutex>

#include "platform/AppFolder.h"
#include "platform/AtomicFile.h"

namespace tvk::maps {

void SunDataSet::encodeWithCoder(platform::ArchiveEncoder &coder) const
{
    coder.encodeOptionalString(QStringLiteral("dxcc"), dxcc);
    coder.encodeOptionalString(QStringLiteral("area"), area);
    coder.encodeOptionalString(QStringLiteral("info"), info);
    coder.encodeOptionalString(QStringLiteral("elevation"), elevation);
}

std::optional<SunDataSet> SunDataSet::initWithCoder(const platform::ArchiveDecoder &coder)
{
    // A new record starts with the sample values DL, Berlin and JO62QM, so each field is
    // overwritten even when its key is missing; otherwise a gap in the archive would come back as
    // Berlin.
    SunDataSet s;
    // Absent values stay absent (empty), as the record was written.
    s.dxcc = coder.decodeString(QStringLiteral("dxcc")).value_or(QString());
    s.area = coder.decodeString(QStringLiteral("area")).value_or(QString());
    s.info = coder.decodeString(QStringLiteral("info")).value_or(QString());
    s.elevation = coder.decodeString(QStringLiteral("elevation")).value_or(QString());
    return s;
}

QByteArray archiveOwnAreas(const SunDataList &areas, QString *error)
{
    std::vector<const platform::Archivable *> roots;
    // The archiver gets plain pointers into `areas`, so the list must not change until the call
    // below has returned.
    roots.reserve(size_t(areas.size()));
    for (const SunDataSet &a : areas)
        roots.push_back(&a);
    return platform::archivedDataWithList(roots, error);
}

std::optional<SunDataList> unarchiveOwnAreas(const QByteArray &data, QString *error)
{
    auto root = platform::unarchive(data, {QStringLiteral("NSArray"), QStringLiteral("NSMutableArray")}, error);
    if (!root)
        return std::nullopt;
    bool ok = false;
    // Success is told by `ok`, not by the count: a list without entries comes back as an empty
    // list, while nullopt means that the data could not be read.
    const auto entries = root->listEntries({SunDataSet::archiveClass()}, &ok);
    if (!ok) {
        if (error)
            *error = root->error().isEmpty() ? QStringLiteral("not a list of own areas") : root->error();
        return std::nullopt;
    }
    SunDataList out;
    for (const auto &e : entries)
        if (auto s = SunDataSet::initWithCoder(e))
            out.append(*s);
    return out;
}

QString ownAreasPath()
{
    const QString dir = platform::getApplicationDirectory();
    return dir.isEmpty() ? QString() : QDir(dir).filePath(QStringLiteral("Own_Areas.data"));
}

namespace {
// The list last handed to the disk, until the disk has answered: read in its
// place meanwhile, so that the map shows what was stored with OK.
struct PendingOwnAreas {
    QMutex lock;
    std::optional<SunDataList> areas;
    // Counts the saves, so that the answer to an earlier write cannot drop a later list. With
    // saves 1 and 2 under way, the answer to 1 finds 2 here and leaves the list alone; the answer
    // to 2 clears it.
    quint64 generation = 0;
    bool copying = false;  // the shipped list is being put in place
};

PendingOwnAreas &pendingOwnAreas()
{
    static PendingOwnAreas p;
    return p;
}

std::optional<SunDataList> unarchiveLogged(const QByteArray &data)
{
    QString error;
    auto list = unarchiveOwnAreas(data, &error);
    if (!list)
        qWarning("Error: %s", qPrintable(error));
    return list;
}
} // namespace

SunDataList loadOwnAreas()
{
    const QString path = ownAreasPath();
    if (path.isEmpty())
        return {};
    PendingOwnAreas &pending = pendingOwnAreas();
    {
        QMutexLocker locker(&pending.lock);
        if (pending.areas)
            return *pending.areas;
    }
    QFile file(path);
    if (!file.exists()) {
        // A first use reads the shipped list, which a job puts in place (a
        // synced write on a busy disk would hold the window).
        QFile resource(QStringLiteral(":/maps/Own_Areas.data"));
        if (!resource.open(QIODevice::ReadOnly)) {
            qWarning("Can't coppy Own_Areas.data");
            return {};
        }
        const QByteArray shipped = resource.readAll();
        QMutexLocker locker(&pending.lock);
        // Further loads do not queue the same copy again. The flag drops after a failure too, so a
        // later load can retry.
        if (!pending.copying) {
            pending.copying = true;
            // The mutex is still held here and the callback takes the same one, so the callback
            // must not run inside this call.
            platform::writeFileOnJob(nullptr, path, shipped, [](bool written, const QString &error) {
                if (!written)
                    qWarning("Can't coppy Own_Areas.data: %s", qPrintable(error));
                QMutexLocker locker(&pendingOwnAreas().lock);
                pendingOwnAreas().copying = false;
            });
        }
        return unarchiveLogged(shipped).value_or(SunDataList());
    }
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Own lists are small; a huge file is not one of ours.
    if (file.size() > 4 * 1024 * 1024) {
        qWarning("Error: Own_Areas.data is too large");
        return {};
    }
    return unarchiveLogged(file.readAll()).value_or(SunDataList());
}

bool saveOwnAreas(const SunDataList &areas)
{
    QString error;
    const QByteArray data = archiveOwnAreas(areas, &error);
    if (data.isEmpty() || !error.isEmpty()) {
        qWarning("Error: %s", qPrintable(error));
        return false;
    }
    const QString path = ownAreasPath();
    if (path.isEmpty()) {
        qWarning("Error: no folder for Own_Areas.data");
        return false;
    }
    PendingOwnAreas &pending = pendingOwnAreas();
    quint64 generation = 0;
    {
        // Published before the write is queued: the other way round, a quick answer could come
        // before the new generation is set, and the pending list would then hide the file until a
        // later save.
        QMutexLocker locker(&pending.lock);
        pending.areas = areas;
        generation = ++pending.generation;
    }
    platform::writeFileOnJob(nullptr, path, data, [generation](bool written, const QString &error) {
        if (!written)
            qWarning("Error: %s", qPrintable(error));
        PendingOwnAreas &pending = pendingOwnAreas();
        QMutexLocker locker(&pending.lock);
        if (pending.generation == generation)
            pending.areas.reset();
    });
    // True means that the write was handed over, not that it succeeded. A failed write also
    // withdraws its list if no newer one has come, so later loads read the file again.
    return true;
}

namespace {
bool isPolarMark(const QString &t)
{
    return t.startsWith(QLatin1String("----")) || t.startsWith(QLatin1String("++++"));
}

double hoursOf(const QString &t)
{
    // "1830z" gives 18 + 30 / 60 = 18.5; what follows the fourth character is ignored, and a part
    // that is no number counts as 0.
    return t.left(2).toInt() + t.mid(2, 2).toInt() / 60.0;
}

QString elevationText(double e, const char *mark)
{
    return QLocale().toString(e, 'f', 1) + QStringLiteral("°") + QString::fromUtf8(mark);
}
} // namespace

std::optional<SunDataSet> graylineRowFor(const GraylineCandidate &c, double nowHours, double threshold,
                                         const GraylineSun &sun)
{
    const double e = sun.elevation(c.locator);
    // With a threshold of -6, elevations of -6 and -3 pass, while -0.5 and -7 give no row. The
    // negated form also turns away a NaN elevation, for which both comparisons are false.
    if (!(e < -0.8333 && e >= threshold) || c.deleted)
        return std::nullopt;
    SunDataSet row;
    row.dxcc = c.dxcc;
    row.area = c.name;
    const QString sr = sun.sunrise(c.locator);
    const QString ss = sun.sunset(c.locator);
    // Without a sunrise or sunset there are no hours to count, and hoursOf would read the marks as
    // midnight. "----" gives "No sunrise", "++++" alone an empty info.
    if (isPolarMark(sr) || isPolarMark(ss)) {
        row.elevation = elevationText(e, "  ➞");
        row.info = sr.startsWith(QLatin1String("----")) || ss.startsWith(QLatin1String("----"))
                       ? QCoreApplication::translate("WinCurrentGrayline", "No sunrise")
                       : QString();
        return row;
    }
    const double srH = hoursOf(sr);
    double ssH = hoursOf(ss);
    // Both spans run across midnight, so the time texts must use the same clock as `nowHours`. At
    // 5.0 with sunrise 0530 and sunset 1800, sunrise is 0.5 h ahead and the sunset, moved to -6,
    // was 11 h ago: "30 min till SR". At 18.25 sunrise is -12.75 + 24 = 11.25 h ahead and sunset
    // 0.25 h ago: "15 min since SS".
    double tillSR = srH - nowHours;
    if (srH < nowHours)
        tillSR += 24;
    if (ssH > nowHours)
        ssH -= 24;
    const double sinceSS = nowHours - ssH;
    if (tillSR < sinceSS) {
        row.elevation = elevationText(e, "  ➚");
        row.info = tillSR < 1 ? QCoreApplication::translate("WinCurrentGrayline", "%1 min till SR")
                                    .arg(QString::number(tillSR * 60, 'f', 0))
                              : QCoreApplication::translate("WinCurrentGrayline", "%1 h till SR")
                                    .arg(QLocale().toString(tillSR, 'f', 1));
    } else {
        row.elevation = elevationText(e, "  ➘");
        row.info = sinceSS < 1 ? QCoreApplication::translate("WinCurrentGrayline", "%1 min since SS")
                                     .arg(QString::number(sinceSS * 60, 'f', 0))
                               : QCoreApplication::translate("WinCurrentGrayline", "%1 h since SS")
                                     .arg(QLocale().toString(sinceSS, 'f', 1));
    }
    return row;
}

QList<SunDataSet> graylineRows(const QList<GraylineCandidate> &candidates, double nowHours, double threshold,
                               const GraylineSun &sun)
{
    QList<SunDataSet> rows;
    for (const GraylineCandidate &c : candidates)
        if (auto row = graylineRowFor(c, nowHours, threshold, sun))
            rows.append(*row);
    return rows;
}

QString subTimes(const QString &a, const QString &b)
{
    if (isPolarMark(a) || isPolarMark(b))
        return QStringLiteral("----");
    if (a.size() < 4 || b.size() < 4)
        return QStringLiteral("????");
    bool ok1 = false, ok2 = false, ok3 = false, ok4 = false;
    const int aMin = a.left(2).toInt(&ok1) * 60 + a.mid(2, 2).toInt(&ok2);
    const int bMin = b.left(2).toInt(&ok3) * 60 + b.mid(2, 2).toInt(&ok4);
    if (!(ok1 && ok2 && ok3 && ok4))
        return QStringLiteral("????");
    // In minutes modulo a day: a span that ends after midnight stays positive.
    const int span = ((bMin - aMin) % 1440 + 1440) % 1440;
    // From "2230" to "0115" the difference is 75 - 1350 = -1275, and a day more gives 165, so 2 h
    // and 45 min. Equal times give 0 minutes, not a whole day.
    const int hours = span / 60, minutes = span % 60;
    if (hours > 0)
        return QCoreApplication::translate("WinSunTimes_Controller", "%1h %2min").arg(hours).arg(minutes);
    return QCoreApplication::translate("WinSunTimes_Controller", "%1 minutes").arg(minutes);
}

} // namespace tvk::maps
