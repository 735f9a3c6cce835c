/*
 * Lets one slider control a level chosen from its model's table, and keeps that choice in the user
 * defaults. A move only stores the percentage and restarts a timer; when the timer runs out,
 * settle sends the level in one frame. In the other direction, offer compares replies with the
 * chosen command and moves the slider only while the timer is idle, so a late reply can't pull it
 * back under the user's hand.
 */
#include "rig/icom/IcomSliderAssy.h"

#include "platform/UserDefaults.h"
#include "rig/core/CivCodec.h"

namespace tvk::rig::icom {

namespace {

// Takes int because a constant such as 0x88 doesn't fit a signed char, and a braced list of char
// would refuse it as narrowing.
QByteArray sliderCmd(std::initializer_list<int> bytes)
{
    QByteArray b;
    for (int v : bytes)
        b.append(char(v));
    return b;
}

// The row number is what gets stored as the user's choice, so inserting or reordering rows changes
// what saved choices mean. Row 0 has an empty command and stands for no function; the fallbacks
// for a bad index rely on it being first.
QList<IcomSliderFunction> sliderTable7610()
{
    return {
        {"Nil", {}},
        {"AF level", sliderCmd({0x14, 0x01})},
        {"RF gain level", sliderCmd({0x14, 0x02})},
        {"RF power", sliderCmd({0x14, 0x0A})},
        {"MIC gain", sliderCmd({0x14, 0x0B})},
        {"Monitor audio level", sliderCmd({0x14, 0x15})},
        {"CW side tone level", sliderCmd({0x1A, 0x05, 0x02, 0x25})},
        {"ACC Mod Level", sliderCmd({0x1A, 0x05, 0x00, 0x88})},
        {"ACC AF output level", sliderCmd({0x1A, 0x05, 0x00, 0x76})},
        {"ACC IF output level", sliderCmd({0x1A, 0x05, 0x00, 0x79})},
        {"USB Mod level", sliderCmd({0x1A, 0x05, 0x00, 0x89})},
        {"LAN Mod level", sliderCmd({0x1A, 0x05, 0x00, 0x90})},
        {"USB AF output level", sliderCmd({0x1A, 0x05, 0x00, 0x82})},
        {"USB IF output level", sliderCmd({0x1A, 0x05, 0x00, 0x85})},
        {"Speech level", sliderCmd({0x1A, 0x05, 0x00, 0x49})},
        {"Voice TX level", sliderCmd({0x1A, 0x05, 0x02, 0x63})},
        {"APF position", sliderCmd({0x14, 0x05})},
        {"NR level", sliderCmd({0x14, 0x06})},
        {"Inner PBT position", sliderCmd({0x14, 0x07})},
        {"Outer PBT position", sliderCmd({0x14, 0x08})},
        {"CW Pitch", sliderCmd({0x14, 0x09})},
        {"Comp level", sliderCmd({0x14, 0x0E})},
        {"Break-In delay", sliderCmd({0x14, 0x0F})},
        {"Digi Sel Shift", sliderCmd({0x14, 0x13})},
        {"VOX gain", sliderCmd({0x14, 0x16})},
        {"Anti VOX gain", sliderCmd({0x14, 0x17})},
        {"MN Frequency", sliderCmd({0x14, 0x0D})},
    };
}

// Commands are either two bytes (14 and a number) or four bytes (1A 05 and an item). The 1A 05
// items differ between models even under the same name: "USB Mod level" is 01 16 here, but 00 89
// on the IC-7610, so rows can't be copied across unchecked.
QList<IcomSliderFunction> sliderTable705()
{
    return {
        {"Nil", {}},
        {"AF level", sliderCmd({0x14, 0x01})},
        {"RF gain level", sliderCmd({0x14, 0x02})},
        {"Squelch", sliderCmd({0x14, 0x03})},
        {"RF power", sliderCmd({0x14, 0x0A})},
        {"MIC gain", sliderCmd({0x14, 0x0B})},
        {"Monitor audio level", sliderCmd({0x14, 0x15})},
        {"CW side tone level", sliderCmd({0x1A, 0x05, 0x02, 0x49})},
        {"CW Pitch", sliderCmd({0x14, 0x09})},
        {"USB AF output level", sliderCmd({0x1A, 0x05, 0x01, 0x10})},
        {"USB IF output level", sliderCmd({0x1A, 0x05, 0x01, 0x13})},
        {"USB Mod level", sliderCmd({0x1A, 0x05, 0x01, 0x16})},
        {"WLAN Mod level", sliderCmd({0x1A, 0x05, 0x01, 0x17})},
        {"Speech level", sliderCmd({0x1A, 0x05, 0x00, 0x43})},
        {"Voice TX level", sliderCmd({0x1A, 0x05, 0x02, 0x43})},
        {"Inner PBT position", sliderCmd({0x14, 0x07})},
        {"Outer PBT position", sliderCmd({0x14, 0x08})},
        {"Comp level", sliderCmd({0x14, 0x0E})},
        {"Break-In delay", sliderCmd({0x14, 0x0F})},
        {"VOX gain", sliderCmd({0x14, 0x16})},
        {"Anti VOX gain", sliderCmd({0x14, 0x17})},
        {"MN frequency", sliderCmd({0x14, 0x0D})},
        {"NR level", sliderCmd({0x14, 0x06})},
        {"NB level", sliderCmd({0x14, 0x12})},
        {"NB width", sliderCmd({0x1A, 0x05, 0x03, 0x58})},
    };
}

// Row numbers don't carry over between tables: 3 is "RF power" here, but "Squelch" for the IC-705
// and IC-9700. Sliders with different tables therefore need different identifiers in the user
// defaults.
QList<IcomSliderFunction> sliderTable7300()
{
    return {
        {"Nil", {}},
        {"AF level", sliderCmd({0x14, 0x01})},
        {"RF gain level", sliderCmd({0x14, 0x02})},
        {"RF power", sliderCmd({0x14, 0x0A})},
        {"MIC gain", sliderCmd({0x14, 0x0B})},
        {"Monitor audio level", sliderCmd({0x14, 0x15})},
        {"CW side tone level", sliderCmd({0x1A, 0x05, 0x01, 0x58})},
        {"ACC Mod Level", sliderCmd({0x1A, 0x05, 0x00, 0x64})},
        {"ACC/USB AF output level", sliderCmd({0x1A, 0x05, 0x00, 0x60})},
        {"ACC/USB IF output level", sliderCmd({0x1A, 0x05, 0x00, 0x63})},
        {"USB Mod level", sliderCmd({0x1A, 0x05, 0x00, 0x65})},
        {"Speech level", sliderCmd({0x1A, 0x05, 0x00, 0x43})},
        {"Voice TX level", sliderCmd({0x1A, 0x05, 0x01, 0x95})},
        {"NR level", sliderCmd({0x14, 0x06})},
        {"Inner PBT position", sliderCmd({0x14, 0x07})},
        {"Outer PBT position", sliderCmd({0x14, 0x08})},
        {"CW Pitch", sliderCmd({0x14, 0x09})},
        {"Comp level", sliderCmd({0x14, 0x0E})},
        {"Break-In delay", sliderCmd({0x14, 0x0F})},
        {"VOX gain", sliderCmd({0x14, 0x16})},
        {"Anti VOX gain", sliderCmd({0x14, 0x17})},
        {"MN Frequency", sliderCmd({0x14, 0x0D})},
    };
}

// The tables also differ in length. Row 23, the last one here, is past the end of the IC-7300
// table, where it would fall back to row 0.
QList<IcomSliderFunction> sliderTable9700()
{
    return {
        {"Nil", {}},
        {"AF level", sliderCmd({0x14, 0x01})},
        {"RF gain level", sliderCmd({0x14, 0x02})},
        {"Squelch", sliderCmd({0x14, 0x03})},
        {"RF power", sliderCmd({0x14, 0x0A})},
        {"MIC gain", sliderCmd({0x14, 0x0B})},
        {"Monitor audio level", sliderCmd({0x14, 0x15})},
        {"CW side tone level", sliderCmd({0x1A, 0x05, 0x02, 0x21})},
        {"ACC Mod Level", sliderCmd({0x1A, 0x05, 0x01, 0x12})},
        {"USB AF/IF output level", sliderCmd({0x1A, 0x05, 0x01, 0x06})},
        {"ACC AF/IF output level", sliderCmd({0x1A, 0x05, 0x01, 0x01})},
        {"USB Mod level", sliderCmd({0x1A, 0x05, 0x01, 0x13})},
        {"LAN Mod level", sliderCmd({0x1A, 0x05, 0x01, 0x14})},
        {"Speech level", sliderCmd({0x1A, 0x05, 0x00, 0x57})},
        {"Voice TX level", sliderCmd({0x1A, 0x05, 0x02, 0x15})},
        {"NR level", sliderCmd({0x14, 0x06})},
        {"Inner PBT position", sliderCmd({0x14, 0x07})},
        {"Outer PBT position", sliderCmd({0x14, 0x08})},
        {"CW Pitch", sliderCmd({0x14, 0x09})},
        {"Comp level", sliderCmd({0x14, 0x0E})},
        {"Break-In delay", sliderCmd({0x14, 0x0F})},
        {"VOX gain", sliderCmd({0x14, 0x16})},
        {"Anti VOX gain", sliderCmd({0x14, 0x17})},
        {"MN Frequency", sliderCmd({0x14, 0x0D})},
    };
}

// Replies about these keep reaching the slider and the decoder while it
// moves: the passband and notch readouts follow them on every model.
bool sliderAlwaysDecoded(const QByteArray &command)
{
    return command == sliderCmd({0x14, 0x0D}) || command == sliderCmd({0x14, 0x07}) ||
           command == sliderCmd({0x14, 0x08});
}

} // namespace

IcomSliderTable sliderTableFor(IcomModel model)
{
    switch (model) {
    case IcomModel::IC7610:
        return IcomSliderTable::SliderAssy;
    case IcomModel::IC705:
        return IcomSliderTable::SliderAssy_705;
    case IcomModel::IC7300:
        return IcomSliderTable::SliderAssy_7300;
    case IcomModel::IC9700:
    default:
        return IcomSliderTable::SliderAssy_9700;
    }
}

// All four tables are built on the first call and kept until the program ends, so the returned
// reference stays valid.
const QList<IcomSliderFunction> &sliderFunctions(IcomSliderTable table)
{
    static const QList<IcomSliderFunction> t7610 = sliderTable7610(), t705 = sliderTable705(),
                                           t7300 = sliderTable7300(), t9700 = sliderTable9700();
    switch (table) {
    case IcomSliderTable::SliderAssy:
        return t7610;
    case IcomSliderTable::SliderAssy_705:
        return t705;
    case IcomSliderTable::SliderAssy_7300:
        return t7300;
    case IcomSliderTable::SliderAssy_9700:
    default:
        return t9700;
    }
}

// Integer division cuts off the fraction in both directions, so a round trip may lose one: 50
// percent gives level 127, and 127 gives 49 percent. The ends hold, with 0 to 0 and 100 to 255 and
// back.
int sliderLevelForPercent(int percent) { return qBound(0, percent, 100) * 255 / 100; }
int sliderPercentForLevel(int level) { return qBound(0, level, 255) * 100 / 255; }

IcomSliderAssy::IcomSliderAssy(IcomSliderTable table, QString identifier, QObject *parent)
    : QObject(parent), m_table(table), m_identifier(std::move(identifier))
{
    // Each start() on a running timer begins the wait again, so a drag of many steps ends in one
    // timeout, after the last of them.
    m_timer.setSingleShot(true);
    m_timer.setInterval(kDebounceMs);
    connect(&m_timer, &QTimer::timeout, this, &IcomSliderAssy::settle);
    const qint64 stored = platform::UserDefaults::standard().integerForKey(m_identifier);
    // The stored number may not fit this table, so it is checked and replaced by row 0 if it is
    // out of range. The stored value itself isn't rewritten here.
    m_function = stored >= 0 && stored < sliderFunctions(m_table).size() ? int(stored) : 0;
}

// An index outside the table selects row 0, and that is also what gets stored. The signal comes
// last, so a receiver that calls command() already gets the new function.
void IcomSliderAssy::chooseFunction(int index)
{
    m_function = index >= 0 && index < sliderFunctions(m_table).size() ? index : 0;
    // Drops a move that is still waiting; otherwise settle would send the old function's
    // percentage as a level of the new one.
    m_timer.stop();
    platform::UserDefaults::standard().setInteger(m_identifier, m_function);
    emit functionChanged(m_function);
}

QByteArray IcomSliderAssy::command() const { return sliderFunctions(m_table).value(m_function).command; }

void IcomSliderAssy::sliderMoved(int percent)
{
    // No percentChanged here: the signal is kept for values that come from the radio, so a move
    // isn't echoed back to the slider.
    m_percent = qBound(0, percent, 100);
    m_timer.start();
}

// Runs once the slider has rested for kDebounceMs. It reads the function and percentage at that
// moment, so just the last position of a drag is sent, and with row 0 nothing is sent.
void IcomSliderAssy::settle()
{
    const QByteArray cmd = command();
    if (cmd.isEmpty())
        return;
    // The level is always within 0 to 255. If the conversion gives no result, two zero bytes take
    // its place, so the frame keeps its length.
    const auto level = civ::zahlTo2BCD(sliderLevelForPercent(m_percent));
    // Always the window's own address: a radio set to another address
    // (or another radio on the bus) must not get the level.
    emit sendFrame(civ::frame(m_address, civ::kController, cmd + level.value_or(QByteArray(2, '\0'))));
}

// Gives nothing to ask for while a move is waiting or row 0 is chosen, so callers must expect an
// empty command.
QByteArray IcomSliderAssy::getCatCommand() const { return m_timer.isActive() ? QByteArray() : command(); }

// Returns true when the reply is to be kept from the decoder. That happens only during a move, for
// the chosen function, and not for the notch and passband commands.
bool IcomSliderAssy::offer(const QByteArray &packet)
{
    const QByteArray cmd = command();
    // Only a reply to this function with exactly two value bytes.
    if (cmd.isEmpty() || packet.size() != cmd.size() + 2 || !packet.startsWith(cmd))
        return false;
    // At rest the radio's value is taken over, and false lets the decoder see the reply as well. A
    // value that isn't readable as BCD leaves the percentage as it was.
    if (!m_timer.isActive()) {
        const auto level = civ::twoBCDToZahl(quint8(packet[cmd.size()]), quint8(packet[cmd.size() + 1]));
        if (level) {
            m_percent = sliderPercentForLevel(*level);
            emit percentChanged(m_percent);
        }
        return false;
    }
    // During a move the percentage stays the user's in either case; the result only decides
    // whether the decoder gets the reply.
    return !sliderAlwaysDecoded(cmd);
}

} // namespace tvk::rig::icom
