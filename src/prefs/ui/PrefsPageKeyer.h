#pragma once
// The keyer page: the microHAM device (port, options, its radio channel)
// and the CW keyer (path, port, paddles, speeds, timing, the WinKeyer 2 and 3
// options, RTTY through the keyer) with the texts of the memories.
#include <QMap>
#include <QWidget>

#include <functional>

#include "prefs/PrefsKeyer.h"

class QCheckBox;
class QComboBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QSlider;

namespace tvk::prefs {

class PrefsPageKeyer : public QWidget {
    Q_OBJECT
public:
    using FieldFactory = std::function<QLineEdit *(const QString &name, std::function<QString(const QString &)> onEnd,
                                                   bool secret)>;
    PrefsPageKeyer(PrefsWorkingSet &ws, FieldFactory makeField, QWidget *parent = nullptr);

    PrefsKeyer &settings() { return m_keyer; }
    void load();
    // Radio 1's model: the summary of what it can key.
    void makeCwInfo(const QString &model);
    void serialPortsChanged();

    // microHAM
    QComboBox *popMicroHamPort = nullptr, *popMicroHamTrxType = nullptr, *popMicroHamIcomAddress = nullptr,
              *popMicroHamDogitalRule = nullptr;
    QMap<QString, QCheckBox *> microHamChecks;  // by key
    // CW
    QMap<QString, QComboBox *> cwPops;  // by key ("CwWinkeyPortName" among them)
    QMap<QString, QSlider *> cwSliders;
    QMap<QString, QLabel *> cwSliderLabels;
    QMap<QString, QCheckBox *> cwChecks;  // "WinkeyCheck_…", WinKeyer and RTTY switches, "CwUseWkButtons"
    QMap<int, QLineEdit *> memoryFields;  // by tag
    QLabel *labelCwInfo = nullptr;

private:
    QComboBox *cwPop(const QString &key, const QStringList &items);
    QSlider *cwSlider(const QString &key, int minimum, int maximum);
    QCheckBox *cwCheck(const QString &key, const QString &title);
    void sliderMoved(const QString &key, int value);
    void showSliderLabel(const QString &key, int value, bool loading);
    void interfaceState();

    PrefsWorkingSet &m_ws;
    PrefsKeyer m_keyer;
    FieldFactory m_makeField;
    QString m_model;
    bool m_loading = false;
    bool m_coupling = false;
    QFormLayout *m_cwForm = nullptr;
};

} // namespace tvk::prefs
