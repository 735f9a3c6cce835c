#pragma once
// The contest modules by display name. A contest log names its contest by the
// display name it was created with ("ContestName"); one data table maps each
// of the program's display names to its module class, the start parameter
// the class gets for that name and the contest window's flags for it, and
// declares which optional operations the class implements.
//
// Classes are made by creators that registerAllModules() registers, called
// once at start-up (and by the tests); nothing registers itself. A row whose
// class has no creator yet, and a module whose rules lack a required part,
// give a NullContest: the window then treats the log as one of an unknown
// contest.
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

#include "contest/framework/Contests.h"
#include "contest/framework/ModuleContext.h"

namespace tvk::contest {

// What the factory tells a class for one of its display names.
enum class StartParam : std::uint8_t {
    None,
    UsedModeCw,      // usedMode "CW"
    UsedModeSsb,     // usedMode "SSB"
    FromDxNo,        // fromDx NO
    FromDxYes,       // fromDx YES
    MeIsEuFromLog,   // nothing to the module; the window's meIsEU = ("MyContinentX" == 1)
};
StartParameter startParameterOf(StartParam param);

// Which exchange fields the contest window shows.
enum class EntryLayout : std::uint8_t { Contest, General, DxPedition };
// The dupe-check box of the contest preferences sheet.
enum class DupeCheckBox : std::uint8_t {
    Hidden,
    Enabled,         // shown, the operator chooses the dupe check
    SecondChoice,    // shown with its second choice selected
};
// The QTC menus of the WAE contests.
enum class QtcMenus : std::uint8_t {
    None,
    ByContinent,     // European stations receive, the others send
    Both,            // every station sends and receives
};

struct WindowFlags {
    EntryLayout layout = EntryLayout::Contest;
    bool longBandList = false;     // bands 1 to 25 with separators, not 1 to 12
    bool centredPoints = false;    // the "points1" column centred, not right-aligned
    DupeCheckBox dupeCheckBox = DupeCheckBox::Hidden;
    QtcMenus qtcMenus = QtcMenus::None;
    bool operator==(const WindowFlags &o) const = default;
};

struct ModuleRow {
    QString displayName;   // byte-exact, as logs store it
    QString className;
    StartParam start = StartParam::None;
    WindowFlags flags;
    OpSet ops;             // the optional operations the class implements
};

// Makes the module of a class. A creator whose rules lack a required part
// names the missing parts in `missingParts` (the module it answered is then
// not used).
using ModuleCreator = std::function<std::shared_ptr<Contests>(const ModuleContext &ctx, QStringList *missingParts)>;

class ModuleRegistry {
public:
    // The program's rows.
    ModuleRegistry();
    explicit ModuleRegistry(QList<ModuleRow> rows);

    // The registry of the running program; registerAllModules() fills it
    // before the first contest log opens.
    static ModuleRegistry &shared();
    // The program's table, in the factory's order.
    static const QList<ModuleRow> &programRows();

    const QList<ModuleRow> &rows() const { return m_rows; }
    // The row of a display name, byte-exact; a name whose letters are only
    // composed differently (an umlaut as one character or as two) finds the
    // same row. Null for a name no row knows.
    const ModuleRow *rowForName(const QString &displayName) const;

    // Replaces an earlier creator of the class.
    void registerClass(const QString &className, ModuleCreator creator);
    bool hasCreator(const QString &className) const { return m_creators.contains(className); }

    struct Creation {
        std::shared_ptr<Contests> module;  // never null
        bool built = false;                // false: a NullContest stands in
    };
    // The row's module with the context (whose settings carry the row's
    // start parameter); a NullContest when the class has no creator, or its
    // rules lack a required part (logged as critical).
    Creation create(const ModuleRow &row, const ModuleContext &ctx) const;

private:
    QList<ModuleRow> m_rows;
    QHash<QString, qsizetype> m_byName;
    QHash<QString, qsizetype> m_byComposedName;
    QHash<QString, ModuleCreator> m_creators;
};

// Registers the creator of every module class that is built. Called once by
// the application's area wiring, and by tests on registries of their own.
void registerAllModules(ModuleRegistry &registry);

} // namespace tvk::contest
