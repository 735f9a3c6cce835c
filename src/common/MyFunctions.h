#pragma once
// The band-plan helper each window or service owns: frequency to band and
// mode segment from the user's band plan "QRGs", logged mode to ADIF MODE
// through the user-editable "Modes&Submodes.txt", and the colour and memory
// lists kept as keyed archives in the user defaults.

#include <QColor>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <array>
#include <memory>
#include <optional>
#include <vector>

#include "platform/KeyedArchive.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"

namespace tvk::common {

class MyFunctions : public QObject {
public:
    // One band row: lower edge, end of CW, data/phone border, upper edge (kHz).
    using BandRow = std::array<double, 4>;
    using BandPlan = std::vector<BandRow>;

    // `defaults` must outlive the object; nullptr means the standard settings.
    explicit MyFunctions(platform::UserDefaults *defaults = nullptr, QObject *parent = nullptr);
    ~MyFunctions() override;

    // Band number 0 to 25 (0: outside every band).
    int qrg2xBand(double kHz);
    QString qrg2mBand(double kHz);
    // "CW", "Data", "Phone" or "??".
    QString qrg2Mode(double kHz);
    // 1 CW, 2 data, 3 phone, 0 not classified.
    int qrg2xMode(double kHz);
    // ADIF MODE of a logged mode; nothing when no line of the table names it.
    std::optional<QString> logModeToAdifMode(const QString &mode);

    void loadQRGs();
    void qrgsInPrefsHaveChanged();
    // The plan in use (loading it when needed); the band maps build theirs the same way.
    std::shared_ptr<const BandPlan> allQRGs();
    static BandPlan bandPlanFromSetting(const QVariantList &qrgs);

    // --- colours and memory lists in the user defaults -------------------
    static void setColorArray(const QList<QColor> &colors, const QString &key,
                              platform::UserDefaults &defaults = platform::UserDefaults::standard());
    static QList<QColor> colorArrayForKey(const QString &key,
                                          platform::UserDefaults &defaults = platform::UserDefaults::standard());
    static void setColor(const QColor &color, const QString &key,
                         platform::UserDefaults &defaults = platform::UserDefaults::standard());
    static std::optional<QColor> colorForKey(const QString &key,
                                             platform::UserDefaults &defaults = platform::UserDefaults::standard());

    // Memory lists of a record type T: an `Archivable` with
    // `static QString archiveClass()` and
    // `static std::optional<T> initWithCoder(const platform::ArchiveDecoder &)`.
    // Records that do not archive are skipped, entries that do not unarchive
    // as T are left out; both with an "Error: ..." log line.
    template <class T>
    static void setIcomTrxMemArray(const std::vector<T> &records, const QString &key,
                                   platform::UserDefaults &defaults = platform::UserDefaults::standard());
    template <class T>
    static std::vector<T> icomTrxMemArrayForKey(const QString &key,
                                                platform::UserDefaults &defaults = platform::UserDefaults::standard());
    template <class T>
    static void setIcomTrxMem_2Array(const std::vector<T> &records, const QString &key,
                                     platform::UserDefaults &defaults = platform::UserDefaults::standard())
    {
        setIcomTrxMemArray(records, key, defaults);
    }
    template <class T>
    static std::vector<T> icomTrxMem_2ArrayForKey(const QString &key,
                                                  platform::UserDefaults &defaults = platform::UserDefaults::standard())
    {
        return icomTrxMemArrayForKey<T>(key, defaults);
    }

private:
    static void logArchiveError(const QString &message);
    std::shared_ptr<const QList<QStringList>> opModesWithSubmodes();

    platform::UserDefaults &m_defaults;
    QMutex m_lock;  // guards the two shared pointers, not the values they hold
    std::shared_ptr<const BandPlan> m_allQRGs;
    std::shared_ptr<const QList<QStringList>> m_opModesWithSubmodes;
    platform::NotificationCenter::ObserverId m_qrgObserver = 0;
};

template <class T>
void MyFunctions::setIcomTrxMemArray(const std::vector<T> &records, const QString &key,
                                     platform::UserDefaults &defaults)
{
    QVariantList list;
    for (const T &record : records) {
        QString error;
        const QByteArray data = platform::archivedData(record, &error);
        if (data.isEmpty()) {
            logArchiveError(error);
            continue;
        }
        list.append(data);
    }
    defaults.setObject(key, list);
}

template <class T>
std::vector<T> MyFunctions::icomTrxMemArrayForKey(const QString &key, platform::UserDefaults &defaults)
{
    std::vector<T> out;
    for (const QVariant &entry : defaults.arrayForKey(key)) {
        QString error;
        std::optional<T> record;
        if (entry.typeId() == QMetaType::QByteArray)
            record = platform::unarchiveObject<T>(entry.toByteArray(), &error);
        else
            error = QStringLiteral("entry is not archive data");
        if (record)
            out.push_back(std::move(*record));
        else
            logArchiveError(error.isEmpty() ? QStringLiteral("entry is not a %1").arg(T::archiveClass()) : error);
    }
    return out;
}

} // namespace tvk::common
