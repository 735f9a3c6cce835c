#pragma once
// The five callbooks: where their settings and secrets live, how their
// requests are built, and the HTTP GET that carries them.
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariant>

#include <atomic>
#include <optional>

namespace tvk::platform {
class CredentialStore;
class UserDefaults;
} // namespace tvk::platform

namespace tvk::services {

// Index as the windows' service selectors pass it.
enum class CallbookService { HamQTH = 0, QRZ = 1, QRZCQ = 2, Russian = 3, HamCall = 4 };

struct CallbookServiceInfo {
    CallbookService service;
    QString userNameKey;     // user default
    QString passwordName;    // credential-store entry (and legacy user default)
    QString sessionKeyName;  // credential-store entry; empty for HamCall
    QString hostKey;         // user default: scheme and host of the endpoint
    QString displayNameKey;  // user default: the name used in messages
    bool xml = true;
};

const CallbookServiceInfo &callbookServiceInfo(CallbookService service);
// Every secret of the callbooks is stored under this account name.
inline const QString kCallbookCredentialAccount = QStringLiteral("Callbook");

// The display name from the settings (the service's usual name when unset).
QString callbookDisplayName(CallbookService service);

// One answer row: a label and a text, or a number for coordinates.
struct CallbookRow {
    QString key;
    QVariant value;
    QString text() const { return value.toString(); }
    bool operator==(const CallbookRow &o) const { return key == o.key && value == o.value; }
};
using CallbookRows = QList<CallbookRow>;

// A message for the user, already localised.
struct CallbookAlert {
    QString message;
    QString informative;
    // A note to read, not a failure: the lookup goes on.
    bool notice = false;
};

// Query items percent-encoded one by one (everything but letters, digits and
// "-._~"), a blank then sent as "+" and a plus sign as "%2B".
QString encodeCallbookQuery(const QList<QPair<QString, QString>> &items);

// Login and lookup addresses; invalid when the endpoint setting is empty.
QUrl callbookLoginUrl(CallbookService service, const QString &user, const QString &password);
QUrl callbookLookupUrl(CallbookService service, const QString &sessionKey, const QString &call);
QUrl hamCallLookupUrl(const QString &user, const QString &password, const QString &call);

// Only https goes out; plain http only to this machine (tests).
bool callbookUrlAllowed(const QUrl &url);

// A callbook answer is a few kilobytes; anything larger is refused while it arrives.
inline constexpr qint64 kMaxCallbookAnswerBytes = 1024 * 1024;

struct CallbookFetch {
    bool ok = false;  // an HTTP answer arrived (any status)
    bool tooLarge = false;  // refused: more than kMaxCallbookAnswerBytes
    int httpStatus = 0;
    QByteArray body;
};
// Blocks the calling thread until the answer, a transport failure, the time
// limit or `cancel` turning true. Never follows a redirect to plain http
// (except from this machine to this machine).
CallbookFetch fetchCallbook(const QUrl &url, int timeoutMs, const std::atomic<bool> *cancel = nullptr);

// Base64 text to UTF-8 text; characters outside the alphabet are skipped.
QString decodeString(const QString &text);

// A callbook secret from the credential store (account
// kCallbookCredentialAccount); one that older versions left in the settings
// (passwords Base64-encoded) is moved into the store and always removed from
// the settings. With no credential service it is kept in memory for this run;
// *tellUser is set the first time that happens, so the user is told once.
QString readCallbookSecret(const QString &name, bool base64Legacy, platform::UserDefaults &defaults,
                           platform::CredentialStore &store, bool *tellUser = nullptr);
// Keeps a secret for this run only (no credential service to hold it).
void keepCallbookSessionSecret(const QString &name, const QString &value);

} // namespace tvk::services
