#!/usr/bin/env python3
"""The seams check on small made-up trees: what it must report and what it must let pass."""
import json
import os
import subprocess
import sys
import tempfile
import unittest

CHECKER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "check_seams.py")

NAMES = """#pragma once
#include <QString>
namespace tvk::notif {
inline const QString Heard = QStringLiteral("Heard");
inline const QString PostedOnly = QStringLiteral("PostedOnly");
inline const QString ObservedOnly = QStringLiteral("ObservedOnly");
inline const QString Unused = QStringLiteral("Unused");
inline const QString InATable = QStringLiteral("InATable");
inline const QString ByName = QStringLiteral("ByName");
}
"""

SERVICES_H = """#pragma once
#include <functional>
#include <memory>
struct ThingServices {
    std::function<void()> neverInstalled;
    std::function<void()> installed;
    std::function<int()> silentOnly;
    std::function<void()> callerFallsBack;
    std::function<bool()> ownDefault = [] { return qEnvironmentVariableIsSet("X"); };
    std::function<QObject *()> madeByFactory;
    static ThingServices &shared();
};
namespace StoreServices {
void setStore(std::shared_ptr<Store> store);
void setUnusedStore(std::shared_ptr<Store> store);
}
"""

SERVICES_CPP = """#include "area/Services.h"
ThingServices &ThingServices::shared()
{
    static ThingServices s;
    return s;
}
void useThem()
{
    auto &s = ThingServices::shared();
    s.neverInstalled();
    if (s.callerFallsBack)
        s.callerFallsBack();
    else
        ownWay();
}
"""

WIRING_CPP = """#include "area/Services.h"
void installAll()
{
    ThingServices::shared().installed = [] { doIt(); };
    auto &s = ThingServices::shared();
    s.silentOnly = [](int) -> int { return 0; };
    s.madeByFactory = [] { return std::make_unique<Thing>(); };
    StoreServices::setStore(std::make_shared<Store>());
}
"""

FUNCTIONS_H = """#pragma once
class Widget : public QWidget {
public:
    explicit Widget(QWidget *parent = nullptr);
    ~Widget() override;
    void calledMethod();
    void connectedSlot();
    void slotByName();
    void deadMethod();
    void outletForTests() const { }
    bool operator==(const Widget &other) const;
    virtual void neverCalledHook() = 0;
protected:
    void paintEvent(QPaintEvent *event) override;
};
"""

FUNCTIONS_CPP = """#include "area/Widget.h"
Widget::Widget(QWidget *parent) : QWidget(parent)
{
    connect(this, &Widget::destroyed, this, &Widget::connectedSlot);
    QMetaObject::invokeMethod(this, "slotByName", Qt::QueuedConnection);
    calledMethod();
}
Widget::~Widget() = default;
void Widget::calledMethod() {}
void Widget::connectedSlot() {}
void Widget::slotByName() {}
void Widget::deadMethod() { emit changed(); }
void Widget::paintEvent(QPaintEvent *) {}
bool Widget::operator==(const Widget &) const { return true; }
static int helper(int x) { return x; }
int useHelper() { return helper(2); }
int main(int, char **)
{
    installAll();
    useThem();
    talk(NotificationCenter::defaultCenter(), nullptr);
    settings(UserDefaults::standard());
    return useHelper();
}
"""

FUNCTIONS_TEST = """#include "area/Widget.h"
TEST(Widget, Outlet) { Widget w; w.outletForTests(); }
"""

NOTIFICATIONS_CPP = """#include "platform/NotificationNames.h"
void talk(NotificationCenter &nc, QObject *owner)
{
    nc.post(notif::Heard);
    nc.addObserver(owner, notif::Heard, [](const QVariant &) {});
    nc.post(notif::PostedOnly, QVariant(1));
    nc.addObserver(owner, notif::ObservedOnly, [](const QVariant &) {});
    nc.removeObserver(owner, notif::Unused);
    for (const QString &name : {notif::ByName})
        nc.addObserver(owner, name, [](const QVariant &) {});
    postOnMain(QStringLiteral("ByName"));
}
const struct { const char *action; const QString *name; } kTable[] = {{"menuX", &notif::InATable}};
"""

SETTINGS_CPP = """#include "platform/UserDefaults.h"
const QString kStoredKey = QStringLiteral("StoredKey");
void settings(UserDefaults &d)
{
    d.boolForKey(QStringLiteral("ReadOnly"));
    d.setBool(QStringLiteral("WrittenOnly"), true);
    d.setInteger(kStoredKey, 3);
    d.integerForKey(kStoredKey);
    d.stringForKey(QStringLiteral("Shipped"));
    for (int i = 1; i < 4; ++i)
        d.setBool(QStringLiteral("Family_%1").arg(i), true);
    d.boolForKey(QStringLiteral("Family_2"));
    write(QStringLiteral("ThroughWrapper"), 1);
    d.integerForKey(QStringLiteral("ThroughWrapper"));
    d.removeObject(QStringLiteral("OldKey"));
}
void write(const QString &key, int value)
{
    UserDefaults::standard().setInteger(key, value);
}
"""


def make_tree(root, extra=None, allow=""):
    files = {
        "src/platform/NotificationNames.h": NAMES,
        "src/area/Services.h": SERVICES_H,
        "src/area/Services.cpp": SERVICES_CPP,
        "src/app/Wiring.cpp": WIRING_CPP,
        "src/area/Widget.h": FUNCTIONS_H,
        "src/area/Widget.cpp": FUNCTIONS_CPP,
        "tests/area/WidgetTest.cpp": FUNCTIONS_TEST,
        "src/area/Talk.cpp": NOTIFICATIONS_CPP,
        "src/area/Settings.cpp": SETTINGS_CPP,
        "tools/seams_allow.txt": allow,
    }
    files.update(extra or {})
    for path, text in files.items():
        full = os.path.join(root, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w") as f:
            f.write(text)
    os.makedirs(os.path.join(root, "resources"), exist_ok=True)
    with open(os.path.join(root, "resources", "defaults.json"), "w") as f:
        json.dump({"Shipped": "x", "StoredKey": 1}, f)


def run(extra=None, allow="", args=()):
    with tempfile.TemporaryDirectory() as root:
        make_tree(root, extra, allow)
        done = subprocess.run([sys.executable, CHECKER, *args, "--jobs=1", root], capture_output=True, text=True)
        return done.returncode, done.stdout


def findings(out):
    """{(kind, name)} of the finding lines of a report."""
    found = set()
    for line in out.splitlines():
        parts = line.split(": ", 2)
        if len(parts) == 3 and " " in parts[1]:
            kind, name = parts[1].split(" ", 1)
            found.add((kind, name))
    return found


class CheckSeams(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.status, cls.out = run()
        cls.found = findings(cls.out)

    def test_reports_each_kind(self):
        expected = {
            ("hook", "ThingServices::neverInstalled"),
            ("hook", "ThingServices::silentOnly"),
            ("hook", "StoreServices::setUnusedStore"),
            ("function", "Widget::deadMethod"),
            ("function", "Widget::outletForTests"),
            ("function", "Widget::neverCalledHook"),
            ("notification", "PostedOnly"),
            ("notification", "ObservedOnly"),
            ("notification", "Unused"),
            ("setting", "ReadOnly"),
            ("setting", "WrittenOnly"),
        }
        self.assertEqual(self.status, 1, self.out)
        self.assertEqual(self.found, expected, self.out)

    def test_findings_name_their_place_and_why(self):
        for words in ("src/area/Services.h:5: hook ThingServices::neverInstalled:",
                      "src/area/Widget.cpp:12: function Widget::deadMethod: named nowhere else",
                      "function Widget::outletForTests: named only in tests",
                      "notification Unused: neither posted nor observed",
                      "notification PostedOnly: posted, never observed",
                      "setting ReadOnly: read, never written",
                      "setting WrittenOnly: written, never read"):
            self.assertIn(words, self.out)

    def test_listed_findings_pass_and_stale_entries_fail(self):
        allow = "\n".join([
            "# made-up tree",
            "hook ThingServices::*  # hooks the tests install",
            "hook StoreServices::setUnusedStore  # installed by another program",
            "function Widget::*  # outlets",
            "notification *Only  # one side by design",
            "notification Unused  # kept for other installations",
            "setting ReadOnly  # written by other installations",
            "setting WrittenOnly  # read by other installations",
        ]) + "\n"
        self.assertEqual(run(allow=allow), (0, ""))
        status, out = run(allow=allow + "function NoSuch::thing  # gone\n")
        self.assertEqual(status, 1)
        self.assertIn("tools/seams_allow.txt:9: function NoSuch::thing matches no finding any more", out)
        status, out = run(allow=allow + "setting ReadOnly\n")
        self.assertEqual(status, 1)
        self.assertIn("an entry without its reason", out)

    def test_pending_lists_what_is_not_listed(self):
        status, out = run(args=("--pending",))
        self.assertEqual(status, 0)
        self.assertIn("function Widget::deadMethod  # pending review\n", out)
        self.assertEqual(len(out.splitlines()), 11)

    def test_joining_a_seam_clears_its_finding(self):
        joined = {
            "src/app/More.cpp": "\n".join([
                '#include "area/Services.h"',
                "void more(Widget &w, NotificationCenter &nc, QObject *o, UserDefaults &d)",
                "{",
                "    ThingServices::shared().neverInstalled = [] { ring(); };",
                "    ThingServices::shared().silentOnly = [] { return 7; };",
                "    StoreServices::setUnusedStore(nullptr);",
                "    w.deadMethod();",
                "    nc.addObserver(o, notif::PostedOnly, [](const QVariant &) {});",
                "    d.setBool(QStringLiteral(\"ReadOnly\"), true);",
                "    d.boolForKey(QStringLiteral(\"WrittenOnly\"));",
                "}",
            ]) + "\n",
        }
        found = findings(run(extra=joined)[1])
        for gone in (("hook", "ThingServices::neverInstalled"), ("hook", "ThingServices::silentOnly"),
                     ("hook", "StoreServices::setUnusedStore"), ("function", "Widget::deadMethod"),
                     ("notification", "PostedOnly"), ("setting", "ReadOnly"), ("setting", "WrittenOnly")):
            self.assertNotIn(gone, found)
        self.assertIn(("notification", "ObservedOnly"), found)

    def test_a_null_default_or_a_null_install_installs_nothing(self):
        nulls = {
            "src/area/NullServices.h": "\n".join([
                "#pragma once",
                "#include <functional>",
                "struct NullServices {",
                "    std::function<void()> nullDefault = nullptr;",
                "    std::function<void()> emptyDefault = {};",
                "    std::function<void()> installedNull;",
                "    std::function<void()> installedFalse;",
                "    std::function<void()> acting = nullptr;",
                "    static NullServices &shared();",
                "};",
            ]) + "\n",
            "src/app/NullWiring.cpp": "\n".join([
                '#include "area/NullServices.h"',
                "void installNulls()",
                "{",
                "    NullServices::shared().installedNull = nullptr;",
                "    NullServices::shared().installedFalse = false;",
                "    NullServices::shared().acting = [] { ring(); };",
                "}",
            ]) + "\n",
        }
        found = findings(run(extra=nulls)[1])
        for silent in ("nullDefault", "emptyDefault", "installedNull", "installedFalse"):
            self.assertIn(("hook", "NullServices::" + silent), found)
        self.assertNotIn(("hook", "NullServices::acting"), found)


if __name__ == "__main__":
    unittest.main()
