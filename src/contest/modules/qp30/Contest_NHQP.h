#pragma once
// New Hampshire QSO Party: the Texas shape on five bands with three-
// character counties, 1 point on phone and 2 otherwise (an out-of-state
// station needs an exchange of three or four characters), no bonus, and at
// most ten DX entities: those first worked in the log, whatever the
// statistics window shows.
#include "contest/modules/qp30/Contest_TXQP.h"

namespace tvk::contest {

class Contest_NHQP : public Contest_TXQP {
public:
    explicit Contest_NHQP(const ModuleContext &ctx);
    static ContestRules rules(const Settings &settings);
    static const presets::QsoPartyParams &params();

    Banner checkForDxccWhileTyping(C_QsoClass &qso) override;
    std::optional<QString> getSuggestedRxNumber(const C_QsoClass &qso) override;
    bool m1IsValidForQso(C_QsoClass &qso) override;
    void makeMultiInfos(C_QsoClass &qso) const override;
    void qsoHasChanged(const C_QsoClass &qso) override;
    void qsosWereDeleted(const C_QsoList &qsos) override;
    void recalcAllMultis() override;

protected:
    engine::Points rate(const C_QsoClass &qso) const override;
    std::optional<qint64> bonus() const override { return 0; }

private:
    // The entities that may hold a credit: the ten whose first QSO comes
    // earliest in the log; nullopt on a store error.
    std::optional<QStringList> admittedEntities() const;
    // Whether a record's entity may hold a credit (a record not stored yet
    // comes after every stored one); false on a store error.
    bool entityAdmitted(const C_QsoClass &qso) const;
    // Takes the credit from every entity outside the ten and gives each of
    // the ten to its earliest QSO.
    void creditAdmittedEntities() const;
};

} // namespace tvk::contest
