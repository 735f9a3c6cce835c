/*
 * Reads and writes the radio's key assignments as 1A 05 menu items. The constructor builds the
 * rows of the model, and a row number then ties together a setting, its last reported index and
 * the user's choice. The order of calls is open(), which forgets the old reports and returns the
 * read frames, then reported() for each reply, then saveFrames() with the chosen indexes. Nothing
 * is sent from here: the caller queues the frames and passes the replies in.
 */
#include "rig/icom/IcomKeyEditor.h"

#include "rig/core/CivCodec.h"

namespace tvk::rig::icom {

namespace {

// The item number as four BCD digits in two bytes: 367 gives 03 67. Digits above the thousands are
// lost.
QByteArray keyItemBytes(int item)
{
    return QByteArray(1, char(((item / 1000 % 10) << 4) | (item / 100 % 10))) +
           char(((item / 10 % 10) << 4) | (item % 10));
}

// Without a value the frame is a read; with one it is a write carrying a single BCD byte, so index
// 12 goes out as 12 hex and only 0 to 99 fit.
QByteArray keyFrame(quint8 address, int item, int value = -1)
{
    QByteArray body = QByteArray("\x1A\x05", 2) + keyItemBytes(item);
    if (value >= 0)
        body.append(char(((value / 10 % 10) << 4) | (value % 10)));
    return civ::frame(address, civ::kController, body);
}

// The position in the list is the code on the wire, so an entry put in or moved shifts every code
// after it. "Tuner", the last, is 30.
const QStringList &keyMicFunctions705()
{
    static const QStringList list = {
        "No function", "UP", "DOWN", "UP (VFO: kHz)", "DOWN (VFO: kHz)", "VOL UP", "VOL DOWN", "XFC",
        "CALL", "VFO/MEMO", "DR", "FROM/TO (DR)", "Home CH", "BAND/GROUP UP", "BAND/GROUP DOWN", "SCAN",
        "Temporary Skip", "SPEECH", "MODE", "RF Power", "Memory 1", "Memory 2", "Memory 3", "Memory 4",
        "T-CALL", "RX>CS", "TS", "MPAD", "SPLIT", "A/B", "Tuner"};
    return list;
}

// Not interchangeable with the IC-705 list: XFC is code 5 here and 7 there, because this one has
// no volume entries.
const QStringList &keyListA9700()
{
    static const QStringList list = {
        "No function", "UP", "DOWN", "UP (VFO: kHz)", "DOWN (VFO: kHz)", "XFC", "CALL", "VFO/MEMO", "DR",
        "FROM/TO (DR)", "Home CH", "BAND UP", "BAND DOWN", "SCAN", "Temporary Skip", "SPEECH", "MAIN/DUAL",
        "MODE", "Memory 1", "Memory 2", "Memory 3", "Memory 4", "T-CALL", "RX>CS", "TS", "MPAD", "SPLIT", "A/B"};
    return list;
}

} // namespace

// Keep in step with the branches of the constructor and open(): a model without one gets no rows
// and no reads.
bool IcomKeyEditor::hasKeyEditor(IcomModel model)
{
    return model == IcomModel::IC705 || model == IcomModel::IC9700 || model == IcomModel::IC7300;
}

IcomKeyEditor::IcomKeyEditor(IcomModel model) : m_model(model)
{
    if (model == IcomModel::IC705) {
        m_settings = {
            {367, "popPanelButtonVoxFunction", "VOX/BK-IN key",
             {"TRANSMIT", "TUNER", "VOX/BK-IN", "P.AMP/ATT", "NOTCH", "NB", "NR", "SPLIT", "A/B", "VFO/MEMO", "CD",
              "PRESET", "Home CH", "Temporary Skip", "Memory 1", "Memory 2", "Memory 3", "Memory 4"}},
            {368, "popPanelButtonTuneFunction", "AUTO TUNE key",
             {"AUTOTUNE/RX>CS", "CD/RX>CS", "PRESET/RX>CS", "Home CH/RX>CS", "Temporary Skip/RX>CS"}},
            {74, "popMicA", "MIC A", keyMicFunctions705()},
            {75, "popMicB", "MIC B", keyMicFunctions705()},
            {76, "popMicUp", "MIC UP", keyMicFunctions705()},
            {77, "popMicDn", "MIC DN", keyMicFunctions705()},
        };
        // These are row numbers, not items; each row needs to appear once or its choice is never
        // written.
        m_saveOrder = {0, 1, 2, 3, 4, 5};
    } else if (model == IcomModel::IC9700) {
        m_settings = {
            {346, "popSelectButtonFunction_1", "Key 1", keyListA9700()},
            {347, "popSelectButtonFunction_2", "Key 2", keyListA9700()},
            {343, "popSelectButtonFunction_3", "Key 3",
             {"VOX/BK-IN", "CD", "PRESET", "Home CH", "Temporary Skip", "Memory 1", "Memory 2", "Memory 3",
              "Memory 4"}},
            {344, "popSelectButtonFunction_4", "Key 4",
             {"AUTOTUNE/AFC", "AUTOTUNE/AFC/RX>CS", "TONE/RX>CS", "CD", "CD/RX>CS", "PRESET", "PRESET/RX>CS",
              "Home CH", "Home CH/RX>CS", "Temporary Skip", "Temporary Skip/RX>CS", "Memory 1", "Memory 2",
              "Memory 3", "Memory 4"}},
            {345, "popSelectButtonFunction_5", "Key 5",
             {"AUTOTUNE/AFC", "TONE/RX>CS", "CD/RX>CS", "PRESET/RX>CS", "Home CH/RX>CS", "Temporary Skip/RX>CS"}},
        };
        m_saveOrder = {2, 3, 4, 0, 1};  // 43, 44, 45, 46, 47
    } else if (model == IcomModel::IC7300) {
        const QStringList updown = {"No function", "UP", "DOWN", "UP (VFO: kHz)", "DOWN (VFO: kHz)", "XFC",
                                    "VFO/MEMO", "BAND UP", "BAND DOWN", "SPEECH", "MODE", "Memory 1", "Memory 2",
                                    "Memory 3", "Memory 4", "TS", "MPAD", "SPLIT", "A/B", "TUNER"};
        const QStringList channel = {"M-CH UP", "M-CH DOWN", "PRESET", "Memory 1", "Memory 2", "Memory 3", "Memory 4"};
        m_settings = {
            {203, "popSelectButtonFunction_1", "MIC UP", updown},
            {202, "popSelectButtonFunction_2", "MIC DN", updown},
            {200, "popSelectButtonFunction_3", "External keypad UP", channel},
            {201, "popSelectButtonFunction_4", "External keypad DOWN", channel},
            {198, "popSelectButtonFunction_5", "VOX/BK-IN key",
             {"VOX/BK-INP", "PRESET", "Memory 1", "Memory 2", "Memory 3", "Memory 4"}},
            {199, "popSelectButtonFunction_6", "AUTO TUNE key",
             {"AUTOTUNE", "PRESET", "Memory 1", "Memory 2", "Memory 3", "Memory 4"}},
        };
        m_saveOrder = {4, 5, 2, 3, 1, 0};  // 01 98, 01 99, 02 00, 02 01, 02 02, 02 03
    }
    // Has to follow the branches, since it takes its length from the finished rows; reported() and
    // saveFrames() index both lists with the same row.
    m_reported = QList<int>(m_settings.size(), -1);
}

QList<IcomQueuedFrame> IcomKeyEditor::open(quint8 address)
{
    // Replies to an earlier opening no longer count, so a save before the new ones arrive writes
    // nothing.
    m_reported.fill(-1);
    QList<IcomQueuedFrame> out;
    if (m_model == IcomModel::IC705) {
        // The panel keys behind what is queued; the mic keys ahead of it,
        // each put at the head, so they leave 77, 76, 75, 74.
        out << IcomQueuedFrame{keyFrame(address, 367), false} << IcomQueuedFrame{keyFrame(address, 368), false};
        for (int item : {74, 75, 76, 77})
            out << IcomQueuedFrame{keyFrame(address, item), true};
    } else if (m_model == IcomModel::IC9700) {
        // Also queued at the head one by one, so 347 leaves first and 343 last.
        for (int item : {343, 344, 345, 346, 347})
            out << IcomQueuedFrame{keyFrame(address, item), true};
    } else if (m_model == IcomModel::IC7300) {
        // Each at the head: they leave 02 03 first.
        for (int item : {198, 199, 200, 201, 202, 203})
            out << IcomQueuedFrame{keyFrame(address, item), true};
    }
    return out;
}

// Called with any 1A 05 item; false tells the caller that the reply changed nothing here.
bool IcomKeyEditor::reported(int item, const QByteArray &value)
{
    for (int row = 0; row < m_settings.size(); ++row) {
        if (m_settings[row].item != item)
            continue;
        if (value.size() != 1)
            return false;
        // The value is BCD: 12 hex is index 12, while 1A hex is refused because its low digit is
        // 10.
        const int hi = quint8(value[0]) >> 4, lo = quint8(value[0]) & 0x0F;
        if (hi > 9 || lo > 9 || hi * 10 + lo >= m_settings[row].functions.size())
            return false;  // not a function this list knows: left unknown, never written
        m_reported[row] = hi * 10 + lo;
        return true;
    }
    return false;
}

// A row outside the list reads the same as one not yet reported.
int IcomKeyEditor::reportedIndex(int row) const { return row >= 0 && row < m_reported.size() ? m_reported[row] : -1; }

// Also true for a model without rows, as there is nothing to wait for.
bool IcomKeyEditor::allReported() const { return !m_reported.contains(-1); }

// Walks the rows in write order but looks up the choice by display row: on the IC-7300 the first
// frame is row 4, item 198, with chosen[4]. Choices equal to the reported index are written too.
QList<QByteArray> IcomKeyEditor::saveFrames(quint8 address, const QList<int> &chosen) const
{
    QList<QByteArray> out;
    for (int row : m_saveOrder) {
        // A list shorter than the rows is allowed; the rows past its end are skipped.
        if (m_reported[row] < 0 || row >= chosen.size())
            continue;
        const int v = chosen[row];
        // Catches -1, the usual index of a pop-up with no selection, which keyFrame() would
        // otherwise turn into a read.
        if (v < 0 || v >= m_settings[row].functions.size())
            continue;
        out << keyFrame(address, m_settings[row].item, v);
    }
    return out;
}

} // namespace tvk::rig::icom
