#pragma once
// Set-up shared by the radio-protocol fuzz targets: an application object,
// settings in a throw-away folder, and a manual clock for the drivers.
#include <QCoreApplication>
#include <QTemporaryDir>

#include <cstdint>
#include <memory>

#include "platform/UserDefaults.h"
#include "rig/core/Scheduler.h"

namespace tvk::fuzzing {

struct RigFuzzSetup {
    int argc = 1;
    char arg0[8] = "fuzz";
    char *argv[2] = {arg0, nullptr};
    QTemporaryDir dir;
    std::unique_ptr<QCoreApplication> app;
    rig::ManualScheduler clock;

    RigFuzzSetup()
    {
        qputenv("XDG_CONFIG_HOME", dir.path().toUtf8());
        if (!QCoreApplication::instance())
            app = std::make_unique<QCoreApplication>(argc, argv);
        qSetMessagePattern(QStringLiteral("%{if-critical}%{message}%{endif}"));
    }
    // One model setting for radio 1.
    void model(const QString &name, const QString &maker)
    {
        platform::UserDefaults::standard().setString(QStringLiteral("TrxName"), name);
        platform::UserDefaults::standard().setString(QStringLiteral("TrxManufacturer"), maker);
    }
};

// The input cut in two at a point the input itself chooses.
inline std::pair<QByteArray, QByteArray> rigFuzzHalves(const uint8_t *data, size_t size)
{
    const QByteArray all(reinterpret_cast<const char *>(data), qsizetype(size));
    const qsizetype cut = all.isEmpty() ? 0 : quint8(all[0]) % (all.size() + 1);
    return {all.left(cut), all.mid(cut)};
}

} // namespace tvk::fuzzing
