#pragma once
#include <QMainWindow>

class QAction;
class QMenu;

namespace tvk::app {

class AppDelegate;
enum class BankKind;

// The program's main window and its menu bar.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(AppDelegate *delegate, QWidget *parent = nullptr);

    void setTransverterChecked(int radio, bool on);
    QAction *transverterAction(int radio) const { return radio == 2 ? m_xvtr2 : m_xvtr1; }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void buildMenus();
    QMenu *bankMenu(const QString &title, BankKind kind, bool save);
    void showAbout();

    AppDelegate *m_delegate;
    QAction *m_xvtr1 = nullptr;
    QAction *m_xvtr2 = nullptr;
};

} // namespace tvk::app
