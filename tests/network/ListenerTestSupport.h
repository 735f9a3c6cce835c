/*
 * Both doubles take the place of what a listener writes to and let a test read back afterwards
 * what it was told. The logbook keeps its data in a block held by shared_ptr, so a test can hand
 * the logbook over and still look into the block; its methods take the block's mutex around their
 * access, as a test must while another thread may still be calling. The window notes calls as
 * short texts in one list, in the order they came, and has no lock.
 */
#pragma once
// Doubles for the listener tests: WSJT-X datagrams and a sender on
// 127.0.0.1 (WsjtxDatagrams.h), a recording logbook and a contest window
// that records what it is told.
#include <mutex>

#include "network/ContestNetworkTarget.h"
#include "network/UdpListener.h"
#include "network/WsjtxDatagrams.h"
#include "support/TestSupport.h"

namespace tvk::test {

struct RecordingLogbook : network::ListenerLogbook {
    struct Shared {
        std::mutex lock;
        logbook::QsoList saved;
        QStringList deleted;
        QHash<int, qint64> userFields;
        bool refuse = false;  // the store turns every QSO down (a full disk, a closed logbook)
    };
    explicit RecordingLogbook(std::shared_ptr<Shared> s) : shared(std::move(s)) {}
    // The id returned is the number of QSOs saved so far: 1 for the first, 2 for the second. A
    // refused QSO gives -1 and leaves the list as it was.
    qint64 saveNewQSOtoLog(logbook::QsoClass &qso) override
    {
        std::lock_guard g(shared->lock);
        if (shared->refuse)
            return -1;
        shared->saved << qso;
        return shared->saved.size();
    }
    // Only notes the request, as in "DL1ABC@2024-05-01 12:00:00", and reports success; nothing is
    // taken out of saved.
    bool deleteN1mmQso(const QString &call, const QString &when) override
    {
        std::lock_guard g(shared->lock);
        shared->deleted << call + QLatin1Char('@') + when;
        return true;
    }
    // A number the test has not entered gives 0, the default of QHash::value.
    qint64 getUserFieldAdifIdxForNumber(int n) override
    {
        std::lock_guard g(shared->lock);
        return shared->userFields.value(n);
    }
    QString getMyCallsign() override { return QStringLiteral("DL1ME"); }
    std::shared_ptr<Shared> shared;
};

// Tests compare the texts in calls literally, so their wording is part of the interface:
// setReportFields("599", "579") must give "reports:599/579". Methods that write nothing there just
// answer with a fixed or preset value.
struct FakeContestWindow : network::ContestNetworkTarget {
    QStringList calls;
    void cleanUp() override { calls << QStringLiteral("cleanUp"); }
    void setCallField(const QString &call) override { calls << QStringLiteral("call:") + call; }
    void setReportFields(const QString &r, const QString &s) override { calls << QStringLiteral("reports:%1/%2").arg(r, s); }
    void setNumberFields(const QString &r, const QString &s) override { calls << QStringLiteral("numbers:%1/%2").arg(r, s); }
    void callHasChanged(const QString &call) override { calls << QStringLiteral("changed:") + call; }
    void focusReceivedNumber() override { calls << QStringLiteral("focus"); }
    void wsjtNewStatus(const network::WsjtPeerView &peer) override
    {
        calls << QStringLiteral("status:%1").arg(peer.transmitting ? QStringLiteral("tx") : QStringLiteral("rx"));
    }
    std::optional<QColor> getWsjtCallsignTextColor(const common::OneDxSpotClass &) override { return QColor(Qt::red); }
    // A log that cannot be read: no dates; QSOs that cannot be imported.
    bool datesUnreadable = false, importFails = false;
    // nullopt says that the log could not be read, an empty string that it was read and holds no
    // date; callers can tell the two apart.
    std::optional<QString> date() const { return datesUnreadable ? std::nullopt : std::optional<QString>(QString()); }
    std::optional<QString> getDateOfLastUpdateForStn(const QString &) override { return date(); }
    std::optional<QString> getDateOfLastLoggedQso() override { return date(); }
    std::optional<QString> getDateOfLastQsoForStn(const QString &) override { return date(); }
    // Three QSOs give "imported:3", or "imported:3 not read" together with a false result when
    // importFails is set.
    bool saveImportedQsos(const QList<contest::C_QsoClass> &q, const QString &) override
    {
        calls << QStringLiteral("imported:%1%2").arg(q.size()).arg(importFails ? QStringLiteral(" not read") : QString());
        return !importFails;
    }
    bool updateQsoFromHistory(const contest::C_QsoClass &, const contest::C_QsoClass &, const QString &) override { return true; }
    bool deleteQsoFromHistory(const contest::C_QsoClass &, const QString &) override { return true; }
    void updateStatsAfterHistoryChanges(const QString &, const QString &) override {}
    bool deleteContestQsosFromNet(const QString &, const QList<contest::C_QsoClass> &) override { return true; }
    bool changeContestQsoFromNet(const QString &, const contest::C_QsoClass &, const contest::C_QsoClass &) override { return true; }
    void blockSerialNumber_2(qint64 n) override { calls << QStringLiteral("block:%1").arg(n); }
    void freeSerialNumber_2(qint64 n) override { calls << QStringLiteral("free:%1").arg(n); }
    // What the contest server asks for; the tests fill these.
    QList<contest::HistoryRow> history;
    QList<contest::C_QsoClass> ownQsos;
    std::optional<QList<qint64>> blocked;
    // The dates do not filter: one that is not empty is enough to get the whole history, two empty
    // ones give nothing. The call is noted in either case.
    QList<contest::HistoryRow> getUpdatesFrom(const QString &d1, const QString &d2) override
    {
        calls << QStringLiteral("updates:%1*%2").arg(d1, d2);
        if (d1.isEmpty() && d2.isEmpty())
            return {};
        return history;
    }
    QList<contest::C_QsoClass> getNewQsosFrom(const QString &d) override
    {
        calls << QStringLiteral("newQsos:") + d;
        return ownQsos;
    }
    std::optional<QList<qint64>> getAllBlockedSerialNumbers() override { return blocked; }
};

} // namespace tvk::test
