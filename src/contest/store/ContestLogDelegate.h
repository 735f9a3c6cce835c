#pragma once
// What the contest log store hands back asynchronously, to the contest window
// on the main thread: the worked-before grid of an entity. The store holds
// its delegate weakly: a delegate destroyed before the answer arrives is
// simply not called. The styled partial-call list is declared here too; it
// comes from the partial-call check's own worker.
#include <QList>
#include <QString>

#include <memory>

namespace tvk::contest {

// Styles of the partial-call list: a call of the log that would be a dupe,
// one that is needed, a call of the super-check-partial list, a similar call.
enum class ScpStyle { Dupe, Needed, Database, Similar };

struct ScpRun {
    QString text;  // the call or the blanks that follow it
    ScpStyle style = ScpStyle::Needed;
    bool operator==(const ScpRun &o) const = default;
};
using ScpText = QList<ScpRun>;

class ContestLogDelegate {
public:
    ContestLogDelegate() : m_contestDelegateAlive(std::make_shared<int>(0)) {}
    virtual ~ContestLogDelegate() = default;
    ContestLogDelegate(const ContestLogDelegate &) = delete;
    ContestLogDelegate &operator=(const ContestLogDelegate &) = delete;

    // The 51-character worked-before grid of an entity, empty when the log
    // has none of its QSOs (main thread).
    virtual void newDxInfoString(const QString &grid) = 0;

    // Expires when the delegate is destroyed.
    std::weak_ptr<void> aliveToken() const { return m_contestDelegateAlive; }

private:
    std::shared_ptr<int> m_contestDelegateAlive;
};

} // namespace tvk::contest
