#pragma once
// The award datasets of the open logbook: zones, WPX prefixes, US states and
// counties, DOKs, Spanish and Italian provinces, JCC, grids and IOTA.
//
// A request returns at once; the rows are built on the logbook's shared read
// queue (datasets of several windows side by side) and handed to the delegate
// on the main thread. The delegate is held weakly through its owner object:
// when the owner is gone before the rows are ready, they are dropped; of two
// asks for the same callback only the later is answered. A job keeps its
// LogModel alive until it has finished.
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVector>

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "logbook/LogModel.h"
#include "logbook/QsoClass.h"
#include "awards/LogDelegate.h"
#include "reference/BandData.h"
#include "reference/CountryClass.h"

namespace tvk::reference {
class DXCCModel;
}

namespace tvk::logbook {

// One division of a division list ("code;...;name").
struct AwardDivision {
    QString code;
    QString name;
};

class AwardDatasets {
public:
    // The logbook named by the settings.
    AwardDatasets();
    explicit AwardDatasets(std::shared_ptr<LogModel> log);
    ~AwardDatasets();
    AwardDatasets(const AwardDatasets &) = delete;
    AwardDatasets &operator=(const AwardDatasets &) = delete;

    LogModel &log() { return *m_log; }
    // owner: the object whose lifetime the delegate shares (usually the window).
    void setDelegate(QObject *owner, LogDelegate *delegate);

    // ----- filter conditions (mode code, QSL code; anything but 1-3 is none) -----
    static QString modeFragment(int mode);
    static QString qslFragment(int qsl);
    // The EA and JCC form: 1 also takes eQSL, 4 is eQSL only.
    static QString qslFragmentWithEqsl(int qsl);
    // The Italian form: 4 applies no condition.
    static QString qslFragmentItaly(int qsl);

    // ----- zones and prefixes -----
    void makeCqBoolArrayForMode(int mode, int qsl);
    void makeItuBoolArrayForMode(int mode, int qsl);
    void makePrefixBoolArray();
    static std::optional<reference::Wpx_Dataset> makeWpxDataset(const QsoList &qsos);
    QsoList getNilPrefixQs();
    // False when the write connection could not be had.
    bool updateAllPrefixes(const QsoList &qsos);

    // ----- states, counties, DOK -----
    void makeUsStatesBoolArrayForMode(int mode, int qsl);
    // Synchronous; call it from a background queue.
    QVector<reference::BandData> makeUsCountiesBoolArrayForMode(int mode, int qsl);
    void makeDokBoolArrayForMode(int mode, int qsl);

    // ----- EA, I, JCC -----
    void makeEABoolArrayForMode(int mode, int qsl);
    void makeIBoolArrayForMode(int mode, int qsl);
    void makeJccBoolArrayForMode(int mode, int qsl, bool stateOnly);

    // ----- grids and IOTA -----
    void makeGridBoolArrayForFieldsOnly(bool fieldsOnly);
    static reference::Grid_Dataset makeGridDataset(const QString &grid, const QsoList &qsos);
    void gelAllIotaArray();

    // ----- the shipped lists -----
    // Lines of the US state list (":/US-States.txt"); nothing when unreadable.
    static std::optional<QStringList> usStateLines();
    static std::optional<QVector<AwardDivision>> divisionList(const QString &resourceName);
    static QVector<AwardDivision> parseDivisionList(const QString &text);

private:
    struct DelegateRef {
        QPointer<QObject> owner;
        LogDelegate *delegate = nullptr;
        // The latest ask per callback; an answer to an older one is dropped.
        std::mutex lock;
        std::map<std::string, quint64> asked;
        quint64 ask(const std::string &callback);
        bool isLatest(const std::string &callback, quint64 n);
    };
    using Deliver = std::function<void(LogDelegate &)>;
    void runJob(const char *callback, std::function<Deliver(LogModel &)> job);

    std::shared_ptr<LogModel> m_log;
    std::shared_ptr<DelegateRef> m_delegate;
};

} // namespace tvk::logbook
