// The logging window's callbook answers: the answer table of the callbook
// panel, the station picture, filling the entry and the double-click on an
// answer line. The rules of the answer are in CallbookEntry.
#include "app/ui/WinMain_Controller.h"

#include "app/AppDelegate.h"
#include "app/CallbookEntry.h"
#include "app/LogMenuLogic.h"
#include "common/ui/Widgets.h"
#include "logbook/LogModel.h"
#include "logbook/PairClass.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "platform/WebAddress.h"
#include "qsoedit/ui/EditQSO_WinController.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateTimeEdit>
#include <QComboBox>
#include <QDesktopServices>
#include <QHeaderView>
#include <QVBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QNetworkAccessManager>

#include <algorithm>
#include <QNetworkReply>
#include <QPixmap>
#include <QPointer>
#include <QTableWidget>
#include <QUrl>

namespace tvk::app {

using common::setTextColour;

namespace {
const QColor kCallbookBrown(162, 132, 94);
const QColor kCallbookPurple(175, 82, 222);
const QColor kCallbookRed(255, 59, 48);
constexpr qint64 kEmailUserFieldIdx = 22;  // EMAIL in the user fields' ADIF list
// Compared with the bytes received so far while a picture loads; 8388608 bytes still pass, one
// more stops the download.
constexpr qint64 kMaxPictureBytes = 8 * 1024 * 1024;
} // namespace

// A callbookLookup hook, when set, replaces the parser altogether. Otherwise the parser is made at
// the first lookup and kept, with this object as its delegate.
void WinMain_Controller::lookupCall(const QString &call, int service, const QDateTime &date, bool addClubLogData)
{
    if (callbookLookup) {
        callbookLookup(call, service, date, addClubLogData);
        return;
    }
    if (!m_xmlParser) {
        m_xmlParser = std::make_unique<services::XML_Parser>();
        m_xmlParser->setDelegate(this);
    }
    m_xmlParser->parseNowWithCall(call, service, date, addClubLogData);
}

void WinMain_Controller::newQrzXmlDataAvailable(const services::CallbookRows &rows, bool callMatches)
{
    // May come from the client's queue: the window is touched on its own thread only.
    QMetaObject::invokeMethod(
        this,
        [this, rows, callMatches] {
            // Set in the same queued step as the rows are shown, so the flag belongs to this
            // answer and not to another one that arrives in between.
            m_xmlCallIsMatching = callMatches;
            runNewQrzXmlDataAvailable(rows);
        },
        Qt::QueuedConnection);
}

// The showAlert hook takes the alert when it is set. Otherwise the box is opened without waiting
// and deletes itself on closing, so answers go on being handled while it is up.
void WinMain_Controller::qrzParserError(const services::CallbookAlert &alert)
{
    if (showAlert) {
        showAlert(alert.message, alert.informative);
        return;
    }
    auto *box = new QMessageBox(QMessageBox::Warning, QStringLiteral("Tavrikon"), alert.message, QMessageBox::Ok, this);
    box->setInformativeText(alert.informative);
    common::makeAlertTextsPlain(*box);  // a callbook server's own words
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    box->open();
}

// Works in a fixed order: the table, the picture, local time and weather, the entry fields, and
// last the network programs. Rows are inserted in the order of m_qrzQueryResultArray, because
// doubleClickInQrzTable uses the table row as an index into that list.
void WinMain_Controller::runNewQrzXmlDataAvailable(const services::CallbookRows &rows)
{
    m_qrzQueryResultArray = rows;
    tableQrz->setRowCount(0);
    for (const auto &row : rows) {
        const int r = tableQrz->rowCount();
        tableQrz->insertRow(r);
        auto *key = new QTableWidgetItem(row.key);
        auto *value = new QTableWidgetItem(row.text());
        // The call lines of an answer for another call stand out in red.
        const bool callLine = row.key == QLatin1String("call") || row.key == QLatin1String("callsign")
                              || row.key == QLatin1String("Lost");
        if (callLine && !m_xmlCallIsMatching) {
            key->setForeground(kCallbookRed);
            value->setForeground(kCallbookRed);
        }
        tableQrz->setItem(r, 0, key);
        tableQrz->setItem(r, 1, value);
    }
    imageStationImage->clear();

    const int service = segXmlSource->currentIndex();
    const CallbookEntryFill fill = callbookEntryFill(rows, service);
    // No picture value leaves the label as cleared above; only an address that is not empty starts
    // a download.
    if (fill.picture) {
        if (fill.picture->isEmpty())
            imageStationImage->clear();
        else
            getXmlPicture(*fill.picture);
    }
    const QString entryCall = textCallsign->text();
    const QString answerCall = callbookAnswerCall(rows);
    // An answer that names another station than the one shown (asked for
    // before the call changed, still on its way) gives it neither its local
    // time nor its weather; with no station shown the answer's is the one.
    const QString stationShown = entryCall.trimmed().isEmpty() ? m_shownStation : entryCall;
    // An answer that names no call is not counted as another station's, and neither is any answer
    // while both the entry and m_shownStation are blank.
    const bool otherStation = !answerCall.isEmpty() && !stationShown.trimmed().isEmpty()
                              && !callbookAnswerIsFor(answerCall, stationShown);
    // The length decides about the weather: "JO62" sets only the local time, "JO62QM" also fetches
    // the weather, or clears its line when the box is unticked. A short locator leaves the weather
    // line untouched.
    if (fill.locatorFound && !otherStation) {
        setTextColour(datePickerTimeDx, std::nullopt);
        makeDxTime(fill.locator);
        // A full locator places the station closely enough for its weather.
        if (fill.locator.size() >= 6 && checkAppleWx->isChecked())
            getWx(fill.locator);
        else if (fill.locator.size() >= 6)
            clearWeatherLine();
    }

    // An answer about another call (one asked for before the call changed,
    // still on its way) fills nothing; one about this call first takes away
    // what an earlier station's answer left in the entry.
    const bool aboutEntry = callbookAnswerIsFor(answerCall, entryCall);
    // Has to run before the fields are filled: it compares them with what the earlier answer
    // wrote, and that comparison fails once new values stand there.
    if (aboutEntry)
        dropCallbookFillOfOtherCall(entryCall);
    // A lookup that never reached the service is not one done: the call may
    // be asked again.
    if (callbookAnswerLostConnection(rows) && !m_lastQuerriedCall.isEmpty()
        && answerCall.compare(m_lastQuerriedCall, Qt::CaseInsensitive) == 0)
        m_lastQuerriedCall.clear();

    // Both tests of the call are needed: m_xmlCallIsMatching came with the answer, while
    // aboutEntry compares the answer with the text in the entry now, which may have changed since
    // the lookup.
    if (checkUseXmlData->isChecked() && entryCall.size() >= 3 && m_xmlCallIsMatching && aboutEntry) {
        // Comes before the first rememberCallbookFill, since it empties the list when the call
        // differs from the one recorded and would otherwise throw away the new notes.
        fillIsFor(entryCall);
        textLocator->setText(fill.locator);
        setTextColour(textLocator, kCallbookBrown);
        rememberCallbookFill(textLocator, fill.locator, kCallbookBrown);
        // "JO62" is long enough for the geo data and the new-locator check, "JO6" is not.
        if (fill.locator.size() >= 4) {
            updateGeoData(fill.locator);
            checkForNewLocator();
        }
        // The zones are the entity's as well: the call analysis rewrites
        // them for every call, so they are not remembered.
        auto put = [this](QLineEdit *field, const QString &value, bool remember) {
            // Null means leave the field alone. A value that is empty but not null is still
            // written and blanks the field.
            if (value.isNull())
                return;
            field->setText(value);
            setTextColour(field, kCallbookBrown);
            if (remember)
                rememberCallbookFill(field, value, kCallbookBrown);
        };
        put(textName, fill.name, true);
        put(textQTH, fill.qth, true);
        put(textITU, fill.itu, false);
        put(textCQ, fill.cq, false);
        if (!fill.iota.isNull()) {
            comboIota->setEditText(fill.iota);
            setTextColour(comboIota, kCallbookBrown);
            rememberCallbookFill(comboIota, fill.iota, kCallbookBrown);
            checkForNewIOTA();
        }
        if (!fill.manager.isNull()) {
            comboManager->setEditText(fill.manager);
            setTextColour(comboManager, kCallbookBrown);
            rememberCallbookFill(comboManager, fill.manager, kCallbookBrown);
        }
        if (!fill.state.isNull()) {
            comboState->setEditText(fill.state);
            setTextColour(comboState, kCallbookBrown);
            rememberCallbookFill(comboState, fill.state, kCallbookBrown);
            // Called once the new state stands in its field, and before the county label is
            // written below.
            fillCountyMenu();
        }
        if (!fill.county.isNull()) {
            labelCounty->setText(fill.county);
            setTextColour(labelCounty, kCallbookPurple);
            rememberCallbookFill(labelCounty, fill.county, kCallbookPurple);
        }
        // Every one of the four user fields set to EMAIL takes the address. No colour is given, so
        // a later removal compares the text alone.
        if (!fill.email.isNull())
            for (size_t n = 0; n < 4; ++n)
                if (m_userFieldAdifIdx[n] == kEmailUserFieldIdx) {
                    comboUser[n]->setEditText(fill.email);
                    rememberCallbookFill(comboUser[n], fill.email, std::nullopt);
                }
        // Sent once after the last field, so listeners do not see a half-filled entry.
        postActiveQsoChanged(true);
    }

    // Every answer goes to the network programs, filled or not.
    if (QObject *udp = m_appDelegate ? m_appDelegate->myUdp() : nullptr) {
        QList<logbook::PairClass> pairs;
        for (const auto &row : rows) {
            logbook::PairClass p;
            p.key = row.key;
            p.value = row.text();
            pairs << p;
        }
        logbook::QsoClass q;
        q.callsign = textCallsign->text();
        q.manager = comboManager->currentText();
        q.locator = entryLocator();
        q.qrg = frequencyFieldKHz();
        q.mode = comboMode->currentText();
        q.adif = m_activeCntry.adif;
        // The station's own heading wins when it is not negative: 45 and 135 give 45, while -1 and
        // 135 give 135.
        const int heading = int(m_headingToStation >= 0 ? m_headingToStation : m_headingToCountry);
        // The receiver is found by name at run time, so its parameter types must stay the same as
        // the ones given here; the compiler does not notice a mismatch.
        QMetaObject::invokeMethod(udp, "newQrzData", Q_ARG(QList<tvk::logbook::PairClass>, pairs),
                                  Q_ARG(tvk::logbook::QsoClass, q), Q_ARG(int, heading));
    }
}

namespace {
// Reads the three kinds of widget that the fill writes to; any other kind, or null, gives a null
// string.
QString fieldText(const QWidget *w)
{
    if (auto *e = qobject_cast<const QLineEdit *>(w))
        return e->text();
    if (auto *c = qobject_cast<const QComboBox *>(w))
        return c->currentText();
    if (auto *l = qobject_cast<const QLabel *>(w))
        return l->text();
    return QString();
}
} // namespace

// Names the call that the remembered fields belong to. The same call in other case or with blanks
// around it keeps the list; another call empties it. The widgets themselves are not touched, so
// dropCallbookFillOfOtherCall must come first if their old values are to go.
void WinMain_Controller::fillIsFor(const QString &call)
{
    if (m_callbookFillCall.compare(call.trimmed(), Qt::CaseInsensitive) != 0) {
        m_callbookFilled.clear();
        m_callbookFillCall = call.trimmed().toUpper();
    }
}

// Notes what was written and in which colour, so that the value can later be told from one the
// operator typed. The older note for the field is removed first, which leaves one note per field
// holding the latest value.
void WinMain_Controller::rememberCallbookFill(QWidget *field, const QString &value,
                                              const std::optional<QColor> &colour)
{
    forgetCallbookFill(field);
    m_callbookFilled.append({field, value, colour});
}

void WinMain_Controller::forgetCallbookFill(QWidget *field)
{
    m_callbookFilled.removeIf([field](const CallbookFilledField &f) { return f.field == field; });
}

// Takes back the fill of an earlier station. If "Berlin" was filled as QTH and still stands there
// in the fill colour, it is cleared; if it has been changed to "Potsdam", it stays. Both the list
// and its call are reset at the end, so a second run does nothing.
void WinMain_Controller::dropCallbookFillOfOtherCall(const QString &call)
{
    // A blank call differs from any recorded one, so it takes the fill away as well.
    if (m_callbookFilled.isEmpty() || m_callbookFillCall.compare(call.trimmed(), Qt::CaseInsensitive) == 0)
        return;
    // Only what still stands as the answer or the logbook left it goes: a
    // field typed in since, or filled by a spot, keeps its value.
    for (const CallbookFilledField &f : std::as_const(m_callbookFilled)) {
        // The widget may have been destroyed since; its note is then skipped.
        if (!f.field || fieldText(f.field) != f.value)
            continue;
        // The same text in another colour was put there by something else and stays. Notes without
        // a colour skip this test.
        if (f.colour && f.field->palette().color(QPalette::Text) != *f.colour)
            continue;
        if (auto *e = qobject_cast<QLineEdit *>(f.field.data()))
            e->clear();
        else if (auto *c = qobject_cast<QComboBox *>(f.field.data()))
            c->setEditText(QString());
        else if (auto *l = qobject_cast<QLabel *>(f.field.data()))
            l->clear();
        if (f.colour)
            setTextColour(f.field, std::nullopt);
        // These two fields have checks that depend on their contents, so the checks run again now
        // that the field is empty.
        if (f.field == textLocator)
            checkForNewLocator();
        else if (f.field == comboIota)
            checkForNewIOTA();
    }
    m_callbookFilled.clear();
    m_callbookFillCall.clear();
}

void WinMain_Controller::logSearchFinished(const QList<services::ClublogSearchResult> &results, const QString &call)
{
    m_clSearchResults = results;
    // A sorting table may move a row as soon as a cell is set, and the remaining cells would then
    // land in the wrong row. Sorting is switched on again after the last row.
    tableClSearchResult->setSortingEnabled(false);
    tableClSearchResult->setRowCount(0);
    for (const auto &r : m_clSearchResults) {
        const int row = tableClSearchResult->rowCount();
        tableClSearchResult->insertRow(row);
        const QVariant cells[] = {r.band, r.cw, r.data, r.phone};
        for (int c = 0; c < 4; ++c)
            tableClSearchResult->setItem(row, c, new QTableWidgetItem(cells[c].toString()));
    }
    tableClSearchResult->setSortingEnabled(true);
    QFont title = labelClSearchResultDxCall->font();
    // The error title uses the same label at 12 points, so each of the two sets its own size and
    // colour.
    title.setPointSize(23);
    labelClSearchResultDxCall->setFont(title);
    setTextColour(labelClSearchResultDxCall, std::nullopt);
    labelClSearchResultDxCall->setText(QStringLiteral("%1 - %2").arg(m_myCallsign, call));
    showClSearchPopover(true);
}

void WinMain_Controller::logSearchError(const QString &text)
{
    // The rows of the last search stay; the title says what went wrong.
    QFont title = labelClSearchResultDxCall->font();
    title.setPointSize(12);
    labelClSearchResultDxCall->setFont(title);
    setTextColour(labelClSearchResultDxCall, QColor(255, 59, 48));
    labelClSearchResultDxCall->setText(text);
    showClSearchPopover(false);
}

// Puts the popover to the left of the answer table, level with the selected row, or at the table's
// top corner when no row is selected or none is wanted.
void WinMain_Controller::showClSearchPopover(bool atSelectedRow)
{
    QPoint at = tableQrz->viewport()->mapToGlobal(QPoint(0, 0));
    const int row = tableQrz->currentRow();
    if (atSelectedRow && row >= 0)
        at = tableQrz->viewport()->mapToGlobal(tableQrz->visualItemRect(tableQrz->item(row, 0)).topLeft());
    // The size has to be settled before the move, which subtracts the width: a corner at x 900 and
    // a width of 300 put the left edge at 600.
    popoverClSearchResult->adjustSize();
    popoverClSearchResult->move(at - QPoint(popoverClSearchResult->width(), 0));
    popoverClSearchResult->show();
}

void WinMain_Controller::getXmlPicture(const QUrl &url)
{
    // Pictures come only over https; a page that is not a picture shows nothing.
    if (url.scheme() != QLatin1String("https"))
        return;
    // One loader serves all pictures; the application object owns it, so it does not go with this
    // window.
    static QNetworkAccessManager *loader = new QNetworkAccessManager(qApp);
    QNetworkRequest request(url);
    // This limit of 20 seconds is for a transfer that stands still. A server that keeps sending a
    // little never reaches it, hence the limit on the whole download below, which is given at most
    // 60000 ms.
    request.setTransferTimeout(20000);
    QNetworkReply *reply = loader->get(request);
    platform::setOverallDeadline(reply, std::min(platform::overallDeadlineMs(), 60000));
    QPointer<QLabel> target(imageStationImage);
    // Counts what has really arrived and ignores the announced total, which may be absent. The
    // abort ends in the finished handler with an error, so the label is cleared.
    connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64) {
        if (received > kMaxPictureBytes)
            reply->abort();
    });
    connect(reply, &QNetworkReply::finished, this, [reply, target] {
        reply->deleteLater();
        if (!target)
            return;
        // A failed download and data that is no picture both clear the label. A picture is scaled
        // to fit with its proportions kept: 800 by 600 in a label 200 wide and at most 300 high
        // becomes 200 by 150.
        QPixmap picture;
        if (reply->error() == QNetworkReply::NoError && picture.loadFromData(reply->readAll()))
            target->setPixmap(picture.scaled(target->width(), target->maximumHeight(), Qt::KeepAspectRatio,
                                             Qt::SmoothTransformation));
        else
            target->clear();
    });
}

// Acts on the clicked answer line by its kind. Lines that open something or start a search are
// handled first and return; the others are values, which go to the visible QSO edit window or else
// into the entry.
void WinMain_Controller::doubleClickInQrzTable(int row)
{
    // Also covers a click while there is no answer, as every row is then out of range.
    if (row < 0 || row >= m_qrzQueryResultArray.size())
        return;
    const services::CallbookRow &line = m_qrzQueryResultArray.at(row);
    const QString value = line.text();
    auto open = [this](const QString &url) {
        if (url.isEmpty())
            return;
        if (openUrl)
            openUrl(url);
        else
            QDesktopServices::openUrl(QUrl(url));
    };
    // Returns the text of the first row that has one of the keys, so the order of the answer
    // decides and not the order of the keys. Without such a row the result is null, which the
    // county cases test for.
    auto answerLine = [this](std::initializer_list<const char *> keys) {
        for (const auto &r : m_qrzQueryResultArray)
            for (const char *k : keys)
                if (r.key == QLatin1String(k))
                    return r.text();
        return QString();
    };
    const CallbookKey family = callbookKeyFamily(line.key, true, true);
    if (family == CallbookKey::Call) {
        open(callbookStationPage(segXmlSource->currentIndex(), value));
        return;
    }
    // A picture line is a web line too: its address opens.
    if (family == CallbookKey::Web || family == CallbookKey::Picture) {
        // An address without a scheme, or with one other than http and https, opens nothing.
        const QUrl url(value, QUrl::StrictMode);
        if (url.isValid() && (url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("http")))
            open(url.toString());
        return;
    }
    if (family == CallbookKey::Email) {
        // Everything special except "@", "." and "+" is encoded: a "?" becomes "%3F" and stays
        // part of the address instead of starting the mail's header fields.
        open(QStringLiteral("mailto:") + QString::fromLatin1(QUrl::toPercentEncoding(value, "@.+")));
        return;
    }
    if (line.key == QLatin1String("Club Log:")) {
        open(stationWebPage(4, value));
        return;
    }
    if (line.key.startsWith(QLatin1String("Search log"))) {
        // The old rows go before the new search starts, so they are not taken for its result.
        m_clSearchResults.clear();
        tableClSearchResult->setRowCount(0);
        if (!m_clublogSearch) {
            m_clublogSearch = std::make_unique<services::ClublogLogStuff>();
            m_clublogSearch->setLogDelegate(this);
        }
        m_clublogSearch->searchInLog(value, m_myCallsign);
        return;
    }
    if (family == CallbookKey::Position) {
        bool latOk = false, lonOk = false;
        // Either line of the pair may be clicked, since both values are looked up in the whole
        // answer. 52.5 and 13.4 open "geo:52.50000,13.40000"; a missing or unreadable number opens
        // nothing.
        const double lat = answerLine({"lat", "latitude"}).toDouble(&latOk);
        const double lon = answerLine({"lon", "longitude"}).toDouble(&lonOk);
        if (latOk && lonOk)
            open(QStringLiteral("geo:%1,%2").arg(lat, 0, 'f', 5).arg(lon, 0, 'f', 5));
        return;
    }
    // While the QSO edit window is up, the line goes there instead.
    if (auto *edit = dynamic_cast<qsoedit::EditQSO_WinController *>(editWindow()); edit && edit->isVisible()) {
        using qsoedit::EditField;
        switch (family) {
        case CallbookKey::Name: edit->takeCallbookValue(EditField::Name, value); break;
        case CallbookKey::Qth: edit->takeCallbookValue(EditField::Qth, value); break;
        case CallbookKey::Itu: edit->takeCallbookValue(EditField::Itu, value); break;
        case CallbookKey::Cq: edit->takeCallbookValue(EditField::Cq, value); break;
        case CallbookKey::Locator: edit->takeCallbookValue(EditField::Locator, value); break;
        case CallbookKey::Iota: edit->takeCallbookValue(EditField::Iota, value); break;
        case CallbookKey::Manager: edit->takeCallbookValue(EditField::Manager, value); break;
        case CallbookKey::State: edit->takeCallbookValue(EditField::State, value); break;
        case CallbookKey::County: {
            // A county is passed on only together with its state: "ca" and "Orange" become
            // "CA,ORANGE". Without a state line nothing is taken.
            const QString state = answerLine({"state", "us_state"});
            if (!state.isNull())
                edit->takeCallbookCounty(state.toUpper() + QLatin1Char(',') + value.toUpper());
            break;
        }
        default: break;
        }
        // Returns for kinds without a field here too, so the entry stays untouched while the edit
        // window is visible.
        return;
    }
    // A line taken into the entry is the entry's station's, as the answer's
    // own fill is: the next call typed takes it away unless typed over.
    const QString entryCall = textCallsign->text();
    // With no call typed the value is still taken into the entry, but not remembered, so a call
    // typed later does not remove it.
    const bool forCall = !entryCall.trimmed().isEmpty();
    if (forCall) {
        // The order matters: fillIsFor empties the list for a new call, and the old station's
        // values could then no longer be found and cleared.
        dropCallbookFillOfOtherCall(entryCall);
        fillIsFor(entryCall);
    }
    const auto remember = [this, forCall](QWidget *field, const QString &text, const std::optional<QColor> &colour) {
        if (forCall)
            rememberCallbookFill(field, text, colour);
    };
    // The zones are the entity's: the call analysis rewrites them for every call.
    auto put = [&remember](QLineEdit *field, const QString &text, bool station = true) {
        field->setText(text);
        setTextColour(field, kCallbookBrown);
        if (station)
            remember(field, text, kCallbookBrown);
    };
    auto putCombo = [&remember](QComboBox *field, const QString &text) {
        field->setEditText(text);
        setTextColour(field, kCallbookBrown);
        remember(field, text, kCallbookBrown);
    };
    switch (family) {
    case CallbookKey::Name: put(textName, value); break;
    case CallbookKey::Qth: put(textQTH, value); break;
    case CallbookKey::Itu: put(textITU, value, false); break;
    case CallbookKey::Cq: put(textCQ, value, false); break;
    case CallbookKey::Iota: putCombo(comboIota, value); break;
    case CallbookKey::Manager: putCombo(comboManager, value); break;
    case CallbookKey::State:
        putCombo(comboState, value);
        // Follows the state, which must already stand in its field.
        fillCountyMenu();
        break;
    case CallbookKey::County: {
        const QString state = answerLine({"state", "us_state"});
        if (!state.isNull()) {
            labelCounty->setText(state.toUpper() + QLatin1Char(',') + value.toUpper());
            // The label's colour is not set here, so none is remembered and a later removal goes
            // by the text alone.
            remember(labelCounty, labelCounty->text(), std::nullopt);
        }
        break;
    }
    case CallbookKey::Locator:
        // The field is set before the two calls that follow, and the station info gets the clicked
        // value together with the call in the entry.
        put(textLocator, value);
        checkForNewLocator();
        callForStationInfoChanged(textCallsign->text(), value, false);
        break;
    default: break;
    }
}

} // namespace tvk::app
