#pragma once
// Call sign to country for the contest modules, from any thread: the look-ups
// of the partial-call workers, the window's network queue and the statistics
// jobs run beside the main thread's. The date of the QSO is always given, so
// an answer never depends on when it is asked.
#include <QDateTime>
#include <QString>

#include "reference/CountryClass.h"
#include "reference/Wae_List.h"

namespace tvk::contest {

class CountryResolver {
public:
    virtual ~CountryResolver() = default;
    // The entity of the call on that date (an invalid date is refused with
    // the "not found" answer: a module must pass the QSO's date).
    virtual reference::CountryClass getDXCC(const QString &call, const QDateTime &date) const = 0;
    virtual reference::CountryClass adifToCountry(qint64 adif) const = 0;
    // The call area digit of the call (0 when it has none).
    virtual int getCallArea(const QString &call) const = 0;
    // "GM/S", "IT9", "4U1V", "IG9", "JW/B", or "" when the entity counts.
    virtual QString getWaeCountry(const QString &call, bool withIg9, bool isFullCall) const = 0;
};

// The program's resolver: one DXCCModel per thread (a model serves one
// thread at a time; all of them share the country index), one shared WAE list.
class DxccCountryResolver : public CountryResolver {
public:
    reference::CountryClass getDXCC(const QString &call, const QDateTime &date) const override;
    reference::CountryClass adifToCountry(qint64 adif) const override;
    int getCallArea(const QString &call) const override;
    QString getWaeCountry(const QString &call, bool withIg9, bool isFullCall) const override;

private:
    reference::Wae_List m_wae;
};

} // namespace tvk::contest
