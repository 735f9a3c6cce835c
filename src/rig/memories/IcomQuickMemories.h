#pragma once
// Quick memories of the IC-9700, IC-7610 and IC-7300 windows: a snapshot of
// the radio's state taken with one key, kept in the settings and recalled
// with a double click. Recalling queues VFO, mode, frequency, data, split,
// RIT/XIT and read-back at the tail (the IC-7300 its split after RIT/XIT);
// the IC-9700's duplex, shift and split frames go ahead of everything waiting.
#include <QByteArray>
#include <QList>
#include <QString>

#include "rig/icom/IcomEngine.h"
#include "rig/memories/IcomMemoryRecords.h"

namespace tvk::rig::memories {

using icom::IcomModel;

// Most quick memories a window keeps: the newest first, the oldest dropped.
int quickMemoryLimit(IcomModel model);  // IC-9700 20, IC-7610 and IC-7300 13
QString quickMemoriesKey(IcomModel model);

// The record of the radio's state; nothing while no frequency is known.
// `modeA`/`modeB` are the mode texts the window shows. The IC-7610 fills the
// data-mode numbers; the other models store the plain record.
std::optional<TrxMemoryIcom_2> quickMemoryFromState(IcomModel model, const icom::IcomRadioState &s,
                                                  const QString &modeA, const QString &modeB);

// The frame bodies (command and data, without FE FE … FD) of a recall:
// `ahead` reaches the radio before the frames already waiting, in this
// order; `queued` follows them.
struct QuickMemoryRecall {
    QList<QByteArray> ahead, queued;
};
QuickMemoryRecall quickMemoryRecallBodies(IcomModel model, const TrxMemoryIcom_2 &m);

// The table's cells: "vfoA", "vfoB" (IC-7610, IC-7300), "offset" (IC-9700),
// "mode".
QString quickMemoryCell(IcomModel model, const TrxMemoryIcom &m, const QString &column);

// The list as the settings keep it, and back (unreadable entries left out).
QList<TrxMemoryIcom_2> loadQuickMemories(IcomModel model);
void storeQuickMemories(IcomModel model, const QList<TrxMemoryIcom_2> &list);

} // namespace tvk::rig::memories
