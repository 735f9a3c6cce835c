// fakeicomnet: an Icom radio on the network for hand trials of the real
// program: control, CI-V and audio streams on three UDP ports of --address
// (127.0.0.2 unless given, so that the program on 127.0.0.1 binds the same
// port numbers), the CI-V stream bridged to a fake IC-7300.
//
//   fakeicomnet [--address 127.0.0.2] [--user op] [--password secret]
//               --table resources/icom-network-credential-table.txt
//               [--control FIFO] [--log FILE]
//
// Prints "ready <control port> <serial port> <audio port>" once serving.
// Lines on the control FIFO (or standard input): "dial <kHz>", "silent 0|1"
// (the radio stops answering anything), "tone 0|1" (the receiver plays a
// 1 kHz tone: 16-bit samples, 480 every 10 ms), "retransmit <stream> <first> <last>"
// (stream 0 control, 1 CI-V, 2 audio), "quit". The log file receives a
// count of what each stream heard after every change.
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QTimer>

#include <cmath>
#include <cstdio>

#include "support/radio/ControlLines.h"
#include "support/radio/FakeCivRadio.h"
#include "support/radio/FakeIcomNetRadio.h"

using namespace tvk::test;

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser p;
    p.addHelpOption();
    p.addOption({"address", "Loopback address to serve on", "ip", "127.0.0.2"});
    p.addOption({"user", "User name the radio accepts", "name", "op"});
    p.addOption({"password", "Password the radio accepts", "text", "secret"});
    p.addOption({"table", "The credential table (lines \"row value\")", "file"});
    p.addOption({"control", "FIFO (or file) with commands; standard input when absent", "fifo"});
    p.addOption({"log", "File that receives what each stream heard", "file"});
    p.process(app);

    QFile table(p.value("table"));
    if (!table.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "fakeicomnet: cannot read the credential table %s\n", qPrintable(p.value("table")));
        return 2;
    }
    FakeCivRadio civ;
    FakeIcomNetRadio radio(civ, p.value("user"), p.value("password"), table.readAll());
    radio.address = QHostAddress(p.value("address"));
    if (!radio.listen()) {
        std::fprintf(stderr, "fakeicomnet: cannot serve on %s\n", qPrintable(p.value("address")));
        return 1;
    }
    const QString logPath = p.value("log");
    const auto writeLog = [&] {
        if (logPath.isEmpty())
            return;
        QFile f(logPath);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return;
        const char *names[] = {"control", "serial", "audio"};
        for (int s = 0; s < 3; ++s) {
            const auto &l = radio.log[size_t(s)];
            f.write(QStringLiteral("%1 received=%2 areYouThere=%3 areYouReady=%4 pings=%5 disconnects=%6 "
                                   "retransmitRequests=%7 resent=%8\n")
                        .arg(QLatin1String(names[s]))
                        .arg(l.received.size())
                        .arg(l.areYouThere)
                        .arg(l.areYouReady)
                        .arg(l.pings)
                        .arg(l.disconnects)
                        .arg(l.retransmitRequests)
                        .arg(l.resentToClient.size())
                        .toUtf8());
        }
        f.write(QStringLiteral("civOpen=%1 freqA=%2\n").arg(radio.civOpen).arg(civ.freqA).toUtf8());
    };
    QObject::connect(&radio, &FakeIcomNetRadio::datagramReceived, writeLog);

    QTimer tone;
    tone.setInterval(10);
    int phase = 0;
    QObject::connect(&tone, &QTimer::timeout, [&] {
        if (radio.silent)
            return;
        QByteArray samples;
        for (int i = 0; i < 480; ++i, ++phase) {
            const auto v = quint16(qint16(std::lround(8192 * std::sin(2 * M_PI * 1000 * phase / 48000.0))));
            samples.append(char(v & 0xff)).append(char(v >> 8));
        }
        radio.sendAudio(QByteArray::fromHex("6c0500000000"), samples);
    });
    tvk::test::ControlLines commands(app, p.value("control"), [&](const QList<QByteArray> &words) {
        if (words.value(0) == "tone")
            words.value(1) == "1" ? tone.start() : tone.stop();
        else if (words.value(0) == "dial")
            civ.turnDial(words.value(1).toDouble());
        else if (words.value(0) == "silent")
            radio.silent = words.value(1) == "1";
        else if (words.value(0) == "retransmit")
            radio.requestRetransmit(FakeIcomNetRadio::Stream(words.value(1).toInt()),
                                    quint16(words.value(2).toUInt()), quint16(words.value(3).toUInt()));
        else if (words.value(0) == "quit")
            app.quit();
        writeLog();
    });
    if (!commands.isOpen())
        return 1;
    std::printf("ready %u %u %u\n", radio.port(FakeIcomNetRadio::Control), radio.port(FakeIcomNetRadio::Serial),
                radio.port(FakeIcomNetRadio::Audio));
    std::fflush(stdout);
    return app.exec();
}
