#pragma once
// QTC lines for the WAE module tests, written through the store as the QTC
// window will write them.
#include <gtest/gtest.h>

#include "contest/store/C_LogModel.h"
#include "contest/store/QtcClass.h"

namespace tvk::test {

// `count` lines exchanged with `partner` (one a minute from 11:00 on 20 m),
// credited by the store's own rule.
inline void writeWaeQtcLines(contest::C_LogModel &store, const QString &partner, int count, bool sent,
                             const QString &myCall, const QString &mode = QStringLiteral("CW"))
{
    contest::QtcList lines;
    for (int i = 0; i < count; ++i)
        lines << contest::QtcClass{.fromCallsign = partner,
                                   .sqlDateTime = QStringLiteral("2024-03-05 11:%1:00").arg(i, 2, 10, QLatin1Char('0')),
                                   .qtcCall = QStringLiteral("JA%1AA").arg(i),
                                   .qtcTime = QStringLiteral("0900"),
                                   .qtcNumber = QString::number(i + 1),
                                   .seriesNumber = QStringLiteral("1/10"),
                                   .band = QStringLiteral("20m"),
                                   .mode = mode,
                                   .qtcWasSent = sent};
    ASSERT_TRUE(store.saveQtcArray(lines).allStored());
    ASSERT_TRUE(store.updateQtcPointsFor(partner, myCall));
}

} // namespace tvk::test
