#pragma once
// Booking received paper QSL cards: the operator types the call of a card,
// picks the QSO and confirms it with Return (or sets any status letter by
// its key); zones, locator, IOTA, state and county read from the card go
// into the confirmed QSO. Cards may also come as UDP datagrams from a card
// scanner on this machine (or from the senders the settings allow).
#include <QWidget>

#include <array>
#include <atomic>
#include <functional>
#include <memory>

#include "logbook/QsoClass.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QUdpSocket;
class QHostAddress;

namespace tvk::logbook {
class LogModel;
}
namespace tvk::reference {
class DXCCModel;
}
namespace tvk::platform {
class SerialQueue;
}

namespace tvk::services {

class WinQslIn_Controller : public QWidget {
public:
    static inline const QString kPortKey = QStringLiteral("QslSocketPort");
    static inline const QString kAutoConfirmKey = QStringLiteral("QslAutoCfm");
    static inline const QString kAllowedSendersKey = QStringLiteral("QslAllowedSenders");

    explicit WinQslIn_Controller(QWidget *parent = nullptr);
    ~WinQslIn_Controller() override;

    // The call's QSOs and station lines are read off the main thread and
    // shown when they arrive (a newer ask or key drops an older answer).
    void lookUpCall(const QString &call);
    void selectionChanged();
    // A status key on the selected QSO: Return/Enter confirm, else a letter key.
    bool statusKey(int key, const QString &text);
    void stateEdited();
    void popCountyChanged();
    void buttonResetPushed();
    void menuLogClearAndResetFields();
    void initSocket();
    void datagramReceived(const QByteArray &data, const QHostAddress &sender);

    const logbook::QsoList &qsos() const { return m_qsos; }
    const logbook::QsoList &qsls() const { return m_qsls; }
    const logbook::QsoList &qsosToUpdate() const { return m_qsosToUpdate; }
    quint16 boundPort() const;
    int beeps() const { return m_beeps; }
    // The line that says another program holds the logbook.
    QLabel *labelLogbookHeld() const { return m_labelHeld; }

    QLineEdit *textCallsign() const { return m_textCallsign; }
    QLineEdit *textCq() const { return m_textCq; }
    QLineEdit *textItu() const { return m_textItu; }
    QLineEdit *textLocator() const { return m_textLocator; }
    QComboBox *comboState() const { return m_comboState; }
    QComboBox *popCounty() const { return m_popCounty; }
    QCheckBox *checkAutoCfm() const { return m_checkAutoCfm; }
    QTableWidget *tableQsos() const { return m_tableQsos; }
    QTableWidget *tableQsls() const { return m_tableQsls; }

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // What the fields held when a status key was pressed: a booking that
    // waits for the file writes these, whatever is typed meanwhile.
    struct CardFields {
        QString cq, itu, locator, iota, state;
        bool writeCounty = false;
        QString county;
    };
    // The window's reads of the logbook, each kind with its ask number.
    enum class Ask { Similar, Qsos, Station, Entity, Count };
    template <class T>
    void ask(Ask kind, std::function<T(logbook::LogModel &)> read, std::function<void(const T &)> apply);
    // A job on the window's queue that waits there while another program
    // holds the file (said once in the window), reads, and hands the answer
    // to apply on the main thread unless moot by then.
    template <class T>
    void onQueue(std::function<bool()> moot, bool booking, std::function<T(logbook::LogModel &)> read,
                 std::function<void(const T &)> apply);
    struct CardAnswer;
    void cardRead(const QString &call, bool autoConfirm, const CardAnswer &answer);
    void bookWhenFree(const logbook::QsoClass &q, const QString &key, bool received, const CardFields &fields);
    void logbookHeld(bool held, bool booking);
    CardFields cardFields() const;
    int rowOf(const logbook::QsoClass &q) const;
    void book(logbook::QsoClass q, const QString &keyText, bool received, const CardFields &fields);
    void beep();
    void reloadQsos();
    void addConfirmed(const logbook::QsoClass &q);
    void showEntityLabels(const logbook::QsoClass &q);
    void showStationLabels(const QString &call);
    void showQsosFound(const QString &call);
    void fillCountyPopup(const QString &state);
    void fillStateMenu(qint64 adif);
    void readPending();
    void takeStoredLetter(logbook::QsoClass &q);
    bool writeStatus(logbook::QsoClass q, const QString &letter, bool received, const CardFields &fields);
    // The card's letter, date and the fields given, stored in log (any thread).
    static void storeCard(logbook::LogModel &log, logbook::QsoClass &q, const QString &letter, bool received,
                          const CardFields &fields);
    // A booking whose window has gone: the key applied to the logbook's letter.
    static bool bookOnLog(logbook::LogModel &log, logbook::QsoClass &q, const QString &keyText, bool received,
                          const CardFields &fields);
    // Cards booked: told to the other stations, and their Club Log records
    // made and queued on a job of their own (nobody waits for it).
    static void tellBooked(const logbook::LogModel &from, const logbook::QsoList &qsos,
                           std::shared_ptr<std::atomic_bool> quitting);
    logbook::LogModel &myLog();
    reference::DXCCModel &myDx();

    std::unique_ptr<logbook::LogModel> m_log;
    std::unique_ptr<reference::DXCCModel> m_dx;
    bool m_isDirty = false;
    bool m_closed = false;
    bool m_countyChanged = false;
    logbook::QsoList m_qsosToUpdate;
    logbook::QsoList m_qsos;
    logbook::QsoList m_qsls;
    qint64 m_currentAdif = 0;
    int m_beeps = 0;
    QUdpSocket *m_socket = nullptr;
    std::shared_ptr<platform::SerialQueue> m_queue;
    std::shared_ptr<std::array<std::atomic<quint64>, size_t(Ask::Count)>> m_asks =
        std::make_shared<std::array<std::atomic<quint64>, size_t(Ask::Count)>>();
    std::shared_ptr<std::atomic_bool> m_gone = std::make_shared<std::atomic_bool>(false);
    std::shared_ptr<std::atomic_bool> m_quitting = std::make_shared<std::atomic_bool>(false);
    std::shared_ptr<std::atomic_bool> m_heldNow = std::make_shared<std::atomic_bool>(false);
    bool m_heldShown = false;
    QLabel *m_labelHeld;

    QLineEdit *m_textCallsign;
    QLineEdit *m_textCq;
    QLineEdit *m_textItu;
    QLineEdit *m_textIota;
    QLineEdit *m_textLocator;
    QLineEdit *m_textPort;
    QComboBox *m_comboState;
    QPushButton *m_labelState;
    QComboBox *m_popCounty;
    QLabel *m_labelCounty;
    QCheckBox *m_checkAutoCfm;
    QTableWidget *m_tableQsos;
    QTableWidget *m_tableQsls;
    QLabel *m_labelDxcc;
    QLabel *m_labelDxccInfoString;
    QLabel *m_labelDxccMode;
    QLabel *m_labelCallInfo;
    QLabel *m_labelCallInfoString;
    QLabel *m_labelCallModeString;
};

} // namespace tvk::services
