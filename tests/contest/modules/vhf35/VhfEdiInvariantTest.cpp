// Every display name of the locator contests that write EDI: a log of
// twenty QSOs on two bands (dupes, a 4-character locator, a lower-case one,
// an excluded country, other modes) gives files whose header totals are
// those the records give, and a warning after the start while the own
// locator is missing.
#include <gtest/gtest.h>

#include "contest/harness/ModuleHarness.h"
#include "contest/modules/ModuleRegistry.h"
#include "contest/modules/core/PresetVhf.h"
#include "contest/modules/vhf35/VhfFixture.h"

using namespace tvk::contest;
using namespace tvk::test;
using namespace tvk::test::vhf35;

namespace {

const QStringList kVhfClasses{"Contest_DARC_VHF",  "Contest_AGCW_VHF_UHF", "Contest_Baltic_VUS_CS",
                              "Contest_RSGB_UKAC", "Contest_Kvartal",      "Contest_Landskampen",
                              "Contest_RSGB_XMAS", "Contest_NAC",          "Contest_Nac_Open_Tuesday",
                              "Contest_GMAC",      "Contest_DAC"};
// The classes whose exchange is the locator alone.
const QStringList kVhfWholeLocatorClasses{"Contest_NAC", "Contest_Nac_Open_Tuesday", "Contest_GMAC", "Contest_DAC"};

const ModuleRegistry &vhfRegistry()
{
    static ModuleRegistry registry;
    static const bool registered = (registerAllModules(registry), true);
    Q_UNUSED(registered);
    return registry;
}

std::vector<const ModuleRow *> vhfRows()
{
    std::vector<const ModuleRow *> out;
    for (const ModuleRow &row : vhfRegistry().rows())
        if (kVhfClasses.contains(row.className))
            out.push_back(&row);
    return out;
}

ModuleFactory vhfRowFactory(const ModuleRow *row)
{
    return [row](const ModuleContext &ctx) {
        ModuleContext c = ctx;
        c.cheat = std::make_shared<VhfGridsStandIn>();
        return vhfRegistry().create(*row, c).module;
    };
}

// The exchange of a QSO as the module reads it (AGCW's has a category,
// some have no serial).
QByteArray vhfExchange(const QString &className, int serial, const char *locator)
{
    if (kVhfWholeLocatorClasses.contains(className))
        return locator;
    const QByteArray n = QByteArray::number(serial).rightJustified(3, '0');
    return className == QLatin1String("Contest_AGCW_VHF_UHF") ? n + "/B/" + locator : n + ' ' + locator;
}

} // namespace

TEST(VhfEdiInvariant, EveryNameWritesTotalsItsRecordsGive)
{
    const std::vector<const ModuleRow *> rows = vhfRows();
    ASSERT_EQ(rows.size(), 21u);
    const char *locators[] = {"JO62QM", "JO40AA", "JO31AC", "JO62AB", "JO31AB", "IO91WM", "JN59AA",
                              "JO01AA", "JO02AA", "IO81AA"};
    for (const ModuleRow *row : rows) {
        SCOPED_TRACE(row->displayName.toStdString());
        const bool agcw = row->className == QLatin1String("Contest_AGCW_VHF_UHF");
        ModuleHarness h(vhfRowFactory(row), vhfStation(row->displayName.toUtf8().constData(), "JO31AB", agcw ? "A" : "JO31AB"));
        Contests &m = h.module();
        ASSERT_TRUE(m.canExportEdi());
        EXPECT_FALSE(m.canExportCabrillo());
        EXPECT_TRUE(m.useGridMap());
        const bool dac = row->className == QLatin1String("Contest_DAC");
        EXPECT_FALSE(m.showAlertAfterStart().has_value() && !agcw && !dac);
        // The module's own first two bands.
        QStringList bands;
        const StatTableSnapshot table = m.arrayStatistic();  // the rows live as long as the snapshot
        for (const QVariantList &r : *table)
            if (r.value(0).toString().endsWith(u':') && r.value(0).toString() != QLatin1String("Total:"))
                bands << r.value(0).toString().chopped(1);
        bands = bands.mid(0, 2);
        if (bands.size() < 2)
            bands << QStringLiteral("70cm");  // a band outside the contest
        std::vector<QByteArray> exchanges;  // kept alive for the records
        for (int i = 0; i < 20; ++i) {
            const QByteArray band = bands.at(i % 2).toLatin1();
            const QByteArray call = QByteArray(i % 7 == 3 ? "EW" : "DL") + QByteArray::number(i % 9) + "AA";
            const char *locator = i == 5 ? "JO62" : i == 11 ? "jo62qm" : locators[i % 10];
            exchanges.push_back(vhfExchange(row->className, i + 1, locator));
            exchanges.push_back(vhfExchange(row->className, i + 1, "JO31AB"));
            exchanges.push_back(band);
            exchanges.push_back(call);
            exchanges.push_back(QByteArray::number(10 + i / 60).rightJustified(2, '0') + ':' +
                                QByteArray::number(i % 60).rightJustified(2, '0'));
            const size_t at = exchanges.size();
            h.save(h.record({.call = exchanges[at - 2].constData(),
                             .band = exchanges[at - 3].constData(),
                             .time = exchanges[at - 1].constData(),
                             .mode = i % 5 == 4 ? "SSB" : i % 6 == 5 ? "RTTY" : "CW",
                             .rx = exchanges[at - 5].constData(),
                             .tx = exchanges[at - 4].constData()}));
        }
        for (const QString &band : bands)
            expectEdiTotalsAgree(m, h.rows(), band, row->className);
    }
}

TEST(VhfEdiInvariant, AMissingOrBrokenOwnLocatorIsWarnedAboutAfterTheStart)
{
    for (const ModuleRow *row : vhfRows()) {
        for (const char *own : {"", "JO31", "jo31ab", "JO31AB1"}) {
            SCOPED_TRACE(row->displayName.toStdString() + " / " + own);
            ModuleHarness h(vhfRowFactory(row), vhfStation(row->displayName.toUtf8().constData(), own, ""));
            const std::optional<Alert> alert = h.module().showAlertAfterStart();
            ASSERT_TRUE(alert.has_value());
            EXPECT_TRUE(alert->informative.endsWith(presets::vhfOwnLocatorAlert().informative));
            EXPECT_TRUE(h.module().implements(Op::ShowAlertAfterStart));
        }
    }
}
