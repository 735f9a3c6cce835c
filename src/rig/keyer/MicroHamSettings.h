#pragma once
// The microKEYER and digiKEYER settings: every control of the two settings
// windows with its user-defaults keys and Reset value, the settings block
// (44 bytes, 43 for the digiKEYER) built from the control values, the
// display-line parameter and the stored-message record.
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace tvk::rig::keyer::mhsettings {

enum class ControlKind { Check, Pop, Segment, Slider, Stepper };

struct Control {
    const char *name;    // the microKEYER outlet
    const char *mkKey;
    const char *dkName;  // the digiKEYER outlet, or nullptr when it has none
    const char *dkKey;
    ControlKind kind;
    int reset;           // the Reset value; -1 leaves the control alone
    int maximum;         // sliders, steppers and pop-ups: the highest value
};

// Every control that feeds the block, in block order.
const QList<Control> &controls();

// The 26 display events and what Reset gives each.
const QStringList &displayEvents();
const QList<int> &displayEventResets();

// Items of the pop-up menus whose titles matter.
const QStringList &baudTitles();
QStringList civAddressTitles();  // "0x01" … "0xFF"
QStringList speedStepTitles();   // "0 wpm" … "15 wpm"

// 230400 / baud (integer division), low 8 bits; 0 for a title that is no number.
int baudByte(const QString &title);
// Segment 0 → 2, 1 → 1, 2 → 3, else 0.
int audioRouteCode(int segment);

// The values of the controls by microKEYER outlet name (absent: 0), the
// events, and the item titles and tag the block reads beside the indexes.
struct BlockInput {
    QHash<QString, int> values;
    QList<int> eventsOnLine;  // 26 entries, 0/1/2
    int iLinkFunctionTag = 0;
    bool digi = false;
};
QByteArray makeAllBytes(const BlockInput &in);

// Display line: line byte, text (16 characters, UTF-8), spaces to 17 bytes, 00 00.
QByteArray displayLineParameter(quint8 line, const QString &text);
// Stored message: jump (item − 1), delay, text (upper case, 50 characters,
// UTF-8), then 0x1F when shorter than 50 characters.
QByteArray messageRecord(int jumpIndex, int delay, const QString &text);

} // namespace tvk::rig::keyer::mhsettings
