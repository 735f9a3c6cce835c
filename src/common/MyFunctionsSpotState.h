#pragma once
// The spot state of one MyFunctions (not part of its interface).
#include <QColor>
#include <QDateTime>
#include <QList>
#include <QMutex>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QVariant>

#include <array>
#include <atomic>
#include <memory>
#include <optional>

#include "common/SpotServices.h"
#include "platform/Queues.h"

namespace tvk::common {

// One spot in the repeat lists.
struct RepeatEntry {
    QString band, mode, call;
    QDateTime stamp;
};

struct SpotState {
    std::unique_ptr<platform::SerialQueue> statisticQueue;

    // Filters; rewritten on a settings change while the queue reads them.
    std::array<std::atomic<bool>, 25> showXband{};
    std::array<std::atomic<bool>, 4> showXmode{};
    std::array<std::atomic<bool>, 8> showSpotterFromXcont{};
    std::array<std::atomic<bool>, 8> showDxFromXcont{};
    std::array<std::atomic<bool>, 18> newOneWithColor{};
    std::array<std::atomic<bool>, 18> newOneWithVoice{};
    std::atomic<qint64> unitsIndex{0};

    QMutex lock;  // the shared pointers, the watch list, the paths and the colour tables
    std::weak_ptr<DxSpotDelegate> delegate;
    std::shared_ptr<SpotResolver> dx;
    std::shared_ptr<SpotLogbook> myLog;
    std::shared_ptr<SpeechEngine> speech;
    std::shared_ptr<DesktopNotifier> notifier;
    QStringList callsignsToMark;
    QString pathToCheatDb;
    QString myLocator;
    bool colorsLoaded = false;
    QVariantList colorsReadFrom;  // the stored values the colour lists were read from
    QList<QColor> spotColors;
    QList<QColor> bandMapColors;

    // Announcements. The repeat lists are touched only on statisticQueue.
    std::optional<QList<RepeatEntry>> spokenSpotsArray;
    std::optional<QList<RepeatEntry>> notifiedSpotsArray;
    // Set on statisticQueue while a local spot's caller waits for it: the
    // speech engine may need that caller's thread, so its announcements are
    // queued behind it instead.
    bool callerWaits = false;
    std::atomic<bool> timerRunning{false};
    std::atomic<bool> timerMade{false};
    std::atomic<qint64> repeatSeconds{0};
    QPointer<QTimer> speachResetTimer;
    QStringList alphabet;
    QMutex speechLock;  // textToSpeakArray, synthesizer, speakGerman
    QStringList textToSpeakArray;
    bool synthesizerReady = false;
    bool voiceLookedUp = false;  // the chosen voice was looked for since the last change
    bool speakGerman = false;
};

// What the classifier found out about one spot.
struct SpotFindings {
    bool stnW = false, stnC = false;
    bool dxW = false, dxC = false;
    bool bandW = false, bandC = false;
    bool modeW = false, modeC = false;
    bool slotW = false, slotC = false;
    bool iotaW = false, iotaC = false;
    bool cqW = false, cqC = false, cqBandW = false, cqBandC = false;
    bool stateW = false, stateC = false, stateBandW = false, stateBandC = false;
    bool dxMarathonW = false, cqMarathonW = false;
    bool marked = false;
};

} // namespace tvk::common
