#pragma once
// The contest-module interface: what the contest window, the multiplier
// windows and the export and import windows ask of the one module that knows
// the rules of the open log's contest.
//
// Required operations are pure virtual and sent without a test. Optional
// operations are virtual with an "absent" answer; implements(Op) tells the
// caller which of them a module really has (fixed per class, never changing
// after construction), and a caller asks an optional operation only after
// that test or behind a gate (canExportCabrillo, canExportEdi,
// supportsMulti1Win ...) whose YES guarantees it. The yes/no answers of the
// interface are fixed too and come from capabilities().
//
// A module gets its store and settings at construction (ModuleContext) and
// is held by shared_ptr: jobs it queues keep it alive, so a job queued just
// before another log opens still finishes and posts its result.
#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <Qt>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>

#include "contest/store/C_LogModel.h"
#include "contest/store/C_QsoClass.h"
#include "reference/BandData.h"

namespace tvk::contest {

// Colours of a banner; one theme for every module.
enum class Colour { Green, Red, Orange, Blue };

// A text for the window's information line, framed and coloured by the
// module. An empty text clears the line.
struct Banner {
    QString text;
    Colour colour = Colour::Green;
    bool operator==(const Banner &o) const = default;
};
// No banner (nullopt) leaves the information line as it was.
using BannerReply = std::optional<Banner>;

// An alert the window shows as a sheet; informational unless said otherwise.
struct Alert {
    enum class Style : quint8 { Informational, Warning };
    QString message;
    QString informative;
    Style style = Style::Informational;
    bool operator==(const Alert &o) const = default;
};

// The optional operations, one per group a caller tests together.
enum class Op : std::uint8_t {
    CabrilloVersion,    // cabrilloVersion
    CabLists,           // cab_Contest ... cab_Station (cab_Category_Location may still answer nothing)
    CabLocationHint,    // cab_Location_Hint
    MakeCabrillo,       // makeCabrilloFromQsos
    Multi1Columns,      // getTableColumnsForMulti1
    Multi2Columns,      // getTableColumnsForMulti2
    Multi3Columns,      // getTableColumnsForMulti3
    UpdateMulti3,       // updateMulti3Stats
    UpdateStates,       // updateStates
    ShowAlertAfterStart,
    ClaimedScore,       // getClaimedScore
    EdiHeader,          // getEdiHeader
    EdiQsos,            // getEdiQsos
    EdiSections,        // edi_PSect
    Summary,            // getSummary
    SbName,             // sbContestNameForMode
    SbName2,            // sbContestNameForMode_2
    SbMultiNames,       // sbMultiName_1 ... sbMultiName_3_2
    SbMultiCounts,      // sbMulti_1 ... sbMulti_3
    NextSerialForBand,  // nextSerialNumberFor
    AllowMultiStation,
    UseCheatDb,         // useCheatDb / setUseCheatDb
    NumberToSend,       // numberToSend / setNumberToSend
    IsMultiStation,     // isMultiStation / setIsMultiStation
    MultiStnDelegate,   // multiStnDelegate / setMultiStnDelegate
};
inline constexpr int kOpCount = int(Op::MultiStnDelegate) + 1;
// The operation's name as the tests and diagnostics print it.
QString opName(Op op);

// A set of optional operations (the registry declares one per class).
class OpSet {
public:
    constexpr OpSet() = default;
    constexpr OpSet(std::initializer_list<Op> ops)
    {
        for (Op op : ops)
            m_bits |= bit(op);
    }
    constexpr bool contains(Op op) const { return (m_bits & bit(op)) != 0; }
    constexpr OpSet &insert(Op op)
    {
        m_bits |= bit(op);
        return *this;
    }
    constexpr bool isEmpty() const { return m_bits == 0; }
    constexpr bool operator==(const OpSet &o) const = default;

private:
    static constexpr std::uint32_t bit(Op op) { return std::uint32_t(1) << unsigned(op); }
    std::uint32_t m_bits = 0;
};
static_assert(kOpCount <= 32);

// The yes/no answers of the interface, fixed once the module is built (a
// side-dependent answer is decided from the settings at construction).
struct Capabilities {
    bool allowSpacesRx = false;
    bool allowSpacesTx = false;
    bool canExportCabrillo = false;
    bool numTxRequired = false;
    bool supportsMulti[3] = {false, false, false};
    bool supportsShowAllMulti1 = false;
    bool canExportEdi = false;
    bool useGridMap = false;
    bool contestSupportsRtcs = false;
    bool operator==(const Capabilities &o) const = default;
};

// The statistics table: rows of six cells, a label text first, then numbers
// or empty texts, shown under the columns "0" to "5".
using StatTable = QList<QVariantList>;
using StatTableSnapshot = std::shared_ptr<const StatTable>;
// The rows of a multiplier window.
using MultiRows = QList<reference::BandData>;
using MultiRowsSnapshot = std::shared_ptr<const MultiRows>;

// A column a module hands to a table (statistics or multiplier window).
struct TableColumn {
    QString identifier;
    QString title;
    double width = 0.0;
    Qt::Alignment headerAlignment = Qt::AlignHCenter;
    Qt::Alignment cellAlignment = Qt::AlignRight;
    QString sortKey;            // ascending sort prototype; empty: the column does not sort
    bool drawsBackground = false;
    bool operator==(const TableColumn &o) const = default;
};

// The contest window's serial-number coordinator across stations.
class MultiStationDelegeate {
public:
    virtual ~MultiStationDelegeate() = default;
    virtual void blockSerialNumber(qint64 number) = 0;
    virtual void freeSerialNumber(qint64 number) = 0;
    virtual bool serialNumberIsBlocked(qint64 number) = 0;
    // Another station holds the number and keeps it (it won a crossing
    // proposal); this station must not send it even though it proposed it.
    virtual bool serialNumberIsHeldElsewhere(qint64 number) { return false; }
};

class Contests : public std::enable_shared_from_this<Contests> {
public:
    virtual ~Contests() = default;

    // Whether the optional operation exists (the responds-to test).
    virtual bool implements(Op op) const = 0;
    virtual const Capabilities &capabilities() const = 0;

    // ----- required operations -----
    // Always a banner (an empty one clears the line).
    virtual Banner checkForDxccWhileTyping(C_QsoClass &qso) = 0;
    virtual BannerReply checkAfterNumRx(C_QsoClass &qso) = 0;
    virtual BannerReply checkForCallsign(C_QsoClass &qso) = 0;
    // Prefix of the multiplier windows' frame names; not the display name.
    virtual QString contestName() const = 0;
    virtual QString logTableAutoSaveName() const = 0;
    // nullopt leaves the sent-exchange field as it was.
    virtual std::optional<QString> nextNumberToSendFor(const C_QsoClass &qso) = 0;
    // nullopt or an empty text: no suggestion.
    virtual std::optional<QString> getSuggestedRxNumber(const C_QsoClass &qso) = 0;
    virtual QString adifNameForMode(const QString &mode) const = 0;
    virtual std::optional<QString> help_AllMultis_1() const = 0;
    // Reads the settings again into a fresh snapshot; the window sends it
    // once, after construction and before any other question.
    virtual void loadPrefs() = 0;
    // Look-only on the log: any thread, never writes.
    virtual void makePoints(C_QsoClass &qso) const = 0;
    virtual void makePossMultiInfos(C_QsoClass &qso) const = 0;
    virtual void makeMultiInfos(C_QsoClass &qso) const = 0;
    virtual void makeNumTxInfos(C_QsoClass &qso) const = 0;
    // Re-rating of the log after changes.
    virtual void qsosWereDeleted(const C_QsoList &qsos) = 0;
    virtual void qsoHasChanged(const C_QsoClass &qso) = 0;
    virtual void recalcAllMultis() = 0;
    virtual void recalcAllPointsAndDupes() = 0;
    // Return at once; the result is posted on the main thread
    // ("StatCountFinished", "Multi1CountFinished" ...).
    virtual void updateQsoStatsForAllQsos(C_QsoList qsos, int viewMode) = 0;
    virtual void updateMulti1Stats(C_QsoList qsos) = 0;
    virtual void updateMulti2Stats(C_QsoList qsos) = 0;
    virtual bool numRxRequired(const C_QsoClass &qso) const = 0;
    virtual bool frequencyOutOfContest(double kHz, const QString &mode) const = 0;
    // May split the record while judging it.
    virtual bool m1IsValidForQso(C_QsoClass &qso) = 0;
    virtual bool m2IsValidForQso(C_QsoClass &qso) = 0;
    virtual qint64 getQsoPoints() = 0;
    virtual qint64 getMultipliers() = 0;
    virtual QList<TableColumn> getTableColumnsForStats(int viewMode) const = 0;
    // Two lines under the statistics (the spelling is the interface's own).
    virtual QStringList getScroreLines() = 0;
    // The table of the last statistics run, as posted.
    virtual StatTableSnapshot arrayStatistic() const = 0;
    // The store of the open log, given at construction.
    virtual std::shared_ptr<C_LogModel> myLog() const = 0;

    // The yes/no operations, answered from capabilities().
    bool allowSpacesInNumRx() const { return capabilities().allowSpacesRx; }
    bool allowSpacesInNumTx() const { return capabilities().allowSpacesTx; }
    bool canExportCabrillo() const { return capabilities().canExportCabrillo; }
    bool numTxRequired() const { return capabilities().numTxRequired; }
    bool supportsMulti1Win() const { return capabilities().supportsMulti[0]; }
    bool supportsMulti2Win() const { return capabilities().supportsMulti[1]; }
    bool supportsMulti3Win() const { return capabilities().supportsMulti[2]; }
    bool supportsShowAllMulti_1() const { return capabilities().supportsShowAllMulti1; }
    bool canExportEdi() const { return capabilities().canExportEdi; }
    bool useGridMap() const { return capabilities().useGridMap; }
    bool contestSupportsRtcs() const { return capabilities().contestSupportsRtcs; }

    // Multiplier window n (1 to 3) by number; other numbers do nothing.
    void updateMultiStats(int n, C_QsoList qsos);
    QList<TableColumn> getTableColumnsForMulti(int n, double tableWidth) const;

    // ----- optional operations (absent answers by default) -----
    virtual QString cabrilloVersion() const { return {}; }
    virtual QStringList cab_Contest() const { return {}; }
    virtual QStringList cab_Category() const { return {}; }
    virtual QStringList cab_Category_Operator() const { return {}; }
    virtual QStringList cab_Category_Assisted() const { return {}; }
    virtual QStringList cab_Category_Mode() const { return {}; }
    virtual QStringList cab_Category_Band() const { return {}; }
    virtual QStringList cab_Category_Power() const { return {}; }
    virtual QStringList cab_Category_Transmitter() const { return {}; }
    virtual QStringList cab_Category_Overlay() const { return {}; }
    virtual QStringList cab_Category_Time() const { return {}; }
    // nullopt: not offered (the Cabrillo window offers "Not applicable").
    virtual std::optional<QStringList> cab_Category_Location() const { return std::nullopt; }
    virtual QStringList cab_Certificate() const { return {}; }
    virtual QStringList cab_Station() const { return {}; }
    virtual QString cab_Location_Hint() const { return {}; }
    virtual QString makeCabrilloFromQsos(const C_QsoList &qsos, const QString &myCallsign) const { return {}; }
    virtual QList<TableColumn> getTableColumnsForMulti1(double tableWidth) const { return {}; }
    virtual QList<TableColumn> getTableColumnsForMulti2(double tableWidth) const { return {}; }
    virtual QList<TableColumn> getTableColumnsForMulti3(double tableWidth) const { return {}; }
    virtual void updateMulti3Stats(C_QsoList qsos) {}
    // Fills `state` of every QSO in place.
    virtual void updateStates(C_QsoList &qsos) {}
    virtual std::optional<Alert> showAlertAfterStart() { return std::nullopt; }
    // Replaces points times multipliers where a module has it.
    virtual qint64 getClaimedScore() { return 0; }
    virtual QString getEdiHeader(const C_QsoList &qsos, const QString &band) const { return {}; }
    virtual QString getEdiQsos(const C_QsoList &qsos, const QString &band) const { return {}; }
    virtual QStringList edi_PSect() const { return {}; }
    virtual QString getSummary(const C_QsoList &qsos) const { return {}; }
    // nullopt: no score board for this mode.
    virtual std::optional<QString> sbContestNameForMode(const QString &mode) const { return std::nullopt; }
    virtual std::optional<QString> sbContestNameForMode_2(const QString &mode) const { return std::nullopt; }
    virtual std::optional<QString> sbMultiName_1() const { return std::nullopt; }
    virtual std::optional<QString> sbMultiName_2() const { return std::nullopt; }
    virtual std::optional<QString> sbMultiName_3() const { return std::nullopt; }
    virtual std::optional<QString> sbMultiName_1_2() const { return std::nullopt; }
    virtual std::optional<QString> sbMultiName_2_2() const { return std::nullopt; }
    virtual std::optional<QString> sbMultiName_3_2() const { return std::nullopt; }
    virtual std::optional<qint64> sbMulti_1(const C_QsoList &qsos) const { return std::nullopt; }
    virtual std::optional<qint64> sbMulti_2(const C_QsoList &qsos) const { return std::nullopt; }
    virtual std::optional<qint64> sbMulti_3(const C_QsoList &qsos) const { return std::nullopt; }
    virtual QString nextSerialNumberFor(const QString &band) { return {}; }
    virtual bool allowMultiStation() const { return false; }
    // Set from the contest preferences sheet; safe from any thread.
    virtual bool useCheatDb() const { return false; }
    virtual void setUseCheatDb(bool use) {}
    // nullopt: the module has no fixed exchange to show.
    virtual std::optional<QString> numberToSend() const { return std::nullopt; }
    virtual void setNumberToSend(const QString &text) {}
    virtual bool isMultiStation() const { return false; }
    virtual void setIsMultiStation(bool on) {}
    // Held weakly: the window may go before the module's last job.
    virtual std::weak_ptr<MultiStationDelegeate> multiStnDelegate() const { return {}; }
    virtual void setMultiStnDelegate(std::weak_ptr<MultiStationDelegeate> delegate) {}
};

} // namespace tvk::contest

Q_DECLARE_METATYPE(tvk::contest::StatTableSnapshot)
Q_DECLARE_METATYPE(tvk::contest::MultiRowsSnapshot)
