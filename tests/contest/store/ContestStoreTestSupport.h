#pragma once
// Helpers of the contest store tests (and of later contest test programs,
// which compile them in with EXTRA): a recorder of diagnostic lines and a
// contest QSO with every field set.
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>
#include <mutex>

#include "contest/store/C_LogModel.h"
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

// A new, empty contest log (with its history table) in a temporary folder,
// made under `parent` when one is given (else the system's temporary folder).
struct TempContestLog {
    explicit TempContestLog(const QString &name = QStringLiteral("test.vexl"), bool withHistory = true,
                            const QString &parent = {});
    ~TempContestLog();  // after the program's jobs have ended
    QTemporaryDir dir;
    QString path;
};

// A plain QSO to fill a log: call, band, mode and a minute after 2024-03-05 12:00 UTC.
contest::C_QsoClass contestQso(const QString &call, const QString &band = QStringLiteral("20m"),
                               const QString &mode = QStringLiteral("CW"), int minute = 0);

// A contest QSO whose every field holds a distinct, non-default value.
contest::C_QsoClass fullContestQso(const QString &call = QStringLiteral("QX1ABC"), int n = 0);

} // namespace tvk::test
