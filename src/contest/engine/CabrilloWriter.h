#pragma once
// Cabrillo QSO lines from a layout given as data, and the header choices the
// Cabrillo window offers. Pure; times are written in UTC whatever the
// process zone.
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <optional>

#include "contest/engine/RuleParts.h"
#include "contest/store/C_QsoClass.h"

namespace tvk::contest::engine {

// A field padded to `padTo`, cut to `cutTo` characters when it has `cutFrom` or more.
CabField cabField(CabSource source, int padTo, int cutTo = 0, int cutFrom = 0);

// The reference line: report cut to 3, sent exchange cut to 6, stops at
// 44/48/55/69/73/80 and the transmitter "0" in column 81.
CabrilloSpec referenceCabrillo();
// Mode codes " CW ", " RY ", " PS ", else " PH ".
std::vector<CabModeCode> standardCabrilloModes();

// "* #####": whole kHz, half to even, right-aligned; below 1800 the band's
// lowest frequency; band texts where the layout says.
QString cabrilloFrequency(const CabFrequency &policy, double qrgKHz, const QString &band);
QString cabrilloModeCode(const CabrilloSpec &shape, const QString &mode);

// One line without its end. `transmitter` fills a Transmitter field.
QString cabrilloLine(const CabrilloSpec &shape, const C_QsoClass &qso, const QString &myCall,
                     const QString &transmitter = QStringLiteral("0"));

// Every QSO's line, sorted by (datetime, id), each ended by CR LF. Dupes are
// written like any other QSO.
using TransmitterOf = std::function<QString(const C_QsoClass &)>;
QString cabrilloLines(const CabrilloSpec &shape, QList<C_QsoClass> qsos, const QString &myCall,
                      const TransmitterOf &transmitterOf = {});

// What the Cabrillo window makes of one header list.
struct CabHeaderChoice {
    QStringList offered;           // the texts, exact
    bool written = true;           // false: "Not applicable" alone, the line is left out
    bool optional = false;         // "Do not use" first: choosing it leaves the line out
    std::optional<int> preselected;// a single entry is chosen for the user
};
CabHeaderChoice cabHeaderChoice(const QStringList &list);
using CabHeaderLists = std::array<QStringList, kCabHeaderCount>;
std::array<CabHeaderChoice, kCabHeaderCount> cabHeaderChoices(const CabHeaderLists &lists);

} // namespace tvk::contest::engine
