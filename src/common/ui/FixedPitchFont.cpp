/*
 * Finds a font whose glyphs really share one width and builds QFont objects from it. A family
 * passes when Qt marks it fixed and a measured "i" is as wide as a "W"; the desktop's fixed font
 * is tried before a search of the installed families. The result of that search is kept for the
 * life of the process, and both font builders end on it when nothing better fits.
 */
#include "common/ui/FixedPitchFont.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QStringList>

namespace tvk::common::ui {

namespace {

bool reallyFixed(const QFont &font)
{
    // The database's mark alone is not enough: compare a narrow and a wide glyph.
    const QFontInfo info(font);
    if (!info.fixedPitch())
        return false;
    const QFontMetricsF metrics(font);
    return qFuzzyCompare(metrics.horizontalAdvance(QLatin1Char('i')), metrics.horizontalAdvance(QLatin1Char('W')));
}

QString lookUpFixedFamily()
{
    const QFont system = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    if (reallyFixed(system))
        return QFontInfo(system).family();

    // "monospace" is a generic alias that the font system resolves, so QFontInfo is asked for the
    // family really found.
    QFont hinted(QStringLiteral("monospace"));
    hinted.setStyleHint(QFont::Monospace);
    hinted.setFixedPitch(true);
    if (reallyFixed(hinted))
        return QFontInfo(hinted).family();

    // Well-known faces first (the set-up installs DejaVu), then any other.
    QStringList candidates{QStringLiteral("DejaVu Sans Mono"), QStringLiteral("Liberation Mono"),
                           QStringLiteral("Noto Mono"), QStringLiteral("FreeMono")};
    candidates += QFontDatabase::families();
    for (const QString &family : candidates) {
        if (QFontDatabase::isPrivateFamily(family) || !QFontDatabase::isFixedPitch(family))
            continue;
        if (reallyFixed(QFont(family)))
            return family;
    }
    // Nothing passed the test: the desktop's family is returned even though its columns may not
    // line up.
    return system.family();
}

} // namespace

QString fixedPitchFamily()
{
    // The search may measure many families, so it runs once, at the first call.
    static const QString family = lookUpFixedFamily();
    return family;
}

QFont fixedPitchFont(qreal pointSize)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setFamilies({fixedPitchFamily()});
    font.setStyleHint(QFont::Monospace);
    font.setFixedPitch(true);
    if (pointSize > 0)
        font.setPointSizeF(pointSize);
    return font;
}

QFont fixedPitchFont(const QString &family, qreal pointSize)
{
    if (QFontDatabase::hasFamily(family) && QFontDatabase::isFixedPitch(family)) {
        QFont font(family);
        font.setStyleHint(QFont::Monospace);
        font.setFixedPitch(true);
        // A font built from a family name alone has the application's default size, hence the
        // desktop's fixed size here.
        if (pointSize > 0)
            font.setPointSizeF(pointSize);
        else
            font.setPointSizeF(QFontDatabase::systemFont(QFontDatabase::FixedFont).pointSizeF());
        if (reallyFixed(font))
            return font;
    }
    return fixedPitchFont(pointSize);
}

} // namespace tvk::common::ui
