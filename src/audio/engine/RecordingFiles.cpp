#include "audio/engine/RecordingFiles.h"

#include <QCollator>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QObject>
#include <QStandardPaths>

#include <algorithm>
#include <cmath>

namespace tvk::audio {

namespace {
QString &recordingsRootOverride()
{
    static QString root;
    return root;
}
} // namespace

QString recordingsDocumentsFolder()
{
    if (!recordingsRootOverride().isEmpty())
        return recordingsRootOverride();
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

void setRecordingsDocumentsFolder(const QString &path) { recordingsRootOverride() = path; }

QString recordingsFolder(const QString &name, bool create)
{
    const QString docs = recordingsDocumentsFolder();
    if (docs.isEmpty())
        return QString();
    const QString path = QDir(docs).filePath(name);
    if (create && !QFileInfo(path).isDir())
        QDir(docs).mkdir(name);
    return QFileInfo(path).isDir() ? path : QString();
}

QStringList recordingFileNames(const QString &folder, bool descending)
{
    QStringList names;
    if (folder.isEmpty())
        return names;
    const QFileInfoList entries = QDir(folder).entryInfoList(QDir::Files | QDir::NoDotAndDotDot);
    for (const QFileInfo &e : entries)
        names.append(e.fileName());
    QCollator collator;
    std::sort(names.begin(), names.end(), [&](const QString &a, const QString &b) {
        return descending ? collator.compare(a, b) > 0 : collator.compare(a, b) < 0;
    });
    return names;
}

QString newRecordingName(const QString &folder, const QDateTime &when)
{
    const QString stem = QLocale(QStringLiteral("de_DE")).toString(when, QStringLiteral("yyyy-MM-dd_HH-mm-ss"));
    QString name = stem + QStringLiteral(".m4a");
    for (int n = 2; QFileInfo::exists(QDir(folder).filePath(name)); ++n)
        name = QStringLiteral("%1-%2.m4a").arg(stem).arg(n);
    return name;
}

QString renameRefusal(const QString &folder, const QString &oldName, const QString &typed)
{
    if (typed.trimmed().isEmpty())
        return QObject::tr("The name is empty.");
    if (typed.contains(QLatin1Char('/')) || typed.contains(QLatin1Char('\\')) || typed.contains(QChar(0)))
        return QObject::tr("The name must not contain \"/\", \"\\\" or a null character.");
    if (typed == QLatin1String(".") || typed == QLatin1String("..") || typed.startsWith(QLatin1Char('.')))
        return QObject::tr("The name must not begin with a point.");
    const QString suffix = QFileInfo(oldName).suffix();
    const QString target = suffix.isEmpty() ? typed : typed + QLatin1Char('.') + suffix;
    if (target != oldName && QFileInfo::exists(QDir(folder).filePath(target)))
        return QObject::tr("A file named \"%1\" exists already.").arg(target);
    return QString();
}

bool isSafeMemoryName(const QString &name)
{
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1String(".."))
        && !name.contains(QChar(0));
}

float smoothedLevel(float level, const float *samples, int count)
{
    float peak = 0;
    for (int i = 0; samples && i < count; ++i)
        peak = std::max(peak, std::fabs(samples[i]));
    return float(0.75 * double(level) + 0.25 * double(peak));
}

QString durationLabel(double seconds)
{
    return QLocale().toString(seconds, 'f', 1) + QStringLiteral(" s");
}

QString clockLabel(float seconds)
{
    const int s = int(seconds + 0.5f);
    return QString::asprintf("%02d:%02d:%02d", s / 3600, s / 60 - 60 * (s / 3600), s - 60 * (s / 60));
}

} // namespace tvk::audio
