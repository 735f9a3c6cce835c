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

// The longest text a field of the logbook or of a contest log may hold, as
// stored (characters): what comes from outside (files, peers, scripts,
// look-ups) beyond it is refused, and a file holding more is not opened.
inline constexpr qsizetype kMaxFieldLength = 64 * 1024;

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

// The column name of the first field of q that is longer, as the logbook
// stores it (percent-encoded where it is), than kMaxFieldLength; else empty.
QString overlongField(const QsoClass &q);

} // namespace tvk::logbook

// Texts, dates and a table pointer only: lists move records by copying their
// bytes and grow in place instead of copying each record.
Q_DECLARE_TYPEINFO(tvk::logbook::QsoClass, Q_RELOCATABLE_TYPE);
Q_DECLARE_METATYPE(tvk::logbook::QsoClass)
Q_DECLARE_METATYPE(tvk::logbook::QsoList)
