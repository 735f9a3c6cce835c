#pragma once
// Helpers of the contest store tests (and of later contest test programs,
// which compile them in with EXTRA): a recorder of diagnostic lines and a
// contest QSO with every field set.
#include <QString>
#include <QStringList>

#include <mutex>

#include "contest/store/C_QsoClass.h"

namespace tvk::test {

// Records the diagnostic lines logged while it lives (from any thread).
class LogLines {
public:
    LogLines();
    ~LogLines();
    LogLines(const LogLines &) = delete;
    LogLines &operator=(const LogLines &) = delete;

    QStringList all() const;
    // Lines that contain the text.
    int count(const QString &text) const;
    void clear();

private:
    static void handler(QtMsgType type, const QMessageLogContext &context, const QString &message);
    mutable std::mutex m_lock;
    QStringList m_lines;
    QtMessageHandler m_previous = nullptr;
};

// A contest QSO whose every field holds a distinct, non-default value.
contest::C_QsoClass fullContestQso(const QString &call = QStringLiteral("QX1ABC"), int n = 0);

} // namespace tvk::test
