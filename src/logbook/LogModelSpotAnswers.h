/*
 * Adapts a LogModel to the SpotLogbook interface, so code that judges spots can ask its questions
 * without depending on the model class. Questions about what was worked go straight through
 * inline, as do the user lookups, the locator and the marathon questions. Questions about what was
 * confirmed also take a source, which the out-of-line methods turn into the matching model query.
 * The adapter caches nothing and shares ownership of the model.
 */
#pragma once
// The spot helpers' view of the logbook: the worked/confirmed answers of one
// LogModel, with the confirmation source chosen per question.
#include <memory>

#include "common/SpotServices.h"
#include "logbook/LogModel.h"

namespace tvk::logbook {

class LogModelSpotAnswers : public common::SpotLogbook {
public:
    // The pointer must not be null: log() and the answers dereference it without a test.
    explicit LogModelSpotAnswers(std::shared_ptr<LogModel> log) : m_log(std::move(log)) {}
    // The reference is good only while this object or another owner keeps the model alive.
    LogModel &log() { return *m_log; }

    bool isLotwUser(const QString &call) override { return m_log->isLotwUser(call); }
    bool isEqslUser(const QString &call) override { return m_log->isEqslUser(call); }
    QString getMyLocator() override { return m_log->getMyLocator(); }
    bool stnWkdBefore(const common::OneDxSpotClass &s) override { return m_log->stnWkdBefore(s); }
    bool stnCfdBefore(const common::OneDxSpotClass &s, common::CfdSource src) override;
    bool dxWkd(qint64 adif) override { return m_log->dxWkd(adif); }
    bool dxCfd(qint64 adif, common::CfdSource src) override;
    bool bandWkd(const common::OneDxSpotClass &s) override { return m_log->bandWkd(s); }
    bool bandCfd(const common::OneDxSpotClass &s, common::CfdSource src) override;
    bool modeWkd(const common::OneDxSpotClass &s) override { return m_log->modeWkd(s); }
    bool modeCfd(const common::OneDxSpotClass &s, common::CfdSource src) override;
    bool bandModeWkd(const common::OneDxSpotClass &s) override { return m_log->bandModeWkd(s); }
    bool bandModeCfd(const common::OneDxSpotClass &s, common::CfdSource src) override;
    bool iotaWkd(const QString &iota) override { return m_log->iotaWkd(iota); }
    bool iotaCfd(const QString &iota, common::CfdSource src) override;
    bool cqWkd(const common::OneDxSpotClass &s) override { return m_log->cqWkd(s); }
    bool cqCfd(const common::OneDxSpotClass &s, common::CfdSource src) override;
    bool cqBandWkd(const common::OneDxSpotClass &s) override { return m_log->cqBandWkd(s); }
    bool cqBandCfd(const common::OneDxSpotClass &s, common::CfdSource src) override;
    bool stateWkd(const common::OneDxSpotClass &s) override { return m_log->stateWkd(s); }
    bool stateCfd(const common::OneDxSpotClass &s, common::CfdSource src) override;
    bool stateBandWkd(const common::OneDxSpotClass &s) override { return m_log->stateBandWkd(s); }
    bool stateBandCfd(const common::OneDxSpotClass &s, common::CfdSource src) override;
    bool dxWkdForMarathon(const common::OneDxSpotClass &s) override { return m_log->dxWkdForMarathon(s); }
    bool cqWkdForMarathon(const common::OneDxSpotClass &s) override { return m_log->cqWkdForMarathon(s); }

private:
    // Shared, so the model outlives its other owners for as long as spots may still be judged
    // through this object. It is set once in the constructor.
    std::shared_ptr<LogModel> m_log;
};

} // namespace tvk::logbook
