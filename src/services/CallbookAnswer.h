#pragma once
// Reading a callbook answer, free of network and threads: the XML answer
// collected into a flat element map, its classification (login, session
// error, not found, error, data), the answer rows and the station position;
// HamCall's comma-separated answer likewise. The lookup client acts on what
// these functions decide.
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

#include "common/Geodesic.h"
#include "services/CallbookServices.h"

namespace tvk::services {

using CallbookItems = QHash<QString, QVariant>;

struct CollectedAnswer {
    bool errorParsing = false;
    QString errorDescription;
    CallbookItems items;  // element name -> its text
};
// Element texts without line feeds and tabs; a later element of the same
// name replaces an earlier one.
CollectedAnswer collectXmlAnswer(const QByteArray &data);

// The elements that make up the rows of an XML service, in row order.
const QStringList &usefulElementsFor(CallbookService service);

// "LocatorDigitLimitIdx": 1 cuts 7+ characters to 6, 2 cuts 5+ to 4.
QString cutLocator(const QString &locator, qint64 limitIdx);

struct StationPosition {
    bool known = false;
    common::GeoLocation location;
    QString locator;
};

// The lookup state an answer is read with.
struct AnswerState {
    CallbookService service = CallbookService::QRZ;
    QString callsignToQuerry;
    QString lastQuerriedCall;
    bool sessionKeyIsValid = false;
    bool callIsMatching = false;
    qint64 locatorDigitLimitIdx = 0;
};

struct XmlAnswerOutcome {
    enum class Rows { None, Data, NotFound };
    bool dropped = false;     // not well-formed
    bool storeKey = false;    // a login answer brought a new session key
    QString newKey;
    bool sendLookup = false;  // send the lookup for lookupCall (after a login, or the retry)
    QString lookupCall;
    bool loginAgain = false;  // the session key is invalid or has expired
    bool showError = false;   // "Error 3 parsing ..."
    QString errorText;
    Rows rows = Rows::None;
    CallbookRows dataRows;    // Data: the answer's rows (without the user-list rows)
    StationPosition position; // Data: the station's own position, when known
    bool sessionKeyIsValid = false;
    bool callIsMatching = false;
};
XmlAnswerOutcome readXmlAnswer(const AnswerState &state, const CollectedAnswer &answer);

// The QRZ retry without a suffix; empty when the call has none of them.
QString callWithoutSuffix(const QString &call);

// Fields separated by ","; quotes, doubled quotes, line breaks inside quotes.
QList<QStringList> parseCsv(const QString &text);

struct HamCallOutcome {
    enum class Kind { Nothing, NotFound, Error, Data };
    Kind kind = Kind::Nothing;
    QString errorText;  // Error: the plain text of the service's HTML
    CallbookRows rows;
    StationPosition position;
};
// text: the answer as UTF-8, none when the download failed.
HamCallOutcome readHamCallAnswer(const std::optional<QString> &text);

// The plain text of an HTML fragment (tags and scripts dropped, entities
// decoded); nothing is loaded.
QString htmlToPlainText(const QString &html);

bool istKleinerGleich(const QString &a, const QString &b);
bool istGroesserGleich(const QString &a, const QString &b);

} // namespace tvk::services
