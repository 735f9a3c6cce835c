#include "common/MyFunctions.h"

#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QMutexLocker>
#include <QSaveFile>

#include "common/BandPlanDefaults.h"
#include "common/MyCommonFucs.h"
#include "common/MyFunctionsSpotState.h"
#include "platform/AppFolder.h"
#include "platform/AtomicFile.h"
#include "platform/Queues.h"

// Outside any namespace, as the resource macro requires.
static void initCommonResources()
{
    Q_INIT_RESOURCE(common_resources);
}

namespace tvk::common {

Q_LOGGING_CATEGORY(lcMyFunctions, "tavrikon.common.myfunctions")

namespace {

const QString kModesFileName = QStringLiteral("Modes&Submodes.txt");
const QString kModesResource = QStringLiteral(":/Modes&Submodes.txt");

struct FixedRange {
    double low, high;
    int band;
};

// Fixed bands outside the user's plan, in kHz: what any region allocates
// (60 m as wide as national allocations reach, 4 m from 69.9 MHz).
constexpr FixedRange k60m = {5250, 5450, 20};
constexpr FixedRange kFixedKHz[] = {
    {69900, 70500, 21}, {220000, 225000, 22}, {135, 138, 23}, {472, 479, 24}, {40650, 40750, 25}};
// Microwave bands, in MHz (9 cm and 6 cm as wide as Regions 2 and 3 have them).
constexpr FixedRange kFixedMHz[] = {{902, 928, 13},    {1240, 1300, 14},   {2300, 2450, 15},   {3300, 3500, 16},
                                    {5650, 5925, 17},  {10000, 10500, 18}, {24000, 24250, 19}};

// Copies the shipped table into the data folder, so that the user can edit it.
void installModesFile(const QString &folder)
{
    if (folder.isEmpty() || !QFile::exists(kModesResource)) {
        qCWarning(lcMyFunctions) << "Can't coppy Modes&Submodes.txt";
        return;
    }
    QFile in(kModesResource);
    QSaveFile out(folder + u'/' + kModesFileName);
    if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly) || out.write(in.readAll()) < 0
        || !platform::commitSaveFile(out))
        qCWarning(lcMyFunctions) << "Can't coppy Modes&Submodes.txt";
}

} // namespace

QString ensureModesFile(const QString &folder)
{
    if (folder.isEmpty())
        return QString();
    const QString path = folder + u'/' + kModesFileName;
    if (!QFileInfo::exists(path)) {
        initCommonResources();
        installModesFile(folder);
    }
    return path;
}

MyFunctions::MyFunctions(platform::UserDefaults *defaults, QObject *parent)
    : QObject(parent)
    , m_defaults(defaults ? *defaults : platform::UserDefaults::standard())
{
    m_qrgObserver = platform::NotificationCenter::defaultCenter().addObserver(
        this, notif::QRGsInPrefsHaveChanged, [this](const QVariant &) { qrgsInPrefsHaveChanged(); });
    initSpots();
}

MyFunctions::~MyFunctions()
{
    platform::NotificationCenter::defaultCenter().removeObserver(m_qrgObserver);
    finishSpots();
}

MyFunctions::BandPlan MyFunctions::bandPlanFromSetting(const QVariantList &qrgs)
{
    BandPlan plan;
    const auto value = [&](qsizetype i) { return qrgs.at(i).toDouble(); };
    if (qrgs.size() >= 48) {
        for (qsizetype row = 0; row < 12; ++row)
            plan.push_back({value(4 * row), value(4 * row + 1), value(4 * row + 2), value(4 * row + 3)});
    }
    if (qrgs.size() == 50)
        plan.push_back({value(48), value(48), value(49), value(49)});
    else
        plan.push_back({5325, 5325, 5425, 5425});
    return plan;
}

void MyFunctions::loadQRGs()
{
    auto plan = std::make_shared<const BandPlan>(bandPlanFromSetting(bandPlanSetting(m_defaults)));
    QMutexLocker g(&m_lock);
    m_allQRGs = std::move(plan);
}

void MyFunctions::qrgsInPrefsHaveChanged()
{
    QMutexLocker g(&m_lock);
    m_allQRGs.reset();
}

std::shared_ptr<const MyFunctions::BandPlan> MyFunctions::allQRGs()
{
    {
        QMutexLocker g(&m_lock);
        if (m_allQRGs)
            return m_allQRGs;
    }
    // A plan of its own: the shared one may be dropped again by a settings
    // change before it could be read back.
    auto plan = std::make_shared<const BandPlan>(bandPlanFromSetting(bandPlanSetting(m_defaults)));
    QMutexLocker g(&m_lock);
    if (!m_allQRGs)
        m_allQRGs = plan;
    return plan;
}

int MyFunctions::qrg2xBand(double kHz)
{
    const auto plan = allQRGs();
    return plan ? bandOfFrequency(*plan, kHz) : bandOfFrequency(BandPlan(), kHz);
}

int MyFunctions::bandOfFrequency(const BandPlan &plan, double kHz)
{
    if (plan.size() >= 12) {
        for (int row = 0; row < 12; ++row) {
            const BandRow &r = plan[size_t(row)];
            if (r[0] <= kHz && r[3] >= kHz)
                return row + 1;
        }
    }
    if (kHz >= k60m.low && kHz <= k60m.high)
        return k60m.band;
    for (const auto &f : kFixedKHz)
        if (kHz >= f.low && kHz <= f.high)
            return f.band;
    const double mHz = kHz / 1000.0;
    for (const auto &f : kFixedMHz)
        if (mHz >= f.low && mHz <= f.high)
            return f.band;
    return 0;
}

QString MyFunctions::qrg2mBand(double kHz)
{
    return MyCommonFucs::xBand2mBand(qrg2xBand(kHz));
}

int MyFunctions::qrg2xMode(double kHz)
{
    // One plan for band and segment: a settings change in between must not mix two.
    const auto plan = allQRGs();
    const int band = plan ? bandOfFrequency(*plan, kHz) : 0;
    if (band < 1 || band > 11 || !plan || plan->size() < size_t(band))
        return 0;
    const BandRow &r = (*plan)[size_t(band - 1)];
    if (kHz < r[1])
        return 1;
    // On 6 m the phone segment lies below the data segment.
    if (band == 10)
        return kHz < r[2] ? 3 : 2;
    return kHz < r[2] ? 2 : 3;
}

QString MyFunctions::qrg2Mode(double kHz)
{
    switch (qrg2xMode(kHz)) {
    case 1:
        return QStringLiteral("CW");
    case 2:
        return QStringLiteral("Data");
    case 3:
        return QStringLiteral("Phone");
    default:
        return QStringLiteral("??");
    }
}

std::shared_ptr<const QList<QStringList>> MyFunctions::opModesWithSubmodes()
{
    QMutexLocker g(&m_lock);
    if (m_opModesWithSubmodes)
        return m_opModesWithSubmodes;
    const QString folder = platform::getApplicationDirectory();
    if (folder.isEmpty())
        return nullptr;  // not loaded: the next call tries again
    const QString path = folder + u'/' + kModesFileName;
    QByteArray bytes;
    bool read = false;
    if (platform::isMainThread() && !QFileInfo::exists(path)) {
        // A first start: the shipped table is read from memory and the file
        // placed on a job, so the window does not wait for its sync.
        initCommonResources();
        QFile in(kModesResource);
        read = in.open(QIODevice::ReadOnly);
        bytes = in.readAll();
        if (read)
            platform::writeFileOnJob(nullptr, path, bytes, [](bool written, const QString &) {
                if (!written)
                    qCWarning(lcMyFunctions) << "Can't coppy Modes&Submodes.txt";
            });
        else
            qCWarning(lcMyFunctions) << "Can't coppy Modes&Submodes.txt";
    } else {
        QFile f(ensureModesFile(folder));
        read = f.open(QIODevice::ReadOnly);
        bytes = f.readAll();
    }
    auto table = std::make_shared<QList<QStringList>>();
    if (read) {
        const QString text = QString::fromUtf8(bytes);
        for (const QString &line : text.split(u'\n')) {
            if (!line.isEmpty())  // the final line break ends the list, it names no mode
                table->append(line.split(u','));
        }
    }
    m_opModesWithSubmodes = std::move(table);
    return m_opModesWithSubmodes;
}

std::optional<QString> MyFunctions::logModeToAdifMode(const QString &mode)
{
    const auto table = opModesWithSubmodes();
    if (!table)
        return std::nullopt;
    for (const QStringList &line : *table)
        if (line.contains(mode))
            return line.first();
    return std::nullopt;
}

QStringList MyFunctions::listedModes()
{
    QStringList out;
    if (const auto table = opModesWithSubmodes())
        for (const QStringList &line : *table)
            for (const QString &m : line)
                if (!m.trimmed().isEmpty())
                    out.append(m.trimmed());
    return out;
}

void MyFunctions::logArchiveError(const QString &message)
{
    qCWarning(lcMyFunctions, "Error: %s", qUtf8Printable(message));
}

} // namespace tvk::common
