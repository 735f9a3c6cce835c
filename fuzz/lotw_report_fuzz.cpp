// LoTW reports: header and records go through the matcher with a logbook
// that confirms every other call, with details on, so every path that
// writes is taken. Any bytes must be handled.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "services/QslExchange.h"

namespace {

using tvk::logbook::QsoClass;

// The counter moves only in the two match methods, so the answers below stay the same between one
// match and the next.
struct FuzzStore : tvk::services::qsl::QslStore {
    int n = 0;
    std::optional<QsoClass> matchLotw(const QsoClass &c) override
    {
        // The first call makes n 1 and finds nothing, the second makes it 2 and returns a match.
        // Matched records thus get the row ids 2, 4, 6 and so on.
        if (++n % 2)
            return std::nullopt;
        QsoClass q = c;
        q.rowid = n;
        q.adif = 291;
        return q;
    }
    QsoClass matchEqsl(const QsoClass &c) override
    {
        // This one returns a record each time and marks "not found" by the row id -1, on every odd
        // count.
        QsoClass q = c;
        q.rowid = (++n % 2) ? -1 : n;
        return q;
    }
    // A remainder other than zero means confirmed. The divisors differ so that the answers mix: at
    // n = 6 this one says no and the next, 6 % 5 = 1, says yes.
    bool dxCfd(qint64) override { return n % 3; }
    bool dxCfdLotw(qint64) override { return n % 5; }
    bool bandCfd(const tvk::common::OneDxSpotClass &) override { return n % 7; }
    bool bandCfdLotw(const tvk::common::OneDxSpotClass &) override { return n % 11; }
    bool modeCfd(const tvk::common::OneDxSpotClass &) override { return n % 13; }
    bool modeCfdLotw(const tvk::common::OneDxSpotClass &) override { return n % 2; }
    bool bandModeCfd(const tvk::common::OneDxSpotClass &) override { return n % 3; }
    bool bandModeCfdLotw(const tvk::common::OneDxSpotClass &) override { return n % 4; }
    QString iotaStatus(const QString &) override { return QStringLiteral("P"); }
    QString locatorStatus(const QString &, const QString &) override { return QStringLiteral("-"); }
    QString vuccField() override { return QString(); }
    tvk::services::qsl::EntityFacts entity(qint64) override { return {}; }
    // A write needs a column name and a record that was found, so the -1 of an unmatched record
    // must never arrive here.
    void updateField(const QString &column, const QsoClass &q, const QString &) override
    {
        if (column.isEmpty() || q.rowid <= 0)
            std::abort();
    }
    void updateLotwInfo(const tvk::common::OneDxSpotClass &, bool, bool) override {}
    void updateDxInfoFromExtern(const QsoClass &) override {}
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Latin-1 turns each byte into one character, so no input is lost as invalid text.
    const QString text = QString::fromLatin1(reinterpret_cast<const char *>(data), qsizetype(size));
    FuzzStore store;
    const auto out = tvk::services::qsl::processLotwReport(text, true, store);
    // The last-QSL text is either empty or exactly 19 characters long.
    if (!out.lastQsl.isEmpty() && out.lastQsl.size() != 19)
        std::abort();
    // Each row must be counted once, as matched or as not in the log: 5 rows with 2 matches leave
    // 3.
    if (out.notInLog + out.matched.size() != out.rows.size())
        std::abort();
    // A new store starts counting at 0 again, so the eQSL pass over the same text does not depend
    // on how many LoTW records came before.
    FuzzStore eqsl;
    tvk::services::qsl::processEqslFile(text, eqsl);
    return 0;
}
