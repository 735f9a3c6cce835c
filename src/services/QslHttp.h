#pragma once
// One HTTP transfer for the QSL services: an allowed address only, a
// transfer time-out on every request, no cache, a cap on the answer. The
// answer is handed over once, on the thread that owns this object.
#include <QByteArray>
#include <QNetworkAccessManager>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>

namespace tvk::services {

struct QslAnswer {
    int status = 0;       // HTTP status; 0 without an answer
    QByteArray body;
    QString error;        // transport failure, time-out, oversize; empty when the transfer completed
    bool ok() const { return error.isEmpty() && status == 200; }
    // The failure as one line for the status field (never the address).
    QString failureText() const;
};

class QslHttp : public QObject {
public:
    using Done = std::function<void(const QslAnswer &)>;
    explicit QslHttp(QObject *parent = nullptr);
    ~QslHttp() override;

    void get(const QUrl &url, qint64 maxBytes, int timeoutMs, Done done);
    void post(const QUrl &url, const QByteArray &contentType, const QByteArray &body, qint64 maxBytes, int timeoutMs,
              Done done, std::function<void(qint64, qint64)> progress = {});
    // Ends the running transfers; their callbacks are not called.
    void abortAll();
    bool busy() const;

private:
    void start(const QUrl &url, const QByteArray *postBody, const QByteArray &contentType, qint64 maxBytes,
               int timeoutMs, Done done, std::function<void(qint64, qint64)> progress);
    QNetworkAccessManager m_nam;
};

} // namespace tvk::services
