#pragma once
// Mode codes of the full-control models both ways: what a reported code
// means for the panel, the logbook and the fldigi link, and which code and
// data flag a logbook mode name is set with.
#include <QString>

#include <optional>

namespace tvk::rig::icom {

struct IcomModeNames {
    QString label;    // panel text ("USB", "CW-R", "DV"); empty when unknown
    QString logbook;  // "SSB", "Data-U", "DIGITALVOICE" …; empty when unknown
    QString fldigi;   // "USB", "PKTUSB", "CWR" …; empty when unknown
};

// `data` is the radio's data-mode flag (any value but 0 is on).
IcomModeNames modeNamesFor(quint8 code, bool data);
// The IC-705's own map: LSB … RTTY-R (00 … 08) and DV (17); every other code
// has no name.
IcomModeNames modeNames705(quint8 code, bool data);

struct IcomModeChoice {
    quint8 code = 0;
    quint8 data = 0;    // data mode: 0 off, 1..3 (D1..D3 on the IC-7610)
    quint8 filter = 0;  // 0: the filter the settings choose
};

struct IcomModeSettings {
    int rttyMode = 0;  // 0 RTTY, 1 RTTY-R, 2 LSB data, 3 USB data
    int pskMode = 0;   // 0 USB data, 1 LSB data
    QString useForDataMode = QStringLiteral("RTTY");
    int wsjtMode = 0;  // IC-7610: data mode of WSJT modes, 1 → D2, 2 → D3, else D1
};

// The code for a logbook or mode-class name; nothing for an unknown or empty
// name. "Phone" is LSB below 10 MHz except on 60 m (5–6 MHz), USB above;
// for the other VFO (`forVfoB`) it is LSB below 10 MHz, 60 m included.
std::optional<IcomModeChoice> modeChoiceFor(const QString &name, double kHz, const IcomModeSettings &settings,
                                            bool forVfoB = false);
// The IC-7610's own table: PSK and PSK-R codes, three data modes, "WSJT"
// (and "DATA-U") on USB with the WSJT data mode and filter 1.
std::optional<IcomModeChoice> modeChoice7610For(const QString &name, double kHz, const IcomModeSettings &settings);
// The IC-7610's short table for the sub receiver alone: "Data", "Phone"
// (LSB below 10 MHz, no 60 m rule), "CW", "RTTY", "PSK"; others give nothing.
std::optional<IcomModeChoice> modeChoice7610BFor(const QString &name, double kHz, const IcomModeSettings &settings);

} // namespace tvk::rig::icom
