// fakeradio: one fake radio on a pseudo-terminal (or 127.0.0.1 TCP /
// WebSocket) for scripts and hand trials.
//
//   fakeradio --protocol civ [--address 94] [--link PATH] [--tcp | --websocket]
//             [--state FILE] [--log FILE] [--control FIFO] [--seed N] [--echo]
//             [--full IC-9700|IC-705|IC-7300|IC-7610] [--sweeps N]
//   fakeradio --protocol winkey [--firmware 23] [--autokey MS]
//   fakeradio --protocol microham [--product 18] [--firmware 31] [--cat-protocol kenwood]
//
// Prints "ready <device or port>" once serving. Lines on the control FIFO
// (or standard input): "dial <kHz>", "ptt 0|1", "send <hex bytes>" (sent to
// the program as they stand), "quit"; CI-V also "vfob <kHz>", "split 0|1",
// "scope on|off" and "scopemode <n>" (the operator's hand on the radio),
// "sweeps <n>" (sweeps a second, 0 pauses them), "delay <ms>" (answers
// from now on this late, still in order); a Winkey also "key" (one buffered character keyed), "status <xoff> <breakin> <busy>", "button <n>",
// "release", "pot <wpm>"; a microHAM router "flags <hex>", "state <volts>
// <hex bits>", "mode <n>", "silent 0|1", "product <n>" (identifies again as
// that product). After every change the state is written as one JSON line
// to the state file; every command the radio recognised is appended to the
// log file, one a line.
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>

#include <cstdio>

#include "support/radio/ControlLines.h"
#include "support/radio/FakeCivRadio.h"
#include "support/radio/FakeElecraftRadio.h"
#include "support/radio/FakeMicroHam.h"
#include "support/radio/FakeRadios.h"
#include "support/radio/FakeWinkey.h"

using namespace tvk::test;

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser p;
    p.addHelpOption();
    p.addOption({"protocol", "Protocol: " + fakeRadioProtocols().join(", "), "name", "civ"});
    p.addOption({"address", "CI-V address (hex)", "hex", "94"});
    p.addOption({"link", "Symbolic link to the pseudo-terminal", "path"});
    p.addOption({"tcp", "Serve TCP on 127.0.0.1"});
    p.addOption({"websocket", "Serve WebSocket on 127.0.0.1"});
    p.addOption({"state", "File that receives the state after each change", "file"});
    p.addOption({"log", "File that receives every recognised command, one a line", "file"});
    p.addOption({"control", "FIFO (or file) with commands; standard input when absent", "fifo"});
    p.addOption({"seed", "Cut answers into random chunks from this seed", "n", "0"});
    p.addOption({"delay", "Every answer leaves this many milliseconds late (in order)", "ms", "0"});
    p.addOption({"echo", "Echo every frame (a shared CI-V bus)"});
    p.addOption({"full", "CI-V full-control profile: IC-9700, IC-705, IC-7300 or IC-7610", "model"});
    p.addOption({"sweeps", "CI-V full-control: scope sweeps per second while the program has the output on", "n"});
    p.addOption({"firmware", "Winkey: firmware version; microHAM: its keyer's version", "n"});
    p.addOption({"autokey", "Winkey: key one buffered character every MS milliseconds", "ms", "0"});
    p.addOption({"product", "microHAM: product type", "n", "18"});
    p.addOption({"cat-protocol", "microHAM: a fake radio of this protocol behind the CAT channel", "name"});
    p.addOption({"stray-byte", "Elecraft: one stray byte before the P3 screen capture"});
    p.process(app);

    FakeRadioOptions o;
    o.seed = p.value("seed").toUInt();
    o.delayMs = p.value("delay").toInt();
    std::unique_ptr<FakeRadio> radio;
    std::unique_ptr<FakeRadio> catRadio;  // behind a microHAM router's CAT channel
    if (p.value("protocol") == u"winkey") {
        auto wk = std::make_unique<FakeWinkey>(p.value("firmware").isEmpty() ? 23 : p.value("firmware").toInt(), o);
        wk->setAutoKey(p.value("autokey").toInt());
        radio = std::move(wk);
    } else if (p.value("protocol") == u"microham") {
        auto mh = std::make_unique<FakeMicroHam>(p.value("product").toInt(), o);
        if (!p.value("firmware").isEmpty())
            mh->winkeyVersion = p.value("firmware").toInt();
        mh->echoWinkey = true;
        if (p.isSet("cat-protocol")) {
            catRadio = makeFakeRadio(p.value("cat-protocol"), o);
            if (!catRadio || !catRadio->servePty(QString()) || !mh->bridgeCatTo(*catRadio)) {
                std::fprintf(stderr, "fakeradio: no radio behind the CAT channel\n");
                return 2;
            }
        }
        radio = std::move(mh);
    } else {
        radio = makeFakeRadio(p.value("protocol"), o);
    }
    if (!radio) {
        std::fprintf(stderr, "fakeradio: unknown protocol %s\n", qPrintable(p.value("protocol")));
        return 2;
    }
    if (auto *civ = dynamic_cast<FakeCivRadio *>(radio.get())) {
        const QString full = p.value("full");
        const QList<std::pair<QString, FakeCivRadio::Full>> profiles = {
            {"IC-9700", FakeCivRadio::Full::IC9700}, {"IC-705", FakeCivRadio::Full::IC705},
            {"IC-7300", FakeCivRadio::Full::IC7300}, {"IC-7610", FakeCivRadio::Full::IC7610}};
        for (const auto &[name, profile] : profiles)
            if (full == name)
                civ->useFullControlProfile(profile);
        if (full.isEmpty() || p.isSet("address"))
            civ->address = quint8(p.value("address").toUInt(nullptr, 16));
        civ->echo = civ->echo || p.isSet("echo");
        if (p.isSet("sweeps"))
            civ->setSweepRate(p.value("sweeps").toInt());
    }
    if (auto *elecraft = dynamic_cast<FakeElecraftRadio *>(radio.get()))
        elecraft->strayByteBeforeBitmap = p.isSet("stray-byte");
    const QString stateFile = p.value("state");
    QByteArray stateWritten;
    // Replaced whole (a reader never sees half a line), and only when it
    // changed, with no sync to disk: a radio that waits for a busy disk on
    // every command would answer seconds late on a loaded machine.
    const auto writeState = [&] {
        if (stateFile.isEmpty())
            return;
        const QByteArray state = radio->stateJson().toUtf8() + '\n';
        if (state == stateWritten)
            return;
        const QString temporary = stateFile + QStringLiteral(".new");
        QFile f(temporary);
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(state) == state.size()) {
            f.close();
            if (std::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(stateFile).constData()) == 0)
                stateWritten = state;
        }
    };
    QObject::connect(radio.get(), &FakeRadio::stateChanged, writeState);
    QObject::connect(radio.get(), &FakeRadio::commandReceived, writeState);
    QFile log(p.value("log"));
    if (p.isSet("log") && log.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
        QObject::connect(radio.get(), &FakeRadio::commandReceived,
                         [&log](const QString &c) { log.write(c.toUtf8() + '\n'); });
    if (catRadio && log.isOpen())
        QObject::connect(catRadio.get(), &FakeRadio::commandReceived,
                         [&log](const QString &c) { log.write("CAT " + c.toUtf8() + '\n'); });

    QString where;
    if (p.isSet("tcp"))
        where = QString::number(radio->serveTcp());
    else if (p.isSet("websocket"))
        where = QString::number(radio->serveWebSocket());
    else if (radio->servePty(p.value("link")))
        where = radio->slavePath();
    if (where.isEmpty() || where == u"0") {
        std::fprintf(stderr, "fakeradio: cannot serve\n");
        return 1;
    }
    writeState();

    tvk::test::ControlLines commands(app, p.value("control"), [&](const QList<QByteArray> &words) {
        if (words.value(0) == "dial")
            radio->turnDial(words.value(1).toDouble());
        else if (words.value(0) == "ptt")
            radio->keyUp(words.value(1) == "1");
        else if (words.value(0) == "send")
            radio->sendUnasked(QByteArray::fromHex(words.mid(1).join()));
        else if (words.value(0) == "quit")
            app.quit();
        else if (auto *wk = dynamic_cast<FakeWinkey *>(radio.get()); wk && words.value(0) == "key")
            wk->keyNext();
        else if (wk && words.value(0) == "status")
            wk->sendStatus(words.value(1) == "1", words.value(2) == "1", words.value(3) == "1");
        else if (wk && words.value(0) == "button")
            wk->pressButton(words.value(1).toInt());
        else if (wk && words.value(0) == "release")
            wk->releaseButtons();
        else if (wk && words.value(0) == "pot")
            wk->turnPot(words.value(1).toInt());
        else if (auto *mh = dynamic_cast<FakeMicroHam *>(radio.get()); mh && words.value(0) == "flags")
            mh->sendFlags(quint8(words.value(1).toUInt(nullptr, 16)));
        else if (mh && words.value(0) == "state")
            mh->sendState(words.value(1).toDouble(), quint8(words.value(2).toUInt(nullptr, 16)));
        else if (mh && words.value(0) == "mode")
            mh->sendModeReport(words.value(1).toInt());
        else if (mh && words.value(0) == "silent")
            mh->answersKeepAlive = words.value(1) != "1";
        else if (mh && words.value(0) == "product") {
            mh->productType = words.value(1).toInt();  // another router on the same port
            mh->sendIdentification();
        }
        else if (auto *civ = dynamic_cast<FakeCivRadio *>(radio.get()); civ && words.value(0) == "vfob")
            civ->freqB = words.value(1).toDouble();
        else if (civ && words.value(0) == "sweeps")
            civ->setSweepRate(words.value(1).toInt());  // 0: the scope pauses
        else if (civ && words.value(0) == "scope")
            civ->scopeOn = words.value(1) == "on";  // the scope switched at the radio
        else if (civ && words.value(0) == "scopemode")
            civ->scopeMode = words.value(1).toInt();  // centre 0, fixed 1, scroll 2 and 3, set at the radio
        else if (civ && words.value(0) == "split")
            civ->split = words.value(1) == "1";
        else if (civ && words.value(0) == "refuse") {
            // Writes to these channels (hex of the bytes naming them) are answered FA; none: all taken.
            civ->refusedKeys.clear();
            for (const QByteArray &key : words.mid(1))
                civ->refusedKeys << QByteArray::fromHex(key);
        } else if (civ && words.value(0) == "drop-write")
            civ->dropWriteAnswers = words.value(1).toInt();
        else if (civ && words.value(0) == "delay")
            civ->setDelay(words.value(1).toInt());
        writeState();
    });
    if (!commands.isOpen())
        return 1;
    std::printf("ready %s\n", qPrintable(where));
    std::fflush(stdout);
    return app.exec();
}
