#pragma once
// What a callbook answer means for the logging window's entry: the answer's
// locator, the station picture, and the fields it fills. Pure logic; the
// window applies it.
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

#include "services/CallbookServices.h"

namespace tvk::app {

// Families of answer keys (the services' own element names).
enum class CallbookKey { None, Picture, Locator, Name, Qth, Itu, Cq, Iota, Manager, State, County, Email, Call,
                         Position, Web };
// The family that fills a field; "name" and "manager" count only where asked.
CallbookKey callbookKeyFamily(const QString &key, bool nameCounts, bool managerCounts);
bool isCallbookWebKey(const QString &key);

struct CallbookEntryFill {
    std::optional<QUrl> picture;         // a URL to load; a set but empty URL clears the picture
    QString locator;                     // the answer's locator (6+ characters wins)
    bool locatorFound = false;
    // Fields to fill (a later line of a family wins); null: leave the field alone.
    QString name, qth, itu, cq, iota, manager, state, county, email;
};

// service: 0 HamQTH, 1 QRZ, 2 QRZCQ, 3 the Russian callbook, 4 HamCall.
CallbookEntryFill callbookEntryFill(const services::CallbookRows &rows, int service);

// The call an answer speaks of: its first call line, or the call of a
// not-found answer; empty when it names none.
QString callbookAnswerCall(const services::CallbookRows &rows);
// Whether an answer about answerCall is about the station in the entry; a
// call with a portable prefix or suffix is answered for its home call.
bool callbookAnswerIsFor(const QString &answerCall, const QString &entryCall);
// The client's answer for a lookup whose connection was lost.
bool callbookAnswerLostConnection(const services::CallbookRows &rows);

// The page of a call at the selected service ("" when none is selected).
QString callbookStationPage(int service, const QString &call);

} // namespace tvk::app
