// The resolver on the country database shipped with the program (built from
// the public country files), checked against those files themselves.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>
#include <QThread>

#include <cstdio>
#include <future>

#include "reference/DXCCModel.h"
#include "reference/ReferenceFiles.h"
#include "RefTestSupport.h"
#include "support/TestSupport.h"

using namespace tvk::reference;

namespace {

class ShippedData : public ::testing::Test {
protected:
    void SetUp() override { tvk::reftest::clearAppFolder(); }
};

struct Case {
    const char *call;
    qint64 adif;
    qint64 cq;
    qint64 itu;  // -1: not checked (the country database keeps no ITU zone per row)
    const char *cont;
    const char *why;
};

// Expected entity, zones and continent as cty.dat / cty.csv give them for the
// call (exact call first, then the longest prefix; a portable prefix or an
// area digit selects the prefix it names).
const Case kCases[] = {
    // plain prefixes
    {"DL1ABC", 230, 14, 28, "Eu", "DL"},
    {"G4ABC", 223, 14, 27, "Eu", "G"},
    {"JA1ABC", 339, 25, 45, "As", "JA"},
    {"PY2ABC", 108, 11, 15, "SA", "PY"},
    {"ZS6ABC", 462, 38, 57, "Af", "ZS"},
    {"4X4ABC", 336, 20, 39, "As", "4X"},
    {"OZ1ABC", 221, 14, 18, "Eu", "OZ"},
    {"HB9ABC", 287, 14, 28, "Eu", "HB"},
    {"HB0ABC", 251, 14, 28, "Eu", "HB0 before HB"},
    {"OH0ABC", 5, 15, 18, "Eu", "OH0 Aland"},
    {"XE1ABC", 50, 6, 10, "NA", "XE"},
    {"KP4ABC", 202, 8, 11, "NA", "KP4"},
    {"KP2ABC", 285, 8, 11, "NA", "KP2"},
    {"VP8ABC", 141, 13, 16, "SA", "VP8"},
    {"CE0ABC", 47, 12, 63, "SA", "CE0 Easter Island"},
    {"5A1A", 436, 34, 38, "Af", "5A"},
    {"BV9PAB", 505, 24, 44, "As", "BV9P"},
    {"EA6ABC", 21, 14, 37, "Eu", "EA6"},
    {"EA9ABC", 32, 33, 37, "Af", "EA9"},
    {"3B9ABC", 207, 39, 53, "Af", "3B9"},
    {"9M6ABC", 46, 28, 54, "Oc", "9M6"},
    {"9M2ABC", 299, 28, 54, "As", "9M"},
    // zones by call area
    {"W1AW", 291, 5, 8, "NA", "W"},
    {"K6ABC", 291, 3, 6, "NA", "K6(3)[6]"},
    {"N0AX", 291, 4, 7, "NA", "N0(4)[7]"},
    {"KC6ABC", 291, 3, 6, "NA", "KC6(3)[6]"},
    {"VE1ABC", 1, 5, 9, "NA", "VE"},
    {"VE3ABC", 1, 4, 4, "NA", "VE3(4)[4]"},
    {"VE7ABC", 1, 3, 2, "NA", "VE7(3)[2]"},
    {"VY0ABC", 1, 2, 4, "NA", "VY0(2)[4]"},
    {"VK2ABC", 150, 30, 59, "Oc", "VK"},
    {"VK6ABC", 150, 29, 58, "Oc", "VK6(29)[58]"},
    {"UA3ABC", 54, 16, 29, "Eu", "U"},
    {"UA9ABC", 15, 17, 30, "As", "UA9"},
    {"BY1ABC", 318, 24, 44, "As", "BY"},
    // portable prefixes and suffixes
    {"DL/W1ABC", 230, 14, 28, "Eu", "DL/ in front"},
    {"F/DL1ABC", 227, 14, 27, "Eu", "F/ in front"},
    {"EA8/DL1ABC", 29, 33, 36, "Af", "EA8/ in front"},
    {"DL1ABC/EA8", 29, 33, 36, "Af", "/EA8 behind"},
    {"KH6/W1ABC", 110, 31, 61, "Oc", "KH6/"},
    {"W1ABC/KH6", 110, 31, 61, "Oc", "/KH6"},
    {"KL7/W1ABC", 6, 1, 1, "NA", "KL"},
    {"HB0/DL1ABC", 251, 14, 28, "Eu", "HB0/"},
    {"GM/DL1ABC", 279, 14, 27, "Eu", "GM/"},
    {"W1ABC/4", 291, 5, 8, "NA", "area 4: W4"},
    {"W1ABC/6", 291, 3, 6, "NA", "area 6: W6(3)[6]"},
    {"W1ABC/P", 291, 5, 8, "NA", "/P dropped"},
    {"DL1ABC/QRP", 230, 14, 28, "Eu", "/QRP dropped"},
    {"G4ABC/M", 223, 14, 27, "Eu", "/M dropped"},
    {"W1ABC/M/P", 291, 5, 8, "NA", "/M/P dropped"},
    {"DL1ABC/P/4", 230, 14, 28, "Eu", "/P dropped, area 4 of Germany"},
    {"VE3ABC/7", 1, 3, 2, "NA", "area 7: VE7"},
    {"VK2ABC/6", 150, 29, 58, "Oc", "area 6: VK6"},
    {"EA5ABC/6", 21, 14, 37, "Eu", "area 6: EA6"},
    {"EA1ABC/8", 29, 33, 36, "Af", "area 8: EA8"},
    {"EA1ABC/9", 32, 33, 37, "Af", "area 9: EA9"},
    {"ZL1ABC/7", 34, 32, 60, "Oc", "area 7: ZL7"},
    {"ZL1ABC/9", 16, 32, 60, "Oc", "area 9: ZL9"},
    {"OH1ABC/0", 5, 15, 18, "Eu", "area 0: OH0"},
    {"3B8ABC/9", 207, 39, 53, "Af", "area 9: 3B9"},
    {"9M2ABC/6", 46, 28, 54, "Oc", "area 6: 9M6"},
    {"9M6ABC/2", 299, 28, 54, "As", "area 2: 9M2"},
    {"UA3ABC/9", 15, 17, 30, "As", "area 9: UA9"},
    // maritime and aeronautical mobile
    {"DL1ABC/MM", 0, 0, 0, "??", "/MM counts for no entity"},
    {"W1ABC/AM", 0, 0, 0, "??", "/AM counts for no entity"},
    {"N2NL/MM", 291, 7, 8, "NA", "=N2NL/MM(7)"},
    {"YL3IZ/MM", 291, 5, 8, "NA", "=YL3IZ/MM"},
    // Guantanamo: only KG4 with a two-letter suffix
    {"KG4AB", 105, 8, 11, "NA", "KG4 + 2 letters"},
    {"KG4AC", 105, 8, 11, "NA", "=KG4AC"},
    {"KG4ABC", 291, 5, 8, "NA", "KG4 + 3 letters is a US call of area 4"},
    // VK9 islands
    {"VK9NS", 189, 32, 60, "Oc", "VK9 (Norfolk)"},
    {"VK9XX", 35, 29, 54, "Oc", "VK9X"},
    {"VK9LAB", 147, 30, 60, "Oc", "VK9L"},
    {"VK9CAB", 38, 29, 54, "Oc", "VK9C"},
    {"VK9WAB", 303, 30, 55, "Oc", "VK9W"},
    {"VK9MAB", 171, 30, 56, "Oc", "VK9M"},
    {"VK9AA", 35, 29, 54, "Oc", "=VK9AA"},
    {"VK9DLX", 147, 30, 60, "Oc", "=VK9DLX"},
    {"VK9DWX", 303, 30, 55, "Oc", "=VK9DWX"},
    {"VK9/LB1GB", 38, 29, 54, "Oc", "=VK9/LB1GB"},
    // Antarctica
    {"KC4AAA", 13, 39, 74, "SA", "=KC4AAA(39)"},
    {"KC4/N1ABC", 13, 13, 74, "SA", "KC4/ calls are Antarctic (as =KC4/W3ASA)"},
    // full-call exceptions
    {"4U1A", 206, 15, 28, "Eu", "=4U1A"},
    {"4U1UN", 289, 5, 8, "NA", "=4U1UN"},
    {"4U1ITU", 117, 14, 28, "Eu", "=4U1ITU"},
    {"3Y0J", 24, 38, 67, "Af", "=3Y0J"},
    {"3D2CR", 489, 32, 56, "Oc", "=3D2CR"},
    {"TX5C", 36, 7, 10, "NA", "=TX5C"},
    {"GB3LER/B", 279, 14, 27, "Eu", "=GB3LER/B"},
    {"GM0GFL/P", 279, 14, 27, "Eu", "=GM0GFL/P"},
    {"R25EMW", 54, 17, -1, "Eu", "=R25EMW(17)[19]"},
    {"JW/LB2PG", 259, 40, 18, "Eu", "=JW/LB2PG"},
    // WAE-only parts of entities
    {"IT9ABC", 248, 15, 28, "Eu", "IT9"},
    {"IG9ABC", 248, 33, 37, "Af", "IG9"},
    {"TA1ABC", 390, 20, 39, "Eu", "TA1"},
    // entity codes typed as calls
    {"FO/A", 508, 32, 63, "Oc", "FO/a Austral"},
    {"VP8/G", 235, 13, 73, "SA", "VP8/g South Georgia"},
    {"BV9", 505, 24, 44, "As", "BV9P Pratas"},
    // lower case and stray punctuation
    {"dl1abc", 230, 14, 28, "Eu", "lower case"},
    {"w1abc/6", 291, 3, 6, "NA", "lower case"},
    {" DL1ABC. ", 230, 14, 28, "Eu", "blank and full stop"},
    {"DL1ABC;", 230, 14, 28, "Eu", "semicolon"},
    {",W1AW:", 291, 5, 8, "NA", "comma and colon"},
    {"...", 0, 0, 0, "??", "separators only"},
    {"", 0, 0, 0, "??", "empty"},
};

} // namespace

TEST_F(ShippedData, RealCallsResolveAsTheCountryFilesSay)
{
    DXCCModel m;
    for (const Case &k : kCases) {
        SCOPED_TRACE(std::string(k.call) + " (" + k.why + ")");
        const CountryClass c = m.getDXCC(QString::fromLatin1(k.call));
        EXPECT_EQ(c.adif, k.adif);
        EXPECT_EQ(c.cq, k.cq);
        if (k.itu >= 0) {
            EXPECT_EQ(c.itu, k.itu);
        }
        EXPECT_EQ(c.cnt, QString::fromLatin1(k.cont));
        // The same answer again, now from the cache.
        EXPECT_EQ(m.getDXCC(QString::fromLatin1(k.call)).adif, k.adif);
    }
}

TEST_F(ShippedData, FreshMachineGetsTheShippedCopies)
{
    ASSERT_FALSE(QFile::exists(tvk::reftest::appFile(kCountryDbName)));
    DXCCModel m;
    EXPECT_TRUE(QFile::exists(tvk::reftest::appFile(kCountryDbName)));
    EXPECT_TRUE(QFile::exists(tvk::reftest::appFile(kIslandsDbName)));
    EXPECT_TRUE(m.checkCorrectClDbVersion(3));
    EXPECT_EQ(m.getDXCC("OE1ABC").adif, 206);
    // Every entity of the files carries its ITU zone.
    for (const CountryClass &c : m.getAllDXCCs())
        if (c.adif > 0) {
            EXPECT_GT(m.getItuForDxccAdif(c.adif), 0) << c.dxcc.toStdString();
        }
    EXPECT_TRUE(QFile::exists(placeScpDatabase()));
}

// At start the files are placed and the country index loaded by a job of
// their own: a resolver made on the main thread meanwhile places nothing,
// and its first resolve uses what the job placed.
TEST_F(ShippedData, TheStartsJobPlacesTheFilesNotTheMainThread)
{
    ASSERT_FALSE(QFile::exists(tvk::reftest::appFile(kCountryDbName)));
    std::promise<void> go;
    std::shared_future<void> released = go.get_future().share();
    DXCCModel::prepareInBackground([released] { released.wait(); });
    {
        DXCCModel onMain;
        EXPECT_FALSE(QFile::exists(tvk::reftest::appFile(kCountryDbName))) << "placed beside the job";
        EXPECT_FALSE(QFile::exists(tvk::reftest::appFile(kIslandsDbName))) << "placed beside the job";
        go.set_value();
        EXPECT_EQ(onMain.getDXCC("OE1ABC").adif, 206);
    }
    DXCCModel::waitForPreparation();
    EXPECT_TRUE(QFile::exists(tvk::reftest::appFile(kCountryDbName)));
    EXPECT_TRUE(QFile::exists(tvk::reftest::appFile(kIslandsDbName)));
}

// What may wait for the start's job goes after it, on the main thread:
// while the job is at work nothing runs and nothing waits; with no job at
// work it runs at once.
TEST_F(ShippedData, WorkAfterTheStartsJobNeitherWaitsNorRunsBeforeIt)
{
    std::promise<void> go;
    std::shared_future<void> released = go.get_future().share();
    DXCCModel::prepareInBackground([released] { released.wait(); });
    QThread *ranOn = nullptr;
    int adif = 0;
    DXCCModel::whenPrepared([&] {
        ranOn = QThread::currentThread();
        DXCCModel onMain;
        adif = int(onMain.getDXCC("OE1ABC").adif);
    });
    QCoreApplication::processEvents();
    EXPECT_EQ(ranOn, nullptr) << "ran before the job was done";
    go.set_value();
    ASSERT_TRUE(tvk::test::waitUntil([&] { return ranOn != nullptr; }));
    EXPECT_EQ(ranOn, QCoreApplication::instance()->thread());
    EXPECT_EQ(adif, 206);

    bool atOnce = false;
    DXCCModel::whenPrepared([&] { atOnce = true; });
    EXPECT_TRUE(atOnce);
}

namespace {

struct CtyEntry {
    QString text;
    bool fullCall = false;
    qint64 adif = 0;
    qint64 cq = 0;
    qint64 itu = 0;
    QString primary;
};

QByteArray readHamradio(const char *name)
{
    QFile f(QStringLiteral(TAVRIKON_HAMRADIO_FILES "/") + QString::fromLatin1(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

std::vector<CtyEntry> readCtyDat()
{
    QHash<QString, qint64> adifOf;
    for (const QByteArray &line : readHamradio("cty.csv").split('\n')) {
        const auto f = line.split(',');
        if (f.size() > 3)
            adifOf.insert(QString::fromLatin1(f[0]), f[2].toLongLong());
    }
    std::vector<CtyEntry> out;
    const QString dat = QString::fromLatin1(readHamradio("cty.dat"));
    static const QRegularExpression cqRe(QStringLiteral("\\((\\d+)\\)")), ituRe(QStringLiteral("\\[(\\d+)\\]"));
    for (const QString &rec : dat.split(QLatin1Char(';'))) {
        const QStringList f = rec.split(QLatin1Char(':'));
        if (f.size() < 9)
            continue;
        const QString primary = f[7].trimmed();
        const qint64 cq = f[1].trimmed().toLongLong(), itu = f[2].trimmed().toLongLong();
        for (QString item : f.mid(8).join(QLatin1Char(':')).split(QLatin1Char(','))) {
            item = item.trimmed();
            if (item.isEmpty())
                continue;
            CtyEntry e;
            e.primary = primary;
            e.adif = adifOf.value(primary);
            e.fullCall = item.startsWith(QLatin1Char('='));
            e.text = item.mid(e.fullCall ? 1 : 0).section(QRegularExpression(QStringLiteral("[\\(\\[<{~]")), 0, 0);
            const auto cm = cqRe.match(item), im = ituRe.match(item);
            e.cq = cm.hasMatch() ? cm.captured(1).toLongLong() : cq;
            e.itu = im.hasMatch() ? im.captured(1).toLongLong() : itu;
            out.push_back(e);
        }
    }
    return out;
}

// Calls the resolver answers by a rule of its own before the tables.
QString ruleFor(const QString &c)
{
    if (c.size() >= 4) {
        const QString head = c.left(3);
        if ((head == QLatin1String("KC6") || head == QLatin1String("KG4")) && c.size() != 5)
            return QStringLiteral("KC6/KG4 rule");
        if (head == QLatin1String("VK9") && c.size() == 6 && QStringLiteral("CLMNWX").contains(c.at(4)))
            return QStringLiteral("VK9 rule");
        if (c.startsWith(QLatin1String("KC4/")))
            return QStringLiteral("KC4/ rule");
    }
    for (const auto &[call, adif] : DXCCModel::builtInExceptions())
        if (call == c)
            return QStringLiteral("built-in entity code");
    return QString();
}

} // namespace

// Every exact call and every prefix cty.dat lists, resolved as a call, gives
// the entity the file names, unless one of the resolver's own rules decides first.
TEST_F(ShippedData, AgreesWithCtyDatOnEveryListedCallAndPrefix)
{
    const auto entries = readCtyDat();
    ASSERT_GT(entries.size(), 20000u);
    DXCCModel m;
    struct Tally {
        int total = 0, adif = 0, cq = 0, itu = 0, explained = 0;
        QMap<QString, int> reasons;
    } calls, prefixes;
    QStringList unexplained;
    // cty.dat's own order: an exact call comes before a prefix of the same text.
    QHash<QString, qint64> exact;
    for (const CtyEntry &e : entries)
        if (e.fullCall && !exact.contains(e.text))
            exact.insert(e.text, e.adif);
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (const CtyEntry &e : entries) {
        Tally &t = e.fullCall ? calls : prefixes;
        ++t.total;
        const CountryClass c = m.getDXCC(e.text, now);
        if (c.adif == e.adif) {
            ++t.adif;
            t.cq += c.cq == e.cq;
            t.itu += c.itu == e.itu;
            continue;
        }
        QString why = ruleFor(e.text);
        if (why.isEmpty() && !e.fullCall && exact.value(e.text, -1) == c.adif)
            why = QStringLiteral("prefix listed again as an exact call of another entity");
        if (!why.isEmpty()) {
            ++t.explained;
            ++t.reasons[why];
        } else {
            unexplained << QStringLiteral("%1 (%2): %3 instead of %4").arg(e.text, e.primary).arg(c.adif).arg(e.adif);
        }
    }
    auto report = [](const char *what, const Tally &t) {
        std::printf("%s: %d listed, entity agrees %d (%.3f%%), explained %d, CQ agrees %d, ITU agrees %d\n", what,
                    t.total, t.adif, 100.0 * t.adif / t.total, t.explained, t.cq, t.itu);
        for (auto it = t.reasons.begin(); it != t.reasons.end(); ++it)
            std::printf("   %s: %d\n", qPrintable(it.key()), it.value());
    };
    report("exact calls", calls);
    report("prefixes", prefixes);
    EXPECT_TRUE(unexplained.isEmpty()) << unexplained.mid(0, 40).join(QLatin1Char('\n')).toStdString();
    // Full-call rows carry their own CQ zone.
    EXPECT_EQ(calls.cq, calls.adif);
}

// The islands database answers the province, state, county and prefecture
// lists of the entry fields from the shipped lists.
TEST_F(ShippedData, IslandsDatabaseHoldsProvincesCountiesAndPrefectures)
{
    DXCCModel m;
    const QStringList italy = m.getProvincesForDxcc("I");
    EXPECT_EQ(italy.size(), 102);
    EXPECT_TRUE(italy.contains("RM - Roma")) << italy.join(", ").toStdString();
    const QStringList sardinia = m.getProvincesForDxcc("IS");
    EXPECT_EQ(sardinia.size(), 9);
    EXPECT_TRUE(sardinia.contains("CA - Cagliari"));
    const QStringList spain = m.getProvincesForDxcc("EA");
    EXPECT_EQ(spain.size(), 47);
    EXPECT_TRUE(spain.contains("M - Madrid"));
    EXPECT_EQ(m.getProvincesForDxcc("EA8").size(), 2);
    const QStringList japan = m.getProvincesForDxcc("JA");
    ASSERT_EQ(japan.size(), 47);
    EXPECT_EQ(japan.first(), "01 - Hokkaido");
    EXPECT_EQ(m.getNameForJaState("10"), "Tokyo");
    EXPECT_EQ(m.getAllJccStates().size(), 47);
    // Prefectures alone: no city to choose, no blank line in the county list.
    EXPECT_EQ(m.getAllJccCountiesForState("10"), QStringList{"??"});
    EXPECT_EQ(m.getAllJccCountiesForState_2("01"), QStringList{"?? - ??"});

    // Counties by the award's rules.
    const QStringList ca = m.getAllCountiesForState("ca");
    EXPECT_EQ(ca.size(), 59);  // "??" and the 58 counties
    EXPECT_EQ(ca.value(1), "CA,Alameda");
    EXPECT_TRUE(ca.contains("CA,Los Angeles"));
    const QStringList va = m.getAllCountiesForState("VA");
    EXPECT_TRUE(va.contains("VA,Fairfax"));
    EXPECT_FALSE(va.contains("VA,Alexandria city"));  // independent cities count for their county
    EXPECT_FALSE(va.contains("VA,Alexandria"));
    EXPECT_TRUE(m.getAllCountiesForState("LA").contains("LA,Orleans"));  // parishes without the word
    EXPECT_TRUE(m.getAllCountiesForState("NV").contains("NV,Carson City"));
    EXPECT_FALSE(m.getAllCountiesForState("MD").contains("MD,Baltimore city"));
    EXPECT_TRUE(m.getAllCountiesForState("MD").contains("MD,Baltimore"));
    EXPECT_EQ(m.getAllCountiesForState("AK"),
              (QStringList{"??", "AK,First Judicial District", "AK,Fourth Judicial District",
                           "AK,Second Judicial District", "AK,Third Judicial District"}));
    const QStringList states = m.getAllStates();
    EXPECT_EQ(states.size(), 50);
    EXPECT_FALSE(states.contains("DC"));
    EXPECT_FALSE(states.contains("PR"));

    // What the shipped file cannot hold.
    EXPECT_TRUE(m.listIsMissing(DXCCModel::OnlineOnlyList::IotaGroups));
    EXPECT_TRUE(m.listIsMissing(DXCCModel::OnlineOnlyList::Doks));
    EXPECT_TRUE(m.listIsMissing(DXCCModel::OnlineOnlyList::JccCities));
    EXPECT_TRUE(DXCCModel::whereToLoad(DXCCModel::OnlineOnlyList::IotaGroups).contains("IOTA.db"));
}

// Zones of a single entity with a two-letter code keep it in the zone lists.
TEST_F(ShippedData, ZoneListsNameEveryZonesEntities)
{
    DXCCModel m;
    const QStringList itu = m.getItuCountryArray();
    ASSERT_EQ(itu.size(), 75);
    EXPECT_EQ(itu[4], "OX");   // Greenland
    EXPECT_EQ(itu[16], "TF");  // Iceland
    EXPECT_EQ(itu[18], "UA, UA1, UA9");
    EXPECT_EQ(itu[21], "UA0");  // fixed prefixes alone
    const QStringList cq = m.getCqCountryArray();
    ASSERT_EQ(cq.size(), 40);
    EXPECT_EQ(cq[2], "VE, K");  // fixed prefixes only
    EXPECT_EQ(cq[22], "UA0, JT");
    EXPECT_EQ(cq[39], "JW, JX, OX, R1FJ, TF");
}
