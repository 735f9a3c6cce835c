#pragma once
// Quick memories of the IC-9700 and IC-7300 windows: a snapshot of the
// radio's state taken with one key, kept in the settings and recalled with a
// double click. Recalling queues the frames at the tail in the order that
// reaches the right VFO: VFO, mode, frequency, data, duplex/offset or split,
// RIT/XIT, read-back.
#include <QByteArray>
#include <QList>
#include <QString>

#include "rig/icom/IcomEngine.h"
#include "rig/memories/IcomMemoryRecords.h"

namespace tvk::rig::memories {

using icom::IcomModel;

// Most quick memories a window keeps: the newest first, the oldest dropped.
int quickMemoryLimit(IcomModel model);  // IC-9700 20, IC-7300 13
QString quickMemoriesKey(IcomModel model);

// The record of the radio's state; nothing while no frequency is known.
// `modeA`/`modeB` are the mode texts the window shows.
std::optional<TrxMemoryIcom> quickMemoryFromState(IcomModel model, const icom::IcomRadioState &s,
                                                  const QString &modeA, const QString &modeB);

// The frame bodies (command and data, without FE FE … FD) of a recall.
QList<QByteArray> quickMemoryRecallBodies(IcomModel model, const TrxMemoryIcom &m);

// The table's cells: "vfoA", "vfoB" (IC-7300), "offset" (IC-9700), "mode".
QString quickMemoryCell(IcomModel model, const TrxMemoryIcom &m, const QString &column);

// The list as the settings keep it, and back (unreadable entries left out).
QList<TrxMemoryIcom> loadQuickMemories(IcomModel model);
void storeQuickMemories(IcomModel model, const QList<TrxMemoryIcom> &list);

} // namespace tvk::rig::memories
