#pragma once
// What an Icom radio keeps in a memory channel, a band-stacking register and
// a scope range's fixed edges, as the full-control windows read, show, store
// and write them back; plus the quick memories the program keeps itself.
// Value types; archived under their class names, and a decoder takes only
// the class it was asked for.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

#include "platform/KeyedArchive.h"

namespace tvk::rig::memories {

// One memory channel of the IC-7300 (also the base of Memory9k7).
struct Memory7k3 : platform::Archivable {
    bool isClear = true;
    bool split = false;
    bool dataA = false, dataB = false;
    bool hasChanged = false;
    qint64 channel = 0;
    qint64 memorySelect = 0;  // 0 off, 1..3 SEL1..SEL3
    qint64 modeIdxA = 3, filterA = 1, toneSelectA = 0, rptrToneIdxA = 8, tsqlToneIdxA = 8;
    qint64 modeIdxB = 3, filterB = 1, toneSelectB = 0, rptrToneIdxB = 8, tsqlToneIdxB = 8;
    double frequencyA = 0.0, frequencyB = 0.0;  // kHz, 0 = not set
    QString name = QStringLiteral("          ");

    static QString archiveClass() { return QStringLiteral("Memory7k3"); }
    QString archiveClassName() const override { return archiveClass(); }
    void encodeWithCoder(platform::ArchiveEncoder &coder) const override;
    static std::optional<Memory7k3> initWithCoder(const platform::ArchiveDecoder &d);

protected:
    void decodeBase(const platform::ArchiveDecoder &d);
};

// One memory channel of the IC-7610: the IC-7300's fields plus data modes.
struct Memory7k6 : platform::Archivable {
    bool isClear = true;
    bool split = false;
    bool dataA = false, dataB = false;
    bool hasChanged = false;
    quint8 dataModeA = 0, dataModeB = 0;  // 0 off, 1..3 D1..D3
    qint64 channel = 0;
    qint64 memorySelect = 0;
    qint64 modeIdxA = 3, filterA = 1, toneSelectA = 0, rptrToneIdxA = 8, tsqlToneIdxA = 8;
    qint64 modeIdxB = 3, filterB = 1, toneSelectB = 0, rptrToneIdxB = 8, tsqlToneIdxB = 8;
    double frequencyA = 0.0, frequencyB = 0.0;
    QString name = QStringLiteral("          ");

    static QString archiveClass() { return QStringLiteral("Memory7k6"); }
    QString archiveClassName() const override { return archiveClass(); }
    void encodeWithCoder(platform::ArchiveEncoder &coder) const override;
    static std::optional<Memory7k6> initWithCoder(const platform::ArchiveDecoder &d);
};

// One memory, satellite memory or band-stacking register of the IC-9700 (and
// the IC-705's memories): VFO A fields end in A or 1, VFO B in B or 2.
struct Memory9k7 : Memory7k3 {
    Memory9k7() { name.clear(); }
    qint64 group = 0;      // IC-705 memory group
    qint64 bandIndex = 0;  // 1 2 m, 2 70 cm, 3 23 cm; 0 satellite
    qint64 dtcsCode1 = 0, dtcsCode2 = 0;  // index into the 105 DTCS codes
    qint64 dtcsPol1 = 0, dtcsPol2 = 0;    // 0 normal, 1 TN-RR, 2 TR-RN, 3 both reversed
    qint64 duplex1 = 0, duplex2 = 0;      // 0 simplex, 1 DUP-, 2 DUP+
    qint64 offset1 = 0, offset2 = 0;      // whole kHz
    qint64 dsql1 = 0, dsql2 = 0;          // 0 off, 1 DSQL, 2 CSQL
    qint64 dsqlCode1 = 0, dsqlCode2 = 0;  // 0..99
    QString csUR1, csUR2, csR11, csR12, csR21, csR22;

    static QString archiveClass() { return QStringLiteral("Memory9k7"); }
    QString archiveClassName() const override { return archiveClass(); }
    QStringList archiveClassChain() const override;
    void encodeWithCoder(platform::ArchiveEncoder &coder) const override;
    static std::optional<Memory9k7> initWithCoder(const platform::ArchiveDecoder &d);
};

// A quick memory of the IC-9700 and IC-7300 windows (kept by the program).
struct TrxMemoryIcom : platform::Archivable {
    bool splitIsOn = false, ritIsOn = false, xitIsOn = false;
    quint8 xModeA = 0, xModeB = 0;  // the radio's mode codes
    bool DataAisOn = false, DataBisOn = false;
    double qrgVfoA = 0.0, qrgVfoB = 0.0, duplexFrequency = 0.0;  // kHz
    qint64 bandWidthA = 0, bandWidthB = 0;
    QString modeA, subModeA, modeB;
    qint64 offset = 0;  // RIT/XIT in Hz

    static QString archiveClass() { return QStringLiteral("TrxMemoryIcom"); }
    QString archiveClassName() const override { return archiveClass(); }
    void encodeWithCoder(platform::ArchiveEncoder &coder) const override;
    static std::optional<TrxMemoryIcom> initWithCoder(const platform::ArchiveDecoder &d);

protected:
    void decodeBase(const platform::ArchiveDecoder &d);
};

// The IC-7610's quick memory: with the data-mode numbers.
struct TrxMemoryIcom_2 : TrxMemoryIcom {
    quint8 dataModeA = 0, dataModeB = 0;

    static QString archiveClass() { return QStringLiteral("TrxMemoryIcom_2"); }
    QString archiveClassName() const override { return archiveClass(); }
    QStringList archiveClassChain() const override;
    void encodeWithCoder(platform::ArchiveEncoder &coder) const override;
    static std::optional<TrxMemoryIcom_2> initWithCoder(const platform::ArchiveDecoder &d);
};

// One band-stacking register of the IC-7300.
struct MemoryBSR : platform::Archivable {
    bool split = false, data = false;
    qint64 xBand = 0;  // 1 = 160 m … 10 = 6 m, 11 general coverage
    qint64 modeIdx = 0, filter = 0, toneSelect = 0, rptrToneIdx = 0, tsqlToneIdx = 0;
    QString band;  // "160m:" … "6m:", "GENE:"
    double frequency = 0.0;

    static QString archiveClass() { return QStringLiteral("MemoryBSR"); }
    QString archiveClassName() const override { return archiveClass(); }
    void encodeWithCoder(platform::ArchiveEncoder &coder) const override;
    static std::optional<MemoryBSR> initWithCoder(const platform::ArchiveDecoder &d);

protected:
    void decodeBase(const platform::ArchiveDecoder &d);
};

// One band-stacking register of the IC-7610: with the data-mode number.
struct MemoryBSR_2 : MemoryBSR {
    quint8 dataMode = 0;

    static QString archiveClass() { return QStringLiteral("MemoryBSR_2"); }
    QString archiveClassName() const override { return archiveClass(); }
    QStringList archiveClassChain() const override;
    void encodeWithCoder(platform::ArchiveEncoder &coder) const override;
    static std::optional<MemoryBSR_2> initWithCoder(const platform::ArchiveDecoder &d);
};

// The four fixed edge pairs of one scope range, kHz: lower 1, upper 1, … upper 4.
struct ScopeFixedEdges : platform::Archivable {
    ScopeFixedEdges() : frequencyArray(8, 0.0) {}
    QString band;
    QList<double> frequencyArray;

    static QString archiveClass() { return QStringLiteral("ScopeFixedEdges"); }
    QString archiveClassName() const override { return archiveClass(); }
    void encodeWithCoder(platform::ArchiveEncoder &coder) const override;
    static std::optional<ScopeFixedEdges> initWithCoder(const platform::ArchiveDecoder &d);
};

// The register label of a band code: "160m:" … "6m:", "GENE:" for 11; empty outside.
QString bsrBandLabel(int xBand);

// The settings keys of the three windows' quick-memory lists.
inline const QString kQuickMemoriesKey9700 = QStringLiteral("TrxMemoriesData_9k7new");
inline const QString kQuickMemoriesKey7300 = QStringLiteral("TrxMemoriesData_7k3new");
inline const QString kQuickMemoriesKey7610 = QStringLiteral("TrxMemoriesData_7610new");

} // namespace tvk::rig::memories
