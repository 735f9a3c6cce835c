/*
 * Builds an ADIF or ADX export that adds the same fixed fields to every QSO, and loads and saves
 * the values of those fields. Names and values are separate lists matched by position.
 */
#include "app/exports/SpecialExport.h"

#include "qsoedit/SearchExports.h"
#include "platform/UserDefaults.h"

namespace tvk::exports {

const QStringList &specialExportFieldNames()
{
    // Values are stored without their names, so this order is part of the stored format: moving a
    // name would give it another row's saved value.
    static const QStringList names{
        QStringLiteral("MY_SIG"),        QStringLiteral("MY_SIG_INFO"),      QStringLiteral("MY_WWFF_REF"),
        QStringLiteral("MY_POTA_REF"),   QStringLiteral("MY_SOTA_REF"),      QStringLiteral("MY_IOTA"),
        QStringLiteral("MY_GRIDSQUARE"), QStringLiteral("MY_STATE"),         QStringLiteral("MY_CNTY"),
        QStringLiteral("OPERATOR"),      QStringLiteral("STATION_CALLSIGN"), QStringLiteral("MY_RIG"),
        QStringLiteral("MY_ANTENNA"),
    };
    return names;
}

QStringList specialExportInitialValues()
{
    QStringList values(kSpecialExportRows);
    // Row 0 is MY_SIG; the other rows start empty.
    values[0] = QStringLiteral("WWFF");
    return values;
}

QStringList loadExportDefaults(const platform::UserDefaults &defaults)
{
    const QStringList stored = defaults.stringArrayForKey(kSpecialExportDefaultsKey);
    return stored.size() == kSpecialExportRows ? stored : QStringList();
}

void saveExportDefaults(platform::UserDefaults &defaults, const QStringList &values)
{
    // Extra values are cut and missing ones filled with empty strings, so 3 values are stored as
    // 13. loadExportDefaults rejects any other count.
    QStringList out = values.mid(0, kSpecialExportRows);
    while (out.size() < kSpecialExportRows)
        out.append(QString());
    defaults.setObject(kSpecialExportDefaultsKey, out);
}

QByteArray makeSpecialExport(const logbook::QsoList &qsos, const QStringList &names, const QStringList &values,
                             bool adx)
{
    QList<QPair<QString, QString>> rows;
    // Stops at the shorter list, so a name without a value, or a value without a name, is left
    // out.
    for (int i = 0; i < names.size() && i < values.size(); ++i)
        rows.append({names[i].trimmed(), values[i]});
    const adif::AdifTagList tags = qsoedit::SearchExports::specialTags(rows);
    return adx ? qsoedit::SearchExports::adxText(qsos, tags) : qsoedit::SearchExports::adifText(qsos, tags);
}

} // namespace tvk::exports
