#pragma once
// The program's registry: start-up and shutdown in order, the windows and
// services every other part reaches through it.

#include <QObject>
#include <QPointer>

#include <memory>

#include "app/SettingBanks.h"

class QMainWindow;

namespace tvk::app {

class MainWindow;

class AppDelegate : public QObject {
    Q_OBJECT
public:
    explicit AppDelegate(QObject *parent = nullptr);
    ~AppDelegate() override;

    static AppDelegate *shared();

    // Start-up work, in order; answers false when the program cannot start.
    bool applicationWillFinishLaunching();
    void applicationWillTerminate();

    MainWindow *mainWindow() const { return m_mainWindow; }

    // Setting banks; the bank number is the menu item's tag.
    void saveTrxCfg(quint64 bank);
    void loadTrxCfg(quint64 bank);
    void saveTrxCfg_2(quint64 bank);
    void loadTrxCfg_2(quint64 bank);
    void saveCwCfg(quint64 bank);
    void loadCwCfg(quint64 bank);
    void saveRttyCfg(quint64 bank);
    void loadRttyCfg(quint64 bank);
    void savePhoneCfg(quint64 bank);
    void loadPhoneCfg(quint64 bank);
    QString bankTitle(BankKind kind, quint64 bank) const;

    // Rebuild a radio after its settings changed.
    void startTrx();
    void startTrx_2();

    // The name prompt of a bank save; replaced by tests.
    SettingBanks::NamePrompt namePrompt;

private:
    void saveBank(BankKind kind, quint64 bank);
    std::unique_ptr<SettingBanks> m_banks;
    MainWindow *m_mainWindow = nullptr;
};

} // namespace tvk::app
