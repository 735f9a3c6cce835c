#pragma once
// D-STAR traffic the IC-9700 and IC-705 report (20 00 headers, 20 01 slow-data
// messages, 20 03 positions), the radio's own D-STAR settings (1F 00/01/02),
// and the lists the DV monitor keeps of them. Everything here comes from the
// air or goes to the radio, so every field is bounded: reports are read only
// as far as they reach, and texts for the radio are refused unless each
// character is one the radio carries in that field.
#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <deque>
#include <optional>

namespace tvk::rig::icom {

// One row of the monitor's tables. Texts are the radio's bytes as received,
// trailing blanks included; a field the report does not carry stays empty.
struct DV_RX_Callsign_Data {
    QDateTime timeStamp;
    QString timeString;
    QString callerStn;
    QString callerStnNote;
    QString calledStn;
    QString r1;
    QString r2;
    QString statusByte;
    QString info;
    QString locator;
    QString altitude;
    QString speed;
    QString course;
    bool data = false;
    bool rptr = false;
    bool brkIn = false;
    bool ctrl = false;
    bool emr = false;

    // Every field by its name ("timeStamp", "callerStn" …); an unknown name
    // gives an invalid value. The tables read cells and sort by these keys.
    QVariant value(const QString &key) const;
    static const QStringList &keys();
};

// "" for 0, "Repeater disabled" … "Repeater control" for 1..7, else "Error".
QString dvStatusText(int value);
// Without leading and trailing blanks (only the blank counts; inner ones stay).
QString dvRemoveSpaces(const QString &text);
// Bytes [from, from + length) as UTF-8; empty when the packet is shorter or
// the bytes are not valid UTF-8.
QString dvFieldText(const QByteArray &packet, int from, int length);
// "HH:mm:ss" in the process time zone.
QString dvTimeString(const QDateTime &t);

// A reply of 1F: the fields it carried, blanks trimmed.
struct DvSettingsReply {
    int sub = -1;
    std::optional<QString> myCall, myNote, urCall, r1Call, r2Call, txMessage;
};
// Packets from the command byte 1F on; none when too short or another sub-command.
std::optional<DvSettingsReply> parseDvSettings(const QByteArray &packet);

enum class DvReportKind { Header, Message, Position };
struct DvReport {
    DvReportKind kind = DvReportKind::Header;
    DV_RX_Callsign_Data record;
    double latitude = 0.0, longitude = 0.0;  // positions only
};
// A 20 report from the command byte on; none when it is ignored or dropped
// (wrong marker bytes, too short, blank destination, a block without position).
std::optional<DvReport> parseDvReport(const QByteArray &packet, const QDateTime &now);

// Fields of the radio's D-STAR settings and the characters each carries: call
// signs take upper-case letters, digits, "/" and blanks; the note and the
// message any printable ASCII character.
enum class DvField { Call, Note, Message };
int dvFieldWidth(DvField field);  // 8, 4, 20
struct DvFit {
    QByteArray bytes;  // exactly the field's width; empty when refused
    QString refusal;   // why, naming the character
    bool ok() const { return refusal.isEmpty(); }
};
// Trims the blanks, cuts to the field's width, fills with blanks.
DvFit dvFitField(const QString &text, DvField field);

// Frames' bodies (command on) for the window's delegate operations.
QByteArray dvGetBody(int sub);  // 1F 00 / 01 / 02
QByteArray dvSetMyCallBody(const QByteArray &call, const QByteArray &note);
// R1 and R2 go only when both are given.
QByteArray dvSetCallsBody(const QByteArray &ur, const QByteArray &r1 = {}, const QByteArray &r2 = {});
QByteArray dvSetTxMessageBody(const QByteArray &message);
// 20 00 00 01, 20 01 00 01, 20 03 00 01: the radio reports headers,
// messages and positions from now on.
QList<QByteArray> dvSwitchOnBodies();

// The three tables' rows in arrival order. Each keeps at most kMaxRows; the
// oldest go. Headers always add a row; a message replaces the older one of
// the same station with the same text; a position the older one of the station.
class DvRecordLists {
public:
    static constexpr int kMaxRows = 1000;
    enum List { Stations = 0, Infos = 1, Locations = 2 };

    // The list it went to; for positions also which row was replaced (-1: none).
    struct Added {
        List list = Stations;
        int removedRow = -1;
        int droppedOldest = 0;
    };
    Added add(const DvReport &report);
    const std::deque<DV_RX_Callsign_Data> &rows(List list) const { return m_lists[list]; }
    void clear(List list) { m_lists[list].clear(); }

    // The steps of add(), for a table that announces each change.
    static List listFor(DvReportKind kind);
    // The row the report replaces, or -1.
    int replacedRow(const DvReport &report) const;
    void removeRow(List list, int row);
    void append(List list, const DV_RX_Callsign_Data &record) { m_lists[list].push_back(record); }

private:
    std::deque<DV_RX_Callsign_Data> m_lists[3];
};

// The callout of a cluster of pins: the first word of each title followed by
// a blank, members 1–3; from 4 members a line break and members 4–6; from 7
// members "..." at the end.
QString dvClusterCallout(const QStringList &titles);

// The own position for the radio (IC-9700, 23 02): latitude, longitude and
// altitude laid out as the position block up to the altitude sign. None for
// a coordinate outside the globe; the altitude is kept within the block's
// six digits.
std::optional<QByteArray> icomOwnPositionBody(double latitude, double longitude, double altitudeMetres);
// The own-position labels: 6-character locator, "%0.0f m", and "48º 7.404' N"
// style latitude and longitude (minutes with three decimals).
struct IcomOwnPositionTexts {
    QString locator, altitude, latitude, longitude;
};
IcomOwnPositionTexts icomOwnPositionTexts(double latitude, double longitude, double altitudeMetres,
                                          bool hasAltitude = true);

} // namespace tvk::rig::icom
