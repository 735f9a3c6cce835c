#pragma once
// One contest QSO: the record the contest window fills while the operator
// types, that the contest modules complete (exchange split, points, dupe
// flag, multipliers), that the contest log stores, and that travels between
// the stations of a multi-station setup as a keyed archive.
//
// A plain value record. A null QString means "no value" and stays distinct
// from the empty text through copies, archives and comparisons; the log file
// stores it as "(null)". A record is not bound to a thread: background work
// gets its own copy.
#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

#include "platform/KeyedArchive.h"

namespace tvk::common {
class OneDxSpotClass;
}
namespace tvk::adif {
struct ContestAdifQso;
}

namespace tvk::contest {

class C_QsoClass : public platform::Archivable {
public:
    // A new QSO: row id and call area -1 (not stored yet), the texts the
    // contest window and the modules fill start empty, the rest absent.
    C_QsoClass();
    // A record with nothing set (every text absent, numbers 0), as a decoder starts from.
    static C_QsoClass blank();
    // The QSO the operator would log if he worked the spotted station now,
    // so that a module can judge the spot before anyone calls.
    static C_QsoClass initWithDxSpot(const common::OneDxSpotClass &spot);

    // Fields in their declaration order; the comment names the log column.
    qint64 rowid = -1;       // id; -1 while not stored
    QString dateString;      // display date in the user's date style
    QString timeString;      // "HH:mm:ss"
    QString callsign;        // callsign
    QString myCallsign;      // archives only
    QString band;            // band
    QString qrgString;       // display frequency
    double qrg = 0.0;        // qrg, kHz
    double vfoA = 0.0;       // vfoa, kHz
    double vfoB = 0.0;       // vfob, kHz
    QString mode;            // mode
    QString rstTx;           // rsttx
    QString rstRx;           // rstrx
    QString dxcc;            // dxcc (entity prefix)
    QString cq;              // cq
    QString itu;             // itu
    QString cnt;             // cnt
    QString state;           // archives only
    QString note;            // note (stored percent-encoded)
    QString locator;         // locator
    QDateTime dateTime;      // datetime (UTC text); invalid = none
    qint64 adif = 0;         // dxccadif
    QString prefix;          // prefix
    QString clublog;         // clublog: "W" waiting, "X" uploaded
    QString numAllTx;        // whole sent exchange (derived)
    QString num1Tx;          // num1tx
    QString num2Tx;          // num2tx
    QString num3Tx;          // num3tx
    QString m1;              // m1
    QString m2;              // m2
    QString m3;              // m3 ("X" in WAE logs: reported in a sent QTC)
    QString pm1;             // pm1
    QString pm2;             // pm2
    QString pm3;             // pm3
    QString numAllRx;        // whole received exchange (derived)
    QString num1Rx;          // num1rx
    QString num2Rx;          // num2rx
    QString num3Rx;          // num3rx
    qint64 points1 = 0;      // p1
    qint64 points2 = 0;      // p2
    qint64 callArea = -1;    // set by the store from the call
    QString op;              // op
    QString station;         // stn (stored percent-encoded)
    QString iota;            // iota
    bool dupe = false;       // dupe
    QString lotw;            // lotw: "W" waiting, "S" uploaded, "X" confirmed

    // A copy that shares nothing mutable (QString and QDateTime are values).
    C_QsoClass copy() const { return *this; }

    // A field by its name ("callsign", "points1" ...); an invalid QVariant
    // for a name that is no field. Texts come back as QString (null when
    // absent), numbers as qint64 or double, the date as QDateTime.
    QVariant valueForKey(const QString &name) const;
    // The 46 field names in declaration order.
    static QStringList fieldNames();

    // ----- keyed archive (history table, station link) -----
    static QString archiveClass() { return QStringLiteral("C_QsoClass"); }
    QString archiveClassName() const override { return archiveClass(); }
    void encodeWithCoder(platform::ArchiveEncoder &coder) const override;
    // No record (and one log line) when a key holds a value of another kind.
    static std::optional<C_QsoClass> initWithCoder(const platform::ArchiveDecoder &coder);
    // The archive bytes; empty with the reason in error when archiving failed.
    QByteArray archivedData(QString *error = nullptr) const;
    // Reads archive bytes from a file or a peer with the strict decoder,
    // admitting only this class; a damaged archive gives no record and one log line.
    static std::optional<C_QsoClass> fromArchive(const QByteArray &data);

    // ----- ADIF / ADX -----
    // The fields ADIF carries, under the same names.
    adif::ContestAdifQso toContestAdifQso() const;
    // A new record (default values) with the fields ADIF carries taken over;
    // the exchange stays whole in numAllTx/numAllRx until a module splits it.
    static C_QsoClass fromContestAdifQso(const adif::ContestAdifQso &qso);

    // Field by field, absent and empty texts told apart.
    bool operator==(const C_QsoClass &o) const;
    bool operator!=(const C_QsoClass &o) const { return !(*this == o); }

private:
    struct BlankTag {};
    explicit C_QsoClass(BlankTag) {}
};

using C_QsoList = QList<C_QsoClass>;

} // namespace tvk::contest

// Texts, dates and a table pointer only: lists move records by copying their
// bytes and grow in place instead of copying each record.
Q_DECLARE_TYPEINFO(tvk::contest::C_QsoClass, Q_RELOCATABLE_TYPE);
Q_DECLARE_METATYPE(tvk::contest::C_QsoClass)
Q_DECLARE_METATYPE(tvk::contest::C_QsoList)
