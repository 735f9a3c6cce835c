#pragma once
// "General Contest": the log for any event without a module of its own. It
// scores nothing; it finds dupes by the group the log was created with and
// the dupe window the operator chose program-wide, numbers the sent
// exchange when asked to, and keeps each DXCC entity once per band for the
// multiplier window.
#include <QString>

#include <mutex>

#include "contest/modules/core/RuleDrivenModule.h"

namespace tvk::contest {

class Contest_General : public RuleDrivenModule {
public:
    explicit Contest_General(const ModuleContext &ctx);
    static ContestRules rules(const Settings &settings);

    // The program-wide dupe window ("C_DupeCheckMode": 0 whole log, 1 after
    // "C_DupeResetDate", 2 within "C_GeneralDupeMinutes", else never).
    static const QString kWindowKey;
    static const QString kResetKey;
    static const QString kMinutesKey;

    void loadPrefs() override;
    void makePoints(C_QsoClass &qso) const override;
    Banner checkForDxccWhileTyping(C_QsoClass &qso) override;
    BannerReply checkForCallsign(C_QsoClass &qso) override;
    std::optional<QString> nextNumberToSendFor(const C_QsoClass &qso) override;
    std::optional<QString> getSuggestedRxNumber(const C_QsoClass &qso) override;
    std::optional<QString> numberToSend() const override;
    void setNumberToSend(const QString &text) override;
    std::optional<Alert> showAlertAfterStart() override;

private:
    mutable std::mutex m_sendLock;
    QString m_numberToSend;
};

} // namespace tvk::contest
