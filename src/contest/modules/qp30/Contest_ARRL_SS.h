#pragma once
// ARRL Sweepstakes: each station once in the whole contest, 2 points for a
// QSO with the USA, its possessions or Canada on six bands, the ARRL or RAC
// section (the last field of the received exchange) credited once in the
// contest. Serial, precedence, call, check and section are typed into one
// field, in any order and with any blanks.
#include <QString>
#include <QStringList>

#include "contest/engine/ListFiles.h"
#include "contest/modules/core/RuleDrivenModule.h"

namespace tvk::contest {

class Contest_ARRL_SS : public RuleDrivenModule {
public:
    explicit Contest_ARRL_SS(const ModuleContext &ctx);
    static ContestRules rules(const Settings &settings);

    // The exchange with runs of blanks made one and its ends trimmed (other
    // white space stays); its fields are the parts between the blanks.
    static QString normalisedExchange(const QString &text);
    // The text after the last blank of the text as it stands ("" when it
    // ends in a blank; the whole text without one).
    static QString lastPiece(const QString &text);

    Banner checkForDxccWhileTyping(C_QsoClass &qso) override;
    BannerReply checkForCallsign(C_QsoClass &qso) override;
    BannerReply checkAfterNumRx(C_QsoClass &qso) override;
    bool m1IsValidForQso(C_QsoClass &qso) override;
    void makePossMultiInfos(C_QsoClass &qso) const override;
    void makeNumTxInfos(C_QsoClass &qso) const override;
    QString adifNameForMode(const QString &mode) const override;
    std::optional<QString> sbContestNameForMode(const QString &mode) const override { return adifNameForMode(mode); }
    std::optional<QString> help_AllMultis_1() const override;

protected:
    void split(C_QsoClass &qso) const override;
    void candidates(C_QsoClass &qso, Site site) const override;
    bool inContest(const C_QsoClass &qso) const override;

private:
    // Normalises the received exchange in place and copies it to num1Rx.
    static void normaliseReceived(C_QsoClass &qso);

    engine::CodeList m_sections;
};

} // namespace tvk::contest
