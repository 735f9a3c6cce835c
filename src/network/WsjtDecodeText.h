#pragma once
// The text of one WSJT-X/JTDX decode: decoder marks, the calling station,
// its locator and the target of a CQ. Pure, so every decoded line from the
// network can be fed to it.
#include <QString>

namespace tvk::network {

// Whether a word of a decoded message looks like a call sign.
bool checkIfCall(QString word);

struct DecodeText {
    QString message;   // trimmed, marks cut off
    QString markText;  // "-?a3- ", "-?" ... or empty
    QString call;      // without "<" and ">"; empty when none
    QString locator;
    QString target;    // word between "CQ" and the call ("DX", "UP", "NA" ...)
};

DecodeText parseDecodeText(const QString &rawMessage);

// The note of a decode spot: marks, message, audio offset and SNR.
QString decodeNote(const DecodeText &text, qint64 deltaFrequency, qint64 snr);

} // namespace tvk::network
