// Pictures of the windows the reach tests drive, for a person to look at:
// run with TAVRIKON_SCREENSHOTS=<folder> (under tests/support/xvfb.sh with
// QT_QPA_PLATFORM=xcb for real windows); skipped otherwise.
#include "ReachFixture.h"

#include <QDir>
#include <QFileDialog>
#include <QPlainTextEdit>

#include "common/ui/FixedPitchFont.h"

using namespace tvk;
using namespace tvk::test::reach;

namespace {

// An unset variable and one set to nothing both give an empty string, and SetUp skips on either.
QString screenshotFolder() { return qEnvironmentVariable("TAVRIKON_SCREENSHOTS"); }

// The 400 ms let the event loop lay out and paint the window before grab() renders it. The folder
// has to exist, because save() creates none, and a picture that can't be written doesn't fail the
// test.
void shoot(QWidget *window, const QString &name)
{
    window->show();
    window->raise();
    QTest::qWait(400);
    window->grab().save(QDir(screenshotFolder()).filePath(name + ".png"));
}

class ReachScreens : public ReachProgram {
protected:
    // GTEST_SKIP returns from here and keeps the test body from running, so the program isn't
    // started for a run without pictures. GoogleTest still calls TearDown, which must cope with a
    // base SetUp that didn't run.
    void SetUp() override
    {
        if (screenshotFolder().isEmpty())
            GTEST_SKIP() << "TAVRIKON_SCREENSHOTS not set";
        ReachProgram::SetUp();
        delegate->mainWindow()->show();
    }
};

TEST_F(ReachScreens, MostWantedExport)
{
    auto *exporter = delegate->findChild<app::MostWantedExport *>();
    ASSERT_NE(exporter, nullptr);
    const QString target = dir.filePath("wanted.cfd");
    // Stands in for asking the operator: the panel is shown and pictured but not executed, so
    // nothing waits for a click, and the path returned is the target whatever the panel has
    // selected.
    exporter->choosePath = [&](QWidget *window) {
        QFileDialog panel(window, QStringLiteral("Select the location to save the *.cfd file"));
        // A native dialog is drawn by the platform and would be missing from a grab of the widget.
        panel.setOption(QFileDialog::DontUseNativeDialog);
        panel.setAcceptMode(QFileDialog::AcceptSave);
        panel.setNameFilter(QStringLiteral("Most wanted list (*.cfd)"));
        panel.setDirectory(dir.path());
        panel.selectFile(QStringLiteral("wanted.cfd"));
        shoot(&panel, "mostwanted-panel");
        return target;
    };
    bool done = false;
    // The signal also ends a failed export, with an empty path, so opening the target below is
    // what shows that a file was written.
    QObject::connect(exporter, &app::MostWantedExport::finished, [&](const QString &) { done = true; });
    choose("menuLogSaveMoWa");
    ASSERT_TRUE(test::waitUntil([&] { return done; }));
    QFile f(target);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QPlainTextEdit view;
    view.setFont(common::ui::fixedPitchFont());
    view.setPlainText(QString::fromUtf8(f.readAll()));
    view.resize(1000, 700);
    shoot(&view, "mostwanted-file");
}

TEST_F(ReachScreens, EditWindowWithASatelliteQso)
{
    select("AA1AA");
    choose("menuQsoEdit");
    ASSERT_NE(w->editWindow(), nullptr);
    shoot(w->editWindow(), "edit-satellite");
    w->editWindow()->reject();
}

TEST_F(ReachScreens, AwardWindowsWithTheShippedLists)
{
    {
        // The added QSOs carry province codes for the award windows, and they must be stored
        // before those windows open and read the log.
        logbook::LogModel log(path);
        QsoClass rome = reachQso("IK0ABC", kReachT0.addSecs(600), "20m", "SSB");
        rome.state = "RM";
        rome.qsl = "X";
        QsoClass madrid = reachQso("EA4XYZ", kReachT0.addSecs(660), "40m", "CW");
        madrid.state = "M";
        for (QsoClass q : {rome, madrid})
            ASSERT_GE(log.saveNewQSOtoLog(q), 0);
    }
    struct Shot {
        const char *action, *slot, *name;
    } shots[] = {
        {"menuWindowJaStates", "winJaStateCtrler", "award-jcc-prefectures"},
        {"menuWindowWAIP", "winWaipCtrler", "award-waip-provinces"},
        {"menuWindowTpea", "winTpeaCtrler", "award-tpea-provinces"},
        {"menuWindowIota", "winIotaCtrlr", "award-iota"},
        {"menuWindowJaCounties", "winJaCountyCtrler", "award-jcc-cities"},
    };
    for (const Shot &s : shots) {
        choose(s.action);
        QWidget *window = delegate->window(QLatin1String(s.slot));
        ASSERT_NE(window, nullptr) << s.action;
        // A fixed time instead of a condition: with the 400 ms in shoot() a window has 1.2 s to
        // fill, and a list still loading then is pictured as it stands.
        QTest::qWait(800);
        shoot(window, QLatin1String(s.name));
    }
    // The province menu of the logging window for an Italian call.
    w->textCallsign->setText("IK0ABC");
    // setText() doesn't count as typing (Qt sends no textEdited for it), so the lookup behind the
    // province menu is called directly.
    w->callForDxInfoChanged("IK0ABC", -9999, std::nullopt);
    shoot(delegate->mainWindow(), "logging-window-italy");
}

} // namespace
