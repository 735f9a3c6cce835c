#include "app/ui/MainWindow.h"

#include "app/AppDelegate.h"
#include "platform/UserDefaults.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>

namespace tvk::app {

namespace {
constexpr int kBankCount = 8;
}

MainWindow::MainWindow(AppDelegate *delegate, QWidget *parent) : QMainWindow(parent), m_delegate(delegate)
{
    setWindowTitle(QStringLiteral("Tavrikon"));
    setObjectName(QStringLiteral("WinMain"));
    auto *label = new QLabel(tr("No logbook open."), this);
    label->setAlignment(Qt::AlignCenter);
    setCentralWidget(label);
    resize(900, 600);
    buildMenus();
}

void MainWindow::buildMenus()
{
    QMenu *app = menuBar()->addMenu(QStringLiteral("&Tavrikon"));
    QAction *about = app->addAction(tr("About Tavrikon"), this, &MainWindow::showAbout);
    about->setMenuRole(QAction::AboutRole);
    app->addSeparator();
    QAction *quit = app->addAction(tr("Quit Tavrikon"), qApp, &QApplication::closeAllWindows);
    quit->setShortcut(QKeySequence::Quit);
    quit->setMenuRole(QAction::QuitRole);

    QMenu *trx = menuBar()->addMenu(tr("T&ransceiver"));
    m_xvtr1 = trx->addAction(tr("Transverter on Radio 1"));
    m_xvtr1->setCheckable(true);
    m_xvtr1->setChecked(platform::UserDefaults::standard().boolForKey(QStringLiteral("MenuTrxXvtr_1")));
    connect(m_xvtr1, &QAction::toggled, this,
            [](bool on) { platform::UserDefaults::standard().setBool(QStringLiteral("MenuTrxXvtr_1"), on); });
    m_xvtr2 = trx->addAction(tr("Transverter on Radio 2"));
    m_xvtr2->setCheckable(true);
    m_xvtr2->setChecked(platform::UserDefaults::standard().boolForKey(QStringLiteral("MenuTrxXvtr_2")));
    connect(m_xvtr2, &QAction::toggled, this,
            [](bool on) { platform::UserDefaults::standard().setBool(QStringLiteral("MenuTrxXvtr_2"), on); });
    trx->addSeparator();
    trx->addMenu(bankMenu(tr("Save Radio 1 Set-up"), BankKind::Trx1, true));
    trx->addMenu(bankMenu(tr("Load Radio 1 Set-up"), BankKind::Trx1, false));
    trx->addMenu(bankMenu(tr("Save Radio 2 Set-up"), BankKind::Trx2, true));
    trx->addMenu(bankMenu(tr("Load Radio 2 Set-up"), BankKind::Trx2, false));

    QMenu *keyer = menuBar()->addMenu(tr("&Keyer"));
    keyer->addMenu(bankMenu(tr("Save CW Memories"), BankKind::Cw, true));
    keyer->addMenu(bankMenu(tr("Load CW Memories"), BankKind::Cw, false));
    keyer->addMenu(bankMenu(tr("Save RTTY Memories"), BankKind::Rtty, true));
    keyer->addMenu(bankMenu(tr("Load RTTY Memories"), BankKind::Rtty, false));
    keyer->addMenu(bankMenu(tr("Save Voice Memories"), BankKind::Phone, true));
    keyer->addMenu(bankMenu(tr("Load Voice Memories"), BankKind::Phone, false));
}

QMenu *MainWindow::bankMenu(const QString &title, BankKind kind, bool save)
{
    auto *menu = new QMenu(title, this);
    for (int tag = 1; tag <= kBankCount; ++tag) {
        QAction *a = menu->addAction(QString::number(tag));
        a->setData(tag);
        connect(a, &QAction::triggered, this, [this, kind, save, tag] {
            AppDelegate *d = m_delegate;
            const quint64 bank = static_cast<quint64>(tag);
            switch (kind) {
            case BankKind::Trx1: save ? d->saveTrxCfg(bank) : d->loadTrxCfg(bank); break;
            case BankKind::Trx2: save ? d->saveTrxCfg_2(bank) : d->loadTrxCfg_2(bank); break;
            case BankKind::Cw: save ? d->saveCwCfg(bank) : d->loadCwCfg(bank); break;
            case BankKind::Rtty: save ? d->saveRttyCfg(bank) : d->loadRttyCfg(bank); break;
            case BankKind::Phone: save ? d->savePhoneCfg(bank) : d->loadPhoneCfg(bank); break;
            }
        });
    }
    // Item titles show the bank names.
    connect(menu, &QMenu::aboutToShow, this, [this, menu, kind] {
        for (QAction *a : menu->actions())
            a->setText(m_delegate->bankTitle(kind, a->data().toULongLong()));
    });
    return menu;
}

void MainWindow::setTransverterChecked(int radio, bool on)
{
    QAction *a = transverterAction(radio);
    if (a)
        a->setChecked(on);
}

void MainWindow::showAbout()
{
    QMessageBox::about(this, tr("About Tavrikon"),
                       tr("<b>Tavrikon</b> %1<br>Logbook and station control for radio amateurs.")
                           .arg(QCoreApplication::applicationVersion()));
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    event->accept();
}

} // namespace tvk::app
