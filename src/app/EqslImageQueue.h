#pragma once
// The queue of eQSL card requests: one card window opens at once, then one
// every 2 seconds. The card address (it carries the account password) is
// built only when its window opens and is kept nowhere else.
#include <QList>
#include <QObject>
#include <QTimer>
#include <QUrl>
#include <QVariantMap>
#include <QWidget>

#include <functional>

#include "logbook/QsoClass.h"

namespace tvk::app {

class EqslImageQueue : public QObject {
public:
    // Opens a card window for a QSO and its page address.
    using Opener = std::function<void(const logbook::QsoClass &, const QUrl &)>;
    explicit EqslImageQueue(Opener opener, QObject *parent = nullptr);

    // The card address of a QSO; invalid without a host setting.
    static QUrl cardUrl(const QString &user, const QString &password, const logbook::QsoClass &qso);

    // Dropped without user name, password or QSO time.
    void requestEqslImage(const logbook::QsoClass &qso, const QVariantMap &eqslPrefs);
    void pollEqsl();
    void cancel();
    int queued() const { return int(m_queue.size()); }
    bool timerRunning() const { return m_timer.isActive(); }

private:
    struct Entry {
        logbook::QsoClass qso;
        QString user;
        QString password;
    };
    Opener m_opener;
    QList<Entry> m_queue;
    QTimer m_timer;
};

} // namespace tvk::app
