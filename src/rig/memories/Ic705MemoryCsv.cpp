/*
 * Turns CSV text into edited memory records. importCsv finds the separator from the header, and
 * each accepted line overwrites the next record of the caller's list. fill spreads the fields over
 * that record and runs fillSet once for A and once for B, through references that side picks.
 * Texts become one-based table positions with 0 for no match, and unreadable numbers become 0. A
 * tone or DTCS code that matches no table entry leaves the record's old value standing, so what
 * the list held before the import matters.
 */
#include "rig/memories/Ic705MemoryCsv.h"

#include <QObject>

#include <algorithm>
#include <cmath>
#include <limits>

#include "rig/icom/IcomStatus.h"

namespace tvk::rig::memories::ic705 {

namespace {

// The leading number of a field: sign, digits, one decimal point, digits
// and an exponent when digits follow it.
QByteArray leadingNumber(const QString &field, bool integerOnly)
{
    const QByteArray b = field.toLatin1();
    int i = 0;
    while (i < b.size() && (b[i] == ' ' || b[i] == '\t'))
        ++i;
    const int start = i;
    if (i < b.size() && (b[i] == '+' || b[i] == '-'))
        ++i;
    int digits = 0;
    while (i < b.size() && std::isdigit(uchar(b[i])))
        ++i, ++digits;
    if (!integerOnly && i < b.size() && b[i] == '.') {
        int j = i + 1, fraction = 0;
        while (j < b.size() && std::isdigit(uchar(b[j])))
            ++j, ++fraction;
        if (fraction || digits)
            i = j, digits += fraction;
    }
    if (!digits)
        return {};
    if (!integerOnly && i < b.size() && (b[i] == 'e' || b[i] == 'E')) {
        int j = i + 1;
        if (j < b.size() && (b[j] == '+' || b[j] == '-'))
            ++j;
        if (j < b.size() && std::isdigit(uchar(b[j]))) {
            while (j < b.size() && std::isdigit(uchar(b[j])))
                ++j;
            i = j;
        }
    }
    return b.mid(start, i - start);
}

// Whole kHz from MHz, clamped so that a silly value cannot overflow.
qint64 wholeKHz(double mhz) { return qint64(std::trunc(qBound(-1e12, mhz * 1000.0, 1e12))); }

// `f` is a copy because replace alters it in place. A decimal comma is accepted here: "145,500"
// becomes 145.5.
double mhzField(QString f) { return csvNumber(f.replace(QLatin1Char(','), QLatin1Char('.'))); }

// One-based place of the exact, case-sensitive match, 0 for none: "DUP+" in {"DUP-", "DUP+"} gives
// 2. The order of each list is therefore the coding of the record's field.
qint64 pick(const QString &f, std::initializer_list<const char *> texts)
{
    qint64 v = 1;
    for (const char *t : texts) {
        if (f == QLatin1String(t))
            return v;
        ++v;
    }
    return 0;
}

qint64 modeIndex(const QString &f)
{
    // "LSB" is not listed because index 0 already stands for it; other unlisted text lands on 0
    // too.
    return pick(f, {"USB", "AM", "CW", "RTTY", "FM", "WFM", "CW-R", "RTTY-R", "DV"});
}

qint64 toneType(const QString &f)
{
    return pick(f, {"TONE", "TSQL", "DTCS", "DTCS(T)", "TONE(T)/DTCS(R)", "DTCS(T)/TSQL(R)", "TONE(T)/TSQL(R)"});
}

struct Line {
    const QStringList &f;
    int number;  // 1-based line number in the file
    CsvImport &out;

    // A tone that is not one of the 50 keeps the record's tone: taking
    // 67.0 Hz instead would open the repeater with the wrong tone.
    void tone(int i, qint64 &index) const
    {
        if (f[i].trimmed().isEmpty())
            return;
        const double hz = csvNumber(f[i]);
        // Comparing doubles for equality works because 885 / 10.0 and the parsed "88.5" round to
        // the same value. "88,5" reads as 88 and matches nothing, as csvNumber stops at the comma.
        for (int k = 0; k < 50; ++k)
            if (hz == icom::toneTenthsAt(k) / 10.0) {
                index = k;
                return;
            }
        out.problems << QObject::tr("Line %1: tone \"%2\" is not a CTCSS tone; the old tone is kept")
                            .arg(number)
                            .arg(f[i].left(32));
    }
    void code(int i, qint64 &index) const
    {
        // The clamp comes before the cast so that a huge number cannot wrap round into a valid
        // code. An unknown code keeps the old one without a problem line.
        const int idx = icom::dtcsIndexFor(int(std::clamp<qint64>(csvInteger(f[i]), -1, 100000)));
        if (idx >= 0)
            index = idx;
    }
};

// The fields of one data set (A or B) of a record.
struct SetFields {
    double &frequency;
    qint64 &duplex, &offset, &mode;
    bool &data;
    qint64 &filter, &tone, &rpt, &tsql, &code, &pol, &dsql, &dsqlCode;
    QString &ur, &r1, &r2;
};

// The braces must follow the member order of SetFields: many neighbours share a type, so a swapped
// pair would compile and fill the wrong field.
SetFields side(Memory9k7 &m, bool b)
{
    if (b)
        return {m.frequencyB, m.duplex2, m.offset2, m.modeIdxB, m.dataB, m.filterB, m.toneSelectB, m.rptrToneIdxB,
                m.tsqlToneIdxB, m.dtcsCode2, m.dtcsPol2, m.dsql2, m.dsqlCode2, m.csUR2, m.csR12, m.csR22};
    return {m.frequencyA, m.duplex1, m.offset1, m.modeIdxA, m.dataA, m.filterA, m.toneSelectA, m.rptrToneIdxA,
            m.tsqlToneIdxA, m.dtcsCode1, m.dtcsPol1, m.dsql1, m.dsqlCode1, m.csUR1, m.csR11, m.csR21};
}

// A data set from the 16 fields from `i` on (5 for A, 22 for B).
void fillSet(const Line &l, int i, SetFields s)
{
    const QStringList &f = l.f;
    s.frequency = mhzField(f[i]) * 1000.0;
    s.duplex = pick(f[i + 1], {"DUP-", "DUP+"});
    s.offset = wholeKHz(mhzField(f[i + 2]));
    s.mode = modeIndex(f[i + 3]);
    s.data = f[i + 4] == u"ON";
    // Filters count from 1 in the file and from 0 in the record: "2" gives 1, and an empty field
    // gives -1, which dataSet refuses to encode.
    s.filter = std::clamp<qint64>(csvInteger(f[i + 5]), 0, 1000) - 1;
    s.tone = toneType(f[i + 6]);
    l.tone(i + 7, s.rpt);
    l.tone(i + 8, s.tsql);
    l.code(i + 9, s.code);
    s.pol = pick(f[i + 10], {"TN-RR", "TR-RN", "BOTH R"});
    s.dsql = pick(f[i + 11], {"DSQL", "CSQL"});
    s.dsqlCode = std::clamp<qint64>(csvInteger(f[i + 12]), -1, 1000);
    s.ur = f[i + 13];
    s.r1 = f[i + 14];
    s.r2 = f[i + 15];
}

// Fields 0 to 2 are not read, so group and channel stay as the list has them. A takes 5 to 20,
// split is 21 and B takes 22 to 37, which is why importCsv lets only lines of kCsvFields through.
void fill(const Line &l, Memory9k7 &m)
{
    m.name = l.f[3];
    m.memorySelect = pick(l.f[4], {"SEL1", "SEL2", "SEL3"});
    fillSet(l, 5, side(m, false));
    m.split = l.f[21] == u"ON";
    fillSet(l, 22, side(m, true));
}

} // namespace

double csvNumber(const QString &field)
{
    const QByteArray n = leadingNumber(field, false);
    const double v = n.isEmpty() ? 0.0 : n.toDouble();
    return std::isfinite(v) ? v : 0.0;
}

qint64 csvInteger(const QString &field)
{
    const QByteArray n = leadingNumber(field, true);
    if (n.isEmpty())
        return 0;
    bool ok = false;
    const qint64 v = n.toLongLong(&ok);
    // Beyond 64 bits: saturated, still outside every table.
    return ok ? v : (n.startsWith('-') ? std::numeric_limits<qint64>::min() : std::numeric_limits<qint64>::max());
}

CsvImport importCsv(const QString &text, QList<Memory9k7> &list)
{
    CsvImport out;
    QStringList lines = text.split(QLatin1Char('\n'));
    // Files written on Windows end their lines in CR LF; the CR is no part
    // of the last field.
    for (QString &l : lines)
        if (l.endsWith(QLatin1Char('\r')))
            l.chop(1);
    if (lines.size() < 2)
        return out;
    QChar sep;
    for (QChar candidate : {QLatin1Char(';'), QLatin1Char(',')}) {
        const QStringList h = lines.first().split(candidate);
        if (h.size() == kCsvFields && h[0] == u"Group No" && h[1] == u"Group Name") {
            sep = candidate;
            break;
        }
    }
    if (sep.isNull())
        return out;
    out.accepted = true;
    for (qsizetype i = 1; i < lines.size() && out.rows < list.size() && out.rows < 100; ++i) {
        const QStringList fields = lines[i].split(sep);
        if (fields.size() != kCsvFields)
            continue;
        // `rows` moves only for accepted lines, so a skipped line leaves no gap in the list, while
        // the reported line number still counts it.
        Memory9k7 &m = list[out.rows];
        m.isClear = false;
        m.hasChanged = true;
        fill(Line{fields, int(i) + 1, out}, m);
        ++out.rows;
    }
    return out;
}

} // namespace tvk::rig::memories::ic705
