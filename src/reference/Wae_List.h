#pragma once
// The WAE countries the DXCC list does not separate, and the extra countries
// of the DX Marathon. Comparisons are exact and case-sensitive.
#include <QString>
#include <QStringList>

namespace tvk::reference {

class Wae_List {
public:
    Wae_List();

    // The fields of a logged QSO the DX Marathon looks at.
    struct MarathonQso {
        QString callsign;
        QString dxcc;  // entity prefix code
        qint64 adif = 0;
        QString cnt;
        QString cq;  // zone as text
    };

    // "GM/S", "IT9", "4U1V", "IG9", "JW/B" or "" when the resolved entity counts.
    QString getWaeCountry(const QString &call, bool withIg9, bool isFullCall) const;
    QString getCountryForMarathon(const MarathonQso &qso) const;
    QStringList getWaeOnlyCntrsForMarathon() const;

private:
    static bool beginsWithAny(const QString &call, const QStringList &list);
    QStringList prefix_4U;
    QStringList calls_Gm;
    QStringList prefix_Gm;
    QStringList prefix_It;
    QStringList calls_Jw;
};

} // namespace tvk::reference
