// The special export sheet: fixed fields added to every record of an ADIF or
// ADX export, and the values kept between uses.
#include <gtest/gtest.h>

#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>

#include "app/exports/SpecialExport.h"
#include "app/exports/ui/SpecialExportSheet.h"
#include "logbook/DateTVK.h"
#include "platform/UserDefaults.h"
#include "support/TestSupport.h"

using namespace tvk;
using namespace tvk::exports;

namespace {

// The two records differ in the call alone. A count of 2 in the tests below therefore means one
// hit in each record.
logbook::QsoList twoQsos()
{
    logbook::QsoList list;
    for (const char *call : {"OH2AAA", "SM5BBB"}) {
        logbook::QsoClass q;
        q.callsign = QString::fromLatin1(call);
        q.dateTime = QDateTime(QDate(2024, 6, 1), QTime(10, 0), Qt::UTC);
        q.sqlDateTime = logbook::sqlDateTime(q.dateTime);
        q.band = QStringLiteral("40m");
        q.mode = QStringLiteral("SSB");
        q.qrg = 7150;
        list << q;
    }
    return list;
}

// A file that cannot be opened reads as empty, so a count on it gives 0 and the calling check
// fails.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

TEST(SpecialExport, StoredValuesAreUsedOnlyWhenThereAreThirteen)
{
    // The standard defaults are shared by the tests in this process; values left by another one
    // are removed first.
    platform::UserDefaults::standard().removeObject(kSpecialExportDefaultsKey);
    auto &d = platform::UserDefaults::standard();
    // Two entries are not a full set of rows, so loading treats the list as if nothing were
    // stored.
    d.setObject(kSpecialExportDefaultsKey, QStringList{"a", "b"});
    EXPECT_TRUE(loadExportDefaults(d).isEmpty());
    saveExportDefaults(d, QStringList{"WWFF", "OHFF-0001"});
    const QStringList stored = loadExportDefaults(d);
    // Saving fills a short list up with empty strings to kSpecialExportRows. The size is asserted
    // before indexes 1 and 12 are read, as a shorter list would be read past its end.
    ASSERT_EQ(stored.size(), kSpecialExportRows);
    EXPECT_EQ(stored[1], "OHFF-0001");
    EXPECT_TRUE(stored[12].isEmpty());
}

TEST(SpecialExport, FieldsWithAValueGoIntoEveryRecord)
{
    // Names and values belong together by index. MY_SIG_INFO has an empty value and must be left
    // out altogether, not written as an empty field.
    const QStringList names{"MY_SIG", "MY_SIG_INFO", "MY_WWFF_REF"};
    const QStringList values{"WWFF", "", "OHFF-0001"};
    const QString adi = QString::fromUtf8(makeSpecialExport(twoQsos(), names, values, false));
    // The number in an ADIF tag is the length of the value: 4 for WWFF, 9 for OHFF-0001.
    EXPECT_EQ(adi.count("<MY_SIG:4>WWFF", Qt::CaseInsensitive), 2) << adi.toStdString();
    EXPECT_EQ(adi.count("<MY_WWFF_REF:9>OHFF-0001", Qt::CaseInsensitive), 2);
    EXPECT_FALSE(adi.contains("MY_SIG_INFO", Qt::CaseInsensitive));
    // The last argument picks the format, here ADX, where the fields are XML elements without a
    // length.
    const QByteArray adx = makeSpecialExport(twoQsos(), names, values, true);
    EXPECT_EQ(adx.count("<MY_WWFF_REF>OHFF-0001</MY_WWFF_REF>"), 2) << adx.constData();
}

TEST(SpecialExport, SheetSavesTheFileAndKeepsTheLastValues)
{
    platform::UserDefaults::standard().removeObject(kSpecialExportDefaultsKey);
    QTemporaryDir dir;
    const QString path = dir.filePath("wwff.adi");
    {
        // Each sheet lives in its own block, so what the next one shows can have come only through
        // the stored defaults.
        SpecialExportSheet sheet(twoQsos());
        sheet.loadExportDefaults();
        EXPECT_EQ(sheet.valueFields[0]->text(), "WWFF");  // first use: the sheet's own start values
        sheet.valueFields[2]->setText("OHFF-0002");
        QString revealed;
        // An empty path is given for ADX, so the save succeeds only if the sheet asks for ADIF by
        // default.
        sheet.choosePath = [&](bool adx) { return adx ? QString() : path; };
        sheet.reveal = [&](const QString &p) { revealed = p; };
        sheet.specialExportSavePushed();
        // The write finishes after the save call has returned; the file is complete once reveal is
        // called.
        ASSERT_TRUE(test::waitUntil([&] { return !revealed.isEmpty(); }));
        EXPECT_EQ(revealed, path);
        EXPECT_EQ(readAll(path).count("OHFF-0002"), 2);
    }
    {
        SpecialExportSheet sheet(twoQsos());
        sheet.loadExportDefaults();
        EXPECT_EQ(sheet.valueFields[2]->text(), "OHFF-0002");
        // Cancel stores nothing.
        sheet.valueFields[2]->setText("changed");
        sheet.specialExportCancelPushed();
    }
    // value(2) gives an empty string on a short list, so a lost store fails the comparison without
    // an index error.
    EXPECT_EQ(loadExportDefaults(platform::UserDefaults::standard()).value(2), "OHFF-0002");
    // A failed write is told, and claims nothing, also when the sheet has
    // gone before the disk answered.
    QStringList alerts;
    {
        SpecialExportSheet sheet(twoQsos());
        sheet.choosePath = [&](bool) { return dir.filePath("missing/x.adi"); };
        // The lambda refers to alerts, which is declared outside the block because the call may
        // come after the sheet is destroyed.
        sheet.showAlert = [&](const QString &t, const QString &) { alerts << t; };
        sheet.specialExportSavePushed();
    }
    ASSERT_TRUE(test::waitUntil([&] { return !alerts.isEmpty(); }));
    EXPECT_EQ(alerts, QStringList{"Error while saving file:"});
    EXPECT_FALSE(QFile::exists(dir.filePath("missing/x.adi")));
}
