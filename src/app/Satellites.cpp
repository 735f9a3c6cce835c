/*
 * Supplies the list of satellites, either decoded from a stored keyed archive or built from a
 * fixed table of texts. initSatellites ties the two together: it tries the stored data first and
 * falls back to the built-in table if the list is still empty. Decoding is all or nothing, so a
 * partly readable archive never yields a shortened list.
 */
#include "app/Satellites.h"

#include "platform/KeyedArchive.h"

#include <QDebug>

namespace tvk::app {

// Each satellite is one text of the form "short name, long name". builtInSatellites() depends on
// the comma and space between the two, so a new entry needs exactly one such separator.
const QStringList &builtInSatelliteTexts()
{
    static const QStringList texts = {
        QStringLiteral("No Satellite"),
        QStringLiteral("Unknown Satellite"),
        QStringLiteral("AISAT1, AISAT-1 AMSAT India APRS Digipeater"),
        QStringLiteral("AO-10, AMSAT-OSCAR 10"),
        QStringLiteral("AO-13, AMSAT-OSCAR 13"),
        QStringLiteral("AO-16, AMSAT-OSCAR 16"),
        QStringLiteral("AO-21, OSCAR 21/RS-14"),
        QStringLiteral("AO-24, Arsene-OSCAR 24"),
        QStringLiteral("AO-27, AMRAD-OSCAR 27"),
        QStringLiteral("AO-3, AMSAT-OSCAR 3"),
        QStringLiteral("AO-4, AMSAT-OSCAR 4"),
        QStringLiteral("AO-40, AMSAT-OSCAR 40"),
        QStringLiteral("AO-51, AMSAT-OSCAR 51"),
        QStringLiteral("AO-6, AMSAT-OSCAR 6"),
        QStringLiteral("AO-7, AMSAT-OSCAR 7"),
        QStringLiteral("AO-73, AMSAT-OSCAR 73"),
        QStringLiteral("AO-8, AMSAT-OSCAR 8"),
        QStringLiteral("AO-85, AMSAT-OSCAR 85 (Fox-1A)"),
        QStringLiteral("AO-91, AMSAT-OSCAR 91"),
        QStringLiteral("AO-92, AMSAT-OSCAR 92"),
        QStringLiteral("ARISS, ARISS"),
        QStringLiteral("BY70-1, Bayi Kepu Weixing 1"),
        QStringLiteral("CAS-3H, LilacSat 2"),
        QStringLiteral("CAS-4A, LilacSat-2"),
        QStringLiteral("CAS-4B, CASSAT 4B"),
        QStringLiteral("DO-64, Delfi OSCAR-64"),
        QStringLiteral("EO-79, FUNcube-3"),
        QStringLiteral("EO-88, Emirates OSCAR 88 (Nayif-1)"),
        QStringLiteral("FO-12, Fuji-OSCAR 12"),
        QStringLiteral("FO-20, Fuji-OSCAR 20"),
        QStringLiteral("FO-29, Fuji-OSCAR 29"),
        QStringLiteral("FO-99, Fuji-OSCAR 99 (NEXUS)"),
        QStringLiteral("FS-3, FalconSAT 3"),
        QStringLiteral("HO-68, Hope OSCAR 68"),
        QStringLiteral("IO-86, Indonesia-OSCAR 86 (LAPAN-ORARI)"),
        QStringLiteral("JO-97, Jordan-OSCAR 97(JY1Sat)"),
        QStringLiteral("KEDR, ARISSat-1"),
        QStringLiteral("LO-19, Lusat-OSCAR 19"),
        QStringLiteral("LO-78, LituanicaSAT-1"),
        QStringLiteral("LO-87, LUSEX-OSCAR 87"),
        QStringLiteral("LO-90, LilacSat-OSCAR 90 (LilacSat-1)"),
        QStringLiteral("MIREX, MIR Packet Digipeater"),
        QStringLiteral("NO-44, Navy-OSCAR 44"),
        QStringLiteral("NO-83, BRICsat"),
        QStringLiteral("NO-84, PSAT"),
        QStringLiteral("PO-101, Phillipines-OSCAR-101 (Diwata-2)"),
        QStringLiteral("QO-100, Qatar-OSCAR 100 (Es`hail-2/P4A)"),
        QStringLiteral("RS-1, Radio Sputnik 1"),
        QStringLiteral("RS-10, Radio Sputnik 10"),
        QStringLiteral("RS-11, Radio Sputnik 11"),
        QStringLiteral("RS-12, Radio Sputnik 12"),
        QStringLiteral("RS-13, Radio Sputnik 13"),
        QStringLiteral("RS-15, Radio Sputnik 15"),
        QStringLiteral("RS-2, Radio Sputnik 2"),
        QStringLiteral("RS-5, Radio Sputnik 5"),
        QStringLiteral("RS-6, Radio Sputnik 6"),
        QStringLiteral("RS-7, Radio Sputnik 7"),
        QStringLiteral("RS-8, Radio Sputnik 8"),
        QStringLiteral("SAREX, Shuttle Amateur Radio Experiment (SAREX) Digipeater"),
        QStringLiteral("SO-35, Sunsat-OSCAR 35"),
        QStringLiteral("SO-41, Saudi-OSCAR 41"),
        QStringLiteral("SO-50, Saudi-OSCAR 50"),
        QStringLiteral("SO-67, Sumbandila OSCAR 67"),
        QStringLiteral("UKUBE1, UKube-1"),
        QStringLiteral("UO-14, UOSAT-OSCAR 14"),
        QStringLiteral("VO-52, VUsat-OSCAR 52"),
        QStringLiteral("XW-2A, Hope 2A"),
        QStringLiteral("XW-2B, Hope 2B"),
        QStringLiteral("XW-2C, Hope 2C"),
        QStringLiteral("XW-2D, Hope 2D"),
        QStringLiteral("XW-2E, Hope 2E"),
        QStringLiteral("XW-2F, Hope 2F"),
    };
    return texts;
}

QList<logbook::SatelliteInfo> builtInSatellites()
{
    QList<logbook::SatelliteInfo> list;
    for (const QString &text : builtInSatelliteTexts()) {
        const QStringList parts = text.split(QStringLiteral(", "));
        // "AO-7, AMSAT-OSCAR 7" splits into two parts and is kept. "No Satellite" and "Unknown
        // Satellite" have no separator, give one part and are left out of the list, though they
        // remain in the texts. A long name with a further comma and space would give three parts
        // and drop out too.
        if (parts.size() != 2)
            continue;
        logbook::SatelliteInfo s;
        s.shortName = parts[0];
        s.longName = parts[1];
        // Every built-in satellite starts out switched on.
        s.useSatellite = true;
        list.append(s);
    }
    return list;
}

// Returns no value on failure and puts the reason into error, which may be null. An archive
// holding an empty list is a success and returns an empty list.
std::optional<QList<logbook::SatelliteInfo>> decodeSatellites(const QByteArray &data, QString *error)
{
    // The class names that the unarchiver is told to accept: the two Cocoa array classes, the
    // satellite class and its strings. A new kind of value in the archive needs its class added
    // here.
    const QStringList allowed = {QStringLiteral("NSArray"), QStringLiteral("NSMutableArray"),
                                 logbook::SatelliteInfo::archiveClass(), QStringLiteral("NSString")};
    auto root = platform::unarchive(data, allowed, error);
    if (!root)
        return std::nullopt;
    bool ok = false;
    const auto entries = root->listEntries({logbook::SatelliteInfo::archiveClass()}, &ok);
    if (!ok) {
        // The archive's own message is preferred; the general one is used when it has none.
        if (error)
            *error = root->error().isEmpty() ? QStringLiteral("the root is not a list of satellites") : root->error();
        return std::nullopt;
    }
    QList<logbook::SatelliteInfo> list;
    for (const auto &e : entries) {
        auto s = logbook::SatelliteInfo::initWithCoder(e);
        // One bad entry rejects the whole archive, including the entries already decoded.
        if (!s) {
            if (error)
                *error = QStringLiteral("a satellite entry holds a value of the wrong type");
            return std::nullopt;
        }
        list.append(*s);
    }
    return list;
}

// The list is both input and output. Entries the caller already holds survive when nothing is
// stored or decoding fails, and are replaced when it succeeds.
void initSatellites(const QByteArray &stored, QList<logbook::SatelliteInfo> &list)
{
    if (!stored.isEmpty()) {
        QString error;
        // A failure is only logged, so damaged data does not keep the program from having
        // satellites.
        if (auto decoded = decodeSatellites(stored, &error))
            list = *decoded;
        else
            qWarning("Error: %s", qPrintable(error));
    }
    // The list can be empty here because nothing was stored, decoding failed or the archive held
    // no entries. In each case the built-in satellites take over, so a stored empty list does not
    // stay empty.
    if (!list.isEmpty())
        return;
    list = builtInSatellites();
}

} // namespace tvk::app
