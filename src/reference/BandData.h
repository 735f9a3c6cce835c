#pragma once
// Rows of the award and statistics tables. BandData values are optional:
// an absent value and a zero are different states; sums count absent as zero.
#include <QString>
#include <QStringList>
#include <QVector>

#include <array>
#include <optional>

namespace tvk::reference {

class BandData {
public:
    QString entry;
    QString entry_2;

    // The numeric keys in declaration order.
    static const QStringList &numberKeys();
    // "20m" -> "m20"; empty for bands without a key ("2.2km", "630m", "8m").
    static QString keyForBand(const QString &band);

    std::optional<qint64> value(const QString &key) const;
    // Unknown keys are ignored and answer false.
    bool setValue(const QString &key, std::optional<qint64> v);
    // Sum of one field over rows; absent counts as zero, unknown key gives 0.
    static qint64 sum(const QVector<BandData> &rows, const QString &key);

private:
    std::array<std::optional<qint64>, 24> m_values;
};

// One worked WPX prefix, with one flag per band, confirmation, mode class and continent.
struct Wpx_Dataset {
    bool cfd = false, paper = false, eQsl = false, lotw = false;
    bool m160 = false, m80 = false, m60 = false, m40 = false, m30 = false, m20 = false, m17 = false, m15 = false,
         m12 = false, m10 = false, m6 = false;
    bool mixed = false, cw = false, digital = false, ssb = false;
    bool northAmerica = false, southAmerica = false, europe = false, africa = false, asia = false, oceania = false;
    QString prefix;
    // Flag by name (the filters of the award list test flags by name); unknown: false.
    bool flag(const QString &name) const;
};

// One worked grid field or square.
struct Grid_Dataset {
    bool cfd = false, paper = false, eQsl = false, lotw = false;
    bool m160 = false, m80 = false, m60 = false, m40 = false, m30 = false, m20 = false, m17 = false, m15 = false,
         m12 = false, m10 = false, m6 = false, m4 = false, m2 = false, cm70 = false, cm23 = false;
    bool mixed = false, cw = false, digital = false, ssb = false;
    QString grid;
    bool flag(const QString &name) const;
};

} // namespace tvk::reference
