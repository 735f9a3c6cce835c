#pragma once
// All Asian DX Contest, both weekends: a station outside Asia works Asian
// stations for WPX prefixes per band; a station in Asia works every other
// entity for DXCC entities per band. Points by side, continent and band.
#include <mutex>

#include "contest/modules/core/RuleDrivenModule.h"

namespace tvk::contest {

class Contest_AllAsianDx : public RuleDrivenModule {
public:
    explicit Contest_AllAsianDx(const ModuleContext &ctx);
    static ContestRules rules(const Settings &settings);

    Banner checkForDxccWhileTyping(C_QsoClass &qso) override;
    BannerReply checkForCallsign(C_QsoClass &qso) override;
    std::optional<QString> nextNumberToSendFor(const C_QsoClass &qso) override;
    std::optional<QString> getSuggestedRxNumber(const C_QsoClass &qso) override;
    QString adifNameForMode(const QString &mode) const override;
    std::optional<QString> numberToSend() const override;
    void setNumberToSend(const QString &text) override;
    void loadPrefs() override;
    std::optional<QString> sbContestNameForMode(const QString &mode) const override { return QStringLiteral("AA-") + mode; }
    std::optional<QString> sbContestNameForMode_2(const QString &mode) const override
    {
        return QStringLiteral("ALL-ASIAN-DX-") + mode;
    }
    std::optional<QString> sbMultiName_1() const override { return QStringLiteral("prefix"); }
    std::optional<qint64> sbMulti_1(const C_QsoList &qsos) const override;
    std::optional<qint64> sbMulti_2(const C_QsoList &) const override { return 0; }

protected:
    void candidates(C_QsoClass &qso, Site site) const override;
    engine::Points rate(const C_QsoClass &qso) const override;

private:
    bool ownSideIsAsia() const;
    bool isOwnEntity(const C_QsoClass &qso) const;

    mutable std::mutex m_sendLock;
    QString m_numberToSend;  // set on the main thread, read from any
};

} // namespace tvk::contest
