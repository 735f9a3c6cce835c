#pragma once
// What the preferences window takes from the rest of the program; the
// program fills it at start-up, tests replace parts of it. Anything left
// empty falls back to a plain default (the program's settings, a dialog).
#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

#include "platform/LocationService.h"
#include "platform/SpeechVoices.h"
#include "prefs/PrefsBleScanner.h"
#include "prefs/PrefsWorkingSet.h"

class QWidget;

namespace tvk::prefs {

enum class FileChoice { Program, TqslFolder, Folder, Applications, ExportFile, ImportFile };

struct PrefsWindowServices {
    static PrefsWindowServices &shared();

    // The stores of one opening (logbook, satellite list ...).
    std::function<PrefsEnvironment()> makeEnvironment;
    // "AppearanceIdx" taken at once (0 system, 2 light, 3 dark).
    std::function<void(int appearanceIdx)> applyAppearance;
    std::function<std::unique_ptr<platform::LocationService>()> makeLocationService;
    std::function<QList<platform::SpeechVoiceInfo>()> installedVoices;
    // The voice test: speaks `text` with the named voice at once.
    std::function<void(const QString &voice, double wordsPerMinute, double volume, const QString &text)> speak;
    // File and folder choice; an empty answer is a cancel.
    std::function<QStringList(QWidget *parent, FileChoice kind, const QString &title, const QString &start)> chooseFiles;
    // Alerts as sheets on the window (critical: the red kind).
    std::function<void(QWidget *window, const PrefsAlert &alert, bool critical)> showAlert;
    // The spot colour sheet of the cluster page; `done` runs when it ends.
    std::function<void(QWidget *window, std::function<void()> done)> openSpotColours;

    // Radio pages: the Bluetooth LE scanner; the FlexRadio discovery and the
    // Icom pairing, each living as a child of `owner` and answering once.
    std::function<std::unique_ptr<BleScanner>()> makeBleScanner;
    std::function<void(QObject *owner, int radio, std::function<void(const QHash<QString, QString> &)> found,
                       std::function<void(const QString &)> failed)>
        discoverFlexRadio;
    std::function<void(QObject *owner, int radio, std::function<void(const QString &name, const QString &address)> paired,
                       std::function<void(const QString &)> failed)>
        pairIcom;
    // The program's "New logbook" (its save dialog); the new logbook is announced as usual.
    std::function<void(QWidget *window)> createLogbook;
    // A question with "Yes" and "Cancel"; true on "Yes".
    std::function<bool(QWidget *window, const PrefsAlert &question)> askYesCancel;
};

} // namespace tvk::prefs
