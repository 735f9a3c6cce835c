#pragma once
// The running program for the tests of features reached through it: the
// registry with every area wired, the logging window on a small logbook.
#include <gtest/gtest.h>

#include "AppFakes.h"
#include "app/AppDelegate.h"
#include "app/AreaWiring.h"
#include "app/Documents.h"
#include "app/LogTableModel.h"
#include "app/ui/MainWindow.h"
#include "app/ui/MostWantedExport.h"
#include "app/ui/WinMain_Controller.h"
#include "cluster/ClusterIntake.h"
#include "cluster/ui/WinDX_Cluster_Controller.h"
#include "cluster/ui/WinSpotColours.h"
#include "common/MyFunctions.h"
#include "audio/ui/Win_Media_Controller.h"
#include "logbook/DateTVK.h"
#include "logbook/LogModel.h"
#include "logbook/Media.h"
#include "logbook/PercentCoding.h"
#include "platform/AppFolder.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "platform/UserDefaults.h"
#include "qsoedit/ui/EditQSO_WinController.h"
#include "qsoedit/ui/WinEditMultiQso_WinController.h"
#include "qsoedit/ui/WinQsoSearch_Conroller.h"
#include "qsoedit/ui/WinSearch_Controller.h"
#include "reference/DXCCModel.h"
#include "awards/ui/AwardWindows.h"
#include "app/downloads/ui/WinShowClublogDb_Controller.h"
#include "services/ui/WinAddXmlData_Controller.h"
#include "support/TestSupport.h"
#include "support/radio/FakeCivRadio.h"

#include <functional>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMutex>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <sqlite3.h>

namespace tvk::test::reach {

using logbook::QsoClass;

inline QsoClass reachQso(const QString &call, const QDateTime &t, const QString &band, const QString &mode)
{
    return loggedQso(call, t, band, mode);
}

const QDateTime kReachT0(QDate(2024, 6, 1), QTime(10, 0, 0), Qt::UTC);

// A speech engine that keeps what it is asked to say.
struct RecordingSpeech : common::SpeechEngine {
    QStringList spoken;
    QMutex lock;
    QList<Voice> availableVoices() override { return {{"Alex", "en_US", "en|Alex"}}; }
    bool useVoice(const QString &, double, double) override { return true; }
    void speak(const QString &text) override
    {
        QMutexLocker g(&lock);
        spoken << text;
    }
    void stopSpeaking() override {}
    QStringList said()
    {
        QMutexLocker g(&lock);
        return spoken;
    }
};

class ReachProgram : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::clearDefaults();
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath("reach.tavl");
        QString error;
        ASSERT_TRUE(app::createLogbookFromTemplate(path, &error)) << error.toStdString();
        {
            logbook::LogModel log(path);
            log.updatePrefs("DxUpdate_2020_1", "Okay");
            ASSERT_TRUE(log.updatePrefs("mycall", "DL1XYZ"));
            QsoClass sat = reachQso("AA1AA", kReachT0, "2m", "FM");
            sat.satName = "AO-10";
            sat.satMode = "VU";
            sat.satRxBand = "70cm";
            QsoClass ja = reachQso("JA1ABC", kReachT0.addSecs(60), "20m", "CW");
            ja.state = "10";
            ja.qsl = "X";
            ja.adif = 339;
            ja.dxcc = "JA";
            for (QsoClass q : {sat, ja, reachQso("BB1BB", kReachT0.addSecs(120), "40m", "SSB")})
                ASSERT_GE(log.saveNewQSOtoLog(q), 0);
        }
        auto &d = platform::UserDefaults::standard();
        d.setString(app::kLogFileKey, path);
        // Nothing here may leave this machine.
        d.setString("HamQthXmlHost", "http://127.0.0.1:1");
        d.setString("QrzXmlHost", "http://127.0.0.1:1");
        d.setString("ClublogApiBase", "http://127.0.0.1:1");
        delegate = std::make_unique<app::AppDelegate>();
        test::quietDelegate(*delegate);
        app::installAreaWindows(*delegate);
        ASSERT_TRUE(delegate->applicationWillFinishLaunching());
        w = delegate->mainWindow()->controller();
        ASSERT_TRUE(test::waitUntil([this] { return w->tableModel()->rowCount() == 3; }));
        w->showAlert = [this](const QString &m, const QString &i) { alerts << m + " | " + i; };
        w->callbookLookup = [](const QString &, int, const QDateTime &, bool) {};
    }
    // A call typed over the call before, as the operator does (the field is
    // never empty), and the field left with the callbook panel open.
    void leaveCallTyped(const QString &typed)
    {
        w->textCallsign->setFocus();
        w->textCallsign->selectAll();
        QTest::keyClicks(w->textCallsign, typed);
        w->winQrz()->show();  // the panel stays open as the operator left it
        emit w->textCallsign->editingFinished();
    }
    void TearDown() override
    {
        cluster::ClusterServices::shared().makeSpeechEngine = nullptr;
        delegate.reset();
        test::clearDefaults();
    }
    int rowOf(const QString &call) const
    {
        for (int r = 0; r < w->tableModel()->rowCount(); ++r)
            if (w->tableModel()->qsoAt(r).callsign == call)
                return r;
        return -1;
    }
    void select(const QString &call)
    {
        w->tableLog->clearSelection();
        w->tableLog->selectionModel()->select(w->tableModel()->index(rowOf(call), 0),
                                              QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    QAction *item(const char *action)
    {
        delegate->mainWindow()->validateMenus();
        return delegate->mainWindow()->menuAction(QLatin1String(action));
    }
    // Chooses a menu item the way the operator does: it must be there and enabled.
    void choose(const char *action)
    {
        QAction *a = item(action);
        ASSERT_NE(a, nullptr) << action;
        ASSERT_TRUE(a->isEnabled()) << action;
        a->trigger();
    }
    QString column(const QString &call, const char *name)
    {
        sqlite3 *db = nullptr;
        QString out;
        if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
            sqlite3_stmt *st = nullptr;
            const QByteArray sql = QStringLiteral("select %1 from logbook where callsign = ?").arg(name).toUtf8();
            if (sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr) == SQLITE_OK) {
                const QByteArray c = call.toUtf8();
                sqlite3_bind_text(st, 1, c.constData(), -1, SQLITE_TRANSIENT);
                if (sqlite3_step(st) == SQLITE_ROW && sqlite3_column_text(st, 0))
                    out = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
            }
            sqlite3_finalize(st);
        }
        sqlite3_close(db);
        return out;
    }

    // Radio 1 on a TCP link to the loopback port, as the preferences set it
    // (a fake radio there, or nothing answering).
    static void radioOverTcp(const QString &maker, const QString &model, quint16 port, int icomAddress = -1)
    {
        auto &d = platform::UserDefaults::standard();
        QVariantMap settings{{"TrxUseCat", true},      {"TrxName", model},          {"TrxManufacturer", maker},
                             {"TrxInterfaceIndex", 1}, {"TrxTcpHost", "127.0.0.1"}, {"TrxTcpPort", port}};
        if (icomAddress >= 0)
            settings.insert("IcomAddress", icomAddress);
        for (auto it = settings.begin(); it != settings.end(); ++it)
            d.setObject(it.key(), it.value());
    }
    // The fake answering as the full-control model on a TCP link, and radio 1
    // set to it in the preferences (the radio is made at the next reset).
    static void fullControlOverTcp(FakeCivRadio &radio, FakeCivRadio::Full model, const QString &trxName)
    {
        radio.useFullControlProfile(model);
        const quint16 port = radio.serveTcp();
        ASSERT_NE(port, 0);
        radioOverTcp(QStringLiteral("Icom"), trxName, port, radio.address);
    }
    // A top-level window of type W that shows (and passes `also`), waited for; null when none came.
    template <typename W> static W *shownWindow(const std::function<bool(QWidget *)> &also = {})
    {
        W *found = nullptr;
        test::waitUntil([&] {
            for (QWidget *top : QApplication::topLevelWidgets())
                if (auto *w = dynamic_cast<W *>(top); w && w->isVisible() && (!also || also(top)))
                    found = w;
            return found != nullptr;
        });
        return found;
    }

    QTemporaryDir dir;
    QString path;
    std::unique_ptr<app::AppDelegate> delegate;
    app::WinMain_Controller *w = nullptr;
    QStringList alerts;
};

} // namespace tvk::test::reach
