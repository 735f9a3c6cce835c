#pragma once
// The shared shape of the national and second-group DX contests: their
// texts, the Cabrillo conventions and the header lists they all start from.
// Like every preset it never states a Must part; the module still names its
// gates, keys, scopes, statistics and Cabrillo layout itself.
#include <QStringList>
#include <QVariantList>

#include <optional>
#include <utility>
#include <vector>

#include "contest/framework/Contests.h"
#include "contest/framework/ModuleContext.h"
#include "contest/engine/RuleParts.h"
#include "contest/modules/core/Rules.h"
#include "contest/store/C_QsoClass.h"

namespace tvk::contest::presets {

ContestRules national();

// The frame of the second national group (the German DOK contests and
// their neighbours): national() with the same texts, header lists and
// Cabrillo line. Where that frame reads otherwise than national(), the
// program keeps one way for both:
// - banners use the program's one red, not a second "system" red;
// - the module's own banner texts win; the dupe text stays "*** DUPE
//   station ***" until a module names another;
// - statistics filter with the engines' field comparisons, never with
//   filter strings built from QSO text;
// - every recount groups by the module's live dupe key and credit scope,
//   so a recount gives what typing, import and the network gave.
// A module's suggestion condition holds for the log and the call-history
// file alike (frameSuggestion below).
ContestRules national26();

// The multipliers of the German prefix-and-DOK contests: the WPX prefix of
// at least two characters (also the QSO's prefix) and the received text of a
// German station as its DOK ("NM" is none), both in `scope` and only in
// `modes` (empty: every mode); the refusal banners with "*** New Prefix ***"
// for calls of two characters and more; the frame's suggestion for German
// stations from the log, then the call-history table "dl".
void prefixDokMultipliers(ContestRules &rules, const engine::Scope &scope, const QStringList &modes = {});

// The table of the German prefix-and-DOK contests: a row per band with the
// credited prefixes and DOKs (dupes too), non-dupe CW and SSB QSOs and every
// QSO of the band; a blank row; "Total:" with the distinct prefixes and DOKs
// of the whole log; "Sum:". Both multiplier windows have a column per band.
void prefixDokTables(ContestRules &rules, const QStringList &bands, double tableDivisor);

// The table of the German contests that credit per mode: "M CW" and
// "M SSB" (credited first and second multipliers of the mode added; the
// second ones sit in two cells the window is not offered), "Q CW", "Q SSB"
// (non-dupes) and "Total" (every QSO of the band). With `totals` a blank
// row, "Total:" (distinct credits of the whole log per mode) and "Sum:"
// follow the band rows; without, the table is the band rows alone.
void modeCreditStatistics(ContestRules &rules, const QStringList &bands, bool totals);

// The score lines of a contest without multipliers: "%lu total QSO points "
// (its trailing blank kept, not translated) and an empty line.
std::vector<engine::ScoreLine> totalPointsLines();

// The serial these contests send: the highest sent number of the log plus
// one, three digits at least ("001" for an empty log).
engine::SentSpec serialSent();

// The received-exchange suggestion of that frame: the first QSO of the log
// with the call, then the call-history table while the operator allows it;
// only for stations of `entities` (every station when empty).
SuggestRule frameSuggestion(const QList<qint64> &entities, std::optional<CheatTable> cheat);

// The Cabrillo QSO line most of these contests use: own call to column 44,
// report cut to 3, sent exchange cut to 6 (`sentCut` 0: whole), the worked
// call, report and received exchange, then the transmitter "0".
// Without `transmitter` the line ends at the received exchange, unpadded.
engine::CabrilloSpec nationalCabrillo(int sentCut = 6, bool transmitter = true);

// The statistics shape of these contests: a row per band (or per label and
// its bands), then unless `single` a blank row, the optional whole-log row
// and "Sum:" with the sum of every column over the band rows.
struct NationalRow {
    QString label;       // without the colon
    QStringList bands;   // empty: the label is the band
    QStringList modes;
};
void nationalStatistics(ContestRules &rules, const std::vector<engine::StatColumnSpec> &columns,
                        const std::vector<NationalRow> &rows, const std::vector<engine::StatCell> &rowCells,
                        const std::optional<std::vector<engine::StatCell>> &totalCells = std::nullopt,
                        bool single = false);
std::vector<NationalRow> bandRows(const QStringList &bands);
// The one-band table of the distance contests: "QSOs", "Points", "Dupes",
// "Pts/Q" ("-" without a QSO) and "Total" in a single row for `band`.
void pointsPerQsoStatistics(ContestRules &rules, const QString &band);
// The QSOs of a row holding a credit of multiplier k, dupes or not.
engine::StatCell creditedAny(int k);

} // namespace tvk::contest::presets

namespace tvk::contest {
class C_LogModel;
}

// The checks these modules share, each a bound query over the log.
namespace tvk::contest::national {

// Whether the log holds a row where every named column equals its value
// (columns from the module's own fixed texts); nullopt on a store error.
std::optional<bool> logHolds(C_LogModel &store, const QStringList &columns, const QVariantList &values);

// The call check of these modules: nothing for an empty call, the band
// refusal off the contest bands, else dupe or needed by the key columns
// (callsign plus `keyColumns`). A store error shows an empty banner.
BannerReply callBanner(C_LogModel &store, const C_QsoClass &qso, bool bandAllowed, const QStringList &keyColumns);

// Green `text` when the log holds no row with the value in the column
// (narrowed to the QSO's band where `onBand`), else an empty banner.
Banner newUnlessHeld(C_LogModel &store, const QString &column, const QString &value, const C_QsoClass &qso,
                     bool onBand, const QString &text);

// The entity prefix of a resolved call; none for a maritime-mobile call.
QString entityUnlessMaritime(const C_QsoClass &qso);

// The received exchange of the call's first row in the log (the store's
// order; its last row where `newest`); nullopt when the call is not in the
// log or on a store error.
std::optional<QString> firstReceivedInLog(C_LogModel &store, const QString &call, bool newest = false);

// "ARRL_RAC-Sections.txt": section code and name; a two-character code is
// padded to three in the help text.
engine::ListSpec arrlSections();

// A multiplier table with a row for every entry of a list file, in file
// order, the ones not worked yet with 0.
engine::TableSpec listTable(const QString &title, engine::QsoColumn column, const QStringList &bands, double divisor,
                            const engine::ListSpec &list);

// The country of a resolved call: its WAE country (IG9 rule on; the
// whole-call lists only where `isFullCall`), else its entity prefix; "" for none.
QString waeCountry(const ModuleContext &ctx, const C_QsoClass &qso, bool isFullCall);

// Frequency segments in kHz, both ends included.
using Segments = std::vector<std::pair<double, double>>;
// Whether the frequency lies in one of the mode's segments; nullopt for a
// mode other than CW and SSB.
std::optional<bool> inModeSegments(double kHz, const QString &mode, const Segments &cw, const Segments &ssb);

// "UseCheatDb" from the program's defaults (NO without them).
bool useCheatDbDefault(const ModuleContext &ctx);

// The count of QSOs in the list whose m k (0–2) is not empty.
qint64 creditedIn(const C_QsoList &qsos, int k);

} // namespace tvk::contest::national
