/*
 * Gives text-named access to rows of per-band numbers and award flags. In BandData a name becomes
 * a slot number through keyIndex(), whose order comes from numberKeys(), and value(), setValue()
 * and sum() all go that way. The two dataset structs look the name up in a map of their own
 * members instead. An unknown name is never an error: it reads as absent, zero or false.
 */
#include "reference/BandData.h"

#include <QHash>

namespace tvk::reference {

const QStringList &BandData::numberKeys()
{
    // A key's position here is its slot in m_values, so the list must not outgrow that array of
    // 24; one key more would index past its end.
    static const QStringList keys = {"m160", "m80",  "m60",  "m40",   "m30", "m20", "m17", "m15",
                                     "m12",  "m10",  "m6",   "m4",    "m2",  "m07", "all", "aux1",
                                     "m2_2", "cm1_2", "cm3", "cm6",   "cm9", "cm13", "cm23", "cm33"};
    return keys;
}

static int keyIndex(const QString &key)
{
    static const QHash<QString, int> map = [] {
        QHash<QString, int> m;
        const QStringList &k = BandData::numberKeys();
        for (int i = 0; i < k.size(); ++i)
            m.insert(k[i], i);
        return m;
    }();
    return map.value(key, -1);
}

QString BandData::keyForBand(const QString &band)
{
    // The match is exact and case-sensitive: "70cm" gives "m07", which keyIndex() turns into slot
    // 13.
    static const QHash<QString, QString> map = {
        {"160m", "m160"}, {"80m", "m80"},   {"60m", "m60"},   {"40m", "m40"},   {"30m", "m30"},
        {"20m", "m20"},   {"17m", "m17"},   {"15m", "m15"},   {"12m", "m12"},   {"10m", "m10"},
        {"6m", "m6"},     {"4m", "m4"},     {"2m", "m2"},     {"70cm", "m07"},  {"1.25m", "m2_2"},
        {"33cm", "cm33"}, {"23cm", "cm23"}, {"13cm", "cm13"}, {"9cm", "cm9"},   {"6cm", "cm6"},
        {"3cm", "cm3"},   {"1.25cm", "cm1_2"}};
    return map.value(band);
}

std::optional<qint64> BandData::value(const QString &key) const
{
    const int i = keyIndex(key);
    return i < 0 ? std::nullopt : m_values[static_cast<size_t>(i)];
}

bool BandData::setValue(const QString &key, std::optional<qint64> v)
{
    const int i = keyIndex(key);
    if (i < 0)
        return false;
    m_values[static_cast<size_t>(i)] = v;
    return true;
}

qint64 BandData::sum(const QVector<BandData> &rows, const QString &key)
{
    // Looked up once for all rows. Rows holding 3, absent and 4 add up to 7.
    const int i = keyIndex(key);
    if (i < 0)
        return 0;
    qint64 total = 0;
    for (const BandData &r : rows)
        total += r.m_values[static_cast<size_t>(i)].value_or(0);
    return total;
}

bool Wpx_Dataset::flag(const QString &n) const
{
    // Built anew on each call because it holds this row's values; made static like the maps above,
    // it would answer for the first row asked.
    const QHash<QString, bool> f = {
        {"cfd", cfd},         {"paper", paper},     {"eQsl", eQsl},       {"lotw", lotw},
        {"m160", m160},       {"m80", m80},         {"m60", m60},         {"m40", m40},
        {"m30", m30},         {"m20", m20},         {"m17", m17},         {"m15", m15},
        {"m12", m12},         {"m10", m10},         {"m6", m6},           {"mixed", mixed},
        {"cw", cw},           {"digital", digital}, {"ssb", ssb},         {"northAmerica", northAmerica},
        {"southAmerica", southAmerica}, {"europe", europe}, {"africa", africa}, {"asia", asia},
        {"oceania", oceania}};
    return f.value(n, false);
}

bool Grid_Dataset::flag(const QString &n) const
{
    // Takes "cm70", not the "m07" that keyForBand() gives for that band.
    const QHash<QString, bool> f = {
        {"cfd", cfd},   {"paper", paper}, {"eQsl", eQsl},   {"lotw", lotw},     {"m160", m160}, {"m80", m80},
        {"m60", m60},   {"m40", m40},     {"m30", m30},     {"m20", m20},       {"m17", m17},   {"m15", m15},
        {"m12", m12},   {"m10", m10},     {"m6", m6},       {"m4", m4},         {"m2", m2},     {"cm70", cm70},
        {"cm23", cm23}, {"mixed", mixed}, {"cw", cw},       {"digital", digital}, {"ssb", ssb}};
    return f.value(n, false);
}

} // namespace tvk::reference
