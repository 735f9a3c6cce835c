// Fuzz target for the search-condition parser of saved searches.
// Input: any bytes, read as UTF-8 text. A text that parses must print to a
// form that parses again to the same form, and evaluate without trouble.
#include <QString>

#include <cstdint>
#include <cstdlib>

#include "qsoedit/Predicate.h"

namespace {

void checkPredicate(bool ok)
{
    if (!ok)
        std::abort();
}

const tvk::logbook::QsoList &sample()
{
    static const tvk::logbook::QsoList qsos = [] {
        tvk::logbook::QsoClass a;
        a.callsign = QStringLiteral("DL1ABC");
        a.band = QStringLiteral("20m");
        a.mode = QStringLiteral("CW");
        a.note = QStringLiteral("Zoë");
        a.adif = 230;
        a.dateTime = QDateTime(QDate(2024, 3, 5), QTime(14, 32), Qt::UTC);
        tvk::logbook::QsoClass b;
        b.adif = -339;
        b.opIsValid = false;
        return tvk::logbook::QsoList{a, b};
    }();
    return qsos;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    QString error;
    const auto p = tvk::qsoedit::Predicate::parse(text, &error);
    if (!p) {
        checkPredicate(!error.isEmpty());
        return 0;
    }
    const QString printed = p->format();
    const auto again = tvk::qsoedit::Predicate::parse(printed, &error);
    checkPredicate(again.has_value());
    checkPredicate(again->format() == printed);
    for (const auto &q : sample())
        checkPredicate(p->evaluate(q) == again->evaluate(q));
    return 0;
}
