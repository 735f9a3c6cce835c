// The contest list of the new-contest dialog and the exchange field's
// layout per contest and own entity.
#include <gtest/gtest.h>

#include <QSet>
#include <QTimeZone>

#include "contest/modules/ModuleRegistry.h"
#include "contestwindow/NewContestList.h"

using namespace tvk::contest;

namespace {

QDateTime localMoment(int y, int mo, int d, int h, int mi, int s)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s), Qt::LocalTime);
}

} // namespace

TEST(NewContestList, TheDateRuleSwapsTheSideEntries)
{
    const QStringList before = newContestEntries(localMoment(2023, 12, 31, 23, 59, 59));
    const QStringList after = newContestEntries(localMoment(2024, 1, 1, 0, 0, 0));
    // Four side entries give way to two single ones: 214 - 4 + 2 = 212.
    EXPECT_EQ(before.size(), 214);
    EXPECT_EQ(after.size(), 212);
    for (const QString &side : newContestSideEntries()) {
        EXPECT_TRUE(before.contains(side)) << side.toStdString();
        EXPECT_FALSE(after.contains(side)) << side.toStdString();
    }
    for (const char *single : {"DARC XMAS Contest", "WAG"}) {
        EXPECT_FALSE(before.contains(QString::fromUtf8(single)));
        EXPECT_TRUE(after.contains(QString::fromUtf8(single)));
    }
    // The side entries stand where the single one stands, DL-side first.
    const qsizetype xmas = after.indexOf(QStringLiteral("DARC XMAS Contest"));
    // The entries ahead are the same in both lists, so the position found in one holds in the
    // other.
    EXPECT_EQ(before.mid(xmas, 2), (QStringList{"DARC XMAS Contest DL-side", "DARC XMAS Contest dx-side"}));
    const qsizetype wag = after.indexOf(QStringLiteral("WAG"));
    // The XMAS pair further up takes one place more than the single entry, which moves everything
    // behind it by one; hence wag + 1.
    EXPECT_EQ(before.mid(wag + 1, 2), (QStringList{"WAG DL-side", "WAG dx-side"}));
    // Both ends of the list, and no name twice.
    EXPECT_EQ(after.first(), QStringLiteral("7th Call Area QSO Party"));
    EXPECT_EQ(after.last(), QStringLiteral("Daskovel Contest"));
    EXPECT_EQ(QSet<QString>(after.begin(), after.end()).size(), after.size());
}

TEST(NewContestList, TheChangeIsReadInTheProcessZone)
{
    // 2024-01-01 00:30 in Berlin is still 2023 in UTC: the list already
    // shows the single entries when the process runs on Berlin time.
    const QByteArray oldTz = qgetenv("TZ");
    qputenv("TZ", "Europe/Berlin");
    // The C library keeps its own copy of the zone, so tzset() must follow each change of TZ.
    tzset();
    const QDateTime berlin = QDateTime(QDate(2024, 1, 1), QTime(0, 30), QTimeZone("Europe/Berlin"));
    EXPECT_EQ(newContestEntries(berlin).size(), 212);
    // One hour earlier it is 23:30 on 31 December in Berlin, so the side entries are back. These
    // checks are EXPECTs, so the zone is restored below even if one fails.
    EXPECT_EQ(newContestEntries(berlin.addSecs(-3600)).size(), 214);
    // A null value means that TZ was not set; it is removed again, since an empty TZ is not the
    // same as none.
    if (oldTz.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", oldTz);
    tzset();
}

TEST(NewContestList, NamesNeedingCareAreByteExact)
{
    const QStringList names = newContestEntries(localMoment(2025, 6, 1, 12, 0, 0));
    // Two of the names have two spaces after "MW" and the one for Juni has a single space; tidying
    // the spaces or replacing the curly apostrophe would give a name the list does not contain.
    for (const char *name : {"Hawai\u2019i QSO Party", "DARC VHF-, UHF-, MW  M\u00e4rz", "DARC VHF-, UHF-, MW  Mai",
                             "DARC VHF-, UHF-, MW Juni", "JARTS WW RTTY CONTEST", "HSW Aktivit\u00e4tswettbewerb",
                             "M\u00e9xico RTTY International Contest", "K\u00f6ln-Aachen-Herbstcontest"})
        EXPECT_TRUE(names.contains(QString::fromUtf8(name))) << name;
}

// Invariant: the contest window can make the module of every name the
// dialog offers, on either side of the date rule.
TEST(NewContestList, EveryOfferedNameIsARegistryRow)
{
    ModuleRegistry registry;
    QStringList offered{kDxPeditionName, kGeneralContestName};
    // June 2025 is after the date rule, so this list has only the single entries; the side entries
    // are added to cover the older list too.
    offered << newContestEntries(localMoment(2025, 6, 1, 12, 0, 0)) << newContestSideEntries();
    for (const QString &name : offered)
        EXPECT_NE(registry.rowForName(name), nullptr) << name.toStdString();
}

TEST(ExchangeLayout, EveryOfferedNameHasALayoutAndEachOnlyOnce)
{
    QStringList offered{kDxPeditionName, kGeneralContestName};
    offered << newContestEntries(localMoment(2025, 6, 1, 12, 0, 0)) << newContestSideEntries();
    for (const QString &name : offered)
        EXPECT_TRUE(exchangeLayoutFor(name, QString()).has_value()) << name.toStdString();
    const QStringList known = exchangeLayoutNames();
    EXPECT_EQ(QSet<QString>(known.begin(), known.end()).size(), known.size());
    // Equal sets work both ways: no offered name lacks a layout, and no layout stands for a name
    // that is not offered.
    EXPECT_EQ(QSet<QString>(known.begin(), known.end()), QSet<QString>(offered.begin(), offered.end()));
    // An unknown contest gives no layout at all, which differs from a layout that hides the field.
    EXPECT_FALSE(exchangeLayoutFor(QStringLiteral("No Such Contest"), QStringLiteral("DL")).has_value());
}

TEST(ExchangeLayout, CasesOfTheTable)
{
    const auto shown = [](const char *placeholder, bool localised = false) {
        ExchangeLayout l;
        l.shown = true;
        l.placeholder = QString::fromUtf8(placeholder);
        l.placeholderLocalised = localised;
        return l;
    };
    const ExchangeLayout hiddenKept;  // hidden, placeholder left as it was
    ExchangeLayout hiddenEmptied;
    // Also hidden, but the placeholder is assigned an empty text and so cleared, not left as in
    // the default layout above.
    hiddenEmptied.placeholder = QString();
    ExchangeLayout general = shown("");
    general.serialShown = true;

    struct Case {
        const char *contest;
        const char *entity;
        ExchangeLayout expected;
    };
    // Contests depend on the entity in different ways. "WAG" shows the field for DL and hides it
    // for OE, while "WAG DL-side" shows it for OE too, as the side is already in the name. The
    // code must match as a whole: ON gets the UBA Section, ONX nothing. KH6 counts as a state for
    // Colorado and Wisconsin but as DX for the 7th Call Area. An empty entity is valid input and
    // still gets a layout.
    const Case cases[] = {
        {"General Contest", "", general},
        {"Dx-Pedition", "DL", hiddenKept},
        {"CQ WPX CW/SSB", "K", hiddenKept},
        {"SAC SSB dx-side", "SM", hiddenKept},
        {"Texas QSO Party", "", shown("County, State or dxcc")},
        {"WAG", "DL", shown("DOK or 'NM'", true)},
        {"WAG", "OE", hiddenEmptied},
        {"WAG DL-side", "OE", shown("DOK or 'NM'", true)},
        {"DARC 10m Contest", "OE", hiddenKept},
        {"DARC 10m Contest", "DL", shown("DOK or 'NM'", true)},
        {"Schwaben Contest", "DL", shown("DOK or Empty", true)},
        {"URE EA RTTY Contest", "EA8", shown("Province")},
        {"URE EA RTTY Contest", "F", hiddenKept},
        {"UBA ON Contest", "ON", shown("UBA Section")},
        {"UBA ON Contest", "ONX", hiddenKept},
        {"KCJ Contest", "JA", shown("District")},
        {"KCJ Contest", "JD1", shown("Continent")},
        {"KCJ Contest", "", shown("Continent")},
        {"Colorado QSO Party", "KH6", shown("Name + County(CO) or State")},
        {"Colorado QSO Party", "", shown("Name + DXCC")},
        {"7th Call Area QSO Party", "KH6", shown("DX")},
        {"Wisconsin QSO Party", "KH6", shown("County or State/Prov.")},
        {"The Frisian Eleven Cities Contest", "", shown("DX")},
        {"A.R.I. International DX Contest", "IT9", shown("Province")},
        {"A.R.I. International DX Contest", "", hiddenKept},
        {"Hawai\u2019i QSO Party", "", shown("County/State/Prov. or DX")},
        {"M\u00e9xico RTTY International Contest", "XE1", shown("XE State")},
        {"AGCW QRP-QRP Contest", "", shown("A or B")},
        // Entity codes of both country files; Asiatic Russia sends its oblast too.
        {"Russian DX Contest", "UA9", shown("Oblast")},
        {"Russian DX Contest", "UN", hiddenKept},
        {"New Jersey QSO Party", "KL", shown("County or State/Prov.")},
        {"YU DX Contest", "YU", shown("County")},
        {"A.R.I. International DX Contest", "IS", shown("Province")},
    };
    for (const Case &c : cases) {
        const auto got = exchangeLayoutFor(QString::fromUtf8(c.contest), QString::fromUtf8(c.entity));
        // An ASSERT, because *got must not be read when there is no layout.
        ASSERT_TRUE(got.has_value()) << c.contest;
        EXPECT_EQ(*got, c.expected) << c.contest << " with " << c.entity;
    }
}
