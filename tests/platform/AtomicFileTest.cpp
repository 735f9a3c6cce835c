// File names chosen in save dialogs get the type's extension.
#include "platform/AtomicFile.h"

#include <gtest/gtest.h>

using namespace tvk::platform;

TEST(FileExtensions, ANameWithoutTheTypesExtensionGetsTheFirst)
{
    EXPECT_EQ(filterExtensions(QStringLiteral("ADIF files (*.adi *.adif)")), (QStringList{"adi", "adif"}));
    EXPECT_EQ(filterExtensions(QStringLiteral("ADX (*.adx)")), QStringList{"adx"});
    EXPECT_TRUE(filterExtensions(QStringLiteral("All files (*)")).isEmpty());
    const QStringList adif = {"adi", "adif"};
    const struct {
        const char *chosen;
        const char *kept;
    } cases[] = {
        {"/home/op/log", "/home/op/log.adi"},        {"/home/op/log.adi", "/home/op/log.adi"},
        {"/home/op/log.ADIF", "/home/op/log.ADIF"},  {"/home/op/log.csv", "/home/op/log.csv.adi"},
        {"/home/op/my.logs/log", "/home/op/my.logs/log.adi"},  // a dot in a folder name is no extension
        {"", ""},                                    // nothing chosen stays nothing
    };
    for (const auto &c : cases)
        EXPECT_EQ(withFileExtension(QString::fromUtf8(c.chosen), adif), QString::fromUtf8(c.kept)) << c.chosen;
    EXPECT_EQ(withFileExtension(QStringLiteral("/tmp/x"), {}), QStringLiteral("/tmp/x"));
}
