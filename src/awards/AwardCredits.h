#pragma once
// Award credits granted by the sponsors, written into the matching QSOs, and
// the most-wanted report.
#include <QString>
#include <QVector>

#include <functional>
#include <memory>

#include "logbook/LogModel.h"
#include "logbook/QsoClass.h"

namespace tvk::logbook {

class AwardCredits {
public:
    explicit AwardCredits(std::shared_ptr<LogModel> log);

    // DXCC credit records (call, band, mode group, credits, dateString
    // "yyyy-MM-dd" or "NIX"). Each matched record gets checked = false; a
    // record that matched nothing or had no usable date gets checked = true.
    // Answers the number of records written; lastCreditWrites() tells how
    // many matched records were to be written and why the others were not.
    int updateDxccCredits(QsoList &records);
    // The DXCC run waits while another program holds the logbook file, until
    // this answers true.
    void giveUpWaitingWhen(std::function<bool()> moot) { m_moot = std::move(moot); }
    WriteTally lastCreditWrites() const { return m_lastWrites; }

    // One IOTA credit record (iota, callsign, sqlDateTime/dateTime). Answers
    // true when a QSO was found and its credit was stored; note carries the
    // message for the window.
    bool updateIotaCredit(QsoClass &record);

    // The most-wanted report (CR LF lines).
    QString makeMostWantedCfd();
    // The entity of a most-wanted prefix from the report's own table, or 0.
    static qint64 mostWantedOverride(const QString &prefix);

private:
    std::shared_ptr<LogModel> m_log;
    WriteTally m_lastWrites;
    std::function<bool()> m_moot;
};

} // namespace tvk::logbook
