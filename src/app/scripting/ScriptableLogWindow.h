#pragma once
// What the scripting service needs from the windows and radios. The logging
// window, the contest window and the radio controllers implement these; the
// service never reaches into a window any other way.
//
// Setters of the logging window's entry are not here on purpose: a script's
// value travels as a fill record on "SetLogWithQso_2", the same road that
// spots and the digital-mode programs use, so the window has one way in.
#include <QDateTime>
#include <QString>

#include <optional>

namespace tvk::scripting {

class ScriptableLogWindow {
public:
    virtual ~ScriptableLogWindow() = default;

    // Entry fields a script can read.
    enum class Field {
        Callsign,   // textCallsign
        Frequency,  // textFrequency (as shown, e.g. "14,025.0")
        Mode,       // comboMode
        RstTx,      // textRstTx
        RstRx,      // textRstRx
        Name,       // textName
        Qth,        // textQTH
        Note,       // textNote
        Locator,    // textLocator
        Power,      // comboPower
        PaperQsl,   // textQSL
        LotwQsl,    // textLoTW
        Eqsl,       // textEqsl
        State,      // comboState
        User1,      // comboUser_1 ... comboUser_4
        User2,
        User3,
        User4,
    };

    // The current text of an entry field.
    virtual QString scriptFieldText(Field field) const = 0;
    // getLogDate: the moment a save now would log.
    virtual QDateTime scriptLogDate() const = 0;
    // Sets both date pickers (datePickerDate, datePickerTime) to the moment.
    virtual void scriptSetLogDate(const QDateTime &moment) = 0;
    // The current beam headings in degrees.
    virtual int scriptHeadingToStation() const = 0;
    virtual int scriptHeadingToCountry() const = 0;
    // menuLogClearFields: forget the last looked-up call, clear the entry,
    // cursor to the call field, empty the Club Log status, window to the front.
    virtual void scriptClearFields() = 0;
    // buttonSavePressed with no sender: every check, alert and the logging.
    // The window's reason when nothing was saved.
    virtual std::optional<QString> scriptLogQso() = 0;
};

// The active radio (radio 1 when it is active, else radio 2 when it is).
class ScriptableRadio {
public:
    virtual ~ScriptableRadio() = default;
    virtual double readVfoB() = 0;  // kHz
    virtual void setVfoB(double kHz) = 0;
    virtual int readSplitStatus() = 0;  // 1 on, 0 off
    virtual void setSplitOn() = 0;
    virtual void setSplitOff() = 0;
};

// The contest entry window, while it is open.
class ScriptableContestWindow {
public:
    virtual ~ScriptableContestWindow() = default;
    enum class Field { Callsign, Frequency, RstRx, RstTx, NumRx, NumTx };
    virtual QString scriptFieldText(Field field) const = 0;
    virtual QString scriptSelectedMode() const = 0;  // title of popMode's item
    virtual QString scriptSelectedBand() const = 0;  // title of popBand's item
    virtual int scriptHeadingToCountry() const = 0;
    // The text setters answer why a text was not taken (longer than the
    // field takes: it is never cut), nothing when it was.
    // Puts the call into textCallsign and makes textNumRx the first responder.
    virtual std::optional<QString> scriptSetCallsign(const QString &upperCaseCall) = 0;
    virtual void commandFrequency(double kHz) = 0;
    // The mode and band setters answer why the window's choices took
    // nothing (the text is not among them, or no contest log is open).
    virtual std::optional<QString> commandMode(const QString &mode) = 0;
    virtual std::optional<QString> commandBand(const QString &band) = 0;
    virtual std::optional<QString> commandrstRx(const QString &rst) = 0;
    virtual std::optional<QString> commandrstTx(const QString &rst) = 0;
    virtual std::optional<QString> commandNumRx(const QString &num) = 0;
    virtual std::optional<QString> commandNumTx(const QString &num) = 0;
    virtual void cleanUp() = 0;
    // Why the window did not save the entry, nothing when it did.
    virtual std::optional<QString> saveQSO() = 0;
};

} // namespace tvk::scripting
