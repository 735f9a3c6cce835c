/*
 * Plays the radio's side of a framed binary protocol. Bytes from the program enter at onBytes,
 * which cuts them into frames at FD; handleFrame checks the address and, with a profile set,
 * offers the command to handleFullControl before its own table. Replies leave through answer,
 * where dropAnswers, truncateAnswers and duplicateAnswers take effect, while dial and injected
 * frames go straight to reply. Commands and operator actions change the same public fields. A
 * timer sends scope sweeps through answer as well.
 */
#include "support/radio/FakeCivRadio.h"

#include <QTimer>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

namespace tvk::test {

FakeCivRadio::FakeCivRadio(quint8 addr, FakeRadioOptions options, QObject *parent)
    : FakeRadio(options, parent), address(addr)
{
}

// Packs the frequency in hertz two decimal digits to a byte, lowest pair first: 14074.0 kHz in 5
// bytes is 14074000 Hz and gives 00 40 07 14 00. Digits that do not fit in the given bytes are
// lost without a sign, so the caller must pick the width.
QByteArray FakeCivRadio::bcd(double kHz, int bytes)
{
    quint64 hz = quint64(std::llround(kHz * 1000.0));
    QByteArray out;
    for (int i = 0; i < bytes; ++i) {
        const int two = int(hz % 100);
        hz /= 100;
        out.append(char(((two / 10) << 4) | (two % 10)));
    }
    return out;
}

// The reverse of bcd for any number of bytes: 00 50 02 00 00 adds 50 * 100 and 2 * 10000 to 25000
// Hz, so 25.0 kHz.
double FakeCivRadio::fromBcd(const QByteArray &bytes)
{
    double hz = 0, scale = 1;
    for (char c : bytes) {
        const quint8 b = quint8(c);
        hz += ((b >> 4) * 10 + (b & 0xF)) * scale;
        scale *= 100;
    }
    return hz / 1000.0;
}

void FakeCivRadio::answer(const QByteArray &body)
{
    // A muted radio returns before the fault counters, so they keep their count until answers is
    // on again.
    if (!answers)
        return;
    if (dropAnswers > 0) {
        --dropAnswers;
        return;
    }
    QByteArray data = body;
    // Half the data is kept, but at least one byte: a five-byte body goes out as two, while a bare
    // FB or FA goes out whole.
    if (truncateAnswers > 0) {
        --truncateAnswers;
        data.truncate(std::max<qsizetype>(1, data.size() / 2));
    }
    QByteArray f("\xFE\xFE\xE0", 3);
    f.append(char(address)).append(data).append(char(0xFD));
    for (int i = 0; i < (duplicateAnswers ? 2 : 1); ++i) {
        if (answerTap)
            answerTap(f);
        reply(f);
    }
}

// The frame is addressed to 00 and goes to reply directly, so the answer faults and answerTap do
// not touch it. With transceive off the new frequency is kept but nothing is sent.
void FakeCivRadio::turnDial(double kHz)
{
    freqA = kHz;
    emit stateChanged();
    if (!transceive)
        return;
    QByteArray f("\xFE\xFE\x00", 3);
    f.append(char(address)).append('\x00').append(bcd(kHz, fourByteFrequency ? 4 : kHz > 5'900'000 ? 6 : 5));
    f.append(char(0xFD));
    reply(f);
}

void FakeCivRadio::keyUp(bool on)
{
    ptt = on;
    emit stateChanged();
}

void FakeCivRadio::injectFrame(const QByteArray &f) { reply(f); }

void FakeCivRadio::injectDstar(const QByteArray &body)
{
    QByteArray f("\xFE\xFE\xE0", 3);
    f.append(char(address)).append(body).append(char(0xFD));
    reply(f);
}

// Input may arrive in any pieces: whole frames are taken out up to each FD, and the unfinished
// tail waits in m_pending for the next call.
void FakeCivRadio::onBytes(const QByteArray &bytes)
{
    m_pending += bytes;
    for (;;) {
        const qsizetype end = m_pending.indexOf(char(0xFD));
        if (end < 0)
            break;
        const QByteArray f = m_pending.left(end + 1);
        m_pending.remove(0, end + 1);
        // The echo goes out before the frame is handled, so it precedes the answer, and it is sent
        // for frames to other addresses too.
        if (echo)
            reply(f);
        const qsizetype pre = f.indexOf("\xFE\xFE");
        if (pre >= 0)
            handleFrame(f.mid(pre));
    }
    // Only a tail without FD is left by now, so the limit stops endless noise from growing the
    // buffer.
    if (m_pending.size() > 4096)
        m_pending.clear();
}

void FakeCivRadio::handleFrame(const QByteArray &f)
{
    if (f.size() < 6 || quint8(f[2]) != address)
        return;
    const QByteArray body = f.mid(4, f.size() - 5);
    const quint8 c = quint8(body[0]);
    const QByteArray rest = body.mid(1);
    // Bytes past the end read as FF, so the cases below can test a sub-command without checking
    // the length first.
    const auto sub = [&](int i) { return i < rest.size() ? quint8(rest[i]) : quint8(0xFF); };
    note(QString::fromLatin1(body.toHex(' ').toUpper()));
    const int width = fourByteFrequency ? 4 : freqA > 5'900'000 ? 6 : 5;
    // The profile goes first so that it can override the common table; false means the frame is
    // not answered yet and must be handled below.
    if (full != Full::None && handleFullControl(c, rest))
        return;
    switch (c) {
    case 0x03:
        // Transmitting in split, a radio shows (and reports) its transmit VFO.
        answer(QByteArray(1, 0x03) + bcd(ptt && split ? freqB : freqA, width));
        return;
    case 0x04: {
        QByteArray b("\x04", 1);
        b.append(char(mode));
        if (!fourByteFrequency)
            b.append(char(filter));
        answer(b);
        return;
    }
    case 0x05:
        if (rest.size() < 4)
            return ng();
        freqA = fromBcd(rest);
        emit stateChanged();
        return ok();
    case 0x06:
        if (rest.isEmpty())
            return ng();
        mode = sub(0);
        if (rest.size() > 1)
            filter = sub(1);
        emit stateChanged();
        return ok();
    case 0x07:
        if (sub(0) == 0xA0 || sub(0) == 0xB1)
            freqB = freqA;
        return ok();
    case 0x0F:
        if (rest.isEmpty())
            return answer(QByteArray("\x0F", 1) + char(split ? 1 : 0));
        split = sub(0) == 0x01;
        emit stateChanged();
        return ok();
    case 0x14:
        if (sub(0) != 0x0C)
            return ng();
        if (rest.size() == 1) {
            // Four decimal digits in two bytes, high pair first, unlike the frequencies: level 128
            // goes out as 01 28.
            QByteArray b("\x14\x0C", 2);
            b.append(char(((keyerLevel / 1000) << 4) | (keyerLevel / 100 % 10)));
            b.append(char(((keyerLevel / 10 % 10) << 4) | (keyerLevel % 10)));
            return answer(b);
        }
        keyerLevel = ((sub(1) >> 4) * 10 + (sub(1) & 0xF)) * 100 + (sub(2) >> 4) * 10 + (sub(2) & 0xF);
        emit stateChanged();
        return ok();
    case 0x17:
        cwSent << rest;
        return ok();
    case 0x1A:
        if (sub(0) == 0x02 && rest.size() >= 2) {
            // Slot 0 of memories stays unused, since numbers run from 1 to 8. The number alone is
            // a read; bytes after it are stored as the new contents.
            const int n = sub(1);
            if (n < 1 || n > 8)
                return ng();
            if (rest.size() == 2) {
                QByteArray b("\x1A\x02", 2);
                b.append(char(n)).append(memories[n]);
                return answer(b);
            }
            memories[n] = rest.mid(2);
            return ok();
        }
        if (sub(0) == 0x06 || sub(0) == 0x04) {
            if (rest.size() == 1) {
                QByteArray b("\x1A", 1);
                b.append(char(sub(0))).append(char(dataMode ? 1 : 0));
                if (sub(0) == 0x06)
                    b.append(char(dataMode ? filter : 0));
                return answer(b);
            }
            dataMode = sub(1);
            emit stateChanged();
            return ok();
        }
        if (sub(0) == 0x05) {
            // With a profile, handleFullControl has taken each 1A 05 that holds a full item
            // number, so only a cut one arrives here, and it gets no answer.
            if (full != Full::None)
                break;
            transceive = true;
            return ok();
        }
        return ng();
    case 0x19:  // the radio's identity: its own address
        return answer(QByteArray("\x19\x00", 2) + char(address));
    case 0x1C:
        if (sub(0) != 0x00)
            return ng();
        if (rest.size() == 1)
            return answer(QByteArray("\x1C\x00", 2) + char(ptt ? 1 : 0));
        ptt = sub(1) == 0x01;
        emit stateChanged();
        return ok();
    case 0x25:  // 00 selected VFO, 01 the other; without a frequency: read
        if (sub(0) > 0x01)
            return ng();
        if (rest.size() == 1)
            return answer(QByteArray("\x25", 1) + char(sub(0)) + bcd(sub(0) == 0 ? freqA : freqB, width));
        if (rest.size() < 6)
            return ng();
        (sub(0) == 0 ? freqA : freqB) = fromBcd(rest.mid(1));
        emit stateChanged();
        return ok();
    // Mode, data mode and filter are kept once for both VFOs, so the VFO byte of a write has no
    // effect.
    case 0x26:
        if (rest.size() == 1 && sub(0) <= 0x01)
            return answer(QByteArray("\x26", 1) + char(sub(0)) + char(mode) + char(dataMode) + char(filter));
        if (rest.size() < 4)
            return ng();
        mode = sub(1);
        dataMode = sub(2);
        filter = sub(3);
        emit stateChanged();
        return ok();
    case 0x28:
        voicePlayed << sub(1);
        return ok();
    default:
        return ng();
    }
}

void FakeCivRadio::useFullControlProfile(Full model)
{
    full = model;
    switch (model) {
    case Full::IC9700: address = 0xA2, transceiveItem = 127, echoItem = 0; break;
    case Full::IC705: address = 0xA4, transceiveItem = 131, echoItem = 0; break;
    case Full::IC7300: address = 0x94, transceiveItem = 71, echoItem = 75; break;
    case Full::IC7610: address = 0x98, transceiveItem = 112, echoItem = 116; break;
    // Returns before the menu is filled; with transceiveItem at 0 the next step would create an
    // item 0.
    case Full::None: transceiveItem = echoItem = 0; return;
    }
    menuItems[transceiveItem] = QByteArray(1, 0x00);
    // The menu value and the flag are set together, because the program reads the first and
    // onBytes obeys the second.
    if (echoItem) {
        menuItems[echoItem] = QByteArray(1, 0x01);
        echo = true;
    }
}

QByteArray FakeCivRadio::levelBcd(int value) const
{
    value = std::clamp(value, 0, 9999);
    QByteArray b;
    b.append(char(((value / 1000) << 4) | (value / 100 % 10)));
    b.append(char(((value / 10 % 10) << 4) | (value % 10)));
    return b;
}

// The commands only the full-control models answer here; false leaves the
// frame to the common table.
bool FakeCivRadio::handleFullControl(quint8 c, const QByteArray &rest)
{
    const auto sub = [&](int i) { return i < rest.size() ? quint8(rest[i]) : quint8(0xFF); };
    // Two bytes to a number, high pair first: 01 27 gives 127. Used for levels and for menu item
    // numbers.
    const auto bcd2 = [&](int i) { return ((sub(i) >> 4) * 10 + (sub(i) & 0xF)) * 100 + (sub(i + 1) >> 4) * 10 + (sub(i + 1) & 0xF); };
    switch (c) {
    case 0x07:
        if (sub(0) == 0xD0 || sub(0) == 0xD1) {
            subSelected = sub(0) == 0xD1;
            emit stateChanged();
            ok();
            return true;
        }
        if (sub(0) == 0xD2 && rest.size() == 1) {
            answer(QByteArray("\x07\xD2", 2) + char(subSelected ? 1 : 0));
            return true;
        }
        if (sub(0) == 0xC2) {
            if (rest.size() == 1)
                answer(QByteArray("\x07\xC2", 2) + char(dualWatch ? 1 : 0));
            else
                dualWatch = sub(1) == 0x01, ok();
            return true;
        }
        return false;
    case 0x14:
        if (sub(0) == 0x0C)
            return false;  // keyer speed: the common table
        if (rest.size() == 1)
            answer(QByteArray("\x14", 1) + char(sub(0)) + levelBcd(levels.value(sub(0), 128)));
        else if (rest.size() >= 3)
            levels[sub(0)] = bcd2(1), ok();
        else
            ng();
        return true;
    case 0x15:
        // Meters: the S meter, the transmit meters and the supply voltage.
        if (rest.size() == 1)
            answer(QByteArray("\x15", 1) + char(sub(0)) + levelBcd(meters.value(sub(0), 0)));
        else
            ng();
        return true;
    case 0x16:
        if (sub(0) == 0x5A) {
            if (rest.size() == 1)
                answer(QByteArray("\x16\x5A", 2) + char(satellite ? 1 : 0));
            else
                satellite = sub(1) == 0x01, emit stateChanged(), ok();
            return true;
        }
        if (rest.size() == 1)
            answer(QByteArray("\x16", 1) + char(sub(0)) + char(switches.value(sub(0))));
        else
            switches[sub(0)] = sub(1), ok();
        return true;
    case 0x1A:
        if (sub(0) == 0x00 || sub(0) == 0x01 || sub(0) == 0x07) {
            // The key length differs by model. storeOrAnswer tells a read from a write by it, so
            // too small a number here would store part of a key as data.
            if (sub(0) == 0x00)
                storeOrAnswer(c, memoryStore, full == Full::IC9700 ? 3 : full == Full::IC705 ? 4 : 2, rest);
            else
                storeOrAnswer(c, sub(0) == 0x01 ? bandStackStore : satMemoryStore, 2, rest);
            return true;
        }
        if (sub(0) != 0x05 || rest.size() < 3)
            return false;
        {
            const int item = bcd2(1);
            if (rest.size() == 3) {
                if (!menuItems.contains(item)) {
                    ng();
                    return true;
                }
                answer(QByteArray("\x1A\x05", 2) + rest.mid(1, 2) + menuItems.value(item));
                return true;
            }
            menuItems[item] = rest.mid(3);
            // The first value byte follows the item number: rest 05 00 71 01 writes 01 to item 71,
            // and if that is transceiveItem, turnDial sends frames from then on.
            if (item == transceiveItem)
                transceive = sub(3) == 0x01;
            // Without the first test, a write to item 0 would switch the echo on models that have
            // no echo item.
            if (echoItem && item == echoItem)
                echo = sub(3) == 0x01;
            emit stateChanged();
            ok();
            return true;
        }
    case 0x1C:
        if (sub(0) == 0x03 && rest.size() == 1) {
            // A txFreq above 0 wins over the split state; otherwise the answer is worked out from
            // the VFOs. PTT itself, 1C 00, is left to the common table.
            answer(QByteArray("\x1C\x03", 2) + bcd(txFreq > 0 ? txFreq : (split ? freqB : freqA), 5));
            return true;
        }
        if (sub(0) == 0x01 && rest.size() == 1) {
            answer(QByteArray("\x1C\x01\x00", 3));
            return true;
        }
        return false;
    case 0x21:
        if (rest.size() == 1) {
            if (sub(0) == 0x00) {
                // Low digit pair first, then the sign: -1250 Hz goes out as 50 12 01.
                const int hz = std::abs(ritHz);
                QByteArray b("\x21\x00", 2);
                b.append(char(((hz / 10 % 10) << 4) | (hz % 10)));
                b.append(char(((hz / 1000 % 10) << 4) | (hz / 100 % 10)));
                b.append(char(ritHz < 0 ? 1 : 0));
                answer(b);
            } else if (sub(0) == 0x01 || sub(0) == 0x02) {
                answer(QByteArray("\x21", 1) + char(sub(0)) + char((sub(0) == 0x01 ? ritOn : xitOn) ? 1 : 0));
            } else {
                ng();
            }
            return true;
        }
        // Writing an offset undoes that packing: 50 12 01 gives (1000 + 200 + 50 + 0) * -1, and a
        // zero third byte means positive.
        if (sub(0) == 0x01 || sub(0) == 0x02)
            (sub(0) == 0x01 ? ritOn : xitOn) = sub(1) != 0;
        else if (sub(0) == 0x00 && rest.size() >= 4)
            ritHz = ((sub(2) >> 4) * 1000 + (sub(2) & 0xF) * 100 + (sub(1) >> 4) * 10 + (sub(1) & 0xF)) *
                    (sub(3) ? -1 : 1);
        emit stateChanged();
        ok();
        return true;
    case 0x1F:
        // D-STAR settings: 1F 00 MY call and note, 01 UR/R1/R2, 02 message.
        if (rest.size() == 1) {
            answer(QByteArray(1, char(0x1F)) + char(sub(0)) + dvSettings.value(sub(0)));
        } else {
            dvSettings[sub(0)] = rest.mid(1);
            emit stateChanged();
            ok();
        }
        return true;
    case 0x20:
        // 20 ss 00 01: the reports of that kind from now on.
        if (rest.size() == 3) {
            if (sub(2) == 0x01)
                dvReportsOn.insert(sub(0));
            else
                dvReportsOn.remove(sub(0));
            ok();
            return true;
        }
        return false;
    case 0x29:
        // IC-7610: a receiver's filter width (1A 03) and twin PBT (14 07 / 08).
        if (full != Full::IC7610 || sub(0) > 0x01)
            return false;
        if (sub(1) == 0x1A && sub(2) == 0x03 && rest.size() == 3) {
            // The answer repeats receiver, command and sub-command before the value, so 29 00 1A
            // 03 with width 28 is answered 29 00 1A 03 28.
            answer(QByteArray("\x29", 1) + rest + char(((filterWidth[sub(0)] / 10) << 4) | (filterWidth[sub(0)] % 10)));
            return true;
        }
        if (sub(1) == 0x14 && (sub(2) == 0x07 || sub(2) == 0x08) && rest.size() == 3) {
            answer(QByteArray("\x29", 1) + rest + levelBcd(receiverPbt[sub(0)][sub(2) - 0x07]));
            return true;
        }
        return false;
    case 0x23:
        // The write must be tested first: the same 02 without data is a read, answered below from
        // gpsBlock.
        if (sub(0) == 0x02 && rest.size() > 1) {
            ownPosition = rest.mid(1);
            emit stateChanged();
            ok();
            return true;
        }
        if (sub(0) == 0x01) {
            answer(QByteArray("\x23\x01", 2) + char(gpsStatus));
            return true;
        }
        if ((sub(0) == 0x00 || sub(0) == 0x02) && gpsBlock.size() >= 20) {
            answer(QByteArray("\x23", 1) + char(sub(0)) + (sub(0) == 0x00 ? gpsBlock.left(20) : gpsBlock.left(15)));
            return true;
        }
        ng();
        return true;
    case 0x27:
        if (sub(0) == 0x1E) {
            storeOrAnswer(c, edgeStore, 2, rest);
            return true;
        }
        if (sub(0) == 0x14 && rest.size() == 2) {
            answer(QByteArray("\x27\x14", 2) + char(sub(1)) + char(scopeMode));
            return true;
        }
        if (sub(0) == 0x16 && rest.size() == 2) {
            answer(QByteArray("\x27\x16", 2) + char(sub(1)) + char(scopeEdgePair));
            return true;
        }
        if (sub(0) == 0x16 && rest.size() == 3) {
            scopeEdgePair = sub(2);  // the fixed-edge pair in use
            ok();
            return true;
        }
        if (sub(0) == 0x14 && rest.size() == 3) {
            scopeMode = sub(2);  // the program switched centre / fixed
            ok();
            return true;
        }
        if (sub(0) == 0x11 && rest.size() >= 2) {
            // The sweep timer looks at this flag each time it fires, so sweeps start and stop
            // without the timer being touched.
            scopeOutput = sub(1) == 0x01;
            ok();
            return true;
        }
        if (sub(0) == 0x15 && rest.size() >= 7) {
            ++scopeSpanCommands;
            scopeHalfSpanKhz = fromBcd(rest.mid(2, 5));
            emit stateChanged();
            ok();
            return true;
        }
        if (sub(0) == 0x12) {
            if (rest.size() == 1) {
                answer(QByteArray("\x27\x12", 2) + char(scopeShown));
            } else {
                scopeShown = sub(1);
                emit stateChanged();
                ok();
            }
            return true;
        }
        if (sub(0) == 0x10 && rest.size() == 1) {
            answer(QByteArray("\x27\x10", 2) + char(scopeOn ? 1 : 0));
            return true;
        }
        if (sub(0) == 0x10 && rest.size() >= 2) {
            scopeOn = sub(1) == 0x01;
            emit stateChanged();
            ok();
            return true;
        }
        ok();
        return true;
    default:
        return false;
    }
}

// Length alone tells the uses apart: data as long as the key is a read, anything longer a write of
// the bytes after it, and anything shorter gets FA. With keyLength 2, 1A 01 05 01 reads key 05 01,
// and 1A 01 05 01 AA stores AA under it.
void FakeCivRadio::storeOrAnswer(quint8 c, QMap<QByteArray, QByteArray> &store, int keyLength, const QByteArray &rest)
{
    const QByteArray data = rest.mid(1);
    if (data.size() < keyLength)
        return ng();
    const QByteArray key = data.left(keyLength);
    // Only writes are refused; a refused key can still be read.
    if (data.size() > keyLength && refusedKeys.contains(key))
        return ng();
    if (data.size() == keyLength) {
        QByteArray b(1, char(c));
        b.append(rest.at(0)).append(key).append(store.value(key, QByteArray(1, char(0xFF))));
        return answer(b);
    }
    store[key] = data.mid(keyLength);
    emit stateChanged();
    // The value is already stored here, so the program meets a write that worked but went
    // unconfirmed.
    if (dropWriteAnswers > 0) {
        --dropWriteAnswers;
        return;
    }
    ok();
}

QString FakeCivRadio::stateJson() const
{
    QJsonObject o;
    o["freqA"] = freqA;
    o["freqB"] = freqB;
    o["mode"] = mode;
    o["dataMode"] = dataMode;
    o["split"] = split;
    o["ptt"] = ptt;
    o["keyerLevel"] = keyerLevel;
    if (full == Full::IC7610)
        o["scopeShown"] = scopeShown;
    // This list and dropWrites appear only while there is something to tell, so a reader must take
    // their absence as empty or 0.
    if (!refusedKeys.isEmpty()) {
        QJsonArray keys;
        for (const QByteArray &k : refusedKeys)
            keys.append(QString::fromLatin1(k.toHex()));
        o["refused"] = keys;
    }
    if (dropWriteAnswers > 0)
        o["dropWrites"] = dropWriteAnswers;
    o["delayMs"] = delay();
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

// Can be called again to change the rate: the timer is made once, as a child of this object, and
// later calls just restart or stop it.
void FakeCivRadio::setSweepRate(int perSecond)
{
    sweepsPerSecond = perSecond;
    if (!m_sweepTimer) {
        m_sweepTimer = new QTimer(this);
        m_sweepTimer->setTimerType(Qt::PreciseTimer);
        connect(m_sweepTimer, &QTimer::timeout, this, [this] {
            if (!scopeOutput)
                return;
            const int scopes = full == Full::IC7610 ? 2 : 1;
            // Sweep frames go through answer, so a pending dropAnswers or truncateAnswers may be
            // spent on them.
            for (int scope = 0; scope < scopes; ++scope)
                for (const QByteArray &f : sweepFrames(scope, sweepsSent))
                    answer(f);
            ++sweepsSent;
        });
    }
    // Whole milliseconds: 30 a second gives 33 ms. Above 1000 a second the interval becomes 0, and
    // the timer fires whenever the event loop is idle.
    if (perSecond > 0)
        m_sweepTimer->start(1000 / perSecond);
    else
        m_sweepTimer->stop();
}

// The same scope, tick and settings give the same frames, as the noise is seeded from the
// arguments and no field is changed.
QList<QByteArray> FakeCivRadio::sweepFrames(int scope, quint64 tick) const
{
    const bool big = full == Full::IC7610;
    const int points = big ? 689 : 475;
    // Rounded up to frames of 50 points: 475 points need 10, the last with 25, and 689 need 14,
    // the last with 39. The header makes the total 11 or 15, which each frame carries.
    const int frames = (points + 49) / 50;  // data frames 2 … frames + 1
    const auto bcdByte = [](int v) { return char(((v / 10) << 4) | (v % 10)); };
    const double centre = scope == 1 ? freqB : freqA;
    QByteArray header("\x27\x00", 2);
    header.append(char(scope)).append(bcdByte(1)).append(bcdByte(frames + 1));
    if (scopeFixedEdges) {
        // Fixed mode sends the two edges, 14049 and 14099 kHz for 14074 with a half span of 25;
        // centre mode sends the centre and the half span.
        header.append(char(0x01)).append(bcd(centre - scopeHalfSpanKhz, 5)).append(bcd(centre + scopeHalfSpanKhz, 5));
    } else {
        header.append(char(0x00)).append(bcd(centre, 5)).append(bcd(scopeHalfSpanKhz, 5));
    }
    header.append(char(0x00));
    QList<QByteArray> out{header};
    // A noise floor with three carriers drifting across the span.
    QByteArray levels(points, 0);
    quint32 noise = quint32(tick * 2654435761u + quint32(scope) * 97u);
    for (int i = 0; i < points; ++i) {
        noise = noise * 1103515245u + 12345u;
        levels[i] = char(18 + int((noise >> 16) % 14));
    }
    const int carriers[3][3] = {{7, 140, 2}, {3, 110, 5}, {11, 160, 1}};  // speed, height, width
    for (int c = 0; c < 3; ++c) {
        // Carriers start a third of the span apart and move speed / 4 points a tick, wrapping at
        // the end: of 475 points, the second stands at 158 at tick 0 and at 161 at tick 4.
        const int at = int((quint64(c) * points / 3 + tick * quint64(carriers[c][0]) / 4) % quint64(points));
        for (int d = -carriers[c][2]; d <= carriers[c][2]; ++d) {
            const int i = at + d;
            // Skirts fall by 12 a point, 140, 128, 116, and are cut at the edges. The quint8 cast
            // matters where char is signed, as levels above 127 would compare as negative.
            if (i >= 0 && i < points)
                levels[i] = char(std::max(int(quint8(levels[i])), carriers[c][1] - 12 * std::abs(d)));
        }
    }
    for (int n = 2; n <= frames + 1; ++n) {
        QByteArray f("\x27\x00", 2);
        f.append(char(scope)).append(bcdByte(n)).append(bcdByte(frames + 1));
        f.append(levels.mid((n - 2) * 50, 50));
        out << f;
    }
    return out;
}

} // namespace tvk::test
