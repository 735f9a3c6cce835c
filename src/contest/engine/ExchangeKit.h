#pragma once
// The exchange kit: what a station sends (fixed texts, serials, composites)
// and how a received or sent exchange is cut into its parts. Pure: the
// highest serial of the log arrives as an argument, so nothing here reads
// the store.
#include <QList>
#include <QString>

#include <optional>

#include "contest/engine/RuleParts.h"
#include "contest/store/C_QsoClass.h"

namespace tvk::contest::engine {

// The values a sent exchange is made of.
struct SentInputs {
    QString exchangeToSend;  // "ExchangeToSend"
    QString myLocator;       // "MyLocator"
    qint64 highestSerial = 0; // highest integer num1tx in the counter's scope (0: none)
};

// Blanks off both ends; other white space stays.
QString trimmedBlanks(const QString &text);

// The end-of-edit tidy of an exchange field: runs of three blanks, then runs
// of two, become one blank, and the ends are trimmed (so five blanks become
// two). The one normaliser of typed exchanges.
QString tidyExchange(const QString &text);

// SQLite's integer value of a text (CAST AS INTEGER): optional blanks and
// sign, then the leading digits; anything else counts 0.
qint64 integerOfText(const QString &text);

// The highest integer num1tx of the given QSOs, optionally of one band only;
// dupes count. 0 for none.
qint64 highestSerial(const QList<C_QsoClass> &qsos, const QString &band = QString());

// The serial after `highest`, at least `width` digits ("001", "1000").
QString nextSerialText(qint64 highest, int width = 3);

// The text to send for the form (the window fills "<Time>" at save).
QString sentExchange(const SentSpec &shape, const SentInputs &in);

// "7" → "07" for width 2; an empty text gives "0"s.
QString zeroPadded(const QString &text, int width);

// The parts of a split; absent ones are empty.
struct SplitParts {
    QString whole;  // the exchange text after any write-back
    QString p1, p2, p3;
    QString locator;  // only for forms that set it
};

// Cuts a text by the shape; `nrrlShortToNum2` picks the received side of
// the NRRL form (a short text is the district, num2).
SplitParts splitExchange(const SplitSpec &shape, const QString &text, bool nrrlShortToNum2 = false);

// Applies a split to the received (or sent) fields of a QSO. Every part the
// form did not produce is cleared, and `locator` too where the form sets it.
void splitReceived(const SplitSpec &shape, C_QsoClass &qso, bool nrrlReceivedReading = true);
void splitSent(const SplitSpec &shape, C_QsoClass &qso);

} // namespace tvk::contest::engine
