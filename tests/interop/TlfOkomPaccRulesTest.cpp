// OK-OM DX and PACC from abroad against the rule files tlf ships for them
// ("okom" and "pacc_dx": COUNTRYLIST with USE_COUNTRYLIST_ONLY and
// COUNTRY_LIST_POINTS, SECTION_MULT over the multiplier lists "okommults"
// and "paccmults"): a 20-QSO CW log from a German station must give every
// QSO the rule file's points, on the save road and after a recount, and
// every district or province of tlf's list must be one the module accepts.
// Skipped when tlf's files are not installed.
#include <gtest/gtest.h>

#include <QFile>

#include "TlfLog.h"
#include "TlfRuleFile.h"
#include "contest/engine/ContestResources.h"
#include "contest/modules/national27/Contest_OK_OM_DX.h"
#include "contest/modules/national27/Contest_PACC_DX.h"
#include "platform/Process.h"
#include "support/TestSupport.h"

using namespace tvk::contest;
using namespace tvk::test;

namespace {

// The shipped list files the module reads, from the source tree.
std::shared_ptr<engine::InMemoryResources> shippedLists(const QStringList &names)
{
    auto resources = std::make_shared<engine::InMemoryResources>();
    for (const QString &name : names) {
        // The resources are keyed by the bare file name, without the folder. A list that can't be
        // opened is left out and raises no failure at this point.
        QFile f(sourceDir() + QStringLiteral("/resources/contest/") + name);
        if (f.open(QIODevice::ReadOnly))
            resources->add(name, f.readAll());
    }
    return resources;
}

// The rule file's points: the listed countries only, a repeat of call and band 0.
void expectListPoints(const std::vector<TlfQso> &log, const std::vector<qint64> &got, const QStringList &listed,
                      qint64 listPoints, Contests &module)
{
    qint64 total = 0;
    QStringList seen;
    for (size_t i = 0; i < log.size(); ++i) {
        const TlfQso &t = log[i];
        // The band is part of the key: OK1AA scores on 80m, gives 0 the second time there, and
        // scores again on 15m.
        const QString key = QString::fromLatin1(t.call) + u'|' + QLatin1String(t.band);
        qint64 points = 0;
        if (!seen.contains(key)) {
            seen << key;
            // The country column decides, not the letters of the call: OL5EE carries OK and PD2BB
            // carries PA, so both earn the list points. A station outside the list still enters
            // seen, with 0 points.
            points = listed.contains(QLatin1String(t.prefix)) ? listPoints : 0;
        }
        total += points;
        // got must hold one entry per row in log order, as saveTlfLog returns it; a shorter vector
        // would be read past its end.
        EXPECT_EQ(got[i], points) << t.call << " " << t.band;
    }
    // A failed ASSERT leaves only this function, so the calling test goes on to its next check.
    // Equal sizes would mean that the zero for a repeat went untested.
    ASSERT_LT(seen.size(), int(log.size())) << "the fixture must hold a repeat";
    EXPECT_EQ(module.getQsoPoints(), total);
    module.recalcAllPointsAndDupes();
    module.recalcAllMultis();
    EXPECT_EQ(module.getQsoPoints(), total);
}

// Puts each code of tlf's list as the received exchange into a QSO that is never stored, with only
// call and country filled besides. The check runs one way: a code the module accepts but tlf lacks
// goes unnoticed.
void expectEveryListedCodeValid(const QString &multList, Contests &module, const char *call, const char *prefix, qint64 adif)
{
    const QStringList codes = tlfRuleLines(multList);
    // tlfRuleLines answers an empty list for a file it can't open or one holding only comments;
    // the loop would then run zero times and the test would pass with nothing checked.
    ASSERT_FALSE(codes.isEmpty());
    for (const QString &code : codes) {
        C_QsoClass q;
        q.callsign = QString::fromLatin1(call);
        q.dxcc = QString::fromLatin1(prefix);
        q.adif = adif;
        q.numAllRx = code;
        EXPECT_TRUE(module.m1IsValidForQso(q)) << code.toStdString();
    }
}

} // namespace

TEST(TlfNationalInterop, OkOmFromAbroadAgreesWithTheRuleFile)
{
    const QString rulePath = QStringLiteral("/usr/share/tlf/rules/okom");
    const QString multPath = QStringLiteral("/usr/share/tlf/okommults");
    if (!QFile::exists(rulePath) || !QFile::exists(multPath))
        GTEST_SKIP() << "tlf's files are not installed";
    tvk::platform::applyProcessTimeZone(false);
    const QHash<QString, QString> rules = tlfRuleValues(rulePath);
    // A flag line has no equals sign, so tlfRuleValues keeps it as a key with an empty value;
    // looking at the value couldn't tell it from a missing key.
    ASSERT_TRUE(rules.contains(QStringLiteral("USE_COUNTRYLIST_ONLY")));
    // The countries handed to expectListPoints are fixed in this test, so the rule file must name
    // exactly the same ones. The text before the colon stays in the value because a line is split
    // at its equals sign.
    ASSERT_EQ(rules.value(QStringLiteral("COUNTRYLIST")), QStringLiteral("okom:OK,OM"));
    const qint64 listPoints = rules.value(QStringLiteral("COUNTRY_LIST_POINTS")).toLongLong();

    // 230 is also the number in the DL1XY row, so the log includes a QSO with the own country; it
    // is expected to give 0 like the others off the list.
    TlfContestLog contestLog({{QStringLiteral("MyDxccAdif"), QStringLiteral("230")}, {QStringLiteral("MyContinentX"), QStringLiteral("1")}});
    contestLog.ctx.resources = shippedLists({QStringLiteral("OK-District.txt"), QStringLiteral("OM-District.txt")});
    Contest_OK_OM_DX module(contestLog.ctx);
    // Rows 6 and 13 repeat OK1AA on 80m and OM2BB on 40m. Of the other 18, ten are OK or OM and
    // eight are elsewhere, so the expected total is ten times the list points.
    const std::vector<TlfQso> log{
        {"OK1AA", "OK", 503, "Eu", "80m", "CW", "APA"}, {"OM2BB", "OM", 504, "Eu", "40m", "CW", "BAA"},
        {"DL1XY", "DL", 230, "Eu", "40m", "CW", "001"}, {"G3ABC", "G", 223, "Eu", "20m", "CW", "002"},
        {"K1ABC", "K", 291, "NA", "20m", "CW", "003"},  {"OK1AA", "OK", 503, "Eu", "80m", "CW", "APA"},
        {"OK2CC", "OK", 503, "Eu", "20m", "CW", "BKH"}, {"OM3DD", "OM", 504, "Eu", "160m", "CW", "BAB"},
        {"JA1AA", "JA", 339, "As", "15m", "CW", "004"}, {"OK1AA", "OK", 503, "Eu", "15m", "CW", "APA"},
        {"OL5EE", "OK", 503, "Eu", "10m", "CW", "APB"}, {"I2ABC", "I", 248, "Eu", "10m", "CW", "005"},
        {"OM2BB", "OM", 504, "Eu", "40m", "CW", "BAA"}, {"VK2AA", "VK", 150, "Oc", "20m", "CW", "006"},
        {"OK4FF", "OK", 503, "Eu", "40m", "CW", "BRA"}, {"ZS6AA", "ZS", 462, "Af", "80m", "CW", "007"},
        {"OM7GG", "OM", 504, "Eu", "20m", "CW", "BNY"}, {"OK1HH", "OK", 503, "Eu", "160m", "CW", "APC"},
        {"EA1AA", "EA", 281, "Eu", "15m", "CW", "008"}, {"OK1II", "OK", 503, "Eu", "10m", "CW", "APD"},
    };
    const std::vector<qint64> got = saveTlfLog(module, *contestLog.store, log, QStringLiteral("001"));
    expectListPoints(log, got, {QStringLiteral("OK"), QStringLiteral("OM")}, listPoints, module);
    expectEveryListedCodeValid(multPath, module, "OK1AA", "OK", 503);
}

TEST(TlfNationalInterop, PaccFromAbroadAgreesWithTheRuleFile)
{
    const QString rulePath = QStringLiteral("/usr/share/tlf/rules/pacc_dx");
    const QString multPath = QStringLiteral("/usr/share/tlf/paccmults");
    if (!QFile::exists(rulePath) || !QFile::exists(multPath))
        GTEST_SKIP() << "tlf's files are not installed";
    tvk::platform::applyProcessTimeZone(false);
    const QHash<QString, QString> rules = tlfRuleValues(rulePath);
    ASSERT_TRUE(rules.contains(QStringLiteral("USE_COUNTRYLIST_ONLY")));
    ASSERT_EQ(rules.value(QStringLiteral("COUNTRYLIST")), QStringLiteral("PA"));
    const qint64 listPoints = rules.value(QStringLiteral("COUNTRY_LIST_POINTS")).toLongLong();

    TlfContestLog contestLog({{QStringLiteral("MyDxccAdif"), QStringLiteral("230")}});
    contestLog.ctx.resources = shippedLists({QStringLiteral("PA_Provinces.txt")});
    Contest_PACC_DX module(contestLog.ctx);
    // Rows 5 and 13 are the repeats. Eleven of the other 18 are PA stations and seven are not, so
    // the expected total is eleven times the list points.
    const std::vector<TlfQso> log{
        {"PA1AA", "PA", 263, "Eu", "80m", "CW", "NH"},  {"PD2BB", "PA", 263, "Eu", "40m", "CW", "DR"},
        {"DL1XY", "DL", 230, "Eu", "40m", "CW", "001"}, {"G3ABC", "G", 223, "Eu", "20m", "CW", "002"},
        {"PA1AA", "PA", 263, "Eu", "80m", "CW", "NH"},  {"PE3CC", "PA", 263, "Eu", "20m", "CW", "ZH"},
        {"K1ABC", "K", 291, "NA", "15m", "CW", "003"},  {"PA4DD", "PA", 263, "Eu", "160m", "CW", "UT"},
        {"PA1AA", "PA", 263, "Eu", "15m", "CW", "NH"},  {"PB5EE", "PA", 263, "Eu", "10m", "CW", "GR"},
        {"I2ABC", "I", 248, "Eu", "10m", "CW", "004"},  {"PA6FF", "PA", 263, "Eu", "40m", "CW", "LB"},
        {"PD2BB", "PA", 263, "Eu", "40m", "CW", "DR"},  {"VK2AA", "VK", 150, "Oc", "20m", "CW", "005"},
        {"PA7GG", "PA", 263, "Eu", "20m", "CW", "OV"},  {"PA8HH", "PA", 263, "Eu", "80m", "CW", "FR"},
        {"ZS6AA", "ZS", 462, "Af", "80m", "CW", "006"}, {"PA9II", "PA", 263, "Eu", "15m", "CW", "ZL"},
        {"EA1AA", "EA", 281, "Eu", "15m", "CW", "007"}, {"PA0JJ", "PA", 263, "Eu", "10m", "CW", "FL"},
    };
    const std::vector<qint64> got = saveTlfLog(module, *contestLog.store, log, QStringLiteral("001"));
    expectListPoints(log, got, {QStringLiteral("PA")}, listPoints, module);
    expectEveryListedCodeValid(multPath, module, "PA1AA", "PA", 263);
}
