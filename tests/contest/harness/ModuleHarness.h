#pragma once
// The shared harness of the contest-module tests: a real contest log made
// from the template, the module built on it with a fixed clock, a fake
// country resolver and in-memory lists, and the roads by which QSOs reach a
// module, each replaying the contest window's calls in their exact order.
// A case is a row of a C++ table; the twin road replays every save of a case
// as a QSO from a peer and requires the same points, dupe flags and credits.
#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "contest/framework/Contests.h"
#include "contest/framework/CountryResolver.h"
#include "contest/framework/ModuleContext.h"
#include "contest/framework/WindowState.h"
#include "contest/store/C_LogModel.h"
#include "contest/store/ContestStoreTestSupport.h"
#include "platform/UserDefaults.h"

namespace tvk::test {

// Call → country without the shipped data: the longest listed prefix of a
// call decides.
struct FakeCountryRow {
    QString prefix;
    QString dxcc;
    qint64 adif = 0;
    QString cnt;
    qint64 cq = 0;
    qint64 itu = 0;
    QString wae;
    int callArea = 0;
};

class FakeCountryResolver : public contest::CountryResolver {
public:
    explicit FakeCountryResolver(std::vector<FakeCountryRow> rows = defaultRows());
    static std::vector<FakeCountryRow> defaultRows();
    reference::CountryClass getDXCC(const QString &call, const QDateTime &date) const override;
    reference::CountryClass adifToCountry(qint64 adif) const override;
    int getCallArea(const QString &call) const override;
    QString getWaeCountry(const QString &call, bool withIg9, bool isFullCall) const override;

private:
    const FakeCountryRow *rowOf(const QString &call) const;
    std::vector<FakeCountryRow> m_rows;
};

// Entities the harness's resolver knows besides the default ones while an
// object of this class lives (a test's own countries, so that the records
// the harness makes and the module agree).
class ExtraCountryRows {
public:
    explicit ExtraCountryRows(std::vector<FakeCountryRow> rows);
    ~ExtraCountryRows();
    ExtraCountryRows(const ExtraCountryRows &) = delete;
    ExtraCountryRows &operator=(const ExtraCountryRows &) = delete;
    // The default rows and the extra ones in force.
    static std::vector<FakeCountryRow> rowsInForce();
};

class FakeMultiStation : public contest::MultiStationDelegeate {
public:
    void blockSerialNumber(qint64 number) override { m_blocked.insert({number, true}); }
    void freeSerialNumber(qint64 number) override { m_blocked.erase(number); }
    bool serialNumberIsBlocked(qint64 number) override { return m_blocked.count(number) > 0; }

private:
    std::map<qint64, bool> m_blocked;
};

// A QSO of a case: call, band, "HH:mm[:ss]" on the fixture's day (or a full
// "yyyy-MM-dd HH:mm"), mode, received and sent exchange.
struct HQ {
    const char *call = "K1ABC";
    const char *band = "20m";
    const char *time = "10:00";
    const char *mode = "CW";
    const char *rx = "";
    const char *tx = "";
    const char *locator = "";  // the worked station's looked-up locator
    const char *note = "";
};

enum class Road { Type, Save, Net, Import, BulkImport, Edit, Delete, Recount, Spot };

struct Step {
    Road road = Road::Save;
    HQ q;
    std::vector<HQ> bulk;  // BulkImport
    int row = 0;           // Edit, Delete: the row in id order
    std::function<void(contest::C_QsoClass &)> change;  // Edit
};

// Only what a case is about is named.
struct RowExpect {
    int row = 0;
    std::optional<qint64> p1, p2;
    std::optional<bool> dupe;
    std::optional<QString> m1, m2, m3, pm1;
};

struct BannerExpect {
    int step = 0;  // the Type step
    QString text;
    contest::Colour colour = contest::Colour::Green;
};

struct Expect {
    std::vector<RowExpect> rows;
    std::vector<BannerExpect> banners;
    std::optional<qint64> qsoPoints, multipliers;
};

struct ModuleCase {
    std::string_view name;
    std::vector<std::pair<QString, QString>> settings;
    std::vector<Step> steps;
    Expect expect;
    // The decision label when a value comes from a deliberate mend.
    std::optional<std::string_view> decision;
    // The clock of the case (invalid: the harness's own), e.g. far from the
    // QSO times to show that a rule measures from the QSO's own time.
    QDateTime now;
};

using ModuleFactory = std::function<std::shared_ptr<contest::Contests>(const contest::ModuleContext &)>;

class ModuleHarness {
public:
    // `poster` receives the module's posted tables (from the job's thread);
    // without one they are dropped.
    ModuleHarness(ModuleFactory factory, const std::vector<std::pair<QString, QString>> &settings = {},
                  contest::StartParameter start = {},
                  std::function<void(const QString &name, const QVariant &object)> poster = {});
    ~ModuleHarness();

    contest::Contests &module() { return *m_module; }
    std::shared_ptr<contest::C_LogModel> store() const { return m_store; }
    const contest::ModuleContext &context() const { return m_ctx; }
    platform::UserDefaults &defaults() { return *m_defaults; }
    QDateTime now = QDateTime(QDate(2024, 3, 5), QTime(12, 0), Qt::UTC);

    contest::C_QsoClass record(const HQ &q) const;

    // The roads.
    std::vector<contest::Banner> type(contest::C_QsoClass &q);
    void save(contest::C_QsoClass q);
    void net(contest::C_QsoClass q);
    void import(contest::C_QsoClass q);
    void bulkImport(contest::C_QsoList qsos);
    void edit(int row, const std::function<void(contest::C_QsoClass &)> &change);
    void remove(const std::vector<int> &rows);
    void recount();
    // A throw-away record judged look-only; the log stays as it was.
    contest::C_QsoClass spot(contest::C_QsoClass q);

    // Runs one step; banners of a Type step are answered.
    std::vector<contest::Banner> run(const Step &step);
    contest::C_QsoList rows() const;
    // Every stored value, to compare a log before and after a look-only path.
    QString checksum() const;

private:
    void insert(contest::C_QsoClass &q);

    TempContestLog m_log;
    std::shared_ptr<contest::C_LogModel> m_store;
    std::unique_ptr<platform::UserDefaults> m_defaults;
    std::shared_ptr<FakeMultiStation> m_multiStation;
    contest::ModuleContext m_ctx;
    std::shared_ptr<contest::Contests> m_module;
};

// Replays the case and checks its expectations; a failure names the case,
// the step and the column.
void runModuleCase(const ModuleFactory &factory, const ModuleCase &c);
// Replays the case twice, the second time with every Save step taken by
// `road` (Net, Import; BulkImport takes them all as one import where the
// first stood), and answers the differences in p1, p2, dupe and m1..m3 row
// by row (empty when the roads agree).
QStringList roadDifferences(const ModuleFactory &factory, const ModuleCase &c, Road road);
// The same against the rows of the case replayed on the save road already
// (one replay then serves every road).
QStringList roadDifferences(const ModuleFactory &factory, const ModuleCase &c, Road road,
                            const contest::C_QsoList &saved);
// The twin road: every Save step taken by the net road.
QStringList twinRoadDifferences(const ModuleFactory &factory, const ModuleCase &c);
// Replays the case (optionally followed by an edit and a delete), then
// recounts both ways, and answers what the recount changed in p1, p2, dupe
// and m1..m3 (empty for a consistent module).
QStringList recountDifferences(const ModuleFactory &factory, const ModuleCase &c, bool withEditAndDelete = false);
// What a recount (both ways) changes on a log the harness holds already.
QStringList recountDifferences(ModuleHarness &h);

// Each case on the save road, then by the twin net road and through both
// recounts (plain, and after an edit and a delete): every road must agree.
void runOnEveryRoad(const ModuleFactory &factory, const std::vector<ModuleCase> &cases);
// The decision labels the cases carry, sorted and without repeats.
QStringList caseLabels(const std::vector<ModuleCase> &cases);

} // namespace tvk::test
