#pragma once
// The editor of the functions the radio assigns to its keys (IC-705 mic and
// panel keys, IC-9700 and IC-7300 assignable keys). Opening reads every key setting;
// only settings the radio has reported since are written back, so a reply
// that never came can never put the first function over the radio's own
// choice.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include "rig/icom/IcomProfile.h"

namespace tvk::rig::icom {

struct IcomKeySetting {
    int item = 0;           // the 1A 05 item as a decimal number (367 = 03 67)
    QString popup;          // the editor's pop-up
    QString title;          // its label
    QStringList functions;  // item order: the index is the value sent
};

struct IcomQueuedFrame {
    QByteArray frame;
    bool head = false;  // to the head of the send queue
};

class IcomKeyEditor {
public:
    explicit IcomKeyEditor(IcomModel model);
    static bool hasKeyEditor(IcomModel model);

    // In the editor's display order.
    const QList<IcomKeySetting> &settings() const { return m_settings; }
    // Forgets what was reported; the reads to queue, in call order.
    QList<IcomQueuedFrame> open(quint8 address);
    // A 1A 05 reply. True when it was one of the editor's settings with a
    // value its pop-up can show (then it counts as reported).
    bool reported(int item, const QByteArray &value);
    // The reported function index of row `row`, -1 while unknown.
    int reportedIndex(int row) const;
    bool allReported() const;
    // The writes for the chosen indexes (one per row, display order): only
    // rows the radio has reported and whose choice lies in the list.
    QList<QByteArray> saveFrames(quint8 address, const QList<int> &chosen) const;

private:
    IcomModel m_model;
    QList<IcomKeySetting> m_settings;
    QList<int> m_saveOrder;  // rows in the order their writes go out
    QList<int> m_reported;
};

} // namespace tvk::rig::icom
