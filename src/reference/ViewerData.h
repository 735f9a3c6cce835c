#pragma once
// Data behind the two read-only viewers: the filters of the country-database
// tables and the IOTA/manager pairs harvested from spots into "dx.db".
// Search texts are taken literally and compared without letter case.
#include <QString>
#include <QVector>

#include "reference/CountryClass.h"

namespace tvk::reference {

namespace ClDbFilter {
// Each answers the rows of `all` that meet every non-empty condition.
QVector<ClDb_Dataset> filterDxcc(const QVector<ClDb_Dataset> &all, bool deletedOnly, const QString &entity,
                                 const QString &prefix);
QVector<ClDb_Dataset> filterPrefix(const QVector<ClDb_Dataset> &all, const QString &prefix, const QString &dxcc,
                                   const QString &entity, const QString &cq);
QVector<ClDb_Dataset> filterCallsign(const QVector<ClDb_Dataset> &all, const QString &callsign, const QString &dxcc,
                                     const QString &entity);
QVector<ClDb_Dataset> filterInvalid(const QVector<ClDb_Dataset> &all, const QString &callsign);
QVector<ClDb_Dataset> filterCqz(const QVector<ClDb_Dataset> &all, const QString &callsign, const QString &cq);
} // namespace ClDbFilter

class SpotDatabase {
public:
    enum class Kind { Iota, Manager };
    // "dx.db" in the application folder unless a path is given.
    explicit SpotDatabase(QString path = QString());
    const QString &path() const { return m_path; }

    // Distinct (call, reference) pairs with their number of spots and first
    // and last spot date ("yyyy-MM-dd" texts in the date strings); empty when
    // the file is missing or unreadable.
    QVector<DxDb_Dataset> getAllIotaData() const { return pairs(Kind::Iota); }
    QVector<DxDb_Dataset> getAllManagerData() const { return pairs(Kind::Manager); }
    QVector<DxDb_Dataset> pairs(Kind kind) const;

    // Deletes every spot row of each pair; answers, per pair, whether it went.
    QVector<bool> deletePairs(Kind kind, const QVector<DxDb_Dataset> &pairs, QString *error = nullptr) const;

    // Filter of one list: call and reference, both literal and caseless.
    static QVector<DxDb_Dataset> filter(const QVector<DxDb_Dataset> &all, Kind kind, const QString &callsign,
                                        const QString &reference);

private:
    QString m_path;
};

} // namespace tvk::reference
