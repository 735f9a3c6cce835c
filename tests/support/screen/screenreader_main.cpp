// A small screen reader for the whole-program scripts: it reads the program's
// windows over the desktop's accessibility bus (AT-SPI) as assistive tools
// do, so a script can find a field by the name the window gives it, put the
// focus there, press a button and read what a window shows, whatever the
// fonts and the layout.
//
//   screenreader texts <window>            every label text on screen, one a line
//   screenreader items <window>            every list, table and tree item, one a line
//   screenreader value <window> <name>     the text of the field (or time field) of that name
//   screenreader values <window>           the text of every field, one after the other
//   screenreader focus <window> <name>     the focus into the field of that name
//   screenreader focused <window> <name>   true while the field (or the pop-up showing that
//                                          item) of that name holds the focus
//   screenreader press <window> <name>     presses the button (or ticks the check box) of
//                                          that name (when enabled)
//   screenreader menu <window> <name>      chooses the menu item of that name (when enabled);
//                                          "Submenu>name" the first of that name after the submenu
//   screenreader place <window> <name>     "x y width height" on the screen of the first
//                                          thing of that name, table cells and headers too
//   screenreader cell <window> <name>      as place, of the first table cell, list or tree
//                                          item of that name only (a label may show it too)
//   screenreader selected <window> <name>  true while the first table cell, list or tree
//                                          item of that name shown is selected
//   screenreader windows                   the program's windows as "role|title"
//   screenreader tree <window>             every element as "role|name", menus too
//
// <window> is a regular expression matched against "role|title" of each
// window ("^alert\\|" for the program's alerts, "\\|Preferences$"). The program must
// run with QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 on the same session bus. Exit
// status 1: nothing of that name (yet); 2: no accessibility bus or program.
#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QDBusVariant>
#include <QRegularExpression>
#include <QTextStream>

#include <functional>
#include <optional>

namespace {

struct ObjectRef {
    QString service;
    QDBusObjectPath path;
};

const QDBusArgument &operator>>(const QDBusArgument &arg, ObjectRef &ref)
{
    arg.beginStructure();
    arg >> ref.service >> ref.path;
    arg.endStructure();
    return arg;
}

QDBusArgument &operator<<(QDBusArgument &arg, const ObjectRef &ref)
{
    arg.beginStructure();
    arg << ref.service << ref.path;
    arg.endStructure();
    return arg;
}

}  // namespace

Q_DECLARE_METATYPE(ObjectRef)

namespace {

const QString kAccessible = QStringLiteral("org.a11y.atspi.Accessible");

class Reader {
public:
    explicit Reader(QDBusConnection bus) : m_bus(std::move(bus)) {}

    QDBusMessage call(const ObjectRef &o, const QString &interface, const QString &method,
                      const QVariantList &args = {}) const
    {
        QDBusMessage m = QDBusMessage::createMethodCall(o.service, o.path.path(), interface, method);
        m.setArguments(args);
        return m_bus.call(m, QDBus::Block, 10000);
    }
    // Sent without waiting for the answer; true once the bus has it.
    bool send(const ObjectRef &o, const QString &interface, const QString &method, const QVariantList &args) const
    {
        QDBusMessage m = QDBusMessage::createMethodCall(o.service, o.path.path(), interface, method);
        m.setArguments(args);
        if (!m_bus.send(m))
            return false;
        // The bus keeps one sender's messages in order: once it answered this, it has the call.
        const QDBusMessage ping = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
            QStringLiteral("org.freedesktop.DBus.Peer"), QStringLiteral("Ping"));
        return m_bus.call(ping, QDBus::Block, 10000).type() == QDBusMessage::ReplyMessage;
    }
    QList<ObjectRef> children(const ObjectRef &o) const
    {
        const QDBusMessage r = call(o, kAccessible, QStringLiteral("GetChildren"));
        QList<ObjectRef> out;
        if (r.type() == QDBusMessage::ReplyMessage && !r.arguments().isEmpty())
            r.arguments().first().value<QDBusArgument>() >> out;
        return out;
    }
    QString name(const ObjectRef &o) const
    {
        const QDBusMessage r = call(o, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"),
                                    {kAccessible, QStringLiteral("Name")});
        if (r.type() != QDBusMessage::ReplyMessage || r.arguments().isEmpty())
            return {};
        return r.arguments().first().value<QDBusVariant>().variant().toString();
    }
    QString role(const ObjectRef &o) const
    {
        const QDBusMessage r = call(o, kAccessible, QStringLiteral("GetRoleName"));
        return r.arguments().isEmpty() ? QString() : r.arguments().first().toString();
    }
    QString text(const ObjectRef &o) const
    {
        const QDBusMessage r =
            call(o, QStringLiteral("org.a11y.atspi.Text"), QStringLiteral("GetText"), {0, -1});
        return r.type() == QDBusMessage::ReplyMessage && !r.arguments().isEmpty() ? r.arguments().first().toString()
                                                                                   : QString();
    }
    // One of the accessibility states (of the first 32) is set.
    bool state(const ObjectRef &o, uint bit) const
    {
        const QDBusMessage r = call(o, kAccessible, QStringLiteral("GetState"));
        if (r.arguments().isEmpty())
            return false;
        QList<uint> words;
        r.arguments().first().value<QDBusArgument>() >> words;
        return !words.isEmpty() && (words.first() >> bit) & 1u;
    }
    // On screen now: hidden labels are not read.
    bool showing(const ObjectRef &o) const { return state(o, 25); }
    // Takes input: a disabled button is not pressed.
    bool enabled(const ObjectRef &o) const { return state(o, 8); }
    bool focused(const ObjectRef &o) const { return state(o, 12); }
    bool selected(const ObjectRef &o) const { return state(o, 23); }
    // The program's top-level windows (frames and dialogs).
    QList<ObjectRef> windows() const
    {
        QList<ObjectRef> out;
        const ObjectRef registry{QStringLiteral("org.a11y.atspi.Registry"),
                                 QDBusObjectPath(QStringLiteral("/org/a11y/atspi/accessible/root"))};
        for (const ObjectRef &app : children(registry))
            if (name(app) == QLatin1String("Tavrikon"))
                out += children(app);
        return out;
    }
    // Depth first through the window; `visit` answers true to stop. Lists,
    // tables and menus are not entered: their rows are not what is looked for.
    // Menus are entered only when `menus` is set, lists and tables only with `lists`.
    bool walk(const ObjectRef &o, bool menus, bool lists,
              const std::function<bool(const ObjectRef &, const QString &role)> &visit) const
    {
        const QString r = role(o);
        if (visit(o, r))
            return true;
        static const QStringList tables = {QStringLiteral("list"), QStringLiteral("table"),
                                           QStringLiteral("tree table"), QStringLiteral("tree")};
        if (!lists && tables.contains(r))
            return false;
        static const QStringList closed = {QStringLiteral("text"),
                                           QStringLiteral("label"),      QStringLiteral("push button"),
                                           QStringLiteral("page tab list")};
        static const QStringList menu = {QStringLiteral("menu bar"), QStringLiteral("menu"),
                                         QStringLiteral("popup menu"), QStringLiteral("menu item")};
        if (closed.contains(r) || (!menus && menu.contains(r)))
            return false;
        for (const ObjectRef &c : children(o))
            if (walk(c, menus, lists, visit))
                return true;
        return false;
    }

private:
    QDBusConnection m_bus;
};

std::optional<QDBusConnection> accessibilityBus()
{
    QDBusInterface launcher(QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
                            QStringLiteral("org.a11y.Bus"), QDBusConnection::sessionBus());
    const QDBusReply<QString> address = launcher.call(QStringLiteral("GetAddress"));
    if (!address.isValid() || address.value().isEmpty())
        return std::nullopt;
    QDBusConnection bus = QDBusConnection::connectToBus(address.value(), QStringLiteral("screenreader"));
    if (!bus.isConnected())
        return std::nullopt;
    return bus;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    qDBusRegisterMetaType<ObjectRef>();
    qDBusRegisterMetaType<QList<ObjectRef>>();
    QTextStream out(stdout);
    const QStringList args = app.arguments().mid(1);
    if (args.isEmpty()) {
        QTextStream(stderr) << "usage: screenreader texts|items|value|values|focus|focused|press|menu|place|cell|selected|tree|windows <window> [name]\n";
        return 2;
    }
    const std::optional<QDBusConnection> bus = accessibilityBus();
    if (!bus)
        return 2;
    const Reader reader(*bus);
    const QString command = args.first();
    const QList<ObjectRef> windows = reader.windows();
    if (windows.isEmpty())
        return 2;
    if (command == QLatin1String("windows")) {
        for (const ObjectRef &w : windows)
            out << reader.role(w) << '|' << reader.name(w) << '\n';
        return 0;
    }
    if (args.size() < 2)
        return 2;
    const QRegularExpression title(args.at(1));
    QString wanted = args.value(2);
    // "Parent>Item": a menu's item of that name inside the submenu of that
    // name (the submenus of a menu hold items of the same names).
    QString parentMenu;
    if (command == QLatin1String("menu") && wanted.contains(QLatin1Char('>'))) {
        parentMenu = wanted.section(QLatin1Char('>'), 0, 0);
        wanted = wanted.section(QLatin1Char('>'), 1);
    }
    bool found = false;
    for (const ObjectRef &w : windows) {
        if (!title.match(reader.role(w) + QLatin1Char('|') + reader.name(w)).hasMatch())
            continue;
        const bool tree = command == QLatin1String("tree");
        const bool items = command == QLatin1String("items");
        const bool cell = command == QLatin1String("cell");
        const bool place = command == QLatin1String("place") || cell;
        const bool selected = command == QLatin1String("selected");
        static const QStringList cells = {QStringLiteral("list item"), QStringLiteral("table cell"),
                                          QStringLiteral("tree item")};
        // What a row is found by; Qt names a table view's cells "cell".
        const auto isCell = [](const QString &role) { return role == QLatin1String("cell") || cells.contains(role); };
        reader.walk(w, command == QLatin1String("menu") || tree, items || place || selected, [&](const ObjectRef &o, const QString &role) {
            if (items) {
                if (cells.contains(role)) {
                    out << reader.name(o) << '\n';
                    found = true;
                }
                return false;
            }
            if (place) {
                if ((cell && !isCell(role)) || reader.name(o) != wanted || !reader.showing(o))
                    return false;
                // Screen coordinates (0), as a pointer is moved.
                const QDBusMessage r = reader.call(o, QStringLiteral("org.a11y.atspi.Component"),
                                                   QStringLiteral("GetExtents"), {uint(0)});
                if (r.type() != QDBusMessage::ReplyMessage || r.arguments().isEmpty())
                    return false;
                const QDBusArgument box = r.arguments().first().value<QDBusArgument>();
                int x = 0, y = 0, width = 0, height = 0;
                box.beginStructure();
                box >> x >> y >> width >> height;
                box.endStructure();
                out << x << ' ' << y << ' ' << width << ' ' << height << '\n';
                found = true;
                return true;
            }
            if (selected) {
                if (!isCell(role) || reader.name(o) != wanted || !reader.showing(o))
                    return false;
                found = reader.selected(o);
                return true;
            }
            if (tree) {
                out << role << '|' << reader.name(o) << '\n';
                found = true;
                return false;
            }
            if (command == QLatin1String("values")) {
                if (role == QLatin1String("text")) {
                    out << reader.text(o) << '\n';
                    found = true;
                }
                return false;
            }
            if (command == QLatin1String("texts")) {
                if (role == QLatin1String("label") && reader.showing(o)) {
                    out << reader.name(o) << '\n';
                    found = true;
                }
                return false;
            }
            // An editable combo box is found through its text field (its own name is its text).
            const bool field = role == QLatin1String("text");
            const bool button = role == QLatin1String("push button") || role == QLatin1String("check box");
            const bool item = role == QLatin1String("menu item");
            // Items are walked in order, each submenu's own right after it.
            if (item && !parentMenu.isEmpty()) {
                if (reader.name(o) == parentMenu)
                    parentMenu.clear();
                return false;
            }
            // A pop-up (its name is the item it shows) is asked whether it holds the focus.
            const bool popUp = role == QLatin1String("combo box") && command == QLatin1String("focused");
            // A time or number field is read as the text it shows.
            const bool spinBox = role == QLatin1String("spin box") && command == QLatin1String("value");
            if (!(field || button || item || popUp || spinBox) || reader.name(o) != wanted)
                return false;
            if (command == QLatin1String("value") && (field || spinBox)) {
                out << reader.text(o) << '\n';
                found = true;
            } else if (command == QLatin1String("focused") && (field || popUp)) {
                found = reader.focused(o);
            } else if (command == QLatin1String("focus") && field) {
                const QDBusMessage r =
                    reader.call(o, QStringLiteral("org.a11y.atspi.Component"), QStringLiteral("GrabFocus"));
                found = r.type() == QDBusMessage::ReplyMessage && !r.arguments().isEmpty() &&
                        r.arguments().first().toBool();
            } else if (((command == QLatin1String("press") && button) || (command == QLatin1String("menu") && item)) &&
                       reader.enabled(o)) {
                // Not waited for: what the button opens may run until it is answered.
                found = reader.send(o, QStringLiteral("org.a11y.atspi.Action"), QStringLiteral("DoAction"), {0});
            }
            return found;
        });
        if (found)
            break;
    }
    out.flush();
    return found ? 0 : 1;
}
