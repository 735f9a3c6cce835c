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
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "common/OneDxSpotClass.h"
#include "common/SpotServices.h"
#include "platform/KeyedArchive.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"

namespace tvk::common {

struct SpotState;
struct SpotFindings;

// The user copy of the mode list "Modes&Submodes.txt" in `folder`, made from
// the shipped table when missing. Its path; empty without a folder.
QString ensureModesFile(const QString &folder);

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
    // Every mode and submode the table names, in its order.
    QStringList listedModes();

    void loadQRGs();
    void qrgsInPrefsHaveChanged();
    // The plan in use (loading it when needed); the band maps build theirs the same way.
    std::shared_ptr<const BandPlan> allQRGs();
    static BandPlan bandPlanFromSetting(const QVariantList &qrgs);
    // Band number of a frequency in the given plan and the fixed ranges.
    static int bandOfFrequency(const BandPlan &plan, double kHz);


    // --- spots: parsing, classification, alarms, announcements -----------
    // The delegate is held weakly; finished cluster spots reach it on the main thread.
    void setDelegate(std::weak_ptr<DxSpotDelegate> delegate);
    void setDx(std::shared_ptr<SpotResolver> resolver);
    void setMyLog(std::shared_ptr<SpotLogbook> log);
    void setSpeechEngine(std::shared_ptr<SpeechEngine> engine);
    void setNotifier(std::shared_ptr<DesktopNotifier> notifier);
    // "Cheat.db" of the call-history loader (default: in the data folder).
    void setCheatDbPath(const QString &path);

    void loadPrefs();
    void loadDxClusterPrefs();

    // Both return at once; lines of another form are ignored.
    void spotFromDxDe(const QString &line, const QString &source);
    void spotFromShowDx(const QString &line, const QString &source);
    // Completes a spot built by another part of the program; waits for its turn.
    OneDxSpotClass spotFromLocal(const OneDxSpotClass &spot);
    // The parsers' work on the caller's thread: the spot, or nothing when the
    // line is refused or filtered out. `now` is the receiving moment (UTC).
    std::optional<OneDxSpotClass> parseDxDe(const QString &line, const QString &source, const QDateTime &now);
    std::optional<OneDxSpotClass> parseShowDx(const QString &line, const QString &source, const QDateTime &now);
    // What keeps a cluster line that is a spot ("DX de " or a SH/DX answer)
    // from being believed: a frequency that is no plain number above
    // 100 kHz in an amateur band, or a time that is no time. None for a good
    // spot and for a line that is no spot at all.
    enum class SpotLineFault { None, Frequency, Time };
    static SpotLineFault spotLineFault(const QString &line);
    // Runs fn on the spot queue after every job queued so far, and waits.
    void waitForStatisticQueue(const std::function<void()> &fn = {});

    QString getStateFromCallsign(const QString &call, qint64 adif);
    static QString getIotaFromNote(const QString &note);

    void makeColors(OneDxSpotClass &spot, bool spotIsNew);
    static QList<QColor> setDefaultColors();
    static QList<QColor> defaultBandMapColors();
    void sendNotif(const QString &text, const QString &title, const OneDxSpotClass &spot, const QString &kind);

    void initVoiceSynthesizer();
    void initNotRepeatTimer();
    void voicePrefsChanged();
    void speakText(const OneDxSpotClass &spot, const QString &text, const QString &call);
    QString spellText(const QString &text) const;
    QString spellIota(const QString &iota) const;
    void speechSynthesizerDidFinishSpeaking();
    // One clean-up of the repeat lists, as the 30 s timer does it.
    void repeatTimerTick(const QDateTime &now = QDateTime::currentDateTimeUtc());
    bool speakGerman() const;

private:
    void enrich(OneDxSpotClass &spot, const SpotCountry &country, const QDateTime &lookupDate, bool spotIsNew);
    void markCall(OneDxSpotClass &spot);
    void announce(const OneDxSpotClass &spot, const SpotFindings &f);
    void onStatisticQueue(const std::function<void()> &fn);
    void initSpots();
    void finishSpots();
    void deliver(const OneDxSpotClass &spot);
    void loadSpotColors();

public:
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
    std::unique_ptr<SpotState> m_spot;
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
