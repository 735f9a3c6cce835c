#pragma once
// The rules of the contest window's entry row without widgets: what a typed
// text means, how exchange fields are filtered and tidied, the default
// reports, the station lines, and which country lookup answer still belongs
// to the QSO being entered.
#include <QString>
#include <QValidator>

#include <deque>
#include <optional>

#include "contest/store/C_QsoClass.h"
#include "reference/CountryClass.h"

namespace tvk::contest {

// The filter of exchange fields: letters, digits, "/" and blank, shown in
// upper case. Qt hands a validator the whole new text, so every character is
// checked (typing at the end gives the same result as checking only the
// appended ones, and text pasted into the middle cannot slip past).
class FormatterContestNumber : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString &input, int &pos) const override;
    static bool isAllowedCharacter(QChar c);
};

// The call field's filter: letters, digits, "/", and "-", "." and "," for
// a frequency or the split command; upper case.
class ContestCallValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString &input, int &pos) const override;
};
// How long the entry's texts may get.
inline constexpr int kContestCallMaxLength = 20;
inline constexpr int kContestExchangeMaxLength = 60;

// What the call field holds.
enum class CallEntryKind { Empty, Call, Frequency, Split };
struct CallEntryReading {
    CallEntryKind kind = CallEntryKind::Empty;
    // Integer value of the leading digits (0 when the text starts otherwise).
    qint64 leadingValue = 0;
    // The frequency in kHz when kind is Frequency ("," read as ".").
    double kHz = 0.0;
};
// A text starting with a number of 1800 or more is a frequency to tune to
// (digits only: "2E0ABC" is a call, never 2·10⁰); "-" asks for split.
CallEntryReading readCallEntry(const QString &text);
// Whether the typing checks run for this call text: not for a number of two
// or more digits, not for one digit alone, not for "-" and not twice for the
// same text.
bool callTypingChecksRun(const QString &text, const QString &lastCheckedCall);

// "59" for SSB and FM, "599" for every other mode.
QString defaultContestReport(const QString &mode);

// Station line 2.
QString contestStationCountLine(qint64 total, qint64 dupes);

// The three-character mode summary of a worked-before grid ("" for a grid
// shorter than 47 characters).
QString contestModeSummary(const QString &grid);

// Station line 5: distance and bearing to the last valid locator of the
// exchange; nothing when it holds none.
struct ContestLocatorLine {
    QString text;
    qint64 bearing = 0;
};
std::optional<ContestLocatorLine> contestStationLine5(const QString &exchange, const QString &myLocator,
                                                      qint64 unitsIndex);

// Country line 2: the zones, the entity's sunrise and sunset, and, with a
// valid own locator, distance (in the unit chosen) and bearing to it.
QString contestCountryLine(const reference::CountryClass &country, const QString &sunrise, const QString &sunset,
                           const QString &myLocator, qint64 unitsIndex);

// The country fields of a lookup answer put into the record (IOTA only when
// the record has none yet, unless `replaceIota`).
void applyCountryToContestQso(C_QsoClass &qso, const reference::CountryClass &country, bool replaceIota = false);

// Country lookups run on the resolver's own serial queue and answer in the
// order they were asked. Each is tagged with the active QSO it was started
// for; an answer for an earlier QSO is dropped.
class ContestCountryLookups {
public:
    // A new active QSO; answers still on their way belong to the old one.
    quint64 newActiveQso() { return ++m_activeQso; }
    quint64 activeQso() const { return m_activeQso; }
    void started() { m_pending.push_back(m_activeQso); }
    // Called with each answer, in order; true when it belongs to the active QSO.
    bool answerBelongsToActiveQso();
    // Whether an answer for the active QSO is still on its way.
    bool activeQsoIsWaiting() const;

private:
    quint64 m_activeQso = 1;
    std::deque<quint64> m_pending;
};

} // namespace tvk::contest
