/*
 * Turns the Icom memory, band-register, quick-memory and scope-edge records into keyed archive
 * entries and back, and names the band codes of the stacking registers. Each encodeWithCoder
 * writes the fields under keys spelled like the members; the matching initWithCoder starts from a
 * default record, fetches by key and hands back either a whole record or nothing. Records with a
 * subclass share their field reading through decodeBase, so a derived record adds only its own
 * keys. For all but the scope edges the decoder's error is looked at once, after the last field,
 * by a common helper that also logs the refusal. A new field needs the same key on both sides,
 * while the order of the calls may differ.
 */
#include "rig/memories/IcomMemoryRecords.h"

#include <QLoggingCategory>
#include <QVariantList>

namespace tvk::rig::memories {

namespace {
Q_LOGGING_CATEGORY(lcMemRecords, "tavrikon.rig.memories")

// A record is refused when the archive met something it may not hold.
template <class T>
std::optional<T> memRecordUnlessRefused(const platform::ArchiveDecoder &d, T value, const char *cls)
{
    // Checked after the fields have been read, so this relies on the decoder still holding an
    // error from an earlier read. Calling the helper before the last decode call would let a later
    // error slip by.
    if (!d.error().isEmpty()) {
        // noquote keeps Qt from putting the finished text in quotes and escaping it. The
        // three-argument arg fills all places in one pass, so a "%1" inside the decoder's error
        // text stays as it is.
        qCWarning(lcMemRecords).noquote() << QStringLiteral("Got exception in %1: %2    Reason: %3")
                                                 .arg(QLatin1String(cls), QStringLiteral("ArchiveError"), d.error());
        // The partly filled value is dropped here; the caller gets no record instead of one with
        // mixed real and default fields.
        return std::nullopt;
    }
    return value;
}

// Keeps the low eight bits of an archived integer for the members held as quint8. 3 stays 3, 259
// (0x103) becomes 3 and -1 becomes 255; nothing is reported for a value that did not fit.
quint8 memLowByte(qint64 v) { return quint8(v & 0xFF); }
} // namespace

// Memory9k7 calls this for its inherited part, so a key added here appears in the archives of both
// classes and must not match a key that Memory9k7 writes itself.
void Memory7k3::encodeWithCoder(platform::ArchiveEncoder &c) const
{
    c.encodeBool(QStringLiteral("isClear"), isClear);
    c.encodeBool(QStringLiteral("split"), split);
    c.encodeBool(QStringLiteral("dataA"), dataA);
    c.encodeBool(QStringLiteral("dataB"), dataB);
    c.encodeBool(QStringLiteral("hasChanged"), hasChanged);
    c.encodeInt(QStringLiteral("channel"), channel);
    c.encodeInt(QStringLiteral("memorySelect"), memorySelect);
    c.encodeInt(QStringLiteral("modeIdxA"), modeIdxA);
    c.encodeInt(QStringLiteral("filterA"), filterA);
    c.encodeInt(QStringLiteral("toneSelectA"), toneSelectA);
    c.encodeInt(QStringLiteral("rptrToneIdxA"), rptrToneIdxA);
    c.encodeInt(QStringLiteral("tsqlToneIdxA"), tsqlToneIdxA);
    c.encodeInt(QStringLiteral("modeIdxB"), modeIdxB);
    c.encodeInt(QStringLiteral("filterB"), filterB);
    c.encodeInt(QStringLiteral("toneSelectB"), toneSelectB);
    c.encodeInt(QStringLiteral("rptrToneIdxB"), rptrToneIdxB);
    c.encodeInt(QStringLiteral("tsqlToneIdxB"), tsqlToneIdxB);
    c.encodeDouble(QStringLiteral("frequencyA"), frequencyA);
    c.encodeDouble(QStringLiteral("frequencyB"), frequencyB);
    c.encodeString(QStringLiteral("name"), name);
}

// Fills the fields common to Memory7k3 and Memory9k7 and leaves the error check to the caller,
// which may still have fields of its own to read. Every member is assigned, so the defaults from
// the header (mode index 3, tone index 8 and so on) do not outlast this call, whatever the decoder
// returns for a key.
void Memory7k3::decodeBase(const platform::ArchiveDecoder &d)
{
    isClear = d.decodeBool(QStringLiteral("isClear"));
    split = d.decodeBool(QStringLiteral("split"));
    dataA = d.decodeBool(QStringLiteral("dataA"));
    dataB = d.decodeBool(QStringLiteral("dataB"));
    hasChanged = d.decodeBool(QStringLiteral("hasChanged"));
    channel = d.decodeInt(QStringLiteral("channel"));
    memorySelect = d.decodeInt(QStringLiteral("memorySelect"));
    modeIdxA = d.decodeInt(QStringLiteral("modeIdxA"));
    filterA = d.decodeInt(QStringLiteral("filterA"));
    toneSelectA = d.decodeInt(QStringLiteral("toneSelectA"));
    rptrToneIdxA = d.decodeInt(QStringLiteral("rptrToneIdxA"));
    tsqlToneIdxA = d.decodeInt(QStringLiteral("tsqlToneIdxA"));
    modeIdxB = d.decodeInt(QStringLiteral("modeIdxB"));
    filterB = d.decodeInt(QStringLiteral("filterB"));
    toneSelectB = d.decodeInt(QStringLiteral("toneSelectB"));
    rptrToneIdxB = d.decodeInt(QStringLiteral("rptrToneIdxB"));
    tsqlToneIdxB = d.decodeInt(QStringLiteral("tsqlToneIdxB"));
    frequencyA = d.decodeDouble(QStringLiteral("frequencyA"));
    frequencyB = d.decodeDouble(QStringLiteral("frequencyB"));
    // A string the decoder does not give becomes empty; the ten blanks a new Memory7k3 starts with
    // are not kept.
    name = d.decodeString(QStringLiteral("name")).value_or(QString());
}

std::optional<Memory7k3> Memory7k3::initWithCoder(const platform::ArchiveDecoder &d)
{
    Memory7k3 m;
    m.decodeBase(d);
    return memRecordUnlessRefused(d, m, "Memory7k3");
}

// Memory7k6 does not derive from Memory7k3 although most fields are the same, so the common keys
// are listed again here and in its decoder. A change to the shared fields has to be made in both
// classes.
void Memory7k6::encodeWithCoder(platform::ArchiveEncoder &c) const
{
    c.encodeBool(QStringLiteral("isClear"), isClear);
    c.encodeBool(QStringLiteral("split"), split);
    c.encodeBool(QStringLiteral("dataA"), dataA);
    c.encodeBool(QStringLiteral("dataB"), dataB);
    c.encodeBool(QStringLiteral("hasChanged"), hasChanged);
    c.encodeInt(QStringLiteral("dataModeA"), dataModeA);
    c.encodeInt(QStringLiteral("dataModeB"), dataModeB);
    c.encodeInt(QStringLiteral("channel"), channel);
    c.encodeInt(QStringLiteral("memorySelect"), memorySelect);
    c.encodeInt(QStringLiteral("modeIdxA"), modeIdxA);
    c.encodeInt(QStringLiteral("filterA"), filterA);
    c.encodeInt(QStringLiteral("toneSelectA"), toneSelectA);
    c.encodeInt(QStringLiteral("rptrToneIdxA"), rptrToneIdxA);
    c.encodeInt(QStringLiteral("tsqlToneIdxA"), tsqlToneIdxA);
    c.encodeInt(QStringLiteral("modeIdxB"), modeIdxB);
    c.encodeInt(QStringLiteral("filterB"), filterB);
    c.encodeInt(QStringLiteral("toneSelectB"), toneSelectB);
    c.encodeInt(QStringLiteral("rptrToneIdxB"), rptrToneIdxB);
    c.encodeInt(QStringLiteral("tsqlToneIdxB"), tsqlToneIdxB);
    c.encodeDouble(QStringLiteral("frequencyA"), frequencyA);
    c.encodeDouble(QStringLiteral("frequencyB"), frequencyB);
    c.encodeString(QStringLiteral("name"), name);
}

std::optional<Memory7k6> Memory7k6::initWithCoder(const platform::ArchiveDecoder &d)
{
    Memory7k6 m;
    m.isClear = d.decodeBool(QStringLiteral("isClear"));
    m.split = d.decodeBool(QStringLiteral("split"));
    m.dataA = d.decodeBool(QStringLiteral("dataA"));
    m.dataB = d.decodeBool(QStringLiteral("dataB"));
    m.hasChanged = d.decodeBool(QStringLiteral("hasChanged"));
    m.channel = d.decodeInt(QStringLiteral("channel"));
    m.memorySelect = d.decodeInt(QStringLiteral("memorySelect"));
    m.modeIdxA = d.decodeInt(QStringLiteral("modeIdxA"));
    m.filterA = d.decodeInt(QStringLiteral("filterA"));
    m.toneSelectA = d.decodeInt(QStringLiteral("toneSelectA"));
    m.rptrToneIdxA = d.decodeInt(QStringLiteral("rptrToneIdxA"));
    m.tsqlToneIdxA = d.decodeInt(QStringLiteral("tsqlToneIdxA"));
    m.modeIdxB = d.decodeInt(QStringLiteral("modeIdxB"));
    m.filterB = d.decodeInt(QStringLiteral("filterB"));
    m.toneSelectB = d.decodeInt(QStringLiteral("toneSelectB"));
    m.rptrToneIdxB = d.decodeInt(QStringLiteral("rptrToneIdxB"));
    m.tsqlToneIdxB = d.decodeInt(QStringLiteral("tsqlToneIdxB"));
    m.frequencyA = d.decodeDouble(QStringLiteral("frequencyA"));
    m.frequencyB = d.decodeDouble(QStringLiteral("frequencyB"));
    m.name = d.decodeString(QStringLiteral("name")).value_or(QString());
    // The data modes are archived as plain integers but held in one byte, hence the explicit cut
    // to the low byte before the assignment.
    m.dataModeA = memLowByte(d.decodeInt(QStringLiteral("dataModeA")));
    m.dataModeB = memLowByte(d.decodeInt(QStringLiteral("dataModeB")));
    return memRecordUnlessRefused(d, m, "Memory7k6");
}

// Lists the class names from the most derived to the root and has to follow the C++ inheritance:
// Memory9k7, then Memory7k3, then NSObject.
QStringList Memory9k7::archiveClassChain() const
{
    return {archiveClass(), Memory7k3::archiveClass(), QStringLiteral("NSObject")};
}

void Memory9k7::encodeWithCoder(platform::ArchiveEncoder &c) const
{
    // The qualified name is needed: the method is virtual, and an unqualified call would come back
    // to this override without end. The base fields land in the same coder beside the ones below,
    // not in a nested object.
    Memory7k3::encodeWithCoder(c);
    c.encodeInt(QStringLiteral("group"), group);
    c.encodeInt(QStringLiteral("bandIndex"), bandIndex);
    c.encodeInt(QStringLiteral("dtcsCode1"), dtcsCode1);
    c.encodeInt(QStringLiteral("dtcsCode2"), dtcsCode2);
    c.encodeInt(QStringLiteral("dtcsPol1"), dtcsPol1);
    c.encodeInt(QStringLiteral("dtcsPol2"), dtcsPol2);
    c.encodeInt(QStringLiteral("duplex1"), duplex1);
    c.encodeInt(QStringLiteral("duplex2"), duplex2);
    c.encodeInt(QStringLiteral("offset1"), offset1);
    c.encodeInt(QStringLiteral("offset2"), offset2);
    c.encodeInt(QStringLiteral("dsql1"), dsql1);
    c.encodeInt(QStringLiteral("dsql2"), dsql2);
    c.encodeInt(QStringLiteral("dsqlCode1"), dsqlCode1);
    c.encodeInt(QStringLiteral("dsqlCode2"), dsqlCode2);
    c.encodeString(QStringLiteral("csUR1"), csUR1);
    c.encodeString(QStringLiteral("csUR2"), csUR2);
    c.encodeString(QStringLiteral("csR11"), csR11);
    c.encodeString(QStringLiteral("csR12"), csR12);
    c.encodeString(QStringLiteral("csR21"), csR21);
    c.encodeString(QStringLiteral("csR22"), csR22);
}

std::optional<Memory9k7> Memory9k7::initWithCoder(const platform::ArchiveDecoder &d)
{
    // The constructor has already emptied the name, unlike the blank-filled one of the base;
    // decodeBase then sets it from the archive.
    Memory9k7 m;
    m.decodeBase(d);
    m.group = d.decodeInt(QStringLiteral("group"));
    m.bandIndex = d.decodeInt(QStringLiteral("bandIndex"));
    m.dtcsCode1 = d.decodeInt(QStringLiteral("dtcsCode1"));
    m.dtcsCode2 = d.decodeInt(QStringLiteral("dtcsCode2"));
    m.dtcsPol1 = d.decodeInt(QStringLiteral("dtcsPol1"));
    m.dtcsPol2 = d.decodeInt(QStringLiteral("dtcsPol2"));
    m.duplex1 = d.decodeInt(QStringLiteral("duplex1"));
    m.duplex2 = d.decodeInt(QStringLiteral("duplex2"));
    m.offset1 = d.decodeInt(QStringLiteral("offset1"));
    m.offset2 = d.decodeInt(QStringLiteral("offset2"));
    m.dsql1 = d.decodeInt(QStringLiteral("dsql1"));
    m.dsql2 = d.decodeInt(QStringLiteral("dsql2"));
    m.dsqlCode1 = d.decodeInt(QStringLiteral("dsqlCode1"));
    m.dsqlCode2 = d.decodeInt(QStringLiteral("dsqlCode2"));
    m.csUR1 = d.decodeString(QStringLiteral("csUR1")).value_or(QString());
    m.csUR2 = d.decodeString(QStringLiteral("csUR2")).value_or(QString());
    m.csR11 = d.decodeString(QStringLiteral("csR11")).value_or(QString());
    m.csR12 = d.decodeString(QStringLiteral("csR12")).value_or(QString());
    m.csR21 = d.decodeString(QStringLiteral("csR21")).value_or(QString());
    m.csR22 = d.decodeString(QStringLiteral("csR22")).value_or(QString());
    // The check comes after both the inherited and the own fields, so one error in either part
    // refuses the whole record. The class name passed here serves only the log line.
    return memRecordUnlessRefused(d, m, "Memory9k7");
}

// Also writes the inherited part of TrxMemoryIcom_2. The keys keep the members' exact spelling,
// including the capital D of DataAisOn and DataBisOn, and the decoder must ask for them in the
// same form.
void TrxMemoryIcom::encodeWithCoder(platform::ArchiveEncoder &c) const
{
    c.encodeString(QStringLiteral("subModeA"), subModeA);
    c.encodeString(QStringLiteral("modeA"), modeA);
    c.encodeString(QStringLiteral("modeB"), modeB);
    c.encodeBool(QStringLiteral("splitIsOn"), splitIsOn);
    c.encodeBool(QStringLiteral("ritIsOn"), ritIsOn);
    c.encodeBool(QStringLiteral("xitIsOn"), xitIsOn);
    c.encodeBool(QStringLiteral("DataAisOn"), DataAisOn);
    c.encodeBool(QStringLiteral("DataBisOn"), DataBisOn);
    c.encodeDouble(QStringLiteral("qrgVfoA"), qrgVfoA);
    c.encodeDouble(QStringLiteral("qrgVfoB"), qrgVfoB);
    c.encodeDouble(QStringLiteral("duplexFrequency"), duplexFrequency);
    c.encodeInt(QStringLiteral("xModeA"), xModeA);
    c.encodeInt(QStringLiteral("xModeB"), xModeB);
    c.encodeInt(QStringLiteral("offset"), offset);
    c.encodeInt(QStringLiteral("bandWidthA"), bandWidthA);
    c.encodeInt(QStringLiteral("bandWidthB"), bandWidthB);
}

// Shared with TrxMemoryIcom_2, which reads its two data modes first and then calls this. The reads
// go in another order than the writes above, which is fine because each value is found by its key.
void TrxMemoryIcom::decodeBase(const platform::ArchiveDecoder &d)
{
    splitIsOn = d.decodeBool(QStringLiteral("splitIsOn"));
    ritIsOn = d.decodeBool(QStringLiteral("ritIsOn"));
    xitIsOn = d.decodeBool(QStringLiteral("xitIsOn"));
    DataAisOn = d.decodeBool(QStringLiteral("DataAisOn"));
    DataBisOn = d.decodeBool(QStringLiteral("DataBisOn"));
    offset = d.decodeInt(QStringLiteral("offset"));
    bandWidthA = d.decodeInt(QStringLiteral("bandWidthA"));
    bandWidthB = d.decodeInt(QStringLiteral("bandWidthB"));
    qrgVfoA = d.decodeDouble(QStringLiteral("qrgVfoA"));
    qrgVfoB = d.decodeDouble(QStringLiteral("qrgVfoB"));
    duplexFrequency = d.decodeDouble(QStringLiteral("duplexFrequency"));
    subModeA = d.decodeString(QStringLiteral("subModeA")).value_or(QString());
    modeA = d.decodeString(QStringLiteral("modeA")).value_or(QString());
    modeB = d.decodeString(QStringLiteral("modeB")).value_or(QString());
    // The mode codes are one byte wide in the record but are archived as integers, so they pass
    // through memLowByte like the data modes.
    xModeA = memLowByte(d.decodeInt(QStringLiteral("xModeA")));
    xModeB = memLowByte(d.decodeInt(QStringLiteral("xModeB")));
}

std::optional<TrxMemoryIcom> TrxMemoryIcom::initWithCoder(const platform::ArchiveDecoder &d)
{
    TrxMemoryIcom m;
    m.decodeBase(d);
    return memRecordUnlessRefused(d, m, "TrxMemoryIcom");
}

// Without this override the record would not name TrxMemoryIcom as its parent in the chain; keep
// it in step with the base class in the header.
QStringList TrxMemoryIcom_2::archiveClassChain() const
{
    return {archiveClass(), TrxMemoryIcom::archiveClass(), QStringLiteral("NSObject")};
}

void TrxMemoryIcom_2::encodeWithCoder(platform::ArchiveEncoder &c) const
{
    c.encodeInt(QStringLiteral("dataModeA"), dataModeA);
    c.encodeInt(QStringLiteral("dataModeB"), dataModeB);
    // Here the own keys go first and the base follows, the reverse of Memory9k7. The qualified
    // call again avoids recursion through the virtual method.
    TrxMemoryIcom::encodeWithCoder(c);
}

std::optional<TrxMemoryIcom_2> TrxMemoryIcom_2::initWithCoder(const platform::ArchiveDecoder &d)
{
    TrxMemoryIcom_2 m;
    m.dataModeA = memLowByte(d.decodeInt(QStringLiteral("dataModeA")));
    m.dataModeB = memLowByte(d.decodeInt(QStringLiteral("dataModeB")));
    m.decodeBase(d);
    // Covers the data modes read before decodeBase as well as the fields read inside it.
    return memRecordUnlessRefused(d, m, "TrxMemoryIcom_2");
}

void MemoryBSR::encodeWithCoder(platform::ArchiveEncoder &c) const
{
    c.encodeBool(QStringLiteral("split"), split);
    c.encodeBool(QStringLiteral("data"), data);
    c.encodeInt(QStringLiteral("xBand"), xBand);
    c.encodeInt(QStringLiteral("modeIdx"), modeIdx);
    c.encodeInt(QStringLiteral("filter"), filter);
    c.encodeInt(QStringLiteral("toneSelect"), toneSelect);
    c.encodeInt(QStringLiteral("rptrToneIdx"), rptrToneIdx);
    c.encodeInt(QStringLiteral("tsqlToneIdx"), tsqlToneIdx);
    c.encodeDouble(QStringLiteral("frequency"), frequency);
    c.encodeString(QStringLiteral("band"), band);
}

// Used by MemoryBSR and MemoryBSR_2. The caller checks the decoder's error once this has returned.
void MemoryBSR::decodeBase(const platform::ArchiveDecoder &d)
{
    split = d.decodeBool(QStringLiteral("split"));
    data = d.decodeBool(QStringLiteral("data"));
    xBand = d.decodeInt(QStringLiteral("xBand"));
    modeIdx = d.decodeInt(QStringLiteral("modeIdx"));
    filter = d.decodeInt(QStringLiteral("filter"));
    toneSelect = d.decodeInt(QStringLiteral("toneSelect"));
    rptrToneIdx = d.decodeInt(QStringLiteral("rptrToneIdx"));
    tsqlToneIdx = d.decodeInt(QStringLiteral("tsqlToneIdx"));
    frequency = d.decodeDouble(QStringLiteral("frequency"));
    // The label is restored as it was archived and is not worked out again from xBand, so the two
    // agree only if they agreed when the record was written.
    band = d.decodeString(QStringLiteral("band")).value_or(QString());
}

std::optional<MemoryBSR> MemoryBSR::initWithCoder(const platform::ArchiveDecoder &d)
{
    MemoryBSR m;
    m.decodeBase(d);
    return memRecordUnlessRefused(d, m, "MemoryBSR");
}

QStringList MemoryBSR_2::archiveClassChain() const
{
    return {archiveClass(), MemoryBSR::archiveClass(), QStringLiteral("NSObject")};
}

void MemoryBSR_2::encodeWithCoder(platform::ArchiveEncoder &c) const
{
    c.encodeInt(QStringLiteral("dataMode"), dataMode);
    // Adds the IC-7300 register fields to the same coder, so an IC-7610 register is stored as
    // those keys plus dataMode.
    MemoryBSR::encodeWithCoder(c);
}

std::optional<MemoryBSR_2> MemoryBSR_2::initWithCoder(const platform::ArchiveDecoder &d)
{
    MemoryBSR_2 m;
    m.dataMode = memLowByte(d.decodeInt(QStringLiteral("dataMode")));
    m.decodeBase(d);
    return memRecordUnlessRefused(d, m, "MemoryBSR_2");
}

void ScopeFixedEdges::encodeWithCoder(platform::ArchiveEncoder &c) const
{
    c.encodeOptionalString(QStringLiteral("band"), band);
    // The frequencies are wrapped one by one into a QVariantList because that is the only type the
    // decoder below accepts for this key. Their order carries the meaning: pair n sits at 2(n-1)
    // and 2(n-1)+1, so pair 3 is at indexes 4 (lower) and 5 (upper).
    QVariantList edges;
    for (double f : frequencyArray)
        edges.append(f);
    c.encodeObject(QStringLiteral("frequencyArray"), edges);
}

// Tells three cases apart for the frequency list: a usable list replaces the defaults, an absent
// or null entry keeps the eight zeros from the constructor, and anything else refuses the record.
// It does its own checks and, unlike the other decoders here, logs nothing on refusal.
std::optional<ScopeFixedEdges> ScopeFixedEdges::initWithCoder(const platform::ArchiveDecoder &d)
{
    ScopeFixedEdges e;
    e.band = d.decodeString(QStringLiteral("band")).value_or(QString());
    const QVariant v = d.decodeObject(QStringLiteral("frequencyArray"));
    if (v.isValid()) {
        // An object of another type is refused instead of converted, since toList would quietly
        // yield an empty list for it.
        if (v.typeId() != QMetaType::QVariantList)
            return std::nullopt;
        // The constructor has put eight zeros in the list. Without clearing it, eight archived
        // values would be appended behind them, giving 16 entries with the real ones at indexes 8
        // to 15.
        e.frequencyArray.clear();
        for (const QVariant &f : v.toList()) {
            if (!platform::isArchivedNumber(f))
                return std::nullopt;
            e.frequencyArray.append(f.toDouble());
        }
    } else if (d.hasNonNullValueForKey(QStringLiteral("frequencyArray"))) {
        // The key holds something, yet the decoder gave no object for it. This is kept apart from
        // a missing key, so unreadable data is not mistaken for a range without stored edges.
        return std::nullopt;
    }
    // Catches errors from reading the band as well as the list, so it has to stay after both.
    if (!d.error().isEmpty())
        return std::nullopt;
    return e;
}

QString bsrBandLabel(int xBand)
{
    // The position in the table is the band code less one; the entries must stay in code order,
    // and the upper limit below must match their number (11).
    static const char *const labels[] = {"160m:", "80m:", "40m:", "30m:", "20m:", "17m:",
                                         "15m:", "12m:", "10m:", "6m:", "GENE:"};
    // Has to come before the table access: code 0, the value of a fresh MemoryBSR, would otherwise
    // read at index -1. Codes outside 1 to 11 give an empty string.
    if (xBand < 1 || xBand > 11)
        return {};
    // Codes count from 1 and the array from 0: code 1 takes labels[0], "160m:", code 10 takes
    // labels[9], "6m:", and code 11 takes labels[10], "GENE:".
    return QString::fromLatin1(labels[xBand - 1]);
}

} // namespace tvk::rig::memories
