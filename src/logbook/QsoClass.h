#pragma once
// One logbook QSO. A plain value record: texts are QString (a null QString is
// "no value", distinct from the empty text), dates are QDateTime (invalid =
// none) and the UUID is QUuid (null = none). Archived with the property names
// as keys, because other stations read and write the same archives.
#include <QDateTime>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QUuid>

#include <optional>

#include "platform/KeyedArchive.h"

namespace tvk::logbook {

// The most a field of the logbook or of a contest log may hold: bytes of the
// UTF-8 text as the file stores it (percent-encoded where the column is). A
// file holding more is not opened (SQLite then reads no longer value), so
// every write holds its texts to it, whatever road they come by.
inline constexpr qsizetype kMaxFieldLength = 64 * 1024;

// Whether a text fits a field: as it stands, or (encoded) once percent-encoded.
// The one measure of every write of QSO texts, to a file or the synced store.
bool fitsField(QStringView text, bool encoded = false);
// The logbook's columns whose texts the file stores percent-encoded.
bool isPercentEncodedColumn(QStringView column);

class QsoClass : public platform::Archivable {
public:
    // The defaults of a new record (empty texts where the logbook needs them).
    QsoClass();
    // A record with nothing set, as a decoder starts from.
    static QsoClass blank();

    qint64 rowid = 0;
    QUuid uuid;
    QString dateString;
    QString timeString;
    QString callsign;
    QString myCallsign;
    QString band;
    QString qrgString;
    double qrg = 0.0;
    QString mode;
    QString rsttx;
    QString rstrx;
    QString qsl;
    QString lotwqsl;
    QString eqsl;
    QString dxcc;
    QString cq;
    QString itu;
    QString cnt;
    QString state;
    QString note;
    QString locator;
    QString manager;
    QString qslInDate;
    QString qslOutDate;
    QDateTime qslOutNsdate;
    QDateTime qslInNsdate;
    QDateTime dateTime;
    QString sqlDateTime;
    QString iota;
    QString satName;
    QString satMode;
    QString satRxBand;
    QString power;
    QString contestNumRx;
    QString contestNumTx;
    qint64 adif = 0;
    qint64 colorCode = 0;
    QString name;
    QString qth;
    QString prefix;
    QString county;
    QString clublog;
    bool checked = false;
    bool opIsValid = true;
    QString user_1;
    QString user_2;
    QString user_3;
    QString user_4;
    QString credits;
    QString iotaCredits;

    // A copy that shares nothing mutable (QString and QDateTime are values).
    QsoClass copy() const { return *this; }

    // Keyed archive.
    static QString archiveClass() { return QStringLiteral("QsoClass"); }
    QString archiveClassName() const override { return archiveClass(); }
    void encodeWithCoder(platform::ArchiveEncoder &coder) const override;
    // No record when a key holds a value of the wrong kind.
    static std::optional<QsoClass> initWithCoder(const platform::ArchiveDecoder &coder);

    bool operator==(const QsoClass &o) const;
    bool operator!=(const QsoClass &o) const { return !(*this == o); }

private:
    struct BlankTag {};
    explicit QsoClass(BlankTag) {}
};

using QsoList = QList<QsoClass>;

// The column name of the first field of q that does not fit (fitsField), as
// the logbook file stores it; else empty.
QString overlongField(const QsoClass &q);
// What a refused write says of that field: "the field qth is longer than 64 KiB".
QString overlongFieldReason(const QString &column);

} // namespace tvk::logbook

// Texts, dates and a table pointer only: lists move records by copying their
// bytes and grow in place instead of copying each record.
Q_DECLARE_TYPEINFO(tvk::logbook::QsoClass, Q_RELOCATABLE_TYPE);
Q_DECLARE_METATYPE(tvk::logbook::QsoClass)
Q_DECLARE_METATYPE(tvk::logbook::QsoList)
