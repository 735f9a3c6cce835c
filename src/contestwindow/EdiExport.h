#pragma once
// The operator's part of an EDI file: the stored header fields, the operator
// lines, the remarks and the filling of the module's header placeholders.
// Pure, so the file can be checked without the window.
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include "contest/store/C_QsoClass.h"

namespace tvk::contest {

// The nineteen stored fields ("EDI_MOpe1" ...), in the order they are stored.
QStringList ediFieldKeys();

// A typed value as it may stand in a header line: a line break would start a
// line of its own and becomes a blank.
QString ediHeaderValue(const QString &value);

struct EdiOperatorLines {
    QString line1;
    QString line2;
};
// Operators split at "," and joined by ";": a name goes to the first line
// while it stays under 75 characters, else to the second.
EdiOperatorLines ediOperatorLines(const QString &operators);

// The remarks re-wrapped into lines under 75 characters, each ended CR LF.
QString ediRemarks(const QString &text);

// The typed values by stored key (without the section, which is not stored).
using EdiFieldValues = QMap<QString, QString>;
// Fills the placeholders of the module's header, each once, in a fixed
// order; `section` fills "<PSect>".
QString fillEdiHeader(QString header, const EdiFieldValues &values, const QString &section);

// The bands of the log, in the order they first appear.
QStringList ediBandsOf(const C_QsoList &qsos);

} // namespace tvk::contest
