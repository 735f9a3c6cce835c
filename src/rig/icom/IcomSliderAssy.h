#pragma once
// A level slider assembly of the full-control windows: a level function
// picked from a list (AF level, RF power, …) and set with a slider. One class;
// the four models differ only in their function tables. The assembly sends
// its own frame 0.2 s after the slider last moved, gives the poll cycle the
// read of its level, and takes the radio's replies about it.
#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>

#include "rig/icom/IcomProfile.h"

namespace tvk::rig::icom {

struct IcomSliderFunction {
    const char *title;
    QByteArray command;  // 14 xx or 1A 05 xx xx; empty for "Nil"
};

enum class IcomSliderTable { SliderAssy, SliderAssy_705, SliderAssy_7300, SliderAssy_9700 };
IcomSliderTable sliderTableFor(IcomModel model);
const QList<IcomSliderFunction> &sliderFunctions(IcomSliderTable table);

// Per cent ↔ the radio's 0..255, both rounding down (50 % → 127, 128 → 50 %).
int sliderLevelForPercent(int percent);
int sliderPercentForLevel(int level);

class IcomSliderAssy : public QObject {
    Q_OBJECT
public:
    static constexpr int kDebounceMs = 200;

    // `identifier` is the settings key of the chosen function.
    IcomSliderAssy(IcomSliderTable table, QString identifier, QObject *parent = nullptr);

    IcomSliderTable table() const { return m_table; }
    const QString &identifier() const { return m_identifier; }
    // The radio the frames go to (the window's address).
    void setAddress(quint8 address) { m_address = address; }

    int function() const { return m_function; }
    void chooseFunction(int index);  // stored under the identifier
    QByteArray command() const;      // empty for "Nil"
    int percent() const { return m_percent; }
    bool moving() const { return m_timer.isActive(); }

    // The operator moved the slider (or the wheel): the frame goes out 0.2 s
    // after the last movement.
    void sliderMoved(int percent);
    // The read the poll cycle adds; empty while the slider moves or for "Nil".
    QByteArray getCatCommand() const;
    // A packet from the radio (command first). True when the assembly takes
    // it away from the decoder: a reply about its level while it moves.
    bool offer(const QByteArray &packet);

signals:
    void sendFrame(const QByteArray &frame);
    void percentChanged(int percent);  // from the radio's reply
    void functionChanged(int index);

private:
    void settle();

    IcomSliderTable m_table;
    QString m_identifier;
    quint8 m_address = 0;
    int m_function = 0;
    int m_percent = 0;
    QTimer m_timer;
};

} // namespace tvk::rig::icom
