/*
 * Keeps the last predicate and the list of saved searches in the user defaults and edits that list
 * in memory. addSearch and removeSearches change only the list they are given, so
 * storeSavedSearches has to follow for a change to last. Reading falls back to the default
 * predicate or an empty list when the stored data cannot be used.
 */
#include "qsoedit/SavedSearches.h"

#include <QDebug>

#include <algorithm>

#include "platform/KeyedArchive.h"
#include "platform/UserDefaults.h"
#include "qsoedit/Predicate.h"

namespace tvk::qsoedit {

namespace {
const QString kLastKey = QStringLiteral("LastUsedSearchPredicate");
const QString kSavedKey = QStringLiteral("OwnSearchPredicates");
} // namespace

namespace SavedSearches {

QString startPredicateText()
{
    const QString stored = platform::UserDefaults::standard().stringForKey(kLastKey);
    if (stored.isNull())
        return Predicate::defaultText();
    // Parsing is only a test here; the stored text itself is returned, not a text rebuilt from the
    // parsed predicate.
    if (auto p = Predicate::parse(stored))
        return stored;
    return Predicate::defaultText();
}

void storeLastUsedPredicate(const QString &text) { platform::UserDefaults::standard().setString(kLastKey, text); }

QList<PairClass> loadSavedSearches()
{
    QList<PairClass> out;
    auto &defaults = platform::UserDefaults::standard();
    if (!defaults.hasStoredValue(kSavedKey))
        return out;
    const QByteArray data = defaults.dataForKey(kSavedKey);
    QString error;
    auto root = platform::unarchive(data, {QStringLiteral("NSArray"), QStringLiteral("NSMutableArray")}, &error);
    if (!root) {
        qWarning("Error: %s", qPrintable(error));
        return out;
    }
    bool ok = false;
    const auto entries = root->listEntries({PairClass::archiveClass()}, &ok);
    if (!ok) {
        qWarning("Error: %s", qPrintable(root->error().isEmpty() ? QStringLiteral("not a list of searches") : root->error()));
        return out;
    }
    for (const auto &e : entries) {
        auto p = PairClass::initWithCoder(e);
        if (!p) {
            qWarning("Error: a saved search could not be read");
            // One unreadable entry gives up the whole list, including the entries already read.
            return {};
        }
        out.append(*p);
    }
    return out;
}

bool storeSavedSearches(const QList<PairClass> &searches)
{
    // Holds pointers into searches, so the list must not change until archiving is finished.
    std::vector<const platform::Archivable *> roots;
    for (const auto &s : searches)
        roots.push_back(&s);
    QString error;
    const QByteArray data = platform::archivedDataWithList(roots, &error);
    if (data.isEmpty() || !error.isEmpty()) {
        qWarning("Error: %s", qPrintable(error));
        return false;
    }
    platform::UserDefaults::standard().setData(kSavedKey, data);
    return true;
}

int addSearch(QList<PairClass> &searches, int selectedRow, const QString &predicateText)
{
    const PairClass p = PairClass::initWithValue(predicateText, QStringLiteral("New Query"));
    // With three searches, row 1 inserts at 1 and returns 1, while -1 (or 3 and above) appends and
    // returns 3.
    if (selectedRow >= 0 && selectedRow < searches.size()) {
        searches.insert(selectedRow, p);
        return selectedRow;
    }
    searches.append(p);
    return int(searches.size()) - 1;
}

void removeSearches(QList<PairClass> &searches, QList<int> rows)
{
    // Removal goes from the highest row down, so the rows still to come keep their positions. Rows
    // 2, 0, 2 become 0, 2, and then 2 is removed before 0. Without dropping the repeat, a second
    // removal at 2 would hit the search that moved up.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    for (auto it = rows.crbegin(); it != rows.crend(); ++it)
        if (*it >= 0 && *it < searches.size())
            searches.removeAt(*it);
}

} // namespace SavedSearches

} // namespace tvk::qsoedit
