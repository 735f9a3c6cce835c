#pragma once
// The DXCC map's rules: the band pop-up, the state letter of an entity from
// its info string for the chosen band, mode and confirmation, and from the
// logbook's QSOs for the bands the info string does not cover.
#include <QList>
#include <QString>
#include <QStringList>

#include "logbook/QsoClass.h"

namespace tvk::maps {

// Band pop-up titles by index; separators are empty texts.
const QStringList &dxccMapBandItems();
// Confirmation kinds: 0 paper or LoTW, 1 paper, 2 LoTW, 3 eQSL, 4 DXCC credit.
// Mode index: 0 all, 2 CW, 3 data, 4 phone.
// ".", "W" or "X" for an info string.
QString stateFromInfoString(QString info, int bandIndex, int modeIndex, int qslIndex);
// The eight fixed QSO predicates (0 CW, 1 data, 2 phone, 3 paper or LoTW,
// 4 paper, 5 LoTW, 6 eQSL, 7 DXCC credit).
bool dxccMapPredicate(int index, const logbook::QsoClass &q);
// ".", "W" or "X" from the QSOs of a band (already read for that band).
QString stateFromQsos(const logbook::QsoList &bandQsos, qint64 adif, int modeIndex, int qslIndex);

} // namespace tvk::maps
