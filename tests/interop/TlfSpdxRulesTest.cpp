// SP DX Contest, both sides, against the rule files tlf ships for it
// ("spdx_sp": own country 0, own continent 1, elsewhere 3, countries per
// band; "spdx_dx": only SP stations, 3 points, the voivodeships of its
// "spdxmults" list per band). A 20-QSO log for each side, CW only (tlf
// counts a call once per band whatever the mode; this contest counts it
// once per band and mode), must give the points and multipliers the rule
// files give, on the save road and after a recount. Skipped when tlf's
// rules are not installed.
#include <gtest/gtest.h>

#include <QFile>
#include <QSet>
#include <QTemporaryDir>

#include <functional>
#include <memory>

#include "TlfRuleFile.h"
#include "contest/modules/national28/Contest_SPDX_DX.h"
#include "contest/modules/national28/Contest_SPDX_SP.h"
#include "contest/store/C_LogModel.h"

using namespace tvk::contest;

namespace {

// Matches the key together with its equals sign at the start of a line, so a longer key with the
// same beginning is passed over. For DX_POINTS=3 the key has 9 characters, and the text from
// position 10 on gives 3. A missing key answers -1, since 0 is a real value here; text that isn't
// a number answers 0.
int tlfSpdxValue(const QStringList &rules, const QString &key)
{
    for (const QString &line : rules)
        if (line.startsWith(key + u'='))
            return line.mid(key.size() + 1).toInt();
    return -1;
}

struct SpdxStation {
    const char *call;
    qint64 adif;
    const char *dxcc;
    const char *cnt;
    const char *band;
    const char *rx;
};

// One scored log: saves every QSO on the window's road, then answers the
// totals before and after a recount.
struct SpdxTotals {
    // The first pair is read after the saves, the second after the recounts.
    qint64 points = 0, multipliers = 0, recountedPoints = 0, recountedMultipliers = 0;
};

// M appears in no parameter, so the caller must name the module type; it has to be constructible
// from a ModuleContext.
template <class M>
SpdxTotals spdxScore(const std::vector<SpdxStation> &log, const QHash<QString, QString> &prefs)
{
    // Declared first and so destroyed last: the folder is removed only after the module, context
    // and store that work on the log in it are gone.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("spdx.vexl"));
    C_LogModel::createNewContestLog(path);
    auto store = std::make_shared<C_LogModel>(path);
    ModuleContext ctx;
    ctx.store = store;
    ctx.settings = Settings(prefs, {});
    // The module's clock stands still at 16:00, later than the last QSO of a 20-row log at 15:19,
    // whatever day the test runs.
    ctx.clock = [] { return QDateTime(QDate(2024, 4, 6), QTime(16, 0), Qt::UTC); };
    M module(ctx);
    int i = 0;
    for (const SpdxStation &s : log) {
        C_QsoClass q;
        q.rowid = -1;
        q.callsign = QString::fromLatin1(s.call);
        q.adif = s.adif;
        q.dxcc = QString::fromLatin1(s.dxcc);
        q.cnt = QString::fromLatin1(s.cnt);
        q.band = QString::fromLatin1(s.band);
        q.mode = QStringLiteral("CW");
        q.numAllRx = QString::fromLatin1(s.rx);
        // Row 1 gets serial 001 and 15:00. The serial must be built before the time, because the
        // time line raises i.
        q.numAllTx = QStringLiteral("%1").arg(i + 1, 3, 10, QChar(u'0'));
        q.dateTime = QDateTime(QDate(2024, 4, 6), QTime(15, 0), Qt::UTC).addSecs(60 * i++);
        module.makeNumTxInfos(q);
        module.makePoints(q);
        module.makePossMultiInfos(q);
        module.makeMultiInfos(q);
        // Each QSO is stored before the next one is scored, so a repeat comes when its first
        // contact is already in the log.
        EXPECT_TRUE(store->saveNewQSOtoLog(q).has_value());
    }
    // Has to be read before the recounts, or the totals of the save road would be lost. The braces
    // fill points and multipliers in that order; the two recounted fields stay 0 until set below.
    SpdxTotals t{module.getQsoPoints(), module.getMultipliers()};
    module.recalcAllMultis();
    module.recalcAllPointsAndDupes();
    t.recountedPoints = module.getQsoPoints();
    t.recountedMultipliers = module.getMultipliers();
    return t;
}

// Hand-scores a log by a rule file's values: each call once per band, the
// points of `pointsOf`, the multiplier key of `multOf` ("" for none) once.
struct SpdxHandScore {
    qint64 points = 0;
    qint64 multipliers = 0;
};
// A repeat is skipped before either function is called, so it adds neither points nor a
// multiplier.
SpdxHandScore spdxHandScore(const std::vector<SpdxStation> &log, const std::function<int(const SpdxStation &)> &pointsOf,
                            const std::function<QString(const SpdxStation &)> &multOf)
{
    SpdxHandScore out;
    QSet<QString> seen, mults;
    for (const SpdxStation &s : log) {
        const QString key = QString::fromLatin1(s.call) + u'|' + QString::fromLatin1(s.band);
        if (seen.contains(key))
            continue;
        seen.insert(key);
        out.points += pointsOf(s);
        const QString mult = multOf(s);
        // The set folds equal keys: DL on 20m from DL1AA and DL2BB counts once, and DL on 40m
        // counts once more.
        if (!mult.isEmpty())
            mults.insert(mult + u'|' + QString::fromLatin1(s.band));
    }
    out.multipliers = mults.size();
    return out;
}

} // namespace

TEST(TlfSpdxInterop, PolishSideAgreesWithTheRuleFile)
{
    const QString rulePath = QStringLiteral("/usr/share/tlf/rules/spdx_sp");
    if (!QFile::exists(rulePath))
        GTEST_SKIP() << "tlf's rule file is not installed";
    const QStringList rules = tvk::test::tlfRuleLines(rulePath);
    ASSERT_TRUE(rules.contains(QStringLiteral("COUNTRY_MULT")));
    const int own = tlfSpdxValue(rules, QStringLiteral("MY_COUNTRY_POINTS"));
    const int continent = tlfSpdxValue(rules, QStringLiteral("MY_CONTINENT_POINTS"));
    const int dx = tlfSpdxValue(rules, QStringLiteral("DX_POINTS"));
    // 0 passes here, as it is a valid number of points; the -1 for a missing key stops the test.
    ASSERT_GE(own, 0);
    ASSERT_GE(continent, 0);
    ASSERT_GE(dx, 0);

    // Rows 7 and 10 are repeats. The other 18 hold two SP, eight other European and eight farther
    // stations: at 0, 1 and 3 points that makes 32. The multipliers come to 12; K counts on 20m
    // and on 15m, while K2XX adds nothing to K on 20m.
    const std::vector<SpdxStation> log{
        {"DL1AA", 230, "DL", "Eu", "20m", "001"}, {"DL2BB", 230, "DL", "Eu", "20m", "002"},
        {"DL1AA", 230, "DL", "Eu", "40m", "003"}, {"JA1AA", 339, "JA", "As", "20m", "004"},
        {"K1ABC", 291, "K", "NA", "20m", "005"},  {"K1ABC", 291, "K", "NA", "15m", "006"},
        {"DL1AA", 230, "DL", "Eu", "20m", "007"}, {"SP5ZZ", 269, "SP", "Eu", "20m", "008"},
        {"EA1AA", 281, "EA", "Eu", "80m", "009"}, {"EA1AA", 281, "EA", "Eu", "80m", "010"},
        {"PY1AA", 108, "PY", "SA", "10m", "011"}, {"VK2AA", 150, "VK", "Oc", "10m", "012"},
        {"OK1AA", 503, "OK", "Eu", "160m", "013"}, {"OK2BB", 503, "OK", "Eu", "160m", "014"},
        {"ZS6AA", 462, "ZS", "Af", "15m", "015"}, {"JA2BB", 339, "JA", "As", "15m", "016"},
        {"I1AA", 248, "I", "Eu", "40m", "017"},   {"I2BB", 248, "I", "Eu", "40m", "018"},
        {"SP9YY", 269, "SP", "Eu", "40m", "019"}, {"K2XX", 291, "K", "NA", "20m", "020"},
    };
    const SpdxHandScore hand = spdxHandScore(
        log,
        [&](const SpdxStation &s) {
            // The own country is tested first because the SP rows carry Eu as well; the other
            // order would give SP5ZZ and SP9YY the continent points.
            return s.adif == 269 ? own : QString::fromLatin1(s.cnt) == QLatin1String("Eu") ? continent : dx;
        },
        [](const SpdxStation &s) { return s.adif == 269 ? QString() : QString::fromLatin1(s.dxcc); });
    const SpdxTotals t = spdxScore<Contest_SPDX_SP>(
        log, {{QStringLiteral("MyDxccAdif"), QStringLiteral("269")}, {QStringLiteral("ExchangeToSend"), QStringLiteral("MA")}});
    EXPECT_EQ(t.points, hand.points);
    EXPECT_EQ(t.multipliers, hand.multipliers);
    EXPECT_EQ(t.recountedPoints, hand.points);
    EXPECT_EQ(t.recountedMultipliers, hand.multipliers);
}

TEST(TlfSpdxInterop, DxSideAgreesWithTheRuleFileAndItsVoivodeships)
{
    const QString rulePath = QStringLiteral("/usr/share/tlf/rules/spdx_dx");
    const QString multPath = QStringLiteral("/usr/share/tlf/spdxmults");
    if (!QFile::exists(rulePath) || !QFile::exists(multPath))
        GTEST_SKIP() << "tlf's rule files are not installed";
    const QStringList rules = tvk::test::tlfRuleLines(rulePath);
    ASSERT_TRUE(rules.contains(QStringLiteral("COUNTRYLIST=SP")));
    ASSERT_TRUE(rules.contains(QStringLiteral("USE_COUNTRYLIST_ONLY")));
    ASSERT_TRUE(rules.contains(QStringLiteral("SECTION_MULT")));
    const int spPoints = tlfSpdxValue(rules, QStringLiteral("COUNTRY_LIST_POINTS"));
    // Stricter than the checks on the Polish side: at 0 points an SP station couldn't be told from
    // DL1AA or OK1AA, which are expected to give 0.
    ASSERT_GT(spPoints, 0);
    // The same sixteen codes, whatever their order.
    const QStringList mults = tvk::test::tlfRuleLines(multPath);
    EXPECT_EQ(QSet<QString>(mults.begin(), mults.end()),
              QSet<QString>(Contest_SPDX_DX::voivodeships().begin(), Contest_SPDX_DX::voivodeships().end()));

    // Rows 5 and 17 are repeats, and DL1AA and OK1AA give nothing, so 16 QSOs count: 48 points at
    // 3 each. The twelve multipliers follow the exchange and not the call: SP7HH brings W on 15m
    // and L on 80m.
    const std::vector<SpdxStation> log{
        {"SP1AA", 269, "SP", "Eu", "20m", "B"},  {"SP2BB", 269, "SP", "Eu", "20m", "B"},
        {"SP1AA", 269, "SP", "Eu", "40m", "B"},  {"SP3CC", 269, "SP", "Eu", "20m", "M"},
        {"SP1AA", 269, "SP", "Eu", "20m", "B"},  {"DL1AA", 230, "DL", "Eu", "20m", "001"},
        {"SQ9DD", 269, "SP", "Eu", "80m", "K"},  {"SP4EE", 269, "SP", "Eu", "80m", "K"},
        {"SP5FF", 269, "SP", "Eu", "10m", "Z"},  {"SP6GG", 269, "SP", "Eu", "15m", "W"},
        {"SP7HH", 269, "SP", "Eu", "15m", "W"},  {"SP8II", 269, "SP", "Eu", "160m", "U"},
        {"SP9JJ", 269, "SP", "Eu", "160m", "U"}, {"OK1AA", 503, "OK", "Eu", "160m", "001"},
        {"SP3CC", 269, "SP", "Eu", "40m", "M"},  {"SP2BB", 269, "SP", "Eu", "10m", "B"},
        {"SP5FF", 269, "SP", "Eu", "10m", "Z"},  {"SP6GG", 269, "SP", "Eu", "40m", "W"},
        {"SP7HH", 269, "SP", "Eu", "80m", "L"},  {"SP8II", 269, "SP", "Eu", "20m", "U"},
    };
    const SpdxHandScore hand = spdxHandScore(
        log, [&](const SpdxStation &s) { return s.adif == 269 ? spPoints : 0; },
        [](const SpdxStation &s) { return s.adif == 269 ? QString::fromLatin1(s.rx) : QString(); });
    const SpdxTotals t = spdxScore<Contest_SPDX_DX>(log, {{QStringLiteral("MyDxccAdif"), QStringLiteral("230")}});
    EXPECT_EQ(t.points, hand.points);
    EXPECT_EQ(t.multipliers, hand.multipliers);
    EXPECT_EQ(t.recountedPoints, hand.points);
    EXPECT_EQ(t.recountedMultipliers, hand.multipliers);
}
