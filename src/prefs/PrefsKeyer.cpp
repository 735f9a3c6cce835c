/*
 * Handles the keyer settings in two ways. The microHAM settings and the memory texts are stored as
 * soon as they change, while the CW settings are edited in the cw map and stored together. For the
 * latter, load fills and corrects the map, setCw changes it and raises cwHasChanged, and saveCW
 * writes it back only if that flag is set. cwKeys is the shared list that decides which settings
 * take part.
 */
#include "prefs/PrefsKeyer.h"

#include <QFile>
#include <QtGlobal>

#include <algorithm>

#include "platform/NotificationNames.h"
#include "platform/UserDefaults.h"

namespace tvk::prefs {

namespace {

constexpr qint64 kKeyerFileLimit = 256 * 1024;

} // namespace

// The upper end lies 63 above the minimum speed but stops at 99: 20 gives 20 … 83, 40 gives 40 …
// 99, and 3 is raised to give 5 … 66.
SliderRange maxSpeedRangeAfterMinMoved(int value)
{
    return {std::max(value, 5), std::min(value, 36) + 63};
}

// The mirror case: the lower end lies 63 below the maximum speed but not under 5. 80 gives 17 …
// 80, 50 gives 5 … 50.
SliderRange minSpeedRangeAfterMaxMoved(int value)
{
    return {std::max(value, 68) - 63, std::min(value, 99)};
}

PrefsKeyer::PrefsKeyer(PrefsWorkingSet &ws) : m_ws(ws) {}

// The list is cleared first, so a failed read leaves no old entries behind. Content past 256 KiB
// is not read. The warning covers a file that cannot be opened as well as one without usable
// lines.
void PrefsKeyer::loadRadioTypes(const QString &path)
{
    mkIITrxTypes.clear();
    QFile file(path);
    if (file.open(QIODevice::ReadOnly))
        mkIITrxTypes = parseMkIITrcvrLines(file.read(kKeyerFileLimit));
    if (mkIITrxTypes.isEmpty())
        qWarning("Can't read 'MKII_TRCVR.txt'");
}

// The first entry and an index of −1 both store "NIL" in place of the title.
void PrefsKeyer::microHamPortChanged(int index, const QString &title)
{
    m_ws.writeNow(QStringLiteral("microHamPort"), index <= 0 ? QStringLiteral("NIL") : title,
                  notif::MicroHamPortHasChanged);
}

void PrefsKeyer::microHamOptionChanged(const QString &key, bool on)
{
    m_ws.writeNow(key, on, notif::MicroHamPrefsHasChanged);
}

// The index is stored in any case, but the byte comes from mkIITrxTypes. With an index outside
// that list, or before loadRadioTypes has filled it, the stored byte and the flag stay as they
// are.
void PrefsKeyer::microHamTrxTypeChanged(int index)
{
    m_ws.writeNow(QStringLiteral("MicroHamTrxType"), index);
    if (index >= 0 && index < mkIITrxTypes.size()) {
        m_ws.writeNow(QStringLiteral("MicroHamTrxByte"), mkIITrxTypes.at(index).byte);
        m_ws.setFlag(PrefsFlag::trxHasChanged);
    }
}

void PrefsKeyer::microHamCatValueChanged(const QString &key, const QVariant &value)
{
    m_ws.writeNow(key, value);
    m_ws.setFlag(PrefsFlag::trxHasChanged);
}

void PrefsKeyer::microHamMemoryOptionChanged(const QString &key, bool on) { m_ws.writeNow(key, on); }

// Built once, on the first call. The strings are the storage keys, so their spelling,
// "CwWk3ToneFreqency" included, has to match the literals in load. A setting absent from this list
// is neither loaded, accepted by setCw nor saved.
const QStringList &PrefsKeyer::cwKeys()
{
    static const QStringList keys = [] {
        QStringList k = {"CwInterfaceIdx", "CwWinKeyEmulator", "CwWinkeyPortName", "CwUseWkButtons", "CwKeymodeIdx",
                         "CwSideTonePitchIdx", "CwUltimateIdx", "CwHangTimeIdx", "CwDitDahRatio", "CwWeighting",
                         "CwFarnsworth", "CwMinPot", "CwMaxPot", "CwPttLead", "CwPttTail", "CwCompensation",
                         "CwFirstExtension"};
        for (int tag = 1131; tag <= 1141; ++tag)
            k << QStringLiteral("WinkeyCheck_%1").arg(tag);
        k << QStringList{"CwWk2CutMode", "CwWk2PaddleStatus", "CwWk2LetterSpaceIdx", "CwWk3LetterSpaceIdx",
                         "CwWk3Duty", "CwWk3Bank", "CwWk3User", "CwWk3ToneFreqency", "CwWk3ToneVolumeIdx"};
        for (int n = 1; n <= 7; ++n)
            k << QStringLiteral("CwWk3X2mode_%1").arg(n);
        k << QStringList{"WkRttyUse", "WkRttyBaudIdx", "WkRttyReverse", "WkRttyMonitor", "WkRttyAutoCrLf",
                         "WkRttyFlipKeyPtt", "WkRttyDiddleIdx", "WkRttyTxUsos", "WkRttyStopIdx"};
        return k;
    }();
    return keys;
}

// Replaces the map, dropping unsaved edits. Corrections are made in the map only and do not raise
// cwHasChanged, so they reach storage with the next real change.
void PrefsKeyer::load()
{
    auto &d = m_ws.defaults();
    cw.clear();
    for (const QString &key : cwKeys()) {
        if (key == QLatin1String("CwWinkeyPortName")) {
            const QString port = d.stringForKey(key);
            cw.insert(key, port.isEmpty() ? QStringLiteral("NIL") : port);
        } else if (key.startsWith(QLatin1String("WinkeyCheck_")) || key.startsWith(QLatin1String("CwWk3X2mode_"))
                   || key == QLatin1String("CwWk2CutMode") || key == QLatin1String("CwWk2PaddleStatus")
                   || (key.startsWith(QLatin1String("WkRtty")) && !key.endsWith(QLatin1String("Idx")))) {
            cw.insert(key, d.boolForKey(key));
        } else {
            cw.insert(key, d.integerForKey(key));
        }
    }
    // A value below the bound is replaced by the fallback, not raised to the bound: CwFarnsworth 4
    // becomes 26, while 5 stays 5.
    auto floorTo = [this](const char *key, qint64 below, qint64 fallback) {
        if (cw.value(QLatin1String(key)).toLongLong() < below)
            cw.insert(QLatin1String(key), fallback);
    };
    floorTo("CwDitDahRatio", 1, 50);
    floorTo("CwWeighting", 10, 50);
    floorTo("CwFarnsworth", 5, 26);
    floorTo("CwMinPot", 5, 20);
    floorTo("CwMaxPot", 5, 40);
    const qint64 tone = cw.value(QStringLiteral("CwWk3ToneFreqency")).toLongLong();
    if (tone < 500 || tone > 4000)
        cw.insert(QStringLiteral("CwWk3ToneFreqency"), 650);
    // Serial echo is always on: the engine relies on the keyer's echo.
    cw.insert(QStringLiteral("WinkeyCheck_1133"), true);
}

// Unknown keys are ignored, and so is every key before load has filled the map. The value is
// stored without a range check, and the flag is raised even if nothing differs.
void PrefsKeyer::setCw(const QString &key, const QVariant &value)
{
    if (!cw.contains(key))
        return;
    cw.insert(key, value);
    m_ws.setFlag(PrefsFlag::cwHasChanged);
}

void PrefsKeyer::saveCW()
{
    if (!m_ws.flag(PrefsFlag::cwHasChanged))
        return;
    auto &d = m_ws.defaults();
    for (const QString &key : cwKeys())
        d.setObject(key, cw.value(key));
    // Has to follow the loop, which may just have stored false for this key after a setCw call.
    d.setBool(QStringLiteral("WinkeyCheck_1133"), true);
}

// Writes the text straight to the defaults under a key ending in the tag: 1121 goes to
// CwMemoryButton_1121. Only the two button ranges raise cw2HasChanged; tags outside the four
// ranges are ignored.
void PrefsKeyer::endEditMemory(int tag, const QString &text)
{
    auto &d = m_ws.defaults();
    if (tag >= 1110 && tag <= 1114) {
        d.setString(QStringLiteral("CwMemory_%1").arg(tag), text);
    } else if (tag >= 1120 && tag <= 1124) {
        d.setString(QStringLiteral("CwMemoryButton_%1").arg(tag), text);
        m_ws.setFlag(PrefsFlag::cw2HasChanged);
    } else if (tag >= 1150 && tag <= 1154) {
        d.setString(QStringLiteral("RttyMemory_%1").arg(tag), text);
    } else if (tag >= 1160 && tag <= 1164) {
        d.setString(QStringLiteral("RttyMemoryButton_%1").arg(tag), text);
        m_ws.setFlag(PrefsFlag::cw2HasChanged);
    }
}

} // namespace tvk::prefs
