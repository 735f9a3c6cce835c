// Colour and memory lists kept as keyed archives in the user defaults.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "common/MyFunctions.h"

using tvk::common::MyFunctions;
using tvk::platform::ArchiveDecoder;
using tvk::platform::ArchiveEncoder;
using tvk::platform::UserDefaults;
using namespace Qt::StringLiterals;

namespace {

// Two small record classes standing in for the transceiver memories.
template <const char *Name>
struct Memory : tvk::platform::Archivable {
    // The template argument is the archive class name. Instances with different names have
    // identical fields, so a refusal between them can come only from the name.
    double frequency = 0;
    QString mode;
    QString name;

    static QString archiveClass() { return QString::fromLatin1(Name); }
    QString archiveClassName() const override { return archiveClass(); }
    void encodeWithCoder(ArchiveEncoder &c) const override
    {
        c.encodeDouble(u"frequency"_s, frequency);
        c.encodeString(u"mode"_s, mode);
        c.encodeString(u"name"_s, name);
    }
    // A missing mode or name is read as an empty string, so this never answers nullopt itself.
    // Refusing a damaged archive or a wrong class is left to the code that calls it.
    static std::optional<Memory> initWithCoder(const ArchiveDecoder &d)
    {
        Memory m;
        m.frequency = d.decodeDouble(u"frequency"_s);
        m.mode = d.decodeString(u"mode"_s).value_or(QString());
        m.name = d.decodeString(u"name"_s).value_or(QString());
        return m;
    }
    // Compares frequencies exactly, so a round trip has to give back the same double, not a
    // rounded one.
    bool operator==(const Memory &o) const { return frequency == o.frequency && mode == o.mode && name == o.name; }
};

// A string literal cannot be a template argument, but a named array with static storage can, hence
// these constants.
constexpr char kIcom[] = "TrxMemoryIcom";
constexpr char kIcom2[] = "TrxMemoryIcom_2";
using TrxMemoryIcom = Memory<kIcom>;
using TrxMemoryIcom_2 = Memory<kIcom2>;

template <class T>
T memory(double f, const char *mode, const char *name)
{
    T m;
    m.frequency = f;
    m.mode = QString::fromLatin1(mode);
    m.name = QString::fromLatin1(name);
    return m;
}

// Counts the "Error: ..." lines logged while it lives.
class ErrorLines {
public:
    // Installs a process-wide Qt message handler and starts again from zero. The counter is
    // shared, so a second object alive at the same time would reset the first one's count.
    // Messages are not passed on to the previous handler.
    ErrorLines() { previous = qInstallMessageHandler(&ErrorLines::handler); count() = 0; }
    ~ErrorLines() { qInstallMessageHandler(previous); }
    int lines() const { return count(); }

private:
    // Qt takes a plain function pointer as handler, so there is no object to count in. The count
    // lives in a static that both handler and lines() reach.
    static int &count()
    {
        static int n = 0;
        return n;
    }
    static void handler(QtMsgType, const QMessageLogContext &, const QString &msg)
    {
        if (msg.startsWith(u"Error: "))
            ++count();
    }
    QtMessageHandler previous = nullptr;
};

class Archives : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A failed ASSERT in SetUp keeps the test body from running, so no test works with a
        // missing settings file.
        ASSERT_TRUE(dir.isValid());
        defaults = UserDefaults::atPath(dir.filePath(u"settings.ini"_s));
    }
    // Declared before defaults, so it is destroyed after it: the settings object is gone before
    // its folder is removed.
    QTemporaryDir dir;
    std::unique_ptr<UserDefaults> defaults;
};

} // namespace

TEST_F(Archives, ColourListRoundTrips)
{
    QList<QColor> colours;
    // Odd entries are opaque and even ones half transparent, so a lost alpha shows. Entry 7 is red
    // 0.35, green 0.65, blue 0.5, alpha 1.
    for (int i = 0; i < 20; ++i)
        colours << QColor::fromRgbF(i / 20.0f, 1.0f - i / 20.0f, (i % 3) / 2.0f, i % 2 ? 1.0f : 0.5f);
    MyFunctions::setColorArray(colours, u"DxSpotColorArrayNew"_s, *defaults);
    // The second settings object reads the file, so the values must be written out first.
    defaults->synchronize();
    // Read through a fresh settings object, as after a restart.
    auto reread = UserDefaults::atPath(defaults->filePath());
    const QList<QColor> back = MyFunctions::colorArrayForKey(u"DxSpotColorArrayNew"_s, *reread);
    ASSERT_EQ(back.size(), 20);
    for (int i = 0; i < 20; ++i) {
        // QColor keeps 16 bits per channel, a step of about 0.000015. The tolerance allows for
        // that but not for a loss to 8 bits, a step of about 0.004.
        EXPECT_NEAR(back[i].redF(), colours[i].redF(), 1e-4) << i;
        EXPECT_NEAR(back[i].greenF(), colours[i].greenF(), 1e-4) << i;
        EXPECT_NEAR(back[i].blueF(), colours[i].blueF(), 1e-4) << i;
        EXPECT_NEAR(back[i].alphaF(), colours[i].alphaF(), 1e-4) << i;
    }
}

TEST_F(Archives, EmptyColourListIsStoredNotRemoved)
{
    MyFunctions::setColorArray({}, u"BandMapColorArrayNew"_s, *defaults);
    // An empty list and an absent key both read back as an empty list, so only this check tells
    // stored from removed.
    EXPECT_TRUE(defaults->hasStoredValue(u"BandMapColorArrayNew"_s));
    EXPECT_TRUE(MyFunctions::colorArrayForKey(u"BandMapColorArrayNew"_s, *defaults).isEmpty());
    EXPECT_TRUE(MyFunctions::colorArrayForKey(u"NoSuchKey"_s, *defaults).isEmpty());
}

TEST_F(Archives, DamagedColourEntriesAreLeftOutSilently)
{
    MyFunctions::setColorArray({Qt::red, Qt::green, Qt::blue}, u"C_BandMapColorArray"_s, *defaults);
    QVariantList raw = defaults->arrayForKey(u"C_BandMapColorArray"_s);
    // After both insertions the list is red, damaged bytes, text, green, blue. The reader must
    // drop entries 1 and 2 and keep the others in order.
    raw.insert(1, QByteArray("bplist00 damaged"));
    raw.insert(2, u"not data"_s);
    defaults->setObject(u"C_BandMapColorArray"_s, raw);
    ErrorLines log;
    const auto back = MyFunctions::colorArrayForKey(u"C_BandMapColorArray"_s, *defaults);
    ASSERT_EQ(back.size(), 3);
    EXPECT_EQ(back[0].rgb(), QColor(Qt::red).rgb());
    EXPECT_EQ(back[2].rgb(), QColor(Qt::blue).rgb());
    // Bad colours are skipped without a log line, unlike damaged memory records, which log one
    // each.
    EXPECT_EQ(log.lines(), 0);
    // Not a list at all: empty.
    defaults->setObject(u"C_BandMapColorArray"_s, u"text"_s);
    EXPECT_TRUE(MyFunctions::colorArrayForKey(u"C_BandMapColorArray"_s, *defaults).isEmpty());
}

TEST_F(Archives, SingleColour)
{
    const QColor c = QColor::fromRgbF(0.25f, 0.5f, 0.75f, 0.4f);
    MyFunctions::setColor(c, u"ScopeLineColor"_s, *defaults);
    const auto back = MyFunctions::colorForKey(u"ScopeLineColor"_s, *defaults);
    ASSERT_TRUE(back.has_value());
    EXPECT_NEAR(back->alphaF(), 0.4, 1e-4);
    EXPECT_NEAR(back->blueF(), 0.75, 1e-4);
    EXPECT_FALSE(MyFunctions::colorForKey(u"ScopeFillColor"_s, *defaults).has_value());
    // A key holding a list answers nothing.
    MyFunctions::setColorArray({Qt::red}, u"RozUdaQslBgColor"_s, *defaults);
    EXPECT_FALSE(MyFunctions::colorForKey(u"RozUdaQslBgColor"_s, *defaults).has_value());
    // Data under the key that is no archive also answers nothing instead of some default colour.
    defaults->setData(u"WaterfallColor_0_IQ"_s, QByteArray("garbage"));
    EXPECT_FALSE(MyFunctions::colorForKey(u"WaterfallColor_0_IQ"_s, *defaults).has_value());
}

TEST_F(Archives, MemoryListRoundTripsAndSkipsADamagedEntry)
{
    const std::vector<TrxMemoryIcom> list = {memory<TrxMemoryIcom>(14074.0, "USB-D", "FT8"),
                                             memory<TrxMemoryIcom>(7030.5, "CW", "QRP"),
                                             memory<TrxMemoryIcom>(145500.0, "FM", "Calling")};
    MyFunctions::setIcomTrxMemArray(list, u"TrxMemoriesData"_s, *defaults);
    EXPECT_EQ(MyFunctions::icomTrxMemArrayForKey<TrxMemoryIcom>(u"TrxMemoriesData"_s, *defaults), list);

    QVariantList raw = defaults->arrayForKey(u"TrxMemoriesData"_s);
    ASSERT_EQ(raw.size(), 3);
    QByteArray broken = raw[1].toByteArray();
    // Half an archive is still a byte array, so the entry passes as data and fails only when it is
    // decoded.
    broken.truncate(broken.size() / 2);
    raw[1] = broken;
    defaults->setObject(u"TrxMemoriesData"_s, raw);
    ErrorLines log;
    const auto back = MyFunctions::icomTrxMemArrayForKey<TrxMemoryIcom>(u"TrxMemoriesData"_s, *defaults);
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[0], list[0]);
    // The third memory moves up to index 1: a damaged entry leaves no gap and no blank record.
    EXPECT_EQ(back[1], list[2]);
    EXPECT_EQ(log.lines(), 1);
}

TEST_F(Archives, ForeignRecordClassIsRefused)
{
    const std::vector<TrxMemoryIcom_2> list = {memory<TrxMemoryIcom_2>(50313.0, "USB-D", "6m"),
                                               memory<TrxMemoryIcom_2>(1296200.0, "CW", "23cm")};
    MyFunctions::setIcomTrxMem_2Array(list, u"TrxMemoriesData_9k7new"_s, *defaults);
    EXPECT_EQ(MyFunctions::icomTrxMem_2ArrayForKey<TrxMemoryIcom_2>(u"TrxMemoriesData_9k7new"_s, *defaults), list);
    ErrorLines log;
    // The stored records name TrxMemoryIcom_2 while this reader expects TrxMemoryIcom. Reading
    // them under their own class has just worked, so the data is sound, and each of the two
    // refusals logs one line.
    EXPECT_TRUE(MyFunctions::icomTrxMemArrayForKey<TrxMemoryIcom>(u"TrxMemoriesData_9k7new"_s, *defaults).empty());
    EXPECT_EQ(log.lines(), 2);
}

TEST_F(Archives, EmptyMemoryList)
{
    // The element type is spelled out because the template cannot deduce it from bare braces.
    MyFunctions::setIcomTrxMemArray(std::vector<TrxMemoryIcom>{}, u"TrxMemoriesData_7k3new"_s, *defaults);
    EXPECT_TRUE(defaults->hasStoredValue(u"TrxMemoriesData_7k3new"_s));
    EXPECT_TRUE(MyFunctions::icomTrxMemArrayForKey<TrxMemoryIcom>(u"TrxMemoriesData_7k3new"_s, *defaults).empty());
    // This key was never written; it reads as empty just like the stored empty list.
    EXPECT_TRUE(MyFunctions::icomTrxMemArrayForKey<TrxMemoryIcom>(u"TrxMemoriesData_7610new"_s, *defaults).empty());
}
