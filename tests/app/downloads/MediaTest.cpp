// Attachments in the file logbook's "data" table.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "logbook/LogModel.h"
#include "logbook/LogbookFile.h"
#include "logbook/Media.h"
#include "support/TestSupport.h"

using namespace tvk;

// The same attachment list is read back after each step, so the indexes into all follow the order
// of the saves above.
TEST(Media, AttachListReadAndDelete)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("media.tavl");
    ASSERT_TRUE(logbook::LogbookFile::createNewLogbook(path, nullptr));
    logbook::LogModel log(path);
    logbook::LogMedia media(log);

    // The length is given because the constructor would otherwise stop at the zero byte inside: 4
    // + 8 + 1 + 6 bytes are 19, and the literal's closing zero is the 20th.
    const QByteArray jpeg("\xFF\xD8\xFF\xE0 binary \0 bytes", 20);
    EXPECT_TRUE(media.saveData(jpeg, "image/jpeg", "card.jpg", "DL1ABC"));
    EXPECT_TRUE(media.saveData(jpeg, "image/jpeg", "card.jpg", "DL1ABC"));  // the same file twice: two attachments
    EXPECT_TRUE(media.saveData(QByteArray(), "text/plain", "empty.txt", "W1AW"));
    EXPECT_TRUE(media.saveData(QByteArray(""), "text/plain", "O'Neill \"x\".txt", "G4ABC"));

    const auto all = media.getAllMedia();
    ASSERT_EQ(all.size(), 4);
    EXPECT_EQ(all[0].callsign, "DL1ABC");
    EXPECT_EQ(all[0].fileName, "card.jpg");
    EXPECT_EQ(all[0].mimeType, "image/jpeg");
    EXPECT_EQ(all[0].dateTime.size(), 19);
    EXPECT_NE(all[0].rowId, all[1].rowId);
    EXPECT_EQ(all[3].fileName, "O'Neill \"x\".txt");
    for (const auto &m : all)
        EXPECT_FALSE(m.mediaData.has_value());  // lists carry no bytes

    EXPECT_EQ(media.getMediaDataForId(all[0].rowId, {}), jpeg);
    const auto empty = media.getMediaDataForId(all[2].rowId, {});
    ASSERT_TRUE(empty.has_value());  // zero bytes, not none
    EXPECT_TRUE(empty->isEmpty());
    EXPECT_FALSE(media.getMediaDataForId(999999, {}).has_value());

    media.deleteMediaWithId(all[1].rowId, {});
    // Polling accepts a row that disappears only some time after the delete call.
    EXPECT_TRUE(test::waitUntil([&] { return media.getAllMedia().size() == 3; }));
    // Rows 0 and 1 hold the same bytes and name, so this shows that the delete goes by row id and
    // not by content.
    EXPECT_EQ(media.getMediaDataForId(all[0].rowId, {}), jpeg);
    EXPECT_FALSE(media.getMediaDataForId(all[1].rowId, {}).has_value());
}
