// The predicates kit: continents, sets, suffixes, mode groups, zones,
// locators and distances.
#include <gtest/gtest.h>

#include <QString>

#include "contest/engine/Predicates.h"
#include "contest/framework/CountryResolver.h"

using namespace tvk::contest;
using namespace tvk::contest::engine;

TEST(Predicates, ContinentCodes)
{
    // The exact form accepts a single spelling for each continent, "Eu" but "NA", while the other
    // ignores case. So "EU" gives 0 and 1, and "na" gives 0 and 2. In both, 0 means that the text
    // is no known continent.
    struct Case {
        const char *cnt;
        int exact, upper;
    } cases[] = {{"Eu", 1, 1}, {"NA", 2, 2}, {"SA", 3, 3}, {"Af", 4, 4}, {"As", 5, 5}, {"Oc", 6, 6},
                 {"An", 7, 7}, {"EU", 0, 1}, {"eu", 0, 1}, {"na", 0, 2}, {"??", 0, 0}, {"", 0, 0}};
    for (const Case &c : cases) {
        EXPECT_EQ(cont2xCont(QString::fromLatin1(c.cnt)), c.exact) << c.cnt;
        EXPECT_EQ(cont2xContUpper(QString::fromLatin1(c.cnt)), c.upper) << c.cnt;
    }
}

TEST(Predicates, EntitySets)
{
    EXPECT_EQ(entitiesOf(EntitySet::WVe).size(), 20u);
    EXPECT_EQ(entitiesOf(EntitySet::Nordic).size(), 14u);
    for (qint64 adif : {291, 1, 6, 110, 202, 43})
        EXPECT_TRUE(inEntitySet(adif, EntitySet::WVe)) << adif;
    // 0 and a negative number must be in no set, so a contact without a resolved entity does not
    // count as a member.
    for (qint64 adif : {0, 50, 230, -999})
        EXPECT_FALSE(inEntitySet(adif, EntitySet::WVe)) << adif;
    EXPECT_TRUE(inEntitySet(284, EntitySet::Nordic));
    EXPECT_FALSE(inEntitySet(230, EntitySet::Nordic));
    // This variant takes the list of entities directly, for a group that has no named set.
    EXPECT_TRUE(inEntities(209, {209, 230}));
}

TEST(Predicates, PortableSuffixes)
{
    // The suffix must match with its slash, at the very end and in upper case. "/MM" is therefore
    // not taken for "/M", "/p" matches nothing, and in "/P/QRP" only the last suffix counts. "/MM"
    // and "/AM" belong to both Portable and Maritime, but not to PortableOrMobile.
    struct Case {
        const char *call;
        bool portable, orMobile, maritime;
    } cases[] = {
        {"G3ABC/P", true, true, false},   {"G3ABC/p", false, false, false}, {"G3ABC/MM", true, false, true},
        {"G3ABC/AM", true, false, true},  {"G3ABC/P/QRP", false, false, false}, {"G3ABC/M", true, true, false},
        {"G3ABC", false, false, false},   {"", false, false, false},
    };
    for (const Case &c : cases) {
        const QString call = QString::fromLatin1(c.call);
        EXPECT_EQ(endsWithSuffix(call, SuffixSet::Portable), c.portable) << c.call;
        EXPECT_EQ(endsWithSuffix(call, SuffixSet::PortableOrMobile), c.orMobile) << c.call;
        EXPECT_EQ(endsWithSuffix(call, SuffixSet::Maritime), c.maritime) << c.call;
    }
    EXPECT_TRUE(endsWithSuffix(QStringLiteral("G3ABC/P/QRP"), SuffixSet::SlashQrp));
}

namespace {

// Two modes share a group when the policy refuses neither.
bool sameModeGroup(ModeGrouping policy, const QString &a, const QString &b)
{
    const std::optional<QString> ga = modeGroup(policy, a);
    const std::optional<QString> gb = modeGroup(policy, b);
    // Both values are checked before they are read, as reading an empty optional is undefined.
    // This also means that a refused mode shares a group with nothing, not even with itself.
    return ga && gb && *ga == *gb;
}

} // namespace

TEST(Predicates, ModeGroupingOverThePairs)
{
    // For each policy: whether SSB/FM, CW/RTTY, RTTY/FT8, FM/AM and MFSK/MFSK share a group,
    // and whether MFSK is refused.
    struct Case {
        ModeGrouping policy;
        bool ssbFm, cwRtty, rttyFt8, fmAm, mfskMfsk, mfskRefused;
    } cases[] = {
        {ModeGrouping::Exact, false, false, false, false, true, false},
        {ModeGrouping::CwPhoneData, true, false, true, false, true, false},
        {ModeGrouping::RttyPskPhoneElseExact, true, false, false, false, true, false},
        {ModeGrouping::RttyPskElseExact, false, false, false, false, true, false},
        {ModeGrouping::CwPhoneElseRefused, true, false, false, false, false, true},
        {ModeGrouping::PhoneCwRttyElseRefused, true, false, false, false, false, true},
        {ModeGrouping::PhoneVsCwRttyPskElseRefused, true, true, false, false, false, true},
        {ModeGrouping::PhoneVsNonPhone, true, true, true, false, true, false},
        {ModeGrouping::SsbCwOther, false, false, true, true, true, false},
        {ModeGrouping::SsbCwElseRtty, false, false, true, true, true, false},
        {ModeGrouping::CwRttyVsPhoneElseNone, true, true, false, true, false, true},
        {ModeGrouping::CwSsbElseRefused, false, false, false, false, false, true},
    };
    auto q = [](const char *m) { return QString::fromLatin1(m); };
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.policy));
        EXPECT_EQ(sameModeGroup(c.policy, q("SSB"), q("FM")), c.ssbFm);
        EXPECT_EQ(sameModeGroup(c.policy, q("CW"), q("RTTY")), c.cwRtty);
        EXPECT_EQ(sameModeGroup(c.policy, q("RTTY"), q("FT8")), c.rttyFt8);
        EXPECT_EQ(sameModeGroup(c.policy, q("FM"), q("AM")), c.fmAm);
        EXPECT_EQ(sameModeGroup(c.policy, q("MFSK"), q("MFSK")), c.mfskMfsk);
        // Asks the policy directly, because a false result from the helper does not say whether a
        // mode was refused or merely grouped elsewhere.
        EXPECT_EQ(!modeGroup(c.policy, q("MFSK")).has_value(), c.mfskRefused);
    }
    // RTTY and PSK are one group where the policy says so.
    EXPECT_TRUE(sameModeGroup(ModeGrouping::RttyPskElseExact, q("RTTY"), q("PSK")));
    // The value of the group matters here, not just the equality: a mode that is neither SSB nor
    // CW is returned as "RTTY".
    EXPECT_EQ(modeGroup(ModeGrouping::SsbCwElseRtty, q("FT8")), q("RTTY"));
}

TEST(Predicates, ZoneCandidates)
{
    // The leading number is taken and written without zeros, so "08" and "8A" both give "8". CQ
    // zones run from 1 to 40 and ITU zones from 1 to 90: "41" is a candidate for ITU only, and
    // "99" for neither.
    struct Case {
        const char *text;
        const char *cq, *itu;  // nullptr: no candidate
    } cases[] = {
        {"08", "8", "8"}, {"8A", "8", "8"}, {"0", nullptr, nullptr}, {"-5", nullptr, nullptr},
        {"99", nullptr, nullptr}, {"40", "40", "40"}, {"41", nullptr, "41"}, {"90", nullptr, "90"},
        {"", nullptr, nullptr}, {"ABC", nullptr, nullptr}, {" 14", "14", "14"},
    };
    for (const Case &c : cases) {
        const std::optional<QString> cq = normalisedZone(QString::fromLatin1(c.text), ZoneKind::Cq);
        const std::optional<QString> itu = normalisedZone(QString::fromLatin1(c.text), ZoneKind::Itu);
        EXPECT_EQ(cq.has_value(), c.cq != nullptr) << c.text;
        EXPECT_EQ(itu.has_value(), c.itu != nullptr) << c.text;
        // The value is read only when it exists. A wrong presence has already been reported by the
        // checks above, and the loop can go on to the next row.
        if (cq && c.cq) {
            EXPECT_EQ(*cq, QString::fromLatin1(c.cq)) << c.text;
        }
        if (itu && c.itu) {
            EXPECT_EQ(*itu, QString::fromLatin1(c.itu)) << c.text;
        }
    }
}

TEST(Predicates, LocatorForms)
{
    // Upper case is required, and the first two letters must lie in A to R, so "ZZ00" fails.
    // AtLeastFour and squareOf do not agree on every text: "JO62Q" passes the first but has no
    // square, while the eight characters of "JO62QM80" give "JO62" although they fit neither Four
    // nor Six.
    struct Case {
        const char *loc;
        bool fourOrSix, four, six, atLeastFour;
        const char *square;
    } cases[] = {
        {"JO62QM", true, false, true, true, "JO62"}, {"JO62", true, true, false, true, "JO62"},
        {"JO62Q", false, false, false, true, ""},    {"JO62QM80", false, false, false, true, "JO62"},
        {"ZZ00", false, false, false, false, ""},    {"", false, false, false, false, ""},
        {"jo62qm", false, false, false, false, ""},  {"JO6", false, false, false, false, ""},
    };
    for (const Case &c : cases) {
        const QString l = QString::fromLatin1(c.loc);
        EXPECT_EQ(locatorHasForm(l, LocatorForm::FourOrSix), c.fourOrSix) << c.loc;
        EXPECT_EQ(locatorHasForm(l, LocatorForm::Four), c.four) << c.loc;
        EXPECT_EQ(locatorHasForm(l, LocatorForm::Six), c.six) << c.loc;
        EXPECT_EQ(locatorHasForm(l, LocatorForm::AtLeastFour), c.atLeastFour) << c.loc;
        EXPECT_EQ(squareOf(l), QString::fromLatin1(c.square)) << c.loc;
    }
}

TEST(Predicates, DistancesAndTheirSteps)
{
    // Equal locators are 0 km and 1 point, also where the cosine rounds past 1.
    for (const char *loc : {"JO62QM", "FN31PR", "QF56OD", "JJ00AA"}) {
        // The arc cosine of a value above 1 is not a number, so the cosine has to be limited
        // before the distance is taken from it.
        EXPECT_EQ(sphericalKm(QString::fromLatin1(loc), QString::fromLatin1(loc)), 0) << loc;
        EXPECT_EQ(distancePoints(QString::fromLatin1(loc), QString::fromLatin1(loc)), 1) << loc;
    }
    EXPECT_EQ(sphericalKm(QStringLiteral("IO91WM"), QStringLiteral("JO62QM")), 929);
    // One point for each kilometre on top of a base of 1: 929 + 1.
    EXPECT_EQ(distancePoints(QStringLiteral("IO91WM"), QStringLiteral("JO62QM")), 930);
    // The ellipsoid for the distance contests, within half a percent of the sphere.
    EXPECT_NEAR(geodesicKm(QStringLiteral("IO91WM"), QStringLiteral("JO62QM")), 929.0, 929 * 0.006);
    // "XX" lies beyond the last field letter, R. An unusable locator gives exactly 0 and not an
    // error value.
    EXPECT_EQ(geodesicKm(QStringLiteral("XX99"), QStringLiteral("JO62QM")), 0.0);

    // The step forms at their edges.
    const DistanceSteps floor500{500, false, 1, 0};
    const DistanceSteps ceil500{500, true, 1, 0};
    const DistanceSteps per3000{3000, false, 0, 0};
    const DistanceSteps capped{500, false, 1, 10};
    // A negative distance and NaN score like 0 km, so bad input earns the base points and nothing
    // more.
    struct Case {
        double km;
        qint64 floor500, ceil500, per3000, capped;
    } cases[] = {
        {0, 1, 1, 0, 1},       {499, 1, 2, 0, 1},     {500, 2, 2, 0, 2},      {501, 2, 3, 0, 2},
        {2999, 6, 7, 0, 6},    {3000, 7, 7, 1, 7},    {9000, 19, 19, 3, 10},  {-5, 1, 1, 0, 1},
        {std::numeric_limits<double>::quiet_NaN(), 1, 1, 0, 1},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(stepPoints(c.km, floor500), c.floor500) << c.km;
        EXPECT_EQ(stepPoints(c.km, ceil500), c.ceil500) << c.km;
        EXPECT_EQ(stepPoints(c.km, per3000), c.per3000) << c.km;
        EXPECT_EQ(stepPoints(c.km, capped), c.capped) << c.km;
    }
    // Runs a computed distance through the steps: 929 km holds one full step of 500, so 1 + 1 = 2.
    EXPECT_EQ(stepPoints(double(sphericalKm(QStringLiteral("IO91WM"), QStringLiteral("JO62QM"))), floor500), 2);
}

namespace {

// Knows just the calls used by the test below and answers everything else with an empty or zero
// result, so no country data is needed.
class PredicatesFakeResolver final : public CountryResolver {
public:
    tvk::reference::CountryClass getDXCC(const QString &, const QDateTime &) const override { return {}; }
    tvk::reference::CountryClass adifToCountry(qint64) const override { return {}; }
    int getCallArea(const QString &call) const override { return call == QLatin1String("YV5AAA") ? 5 : 0; }
    QString getWaeCountry(const QString &call, bool withIg9, bool) const override
    {
        if (call == QLatin1String("IT9ABC"))
            return QStringLiteral("IT9");
        // The one answer that depends on the flag, which lets the test see whether the caller's
        // choice is passed on.
        if (call == QLatin1String("IG9ABC") && withIg9)
            return QStringLiteral("IG9");
        // An empty text means that there is no separate country for the call, and waeOrEntity then
        // returns the entity it was given.
        return QLatin1String("");
    }
};

} // namespace

TEST(Predicates, AdaptorsOverTheOwners)
{
    EXPECT_EQ(wpxPrefix(QStringLiteral("DL1ABC")), QStringLiteral("DL1"));
    EXPECT_EQ(wpxPrefix(QStringLiteral("DL1ABC"), 2), QStringLiteral("DL1"));
    // An empty call stays empty even with the second argument set, so no prefix is made up.
    EXPECT_TRUE(wpxPrefix(QString(), 2).isEmpty());
    const PredicatesFakeResolver resolver;
    EXPECT_EQ(callAreaOf(resolver, QStringLiteral("YV5AAA")), 5);
    EXPECT_EQ(waeOrEntity(resolver, QStringLiteral("IT9ABC"), QStringLiteral("I"), false, true), QStringLiteral("IT9"));
    // With the flag off the resolver finds nothing for IG9ABC and the given "I" is returned. With
    // it on, the same call gives "IG9".
    EXPECT_EQ(waeOrEntity(resolver, QStringLiteral("IG9ABC"), QStringLiteral("I"), false, true), QStringLiteral("I"));
    EXPECT_EQ(waeOrEntity(resolver, QStringLiteral("IG9ABC"), QStringLiteral("I"), true, true), QStringLiteral("IG9"));
}
