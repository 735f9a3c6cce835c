#pragma once
// What the QSO search window keeps between runs in the user defaults: the
// last predicate ("LastUsedSearchPredicate", text) and the saved searches
// ("OwnSearchPredicates", a keyed archive of a list of PairClass with the
// name in key and the predicate text in value).
#include <QList>
#include <QString>

#include "logbook/PairClass.h"

namespace tvk::qsoedit {

using logbook::PairClass;

namespace SavedSearches {
// The predicate text for the editor at start: the stored one when it parses, else the default.
QString startPredicateText();
void storeLastUsedPredicate(const QString &text);
// Empty when nothing is stored or the archive cannot be read ("Error: ..." is logged).
QList<PairClass> loadSavedSearches();
// False (and the stored value left as it was) when archiving fails.
bool storeSavedSearches(const QList<PairClass> &searches);
// Adds "New Query" with the predicate text before the selected row, or at the end; answers its row.
int addSearch(QList<PairClass> &searches, int selectedRow, const QString &predicateText);
// Removes the given rows (any order, repeats ignored).
void removeSearches(QList<PairClass> &searches, QList<int> rows);
} // namespace SavedSearches

} // namespace tvk::qsoedit
