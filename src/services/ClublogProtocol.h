#pragma once
// The wire forms of the Club Log web interface: form and multipart bodies,
// the split of the real-time queue into records, and the log-search answer.
// Pure functions, so that they can be tested and fuzzed without a network.
#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

namespace tvk::services {

// One band row of a log search.
struct ClublogSearchResult {
    QString band;   // the band key of the answer followed by ":"
    QVariant cw;    // values of "C", "D" and "P" as received; null when absent
    QVariant data;
    QVariant phone;

    static ClublogSearchResult initWithDic(const QJsonObject &dic, const QString &band);
};

namespace clublog {

using Fields = QList<QPair<QString, QString>>;

// Every character other than an ASCII letter or digit becomes the
// percent-escapes of its UTF-8 bytes.
QByteArray percentEncodeValue(const QString &value);
// name=value pairs joined by "&", values percent-encoded.
QByteArray formBody(const Fields &fields);

inline constexpr char kBoundary[] = "0xKhTmLbOuNdArY";
QByteArray multipartContentType();
// The upload body: the fields in order, then the ADIF text as the file part.
QByteArray multipartBody(const Fields &fields, const QByteArray &adifFile);
// A value that would break out of its part (CR or LF) has no place in a header-free part.
bool fieldsAreSafeForMultipart(const Fields &fields);

// One record of the real-time queue.
struct QueueRecord {
    QString adif;   // the piece followed by " <eor>", as it is sent
    QString slice;  // the stored text of the record through its end tag and the line end after it
};

struct QueueSplit {
    QString normalised;           // every end tag written "<eor>"
    QList<QueueRecord> records;   // in queue order
};

// Splits the queue at its end tags (any letter case). Text after the last
// end tag is not a record.
QueueSplit splitQueue(const QString &queue);

// The decision on a log-search answer.
struct LogSearchAnswer {
    bool ok = false;
    QString error;                       // when !ok
    QList<ClublogSearchResult> rows;     // when ok
};

// transportError: the description of a failed transfer, null when it completed.
LogSearchAnswer parseLogSearch(const QString &transportError, int httpStatus, const QByteArray &body);

} // namespace clublog
} // namespace tvk::services
