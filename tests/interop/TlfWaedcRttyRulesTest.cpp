// WAEDC RTTY against the rule file tlf ships for European stations
// ("waedc_eu_rtty": ONE_POINT, COUNTRY_MULT, BANDWEIGHT_MULTIS, call areas of
// PFX_NUM_MULTIS, QTC=BOTH): a European log of 30 RTTY QSOs with stations
// outside Europe on the five bands, calls coming back on their band and on
// others, plus QTCs both ways, must give one point per call and band, the
// band-weighted countries and call areas, and one point per credited QTC.
// tlf leaves European countries out for a European (EXCLUDE_MULTILIST); the
// fixture works none, so the rule files and the module agree on it.
// Skipped when tlf's rules are not installed.
#include <gtest/gtest.h>

#include <QFile>
#include <QHash>
#include <QSet>
#include <QTemporaryDir>

#include <memory>

#include "TlfRuleFile.h"
#include "contest/framework/CountryResolver.h"
#include "contest/modules/digital34/Contest_WAEDC_RTTY.h"
#include "contest/store/C_LogModel.h"
#include "contest/store/QtcClass.h"

using namespace tvk::contest;

namespace {

// The call area is the call's first digit; no WAE countries outside Europe.
class TlfWaeAreas : public CountryResolver {
public:
    tvk::reference::CountryClass getDXCC(const QString &, const QDateTime &) const override { return {}; }
    tvk::reference::CountryClass adifToCountry(qint64) const override { return {}; }
    int getCallArea(const QString &call) const override
    {
        for (QChar c : call)
            if (c.isDigit())
                return c.digitValue();
        return 0;
    }
    QString getWaeCountry(const QString &, bool, bool) const override { return {}; }
};

struct TlfWaeStation {
    const char *call;
    const char *dxcc;   // the country prefix
    qint64 adif;
    const char *tlfPrefix;  // the PFX_NUM_MULTIS entry it falls under, or nullptr
};

} // namespace

TEST(TlfWaedcRttyInterop, PointsWeightedMultipliersAndQtcsAgreeWithTheRuleFile)
{
    const QString rulePath = QStringLiteral("/usr/share/tlf/rules/waedc_eu_rtty");
    if (!QFile::exists(rulePath))
        GTEST_SKIP() << "tlf's rule file is not installed";
    const QHash<QString, QString> rules = tvk::test::tlfRuleValues(rulePath);
    ASSERT_TRUE(rules.contains(QStringLiteral("ONE_POINT")));
    ASSERT_TRUE(rules.contains(QStringLiteral("COUNTRY_MULT")));
    ASSERT_EQ(rules.value(QStringLiteral("QTC")), QStringLiteral("BOTH"));
    // "80:4;40:3;20:2;15:2;10:2"
    QHash<QString, int> weight;
    for (const QString &part : rules.value(QStringLiteral("BANDWEIGHT_MULTIS")).split(u';', Qt::SkipEmptyParts))
        weight.insert(part.section(u':', 0, 0) + u'm', part.section(u':', 1, 1).toInt());
    ASSERT_EQ(weight.size(), 5);
    const QStringList areaPrefixes = rules.value(QStringLiteral("PFX_NUM_MULTIS")).split(u',', Qt::SkipEmptyParts);

    const TlfWaeStation stations[] = {
        {"K1AA", "K", 291, "W"},     {"K1BB", "K", 291, "W"},   {"K6CC", "K", 291, "W"},   {"VE3DD", "VE", 1, "VE"},
        {"JA1EE", "JA", 339, "JA"},  {"JA2FF", "JA", 339, "JA"}, {"PY1GG", "PY", 108, "PY"}, {"ZS6HH", "ZS", 462, "ZS"},
        {"UA9II", "UA9", 15, "UA9"}, {"5Z4JJ", "5Z", 430, nullptr},
    };
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("waedc.vexl"));
    C_LogModel::createNewContestLog(path);
    auto store = std::make_shared<C_LogModel>(path);
    ASSERT_TRUE(store->addWaedcTable());
    store->updatePrefs(QStringLiteral("MyContinentX"), QStringLiteral("1"));
    ModuleContext ctx;
    ctx.store = store;
    ctx.settings = *Settings::fromStore(*store);
    ctx.countries = std::make_shared<TlfWaeAreas>();
    Contest_WAEDC_RTTY module(ctx);
    module.loadPrefs();

    const char *bands[] = {"80m", "40m", "20m", "15m", "10m"};
    QSet<QString> pairs;
    QHash<QString, QSet<QString>> multsByBand;
    for (int i = 0; i < 30; ++i) {
        const TlfWaeStation &s = stations[(i * 3) % 10];
        C_QsoClass q;
        q.rowid = -1;
        q.callsign = QString::fromLatin1(s.call);
        q.band = QString::fromLatin1(bands[(i / 4) % 5]);
        q.mode = QStringLiteral("RTTY");
        q.dxcc = QString::fromLatin1(s.dxcc);
        q.adif = s.adif;
        q.cnt = QStringLiteral("NA");
        q.numAllRx = QStringLiteral("%1").arg(i + 1, 3, 10, QLatin1Char('0'));
        q.numAllTx = module.nextNumberToSendFor(q).value_or(QString());
        q.dateTime = QDateTime(QDate(2024, 11, 9), QTime(12, 0), Qt::UTC).addSecs(i * 60);
        pairs.insert(q.callsign + u'|' + q.band);
        // tlf's multiplier: the country, with the call area for the listed prefixes.
        QString mult = q.dxcc;
        if (s.tlfPrefix && areaPrefixes.contains(QString::fromLatin1(s.tlfPrefix)))
            mult += QString::number(TlfWaeAreas().getCallArea(q.callsign));
        multsByBand[q.band].insert(mult);
        module.makeNumTxInfos(q);
        module.makePoints(q);
        module.makePossMultiInfos(q);
        module.makeMultiInfos(q);
        ASSERT_TRUE(store->saveNewQSOtoLog(q).has_value());
    }
    ASSERT_LT(pairs.size(), 30) << "the fixture must hold dupes";
    qint64 weighted = 0;
    for (auto it = multsByBand.cbegin(); it != multsByBand.cend(); ++it)
        weighted += weight.value(it.key()) * it.value().size();

    // Seven QTCs received from K1AA, twelve sent to JA1EE (ten count).
    const auto qtcLines = [&](const QString &partner, int count, bool sent) {
        QtcList lines;
        for (int i = 0; i < count; ++i)
            lines << QtcClass{.fromCallsign = partner,
                              .sqlDateTime = QStringLiteral("2024-11-09 13:%1:00").arg(i, 2, 10, QLatin1Char('0')),
                              .qtcCall = QStringLiteral("DL%1AA").arg(i),
                              .qtcTime = QStringLiteral("1200"),
                              .qtcNumber = QString::number(i + 1),
                              .seriesNumber = QStringLiteral("1/10"),
                              .band = QStringLiteral("20m"),
                              .mode = QStringLiteral("RTTY"),
                              .qtcWasSent = sent};
        ASSERT_TRUE(store->saveQtcArray(lines).allStored());
        ASSERT_TRUE(store->updateQtcPointsFor(partner, QStringLiteral("DL1ABC")));
    };
    qtcLines(QStringLiteral("K1AA"), 7, false);
    qtcLines(QStringLiteral("JA1EE"), 12, true);

    EXPECT_EQ(module.getQsoPoints(), pairs.size());
    EXPECT_EQ(module.getMultipliers(), weighted);
    EXPECT_EQ(module.getQtcPoints(), 17);
    EXPECT_EQ(module.getClaimedScore(), (qint64(pairs.size()) + 17) * weighted);
    module.recalcAllPointsAndDupes();
    module.recalcAllMultis();
    EXPECT_EQ(module.getQsoPoints(), pairs.size());
    EXPECT_EQ(module.getMultipliers(), weighted);
}
