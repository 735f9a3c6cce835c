/*
 * Turns an opened log store into the value the window is set up from, then fetches its QSOs in a
 * second step. load() starts from a complete "no contest" answer and overwrites it as settings,
 * registry row and module become known, so an early return is still usable. Each load copies the
 * program-wide context and adds the log's own parts before the module is created. loadQsos() takes
 * the result of load(), works on the queue with the same module and store, and hands the list back
 * on the main thread.
 */
#include "contestwindow/ContestLoader.h"

#include <QCoreApplication>

#include "common/MyCommonFucs.h"
#include "contest/engine/CallHistoryFile.h"
#include "contest/engine/ContestResources.h"
#include "contest/framework/CountryResolver.h"
#include "contest/framework/ModuleSignals.h"
#include "contest/framework/NullContest.h"
#include "contest/framework/WindowState.h"
#include "contest/modules/core/RuleDrivenModule.h"
#include "contestwindow/NumberToSend.h"
#include "platform/AppFolder.h"
#include "platform/Process.h"
#include "platform/Queues.h"
#include "platform/UserDefaults.h"

namespace tvk::contest {

namespace {

// The statistics view the window starts in.
constexpr int kLoaderStartViewMode = 6;

const QString &noOpenContestTitle()
{
    static const QString title = QStringLiteral("No open contest file");
    return title;
}

Alert unusableContestLogAlert()
{
    return {QStringLiteral("This logfile can not be used!"), QStringLiteral("It was created by a newer Tavrik version.")};
}

// The window's flags follow the display name, whether or not its module is built.
WindowFlags windowFlagsForName(const ModuleRegistry &registry, const QString &name)
{
    if (const ModuleRow *row = registry.rowForName(name))
        return row->flags;
    return WindowFlags();
}

} // namespace

// The registry is held by reference and must outlive the loader.
ContestLoader::ContestLoader(const ModuleRegistry &registry, ModuleContext program)
    : m_registry(registry), m_program(std::move(program))
{
}

ModuleContext ContestLoader::programContext(std::shared_ptr<const WindowState> window)
{
    ModuleContext ctx;
    ctx.defaults = &platform::UserDefaults::standard();
    // The clock is a function, so a module gets the time of each call and not the time the context
    // was made.
    ctx.clock = [] { return QDateTime::currentDateTimeUtc(); };
    ctx.localZone = platform::machineTimeZone();
    ctx.countries = std::make_shared<DxccCountryResolver>();
    ctx.resources = engine::programResources();
    ctx.window = std::move(window);
    ctx.moduleSignals = std::make_shared<ModuleSignals>();
    return ctx;
}

QStringList ContestLoader::bandListFor(bool longBandList)
{
    QStringList bands;
    const int last = longBandList ? 25 : 12;
    for (int band = 1; band <= last; ++band)
        bands.append(common::MyCommonFucs::xBand2mBand(band));
    // Going from the highest position down keeps the lower ones valid, since an insertion shifts
    // only what follows it. The 25 bands become 28 items, with the separators finally at indexes
    // 12, 20 and 24.
    if (longBandList) {
        // Separators after bands 22, 19 and 12, inserted in this order.
        for (int position : {22, 19, 12})
            bands.insert(position, QString());
    }
    return bands;
}

QString ContestLoader::startBandFor(const QStringList &bandList, const QStringList &contestBands)
{
    // The order of the band list decides, not that of the contest: with 160m, 80m, 40m in the list
    // and a contest naming 40m and 80m, the answer is 80m. Separators are skipped so that an empty
    // text is never taken for a band.
    for (const QString &band : bandList)
        if (!band.isEmpty() && contestBands.contains(band))
            return band;
    // Reached when the contest names no bands or none that is in the list.
    for (const QString &band : bandList)
        if (!band.isEmpty())
            return band;
    return QString();
}

LoadedContest ContestLoader::load(std::shared_ptr<C_LogModel> store, const C_QsoClass &activeQso,
                                  std::weak_ptr<MultiStationDelegeate> delegate) const
{
    // These values form the whole answer when there is no contest to load, so a field the window
    // needs must be set here and not only further down.
    LoadedContest out;
    out.store = store;
    out.module = std::make_shared<NullContest>();
    out.title = noOpenContestTitle();
    out.bandList = bandListFor(false);
    out.startBand = startBandFor(out.bandList, {});

    // The optional keeps "no settings could be read" apart from settings that were read but lack a
    // row; both end early below, but only after the station fields are filled.
    std::optional<Settings> settings;
    if (store && !store->logFilePath().isEmpty())
        settings = Settings::fromStore(*store);
    const Settings read = settings.value_or(Settings());
    out.myCallsign = read.value(QStringLiteral("MyCallsign"));
    if (out.myCallsign.isEmpty())
        out.myCallsign = QStringLiteral("NOCALL");
    out.operatorCallsign = read.value(QStringLiteral("OP-Callsign"));
    out.myLocator = read.value(QStringLiteral("MyLocator"));
    // No display name row at all: nothing to build and nothing to tell, only
    // the title (an empty name is a contest this version does not know).
    if (!settings || !read.contains(QStringLiteral("ContestName")))
        return out;

    out.displayName = read.displayName();
    if (!out.displayName.isEmpty())
        out.title = store->logFilePath() + QStringLiteral(" - ") + out.displayName;
    // Flags come before the band list because they choose between the long and the short one.
    out.flags = windowFlagsForName(m_registry, out.displayName);
    out.bandList = bandListFor(out.flags.longBandList);
    out.pointsAlignment = out.flags.centredPoints ? Qt::AlignHCenter : Qt::AlignRight;

    const ModuleRow *row = m_registry.rowForName(out.displayName);
    // The continent row counts only for a contest whose registry row asks for that start
    // parameter; for others meIsEU stays false whatever the log says.
    out.meIsEU = row && row->start == StartParam::MeIsEuFromLog &&
                 read.integer(QStringLiteral("MyContinentX")) == 1;

    // Working on a copy keeps this log's store, settings and paths out of the next load. The store
    // is known to be non-null from here on, since settings are read only through one.
    ModuleContext ctx = m_program;
    ctx.store = store;
    const QString path = store->logFilePath();
    // Captures the path by value and opens a new model on each call, so it does not depend on the
    // store held here.
    ctx.freshStore = [path] { return std::make_shared<C_LogModel>(path); };
    ctx.settings = Settings(read.rows(), row ? startParameterOf(row->start) : StartParameter());
    const QString folder = platform::getApplicationDirectory();
    if (!folder.isEmpty())
        ctx.cheatDbPath = folder + QStringLiteral("/Cheat.db");
    // Must follow the path set above, because the call-history file is made from it.
    if (!ctx.cheat)
        ctx.cheat = std::make_shared<engine::CallHistoryFile>(ctx.cheatDbPath);

    // Which of its lists the module finds empty, for the window's line.
    const auto noting = std::make_shared<engine::NotingResources>(ctx.resources);
    // The wrapper has to be in the context before the module is created, or lists read during
    // construction would go unnoticed.
    ctx.resources = noting;
    if (row) {
        // The module is taken over in either case; the built flag alone decides whether the
        // contest counts as loaded.
        ModuleRegistry::Creation made = m_registry.create(*row, ctx);
        out.module = std::move(made.module);
        out.state = made.built ? LoadedContest::State::Loaded : LoadedContest::State::UnknownContest;
    } else {
        out.state = LoadedContest::State::UnknownContest;
    }
    if (out.state == LoadedContest::State::UnknownContest)
        out.alerts.append(unusableContestLogAlert());

    // Bound only now, since the assignment above may have replaced the initial NullContest.
    Contests &module = *out.module;
    module.loadPrefs();
    const auto *ruled = dynamic_cast<const RuleDrivenModule *>(&module);
    // Worked out again because the band list may have changed since the first value. A module that
    // is not rule-driven names no bands here and gets the first band of the list.
    out.startBand = startBandFor(out.bandList, ruled ? ruled->rules().gate.bands : QStringList());
    if (ruled) {
        const engine::Gate &gate = ruled->rules().gate;
        // With scoring modes CW and SSB, a start mode of SSB is kept, while RTTY or an empty one
        // becomes CW.
        const QString &startMode = ruled->rules().startMode;
        out.scoredModes = gate.modes;
        // A contest that names its modes starts in the first of them.
        out.startMode = gate.modes.isEmpty() || gate.modes.contains(startMode) ? startMode : gate.modes.first();
    }
    if (module.implements(Op::ShowAlertAfterStart)) {
        if (std::optional<Alert> alert = module.showAlertAfterStart())
            out.alerts.append(*alert);
    }
    // Optional operations are asked for before they are called, here as for the alert above.
    if (module.implements(Op::MultiStnDelegate))
        module.setMultiStnDelegate(std::move(delegate));
    out.logTableAutoSaveName = module.logTableAutoSaveName();
    out.statsColumns = module.getTableColumnsForStats(kLoaderStartViewMode);
    const platform::UserDefaults &defaults = m_program.defaults ? *m_program.defaults : platform::UserDefaults::standard();
    out.numberToSend = numberToSendFor(module, activeQso, defaults);
    // Read last, so that lists the module opened in loadPrefs and the calls after it are included.
    out.emptyLists = noting->emptyLists();
    out.emptyListsNotice = emptyListsNoticeFor(out.emptyLists);
    return out;
}

QString modeScoresNothingLine(const QString &mode, const QStringList &scoredModes, const QString &contestMode)
{
    if (mode.isEmpty())
        return QString();
    // When the contest names its scoring modes they settle the matter alone, and contestMode is
    // not looked at.
    if (!scoredModes.isEmpty())
        return scoredModes.contains(mode)
                   ? QString()
                   : QCoreApplication::translate("ContestLoader", "%1 QSOs score nothing in this contest (it scores %2).")
                         .arg(mode, scoredModes.join(QStringLiteral(", ")));
    // The digital contests count RTTY and PSK alike.
    const bool digital = mode == QLatin1String("RTTY") || mode == QLatin1String("PSK");
    // A contest worked in RTTY accepts PSK without a line; an empty contestMode means there is
    // nothing to compare with.
    if (contestMode.isEmpty() || mode == contestMode || (contestMode == QLatin1String("RTTY") && digital))
        return QString();
    return QCoreApplication::translate("ContestLoader",
                                       "%1 is not the mode of this %2 contest; its QSOs are scored as every mode is.")
        .arg(mode, contestMode);
}

QString emptyListsNoticeFor(const QStringList &files)
{
    if (files.isEmpty())
        return QString();
    return QCoreApplication::translate("ContestLoader",
                                       "Exchanges not checked, no entries in: %1. Fill the list in the "
                                       "program's resources/contest folder (see README.md there).")
        .arg(files.join(QStringLiteral(", ")));
}

void ContestLoader::loadQsos(const LoadedContest &loaded, platform::SerialQueue &queue,
                             std::function<void(std::optional<C_QsoList>)> onMain)
{
    // The callback still runs when there is nothing to read, and through runOnMain as in the
    // normal case, so the caller has one path for the answer.
    if (loaded.state == LoadedContest::State::NoContestFile || !loaded.store) {
        platform::runOnMain([onMain = std::move(onMain)] { onMain(std::nullopt); });
        return;
    }
    // The job copies the shared pointers and the state it needs, because the referenced
    // LoadedContest may be gone when the queue gets to it.
    queue.async([module = loaded.module, store = loaded.store, built = loaded.state == LoadedContest::State::Loaded,
                 onMain = std::move(onMain)]() mutable {
        // If the read fails, the states and the stored name are left alone and the empty optional
        // goes on to the callback.
        std::optional<C_QsoList> qsos = store->getAllQsos();
        if (qsos) {
            if (module->implements(Op::UpdateStates))
                module->updateStates(*qsos);
            if (built) {
                QString mode = qsos->isEmpty() ? QString() : qsos->first().mode;
                // A default QString is null and not just empty. An empty log, or a first QSO with
                // a null mode, is turned into a real "" before the module is asked.
                if (mode.isNull())
                    mode = QLatin1String("");
                store->updatePrefs(QStringLiteral("ContestNameAdif"), module->adifNameForMode(mode));
            }
        }
        // Posted last, so the window gets the QSOs only after the states and the stored name have
        // been dealt with.
        platform::runOnMain([onMain = std::move(onMain), qsos = std::move(qsos)] { onMain(qsos); });
    });
}

} // namespace tvk::contest
