/*
 * Splits one decoded line into decoder marks, calling station, locator and CQ target.
 * parseDecodeText cuts the marks off the end first, then picks the call by word count and by
 * checkIfCall. decodeNote joins the marks and the cleaned message again for display. Nothing is
 * shared between calls.
 */
#include "network/WsjtDecodeText.h"

#include <QStringList>

#include "common/MyCommonFucs.h"

namespace tvk::network {

bool checkIfCall(QString word)
{
    word.remove(QLatin1Char('<')).remove(QLatin1Char('>'));
    // RR73 has a digit in third place and would pass as a call. The minimum of 4 also keeps at(3)
    // below in range.
    if (word.startsWith(QLatin1String("RR73")) || word.size() < 4 || word.size() > 10)
        return false;
    // Any "/" in second to fourth place counts, not only the first one.
    for (qsizetype i = 1; i <= 3; ++i)
        if (word.at(i) == QLatin1Char('/'))
            return true;
    return word.at(1).isDigit() || word.at(2).isDigit();
}

DecodeText parseDecodeText(const QString &rawMessage)
{
    DecodeText out;
    QString message = rawMessage;
    // "CQ K1ABC FN42 ? a2" loses "a2", then " ?", and gets the mark "-?a2- ".
    if (message.size() >= 2 && message.at(message.size() - 2) == QLatin1Char('a')) {
        const QChar digit = message.back();
        if (digit >= QLatin1Char('1') && digit <= QLatin1Char('7')) {
            out.markText = QStringLiteral("a%1- ").arg(digit);
            message.chop(2);
        }
    }
    message = message.trimmed();
    if (message.endsWith(QLatin1String(" ?"))) {
        message.chop(2);
        message = message.trimmed();
        out.markText.prepend(QLatin1String("-?"));
    } else if (!out.markText.isEmpty()) {
        out.markText.prepend(QLatin1String("-?"));
    }
    out.message = message;
    if (message.isEmpty())
        return out;

    const QStringList words = message.split(QLatin1Char(' '));
    if (message.startsWith(QLatin1String("CQ "))) {
        if (words.size() >= 4) {
            out.call = words.at(2);
            out.locator = words.at(3);
            out.target = words.at(1);
        } else if (words.size() == 2) {
            out.call = words.at(1);
        } else if (words.size() == 3) {
            // Three words are ambiguous: "CQ K1ABC FN42" ends in a locator, while in "CQ DX K1ABC"
            // the word DX is too short for a call and becomes the target.
            if (common::MyCommonFucs::locatorIsValid(words.at(2))) {
                out.call = words.at(1);
                out.locator = words.at(2);
            } else if (checkIfCall(words.at(1))) {
                out.call = words.at(1);
            } else {
                out.call = words.at(2);
                out.target = words.at(1);
            }
        }
    } else if (words.size() >= 2) {
        // The sender stands second: "W1AW K1ABC FN42" gives K1ABC. "<...>" needs its own test, as
        // three dots are too short for checkIfCall.
        const bool secondIsCall = checkIfCall(words.at(1));
        if (secondIsCall && (checkIfCall(words.at(0)) || words.at(0) == QLatin1String("<...>")))
            out.call = words.at(1);
    }
    out.call.remove(QLatin1Char('<')).remove(QLatin1Char('>'));
    return out;
}

QString decodeNote(const DecodeText &text, qint64 deltaFrequency, qint64 snr)
{
    return text.markText + QStringLiteral("%1 %2Hz %3dB").arg(text.message).arg(deltaFrequency).arg(snr);
}

} // namespace tvk::network
