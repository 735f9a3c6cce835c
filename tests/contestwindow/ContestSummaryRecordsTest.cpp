// The entry and station summary records and their JSON form.
#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>

#include "contestwindow/ContestSummaryRecords.h"

using namespace tvk::contest;

// Checks how the station and contest records turn into JSON. Values are written under one outer
// key named after the record, and a field without a usable value gets no key, though the outer key
// stays even for an empty record. The second test turns a record into bytes, parses them and
// compares the result with dicdata().
TEST(ContestSummaryRecords, KeysOnlyForValuesAndZonesAsText)
{
    StationInfo only;
    only.call = QStringLiteral("DL1ABC");
    only.cqZone = 14;
    EXPECT_EQ(only.dicdata(), (QJsonObject{{QStringLiteral("StationInfo"),
                                            QJsonObject{{QStringLiteral("Call"), QStringLiteral("DL1ABC")},
                                                        {QStringLiteral("CQZone"), QStringLiteral("14")}}}}));

    StationInfo zero = only;
    // Zero and negative zones are left out like unset ones, so only the call remains.
    zero.cqZone = 0;
    zero.iaruZone = -3;
    EXPECT_EQ(zero.dicdata().value(QStringLiteral("StationInfo")).toObject().keys(), QStringList{QStringLiteral("Call")});

    EXPECT_EQ(ContestInfo().dicdata(), (QJsonObject{{QStringLiteral("ContestInfo"), QJsonObject()}}));

    ContestInfo entry;
    entry.operatorCategory = QStringLiteral("SINGLE-OP");
    entry.operators = QStringLiteral("DL1ABC DL2XYZ");
    entry.timeCategory = QString();  // absent and empty are both left out
    entry.overlayCategory = QLatin1String("");
    EXPECT_EQ(entry.dicdata().value(QStringLiteral("ContestInfo")).toObject(),
              (QJsonObject{{QStringLiteral("OperatorCategory"), QStringLiteral("SINGLE-OP")},
                           {QStringLiteral("Operators"), QStringLiteral("DL1ABC DL2XYZ")}}));
}

TEST(ContestSummaryRecords, JsonIsPrettyUtf8)
{
    StationInfo s;
    // Letters outside ASCII show that the text is written as UTF-8 and not as escape sequences.
    s.call = QStringLiteral("OH2ÄÖ");
    s.addrCity = QStringLiteral("Espoo");
    s.iaruZone = 18;
    const QByteArray json = s.jsonData();
    EXPECT_TRUE(json.contains('\n'));  // pretty-printed
    EXPECT_TRUE(json.contains(QStringLiteral("OH2ÄÖ").toUtf8()));
    const QJsonDocument back = QJsonDocument::fromJson(json);
    // The line breaks must not alter the content, and the zone is still the text 18, not a number,
    // after parsing.
    EXPECT_EQ(back.object(), s.dicdata());
    EXPECT_EQ(back.object().value(QStringLiteral("StationInfo")).toObject().value(QStringLiteral("IARUZone")),
              QStringLiteral("18"));
}
