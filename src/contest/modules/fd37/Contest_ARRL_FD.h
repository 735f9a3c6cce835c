#pragma once
// ARRL Field Day: a fixed exchange of class and section, each station once
// per band and mode class (CW, phone, data), 1 point in phone and 2 in CW
// and data, no multiplier. The received section must be a listed ARRL/RAC
// section from W/VE, and "DX" from everywhere else.
#include <memory>
#include <mutex>

#include "contest/engine/ListFiles.h"
#include "contest/modules/core/RuleDrivenModule.h"

namespace tvk::contest {

// The ARRL and RAC sections both US field days check against. A read that
// fails keeps the list read before (empty until one succeeds).
class FieldDaySections {
public:
    static engine::ListSpec shape(engine::HelpFormat help);
    void reload(const Resources *resources);
    bool contains(const QString &code) const;

private:
    mutable std::mutex m_lock;
    std::shared_ptr<const engine::CodeList> m_list;
};

class Contest_ARRL_FD : public RuleDrivenModule {
public:
    explicit Contest_ARRL_FD(const ModuleContext &ctx);
    static ContestRules rules(const Settings &settings);

    void loadPrefs() override;
    Banner checkForDxccWhileTyping(C_QsoClass &) override { return {}; }
    BannerReply checkForCallsign(C_QsoClass &qso) override;
    std::optional<QString> getSuggestedRxNumber(const C_QsoClass &qso) override;
    bool m2IsValidForQso(C_QsoClass &qso) override;
    std::optional<QString> help_AllMultis_1() const override;
    std::optional<Alert> showAlertAfterStart() override;
    std::optional<QString> sbContestNameForMode(const QString &) const override;
    std::optional<QString> sbContestNameForMode_2(const QString &) const override;
    std::optional<qint64> sbMulti_1(const C_QsoList &) const override { return 0; }
    std::optional<qint64> sbMulti_2(const C_QsoList &) const override { return 0; }

protected:
    bool inContest(const C_QsoClass &qso) const override;

private:
    FieldDaySections m_sections;
};

// Field Day bands: every band but the WARC bands, 60 m, 4 m, 1.25 m and the LF bands.
bool arrlFieldDayBand(const QString &band);
// The first QSO the log stored with the call: its whole received exchange.
std::optional<QString> firstReceivedExchange(C_LogModel &store, const QString &call);

} // namespace tvk::contest
