#pragma once
// The award questions of the entity search window (WinSearch_Controller):
// which DXCC entities were worked, confirmed, are still needed, are worked
// but not confirmed, or confirmed but not credited, under filters of band,
// mode, dates, continent, confirmation kind, entity status and invalid
// operations. Works on an in-memory snapshot of the logbook.
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>
#include <optional>

#include "logbook/QsoClass.h"
#include "reference/CountryClass.h"

namespace tvk::reference {
class DXCCModel;
}

namespace tvk::qsoedit {

using logbook::QsoClass;
using logbook::QsoList;
using reference::CountryClass;

enum class EntitySearchMode { Worked = 0, Confirmed, NotWorked, NotConfirmed, WorkedNotConfirmed, ConfirmedNotCredited };
enum class ConfirmationKind { PaperOrLotw = 0, Paper, Lotw, PaperOnly, LotwOnly, DxccCredit };
enum class EntityStatusFilter { CurrentOnly = 0, DeletedOnly, AllEntities };

// The entity records the search needs; the window uses the resolver, tests a fixture.
class EntityCatalog {
public:
    virtual ~EntityCatalog() = default;
    virtual CountryClass adifToCountry(qint64 adif) = 0;
    virtual QVector<CountryClass> getAllDXCCs() = 0;
    virtual QVector<qint64> getAllDeletedDxccs() = 0;
};

class DxccModelCatalog : public EntityCatalog {
public:
    explicit DxccModelCatalog(reference::DXCCModel &dx) : m_dx(dx) {}
    CountryClass adifToCountry(qint64 adif) override;
    QVector<CountryClass> getAllDXCCs() override;
    QVector<qint64> getAllDeletedDxccs() override;

private:
    reference::DXCCModel &m_dx;
};

struct EntitySearchParams {
    EntitySearchMode mode = EntitySearchMode::Worked;
    std::optional<ConfirmationKind> kind;  // none in modes 0 and 2
    EntityStatusFilter status = EntityStatusFilter::CurrentOnly;
    QString band;       // empty: all bands; "Satellite": a satellite name of 2+ characters
    QString modeTitle;  // empty: all modes; "CW", "Data", "Phone" are the groups
    QDateTime startDay; // invalid: no start; else from that day 00:00:00
    QDateTime endDay;   // invalid: no end; else to that day 23:59:59
    QString continent;  // empty: all
    bool includeInvalidOps = false;
};

struct EntitySearchResult {
    QVector<CountryClass> entities;
    QsoList qsos;
    QString statusText() const;  // "One DXCC entity found" / "%lu DXCC entities found"
};

class EntitySearch {
public:
    explicit EntitySearch(EntityCatalog &catalog) : m_catalog(catalog) {}

    EntitySearchResult search(const QsoList &allQsos, const EntitySearchParams &params);

    // Which confirmation kinds may be chosen in a mode (positions of the pop-up).
    static QList<ConfirmationKind> allowedKinds(EntitySearchMode mode);
    static bool isPaperConfirmed(const QsoClass &q);
    static bool isLotwConfirmed(const QsoClass &q);
    static bool hasDxccCredit(const QsoClass &q);
    // The mode pop-up: "All modes", "", "CW", "Data", "Phone", ("", the used modes not named so).
    static QStringList modeTitles(const QStringList &usedModes);
    // The band pop-up ("" = separator).
    static QStringList bandTitles();

private:
    using Condition = std::function<bool(const QsoClass &)>;
    Condition baseCondition(const EntitySearchParams &p) const;
    static Condition kindCondition(ConfirmationKind kind);
    // The entities of the QSOs at these positions, one per distinct entity number.
    QVector<CountryClass> entitiesAt(const QsoList &all, const QVector<qsizetype> &idx);
    void removeUnwantedEntities(QVector<CountryClass> &list, EntityStatusFilter status);
    const QVector<qint64> &deleted();

    EntityCatalog &m_catalog;
    std::optional<QVector<qint64>> m_deleted;
    std::optional<QVector<CountryClass>> m_allEntities;
};

} // namespace tvk::qsoedit
