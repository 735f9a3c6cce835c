#pragma once
// What the WAE contest modules (CW/SSB and RTTY) share: the bands and their
// multiplier weights, the score with the QTC points (reports of earlier QSOs
// passed between continents), the call banner with its QTC half and the
// "QTC:" lines of the Cabrillo file. The QTC traffic itself, and the "X"
// that marks a QSO passed on in m3, belong to the contest window; nothing
// here writes the log.
#include <QString>

#include <QStringList>

#include <optional>

#include "contest/framework/Contests.h"
#include "contest/engine/ScoreEngine.h"
#include "contest/modules/core/Rules.h"
#include "contest/store/C_LogModel.h"
#include "contest/store/QtcClass.h"

namespace tvk::contest {

class WaeQtc {
public:
    // A station pair exchanges at most this many credited QTCs.
    static constexpr qint64 kQtcsPerStation = 10;

    // The sum of the points of every stored QTC line; nullopt on a store
    // error (logged by the store).
    static std::optional<qint64> qtcPoints(C_LogModel &store);

    // "80m" to "10m", the contest's bands.
    static const QStringList &bands();
    // Entities in which every call area counts as a country of its own.
    static bool isCallAreaEntity(qint64 adif);
    // The credited multipliers weighted 4 on 80 m, 3 on 40 m and 2 above;
    // nullopt on a store error.
    static std::optional<qint64> weightedMultipliers(C_LogModel &store);
    // The statistics table of band rows (`firstTitle`, weighted "Multi",
    // QSOs, dupes, total), a spacer, "Total:" and "Sum:".
    static void weightedStatistics(ContestRules &rules, const QString &firstTitle);

    // The score inputs of a WAE log: the weighted multipliers and the QTC
    // points as the bonus; nullopt when the multipliers cannot be counted.
    // QTC points that cannot be read (a log without its QTC table) are none:
    // only the QTC term drops, the QSOs and multipliers still score.
    static std::optional<engine::ScoreInputs> scoreInputs(C_LogModel &store, const engine::ScoreInputs &in);
    // The call banner: the dupe or needed part, then the QTC part when there
    // is one. One line has one colour: a dupe stays red, otherwise the QTC
    // state shows.
    static Banner stationBanner(bool dupe, const std::optional<Banner> &qtc);

    // The QTC half of the call banner when both stations may send QTCs:
    // the credited lines exchanged so far and the QSOs still available.
    static Banner exchangePart(qint64 valid, qint64 available);
    static std::optional<Banner> exchangePartFor(C_LogModel &store, const QString &call);

    // The QTC half of the call banner for a station that receives QTCs from
    // `call`, by the credited lines received so far.
    static Banner receivingPart(qint64 valid);
    // The same for a station that sends QTCs to `call`: credited lines
    // exchanged so far and QSOs of the log still available to report.
    static Banner sendingPart(qint64 valid, qint64 available);
    // The half of the log's station `call`, asked of the store; nullopt on a
    // store error.
    static std::optional<Banner> partFor(C_LogModel &store, const QString &call, bool receiving);

    // One "QTC:" line without its end. Every column is padded even when the
    // line's date is missing or short, and two fields never run together.
    static QString cabrilloLine(const QtcClass &qtc, const QString &myCall);
    // A line per QTC row in the order they were stored, each ended by CR LF;
    // nothing when the store cannot read them (logged by the store).
    static QString cabrilloLines(C_LogModel &store, const QString &myCall);
};

} // namespace tvk::contest
