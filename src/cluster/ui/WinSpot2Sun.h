#pragma once
// Sends the spots of the logbook (tab 0) or of the contest (tab 1) to the
// panorama of a TCI transceiver as "SPOT:call,mode,Hz,colour,comment;",
// coloured by what the station is still needed for, and takes a worked call
// off the panorama with "SPOT_DELETE:call;". Classes whose priority is
// "Don't send" stay off. The text goes to radio 1, then radio 2; only a TCI
// driver passes it on. Nothing is sent while the window is closed.
//
//   d.registerWindow("winSpot2Sun", [] { return new tvk::cluster::WinSpot2Sun(); });
//   WinSpot2Sun::setSender([](const QString &command) { ... both radios ... });
#include <QColor>
#include <QString>
#include <QWidget>

#include <array>
#include <functional>
#include <optional>

#include "common/OneDxSpotClass.h"

class QComboBox;
class QPushButton;
class QTabWidget;

namespace tvk::cluster {

class WinSpot2Sun : public QWidget {
    Q_OBJECT
public:
    // Index of the priority pop-up that keeps a class off the panorama.
    static constexpr int kDoNotSend = 1;
    static constexpr int kMaxComment = 200;

    static void setSender(std::function<void(const QString &command)> sender);

    explicit WinSpot2Sun(QWidget *parent = nullptr);
    ~WinSpot2Sun() override;

    // The spot's class: 1 to 6 on the logbook side, 101 to 105 in a contest.
    static int logbookClass(const common::OneDxSpotClass &spot);
    static int contestClass(const common::OneDxSpotClass &spot);
    // (255 − alpha) in the top byte, then red, green, blue.
    static quint32 numberFromColor(const QColor &color);
    static QString spotCommand(const common::OneDxSpotClass &spot, quint32 colour);
    static QString deleteCommand(const QString &call);
    static QString cleanCall(const QString &call);

    void newDxSpotArrived(const common::OneDxSpotClass &spot);
    void newContestDxSpotArrived(const common::OneDxSpotClass &spot);
    void newQsoLogged(const QString &callsign);
    void newContestQsoLogged(const QString &callsign);

    int selectedTab() const;
    void selectTab(int index);
    // A class's colour and priority as the window changes them.
    void setClassColor(int tag, const QColor &color);
    void setClassPriority(int tag, int index);
    QColor classColor(int tag) const;
    int classPriority(int tag) const;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    struct ClassPref {
        qint64 priority = 0;
        quint32 colour = 0;
    };
    struct ClassControls {
        int classNumber = 0;
        int colourTag = 0;
        int priorityTag = 0;
        QPushButton *colourWell = nullptr;
        QComboBox *priority = nullptr;
    };
    QWidget *makeTab(int firstClass, int lastClass, int colourTagBase, int priorityTagBase, const QStringList &titles);
    void loadPrefs();
    void loadPrefs_2();
    void forward(const common::OneDxSpotClass &spot, const ClassPref &pref);
    void send(const QString &command);
    void paintWell(QPushButton *well, const QColor &color);
    void chooseColor(int tag);
    const ClassControls *controlsForTag(int tag) const;
    static QColor storedColor(int tag);

    QTabWidget *m_tabSelect = nullptr;
    std::array<ClassPref, 6> m_prefArray{};
    std::array<ClassPref, 5> m_prefArrayContest{};
    QList<ClassControls> m_controls;
};

} // namespace tvk::cluster
