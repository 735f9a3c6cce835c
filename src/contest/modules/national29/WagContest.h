#pragma once
// What the three WAG modules share (the current rules and the older DL and
// dx sides): German stations (entity 230) send their DOK or "NM", whose
// first letter names the district; the received DOK of a German station is
// its state; the frequencies flagged outside the contest; the suggestion of
// a German station's exchange from the log, then the call-history table
// "dl"; and the prefs row that tells the logbook's import where the DOK is.
#include <QString>

#include <optional>

#include "contest/modules/core/RuleDrivenModule.h"

namespace tvk::contest::wag {

inline constexpr qint64 kGermany = 230;

// The first character of `text` that is a capital A to Z; "" for none
// (lower case, digits and other letters are skipped).
QString districtLetter(const QString &text);
// The first character of `text` that is an ASCII letter of either case; "" for none.
QString firstLetter(const QString &text);
// Whether the received text names a DOK: a German station's text that is
// neither empty nor "NM".
bool sendsDok(const C_QsoClass &qso);
// The contest bands of every side.
const QStringList &bands();

// The rules of the older sides (before 2024): one multiplier per band
// whatever the mode, credited only from CW and SSB QSOs; the dupe test
// before the band and mode; the statistics with "CW", "SSB" and "Dupes"
// columns; the German side's layout A or the dx side's layout B.
ContestRules oldSideRules(bool dlSide);

} // namespace tvk::contest::wag

namespace tvk::contest {

class WagContestModule : public RuleDrivenModule {
public:
    // `suggestsEmpty`: no suggestion is an empty text (else none at all).
    WagContestModule(const ModuleContext &ctx, Builder builder, bool suggestsEmpty);

    void loadPrefs() override;
    void makePossMultiInfos(C_QsoClass &qso) const override;
    void updateStates(C_QsoList &qsos) override;
    std::optional<QString> getSuggestedRxNumber(const C_QsoClass &qso) override;
    bool frequencyOutOfContest(double kHz, const QString &mode) const override;

protected:
    // The WAE country of the call (IG9 rule off), "" when the entity counts.
    QString waeCountryOf(const C_QsoClass &qso, bool isFullCall) const;
    // That country, else the entity prefix of a resolved call; "" for none.
    QString countryOf(const C_QsoClass &qso, bool isFullCall) const;
    // Whether the log holds `value` in the credit column on the QSO's band
    // (and mode, where `sameMode`); nullopt on a store error.
    std::optional<bool> creditHeld(const QString &column, const QString &value, const C_QsoClass &qso,
                                   bool sameMode) const;
    // The summary sheet of the older sides, its counts from the statistics
    // table as the last job left it (zeros before the first job).
    QString summarySheet(const C_QsoList &qsos, bool dlSide) const;

private:
    bool m_suggestsEmpty;
};

} // namespace tvk::contest
