/*
 * Looks up a call in two downloaded lists, a JSON object and a keyed archive, and turns its entry
 * into rows, a locator or a yes/no answer. The public methods take m_lock and then call a loader,
 * which reads the file unless it is already in memory. eqslRows and eqslLocator take no lock
 * themselves and rely on the caller holding it. A failed load is not remembered, so the next call
 * tries the file again.
 */
#include "services/CallbookUserLists.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonValue>

#include "logbook/DateTVK.h"
#include "platform/KeyedArchive.h"

namespace tvk::services {

namespace {

// The context is fixed here, so a text is translated only if the translations hold it under this
// context; otherwise it comes back as passed in.
QString tr(const char *text) { return QCoreApplication::translate("XML_Parser", text); }

const QStringList kEqslArchiveClasses = {QStringLiteral("NSDictionary"), QStringLiteral("NSMutableDictionary"),
                                         QStringLiteral("NSString"), QStringLiteral("NSMutableString")};

// A 19-character "yyyy-MM-dd HH:mm:ss" text; invalid otherwise.
QDateTime clublogDate(const QJsonValue &v)
{
    if (!v.isString())
        return QDateTime();
    const QString t = v.toString();
    // Ten characters of date, one space and eight of time make 19.
    if (t.size() != 19)
        return QDateTime();
    return QDateTime::fromString(t, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QString shownDate(const QDateTime &d)
{
    return logbook::myUsedDateString(d) + d.toString(QStringLiteral(" HH:mm"));
}

CallbookRow row(const QString &key, const QVariant &value) { return CallbookRow{key, value}; }

} // namespace

CallbookUserLists::CallbookUserLists(QString folder) : m_folder(std::move(folder)) {}

CallbookUserLists::ClLoad CallbookUserLists::loadClublog()
{
    if (m_dicJson)
        return ClLoad::Loaded;
    // An empty folder would make QDir stand for the current directory, so it counts as no file.
    if (m_folder.isEmpty())
        return ClLoad::Unreadable;
    QFile f(QDir(m_folder).filePath(kClublogFile));
    if (!f.open(QIODevice::ReadOnly))
        return ClLoad::Unreadable;
    QJsonParseError pe{};
    const QJsonDocument doc = QJsonDocument::fromJson(f.readAll(), &pe);
    // Valid JSON with an array at its root is damaged too, because the lookups need an object
    // keyed by call.
    if (pe.error != QJsonParseError::NoError || !doc.isObject()) {
        qWarning("CL JSON error: %s", qPrintable(pe.error != QJsonParseError::NoError ? pe.errorString()
                                                                                      : QStringLiteral("no object")));
        return ClLoad::Damaged;
    }
    m_dicJson = doc.object();
    return ClLoad::Loaded;
}

bool CallbookUserLists::loadEqslData()
{
    if (m_eQslDic)
        return true;
    if (m_folder.isEmpty())
        return false;
    QFile f(QDir(m_folder).filePath(kEqslFile));
    if (!f.open(QIODevice::ReadOnly))
        return false;
    QString error;
    const auto root = platform::unarchive(f.readAll(), kEqslArchiveClasses, &error);
    if (!root) {
        qWarning("Error: %s", qPrintable(error));
        return false;
    }
    // Kept as long as this object lives: downloadableDataChanged() drops only the Club Log list.
    m_eQslDic = root->asPlainValue().toMap();
    return true;
}

CallbookRows CallbookUserLists::getDataFromJson(const QString &call, const QString &queriedCall)
{
    std::lock_guard lock(m_lock);
    const ClLoad state = loadClublog();
    // An unreadable Club Log file ends the answer without eQSL rows, while a damaged one only
    // skips the Club Log part and still reaches eqslRows below.
    if (state == ClLoad::Unreadable)
        return {};
    CallbookRows rows;
    if (state == ClLoad::Loaded && m_dicJson->contains(call)) {
        const QJsonObject e = m_dicJson->value(call).toObject();
        rows << row(QStringLiteral("Club Log:"), queriedCall);
        rows << row(QStringLiteral("OQRS"), e.value(QStringLiteral("oqrs")).toBool() ? tr("Yes") : tr("No"));
        const QJsonValue first = e.value(QStringLiteral("firstqso"));
        // Three outcomes: a valid 19-character date gives the plain search row and the date; a
        // missing value, or 19 characters that form no date, gives the row with the question mark;
        // a string of any other length gives no search row.
        if (first.isString()) {
            if (first.toString().size() == 19) {
                const QDateTime d = clublogDate(first);
                if (d.isValid()) {
                    rows << row(QStringLiteral("Search log"), call);
                    rows << row(QStringLiteral("First QSO"), shownDate(d));
                } else {
                    rows << row(QStringLiteral("Search log ?"), call);
                }
            }
        } else {
            rows << row(QStringLiteral("Search log ?"), call);
        }
        const QDateTime last = clublogDate(e.value(QStringLiteral("lastqso")));
        if (last.isValid())
            rows << row(QStringLiteral("Last QSO"), shownDate(last));
        const QDateTime lotw = clublogDate(e.value(QStringLiteral("last-lotw")));
        if (lotw.isValid())
            rows << row(QStringLiteral("LoTW last ul"), shownDate(lotw));
        const QJsonValue loc = e.value(QStringLiteral("locator"));
        if (loc.isString())
            rows << row(tr("Grid square"), loc.toString());
    }
    rows << eqslRows(call);
    return rows;
}

CallbookRows CallbookUserLists::getDataFromEqsl(const QString &call)
{
    std::lock_guard lock(m_lock);
    return eqslRows(call);
}

CallbookRows CallbookUserLists::eqslRows(const QString &call)
{
    if (!loadEqslData() || !m_eQslDic->contains(call))
        return {};
    const QVariantMap e = m_eQslDic->value(call).toMap();
    CallbookRows rows;
    rows << row(QStringLiteral("eQSL:"), QLatin1String(""));
    const QString ag = e.value(QStringLiteral("agMember")).toString();
    if (!ag.isEmpty())
        rows << row(QStringLiteral("AG Member:"), ag);
    const QString loc = e.value(QStringLiteral("locator")).toString();
    // Shorter than a four-character square such as JN58 is not shown; eqslLocator keeps the same
    // limit.
    if (loc.size() >= 4)
        rows << row(tr("Grid square"), loc);
    const QString last = e.value(QStringLiteral("lastUpload")).toString();
    if (!last.isEmpty())
        rows << row(QStringLiteral("Last upload"), last);
    return rows;
}

QString CallbookUserLists::getLocatorFromClublog(const QString &call)
{
    std::lock_guard lock(m_lock);
    // The eQSL list is asked only when the Club Log list is loaded but has no usable locator for
    // the call.
    if (loadClublog() != ClLoad::Loaded)
        return QLatin1String("");
    // An unknown call needs no check of its own: value() gives an undefined value, toObject() an
    // empty object, and isString() is then false.
    const QJsonValue loc = m_dicJson->value(call).toObject().value(QStringLiteral("locator"));
    if (loc.isString() && loc.toString().size() >= 4)
        return loc.toString();
    return eqslLocator(call);
}

QString CallbookUserLists::getLocatorFromEqsl(const QString &call)
{
    std::lock_guard lock(m_lock);
    return eqslLocator(call);
}

QString CallbookUserLists::eqslLocator(const QString &call)
{
    if (!loadEqslData())
        return QLatin1String("");
    const QString loc = m_eQslDic->value(call).toMap().value(QStringLiteral("locator")).toString();
    return loc.size() >= 4 ? loc : QLatin1String("");
}

bool CallbookUserLists::stnUsesOqrs(const QString &call)
{
    std::lock_guard lock(m_lock);
    if (loadClublog() != ClLoad::Loaded)
        return false;
    return m_dicJson->value(call).toObject().value(QStringLiteral("oqrs")).toBool();
}

bool CallbookUserLists::stnUsesCl(const QString &call)
{
    std::lock_guard lock(m_lock);
    if (loadClublog() != ClLoad::Loaded)
        return false;
    const QJsonValue first = m_dicJson->value(call).toObject().value(QStringLiteral("firstqso"));
    // Only the length is tested, so 19 characters with month 13 still count as yes here, although
    // getDataFromJson shows the question-mark row for them.
    return first.isString() && first.toString().size() == 19;
}

void CallbookUserLists::downloadableDataChanged()
{
    std::lock_guard lock(m_lock);
    // The file is not read here; the empty optional makes the next loadClublog() read it.
    m_dicJson.reset();
}

} // namespace tvk::services
