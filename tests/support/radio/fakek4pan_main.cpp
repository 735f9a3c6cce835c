// The K4's panadapter stream alone, for the interop scripts and hand trials:
//   fakek4pan --port P [--rate N] [--junk-every N] [--centre HZ]
// Prints "ready <port>" once it listens; serves until killed.
#include <QCommandLineParser>
#include <QCoreApplication>

#include <cstdio>

#include "FakeK4Panadapter.h"

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser p;
    p.addHelpOption();
    p.addOption({"port", "Port to listen on (0: any)", "port", "0"});
    p.addOption({"rate", "Frames per second for every stream switched on", "n", "30"});
    p.addOption({"junk-every", "Lead every n-th write with junk bytes (0: never)", "n", "0"});
    p.addOption({"centre", "Centre frequency in Hz", "hz", "14074000"});
    p.process(app);
    tvk::test::FakeK4Panadapter fake;
    if (!fake.listen(quint16(p.value("port").toUInt()))) {
        std::fprintf(stderr, "fakek4pan: cannot listen on port %s\n", qPrintable(p.value("port")));
        return 1;
    }
    fake.setCentre(p.value("centre").toLongLong());
    fake.setJunkEvery(p.value("junk-every").toInt());
    fake.setRate(p.value("rate").toInt());
    fake.onCommand = [](const QByteArray &c) {
        std::printf("command %s\n", c.constData());
        std::fflush(stdout);
    };
    std::printf("ready %u\n", fake.port());
    std::fflush(stdout);
    return app.exec();
}
