/*
 * Runs the new-contest dialog and turns its fields into a contest log file. A callsign, typed or
 * proposed, is looked up to select entity, zones and continent, and a change of contest or entity
 * lays out the exchange fields again. Save checks the station, stores it in the settings,
 * pre-fills the exchange, asks the contest's questions and then opens a non-modal file panel; the
 * chosen path comes back later and the fields are read afresh before the log is written.
 * m_saveGeneration ties each panel's answer to the press that opened it. Settings, clock, alerts
 * and other outside parts are looked up in one shared services object.
 */
#include "contestwindow/ui/C_WinSelect.h"

#include "common/ui/FileDialogs.h"
#include "common/ui/ScreenFit.h"

#include "common/MyCommonFucs.h"
#include "common/ui/Widgets.h"
#include "common/ui/NamedColors.h"
#include "contestwindow/NewContestList.h"
#include "contestwindow/ui/ContestQuestionAlerts.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "platform/UserDefaults.h"
#include "reference/DXCCModel.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace tvk::contest {

namespace {

// The orange of a field that needs the operator's attention.
const QString kAttentionStyle = QStringLiteral("QLineEdit { background-color: rgb(255, 128, 0); }");
const QString kRedTextStyle = QStringLiteral("color: red");

// Free functions have no tr() of their own; naming the class as context finds the same
// translations its tr() uses.
QString selectTr(const char *text) { return QCoreApplication::translate("C_WinSelect", text); }

// Index -1 means nothing is chosen, and the form then carries an empty title.
QString titleOrEmpty(const QComboBox *pop) { return pop->currentIndex() < 0 ? QString() : pop->currentText(); }

// Returns at once; done gets the path later, when the operator has answered the panel.
void showSavePanel(QWidget *parent, std::function<void(const QString &)> done)
{
    // One of the panels kept for the run: the dialog closing never waits on
    // a panel's teardown.
    auto *panel = common::takeFilePanel(parent, selectTr("Select the location and a logbook filename"), done);
    // buttonSavePushed finds a panel left open by this name, so the two texts must stay the same.
    panel->setObjectName(QStringLiteral("contestSavePanel"));
    panel->setAcceptMode(QFileDialog::AcceptSave);
    // AnyFile allows a name that does not exist yet, as a new log needs.
    panel->setFileMode(QFileDialog::AnyFile);
    panel->setNameFilter(selectTr("Contest log (*.vexl)"));
    // A name typed without an extension gets one: "fieldday" becomes "fieldday.vexl".
    panel->setDefaultSuffix(QStringLiteral("vexl"));
    // Not modal: the dialog stays usable behind it.
    panel->setWindowModality(Qt::NonModal);
    panel->show();
}

// The message is a source text translated here, while the informative text is shown as it comes.
// exec() holds the caller until the operator closes the box.
void showWarningAlert(QWidget *parent, const Alert &alert)
{
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Tavrikon"), selectTr(alert.message.toUtf8().constData()),
                    QMessageBox::Ok, parent);
    box.setInformativeText(alert.informative);
    box.exec();
}

} // namespace

ContestSelectServices &ContestSelectServices::shared()
{
    // Built on the first call and kept until the program ends, so references to it stay valid
    // after a dialog has gone.
    static ContestSelectServices services;
    return services;
}

// Qt::Window makes it a window of its own even when it has a parent. Widgets come first, then the
// connections, and windowDidLoad last, because filling the fields there depends on both.
C_WinSelect::C_WinSelect(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("C_WinSelect"));
    setWindowTitle(tr("New Contest"));
    // It belongs to the window it was asked from: it opens over that one.
    common::ui::centreOverActiveWindowWhenShown(this);

    popContest = new QComboBox(this);
    popContest->setObjectName(QStringLiteral("popContest"));
    popContest->setMaxVisibleItems(30);
    textCallsign = new QLineEdit(this);
    textCallsign->setObjectName(QStringLiteral("textCallsign"));
    textLocator = new QLineEdit(this);
    textLocator->setObjectName(QStringLiteral("textLocator"));
    textLocator->setMaxLength(8);
    labelExchangeToSend = new QLabel(tr("Exchange to send:"), this);
    textExchangeToSend = new QLineEdit(this);
    textExchangeToSend->setObjectName(QStringLiteral("textExchangeToSend"));
    // Sent as typed in every QSO; longer texts are no exchange.
    textExchangeToSend->setMaxLength(64);
    popMyDxcc = new QComboBox(this);
    popMyDxcc->setObjectName(QStringLiteral("popMyDxcc"));
    popMyDxcc->setMaxVisibleItems(30);
    popMyCq = new QComboBox(this);
    popMyCq->setObjectName(QStringLiteral("popMyCq"));
    popMyItu = new QComboBox(this);
    popMyItu->setObjectName(QStringLiteral("popMyItu"));
    popMyContinent = new QComboBox(this);
    popMyContinent->setObjectName(QStringLiteral("popMyContinent"));
    checkAddSerial = new QCheckBox(tr("Add a serial number to the exchange"), this);
    checkAddSerial->setObjectName(QStringLiteral("checkAddSerial"));
    labelLocationError = new QLabel(this);
    labelLocationError->setObjectName(QStringLiteral("labelLocationError"));
    buttomGetLocation = new QPushButton(tr("Get Position"), this);
    buttomGetLocation->setObjectName(QStringLiteral("buttomGetLocation"));
    buttonSave = new QPushButton(tr("Save"), this);
    buttonSave->setObjectName(QStringLiteral("buttonSave"));
    buttonSave->setDefault(true);
    buttonCancel = new QPushButton(tr("Cancel"), this);
    buttonCancel->setObjectName(QStringLiteral("buttonCancel"));

    auto *grid = new QGridLayout;
    int row = 0;
    grid->addWidget(new QLabel(tr("Contest:"), this), row, 0);
    grid->addWidget(popContest, row++, 1, 1, 3);
    grid->addWidget(new QLabel(tr("My callsign:"), this), row, 0);
    grid->addWidget(textCallsign, row, 1);
    grid->addWidget(new QLabel(tr("Entity:"), this), row, 2);
    grid->addWidget(popMyDxcc, row++, 3);
    grid->addWidget(new QLabel(tr("CQ zone:"), this), row, 0);
    grid->addWidget(popMyCq, row, 1);
    grid->addWidget(new QLabel(tr("ITU zone:"), this), row, 2);
    grid->addWidget(popMyItu, row++, 3);
    grid->addWidget(new QLabel(tr("Continent:"), this), row, 0);
    grid->addWidget(popMyContinent, row++, 1);
    grid->addWidget(new QLabel(tr("My locator:"), this), row, 0);
    grid->addWidget(textLocator, row, 1);
    grid->addWidget(buttomGetLocation, row, 2);
    grid->addWidget(labelLocationError, row++, 3);
    grid->addWidget(labelExchangeToSend, row, 0);
    grid->addWidget(textExchangeToSend, row++, 1, 1, 3);
    grid->addWidget(checkAddSerial, row++, 1, 1, 3);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(buttonCancel);
    buttons->addWidget(buttonSave);
    auto *outer = new QVBoxLayout(this);
    outer->addLayout(grid);
    outer->addStretch();
    outer->addLayout(buttons);

    connect(popContest, &QComboBox::currentIndexChanged, this, [this] { popContestChanged(); });
    // activated reports choices made by the operator and not those made in code. callsignChanged
    // can therefore set this box without a layout halfway through, and asks for the layout itself
    // once zones and continent are set too.
    connect(popMyDxcc, &QComboBox::activated, this, [this] { popMyEntityChanged(); });
    connect(textCallsign, &QLineEdit::textChanged, this, &C_WinSelect::callsignChanged);
    // Any change of the text takes the orange mark off; the new text is judged when editing ends
    // or at Save.
    connect(textLocator, &QLineEdit::textChanged, this, [this] { markField(textLocator, false); });
    connect(textLocator, &QLineEdit::editingFinished, this, &C_WinSelect::locatorEditingEnded);
    connect(buttomGetLocation, &QPushButton::clicked, this, &C_WinSelect::buttomGetLocationPushed);
    connect(buttonSave, &QPushButton::clicked, this, &C_WinSelect::buttonSavePushed);
    connect(buttonCancel, &QPushButton::clicked, this, &C_WinSelect::buttonCancelPushed);

    // Must follow the connections: a call proposed in there reaches callsignChanged through
    // textChanged.
    windowDidLoad();
}

C_WinSelect::~C_WinSelect() = default;

platform::UserDefaults &C_WinSelect::defaults() const
{
    // Looked up at each call, so a settings store put into the services after the dialog was built
    // is used from then on.
    platform::UserDefaults *d = ContestSelectServices::shared().defaults;
    return d ? *d : platform::UserDefaults::standard();
}

// Order matters here. The country model and the filled boxes must exist before a station is
// proposed, because setting the call runs callsignChanged at once, which queries the model and
// selects entries in the boxes.
void C_WinSelect::windowDidLoad()
{
    common::applyWindowBackground(this);
    labelExchangeToSend->hide();
    textExchangeToSend->hide();
    // Before the first contest is laid out only the generic contest's box would show it.
    checkAddSerial->hide();
    m_dxccAdif = 0;
    m_myDx = std::make_unique<reference::DXCCModel>();

    const auto &services = ContestSelectServices::shared();
    const QDateTime now = services.now ? services.now() : QDateTime::currentDateTime();
    {
        // The first item added to an empty box becomes current and would signal a contest change,
        // laying out the dialog before the entity box is filled.
        const QSignalBlocker quiet(popContest);
        popContest->addItem(kDxPeditionName);
        // A separator takes up an index of its own: the two fixed names sit at 0 and 2, and the
        // dated contests start at 4.
        popContest->insertSeparator(popContest->count());
        popContest->addItem(kGeneralContestName);
        popContest->insertSeparator(popContest->count());
        popContest->addItems(newContestEntries(now));
        popContest->setCurrentIndex(0);
    }

    popMyDxcc->clear();
    // The countries that count for the WAE only.
    popMyDxcc->addItems({QStringLiteral("4U1/V"), QStringLiteral("GM/S"), QStringLiteral("JW/B"),
                         QStringLiteral("IG9"), QStringLiteral("IT9")});
    popMyDxcc->insertSeparator(popMyDxcc->count());
    // Deleted entities are left out, so a title naming one is not found in the box and selects
    // nothing.
    for (const reference::ClDb_Dataset &entity : m_myDx->getAllDxccFromClDb())
        if (!entity.deleted)
            popMyDxcc->addItem(entity.dxcc);
    // Adding items has selected the first one. Back to -1, so that no entity counts as chosen
    // before a call or the operator names it.
    popMyDxcc->setCurrentIndex(-1);

    // Added in the order of their numbers, so index 0 stands for continent number 1; currentForm
    // hands on the index, not the number.
    for (qint64 c = 1; c <= 7; ++c)
        popMyContinent->addItem(common::MyCommonFucs::xCont2Cont(c));
    popMyContinent->setCurrentIndex(-1);
    // Zones are added in order without gaps, so the index is the zone less one. callsignChanged
    // counts on this for both zone boxes.
    for (int z = 1; z <= 40; ++z)
        popMyCq->addItem(QString::number(z));
    popMyCq->setCurrentIndex(-1);
    for (int z = 1; z <= 80; ++z)
        popMyItu->addItem(QString::number(z));
    popMyItu->setCurrentIndex(-1);

    common::setFormatter(textCallsign, common::FormatterValidator::Kind::Callsign);
    common::setFormatter(textLocator, common::FormatterValidator::Kind::Locator);
    // These are the values stored by buttonSavePushed. Either one is enough to leave the open
    // logbook unasked: with a call stored but no locator, the call is proposed and the locator
    // field stays empty.
    QString lastCall = defaults().stringForKey(kLastContestCallKey);
    QString lastLocator = defaults().stringForKey(kLastContestLocatorKey);
    // The first contest log: the station of the open logbook is proposed once it is read.
    if (lastCall.isEmpty() && lastLocator.isEmpty() && services.openLogbookStation)
        services.openLogbookStation(this, [this](const QString &call, const QString &locator) {
            proposeStation(call, locator);
        });
    else
        proposeStation(lastCall, lastLocator);
    // The contest box was filled with its signals blocked, and a proposed call lays out the dialog
    // only when its entity is found, so the first layout is made here in any case.
    layoutContest(popContest->currentText());
}

// May run long after the dialog opened, when the logbook's answer arrives. Call and locator are
// decided separately: a typed call does not keep the locator from being filled in.
void C_WinSelect::proposeStation(const QString &call, const QString &locator)
{
    // A field the operator typed into before the proposal came keeps what was typed.
    if (!call.isEmpty() && textCallsign->text().isEmpty())
        textCallsign->setText(call.trimmed().toUpper());  // looked up as if typed
    // Setting text in code does not end an edit, so locatorEditingEnded does not judge a proposed
    // locator; Save does.
    if (!locator.isEmpty() && textLocator->text().isEmpty())
        textLocator->setText(common::MyCommonFucs::normalizedLocator(locator));
}

// An empty style sheet gives the field its normal look back.
void C_WinSelect::markField(QLineEdit *field, bool orange) { field->setStyleSheet(orange ? kAttentionStyle : QString()); }

// Runs at each change of the text, also one made in code, so the boxes follow the call while it is
// being typed. An empty text, or one for which no entity is found, leaves the boxes as they are.
void C_WinSelect::callsignChanged(const QString &text)
{
    if (!text.isEmpty()) {
        const reference::CountryClass c = m_myDx->getDXCC(text);
        m_dxccAdif = c.adif;
        if (c.adif >= 1) {
            // A title missing from the list gives -1, which clears the selection instead of
            // keeping the entity of an earlier call.
            popMyDxcc->setCurrentIndex(popMyDxcc->findText(c.dxcc, Qt::MatchExactly | Qt::MatchCaseSensitive));
            // Zone 14 is at index 13; a zone of 0 gives -1 and selects nothing.
            popMyCq->setCurrentIndex(int(c.cq) - 1);
            popMyItu->setCurrentIndex(int(c.itu) - 1);
            popMyContinent->setCurrentIndex(popMyContinent->findText(c.cnt, Qt::MatchExactly | Qt::MatchCaseSensitive));
            // Called directly, because setting the entity box in code does not emit activated.
            layoutContest(popContest->currentText());
        }
    }
    markField(textCallsign, false);
}

// Judges the normalised form but leaves the field's text as typed; currentForm and Save normalise
// it again. The mark stays until the text changes.
void C_WinSelect::locatorEditingEnded()
{
    // An empty locator is not marked here; Save refuses it.
    if (!common::MyCommonFucs::locatorIsValid(common::MyCommonFucs::normalizedLocator(textLocator->text())))
        markField(textLocator, true);
}

void C_WinSelect::popContestChanged() { layoutContest(popContest->currentText()); }

void C_WinSelect::popMyEntityChanged() { layoutContest(popContest->currentText()); }

// The layout depends on the entity as well as the contest, so both boxes lead here. What is shown
// or hidden is more than looks: currentForm reads it to tell whether the exchange and the serial
// number count.
void C_WinSelect::layoutContest(const QString &name)
{
    const std::optional<ExchangeLayout> layout = exchangeLayoutFor(name, titleOrEmpty(popMyDxcc));
    // A contest without a layout hides the serial box and leaves the exchange field and its label
    // as they were.
    checkAddSerial->setVisible(layout && layout->serialShown);
    if (!layout)
        return;
    labelExchangeToSend->setVisible(layout->shown);
    textExchangeToSend->setVisible(layout->shown);
    if (layout->placeholder)
        textExchangeToSend->setPlaceholderText(layout->placeholderLocalised
                                                   ? selectTr(layout->placeholder->toUtf8().constData())
                                                   : *layout->placeholder);
}

// ----- own position -----

void C_WinSelect::buttomGetLocationPushed()
{
    // Made at the first press and kept, so the signals are connected once and later presses just
    // start it again.
    if (!m_locationManager) {
        m_locationManager =
            new platform::LocationRequest(ContestSelectServices::shared().makeLocationService, this);
        connect(m_locationManager, &platform::LocationRequest::updated, this, &C_WinSelect::locationUpdated);
        // A failure is reported in the label beside the button; the locator field keeps its text.
        connect(m_locationManager, &platform::LocationRequest::failed, this, [this](platform::LocationService::Failure f) {
            labelLocationError->setStyleSheet(kRedTextStyle);
            labelLocationError->setText(platform::LocationService::failureText(f));
        });
        connect(m_locationManager, &platform::LocationRequest::runningChanged, this,
                [this](bool running) { buttomGetLocation->setEnabled(!running); });
    }
    m_locationManager->start();
}

// Each position update replaces the locator, also one the operator has typed.
void C_WinSelect::locationUpdated(const platform::LocationFix &fix)
{
    // Takes away the red a previous failure may have left.
    labelLocationError->setStyleSheet(QString());
    // Whole metres: an accuracy of 12.4 reads "+/- 12 m".
    labelLocationError->setText(QStringLiteral("+/- %1 m").arg(fix.accuracy, 0, 'f', 0));
    // Six characters are kept at most: "JO62QM34" would become "JO62QM".
    textLocator->setText(common::MyCommonFucs::getLocator({fix.latitude, fix.longitude}).left(6));
    // setText signals nothing when the text is the same as before, so the mark is removed here as
    // well.
    markField(textLocator, false);
}

// ----- save -----

NewContestForm C_WinSelect::currentForm() const
{
    // A snapshot of the fields at the moment of the call. The dialog can change behind an open
    // panel, so callers take a new one when they need current values.
    NewContestForm f;
    f.contest = popContest->currentText();
    f.call = textCallsign->text();
    f.entityTitle = titleOrEmpty(popMyDxcc);
    f.dxccAdif = m_dxccAdif;
    // Counted from 0, and -1 when no continent is chosen.
    f.continentIndex = popMyContinent->currentIndex();
    f.cqTitle = titleOrEmpty(popMyCq);
    f.ituTitle = titleOrEmpty(popMyItu);
    f.locator = common::MyCommonFucs::normalizedLocator(textLocator->text());
    f.exchangeText = textExchangeToSend->text();
    // isHidden() tells whether the field itself was hidden by the layout. isVisible() would also
    // be false whenever the whole dialog is not on screen.
    f.exchangeShown = !textExchangeToSend->isHidden();
    // A pre-fill counts just for the contest it was made for: after one for contest A, switching
    // to contest B gives false here.
    f.exchangePrefilled = m_exchangePrefilled && m_prefilledFor == f.contest;
    f.serialShown = !checkAddSerial->isHidden();
    f.addSerial = checkAddSerial->isChecked();
    return f;
}

// Used at the press of Save and again when the path arrives, so both refuse a station in the same
// way.
bool C_WinSelect::stationPassesChecks(const QString &call, const QString &locator)
{
    const auto &services = ContestSelectServices::shared();
    // Returns false so that the switch below can refuse and return in one step.
    const auto refuse = [&](QLineEdit *field) {
        if (services.beep)
            services.beep();
        else
            QApplication::beep();
        markField(field, true);
        field->setFocus();
        return false;
    };
    switch (checkNewContestStation(call, locator)) {
    case NewContestCheck::CallTooShort: return refuse(textCallsign);
    case NewContestCheck::LocatorInvalid: return refuse(textLocator);
    case NewContestCheck::Ok: break;
    }
    return true;
}

// The station is checked before anything is stored, closed or asked, so a refused press leaves an
// open panel and the settings alone.
void C_WinSelect::buttonSavePushed()
{
    const auto &services = ContestSelectServices::shared();
    const QString call = textCallsign->text();
    const QString locator = common::MyCommonFucs::normalizedLocator(textLocator->text());
    if (!stationPassesChecks(call, locator))
        return;
    // Stored before a file is chosen: the next dialog proposes this station even if the panel is
    // cancelled.
    defaults().setString(kLastContestCallKey, call);
    defaults().setString(kLastContestLocatorKey, locator);

    // A panel still open from an earlier press goes: its answers are no
    // longer the ones the operator gives now, and a file chosen in it would
    // make nothing.
    ++m_saveGeneration;
    // The counter has already moved on, so an answer a panel gives while closing carries an old
    // number and is dropped.
    for (QFileDialog *panel : findChildren<QFileDialog *>(QStringLiteral("contestSavePanel")))
        panel->close();

    const QString contest = popContest->currentText();
    // The answers travel to the callback together with the contest they were given for, so
    // savePathChosen can tell whether they still fit.
    const SettingsRows answers = prefillAndAsk(contest);

    // Counted again after the questions, and this number belongs to the new panel. Starting from
    // 4, the press makes 5, which outdates older panels, and the panel gets 6; the next press
    // makes 7 and outdates it in turn.
    const quint64 generation = ++m_saveGeneration;
    // The answer may come after the dialog was deleted; the pointer is null then and must be
    // tested before the generation is read through it.
    QPointer<C_WinSelect> self(this);
    auto done = [self, generation, contest, answers](const QString &path) {
        // A cancelled panel writes nothing; a later save asks again.
        if (!self || path.isEmpty() || generation != self->m_saveGeneration)
            return;
        self->savePathChosen(path, contest, answers);
    };
    if (services.chooseSavePath)
        services.chooseSavePath(this, done);
    else
        showSavePanel(this, done);
}

SettingsRows C_WinSelect::prefillAndAsk(const QString &contest)
{
    const auto &services = ContestSelectServices::shared();
    // Cleared first, so that a contest without a pre-fill does not inherit the flag of an earlier
    // press.
    m_exchangePrefilled = false;
    const QString locator = common::MyCommonFucs::normalizedLocator(textLocator->text());
    if (const std::optional<QString> prefill = exchangePrefillFor(contest, titleOrEmpty(popMyCq), locator)) {
        // Replaces whatever stands in the field. Without a pre-fill the operator's text stays.
        textExchangeToSend->setText(*prefill);
        m_exchangePrefilled = true;
        m_prefilledFor = contest;
    }
    // The asker lives until this method returns, which covers all the questions.
    std::unique_ptr<QuestionAsker> asker =
        services.makeAsker ? services.makeAsker(this) : std::make_unique<ContestQuestionAlerts>(this);
    return askContestQuestions(contest, *asker);
}

void C_WinSelect::savePathChosen(const QString &path, const QString &askedFor, const SettingsRows &answers)
{
    const auto &services = ContestSelectServices::shared();
    // Read now, not at the press, so changes made while the panel was open go into the log.
    NewContestForm form = currentForm();
    // The dialog stayed usable behind the panel: a call or locator changed
    // meanwhile is refused as the save button refuses it, and nothing is made.
    if (!stationPassesChecks(form.call, form.locator))
        return;
    SettingsRows rows = answers;
    // Another contest chosen meanwhile: the answers given were for the one
    // shown at the press, so the log gets the questions of its own contest.
    if (form.contest != askedFor) {
        // Taken before the questions and compared after them: a save pressed meanwhile moves the
        // counter, and this one then gives way.
        const quint64 generation = m_saveGeneration;
        QPointer<C_WinSelect> self(this);
        rows = prefillAndAsk(form.contest);
        // A save pressed or the dialog closed while the questions were open wins.
        if (!self || generation != m_saveGeneration || !isVisible())
            return;
        // Read again, because prefillAndAsk may have put a new exchange into the field.
        form = currentForm();
    }
    const NewContestResult result =
        createNewContestLogFile(defaults(), path, form.contest, newContestRows(form, rows), services.writeRow);
    if (!result.created) {
        // A failure that brings no alert of its own gets the general message without details.
        const Alert alert = result.alert.value_or(Alert{QStringLiteral("Can't create new logfile:"), QString()});
        if (services.showAlert)
            services.showAlert(this, alert);
        else
            showWarningAlert(this, alert);
        // The dialog stays open with its fields, so the operator can press Save again.
        return;
    }
    // Closing first sends the WindowClosed notice before the contest window is brought up.
    // services is the shared object and not part of the dialog, so using it afterwards does not
    // depend on what closing does to the dialog.
    close();
    if (services.contestLogCreated)
        services.contestLogCreated();
}

void C_WinSelect::buttonCancelPushed() { close(); }

// Save, Cancel and the window's own close button all end here.
void C_WinSelect::closeEvent(QCloseEvent *event)
{
    // Null as long as the position button has not been pressed. A request still running is
    // stopped, so it does not go on filling the fields of a closed dialog.
    if (m_locationManager)
        m_locationManager->stop();
    // The notice carries the window itself, so receivers can tell which one closed.
    platform::NotificationCenter::defaultCenter().post(notif::WindowClosed, QVariant::fromValue<QObject *>(this));
    event->accept();
}

} // namespace tvk::contest
