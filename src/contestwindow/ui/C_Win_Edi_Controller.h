#pragma once
// The EDI export sheet: the operator's station and address fields fill the
// placeholders of the module's header, the remarks follow it, and one file
// is written per band. The rules are in contestwindow/EdiExport.h.
#include <QDialog>
#include <QList>
#include <QMap>
#include <QString>

#include <memory>

#include "contest/store/C_QsoClass.h"
#include "contestwindow/ui/ContestExportFile.h"

class QComboBox;
class QLineEdit;
class QPlainTextEdit;

namespace tvk::platform {
class UserDefaults;
}

namespace tvk::contest {

class Contests;

class C_Win_Edi_Controller : public QDialog {
    Q_OBJECT
public:
    C_Win_Edi_Controller(platform::UserDefaults &defaults, QWidget *parent = nullptr);
    ~C_Win_Edi_Controller() override;

    void setMyContest(std::shared_ptr<Contests> module) { m_contest = std::move(module); }
    void setAllQsos(C_QsoList qsos) { m_allQsos = std::move(qsos); }
    void setMyCall(QString call) { m_myCall = std::move(call); }

    void windowDidLoad();
    void buttonSavePushed();
    void buttonCancelPushed();

    // The file for the selected band as the form now stands.
    QString ediFileFromForm() const;

    // Save panel, alert and file manager (tests replace them).
    ContestExportHooks hooks;

    QComboBox *popBand = nullptr, *popSection = nullptr;
    // By stored key ("EDI_PAdr1" ...).
    QMap<QString, QLineEdit *> fields;
    QPlainTextEdit *textSoapbox = nullptr;

private:
    platform::UserDefaults &m_defaults;
    std::shared_ptr<Contests> m_contest;
    C_QsoList m_allQsos;
    QString m_myCall;
};

} // namespace tvk::contest
