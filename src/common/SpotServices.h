#pragma once
// What the spot helpers need from the parts above them: the country resolver,
// the logbook's worked/confirmed answers, a speech engine and the desktop
// notification service. Each owner of a MyFunctions hands it the
// implementations; tests hand it fakes.
#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>

#include "common/OneDxSpotClass.h"

namespace tvk::common {

// The lookup result as the spot helpers read it.
struct SpotCountry {
    QString dxcc = QStringLiteral("??");
    QString cntry = QStringLiteral("Unknown DXCC");
    QString cnt;  // continent code ("EU", "NA" ...)
    qint64 adif = 0;
    qint64 cq = 0;
    qint64 itu = 0;
    QString locator;
    QString iota;
};

class SpotResolver {
public:
    virtual ~SpotResolver() = default;
    // Never fails: unresolved gives adif 0 "??"; an invalid operation -999 "##".
    virtual SpotCountry getDXCC(const QString &call, const QDateTime &date) = 0;
    virtual bool checkIfOperationIsValid(const QString &call, const QDateTime &date, const SpotCountry &country) = 0;
};

// Which confirmations count ("ShowSpotsIdx" 0, 1, 2).
enum class CfdSource { Any, Lotw, Paper };

// The worked/confirmed answers of the open logbook.
class SpotLogbook {
public:
    virtual ~SpotLogbook() = default;
    virtual bool isLotwUser(const QString &call) = 0;
    virtual bool isEqslUser(const QString &call) = 0;
    virtual QString getMyLocator() = 0;

    virtual bool stnWkdBefore(const OneDxSpotClass &s) = 0;
    virtual bool stnCfdBefore(const OneDxSpotClass &s, CfdSource src) = 0;
    virtual bool dxWkd(qint64 adif) = 0;
    virtual bool dxCfd(qint64 adif, CfdSource src) = 0;
    virtual bool bandWkd(const OneDxSpotClass &s) = 0;
    virtual bool bandCfd(const OneDxSpotClass &s, CfdSource src) = 0;
    virtual bool modeWkd(const OneDxSpotClass &s) = 0;
    virtual bool modeCfd(const OneDxSpotClass &s, CfdSource src) = 0;
    virtual bool bandModeWkd(const OneDxSpotClass &s) = 0;
    virtual bool bandModeCfd(const OneDxSpotClass &s, CfdSource src) = 0;
    virtual bool iotaWkd(const QString &iota) = 0;
    virtual bool iotaCfd(const QString &iota, CfdSource src) = 0;
    virtual bool cqWkd(const OneDxSpotClass &s) = 0;
    virtual bool cqCfd(const OneDxSpotClass &s, CfdSource src) = 0;
    virtual bool cqBandWkd(const OneDxSpotClass &s) = 0;
    virtual bool cqBandCfd(const OneDxSpotClass &s, CfdSource src) = 0;
    virtual bool stateWkd(const OneDxSpotClass &s) = 0;
    virtual bool stateCfd(const OneDxSpotClass &s, CfdSource src) = 0;
    virtual bool stateBandWkd(const OneDxSpotClass &s) = 0;
    virtual bool stateBandCfd(const OneDxSpotClass &s, CfdSource src) = 0;
    virtual bool dxWkdForMarathon(const OneDxSpotClass &s) = 0;
    virtual bool cqWkdForMarathon(const OneDxSpotClass &s) = 0;
};

// Receiver of finished cluster spots (on the main thread).
class DxSpotDelegate {
public:
    virtual ~DxSpotDelegate() = default;
    virtual void newSpotFromDxDeOrShowDx(const OneDxSpotClass &spot) = 0;
};

// The speech synthesizer.
class SpeechEngine {
public:
    struct Voice {
        QString name;
        QString locale;  // "en_US", "de_DE" ...
        QString identifier;
    };
    virtual ~SpeechEngine() = default;
    virtual QList<Voice> availableVoices() = 0;
    // Makes the synthesizer for a voice; false when it cannot speak.
    virtual bool useVoice(const QString &identifier, double rate, double volume) = 0;
    virtual void speak(const QString &text) = 0;
    virtual void stopSpeaking() = 0;
    // Called (on any thread) when a text has been spoken.
    std::function<void()> didFinishSpeaking;
};

// The desktop's user notifications.
class DesktopNotifier {
public:
    virtual ~DesktopNotifier() = default;
    virtual void notify(const QString &title, const QString &text) = 0;
};

} // namespace tvk::common
