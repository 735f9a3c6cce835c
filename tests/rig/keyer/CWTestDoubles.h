/*
 * Records what the CW engine sends to its partners, so that a test can call the engine and then
 * compare the lists. The channel double also works the other way: it keeps the receiver the engine
 * registers and pushes keyer bytes into it. The radio double answers from plain fields set by the
 * test, and the contest double's call text is read at the moment the engine asks for a character.
 * Entries pile up until a test clears them; only the two take functions empty the list they
 * return.
 */
#pragma once
// Recording stand-ins for what the CW engine talks to: the router's WinKey
// channel, the radios and the two observers.
#include <QByteArray>
#include <QList>
#include <QStringList>

#include <functional>
#include <optional>

#include "rig/keyer/CW.h"
#include "rig/keyer/CWRadio.h"
#include "rig/keyer/WinkeyChannel.h"

namespace tvk::cwtest {

class RecordingWinkeyChannel : public rig::keyer::WinkeyChannel {
public:
    bool inUse = false;
    std::function<void(const QByteArray &)> receiver;
    QList<QByteArray> writes;

    void setInUseForCw(bool on) override { inUse = on; }
    void setWinkeyDelegate(std::function<void(const QByteArray &)> r) override { receiver = std::move(r); }
    void sendWinkey(const QByteArray &bytes) override { writes << bytes; }

    // Bytes from the keyer.
    void deliver(const QByteArray &bytes)
    {
        // Bytes that come before a receiver is registered are dropped, since calling an empty
        // std::function would throw.
        if (receiver)
            receiver(bytes);
    }
    // One entry per write, so the division into writes can be checked too: the bytes 0A 05 written
    // together give "0A 05".
    QStringList takeHex()
    {
        QStringList out;
        for (const QByteArray &w : writes)
            out << QString::fromLatin1(w.toHex(' ').toUpper());
        writes.clear();
        return out;
    }
    // Latin-1 turns each byte into exactly one character, so control bytes stay visible in the
    // comparison.
    QStringList takeText()
    {
        QStringList out;
        for (const QByteArray &w : writes)
            out << QString::fromLatin1(w);
        writes.clear();
        return out;
    }
};

class RecordingCwRadio : public rig::keyer::CwRadio {
public:
    explicit RecordingCwRadio(QString model) : name(std::move(model)) {}
    QString name;
    bool active = true, tci = false, flex = false;
    QList<QByteArray> sent;
    QList<int> played, speeds, memoryReads;
    QStringList exchanges, newCalls, memoryWrites;

    bool isActiveTrx() const override { return active; }
    QString usedTrxName() const override { return name; }
    void sendCwToTrx(const QByteArray &text) override { sent << text; }
    void playMemory(int m) override { played << m; }
    void setCwSpeed(int wpm) override { speeds << wpm; }
    bool canUseTciCw() override { return tci; }
    bool canUseFlexCw() override { return flex; }
    // Both arguments go into one entry, such as "5NN|K1", which shows that they came in the same
    // call.
    void startExchange(const QString &exchange, const QString &call) override { exchanges << exchange + "|" + call; }
    void newCallSet(const QString &call) override { newCalls << call; }
    // The value 1 is only a mark; tests look at the number of entries.
    void askForAllCwMemories() override { memoryReads << 1; }
    void writeCwText(const QString &text, int memory) override
    {
        // The number is put in first, so a percent sign and digit within the text is not taken for
        // a place marker.
        memoryWrites << QStringLiteral("%1:%2").arg(memory).arg(text);
    }
};

class RecordingKeyboard : public rig::keyer::CwDelegate {
public:
    QList<int> statuses, speeds, versions;
    QStringList sent;
    void newStatus(int s) override { statuses << s; }
    void newSpeed(int w) override { speeds << w; }
    void newVersion(int v) override { versions << v; }
    void characterSent(const QString &t) override { sent << t; }
};

class RecordingContest : public rig::keyer::CwContestDelegate {
public:
    QString call;  // the call field as it reads now
    QList<int> statuses, speeds;
    QStringList sent, rttySent, fullCalls;
    int breakIns = 0;
    void newStatus(int s) override { statuses << s; }
    void newSpeed(int w) override { speeds << w; }
    void characterSent(const QString &t) override { sent << t; }
    void rttyCharacterSent(const QString &t) override { rttySent << t; }
    // Positions count from 1. With "K1" in the field, 1 gives K, 2 gives 1, and 3 gives nullopt
    // because the call ends there.
    std::optional<QString> characterForCallPosition(int n) override
    {
        if (n < 1 || n > call.size())
            return std::nullopt;
        return call.mid(n - 1, 1);
    }
    void fullCallSent(const QString &c) override { fullCalls << c; }
    void paddleBreakIn() override { ++breakIns; }
};

} // namespace tvk::cwtest
