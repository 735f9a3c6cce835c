#pragma once
// The rules of the contest window's callbook side panel: which call is
// looked up, whether a late answer still belongs to the entry, what a double
// click on an answer line opens, the station picture's checks and the long
// path of the heading needle. No widgets; the window applies them.
//
// Everything in an answer comes from a remote service: addresses are opened
// only over http or https (mail only from the e-mail line), calls are
// percent-encoded into page addresses, and pictures must be images of a
// bounded size.
#include <QByteArray>
#include <QDateTime>
#include <QImage>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

namespace tvk::contest {

// Settings of the callbook side panel.
inline const QString kQrzSourceIndexKey = QStringLiteral("C_XML_Source_Index");
inline const QString kQrzDrawerOpenKey = QStringLiteral("C_Drawer_is_open");
inline const QString kQrzSplitVerticalKey = QStringLiteral("C_SplitQrzVertical");
inline const QString kQrzSplitHorizontalKey = QStringLiteral("C_SplitQrzHorizontal");

// The lookup the panel starts: the entry's call when it has 3 or more
// characters, else the one selected QSO's call with its date (a change of
// service passes no date), else none.
struct QrzLookup {
    QString call;
    QDateTime date;  // invalid: now
};
std::optional<QrzLookup> qrzLookupFor(const QString &entryCall, const QList<QPair<QString, QDateTime>> &selectedQsos,
                                      bool serviceChanged);

// Whether an answer still belongs to the call asked last: its call line is
// the asked call, or the same station with another prefix or suffix
// (DL1ABC answers DL1ABC/P). An answer without a call line is taken.
bool qrzAnswerBelongsTo(const QStringList &answerCalls, const QString &askedCall);

// What a double click on an answer line opens: the station's page at the
// selected service for a call line, the value of a web line, "mailto:" with
// the e-mail line, the Club Log log search for its line; nothing else.
// `setting` reads the services' base addresses. Invalid when nothing opens.
QUrl qrzLineAddress(const QString &key, const QString &value, int service,
                    const std::function<QString(const QString &key)> &setting);
// The station page of a call at service 0..4 (empty for another one).
QString qrzStationPage(int service, const QString &call, const std::function<QString(const QString &key)> &setting);
// Only http and https are opened, and mailto only for the e-mail line.
bool qrzAddressMayOpen(const QUrl &url, bool fromEmailLine);

// Answer lines that name the station's picture.
bool isQrzPictureKey(const QString &key);
// The picture address of a line: https anywhere, http only to this machine.
std::optional<QUrl> qrzPictureUrl(const QString &value);

// Station pictures: at most this many bytes and pixels.
constexpr qint64 kQrzPictureMaxBytes = 4 * 1024 * 1024;
constexpr qint64 kQrzPictureMaxPixels = 16LL * 1024 * 1024;
// The picture decoded; null (with the reason) for anything that is no image
// of a known kind or would be too large once decoded.
QImage decodeQrzPicture(const QByteArray &bytes, QString *why = nullptr);

// The needle's long path: +180 up to 180, otherwise -180 (180 gives 360).
int qrzLongPathHeading(int heading);

} // namespace tvk::contest
