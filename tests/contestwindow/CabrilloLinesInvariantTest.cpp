// Every registered module that writes Cabrillo: its QSO lines split back
// into the fields of its layout, with the frequency, mode, date and time the
// entry robot reads, in time order, each ended CR LF, under a local zone.
#include <gtest/gtest.h>

#include <QTimeZone>


#include "contest/engine/CabrilloWriter.h"
#include "contest/framework/ModuleSignals.h"
#include "contest/modules/ModuleRegistry.h"
#include "contest/modules/core/RuleDrivenModule.h"
#include "contest/store/ContestStoreTestSupport.h"
#include "contestwindow/ContestLoader.h"
#include "contestwindow/LocalZoneForTest.h"

using namespace tvk::contest;

namespace {

class CabrilloLinesEveryModule : public ::testing::Test {
protected:
    tvk::test::LocalZoneForTest zone{"Australia/Adelaide"};  // half-hour offset, date changes
    // Builds a context for each module over the fixture's log, with the start parameter taken from
    // its registry row.
    ModuleContext contextFor(const ModuleRow &row)
    {
        ModuleContext ctx = ContestLoader::programContext(nullptr);
        ctx.store = store;
        // The path is captured by value, so the function does not depend on the fixture object.
        // Each call opens another model on the same log file.
        ctx.freshStore = [path = file.path] { return std::make_shared<C_LogModel>(path); };
        // If the store yields no settings, default ones supply the rows.
        ctx.settings = Settings(Settings::fromStore(*store).value_or(Settings()).rows(), startParameterOf(row.start));
        ctx.clock = [] { return QDateTime(QDate(2026, 3, 28), QTime(23, 50), QTimeZone::utc()); };
        ctx.moduleSignals = std::make_shared<ModuleSignals>([](const QString &, const QVariant &) {});
        return ctx;
    }

    // Five QSOs across the awkward cases: no frequency, a 160 m fraction, a
    // six-digit VHF frequency, and four modes; given newest first.
    static C_QsoList fixture()
    {
        struct Row {
            const char *call, *band, *mode;
            double qrg;
            int minute;
        };
        const Row rows[] = {
            {"QX5EEE", "20m", "CW", 14025.0, 40}, {"QX4DDD", "2m", "FT8", 144174.0, 30},
            {"QX3CCC", "40m", "RTTY", 7045.0, 20}, {"QX2BBB", "160m", "SSB", 1830.4, 10},
            {"QX1AAA", "20m", "CW", 0.0, 0},
        };
        C_QsoList out;
        // The rows run from newest to oldest, so the ids count down from 50 to 46 and the newest
        // QSO keeps the highest one.
        qint64 id = 50;
        for (const Row &r : rows) {
            C_QsoClass q = tvk::test::fullContestQso(QLatin1String(r.call));
            q.rowid = id--;
            q.callsign = QLatin1String(r.call);
            q.band = QLatin1String(r.band);
            q.mode = QLatin1String(r.mode);
            q.qrg = r.qrg;
            q.rstTx = QStringLiteral("599");
            q.rstRx = QStringLiteral("579");
            // Every exchange field gets a value without blanks, because an empty or
            // blank-containing one would upset the token count in the test.
            for (QString *f : {&q.numAllTx, &q.num1Tx, &q.num2Tx, &q.num3Tx, &q.numAllRx, &q.num1Rx, &q.num2Rx,
                               &q.num3Rx})
                *f = QStringLiteral("1234ABC");
            q.locator = QStringLiteral("JO62QM");
            // The minutes run past midnight UTC: 0 gives 23:30 on the 28th, 30 gives 00:00 and 40
            // gives 00:10 on the 29th. In Adelaide all five already fall on the 29th, so a local
            // date shows up in the first three.
            q.dateTime = QDateTime(QDate(2026, 3, 28), QTime(23, 30), QTimeZone::utc()).addSecs(r.minute * 60);
            out << q;
        }
        return out;
    }

    tvk::test::TempContestLog file;
    // Uses file.path, so it must stay declared after file: members are initialised in the order of
    // declaration.
    std::shared_ptr<C_LogModel> store = std::make_shared<C_LogModel>(file.path);
};

TEST_F(CabrilloLinesEveryModule, LinesSplitIntoTheirLayoutsFields)
{
    ModuleRegistry registry;
    registerAllModules(registry);
    const QString myCall = QStringLiteral("QX9ABC/QX1ABCD");  // 14 characters
    const C_QsoList qsos = fixture();
    int checked = 0;
    for (const ModuleRow &row : registry.rows()) {
        if (!registry.hasCreator(row.className))
            continue;
        const ModuleRegistry::Creation made = registry.create(row, contextFor(row));
        if (!made.built || !made.module->canExportCabrillo())
            continue;
        const std::string name = row.displayName.toStdString();
        const QString text = made.module->makeCabrilloFromQsos(qsos, myCall);
        ASSERT_TRUE(text.endsWith(QStringLiteral("\r\n"))) << name;
        QStringList lines = text.split(QStringLiteral("\r\n"));
        // Splitting at the final CR LF leaves one empty element. The check above makes sure that
        // this is what gets removed, not a QSO line.
        lines.removeLast();
        // Has to stop the test on a mismatch, since the loop below uses the line number to index
        // the QSOs.
        ASSERT_EQ(lines.size(), qsos.size()) << name;
        // Only rule-driven modules can be asked for a layout. For the others the checks end after
        // line form, date, time, order and callsign.
        const auto *ruled = dynamic_cast<const RuleDrivenModule *>(made.module.get());
        std::optional<engine::CabrilloSpec> layout;
        if (ruled)
            if (const ContestRules r = ruled->rules(); r.cabrillo.isSet())
                layout = *r.cabrillo;
        QString previousStamp;
        for (int i = 0; i < lines.size(); ++i) {
            const QString &line = lines[i];
            EXPECT_FALSE(line.contains(QLatin1Char('\r')) || line.contains(QLatin1Char('\n'))) << name;
            ASSERT_TRUE(line.startsWith(QLatin1String("QSO:"))) << name << ": " << line.toStdString();
            // Some layouts put a six-digit frequency right after the tag.
            QStringList t = (QStringLiteral("QSO: ") + line.mid(4)).split(QLatin1Char(' '), Qt::SkipEmptyParts);
            const C_QsoClass &q = qsos[qsos.size() - 1 - i];  // oldest first
            // The date is the anchor for the other columns, because the number of tokens before it
            // can vary with the frequency.
            const int dateAt = int(t.indexOf(q.dateTime.toUTC().toString(QStringLiteral("yyyy-MM-dd"))));
            // Below 2 there would be no token between tag and date, and the length dateAt - 2
            // passed to mid further down would turn negative.
            ASSERT_GE(dateAt, 2) << name << ": no UTC date in " << line.toStdString();
            EXPECT_EQ(t.value(dateAt + 1), q.dateTime.toUTC().toString(QStringLiteral("HHmm")))
                << name << ": " << line.toStdString();
            const QString stamp = t.value(dateAt) + t.value(dateAt + 1);
            // Date and time have fixed widths, so text order is time order. The date must be part
            // of the stamp, as 0000 on the 29th would otherwise sort before 2350 on the 28th.
            EXPECT_LE(previousStamp, stamp) << name << ": lines out of time order";
            previousStamp = stamp;
            EXPECT_TRUE(t.contains(q.callsign)) << name << ": " << line.toStdString();
            if (!layout)
                continue;
            const QString mode = engine::cabrilloModeCode(*layout, q.mode).trimmed();
            EXPECT_EQ(t.value(dateAt - 1), mode) << name << ": " << line.toStdString();
            // Compared as a token list, so padding does not matter and a layout may write any
            // number of tokens. The band goes in as well, since the oldest QSO has no frequency.
            const QStringList freq =
                engine::cabrilloFrequency(layout->frequency, q.qrg, q.band).split(QLatin1Char(' '), Qt::SkipEmptyParts);
            EXPECT_EQ(t.mid(1, dateAt - 2), freq) << name << ": " << line.toStdString();
            // After the time: one blank-separated token per field of the layout
            // (a literal blank is only a spacer).
            qsizetype valued = 0;
            for (const engine::CabField &f : layout->fields)
                valued += !(f.source == engine::CabSource::Literal && f.filler.trimmed().isEmpty());
            // Tag, frequency, mode, date and time come to dateAt + 2 tokens: with a one-token
            // frequency dateAt is 3, and the exchange starts at index 5.
            EXPECT_EQ(t.size() - (dateAt + 2), valued) << name << ": " << line.toStdString();
            // The full 14-character call is expected only where the layout sets no cut length.
            for (const engine::CabField &f : layout->fields)
                if (f.source == engine::CabSource::OwnCall && f.cutTo == 0) {
                    EXPECT_TRUE(t.contains(myCall)) << name << ": " << line.toStdString();
                }
        }
        ++checked;
    }
    // Without this the test would pass even if every module had been skipped.
    EXPECT_GT(checked, 0);
}

} // namespace
