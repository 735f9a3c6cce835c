#pragma once
// What the locator-contest tests share: the own station's settings, a
// module with a call-history stand-in whose "grids" table knows two calls,
// the check of a case on every road, and the re-reading of a module's EDI
// file with its totals worked out again from the records.
#include <gtest/gtest.h>

#include <QHash>
#include <QSet>
#include <QString>

#include <memory>
#include <utility>
#include <vector>

#include "contest/framework/CallHistory.h"
#include "contest/harness/ModuleHarness.h"
#include "contest/modules/edi/EdiProfile.h"
#include "contest/modules/edi/Reg1TestReader.h"

namespace tvk::test::vhf35 {

// The grids table of a call-history file: DK1GR has a locator, DK2GR a
// value too short to suggest.
class VhfGridsStandIn : public contest::CallHistory {
public:
    std::optional<QString> suggestion(contest::CheatTable table, const QString &call,
                                      const QStringList & = {}) const override
    {
        if (table != contest::CheatTable::Grids)
            return std::nullopt;
        if (call == QLatin1String("DK1GR"))
            return QStringLiteral("JO40AA");
        return std::nullopt;
    }
};

template <class M>
ModuleFactory vhfFactory()
{
    return [](const contest::ModuleContext &ctx) {
        contest::ModuleContext c = ctx;
        c.cheat = std::make_shared<VhfGridsStandIn>();
        return std::make_shared<M>(c);
    };
}

using VhfSettings = std::vector<std::pair<QString, QString>>;
inline VhfSettings vhfStation(const char *displayName, const char *myLocator = "JO31AB", const char *ets = "JO31AB")
{
    return {{QStringLiteral("ContestName"), QString::fromUtf8(displayName)},
            {QStringLiteral("MyCallsign"), QStringLiteral("DL1VHF")},
            {QStringLiteral("MyLocator"), QString::fromLatin1(myLocator)},
            {QStringLiteral("ExchangeToSend"), QString::fromLatin1(ets)}};
}

// The case, its twin from the net and both recount checks.
inline void expectVhfCase(const ModuleFactory &factory, const ModuleCase &c)
{
    runModuleCase(factory, c);
    const QStringList twin = twinRoadDifferences(factory, c);
    EXPECT_TRUE(twin.isEmpty()) << c.name << ": " << twin.join(QStringLiteral("; ")).toStdString();
    const QStringList recount = recountDifferences(factory, c);
    EXPECT_TRUE(recount.isEmpty()) << c.name << ": " << recount.join(QStringLiteral("; ")).toStdString();
    const QStringList edited = recountDifferences(factory, c, true);
    EXPECT_TRUE(edited.isEmpty()) << c.name << ": " << edited.join(QStringLiteral("; ")).toStdString();
}

// A Cabrillo export is these lines, each ended by CR LF.
inline void expectCabrilloLines(const QString &cabrillo, const QStringList &lines)
{
    EXPECT_TRUE(cabrillo.endsWith(QStringLiteral("\r\n")));
    const QStringList got = cabrillo.split(QStringLiteral("\r\n"));
    ASSERT_EQ(got.size(), lines.size() + 1) << cabrillo.toStdString();
    for (qsizetype i = 0; i < lines.size(); ++i)
        EXPECT_EQ(got[i].toStdString(), lines[i].toStdString()) << "line " << i;
}

// The module's EDI file of a band, read back; its claimed totals must be
// what the records and the profile give.
inline void expectEdiTotalsAgree(contest::Contests &module, const contest::C_QsoList &log, const QString &band,
                                 const QString &className)
{
    SCOPED_TRACE((className + u' ' + band).toStdString());
    ASSERT_TRUE(module.canExportEdi());
    const std::optional<contest::edi::EdiProfile> profile = contest::edi::ediProfile(className);
    ASSERT_TRUE(profile.has_value());
    const Reg1TestFile f = readReg1Test(module.getEdiHeader(log, band) + module.getEdiQsos(log, band));
    EXPECT_TRUE(f.crlfEverywhere);
    EXPECT_TRUE(f.endLine);
    EXPECT_EQ(f.declaredRecords, f.records.size());
    qint64 valid = 0, sum = 0, odx = 0;
    QSet<QString> squares;
    for (const QStringList &r : f.records) {
        ASSERT_EQ(r.size(), 15);
        if (r[9].size() != 6)
            continue;
        squares.insert(r[9].left(4));  // dupes bring their square too
        if (r[14] == QLatin1String("D"))
            continue;
        ++valid;
        sum += r[10].toLongLong();
        odx = std::max(odx, r[10].toLongLong());
    }
    const qint64 factor = profile->bandFactor(band);
    // Records that carry the weighted points: the header still sums the plain ones.
    if (profile->recordPoints == contest::edi::EdiRecordPoints::Points2) {
        sum /= factor;
        odx /= factor;
    }
    EXPECT_EQ(f.header.value(QStringLiteral("CQSOs")), QStringLiteral("%1;%2").arg(valid).arg(factor));
    EXPECT_EQ(f.header.value(QStringLiteral("CQSOP")), QString::number(sum));
    if (profile->squareRule == contest::edi::EdiSquareRule::A) {
        EXPECT_EQ(f.header.value(QStringLiteral("CWWLs")),
                  QStringLiteral("%1;%2;1").arg(squares.size()).arg(profile->squareBonus));
    }
    const qint64 wwls = f.header.value(QStringLiteral("CWWLs")).section(u';', 0, 0).toLongLong();
    const qint64 dxcs = f.header.value(QStringLiteral("CDXCs")).section(u';', 0, 0).toLongLong();
    qint64 total = sum;
    switch (profile->scoreRule) {
    case contest::edi::EdiScoreRule::S1: break;
    case contest::edi::EdiScoreRule::S2: total = sum + wwls * profile->squareBonus; break;
    case contest::edi::EdiScoreRule::S3: total = sum * factor + wwls * profile->squareBonus; break;
    case contest::edi::EdiScoreRule::S4: total = sum * (wwls + dxcs); break;
    }
    EXPECT_EQ(f.header.value(QStringLiteral("CToSc")), QString::number(total));
    EXPECT_EQ(f.header.value(QStringLiteral("CODXC")).section(u';', 2).toLongLong(), odx / profile->odxDivisor(band));
}

} // namespace tvk::test::vhf35
