#pragma once
// One spot: a station heard on a frequency, from a cluster node, a skimmer or
// a digital-mode program. Also the carrier of the logbook's worked/confirmed
// questions and of tuning requests. A plain value: copying copies every field.
#include <QByteArray>
#include <QColor>
#include <QDateTime>
#include <QMetaType>
#include <QRectF>
#include <QString>

namespace tvk::common {

class OneDxSpotClass {
public:
    OneDxSpotClass();

    // The call without its LoTW/eQSL mark (".", "," or ";" at either end).
    QString bareCall() const;
    static QString stripMarks(const QString &call);

    // hdgLp from hdg: +180, and 361 or more wraps by 360 (180 gives 360).
    void calcLongpath();

    QString dxDe;
    QString dxCall;
    QString mode;
    QString note;
    QString dxcc = QStringLiteral("??");
    QString band;
    QString iota;
    QString spotIota;
    QString spotManager;
    QString ago;
    QString dxCountry = QStringLiteral("Unknown Country");
    QString dxContinent;
    QString locator;
    QString state;
    QString source;
    QDateTime spotTimeStamp;
    QByteArray wsjtData;
    double qrg = 0.0;
    double timeSince1970 = 0.0;
    qint64 xMode = 0;
    qint64 xBand = 0;
    qint64 hdg = 0;
    qint64 hdgLp = 180;
    qint64 dist = 0;
    qint64 dxITU = 0;
    qint64 dxCQ = 0;
    qint64 adif = 0;
    qint64 audioFrequency = 0;
    quint64 doubleClickModifierFlags = 0;
    bool doppelt = false;
    bool newOne = false;
    bool toAnnounce = false;
    bool opIsValid = true;
    bool stnWkdB4 = false;
    bool lowConfidence = false;
    bool lotwUser = false;
    bool dxccNotCfd = false;
    bool bandNotCfd = false;
    bool modeNotCfd = false;
    bool slotNotCfd = false;
    bool newMulti = false;
    bool useful = false;
    bool useless = false;
    bool isSat = false;
    QColor wsjtCallBgColor;
    QColor wsjtCallColor;
    QColor bandMapColor;
    QColor callTextColor;
    QColor callBgColor;
    QColor qrgTextColor;
    QColor qrgBgColor;
    QColor modeTextColor;
    QColor modeBgColor;
    QColor dxccTextColor;
    QColor dxccBgColor;
    QColor cqTextColor;
    QColor cqBgColor;
    QColor iotaTextColor;
    QColor iotaBgColor;
    QColor call2TextColor;
    QColor call2BgColor;
    QColor stateTextColor;
    QColor stateBgColor;
    QRectF labelRect;

    // The text colour of the current appearance ("label").
    static QColor labelColor();
    // Texts in the label colour, clear backgrounds, black on white for the decode list.
    void resetColors();
};

} // namespace tvk::common

Q_DECLARE_METATYPE(tvk::common::OneDxSpotClass)
