/*
 * Shows the EDI export dialog and writes the log of one band at a time. The opener sets the module
 * and QSOs and then calls windowDidLoad, which fills the band and section lists and the stored
 * station data. Saving stores the fields, builds the text from the form through ediFileFromForm
 * and hands it to the shared export writer. The fields map, keyed by the stored names, links the
 * form, the defaults and the header values.
 */
#include "contestwindow/ui/C_Win_Edi_Controller.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "contest/framework/Contests.h"
#include "contestwindow/EdiExport.h"
#include "platform/UserDefaults.h"

namespace tvk::contest {

namespace {

// The fields in the order the form shows them, with their labels.
constexpr std::pair<const char *, const char *> kEdiFormRows[] = {
    {"EDI_PAdr1", "Station address 1:"}, {"EDI_PAdr2", "Station address 2:"}, {"EDI_PClub", "Club:"},
    {"EDI_RName", "Name:"},              {"EDI_RCall", "Call:"},               {"EDI_RAdr1", "Address 1:"},
    {"EDI_RAdr2", "Address 2:"},         {"EDI_RPoCo", "Postal code:"},        {"EDI_RCity", "City:"},
    {"EDI_RCoun", "Country:"},           {"EDI_RPhon", "Telephone:"},          {"EDI_RHBBS", "E-mail:"},
    {"EDI_STXEq", "Transmitter:"},       {"EDI_SPowe", "Power:"},              {"EDI_SRXEq", "Receiver:"},
    {"EDI_SAnte", "Antenna:"},           {"EDI_SAntH_1", "Height above ground:"},
    {"EDI_SAntH_2", "Height above sea level:"},
    {"EDI_MOpe1", "Operators (a,b,c):"},
};

} // namespace

// Builds the form from kEdiFormRows, so a new row there gets its editor and its entry in fields
// without further code. defaults is kept by reference and must outlive the dialog.
C_Win_Edi_Controller::C_Win_Edi_Controller(platform::UserDefaults &defaults, QWidget *parent)
    : QDialog(parent), m_defaults(defaults)
{
    setObjectName(QStringLiteral("C_Win_Edi_Controller"));
    setWindowTitle(tr("EDI Export"));
    auto *rows = new QVBoxLayout(this);
    // Station and responsible operator on the left, equipment on the right.
    auto *columns = new QHBoxLayout;
    auto *form = new QFormLayout;
    auto *formRight = new QFormLayout;
    popBand = new QComboBox(this);
    popSection = new QComboBox(this);
    form->addRow(tr("Band:"), popBand);
    form->addRow(tr("Section:"), popSection);
    // Counts the rows to split the columns: the first ten, up to EDI_RCoun, go left and the other
    // nine right.
    int n = 0;
    for (const auto &[key, label] : kEdiFormRows) {
        auto *f = new QLineEdit(this);
        f->setObjectName(QLatin1String(key));
        f->setMinimumWidth(180);
        fields.insert(QLatin1String(key), f);
        (n++ < 10 ? form : formRight)->addRow(tr(label), f);
    }
    columns->addLayout(form);
    columns->addLayout(formRight);
    rows->addLayout(columns);
    rows->addWidget(new QLabel(tr("Remarks:"), this));
    textSoapbox = new QPlainTextEdit(this);
    textSoapbox->setObjectName(QStringLiteral("textSoapbox"));
    rows->addWidget(textSoapbox, 1);
    auto *buttons = new QHBoxLayout;
    auto *cancel = new QPushButton(tr("Cancel"), this);
    auto *save = new QPushButton(tr("Save..."), this);
    save->setDefault(true);
    buttons->addStretch(1);
    buttons->addWidget(cancel);
    buttons->addWidget(save);
    rows->addLayout(buttons);
    connect(cancel, &QPushButton::clicked, this, &C_Win_Edi_Controller::buttonCancelPushed);
    connect(save, &QPushButton::clicked, this, &C_Win_Edi_Controller::buttonSavePushed);
}

C_Win_Edi_Controller::~C_Win_Edi_Controller() = default;

// Clears both lists first, so a second call does not double their entries.
void C_Win_Edi_Controller::windowDidLoad()
{
    popBand->clear();
    popBand->addItems(ediBandsOf(m_allQsos));
    popSection->clear();
    if (m_contest)
        popSection->addItems(m_contest->edi_PSect());
    popSection->setCurrentIndex(popSection->count() > 0 ? 0 : -1);
    // fields.value() gives a null pointer for an unknown key, so each key from ediFieldKeys needs
    // a row in kEdiFormRows.
    for (const QString &key : ediFieldKeys())
        if (m_defaults.hasStoredValue(key))
            fields.value(key)->setText(m_defaults.stringForKey(key));
}

// Returns an empty text without a module. Otherwise it joins the filled header, the remarks and
// the QSO lines, in that order, with header and QSOs taken for the same band.
QString C_Win_Edi_Controller::ediFileFromForm() const
{
    if (!m_contest)
        return {};
    const QString band = popBand->currentText();
    EdiFieldValues values;
    for (auto it = fields.begin(); it != fields.end(); ++it)
        values.insert(it.key(), it.value()->text());
    const QString section = popSection->currentIndex() >= 0 ? popSection->currentText() : QString();
    return fillEdiHeader(m_contest->getEdiHeader(m_allQsos, band), values, section)
         + ediRemarks(textSoapbox->toPlainText()) + m_contest->getEdiQsos(m_allQsos, band);
}

void C_Win_Edi_Controller::buttonSavePushed()
{
    // Stored before the path is asked for, so the fields are kept even if the save is abandoned.
    // The remarks are not among them.
    for (const QString &key : ediFieldKeys())
        m_defaults.setString(key, fields.value(key)->text());
    const QString text = ediFileFromForm();
    const ContestExportHooks use = contestExportHooks(this, {QStringLiteral("edi")}, hooks);
    const QString path = use.askSavePath();
    if (path.isEmpty())
        return;
    // With more bands to go the sheet stays for the next one.
    writeContestExport(this, path, text, use, [this] {
        // The count is that of the bands in the log and does not fall as files are written. With
        // one band the sheet closes after the write; with three it stays open until the operator
        // closes it.
        if (popBand->count() < 2)
            accept();
    });
}

// Releases the module and the QSOs, so they must be set again before the dialog can export once
// more.
void C_Win_Edi_Controller::buttonCancelPushed()
{
    m_contest.reset();
    m_myCall.clear();
    m_allQsos.clear();
    reject();
}

} // namespace tvk::contest
