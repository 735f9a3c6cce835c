#pragma once
// Puts the spots of the logbook (tab 0) or of the contest (tab 1) onto the
// panadapter of a FlexRadio: every fresh spot becomes one SpotForScope record
// styled by its class (colour, priority, lifetime), handed to radio 1 and then
// to radio 2 — only a FlexRadio driver turns it into "spot add". A logged
// station's spot is shown again in the "worked before" colour. Nothing is
// sent while the window is closed.
//
//   d.registerWindow("winSpot2Flex", [] { return new tvk::cluster::WinSpot2Flex(); });
//   WinSpot2Flex::setRadios({...send, sendLogged, clearAll for both radios...});
#include <QColor>
#include <QDateTime>
#include <QString>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <optional>

#include "common/OneDxSpotClass.h"
#include "cluster/SpotForScope.h"

class QComboBox;
class QPushButton;
class QTabWidget;

namespace tvk::common {
class MyFunctions;
}

namespace tvk::cluster {

class WinSpot2Flex : public QWidget {
    Q_OBJECT
public:
    // Where records go; each call is made once per radio (1, then 2).
    struct Radios {
        std::function<void(int radio, const cluster::SpotForScope &spot)> sendSpot;
        std::function<void(int radio, const cluster::SpotForScope &logged)> sendLogged;
        std::function<void(int radio)> clearAll;
    };
    static void setRadios(Radios radios);

    struct StylePref {
        qint64 lifeTime = 0;
        qint64 priority = 0;
        QString colorHex;
    };
    static constexpr double kMaxAgeSeconds = 180.0;
    static constexpr std::array<qint64, 9> kLifeTimes{0, 60, 120, 300, 600, 1200, 1800, 2700, 3600};

    // Seconds for a lifetime pop-up index; indexes outside the table are clamped.
    static qint64 lifeTimeForIndex(qint64 index);
    // "#AARRGGBB" in upper case; an invalid colour gives no text.
    static QString hexFromColor(const QColor &color);
    // The call as sent to the radio and as matched when a QSO is logged.
    static QString normalisedCall(const QString &call);
    // The record for a spot, or nothing when it is more than 180 s old.
    static std::optional<cluster::SpotForScope> recordForSpot(const common::OneDxSpotClass &spot, const StylePref &style,
                                                          const QString &source, const QDateTime &now);
    static StylePref styleFromSettings(int colourTag, int priorityTag, int lifeTimeTag);

    explicit WinSpot2Flex(QWidget *parent = nullptr);
    ~WinSpot2Flex() override;

    void newDxSpotArrived(const common::OneDxSpotClass &spot);
    void newContestDxSpotArrived(const common::OneDxSpotClass &spot);
    void newQsoLogged(const QString &callsign, double kHz, const QString &mode);
    void newContestQsoLogged(const QString &callsign, double kHz, const QString &mode);
    void buttonClearSpotsPushed();

    int selectedTab() const;
    void selectTab(int index);
    void setClassColor(int colourTag, const QColor &color);
    void setClassPriority(int priorityTag, int index);
    void setClassLifeTime(int lifeTimeTag, int index);
    StylePref logbookStyle(int entry) const { return m_prefArray.at(size_t(entry)); }
    StylePref contestStyle(int entry) const { return m_prefArrayContest.at(size_t(entry)); }
    // Tests use it for the age rule; the running program leaves it alone.
    void setClock(std::function<QDateTime()> now) { m_now = std::move(now); }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    struct ClassControls {
        int entry = 0;
        bool contest = false;
        int colourTag = 0;
        int priorityTag = 0;
        int lifeTimeTag = 0;
        QPushButton *colourWell = nullptr;
        QComboBox *priority = nullptr;
        QComboBox *lifeTime = nullptr;
    };
    QWidget *makeTab(bool contest, const QStringList &titles);
    void loadPrefs();
    void loadPrefs_2();
    void forward(const common::OneDxSpotClass &spot, const StylePref &style, const QString &source);
    void recolour(const QString &callsign, double kHz, const QString &mode, const StylePref &workedBefore);
    void chooseColor(int colourTag);
    const ClassControls *controlsForTag(int tag) const;

    QTabWidget *m_tabSelect = nullptr;
    QPushButton *m_clear = nullptr;
    std::array<StylePref, 6> m_prefArray{};
    std::array<StylePref, 5> m_prefArrayContest{};
    QList<ClassControls> m_controls;
    std::unique_ptr<common::MyFunctions> m_myFucs;
    std::function<QDateTime()> m_now;
};

} // namespace tvk::cluster
