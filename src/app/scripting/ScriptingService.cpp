/*
 * Serves a D-Bus interface through which scripts read and set the entry fields of the logging and
 * contest windows, log QSOs, key the transmitter and exchange ADIF text. handleMessage() moves
 * each call to this object's thread, where dispatch() either starts a queued logbook job or has
 * handleCall() answer at once through the property and method handlers. Windows and radios are
 * reached through m_window, the hooks and posted notifications. The push-to-talk state (claim,
 * watchdog timer, keying client) is shared by switchPtt(), keyerLeft() and the destructor, which
 * must agree on when the transmitter is released.
 */
#include "app/scripting/ScriptingService.h"

#include <functional>

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusConnectionInterface>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QElapsedTimer>
#include <QFile>
#include <QLocale>
#include <QLoggingCategory>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <optional>

#include "adif/Adif.h"
#include "app/scripting/ScriptLogbook.h"
#include "common/DesktopServices.h"
#include "common/MyCommonFucs.h"
#include "common/MyFunctions.h"
#include "common/OneDxSpotClass.h"
#include "logbook/DateTVK.h"
#include "logbook/LogModel.h"
#include "logbook/QsoClass.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "platform/Queues.h"
#include "platform/OutsideText.h"
#include "platform/UserDefaults.h"
#include "reference/CountryClass.h"
#include "reference/DXCCModel.h"

// The introspection data ships inside the static library.
static void initScriptingResources()
{
    // Q_INIT_RESOURCE must be used outside any namespace, hence the file-level function. Without
    // the call the linker may drop the resource from a static library, and introspect() would find
    // no XML.
    Q_INIT_RESOURCE(scripting);
}

Q_LOGGING_CATEGORY(lcScripting, "tavrikon.scripting")

namespace tvk::scripting {

using logbook::QsoClass;
using Field = ScriptableLogWindow::Field;
using ContestField = ScriptableContestWindow::Field;

// The outcome of one call, turned into a D-Bus reply or error reply by dispatch(). An empty error
// name means success, so a failure has to carry a name; text is the message for a person.
struct ScriptingService::Answer {
    QVariantList values;
    QString error;
    QString text;

    static Answer ok(QVariantList values = {}) { return {std::move(values), QString(), QString()}; }
    // Properties.Get has to answer with the D-Bus type "v", so the value is wrapped in
    // QDBusVariant. getAll() unwraps it again.
    static Answer property(const QVariant &v) { return ok({QVariant::fromValue(QDBusVariant(v))}); }
    static Answer fail(const QString &error, const QString &text) { return {{}, error, text}; }
    bool isOk() const { return error.isEmpty(); }
};

namespace {

const QString kPropertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");
const QString kUnknownProperty = QStringLiteral("org.freedesktop.DBus.Error.UnknownProperty");
const QString kUnknownMethod = QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod");
const QString kUnknownInterface = QStringLiteral("org.freedesktop.DBus.Error.UnknownInterface");
const QString kInvalidArgs = QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs");
const QString kReadOnly = QStringLiteral("org.freedesktop.DBus.Error.PropertyReadOnly");

// Bit flags: ReadWrite is 1 | 2 = 3, so access & Read and access & Write each test one right.
enum Access { Read = 1, Write = 2, ReadWrite = 3 };
struct PropertyDef {
    const char *name;
    Access access;
};

// The gate for the main window's properties: getProperty() and setProperty() refuse a name that is
// not here before any handler runs. A new entry also needs a branch in mainGet() or mainSet(),
// otherwise it ends in their final UnknownProperty answer.
const PropertyDef kMainProperties[] = {
    {"callsign", ReadWrite},   {"frequency", ReadWrite},     {"txFrequency", Write},     {"txFrequency_B", ReadWrite},
    {"mode", ReadWrite},       {"rstTX", ReadWrite},         {"rstRX", ReadWrite},       {"nick", ReadWrite},
    {"qth", ReadWrite},        {"note", ReadWrite},          {"locator", ReadWrite},     {"power", ReadWrite},
    {"paperQSL", ReadWrite},   {"lotwQSL", ReadWrite},       {"eQSL", ReadWrite},        {"state", ReadWrite},
    {"logDateTime", ReadWrite}, {"userField_1", ReadWrite},  {"userField_2", ReadWrite}, {"userField_3", ReadWrite},
    {"userField_4", ReadWrite}, {"headingToStation", Read},  {"headingToCountry", Read}, {"getSplitStatus", Read},
};

const PropertyDef kContestProperties[] = {
    {"c_callsign", ReadWrite}, {"c_frequency", ReadWrite}, {"c_mode", ReadWrite},  {"c_band", ReadWrite},
    {"c_rstRX", ReadWrite},    {"c_rstTX", ReadWrite},     {"c_numRX", ReadWrite}, {"c_numTX", ReadWrite},
    {"c_headingToCountry", Read},
};

// The array size is a template parameter, so both tables work without a stored length. The match
// is case-sensitive; the result points into the static table, or is null for an unknown name.
template <size_t N>
const PropertyDef *findProperty(const PropertyDef (&defs)[N], const QString &name)
{
    for (const PropertyDef &d : defs)
        if (name == QLatin1String(d.name))
            return &d;
    return nullptr;
}

// Plain text fields of the logging window: what they read and which field
// of the fill record they set.
struct TextField {
    const char *name;
    Field field;
    // A pointer to member lets one loop in mainSet() write any of these fields, as
    // record.*(t.member).
    QString QsoClass::*member;
};
// Fields that take any non-blank text within the length limit. Call sign, mode and locator are
// absent because mainSet() checks them in branches of their own.
const TextField kTextFields[] = {
    {"rstTX", Field::RstTx, &QsoClass::rsttx},       {"rstRX", Field::RstRx, &QsoClass::rstrx},
    {"nick", Field::Name, &QsoClass::name},          {"qth", Field::Qth, &QsoClass::qth},
    {"note", Field::Note, &QsoClass::note},          {"power", Field::Power, &QsoClass::power},
    {"state", Field::State, &QsoClass::state},       {"userField_1", Field::User1, &QsoClass::user_1},
    {"userField_2", Field::User2, &QsoClass::user_2}, {"userField_3", Field::User3, &QsoClass::user_3},
    {"userField_4", Field::User4, &QsoClass::user_4},
};

// QSL fields take a text only when it holds at least one status letter.
struct QslField {
    const char *name;
    Field field;
    QString QsoClass::*member;
    // The accepted status letters, compared case-sensitively.
    const char *letters;
};
const QslField kQslFields[] = {
    {"paperQSL", Field::PaperQsl, &QsoClass::qsl, "WSRXBNGQ-"},
    {"lotwQSL", Field::LotwQsl, &QsoClass::lotwqsl, "WSX-"},
    {"eQSL", Field::Eqsl, &QsoClass::eqsl, "WSXR-"},
};

// Takes the numeric types a D-Bus client may send, so an integer 14025 works as well as 14025.0. A
// bool or a string such as "14025" gives nothing, and the caller answers with InvalidValue.
std::optional<double> numberOf(const QVariant &v)
{
    switch (v.metaType().id()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::UChar:
        return v.toDouble();
    default:
        return std::nullopt;
    }
}

// No conversion from other types: a number sent to a text property is refused, not turned into
// digits.
std::optional<QString> textOf(const QVariant &v)
{
    if (v.metaType().id() == QMetaType::QString)
        return v.toString();
    return std::nullopt;
}

// The frequency field shows "#,##0.0" in the user's locale.
std::optional<double> readFrequencyText(const QString &shown)
{
    const QString text = shown.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    bool ok = false;
    // The user's locale comes first because the field is formatted with it: "14,025.0" reads as
    // 14025 in an English locale, "14.025,0" in a German one. Only a text that locale rejects is
    // tried with the C locale.
    double v = QLocale().toDouble(text, &ok);
    if (!ok)
        v = QLocale::c().toDouble(text, &ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

// Expects text already in upper case: lower-case letters do not match. The "+" also refuses an
// empty text.
bool isCallText(const QString &call)
{
    static const QRegularExpression re(QStringLiteral("^[A-Z0-9/]+$"));
    return re.match(call).hasMatch();
}

QString describe(const QVariant &v)
{
    // An invalid variant has no type name, so "nothing" stands in for the null pointer.
    return QString::fromLatin1(v.metaType().name() ? v.metaType().name() : "nothing");
}

// The whole Introspect answer: our interface and the standard ones.
QString introspectionDocument(const QString &ownInterface)
{
    // handleMessage() claims each method call, Introspect included, so the standard interfaces are
    // described here by hand. They have to match what handleCall() answers. With an empty
    // ownInterface the result is still a complete document, only without our own members.
    return QStringLiteral(
               "<!DOCTYPE node PUBLIC \"-//freedesktop//DTD D-BUS Object Introspection 1.0//EN\"\n"
               " \"http://www.freedesktop.org/standards/dbus/1.0/introspect.dtd\">\n<node>\n") +
           ownInterface +
           QStringLiteral(
               "  <interface name=\"org.freedesktop.DBus.Properties\">\n"
               "    <method name=\"Get\"><arg name=\"interface_name\" type=\"s\" direction=\"in\"/>"
               "<arg name=\"property_name\" type=\"s\" direction=\"in\"/><arg name=\"value\" type=\"v\" direction=\"out\"/></method>\n"
               "    <method name=\"Set\"><arg name=\"interface_name\" type=\"s\" direction=\"in\"/>"
               "<arg name=\"property_name\" type=\"s\" direction=\"in\"/><arg name=\"value\" type=\"v\" direction=\"in\"/></method>\n"
               "    <method name=\"GetAll\"><arg name=\"interface_name\" type=\"s\" direction=\"in\"/>"
               "<arg name=\"values\" type=\"a{sv}\" direction=\"out\"/></method>\n"
               "  </interface>\n"
               "  <interface name=\"org.freedesktop.DBus.Introspectable\">\n"
               "    <method name=\"Introspect\"><arg name=\"xml_data\" type=\"s\" direction=\"out\"/></method>\n"
               "  </interface>\n"
               "  <interface name=\"org.freedesktop.DBus.Peer\">\n"
               "    <method name=\"Ping\"/>\n"
               "    <method name=\"GetMachineId\"><arg name=\"machine_uuid\" type=\"s\" direction=\"out\"/></method>\n"
               "  </interface>\n</node>\n");
}

// A script's text is bounded as a typed entry field is.
QString scriptTextTooLong(const QString &name)
{
    return QStringLiteral("%1 takes at most %2 characters").arg(name).arg(kMaxScriptFieldChars);
}

void post(const QString &name, const QVariant &object = QVariant())
{
    platform::NotificationCenter::defaultCenter().post(name, object);
}

} // namespace

// A working set of hooks without any window or radio: no radio is active and no contest window is
// open. The constructor takes from it whatever the caller left unset.
ScriptingHooks ScriptingHooks::defaults()
{
    ScriptingHooks h;
    // Builds a new model per call. The ADIF jobs call this on the queue, so each job works with a
    // logbook object of its own.
    h.openLogbook = [] { return std::make_unique<logbook::LogModel>(); };
    h.makeAdif = [] { return std::make_unique<adif::Adif>(); };
    h.resolveCall = [](const QString &call) {
        reference::DXCCModel dx;
        reference::CountryClass c = dx.getDXCC(call);
        const bool valid = dx.checkIfOperationIsValid(call, QDateTime(), &c);
        return std::make_pair(c.adif, valid);
    };
    h.isKnownMode = [](const QString &mode) {
        // The modes table ("Modes&Submodes.txt") names every mode and submode the program logs.
        common::MyFunctions f;
        // The mode is tried as written and then in upper case, so "usb" passes when the table
        // lists "USB".
        return f.logModeToAdifMode(mode).has_value() || f.logModeToAdifMode(mode.toUpper()).has_value();
    };
    h.bandOfFrequency = [](double kHz) { return common::MyFunctions().qrg2mBand(kHz); };
    h.activeRadio = []() -> ScriptableRadio * { return nullptr; };
    h.contestWindow = []() -> ScriptableContestWindow * { return nullptr; };
    h.notifyUser = [](const QString &title, const QString &text) { common::DBusDesktopNotifier().notify(title, text); };
    return h;
}

// Each missing hook is filled in singly, so a caller may set just one and the rest of the class
// can call them all without a null check. The connection name given here only makes a placeholder;
// registerOn() puts the real connection in its place.
ScriptingService::ScriptingService(ScriptableLogWindow &window, ScriptingHooks hooks, QObject *parent)
    : QDBusVirtualObject(parent), m_window(window), m_hooks(std::move(hooks)),
      m_connection(QStringLiteral("tavrikon-scripting-unset"))
{
    initScriptingResources();
    const ScriptingHooks d = ScriptingHooks::defaults();
    if (!m_hooks.openLogbook) m_hooks.openLogbook = d.openLogbook;
    if (!m_hooks.makeAdif) m_hooks.makeAdif = d.makeAdif;
    if (!m_hooks.resolveCall) m_hooks.resolveCall = d.resolveCall;
    if (!m_hooks.isKnownMode) m_hooks.isKnownMode = d.isKnownMode;
    if (!m_hooks.bandOfFrequency) m_hooks.bandOfFrequency = d.bandOfFrequency;
    if (!m_hooks.activeRadio) m_hooks.activeRadio = d.activeRadio;
    if (!m_hooks.contestWindow) m_hooks.contestWindow = d.contestWindow;
    if (!m_hooks.notifyUser) m_hooks.notifyUser = d.notifyUser;

    // One queue for stores and reads: a readAdif sent after a saveAdif runs after that store and
    // sees its records.
    m_adifQueue = std::make_unique<platform::SerialQueue>(QStringLiteral("scriptAdifQueue"));
    m_pttWatchdog.setSingleShot(true);
    // Fires when no txOff came within the limit. The keyer is forgotten as well, so a later notice
    // that this client left the bus finds nothing to do.
    connect(&m_pttWatchdog, &QTimer::timeout, this, [this] {
        qCWarning(lcScripting, "transmitter keyed by a script for too long: unkeyed");
        m_pttKeyer.clear();
        m_pttClaim.release();
    });
}

ScriptingService::~ScriptingService()
{
    // A store under way is finished (its records are not lost); what it would
    // have announced is dropped with this object.
    m_adifQueue.reset();
    // Nobody would unkey a transmitter a script left keyed.
    m_pttWatchdog.stop();
    // Released even when the watchdog was not running; the bus names go last.
    m_pttClaim.release();
    unregister();
}

// Runs when a watched client drops off the bus, or from the queued check in switchPtt().
void ScriptingService::keyerLeft(const QString &name)
{
    // The notice may be late: another client may have keyed since, or the transmitter may be
    // unkeyed already. Only the current keyer with a running watchdog counts, so an old notice
    // cannot cut off somebody else's transmission.
    if (name != m_pttKeyer || !m_pttWatchdog.isActive())
        return;
    qCWarning(lcScripting, "the script that keyed the transmitter left the bus: unkeyed");
    m_pttWatchdog.stop();
    m_pttKeyer.clear();
    m_pttClaim.release();
}

// Returns true only when both objects and the service name are in place. Each failure after the
// connection check takes the objects off again, so no half-registered interface stays behind.
bool ScriptingService::registerOn(QDBusConnection connection)
{
    if (!connection.isConnected()) {
        qCWarning(lcScripting, "no D-Bus session bus: scripting interface not available");
        return false;
    }
    // A repeated call first gives up the earlier registration, which may be on another connection.
    unregister();
    if (!connection.registerVirtualObject(kMainWindowPath, this, QDBusConnection::SingleNode) ||
        !connection.registerVirtualObject(kContestWindowPath, this, QDBusConnection::SingleNode)) {
        qCWarning(lcScripting, "could not register the scripting objects");
        connection.unregisterObject(kMainWindowPath);
        connection.unregisterObject(kContestWindowPath);
        return false;
    }
    // The name comes after the objects, so a client that waits for the name finds the objects
    // already there.
    if (!connection.registerService(kServiceName)) {
        qCWarning(lcScripting, "D-Bus name %s is taken: %s", qUtf8Printable(kServiceName),
                  qUtf8Printable(connection.lastError().message()));
        connection.unregisterObject(kMainWindowPath);
        connection.unregisterObject(kContestWindowPath);
        return false;
    }
    // Kept so that unregister() undoes the registration on the same connection.
    m_connection = connection;
    m_registered = true;
    return true;
}

void ScriptingService::unregister()
{
    // Makes the call harmless before any registration and when repeated, as from registerOn() and
    // then the destructor.
    if (!m_registered)
        return;
    m_connection.unregisterService(kServiceName);
    m_connection.unregisterObject(kMainWindowPath);
    m_connection.unregisterObject(kContestWindowPath);
    m_registered = false;
}

// Returns the interface element for one window from the built-in XML, or an empty string when the
// resource or the element is not found. Any path other than the contest window's counts as the
// main window.
QString ScriptingService::introspect(const QString &path) const
{
    const QString file = path == kContestWindowPath ? kContestWindowInterface : kMainWindowInterface;
    QFile f(QStringLiteral(":/tavrikon/dbus/%1.xml").arg(file));
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    const QString xml = QString::fromUtf8(f.readAll());
    // Only the interface element: the bus library adds the standard ones.
    const qsizetype from = xml.indexOf(QStringLiteral("<interface "));
    const qsizetype to = xml.lastIndexOf(QStringLiteral("</interface>"));
    // indexOf() and lastIndexOf() give -1 when nothing is found. A closing tag before the opening
    // one is refused too, as the length below would be wrong.
    if (from < 0 || to < from)
        return QString();
    // to is the start of the closing tag, so its 12 characters are added; sizeof counts the
    // terminating zero, hence - 1. With from = 100 and to = 500 the element is 412 characters
    // long.
    return QStringLiteral("  ") + xml.mid(from, to - from + int(sizeof("</interface>") - 1)) + u'\n';
}

// Returning true tells the bus library that the call is taken, so a reply has to come from here.
// That is why handleCall() ends in an error answer for whatever it does not know.
bool ScriptingService::handleMessage(const QDBusMessage &message, const QDBusConnection &connection)
{
    if (message.type() != QDBusMessage::MethodCallMessage)
        return false;
    // The bus library may call from its own thread; the windows live on ours.
    QMetaObject::invokeMethod(this, [this, message, connection] { dispatch(message, connection); });
    return true;
}

// Runs on this object's thread. The message and connection are the call's own copies, since the
// library's originals may be gone by now.
void ScriptingService::dispatch(const QDBusMessage &message, QDBusConnection connection)
{
    // These two answer by themselves, now or later. They return true once the call is theirs, even
    // when its arguments were refused, so no second reply may follow.
    if (startSaveAdif(message, connection) || startReadAdif(message, connection))
        return;
    // Holds the caller's bus name just for the length of handleCall(); switchPtt() reads it to
    // learn who keys the transmitter.
    m_caller = message.service();
    if (!m_keyerWatch) {
        // Who keys the transmitter is watched on the bus the call came by.
        m_keyerWatch = new QDBusServiceWatcher(this);
        m_keyerWatch->setConnection(connection);
        m_keyerWatch->setWatchMode(QDBusServiceWatcher::WatchForUnregistration);
        connect(m_keyerWatch, &QDBusServiceWatcher::serviceUnregistered, this, &ScriptingService::keyerLeft);
    }
    const Answer a = handleCall(message);
    m_caller.clear();
    // The call has been carried out either way; a client that asked for no reply gets none, not
    // even an error.
    if (!message.isReplyRequired())
        return;
    connection.send(a.isOk() ? message.createReply(a.values) : message.createErrorReply(a.error, a.text));
}

// Routes by interface first, then by path. Introspectable, Peer and Properties are answered here,
// and the rest must name our own interface or none at all.
ScriptingService::Answer ScriptingService::handleCall(const QDBusMessage &m)
{
    const QString path = m.path();
    const QString own = path == kContestWindowPath ? kContestWindowInterface : kMainWindowInterface;
    const QVariantList args = m.arguments();

    if (m.interface() == u"org.freedesktop.DBus.Introspectable" && m.member() == u"Introspect")
        return Answer::ok({introspectionDocument(introspect(path))});
    if (m.interface() == u"org.freedesktop.DBus.Peer") {
        if (m.member() == u"Ping")
            return Answer::ok();
        if (m.member() == u"GetMachineId")
            return Answer::ok({QString::fromLatin1(QDBusConnection::localMachineId())});
    }
    if (m.interface() == kPropertiesInterface) {
        // An empty interface name is accepted in Get, Set and GetAll, as in a plain method call.
        const auto ownInterface = [&](const QVariant &v) {
            const QString i = v.toString();
            return i.isEmpty() || i == own;
        };
        // The signature is compared before args.at() is used, which guarantees the number and
        // types of the arguments. A Get with other arguments falls through to UnknownMethod.
        if (m.member() == u"Get" && m.signature() == u"ss") {
            if (!ownInterface(args.at(0)))
                return Answer::fail(kUnknownInterface, QStringLiteral("No interface %1 here").arg(args.at(0).toString()));
            return getProperty(path, args.at(1).toString());
        }
        if (m.member() == u"Set" && m.signature() == u"ssv") {
            if (!ownInterface(args.at(0)))
                return Answer::fail(kUnknownInterface, QStringLiteral("No interface %1 here").arg(args.at(0).toString()));
            // The value arrives wrapped as the D-Bus type "v"; unwrapping it here lets the setters
            // see the real type.
            return setProperty(path, args.at(1).toString(), args.at(2).value<QDBusVariant>().variant());
        }
        if (m.member() == u"GetAll" && m.signature() == u"s") {
            if (!ownInterface(args.at(0)))
                return Answer::fail(kUnknownInterface, QStringLiteral("No interface %1 here").arg(args.at(0).toString()));
            return getAll(path);
        }
        return Answer::fail(kUnknownMethod, QStringLiteral("No method %1(%2)").arg(m.member(), m.signature()));
    }
    // D-Bus allows a method call without an interface, so only a wrong name is refused, not a
    // missing one.
    if (!m.interface().isEmpty() && m.interface() != own)
        return Answer::fail(kUnknownInterface, QStringLiteral("No interface %1 here").arg(m.interface()));
    return path == kContestWindowPath ? contestCall(m.member(), args) : mainCall(m.member(), args);
}

// Checks name and access against the path's table, then asks that window's getter. For example,
// txFrequency is in the table as Write only, so reading it answers WriteOnly and not
// UnknownProperty.
ScriptingService::Answer ScriptingService::getProperty(const QString &path, const QString &name)
{
    const bool contest = path == kContestWindowPath;
    const PropertyDef *def = contest ? findProperty(kContestProperties, name) : findProperty(kMainProperties, name);
    if (!def)
        return Answer::fail(kUnknownProperty, QStringLiteral("No property %1").arg(name));
    if (!(def->access & Read))
        return Answer::fail(errors::WriteOnly, QStringLiteral("%1 can only be written").arg(name));
    return contest ? contestGet(name) : mainGet(name);
}

ScriptingService::Answer ScriptingService::setProperty(const QString &path, const QString &name, const QVariant &value)
{
    const bool contest = path == kContestWindowPath;
    const PropertyDef *def = contest ? findProperty(kContestProperties, name) : findProperty(kMainProperties, name);
    if (!def)
        return Answer::fail(kUnknownProperty, QStringLiteral("No property %1").arg(name));
    if (!(def->access & Write))
        return Answer::fail(kReadOnly, QStringLiteral("%1 can only be read").arg(name));
    // Value refusals are logged as well, because a client that asked for no reply would otherwise
    // leave no trace of them.
    const Answer a = contest ? contestSet(name, value) : mainSet(name, value);
    if (!a.isOk())
        qCInfo(lcScripting, "script value for %s refused: %s", qUtf8Printable(name), qUtf8Printable(a.text));
    return a;
}

// Collects the readable properties into the a{sv} map that GetAll returns.
ScriptingService::Answer ScriptingService::getAll(const QString &path)
{
    QVariantMap all;
    // A generic lambda, because the two tables are arrays of different sizes and so of different
    // types.
    const auto collect = [&](const auto &defs) {
        for (const PropertyDef &d : defs) {
            if (!(d.access & Read))
                continue;
            const QString name = QLatin1String(d.name);
            const Answer a = getProperty(path, name);
            // A property that cannot be read now is left out and does not fail the whole answer:
            // with an empty frequency field the map simply has no "frequency".
            if (a.isOk())
                all.insert(name, a.values.value(0).value<QDBusVariant>().variant());
        }
    };
    if (path == kContestWindowPath)
        collect(kContestProperties);
    else
        collect(kMainProperties);
    return Answer::ok({QVariant::fromValue(all)});
}

// ----- logging window -------------------------------------------------------

ScriptingService::Answer ScriptingService::mainGet(const QString &name)
{
    // The plain text and QSL fields come from the tables; names with a value of another type or
    // source follow one by one.
    for (const TextField &t : kTextFields)
        if (name == QLatin1String(t.name))
            return Answer::property(m_window.scriptFieldText(t.field));
    for (const QslField &q : kQslFields)
        if (name == QLatin1String(q.name))
            return Answer::property(m_window.scriptFieldText(q.field));
    if (name == u"callsign")
        return Answer::property(m_window.scriptFieldText(Field::Callsign));
    if (name == u"mode")
        return Answer::property(m_window.scriptFieldText(Field::Mode));
    if (name == u"locator")
        return Answer::property(m_window.scriptFieldText(Field::Locator));
    if (name == u"frequency") {
        const auto kHz = readFrequencyText(m_window.scriptFieldText(Field::Frequency));
        // An error and not 0, so that a script cannot take an empty field for a frequency. The
        // contest window's c_frequency answers 0 in the same case.
        if (!kHz)
            return Answer::fail(errors::NoValue, QStringLiteral("The frequency field holds no number"));
        return Answer::property(*kHz);
    }
    if (name == u"txFrequency_B") {
        // Asked anew for each call, because the active radio can change or go away between calls.
        // Without one the answer is 0.0.
        ScriptableRadio *radio = m_hooks.activeRadio();
        return Answer::property(radio ? radio->readVfoB() : 0.0);
    }
    if (name == u"getSplitStatus") {
        ScriptableRadio *radio = m_hooks.activeRadio();
        // -1 means no active radio, apart from 1 for on and 0 for off.
        return Answer::property(radio ? radio->readSplitStatus() : -1);
    }
    if (name == u"logDateTime")
        return Answer::property(logbook::sqlDateTime(m_window.scriptLogDate()));
    if (name == u"headingToStation")
        return Answer::property(m_window.scriptHeadingToStation());
    if (name == u"headingToCountry")
        return Answer::property(m_window.scriptHeadingToCountry());
    return Answer::fail(kUnknownProperty, QStringLiteral("No property %1").arg(name));
}

// Checks the value and then passes it on: entry fields as a fill record in a notification, VFO B
// straight to the radio, the log time straight to the window. Frequencies are handled first
// because they take numbers, while the rest take text.
ScriptingService::Answer ScriptingService::mainSet(const QString &name, const QVariant &value)
{
    // Posts a record in which just the wanted fields were set on top of QsoClass::blank(). The
    // answer is ok once it is posted; nothing comes back from the receivers.
    const auto fill = [](QsoClass record) {
        post(notif::SetLogWithQso_2, QVariant::fromValue(record));
        return Answer::ok();
    };
    const auto needText = [&]() {
        return Answer::fail(errors::InvalidValue, QStringLiteral("%1 takes a text, not %2").arg(name, describe(value)));
    };
    const auto needFrequency = [&]() {
        return Answer::fail(errors::InvalidValue,
                            QStringLiteral("%1 takes a frequency in kHz above 0, not %2")
                                .arg(name, value.metaType().id() == QMetaType::QString ? u'"' + value.toString() + u'"'
                                                                                        : describe(value)));
    };

    if (name == u"frequency" || name == u"txFrequency" || name == u"txFrequency_B") {
        const auto kHz = numberOf(value);
        // Refuses other types, infinity, NaN, zero and negative numbers. The null test must come
        // first, as the others read the value.
        if (!kHz || !std::isfinite(*kHz) || *kHz <= 0.0)
            return needFrequency();
        if (name == u"txFrequency_B") {
            ScriptableRadio *radio = m_hooks.activeRadio();
            if (!radio)
                return Answer::fail(errors::NoRadio, QStringLiteral("No radio is active"));
            radio->setVfoB(*kHz);
            return Answer::ok();
        }
        // This goes out as a spot on SetTrx, not as a fill record, so no entry field is named in
        // it.
        if (name == u"txFrequency") {
            common::OneDxSpotClass spot;
            spot.qrg = *kHz;
            spot.mode = QStringLiteral("");
            post(notif::SetTrx, QVariant::fromValue(spot));
            return Answer::ok();
        }
        QsoClass record = QsoClass::blank();
        record.qrg = *kHz;
        // The band is derived and sent along, so the record never carries a new frequency without
        // the band computed for it.
        record.band = m_hooks.bandOfFrequency(*kHz);
        return fill(record);
    }

    const auto text = textOf(value);
    if (!text)
        return needText();
    // Counted in UTF-16 units before trimming: 32767 are taken, 32768 are refused.
    if (text->size() > kMaxScriptFieldChars)
        return Answer::fail(errors::InvalidValue, scriptTextTooLong(name));

    // Stands before the blank check, so an empty text gets the message that shows the expected
    // form.
    if (name == u"logDateTime") {
        const QDateTime moment = parseScriptMoment(*text);
        if (!moment.isValid())
            return Answer::fail(errors::InvalidValue,
                                QStringLiteral("logDateTime takes \"yyyy-MM-dd HH:mm:ss\", not \"%1\"").arg(*text));
        m_window.scriptSetLogDate(moment);
        return Answer::ok();
    }

    // The window takes over only fields that are not empty.
    if (text->trimmed().isEmpty())
        return Answer::fail(errors::InvalidValue,
                            QStringLiteral("An empty %1 changes nothing; clearFields empties the entry").arg(name));

    QsoClass record = QsoClass::blank();
    if (name == u"callsign") {
        // Trimmed and put in upper case before the check, so " ab1c/p " is sent on as "AB1C/P".
        // The error message quotes the text as the script gave it.
        const QString call = text->trimmed().toUpper();
        if (!isCallText(call))
            return Answer::fail(errors::InvalidValue,
                                QStringLiteral("\"%1\" is not a call sign (letters, digits and \"/\")").arg(*text));
        // The country number and validity are resolved here, so the record carries them together
        // with the call.
        const auto [adif, valid] = m_hooks.resolveCall(call);
        record.callsign = call;
        record.adif = adif;
        record.opIsValid = valid;
        // Left empty so that a call set by a script brings no mode with it.
        record.mode = QStringLiteral("");
        return fill(record);
    }
    if (name == u"mode") {
        if (!m_hooks.isKnownMode(*text))
            return Answer::fail(errors::InvalidValue, QStringLiteral("\"%1\" is not a known mode").arg(*text));
        // The record keeps the script's own spelling, even when only the upper-case form was found
        // in the table.
        record.mode = *text;
        return fill(record);
    }
    if (name == u"locator") {
        const QString locator = common::MyCommonFucs::normalizedLocator(*text);
        // Validated in its normalized form, and that form is sent, not the raw text.
        if (locator.isEmpty() || !common::MyCommonFucs::locatorIsValid8(locator))
            return Answer::fail(errors::InvalidValue,
                                QStringLiteral("\"%1\" is no locator: 4, 6, 8 or 10 characters such as JO62 or JO62QM")
                                    .arg(*text));
        record.locator = locator;
        return fill(record);
    }
    for (const QslField &q : kQslFields) {
        if (name != QLatin1String(q.name))
            continue;
        const QString letters = QLatin1String(q.letters);
        bool any = false;
        // One matching letter is enough, and the whole text is kept as given. For eQSL with the
        // letters "WSXR-", "S" passes and so does "S 2x", while "sent" is refused because lower
        // case does not match.
        for (QChar c : *text)
            any = any || letters.contains(c);
        if (!any)
            return Answer::fail(errors::InvalidValue,
                                QStringLiteral("%1 must hold one of \"%2\", \"%3\" holds none").arg(name, letters, *text));
        record.*(q.member) = *text;
        return fill(record);
    }
    for (const TextField &t : kTextFields) {
        if (name == QLatin1String(t.name)) {
            // Stored untrimmed: the blank check above only looked at a trimmed copy.
            record.*(t.member) = *text;
            return fill(record);
        }
    }
    return Answer::fail(kUnknownProperty, QStringLiteral("No property %1").arg(name));
}

// Keys or unkeys the radio and keeps timer, keyer and bus watch in step with it. It returns false
// only when keying failed; unkeying returns true. It is called during handleCall(), while m_caller
// names the client.
bool ScriptingService::switchPtt(bool on)
{
    if (on) {
        // The radio could not be reached: nothing keys, now or when it
        // returns, and a watch started by an earlier txOn stays as it was.
        if (!m_pttClaim.key(true))
            return false;
        double limit = platform::UserDefaults::standard().doubleForKey(kPttTimeLimitKey);
        // Written as !(limit > 0.0) so that NaN fails too; infinity passes that test and is caught
        // by isfinite(). Zero, negative and non-finite settings all give the default.
        if (!(limit > 0.0) || !std::isfinite(limit))
            limit = kDefaultPttTimeLimit;
        // A timer cannot run for weeks; an absurd setting must never leave the
        // transmitter keyed because its watchdog did not start.
        limit = std::min(limit, 3600.0);
        // The limit is in seconds: a setting of 7200 is cut to 3600 and gives 3,600,000 ms.
        // start() on a running timer begins anew, so a repeated txOn gets the full time again.
        m_pttWatchdog.start(std::chrono::milliseconds(qint64(limit * 1000.0)));
        // The client holds the transmitter while it stays on the bus.
        if (m_keyerWatch && !m_pttKeyer.isEmpty())
            m_keyerWatch->removeWatchedService(m_pttKeyer);
        // The last client to call txOn becomes the holder. The old watch had to be removed before
        // this line, while m_pttKeyer still held the old name.
        m_pttKeyer = m_caller;
        if (m_keyerWatch && !m_pttKeyer.isEmpty()) {
            m_keyerWatch->addWatchedService(m_pttKeyer);
            // Asked after the watch is in place: a client that left before
            // is caught here, one that leaves after by the watch.
            QDBusConnectionInterface *bus = m_keyerWatch->connection().interface();
            // Queued, so that keyerLeft() runs after this call has returned and not in the middle
            // of keying. The name is copied, so a keyer that has changed by then is recognized.
            if (bus && !bus->isServiceRegistered(m_pttKeyer).value())
                QMetaObject::invokeMethod(this, [this, name = m_pttKeyer] { keyerLeft(name); }, Qt::QueuedConnection);
        }
        return true;
    }
    // Anyone may unkey: the caller is not compared with the keyer. The timer and the watch go
    // first, so neither can act on a transmission that has ended.
    m_pttWatchdog.stop();
    if (m_keyerWatch && !m_pttKeyer.isEmpty())
        m_keyerWatch->removeWatchedService(m_pttKeyer);
    m_pttKeyer.clear();
    m_pttClaim.key(false);
    return true;
}

// Commands of the logging window, with the ADIF ones already taken out by dispatch(). Each command
// checks its argument list before it does anything.
ScriptingService::Answer ScriptingService::mainCall(const QString &method, const QVariantList &args)
{
    // For commands that cannot fail. Those that can report a refusal check their arguments
    // themselves, because this helper answers ok after the action.
    const auto noArgs = [&](auto action) {
        if (!args.isEmpty())
            return Answer::fail(kInvalidArgs, QStringLiteral("%1 takes no arguments").arg(method));
        action();
        return Answer::ok();
    };
    if (method == u"clearFields")
        return noArgs([this] { m_window.scriptClearFields(); });
    if (method == u"logQSO") {
        if (!args.isEmpty())
            return Answer::fail(kInvalidArgs, QStringLiteral("logQSO takes no arguments"));
        // As c_logQSO: the window's refusal or failure goes back to the script.
        if (const std::optional<QString> notSaved = m_window.scriptLogQso())
            return Answer::fail(errors::QsoNotSaved, *notSaved);
        return Answer::ok();
    }
    if (method == u"txOn") {
        if (!args.isEmpty())
            return Answer::fail(kInvalidArgs, QStringLiteral("txOn takes no arguments"));
        // A script must not believe it is on the air when nothing keys.
        if (!m_hooks.activeRadio())
            return Answer::fail(errors::NoRadio, QStringLiteral("No radio is active"));
        // An active radio may still be out of reach, so keying has its own failure besides the
        // missing radio above.
        if (!switchPtt(true))
            return Answer::fail(errors::NoRadio, QStringLiteral("The active radio cannot be reached: nothing keyed"));
        return Answer::ok();
    }
    if (method == u"txOff")
        return noArgs([this] { switchPtt(false); });
    if (method == u"setSplitOn" || method == u"setSplitOff") {
        if (!args.isEmpty())
            return Answer::fail(kInvalidArgs, QStringLiteral("%1 takes no arguments").arg(method));
        // Looked up after the argument check, so a wrong call gets InvalidArgs whether or not a
        // radio is active.
        ScriptableRadio *radio = m_hooks.activeRadio();
        if (!radio)
            return Answer::fail(errors::NoRadio, QStringLiteral("No radio is active"));
        if (method == u"setSplitOn")
            radio->setSplitOn();
        else
            radio->setSplitOff();
        return Answer::ok();
    }
    return Answer::fail(kUnknownMethod, QStringLiteral("No method %1").arg(method));
}

namespace {

// A main-window command answered later: the road of its answer.
std::function<void(const QDBusMessage &)> laterReply(const QDBusMessage &message, const QDBusConnection &connection)
{
    // Message and connection are captured by value, because the answer may go out long after
    // dispatch() has returned. Errors take this road too, so a client that wants no reply gets
    // none in either case.
    return [message, connection](const QDBusMessage &answer) {
        if (message.isReplyRequired())
            connection.send(answer);
    };
}

bool isMainWindowCall(const QDBusMessage &message)
{
    // The same rule as in handleCall(): any path but the contest window's, and our interface or
    // none. A call that fails here goes on to handleCall() and gets its error there.
    return message.path() != kContestWindowPath
           && (message.interface().isEmpty() || message.interface() == kMainWindowInterface);
}

// The one text the command takes; an answered error when it has another argument list.
std::optional<QString> oneTextArgument(const QDBusMessage &message,
                                       const std::function<void(const QDBusMessage &)> &reply)
{
    const QVariantList args = message.arguments();
    if (args.size() == 1 && args.at(0).metaType().id() == QMetaType::QString)
        return args.at(0).toString();
    // The error has been sent when this returns nothing, so the caller must only report the call
    // as taken.
    reply(message.createErrorReply(kInvalidArgs, QStringLiteral("%1 takes one text").arg(message.member())));
    return std::nullopt;
}

} // namespace

// Answers readAdif and readAdx with the QSOs since a moment. False means the call is not one of
// these; true means it has been or will be answered.
bool ScriptingService::startReadAdif(const QDBusMessage &message, const QDBusConnection &connection)
{
    const QString method = message.member();
    if ((method != u"readAdif" && method != u"readAdx") || !isMainWindowCall(message))
        return false;
    const auto reply = laterReply(message, connection);
    const std::optional<QString> argument = oneTextArgument(message, reply);
    if (!argument)
        return true;
    const QString since = *argument;
    // Parsed before anything is queued, so a wrong form is refused at once and does not wait
    // behind a long store.
    const QDateTime moment = parseScriptMoment(since);
    // An empty answer would read as "nothing logged since".
    if (!moment.isValid()) {
        reply(message.createErrorReply(
            errors::InvalidValue,
            QStringLiteral("%1 takes \"yyyy-MM-dd HH:mm:ss\", not \"%2\"").arg(method, platform::plainOutsideText(since, 40))));
        return true;
    }
    // A moment long ago reads the whole logbook: on the service's queue, in
    // turn with the stores, the main thread free meanwhile.
    const bool adx = method == u"readAdx";
    // The hook is copied here, on the service's thread, so the job does not reach into m_hooks
    // from the queue.
    const auto openLogbook = m_hooks.openLogbook;
    m_adifQueue->async([this, moment, adx, openLogbook, message, reply] {
        const auto log = openLogbook();
        // The ADX document is UTF-8 bytes, while a D-Bus string reply needs a QString, hence the
        // conversion for that form only.
        const QString text = adx ? QString::fromUtf8(adxSince(*log, moment)) : adifSince(*log, moment);
        // The reply is sent from this object's thread. With this as context, a queued reply is
        // dropped when the service is destroyed first.
        QMetaObject::invokeMethod(this, [message, reply, text] { reply(message.createReply(QVariantList{text})); },
                                  Qt::QueuedConnection);
    });
    return true;
}

// The bus side of saveAdif: checks that the call is its own, takes the text and turns the result
// of saveAdifText() into a reply. The return value means the same as in startReadAdif().
bool ScriptingService::startSaveAdif(const QDBusMessage &message, const QDBusConnection &connection)
{
    if (message.member() != u"saveAdif" || !isMainWindowCall(message))
        return false;
    const auto reply = laterReply(message, connection);
    const std::optional<QString> argument = oneTextArgument(message, reply);
    if (!argument)
        return true;
    // The answer goes out when the records are stored; the main thread stays free meanwhile.
    saveAdifText(*argument, [message, reply](int stored, const QString &errorName, const QString &errorText) {
        // An empty error name means success, and the reply is then the number of records stored.
        // Duplicates and unreadable records are not in it: of 5 records with 1 duplicate and 1
        // unreadable, the answer is 3.
        reply(errorName.isEmpty() ? message.createReply(QVariantList{stored})
                                  : message.createErrorReply(errorName, errorText));
    });
    return true;
}

// Stores the text on the queue and calls done on this object's thread with either a count or an
// error. For an empty or clearly oversized text done runs before this method returns, so callers
// must be ready for both.
void ScriptingService::saveAdifText(const QString &text, SaveAdifDone done)
{
    if (text.isEmpty()) {
        // Nothing to store is a success with 0 records, and the queue is not used.
        done(0, QString(), QString());
        return;
    }
    // Every UTF-16 unit takes at least one UTF-8 byte: this refuses at once
    // what is surely too large; the exact count follows on the queue.
    if (text.size() > kMaxScriptAdifBytes) {
        done(0, errors::InvalidValue,
             QStringLiteral("saveAdif takes at most %1 bytes of text, this one has more").arg(kMaxScriptAdifBytes));
        return;
    }
    auto &defaults = platform::UserDefaults::standard();
    QString qslText = defaults.stringForKey(QStringLiteral("FldigiAutoQslText"));
    // Only a setting that is not there gives "W". One stored as an empty text is not null and
    // stays empty.
    if (qslText.isNull())
        qslText = QStringLiteral("W");
    const qint64 colorCode = defaults.integerForKey(QStringLiteral("FldigiAutoColorCodeIdx"));
    // The settings and hooks are read here and captured by value, so a change made while the job
    // waits does not affect it.
    const auto openLogbook = m_hooks.openLogbook;
    const auto makeAdif = m_hooks.makeAdif;
    m_adifQueue->async([this, text, qslText, colorCode, openLogbook, makeAdif, done] {
        const auto log = openLogbook();
        const auto reader = makeAdif();
        // The exact byte limit is applied in here: 5,000,000 letters "ä" pass the check above but
        // make 10,000,000 bytes of UTF-8, over the limit of 8,388,608. The result is shared and
        // const, so the announcing slices below need no copies of the list.
        auto saved = std::make_shared<const SavedAdif>(saveScriptAdif(text.toUtf8(), *log, *reader, qslText, colorCode));
        if (!saved->refused.isEmpty()) {
            // A refused text stored nothing, so no window is told and the script gets the reason.
            QMetaObject::invokeMethod(this, [done, saved] { done(0, errors::InvalidValue, saved->refused); },
                                      Qt::QueuedConnection);
            return;
        }
        QMetaObject::invokeMethod(this, [this, saved, done] {
            // With only duplicates or unreadable records nothing has changed in the logbook, so
            // these two notices are skipped. done is still reached through announceScriptQsos().
            if (!saved->logged.isEmpty()) {
                // Windows and the station network hear of the whole text once.
                post(notif::LogDataChanged);
                post(notif::TcpInfoQsosLogged, QVariant::fromValue(saved->logged));
            }
            announceScriptQsos(saved, 0, done);
        }, Qt::QueuedConnection);
    });
}

// Announces the stored QSOs from index from onwards and, after the last one, informs the user and
// calls done. It continues by scheduling itself, and done is passed along, so done runs once, at
// the end.
void ScriptingService::announceScriptQsos(std::shared_ptr<const SavedAdif> saved, qsizetype from, SaveAdifDone done)
{
    // Every QSO is announced, in slices, so the windows keep answering meanwhile.
    constexpr qint64 kSliceMs = 10;
    QElapsedTimer slice;
    slice.start();
    const logbook::QsoList &logged = saved->logged;
    qsizetype i = from;
    while (i < logged.size()) {
        post(notif::NewQsoWasLogged, QVariant::fromValue(logged.at(i)));
        ++i;
        // Tested after a post, so each slice announces at least one QSO and the work moves on even
        // when one post takes longer than the limit. With 3 QSOs and a first post of 12 ms, the
        // next slice starts at index 1. The size test avoids an extra slice with nothing in it.
        if (i < logged.size() && slice.elapsed() >= kSliceMs) {
            QTimer::singleShot(0, this, [this, saved, i, done] { announceScriptQsos(saved, i, done); });
            return;
        }
    }
    // The summary comes once, after the last slice, not once per slice.
    if (!logged.isEmpty()) {
        post(notif::LogWinMainChanged);
        const QString text = logged.size() == 1 ? tr("A new QSO was logged: %1").arg(logged.constFirst().callsign)
                                                : tr("%n new QSOs were logged", nullptr, int(logged.size()));
        m_hooks.notifyUser(tr("Success"), text);
    }
    // Checked after the announcements, since the records that were stored are in the logbook all
    // the same. If 2 of 5 fail, 3 are announced and the script gets an error that names both
    // numbers.
    if (saved->failed > 0) {
        done(0, errors::Logbook,
             QStringLiteral("%1 of the records could not be written to the logbook (%2 stored)")
                 .arg(saved->failed)
                 .arg(logged.size()));
        return;
    }
    done(int(logged.size()), QString(), QString());
}

// ----- contest window -------------------------------------------------------

ScriptingService::Answer ScriptingService::contestGet(const QString &name)
{
    ScriptableContestWindow *w = m_hooks.contestWindow();
    // The two numeric properties are handled before the general window check, so they keep their
    // type without a window: 0.0 for the frequency and -1 for the heading.
    if (name == u"c_frequency") {
        if (!w)
            return Answer::property(0.0);
        // A field that holds no readable number gives 0.0, the same answer as without a window.
        return Answer::property(readFrequencyText(w->scriptFieldText(ContestField::Frequency)).value_or(0.0));
    }
    if (name == u"c_headingToCountry")
        return Answer::property(w ? w->scriptHeadingToCountry() : -1);
    // The remaining properties are texts, so a closed window is reported as the text "Error" and
    // not as a D-Bus error.
    if (!w)
        return Answer::property(QStringLiteral("Error"));
    if (name == u"c_callsign")
        return Answer::property(w->scriptFieldText(ContestField::Callsign));
    if (name == u"c_mode")
        return Answer::property(w->scriptSelectedMode());
    if (name == u"c_band")
        return Answer::property(w->scriptSelectedBand());
    if (name == u"c_rstRX")
        return Answer::property(w->scriptFieldText(ContestField::RstRx));
    if (name == u"c_rstTX")
        return Answer::property(w->scriptFieldText(ContestField::RstTx));
    if (name == u"c_numRX")
        return Answer::property(w->scriptFieldText(ContestField::NumRx));
    if (name == u"c_numTX")
        return Answer::property(w->scriptFieldText(ContestField::NumTx));
    return Answer::fail(kUnknownProperty, QStringLiteral("No property %1").arg(name));
}

// Sets a value straight on the contest window, with no fill record in between. Each setter that
// can refuse returns its reason, which goes back to the script as InvalidValue.
ScriptingService::Answer ScriptingService::contestSet(const QString &name, const QVariant &value)
{
    ScriptableContestWindow *w = m_hooks.contestWindow();
    if (!w)
        return Answer::fail(errors::NoContestWindow, QStringLiteral("No contest window is open"));
    if (name == u"c_frequency") {
        const auto kHz = numberOf(value);
        if (!kHz || !std::isfinite(*kHz) || *kHz <= 0.0)
            return Answer::fail(errors::InvalidValue, QStringLiteral("c_frequency takes a frequency in kHz above 0"));
        w->commandFrequency(*kHz);
        return Answer::ok();
    }
    const auto text = textOf(value);
    if (!text)
        return Answer::fail(errors::InvalidValue, QStringLiteral("%1 takes a text, not %2").arg(name, describe(value)));
    if (text->size() > kMaxScriptFieldChars)
        return Answer::fail(errors::InvalidValue, scriptTextTooLong(name));
    if (name == u"c_callsign") {
        const QString call = text->trimmed().toUpper();
        // An empty call is let through here and passed to the window, unlike in mainSet(), which
        // refuses blank text.
        if (!call.isEmpty() && !isCallText(call))
            return Answer::fail(errors::InvalidValue,
                                QStringLiteral("\"%1\" is not a call sign (letters, digits and \"/\")").arg(*text));
        if (const std::optional<QString> refused = w->scriptSetCallsign(call))
            return Answer::fail(errors::InvalidValue, *refused);
    } else if (name == u"c_mode") {
        // Two checks: the mode has to be known at all, and then commandMode() may still refuse it,
        // for instance when the window does not offer it.
        if (!m_hooks.isKnownMode(*text))
            return Answer::fail(errors::InvalidValue, QStringLiteral("\"%1\" is not a known mode").arg(*text));
        if (const std::optional<QString> refused = w->commandMode(*text))
            return Answer::fail(errors::InvalidValue, *refused);
    } else if (name == u"c_band") {
        // band2xBand() giving 0 is taken as "no such band", which sorts out other texts before the
        // window is asked.
        if (common::MyCommonFucs::band2xBand(*text) == 0)
            return Answer::fail(errors::InvalidValue, QStringLiteral("\"%1\" is not a band (e.g. \"20m\")").arg(*text));
        if (const std::optional<QString> refused = w->commandBand(*text))
            return Answer::fail(errors::InvalidValue, *refused);
    } else {
        // The four report and number fields share one refusal check after the chain; their only
        // check before the window is the length limit above.
        std::optional<QString> refused;
        if (name == u"c_rstRX")
            refused = w->commandrstRx(*text);
        else if (name == u"c_rstTX")
            refused = w->commandrstTx(*text);
        else if (name == u"c_numRX")
            refused = w->commandNumRx(*text);
        else if (name == u"c_numTX")
            refused = w->commandNumTx(*text);
        else
            return Answer::fail(kUnknownProperty, QStringLiteral("No property %1").arg(name));
        if (refused)
            return Answer::fail(errors::InvalidValue, *refused);
    }
    return Answer::ok();
}

// The order of checks decides the error: an unknown method is reported first, then extra
// arguments, then the missing window.
ScriptingService::Answer ScriptingService::contestCall(const QString &method, const QVariantList &args)
{
    if (method != u"c_clearFields" && method != u"c_logQSO")
        return Answer::fail(kUnknownMethod, QStringLiteral("No method %1").arg(method));
    if (!args.isEmpty())
        return Answer::fail(kInvalidArgs, QStringLiteral("%1 takes no arguments").arg(method));
    ScriptableContestWindow *w = m_hooks.contestWindow();
    if (!w)
        return Answer::fail(errors::NoContestWindow, QStringLiteral("No contest window is open"));
    if (method == u"c_clearFields") {
        w->cleanUp();
        return Answer::ok();
    }
    // The window's own refusal (or failure) goes back to the script.
    if (const std::optional<QString> notSaved = w->saveQSO())
        return Answer::fail(errors::QsoNotSaved, *notSaved);
    return Answer::ok();
}

} // namespace tvk::scripting
