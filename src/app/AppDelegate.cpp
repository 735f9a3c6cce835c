#include "app/AppDelegate.h"

#include "app/ui/MainWindow.h"
#include "platform/CredentialStore.h"
#include "platform/NotificationCenter.h"
#include "platform/Process.h"
#include "platform/UserDefaults.h"

#include <QApplication>
#include <QInputDialog>

namespace tvk::app {

using platform::NotificationCenter;
using platform::UserDefaults;

namespace {
AppDelegate *g_shared = nullptr;
}

AppDelegate::AppDelegate(QObject *parent) : QObject(parent)
{
    g_shared = this;
    namePrompt = [](const QString &current) -> std::optional<QString> {
        bool ok = false;
        const QString text = QInputDialog::getText(nullptr, QStringLiteral("Tavrikon"), tr("Enter a memory name:"),
                                                   QLineEdit::Normal, current, &ok);
        if (!ok)
            return std::nullopt;
        return text;
    };
}

AppDelegate::~AppDelegate()
{
    delete m_mainWindow;
    m_mainWindow = nullptr;
    if (g_shared == this)
        g_shared = nullptr;
}

AppDelegate *AppDelegate::shared() { return g_shared; }

bool AppDelegate::applicationWillFinishLaunching()
{
    auto &defaults = UserDefaults::standard();
    QString error;
    if (!defaults.registerShippedDefaults(&error))
        qWarning("%s", qPrintable(error));
    platform::applyProcessTimeZone(defaults.boolForKey(QStringLiteral("UseLocalTimeZone")));

    m_banks = std::make_unique<SettingBanks>(defaults, platform::CredentialStore::shared());

    m_mainWindow = new MainWindow(this);
    m_mainWindow->show();
    return true;
}

void AppDelegate::applicationWillTerminate()
{
    UserDefaults::standard().synchronize();
}

void AppDelegate::saveBank(BankKind kind, quint64 bank)
{
    if (m_banks)
        m_banks->save(kind, bank, namePrompt);
}

QString AppDelegate::bankTitle(BankKind kind, quint64 bank) const
{
    const QString name = m_banks ? m_banks->bankName(kind, bank) : QString();
    return name.isEmpty() ? QString::number(bank) : name;
}

void AppDelegate::saveTrxCfg(quint64 bank) { saveBank(BankKind::Trx1, bank); }
void AppDelegate::saveTrxCfg_2(quint64 bank) { saveBank(BankKind::Trx2, bank); }
void AppDelegate::saveCwCfg(quint64 bank) { saveBank(BankKind::Cw, bank); }
void AppDelegate::saveRttyCfg(quint64 bank) { saveBank(BankKind::Rtty, bank); }
void AppDelegate::savePhoneCfg(quint64 bank) { saveBank(BankKind::Phone, bank); }

void AppDelegate::loadTrxCfg(quint64 bank)
{
    if (!m_banks || !m_banks->load(BankKind::Trx1, bank))
        return;
    if (m_mainWindow)
        m_mainWindow->setTransverterChecked(1, UserDefaults::standard().boolForKey(QStringLiteral("MenuTrxXvtr_1")));
    startTrx();
}

void AppDelegate::loadTrxCfg_2(quint64 bank)
{
    if (!m_banks || !m_banks->load(BankKind::Trx2, bank))
        return;
    if (m_mainWindow)
        m_mainWindow->setTransverterChecked(2, UserDefaults::standard().boolForKey(QStringLiteral("MenuTrxXvtr_2")));
    startTrx_2();
}

void AppDelegate::loadCwCfg(quint64 bank)
{
    if (m_banks)
        m_banks->load(BankKind::Cw, bank);
    NotificationCenter::defaultCenter().post(notif::Cw2HasChanged);
}

void AppDelegate::loadRttyCfg(quint64 bank)
{
    if (m_banks)
        m_banks->load(BankKind::Rtty, bank);
    NotificationCenter::defaultCenter().post(notif::Cw2HasChanged);
}

void AppDelegate::loadPhoneCfg(quint64 bank)
{
    if (m_banks)
        m_banks->load(BankKind::Phone, bank);
}

// The radio controllers arrive with the transceiver core; until then there is
// nothing to rebuild.
void AppDelegate::startTrx() {}
void AppDelegate::startTrx_2() {}

} // namespace tvk::app
