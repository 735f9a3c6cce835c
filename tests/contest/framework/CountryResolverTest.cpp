// The modules' resolver answers from several threads at once as it answers
// from one, and never answers "now" for a QSO without a date.
#include <gtest/gtest.h>

#include <QTimeZone>

#include <thread>
#include <vector>

#include "contest/framework/CountryResolver.h"
#include "contest/store/ContestStoreTestSupport.h"

using namespace tvk::contest;

namespace {

TEST(ContestCountryResolver, ThreadsResolveAsOneThreadDoes)
{
    // One resolver for all threads, since sharing it is what the test is about.
    const DxccCountryResolver resolver;
    const QDateTime date(QDate(2024, 3, 5), QTime(12, 0), QTimeZone::utc());
    const QStringList calls = {QStringLiteral("DL1ABC"), QStringLiteral("K1ABC"), QStringLiteral("JA1XYZ"),
                               QStringLiteral("VK2ABC"), QStringLiteral("G4ABC/P"), QStringLiteral("ZZ9ZZZ")};
    // Filled by this thread before the others start and only read afterwards, so it needs no lock.
    QList<qint64> expected;
    for (const QString &call : calls)
        expected.append(resolver.getDXCC(call, date).adif);
    // Pins one real answer. Without it the comparison below would also pass if every call resolved
    // to nothing.
    EXPECT_EQ(expected.at(0), 230);

    std::vector<std::thread> threads;
    // The threads only count, 4 x 50 x 6 = 1200 lookups in all, and the main thread judges the
    // total once they are joined.
    std::atomic<int> mismatches{0};
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int round = 0; round < 50; ++round)
                for (qsizetype i = 0; i < calls.size(); ++i)
                    if (resolver.getDXCC(calls.at(i), date).adif != expected.at(i))
                        ++mismatches;
        });
    }
    for (auto &t : threads)
        t.join();
    EXPECT_EQ(mismatches, 0);
}

TEST(ContestCountryResolver, AQsoWithoutDateIsNotResolved)
{
    tvk::test::LogLines lines;
    const DxccCountryResolver resolver;
    EXPECT_EQ(resolver.getDXCC(QStringLiteral("DL1ABC"), QDateTime()).adif, 0);
    // One lookup without a date leaves exactly one line in the log.
    EXPECT_EQ(lines.count(QStringLiteral("without a date")), 1);
    // The call area and the WAE country are asked for without a date, so they still get an answer.
    EXPECT_EQ(resolver.getCallArea(QStringLiteral("DL1ABC")), 1);
    EXPECT_EQ(resolver.getWaeCountry(QStringLiteral("IT9ABC"), false, true), QStringLiteral("IT9"));
}

} // namespace
