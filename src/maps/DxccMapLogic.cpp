/*
 * Reduces an entity's standing to one letter: X for confirmed, W for worked, a dot for neither.
 * stateFromInfoString picks characters out of a packed text by band and mode, while stateFromQsos
 * filters a list of QSOs through dxccMapPredicate; both take the same mode and confirmation
 * numbers, so a change to one numbering must be made in both. Nothing is kept between calls except
 * the constant band list.
 */
#include "maps/DxccMapLogic.h"

namespace tvk::maps {

// The order is part of the logic: stateFromInfoString works from these positions, so inserting or
// moving a title shifts the bands it reads.
const QStringList &dxccMapBandItems()
{
    static const QStringList items = {
        QStringLiteral("All bands"), QString(), QStringLiteral("160m"), QStringLiteral("80m"), QStringLiteral("60m"),
        QStringLiteral("40m"), QStringLiteral("30m"), QStringLiteral("20m"), QStringLiteral("17m"),
        QStringLiteral("15m"), QStringLiteral("12m"), QStringLiteral("10m"), QStringLiteral("6m"),
        QStringLiteral("2m"), QStringLiteral("70cm"), QString(), QStringLiteral("Satellite"), QString(),
        QStringLiteral("4m"), QStringLiteral("1.25m"), QStringLiteral("33cm"), QStringLiteral("23cm"),
        QStringLiteral("13cm"), QStringLiteral("9cm"), QStringLiteral("6cm"), QStringLiteral("3cm"),
        QStringLiteral("1.25cm"), QString(), QStringLiteral("2.2km"), QStringLiteral("630m"), QStringLiteral("8m")};
    return items;
}

// The text is read in groups of four characters: group 0 is the total, groups 1 to 14 the bands,
// and the first three of each stand for CW, data and phone. For 20m, index 7, the group is 6 and
// its characters are 24 to 26.
QString stateFromInfoString(QString info, int bandIndex, int modeIndex, int qslIndex)
{
    int q = qslIndex;
    if (q == 4) {
        // V must be raised to X last; done earlier, it would be lowered to W with the other
        // confirmations.
        info.replace(QLatin1Char('X'), QLatin1Char('W')).replace(QLatin1Char('L'), QLatin1Char('W'));
        info.replace(QLatin1Char('P'), QLatin1Char('W')).replace(QLatin1Char('V'), QLatin1Char('X'));
        q = 0;
    } else if (q == 3) {
        info.replace(QLatin1Char('E'), QLatin1Char('X'));
        q = 0;
    }
    int g = bandIndex == 0 ? 0 : bandIndex - 1;
    if (bandIndex == 16)
        g = 14;  // "Satellite" reads the satellite group
    const int m = modeIndex - 1;  // 1 CW, 2 data, 3 phone
    const qsizetype n = info.size();
    QString chars;
    if (g == 0) {
        if (modeIndex == 0)
            chars = info.left(3);
        else
            for (qsizetype i = m + 3; i < n; i += 4)
                chars += info.at(i);
    } else if (g >= 1 && g <= 14) {
        if (modeIndex == 0) {
            // A text too short for the whole group leaves chars empty, which ends as a dot.
            if (n >= 4 * g + 3)
                chars = info.mid(4 * g, 3);
        } else {
            const qsizetype pos = 4 * g + m - 1;
            if (pos < 0 || pos >= n)
                return QStringLiteral(".");
            chars = info.at(pos);
        }
    } else {
        return QStringLiteral(".");
    }
    // The strongest state is tested first. P confirms only for kinds 0 and 1, and L only for 0 and
    // 2; otherwise they fall through to worked, so a lone P asked for kind 2 gives W.
    if (chars.contains(QLatin1Char('X')))
        return QStringLiteral("X");
    if (chars.contains(QLatin1Char('P')) && (q == 0 || q == 1))
        return QStringLiteral("X");
    if (chars.contains(QLatin1Char('L')) && (q == 0 || q == 2))
        return QStringLiteral("X");
    if (chars.contains(QLatin1Char('W')) || chars.contains(QLatin1Char('P')) || chars.contains(QLatin1Char('L')))
        return QStringLiteral("W");
    return QStringLiteral(".");
}

bool dxccMapPredicate(int index, const logbook::QsoClass &q)
{
    const QString &mode = q.mode;
    const bool phone = mode == QLatin1String("SSB") || mode == QLatin1String("LSB") || mode == QLatin1String("USB") ||
                       mode == QLatin1String("AM") || mode == QLatin1String("FM");
    const bool paper = q.qsl == QLatin1String("X") || q.qsl == QLatin1String("R") || q.qsl == QLatin1String("G");
    switch (index) {
    case 0:
        return mode == QLatin1String("CW");
    case 1:
        // Data is whatever is neither CW nor one of the listed phone modes, an empty mode
        // included.
        return !(mode == QLatin1String("CW") || phone);
    case 2:
        return phone;
    case 3:
        return paper || q.lotwqsl == QLatin1String("X");
    case 4:
        return paper;
    case 5:
        return q.lotwqsl == QLatin1String("X");
    case 6:
        return q.eqsl == QLatin1String("X") || q.eqsl == QLatin1String("R");
    case 7:
        return q.credits.contains(QLatin1String("DXCC_BAND"), Qt::CaseInsensitive);
    default:
        return false;
    }
}

QString stateFromQsos(const logbook::QsoList &bandQsos, qint64 adif, int modeIndex, int qslIndex)
{
    logbook::QsoList kept;
    // Mode indexes 2 to 4 map to predicates 0 to 2; other values let every mode through.
    for (const logbook::QsoClass &q : bandQsos)
        if (q.adif == adif && (modeIndex < 2 || modeIndex > 4 || dxccMapPredicate(modeIndex - 2, q)))
            kept.append(q);
    if (kept.isEmpty())
        return QStringLiteral(".");
    if (qslIndex < 0 || qslIndex > 4)
        return QStringLiteral("W");
    // Confirmation kinds 0 to 4 map to predicates 3 to 7, and one matching QSO is enough.
    for (const logbook::QsoClass &q : kept)
        if (dxccMapPredicate(3 + qslIndex, q))
            return QStringLiteral("X");
    return QStringLiteral("W");
}

} // namespace tvk::maps
