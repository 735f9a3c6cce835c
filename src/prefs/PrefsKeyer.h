#pragma once
// The microHAM device and CW keyer settings. The microHAM options are written
// at once (the device follows its port and options live; its CAT channel waits
// for radio 1's restart). The keyer settings stay on the page until Save, which
// writes every one of them when any changed and restarts the CW engine.
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include "prefs/PrefsRadioRules.h"
#include "prefs/PrefsWorkingSet.h"

namespace tvk::prefs {

// The CW speed sliders keep each other in range: the other slider's limits
// after one was moved to `value`.
struct SliderRange {
    int minimum, maximum;
};
SliderRange maxSpeedRangeAfterMinMoved(int value);
SliderRange minSpeedRangeAfterMaxMoved(int value);

class PrefsKeyer {
public:
    explicit PrefsKeyer(PrefsWorkingSet &ws);

    // The microHAM radio types (from "MKII_TRCVR.txt"); empty when the file could not be read.
    QList<MkIITrxType> mkIITrxTypes;
    // Reads the radio types; logs "Can't read 'MKII_TRCVR.txt'" when there are none.
    void loadRadioTypes(const QString &path);

    // ---- microHAM, written at once
    void microHamPortChanged(int index, const QString &title);
    void microHamOptionChanged(const QString &key, bool on);     // the three device options
    void microHamTrxTypeChanged(int index);
    void microHamCatValueChanged(const QString &key, const QVariant &value);  // address, rule, channel options
    void microHamMemoryOptionChanged(const QString &key, bool on);  // "MicroHamMsgForCw", "MicroHamMsgForFsk"

    // ---- CW keyer: the values the page shows, loaded with their fallbacks.
    QVariantMap cw;
    void load();
    void setCw(const QString &key, const QVariant &value);
    // Writes every keyer key (only while the keyer changed); Save posts "CwHasChanged".
    void saveCW();
    // The keys the keyer writes, in the order of the page.
    static const QStringList &cwKeys();
    // Memory texts and button titles, written when their editing ends.
    void endEditMemory(int tag, const QString &text);

private:
    PrefsWorkingSet &m_ws;
};

} // namespace tvk::prefs
