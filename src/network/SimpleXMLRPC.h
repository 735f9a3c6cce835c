#pragma once
// A small XML-RPC client over HTTP/1.1 for fldigi and flrig. One object is
// one method call with at most one parameter; it can be called again and
// again (pollers keep one per method) and reports each outcome to its
// delegate on the thread that owns it. Values travel as QVariant: QString,
// QByteArray (base64), QDateTime, QVariantList, QVariantMap, int, double and,
// read only, bool.
#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariant>

class QNetworkAccessManager;
class QNetworkReply;
class QTimer;

namespace tvk::network {

class SimpleXMLRPC;

// Error codes of transport failures as the users test them.
struct XmlRpcError {
    static constexpr int kCancelled = -999;
    static constexpr int kTimedOut = -1001;
    QString domain;  // "XMLRPC" for answers that do not parse, else "HTTP"
    int code = 0;
    QString name;
    QString reason;
    QString description() const;
};

class SimpleXMLRPCDelegate {
public:
    virtual ~SimpleXMLRPCDelegate() = default;
    virtual void simpleXMLRPCDidFinishWithData(SimpleXMLRPC *client, const QVariant &value) = 0;
    // A "fault" answer: the fault value, usually a record.
    virtual void simpleXMLRPCDidFailWithData(SimpleXMLRPC *client, const QVariant &fault) = 0;
    virtual void simpleXMLRPCDidFailWithError(SimpleXMLRPC *client, const XmlRpcError &error) = 0;
};

// What one response text holds.
struct XmlRpcParseResult {
    enum class Kind { Nothing, Params, Fault, Error };
    Kind kind = Kind::Nothing;
    QVariant value;
    XmlRpcError error;
};

class SimpleXMLRPC : public QObject {
    Q_OBJECT
public:
    // Answers larger than this are a transport error.
    static constexpr qint64 kMaxResponseBytes = 1024 * 1024;
    static constexpr int kTimeoutMs = 5000;

    SimpleXMLRPC(const QUrl &url, const QString &function, const QVariant &data, SimpleXMLRPCDelegate *delegate,
                 QObject *parent = nullptr);
    ~SimpleXMLRPC() override;

    QUrl url() const { return m_url; }
    QString function() const { return m_function; }
    QVariant data() const { return m_data; }
    void setData(const QVariant &data) { m_data = data; }
    // Reuse mode: a call while the previous one is under way is skipped.
    void setCancelWhenFails(bool on) { m_cancelWhenFails = on; }
    void setDelegate(SimpleXMLRPCDelegate *delegate) { m_delegate = delegate; }
    // The text of the last response.
    QString content() const { return m_content; }
    bool isBusy() const;

    // Starts the call; never waits.
    void call();
    // Sends one call on a connection of its own and waits for the answer,
    // at most `timeoutMs`, without the event loop: for the last request of
    // a program that is about to close. True when the peer answered.
    static bool callAndWait(const QUrl &url, const QString &function, const QVariant &data, int timeoutMs);

    // The request body; false in *ok for a value that cannot be written.
    static QByteArray requestBody(const QString &function, const QVariant &data, bool *ok = nullptr);
    static XmlRpcParseResult parseResponse(const QString &content);
    // True when the text starts with an XML declaration.
    static bool hasXmlDeclaration(const QByteArray &bytes);

private:
    void startNow();
    void tryAgainLater();
    void finished();
    void fail(const XmlRpcError &error);

    QUrl m_url;
    QString m_function;
    QString m_content;
    QByteArray m_receivedData;
    QVariant m_data;
    bool m_cancelWhenFails = false;
    SimpleXMLRPCDelegate *m_delegate = nullptr;
    QNetworkAccessManager *m_session = nullptr;
    QPointer<QNetworkReply> m_task;
    QTimer *m_timeout = nullptr;
    QTimer *m_retry = nullptr;
    int m_waits = 0;
    bool m_timedOut = false;
    bool m_tooLarge = false;
};

// Requests that go out one after the other, the next only when the one
// before has its answer (each client has its own connection, so only this
// keeps them in order at the program): reused pollers and one-shot calls,
// which live until their answer. Main thread.
class XmlRpcSendQueue {
public:
    XmlRpcSendQueue(QObject *owner, SimpleXMLRPCDelegate *delegate) : m_owner(owner), m_delegate(delegate) {}
    ~XmlRpcSendQueue() { clear(); }

    // A poller that still waits, or whose call is still under way, is not
    // queued again: a slow peer builds no backlog in front of what is sent.
    void add(SimpleXMLRPC *poller);
    void addOneShot(const QUrl &url, const QString &method, const QVariant &parameter = QVariant());
    // Calls the first waiting request unless one is still under way; true
    // while more wait.
    bool sendNext();
    // A one-shot call has its answer: it goes. False for any other client.
    bool finish(SimpleXMLRPC *client);
    bool hasOneShot(const QString &method) const;
    // One-shot calls of this method that have no answer yet (waiting or under way).
    QList<QVariant> pendingOneShots(const QString &method) const;
    // Waiting requests are dropped, one-shot calls let go.
    void clear();
    // "method parameter" of what waits, in order.
    QStringList queued() const;
    qsizetype size() const { return m_waiting.size(); }
    // A request has gone out and waits for its answer.
    bool underWay() const { return m_inFlight && m_inFlight->isBusy(); }

private:
    QObject *m_owner;
    SimpleXMLRPCDelegate *m_delegate;
    QList<QPointer<SimpleXMLRPC>> m_waiting;
    QList<SimpleXMLRPC *> m_oneShots;
    QPointer<SimpleXMLRPC> m_inFlight;
};

} // namespace tvk::network
