#pragma once
// What the contest windows reach of the rest of the program: the registry's
// windows and menu items, and the keyer, fldigi, microHAM and SDC links of
// the RTTY routes. The application fills these at start-up; an empty entry
// means that part of the program is not there (its controls stay disabled
// and the step that needs it changes nothing).
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>

#include "contest/store/C_QsoClass.h"

class QMenu;
class QObject;
class QWidget;

namespace tvk::contest {

class Contests;

struct ContestWindowServices {
    // ---- registry
    // Opens (creating on first use) the registry window of a slot; null when
    // its part of the program is missing.
    std::function<QWidget *(const QString &slot)> openWindow;
    // The registry window of a slot when it is open; null otherwise.
    std::function<QWidget *(const QString &slot)> window;
    // Whether a slot's part of the program is there at all.
    std::function<bool(const QString &slot)> hasWindow;
    // On/off state of the application's menu items ("menuContestSbUploadAuto" ...).
    std::function<bool(const QString &item)> menuState;
    std::function<void(const QString &item, bool on)> setMenuState;
    // Replaces the items of the application's "Open Recent Contest" menu with
    // those of `menu` (null: none).
    std::function<void(QMenu *menu)> setRecentContestMenu;

    // ---- keyer and RTTY links
    // The CW keyer's current speed in WPM; nothing without a keyer.
    std::function<std::optional<int>()> cwSpeed;
    // The keyer reports to this window (null: to nobody).
    std::function<void(QObject *window)> setCwContestDelegate;
    // The fldigi link reports to this window (null: to nobody); false when
    // the program has no fldigi link.
    std::function<bool(QObject *window)> setFldigiContestDelegate;
    // The microHAM device for FSK: made when missing, FSK port opened; or no
    // longer in use for FSK.
    std::function<void(bool on)> setMicroHamFsk;
    // The CW keyer keys CW (false) or FSK for RTTY (true) from now on.
    std::function<void(bool rtty)> cwSwitchMode;
    // The link to the outside RTTY decoder (SDC).
    std::function<void(const QString &host, int port)> connectSdc;
    std::function<void()> disconnectSdc;

    // ---- sending messages (each does nothing when its part is missing)
    // Text to the CW keyer (it reads its own speed commands).
    std::function<void(const QString &text)> cwSendText;
    // The keyer's own stored message n (radio 1's memories).
    std::function<void(int memory)> cwSendKeyerMemory;
    // Whether the keyer plays radio 1's stored memories only.
    std::function<bool()> cwTrx1MemoriesOnly;
    // The call starting with its first character; the keyer asks the window
    // for the rest as it goes, then sends a blank and the message.
    std::function<void(const QString &first, const QString &message, const QString &call)> cwStartCall;
    // The call as typed so far: a radio keying the call takes corrections.
    std::function<void(const QString &call)> cwNewCallSet;
    // The text at once and again each time its keying plus the pause has passed.
    std::function<void(const QString &text, double pauseSeconds)> cwRepeatMessage;
    // The keyer's speed up (+2) or down (-2) by 2 WPM.
    std::function<void(int step)> cwSpeedStep;
    // FSK through the CW keyer, transmitter keyed.
    std::function<void(const QString &text)> cwSendRttyText;
    // fldigi: transmitter on, the text, then back to receive; false without a link.
    std::function<bool(const QString &text)> fldigiSendText;
    std::function<bool()> hasFldigi;
    std::function<void(const QString &text)> microHamSendRtty;
    std::function<void(const QString &text)> sdcSendText;
    // Voice memory n (1-9, QTC 10-19): its recording's length in seconds once
    // it plays; nothing when nothing plays (the radio's own player included).
    std::function<std::optional<double>(int memory)> playVoiceMemory;
    // Ends a playback at once: card stopped before its file is closed.
    std::function<void()> stopVoice;

    // ---- what acts on a request: the window says so when nothing does
    // Radio 1's link is open (empty: the window goes by the frequencies it hears).
    std::function<bool()> radioConnected;
    // Split on at the active radio (radio 1 when it is the active one, else radio 2 when it is).
    std::function<void()> radioSplitOn;
    // Why the CW way is closed now ("The keyer is not connected."); empty when it is open.
    std::function<QString()> cwWayClosedReason;

    // ---- multi-station
    // Takes the place of the minute's score broadcast (the window posts the
    // second board's document to its broadcaster when this is empty); runs on
    // the window's statistics queue with the module and an unchanging copy of
    // the log's QSOs.
    std::function<void(const std::shared_ptr<Contests> &module, const C_QsoList &qsos)> broadcastScore;

    // The name this station is known by on the station link (imported ADIF
    // QSOs without a station get it); empty: the host name.
    std::function<QString()> stationName;
    // One line: which addresses the station links listen on, and where to change it.
    std::function<QString()> stationListening;

    // The contest broadcaster and listener of this window reload their settings.
    std::function<void(QWidget *window)> reloadContestNetwork;

    // ---- saved memory banks of the contest preferences (the program's
    // setting banks, five of each kind)
    enum class MemoryBank { Cw, Rtty, Audio };
    using BankNamePrompt = std::function<std::optional<QString>(const QString &currentName)>;
    // The stored name of a bank; empty when it has none.
    std::function<QString(MemoryBank kind, quint64 bank)> memoryBankName;
    // Asks the name and banks the memories (`current`: the values shown);
    // false when the prompt was cancelled.
    std::function<bool(MemoryBank kind, quint64 bank, const BankNamePrompt &prompt, const QVariantMap &current)>
        saveMemoryBank;
    // Copies a bank into the settings and answers the keys it held; nothing
    // for a bank never saved.
    std::function<std::optional<QStringList>(MemoryBank kind, quint64 bank)> loadMemoryBank;

    // ---- callbook side panel
    // A checked GET of a station picture (https, or the loopback host): the
    // body only when it came whole within `maxBytes`, else why not. Blocks
    // the calling thread, the panel's picture queue; it needs no event loop.
    struct FetchedPicture {
        bool ok = false;
        QByteArray body;
        QString error;
    };
    std::function<FetchedPicture(const QUrl &url, qint64 maxBytes, int timeoutMs)> fetchPicture;

    // ---- keyboard transmission of the RTTY panel (each does nothing when
    // its part is missing)
    // fldigi: the transmitter on (empty text), or text into its buffer; false without a link.
    std::function<bool(const QString &text)> fldigiKeyboard;
    // The microHAM device keeps PTT on between texts.
    std::function<void(bool on)> microHamHoldPtt;
    // FSK through the CW keyer without keying the transmitter ("[" and "]" do).
    std::function<void(const QString &text)> cwSendRttyKeyboard;
    // The decoder program transmits (true) or receives.
    std::function<void(bool transmit)> sdcTerminalMode;

    static ContestWindowServices &shared();
};

} // namespace tvk::contest
