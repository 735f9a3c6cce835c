#pragma once
// The records the resolver and the reference queries hand out.

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>

#include <optional>

namespace tvk::reference {

// One entity answer. ADIF 0 / "??" / "Unknown DXCC" when nothing was found,
// -999 / "##" / "Invalid Operation" for an invalid operation; numbers of 990
// and more name no entity. Handed out as a value: a caller that fills hdg,
// distance or infoString changes only its own copy.
struct CountryClass {
    qint64 itu = 0;
    qint64 cq = 0;
    qint64 adif = 0;
    QString cnt;
    QString cntry = QStringLiteral("Unknown DXCC");
    QString dxcc = QStringLiteral("??");
    QString iota;
    QString locator;
    QString hdg;       // null until the user of the answer fills it
    QString distance;  // likewise
    QString pfxStartDate;
    QString pfxEndDate;
    QString infoString;
    bool deleted = false;
    bool whiteListed = false;
    bool fromExceptionList = false;
    bool fromPrefixList = false;
    QDateTime whiteListStartDate;  // invalid: none
    QDateTime whiteListEndDate;
};

// One row of the country database as its viewer shows it.
struct ClDb_Dataset {
    QString callsign;
    QString dxcc;
    QString entity;
    qint64 adif = 0;
    qint64 cqz = 0;
    bool deleted = false;
    bool whiteListed = false;
    QString startDateString;
    QString endDateString;
    QDateTime startDate;
    QDateTime endDate;
    QDateTime whiteListStartDate;
    QDateTime whiteListEndDate;
    QString prefix;
    QString locator;
    QString continent;
};

// One call-sign exception of the own list (also a former own call). Its
// keyed-archive form is in CallExceptionArchive.h.
struct CallException {
    CallException();

    QString callsign = QStringLiteral("CALL");
    QDateTime startDate;  // first instant of validity
    QDateTime endDate;    // last instant of validity
    qint64 adif = 0;
    QString startDateString;
    QString endDateString;
    QString prefix;
};

// One island group of the islands database with the award state of the open logbook.
struct IotaClass {
    QString name;
    QString reference;
    bool artic = false;
    bool british = false;
    bool westindies = false;
    bool worked = false;
    bool paperCfd = false;
    bool lotwCfd = false;
    bool credited = false;
};

// One row of the viewer of IOTA references and QSL managers seen in spots.
struct DxDb_Dataset {
    QString callsign;
    qint64 count = 0;
    QString firstDateString;
    QString lastDateString;
    QDateTime firstDate;
    QDateTime lastDate;
    QString manager;
    QString iota;
};

// Receives the answer of a background lookup, on the main thread.
class ContestDxccDelegate {
public:
    virtual ~ContestDxccDelegate() = default;
    virtual void getDxccFinished(const CountryClass &country) = 0;
};

} // namespace tvk::reference
