#pragma once
// What the German club contests that count district codes (DOKs) share:
// each says as data which received texts are DOKs of which multiplier, on
// which bands the contest runs, which frequencies it flags and where the
// suggested exchange comes from. The classifier is one table-driven
// function; the tables live in the modules.
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

#include "contest/modules/core/RuleDrivenModule.h"

namespace tvk::contest::dok {

// One row of a classifier: a text that equals one of `codes`, or (without
// codes) matches `pattern`, belongs to multiplier `mult` (0 or 1; -1: it is
// a known class that is no multiplier). The first matching row decides.
// Pattern characters: '#' a decimal digit, '@' a letter (both in the Unicode
// sense), '?' any one character; a last character followed by '*' stands
// for any number of them, none included ("D#*": D and digits only); "*"
// alone is any non-empty text; any other character stands for itself.
// Comparisons are exact, letter case included.
struct DokRow {
    QStringList codes;
    QString pattern;
    int mult = -1;
    // Only a station of the German entity (230) gets this candidate.
    bool germanOnly = false;
};
using DokTable = std::vector<DokRow>;

// The multiplier (0, 1) the text stands for, or -1 for none.
int classify(const DokTable &table, const QString &text, qint64 adif = 230);
bool matchesPattern(const QString &pattern, const QString &text);

// A span of frequencies in kHz for one mode (exact mode text; empty: every
// mode). `from` and `to` are included unless marked open.
struct FreqSpan {
    QString mode;
    double from = 0;
    double to = 0;
    bool fromOpen = false;
    bool toOpen = false;
};
bool inSpans(const std::vector<FreqSpan> &spans, double kHz, const QString &mode);

// Where the suggested exchange comes from.
struct DokSuggest {
    // What a station outside Germany gets ("" or "NM").
    QString nonGerman;
    // The received exchange of the log's first QSO with the call comes
    // before the call-history table.
    bool fromLog = true;
    // From the log only its DOK part (num2Rx), not the whole exchange.
    bool logDokPart = false;
};

// Which part of the received exchange holds the DOK.
enum class DokField : quint8 { NumAllRx, Num1Rx, Num2Rx };

// The parts of a DOK contest its banners, candidates and suggestion read.
struct DokTraits {
    QStringList bands;
    // Only QSOs in these modes get a DOK candidate (empty: every mode).
    QStringList modes;
    DokTable classes;
    // The classes the check after the received exchange announces as new
    // (empty: `classes`).
    DokTable bannerClasses;
    // Which text the classifier reads.
    DokField field = DokField::NumAllRx;
    // The call check's dupe key columns after the call.
    QStringList callKey{QStringLiteral("band"), QStringLiteral("mode")};
    // The check after the exchange narrows the credit test to the band.
    bool newOnBand = true;
    QString newText = QStringLiteral("*** New multiplier ***");
    std::vector<FreqSpan> flagged;
    DokSuggest suggest;
};

// The start alert of the classes these contests keep apart by log file.
Alert oneClassPerLogAlert();
// Serial and DOK both ways: the serial, a blank and the own DOK when one is
// set; the first and the last word of each exchange, the received one
// without its outer blanks.
void serialAndDokExchange(ContestRules &rules);
// The Cabrillo line most of them write: own call to 44, report cut to 3 at
// 48, sent exchange to 60, call to 74, report cut to 3 at 78, received
// exchange; no transmitter.
engine::CabrilloSpec dokCabrillo();

} // namespace tvk::contest::dok

namespace tvk::contest {

// A DOK contest module: candidates, banners, frequency flags and the
// suggestion from its DokTraits; the rest from its rules.
class DokContestModule : public RuleDrivenModule {
public:
    DokContestModule(const ModuleContext &ctx, Builder builder, dok::DokTraits traits);

    const dok::DokTraits &traits() const { return m_traits; }
    bool onDokBand(const C_QsoClass &qso) const { return m_traits.bands.contains(qso.band); }

    Banner checkForDxccWhileTyping(C_QsoClass &qso) override;
    BannerReply checkAfterNumRx(C_QsoClass &qso) override;
    BannerReply checkForCallsign(C_QsoClass &qso) override;
    std::optional<QString> getSuggestedRxNumber(const C_QsoClass &qso) override;
    bool frequencyOutOfContest(double kHz, const QString &mode) const override;

protected:
    void candidates(C_QsoClass &qso, Site site) const override;
    // The classes in force (a module whose set grows by a setting answers its own).
    virtual dok::DokTable dokClasses() const { return m_traits.classes; }
    // The text the classifier reads for this QSO.
    QString dokText(const C_QsoClass &qso) const;
    // The green new-multiplier banner for `text` of multiplier k, or nothing.
    Banner newDokBanner(int k, const QString &text, const C_QsoClass &qso) const;

private:
    dok::DokTraits m_traits;
};

} // namespace tvk::contest
