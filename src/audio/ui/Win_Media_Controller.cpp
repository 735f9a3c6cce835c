/*
 * Lists the attachments of a logbook in a table and shows the chosen one beside it: audio in a
 * built-in player, pictures and texts in a stacked pane, other types through the desktop's
 * program. readAllMedia fills m_allDataArray from the store, applyFilter narrows and sorts that
 * list, and reloadKeepingSelection puts the result into the table model. A changed selection runs
 * tableViewSelectionDidChange, which fetches the content and sets m_shown, m_shownItem and
 * m_shownContent; the player slots and the external opening go by these. The first showing loads
 * the list; later a change of logbook, a delete or update() reads it again.
 */
#include "common/ui/FixedPitchFont.h"
#include "audio/ui/Win_Media_Controller.h"

#include "common/ui/LogbookInUse.h"
#include "common/ui/NamedColors.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QAudioOutput>
#include <QBuffer>
#include <QCheckBox>
#include <QDesktopServices>
#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImageReader>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMediaPlayer>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSet>
#include <QSignalBlocker>
#include <QSlider>
#include <QSplitter>
#include <QStackedWidget>
#include <QStyle>
#include <QTableView>
#include <QTemporaryDir>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>
#include <limits>

#include "audio/MediaList.h"
#include "logbook/LogModel.h"
#include "platform/AtomicFile.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "platform/Queues.h"

namespace tvk::audio {

namespace {

// One step of the position slider: 1/20 s.
constexpr int kSliderStepMs = 50;

using Key = QPair<qint64, QString>;
// Identifies an item across reloads and reorderings, where its row number may change. Row id and
// UUID count together, and the pair can be hashed, so it serves as a QSet key.
Key keyOf(const logbook::MediaDataSet &m) { return {m.rowId, m.uuid.toString()}; }

// Gives minutes and two-digit seconds, cutting off the rest: 65400 ms is 65 s and reads 1:05.
// Minutes are not turned into hours, so 3600000 ms reads 60:00, and a negative time reads 0:00.
QString playTime(qint64 ms)
{
    const qint64 s = std::max<qint64>(ms, 0) / 1000;
    return QStringLiteral("%1:%2").arg(s / 60).arg(s % 60, 2, 10, QLatin1Char('0'));
}

// These values are the page indexes of webView_2, so they must stay in the order in which the
// constructor adds the pages.
enum Page { PageEmpty, PagePicture, PageText, PageOther };

} // namespace

// The rows shown; a header click asks the controller to sort them.
class MediaTableModel : public QAbstractTableModel {
public:
    explicit MediaTableModel(QObject *parent) : QAbstractTableModel(parent) {}

    QList<logbook::MediaDataSet> rows;
    // The constructor sets this before the model goes to the table, and gives the same font to the
    // play time label.
    QFont dateFont;
    // Column and order of the last sort call, kept so that applyFilter can put newly filtered rows
    // in the same order. With -1 no column is chosen.
    int sortColumn = -1;
    Qt::SortOrder sortOrder = Qt::AscendingOrder;
    // Empty until the constructor has finished with the table, so sort checks it before the call.
    std::function<void(int, Qt::SortOrder)> sortRequested;

    // A model reset makes the view drop its selection and current row. reloadKeepingSelection
    // notes both beforehand and restores them, so new rows should come in through that method.
    void setRows(QList<logbook::MediaDataSet> r)
    {
        beginResetModel();
        rows = std::move(r);
        endResetModel();
    }
    // The table is flat: a valid parent is a cell, and cells have no children.
    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : rows.size(); }
    int columnCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : MediaList::columnIdentifiers().size();
    }
    // The column number is turned into a MediaList identifier and the text is asked for by that
    // name. The tooltip repeats the cell's text, which helps where a narrow column cuts it off.
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid() || index.row() >= rows.size())
            return {};
        const QString id = MediaList::columnIdentifiers().at(index.column());
        if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
            return MediaList::fieldText(rows.at(index.row()), id);
        if (role == Qt::FontRole && id == QLatin1String("dateTime"))
            return dateFont;
        return {};
    }
    // The titles must stand in the order of MediaList::columnIdentifiers, because data finds its
    // fields by the same column number. A section beyond the titles gets the base class's default
    // heading.
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        static const QStringList titles{QStringLiteral("Call"), QStringLiteral("File"), QStringLiteral("Type"),
                                        QStringLiteral("Date")};
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < titles.size())
            return titles.at(section);
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    // Leaves the rows alone and only remembers the wish. The controller does the reordering, since
    // it must carry the selection along by item.
    void sort(int column, Qt::SortOrder order) override
    {
        sortColumn = column;
        sortOrder = order;
        if (sortRequested)
            sortRequested(column, order);
    }
};

// Builds and connects the widgets but reads no attachments; that waits for the first showEvent.
// Qt::Window keeps this a window of its own even when it has a parent.
Win_Media_Controller::Win_Media_Controller(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("Win_Media_Controller"));
    setWindowTitle(QStringLiteral("QSO Media"));
    resize(860, 480);
    common::applyWindowBackground(this);

    searchCallsign = new QLineEdit(this);
    searchCallsign->setPlaceholderText(QStringLiteral("Call"));
    searchCallsign->setClearButtonEnabled(true);
    checkExact = new QCheckBox(QStringLiteral("Exact"), this);
    buttonDelete = new QPushButton(QStringLiteral("Delete"), this);
    buttonDelete->setEnabled(false);

    m_model = new MediaTableModel(this);
    m_model->dateFont = tvk::common::ui::fixedPitchFont();
    tableMedia = new QTableView(this);
    tableMedia->setModel(m_model);
    tableMedia->setSelectionBehavior(QAbstractItemView::SelectRows);
    tableMedia->setSelectionMode(QAbstractItemView::ExtendedSelection);
    tableMedia->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tableMedia->verticalHeader()->hide();
    tableMedia->horizontalHeader()->setStretchLastSection(true);
    // The store's order until the user picks a column.
    tableMedia->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    // Turning sorting on makes the view call the model's sort at once with the indicator's
    // section. The indicator is therefore set to -1 before this, and sortRequested is still empty
    // here, so that call only stores -1.
    tableMedia->setSortingEnabled(true);
    m_model->sortRequested = [this](int column, Qt::SortOrder order) { sortDescriptorsDidChange(column, order); };

    // Item pane: an empty page, a picture, a text, or a note for other types.
    viewWeb = new QWidget(this);
    webView_2 = new QStackedWidget(viewWeb);
    auto *webLayout = new QVBoxLayout(viewWeb);
    webLayout->setContentsMargins(0, 0, 0, 0);
    webLayout->addWidget(webView_2);
    // Pages go in by the order of the Page enum: 0 empty, 1 picture, 2 text, 3 other.
    webView_2->addWidget(new QWidget(webView_2));
    // Made without a parent because setWidget below hands it to the scroll area, which then owns
    // it.
    imageView = new QLabel;
    imageView->setAlignment(Qt::AlignCenter);
    m_imageScroll = new QScrollArea(webView_2);
    m_imageScroll->setWidget(imageView);
    m_imageScroll->setWidgetResizable(true);
    m_imageScroll->setAlignment(Qt::AlignCenter);
    webView_2->addWidget(m_imageScroll);
    textView = new QPlainTextEdit(webView_2);
    textView->setReadOnly(true);
    webView_2->addWidget(textView);
    auto *other = new QWidget(webView_2);
    labelOther = new QLabel(other);
    labelOther->setAlignment(Qt::AlignCenter);
    labelOther->setWordWrap(true);
    buttonOpenExternally = new QPushButton(QStringLiteral("Open in Default Application"), other);
    auto *otherLayout = new QVBoxLayout(other);
    otherLayout->addStretch();
    otherLayout->addWidget(labelOther);
    otherLayout->addWidget(buttonOpenExternally, 0, Qt::AlignHCenter);
    otherLayout->addStretch();
    webView_2->addWidget(other);

    // Audio player with its transport controls.
    player = new QWidget(this);
    buttonPlayStart = new QPushButton(style()->standardIcon(QStyle::SP_MediaPlay), QString(), player);
    buttonPlayStart->setToolTip(QStringLiteral("Play"));
    buttonPlayStop = new QPushButton(style()->standardIcon(QStyle::SP_MediaPause), QString(), player);
    buttonPlayStop->setToolTip(QStringLiteral("Pause"));
    sliderProgress = new QSlider(Qt::Horizontal, player);
    // Stays at 0 to 0 until the player reports a duration, so there is nowhere to seek to before
    // that.
    sliderProgress->setRange(0, 0);
    sliderProgress->setSingleStep(kSliderStepMs);
    sliderProgress->setPageStep(1000);
    labelPlayTime = new QLabel(playTime(0), player);
    labelPlayTime->setFont(m_model->dateFont);
    auto *playerLayout = new QHBoxLayout(player);
    playerLayout->addWidget(buttonPlayStart);
    playerLayout->addWidget(buttonPlayStop);
    playerLayout->addWidget(sliderProgress, 1);
    playerLayout->addWidget(labelPlayTime);

    auto *pane = new QWidget(this);
    auto *paneLayout = new QVBoxLayout(pane);
    paneLayout->setContentsMargins(0, 0, 0, 0);
    paneLayout->addWidget(viewWeb, 1);
    // While viewWeb is visible its stretch factor takes the free room. When audio hides it, this
    // stretch and the one below share the room and keep the player in the middle.
    paneLayout->addStretch(0);
    paneLayout->addWidget(player);
    paneLayout->addStretch(0);

    auto *split = new QSplitter(Qt::Horizontal, this);
    split->addWidget(tableMedia);
    split->addWidget(pane);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);

    auto *top = new QHBoxLayout;
    top->addWidget(searchCallsign, 1);
    top->addWidget(checkExact);
    top->addStretch();
    top->addWidget(buttonDelete);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(split, 1);

    m_player = new QMediaPlayer(this);
    m_audioOutput = new QAudioOutput(this);
    m_player->setAudioOutput(m_audioOutput);
    connect(m_player, &QMediaPlayer::positionChanged, this, &Win_Media_Controller::playerPositionChanged);
    connect(m_player, &QMediaPlayer::durationChanged, this, &Win_Media_Controller::playerDurationChanged);
    // Undecodable audio (or a missing decoder) is said in the player, not in an alert.
    connect(m_player, &QMediaPlayer::errorOccurred, this, [this](QMediaPlayer::Error error, const QString &text) {
        // An error can arrive after another item was chosen; the check on m_shown keeps it out of
        // the label then. playAudio removes the text and tooltip for the next item.
        if (error != QMediaPlayer::NoError && m_shown == Shown::Audio) {
            labelPlayTime->setText(QStringLiteral("Cannot play"));
            labelPlayTime->setToolTip(text);
        }
    });

    connect(searchCallsign, &QLineEdit::textChanged, this, &Win_Media_Controller::searchCallChanged);
    connect(checkExact, &QCheckBox::toggled, this, &Win_Media_Controller::checkExactChanged);
    connect(buttonDelete, &QPushButton::clicked, this, &Win_Media_Controller::buttonDeletePushed);
    connect(buttonPlayStart, &QPushButton::clicked, this, &Win_Media_Controller::tbPlayPushed);
    connect(buttonPlayStop, &QPushButton::clicked, this, &Win_Media_Controller::tbStopPushed);
    connect(sliderProgress, &QSlider::valueChanged, this, &Win_Media_Controller::tbSliderChanged);
    connect(buttonOpenExternally, &QPushButton::clicked, this, &Win_Media_Controller::openShownItemExternally);
    // The selection model comes into being with setModel, so this connection has to follow it.
    // Setting another model later would need a new connection.
    connect(tableMedia->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &Win_Media_Controller::tableViewSelectionDidChange);

    // Row ids name attachments of one logbook: the old logbook's list goes at
    // once, so no row of it can show or delete what has its id in the new one.
    platform::NotificationCenter::defaultCenter().addObserver(this, notif::NewLogfileIsInUse, [this](const QVariant &) {
        // The row ids of an open delete question would name items of the new logbook.
        ++m_logbookChoice;
        // Rejecting ends the box without a click on Yes, so its finished handler returns without
        // deleting. The QPointer is null when no question is open.
        if (m_deleteQuestion)
            m_deleteQuestion->reject();
        // Clearing the selection first empties the item pane while the old rows still stand.
        // applyFilter then finds nothing selected before or after and leaves the pane as it is.
        tableMedia->clearSelection();
        m_allDataArray.clear();
        applyFilter();
    });
    common::ui::followLogbookInUse(this, [this] {
        // Before the first showing there is no list to renew; windowDidLoad will read it from the
        // store of that time.
        if (!m_loaded)
            return;
        readAllMedia();
        applyFilter();
    });

    showEmpty();
}

Win_Media_Controller::~Win_Media_Controller()
{
    // The player reads from the buffer until it lets go of the source.
    m_player->stop();
    // m_audioBuffer is a member and is destroyed right after this body, while m_player is a child
    // object that lives until the base class deletes its children. Without this line the player
    // would outlive the buffer it points to.
    m_player->setSourceDevice(nullptr);
}

// Changes the store but not the list, which stays until the next readAllMedia. The log passed in
// is not owned: m_myLog is a QPointer and turns null when that log is destroyed. A store made by
// update() is given up here.
void Win_Media_Controller::setMyLog(logbook::LogModel *log)
{
    m_myLog = log;
    m_ownLog.reset();
}

// Replaces whatever store was in use, including one given by setMyLog. The old own store is
// destroyed by the assignment, which nulls m_myLog if it pointed there, and the next line points
// it at the new one.
void Win_Media_Controller::update()
{
    m_ownLog = std::make_unique<logbook::LogModel>();
    m_myLog = m_ownLog.get();
    readAllMedia();
    applyFilter();
}

void Win_Media_Controller::searchForCall(const std::optional<QString> &call)
{
    if (!call)
        return;
    {
        // With both controls silent the list is filtered once, with the final text and tick,
        // instead of first with the new tick and the old text.
        const QSignalBlocker b1(checkExact);
        const QSignalBlocker b2(searchCallsign);
        checkExact->setChecked(!call->isEmpty());
        searchCallsign->setText(*call);
    }
    applyFilter();
}

// The selection goes first, so the reload has nothing to select again and the pane turns empty.
// The Exact tick stays as it is; only the text is cleared, silently, to filter once.
void Win_Media_Controller::menuLogClearFields()
{
    tableMedia->clearSelection();
    {
        const QSignalBlocker b(searchCallsign);
        searchCallsign->clear();
    }
    applyFilter();
}

void Win_Media_Controller::searchCallChanged() { applyFilter(); }
void Win_Media_Controller::checkExactChanged() { applyFilter(); }

const QList<logbook::MediaDataSet> &Win_Media_Controller::tableDataArray() const { return m_model->rows; }

// Only the first showing loads. Hiding and showing the window again keeps the list, the selection
// and the filter.
void Win_Media_Controller::showEvent(QShowEvent *event)
{
    if (!m_loaded)
        windowDidLoad();
    QWidget::showEvent(event);
}

void Win_Media_Controller::windowDidLoad()
{
    m_loaded = true;
    readAllMedia();
    applyFilter();
}

// Null before a store was given and after the given one was destroyed. Callers check for it: the
// list then becomes empty, and content is neither fetched nor deleted.
logbook::LogModel *Win_Media_Controller::store() const { return m_myLog.data(); }

// Fills m_allDataArray alone. The table keeps its old rows until applyFilter runs, so callers do
// both.
void Win_Media_Controller::readAllMedia()
{
    logbook::LogModel *log = store();
    m_allDataArray = log ? logbook::LogMedia(*log).getAllMedia() : QList<logbook::MediaDataSet>();
}

// Starts from the full list and not from the rows shown, so a shorter search text brings back rows
// that a longer one had removed.
void Win_Media_Controller::applyFilter()
{
    QList<logbook::MediaDataSet> rows =
        MediaList::filtered(m_allDataArray, searchCallsign->text(), checkExact->isChecked());
    MediaList::sortBy(rows, m_model->sortColumn, m_model->sortOrder);
    reloadKeepingSelection(std::move(rows));
}

// Reorders the rows already shown; the filter stays valid and need not run again.
void Win_Media_Controller::sortDescriptorsDidChange(int column, Qt::SortOrder order)
{
    QList<logbook::MediaDataSet> rows = m_model->rows;
    MediaList::sortBy(rows, column, order);
    reloadKeepingSelection(std::move(rows));
}

// Rows stay selected by their item, not by their place, so a new filter or
// order never shows (or deletes) another item than the one the user chose.
void Win_Media_Controller::reloadKeepingSelection(QList<logbook::MediaDataSet> rows)
{
    // The selected items and the shown one must be noted before setRows, since the row numbers
    // refer to the old rows.
    QSet<Key> before;
    for (int r : selectedRows())
        before.insert(keyOf(m_model->rows.at(r)));
    const int shown = shownRow();
    const std::optional<Key> shownKey =
        shown >= 0 ? std::optional<Key>(keyOf(m_model->rows.at(shown))) : std::nullopt;

    QSet<Key> after;
    {
        // Reset and reselection would otherwise report a changed selection, and the pane would
        // pause the audio and load its item again although the user chose nothing new. The view is
        // not told of the selection either, so it is repainted by hand below.
        const QSignalBlocker block(tableMedia->selectionModel());
        m_model->setRows(std::move(rows));
        QItemSelection selection;
        int current = -1;
        for (int r = 0; r < m_model->rows.size(); ++r) {
            const Key k = keyOf(m_model->rows.at(r));
            if (!before.contains(k))
                continue;
            after.insert(k);
            selection.select(m_model->index(r, 0), m_model->index(r, m_model->columnCount() - 1));
            if (shownKey && k == *shownKey)
                current = r;
        }
        tableMedia->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
        // Restores the current row without touching the selection, so that shownRow still names
        // the same item. If A and C are selected, C is shown and sorting moves C above A, the
        // fallback to the last selected row would otherwise pick A.
        if (current >= 0)
            tableMedia->selectionModel()->setCurrentIndex(m_model->index(current, 0), QItemSelectionModel::NoUpdate);
    }
    tableMedia->viewport()->update();
    // The pane is refreshed only when a selected item has disappeared. If a filter drops B from
    // the selected A and B, the sets differ and A is shown; a mere change of order leaves playing
    // audio alone.
    if (after != before)
        tableViewSelectionDidChange();
}

// The selection model lists rows in the order of its ranges. Sorting makes the last entry the
// lowest selected row of the table, which shownRow relies on.
QList<int> Win_Media_Controller::selectedRows() const
{
    QList<int> rows;
    for (const QModelIndex &i : tableMedia->selectionModel()->selectedRows())
        if (i.row() < m_model->rows.size())
            rows.append(i.row());
    std::sort(rows.begin(), rows.end());
    return rows;
}

// The row whose item is shown: the current row when it is selected, else the
// last selected one.
int Win_Media_Controller::shownRow() const
{
    // With rows 2, 5 and 7 selected and the current row at 4, row 7 is shown. A current row can
    // lie outside the selection after a Ctrl+click that deselects it.
    const QList<int> rows = selectedRows();
    if (rows.isEmpty())
        return -1;
    const QModelIndex current = tableMedia->selectionModel()->currentIndex();
    if (current.isValid() && rows.contains(current.row()))
        return current.row();
    return rows.last();
}

// Asks without blocking: open() returns at once and the finished handler does the work. The items
// are copied now, so a later filter, sort or click cannot change what the answer deletes.
void Win_Media_Controller::buttonDeletePushed()
{
    // The items selected when asked are the ones the answer is about.
    QList<logbook::MediaDataSet> doomed;
    for (int r : selectedRows())
        doomed.append(m_model->rows.at(r));
    if (doomed.isEmpty())
        return;
    auto *box = new QMessageBox(QMessageBox::Information, QString(), QStringLiteral("Attention!"),
                                QMessageBox::NoButton, this);
    box->setObjectName(QStringLiteral("deleteQuestion"));
    box->setInformativeText(QStringLiteral("Do you really want to delete the selected data?"));
    QPushButton *yes = box->addButton(QStringLiteral("Yes"), QMessageBox::AcceptRole);
    box->addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
    box->setDefaultButton(yes);
    box->setWindowModality(Qt::WindowModal);
    // The box deletes itself when closed, which also turns m_deleteQuestion null.
    box->setAttribute(Qt::WA_DeleteOnClose);
    m_deleteQuestion = box;
    QPointer<Win_Media_Controller> self(this);
    // If the count was 3 when asked and a new logbook made it 4, even a Yes deletes nothing.
    const quint64 askedIn = m_logbookChoice;
    connect(box, &QMessageBox::finished, this, [self, box, yes, doomed, askedIn] {
        if (!self || box->clickedButton() != yes || self->m_logbookChoice != askedIn)
            return;
        // The store may have been destroyed while the question was open; nothing is deleted then.
        if (logbook::LogModel *log = self->store()) {
            logbook::LogMedia media(*log);
            for (const auto &item : doomed)
                media.deleteMediaWithId(item.rowId, item.uuid);
        }
        // The file logbook deletes on its write queue, where a file another
        // program holds is waited for: the list is read again once those jobs
        // are done (before, the deleted items would come back), and the
        // window goes on meanwhile.
        logbook::LogModel::writeQueue().async([self] {
            // The list and the widgets are touched on the main thread only. The window may be gone
            // by the time this runs, so self is tested there, right before use.
            platform::runOnMain([self] {
                if (!self)
                    return;
                self->readAllMedia();
                self->applyFilter();
            });
        });
    });
    box->open();
}

// Resets the player and the shown item first, then decides anew from shownRow. Each way out sets
// m_shown, either in its branch or through showEmpty, so the state never stays that of the item
// before.
void Win_Media_Controller::tableViewSelectionDidChange()
{
    {
        // Unblocked, the jump to 0 would reach tbSliderChanged while m_shown may still be Audio
        // and would seek in the old item.
        const QSignalBlocker b(sliderProgress);
        sliderProgress->setValue(0);
    }
    m_player->pause();
    m_shownContent.clear();
    m_shownItem = {};

    const int row = shownRow();
    if (row < 0) {
        buttonDelete->setEnabled(false);
        showEmpty();
        return;
    }
    buttonDelete->setEnabled(true);
    const logbook::MediaDataSet item = m_model->rows.at(row);
    logbook::LogModel *log = store();
    // Content is fetched for the one shown item, however many rows are selected. No store or no
    // content leads to the empty page.
    const std::optional<QByteArray> content =
        log ? logbook::LogMedia(*log).getMediaDataForId(item.rowId, item.uuid) : std::nullopt;
    if (!content) {
        showEmpty();
        return;
    }
    m_shownItem = item;
    m_shownContent = *content;

    switch (MediaList::presentationFor(item.mimeType)) {
    case MediaList::Presentation::Audio:
        viewWeb->hide();
        player->show();
        setPlayerControlsEnabled(true);
        // Set before playAudio, because the error handler writes its message only while m_shown is
        // Audio.
        m_shown = Shown::Audio;
        playAudio(*content, item.mimeType);
        return;
    case MediaList::Presentation::Picture: {
        QBuffer buffer;
        buffer.setData(*content);
        // No format is given, so the reader finds it from the content itself. The automatic
        // transform turns photos upright by their stored orientation.
        QImageReader reader(&buffer);
        reader.setAutoTransform(true);
        const QImage image = reader.read();
        if (image.isNull()) {
            showEmpty();  // unreadable content shows as an empty page
            return;
        }
        imageView->setPixmap(QPixmap::fromImage(image));
        webView_2->setCurrentIndex(PagePicture);
        m_shown = Shown::Picture;
        break;
    }
    case MediaList::Presentation::Text:
        // Shown as text only: stored HTML or scripts are never run or loaded.
        textView->setPlainText(QString::fromUtf8(*content));
        webView_2->setCurrentIndex(PageText);
        m_shown = Shown::Text;
        break;
    case MediaList::Presentation::Other:
        // The two-argument form of arg fills both places in one pass, so a file name that itself
        // contains %2 is left as it is.
        labelOther->setText(QStringLiteral("%1 (%2) cannot be shown here.")
                                .arg(MediaList::safeFileName(item.fileName),
                                     item.mimeType.isEmpty() ? QStringLiteral("unknown type") : item.mimeType));
        webView_2->setCurrentIndex(PageOther);
        m_shown = Shown::Other;
        break;
    }
    // Shared end for picture, text and other. Audio has returned before this, since it needs the
    // opposite: player visible and pane hidden.
    player->hide();
    viewWeb->show();
    setPlayerControlsEnabled(false);
}

// Also drops the picture and the text, so that nothing of the last item stays in the hidden pages.
// Shown::Empty makes writeShownItemForOpening answer with an empty path.
void Win_Media_Controller::showEmpty()
{
    imageView->clear();
    textView->clear();
    webView_2->setCurrentIndex(PageEmpty);
    viewWeb->show();
    player->hide();
    setPlayerControlsEnabled(false);
    m_shown = Shown::Empty;
}

void Win_Media_Controller::setPlayerControlsEnabled(bool enabled)
{
    buttonPlayStart->setEnabled(enabled);
    buttonPlayStop->setEnabled(enabled);
    sliderProgress->setEnabled(enabled);
}

// The URL is not opened; its ending only tells the player what kind of data the buffer holds. The
// type is compared without regard to case or outer blanks, so " Audio/X-M4A " counts as m4a, and
// other audio types are named mp3.
void Win_Media_Controller::playAudio(const QByteArray &content, const QString &mimeType)
{
    // Played from memory: no file in a shared temporary folder to clobber or leak.
    auto buffer = std::make_unique<QBuffer>();
    buffer->setData(content);
    buffer->open(QIODevice::ReadOnly);
    const bool m4a = mimeType.trimmed().compare(QLatin1String("audio/x-m4a"), Qt::CaseInsensitive) == 0;
    m_player->stop();
    m_player->setSourceDevice(buffer.get(), QUrl(m4a ? QStringLiteral("audio.m4a") : QStringLiteral("audio.mp3")));
    m_audioBuffer = std::move(buffer);  // the old buffer goes only after the player let go of it
    {
        // Blocked so that the return to zero is not taken for a seek by the user.
        const QSignalBlocker b(sliderProgress);
        sliderProgress->setRange(0, 0);
        sliderProgress->setValue(0);
    }
    labelPlayTime->setText(playTime(0));
    labelPlayTime->setToolTip(QString());
    m_player->play();
}

// The source of the last audio stays loaded after another item is chosen, so playing depends on
// what is shown now.
void Win_Media_Controller::tbPlayPushed()
{
    if (m_shown == Shown::Audio)
        m_player->play();
}

// Pauses and does not stop, so a later play goes on from the same position.
void Win_Media_Controller::tbStopPushed() { m_player->pause(); }

// Reached by the user's moves only, since the code that sets the slider blocks its signals. The
// division cuts down to a whole step: 1234 / 50 is 24, which seeks to 1200 ms.
void Win_Media_Controller::tbSliderChanged(int milliseconds)
{
    if (m_shown != Shown::Audio)
        return;
    m_player->setPosition(std::max(0, milliseconds) / kSliderStepMs * kSliderStepMs);
}

// The label follows the playback at all times, the slider only while nobody holds its handle,
// which would otherwise be pulled away during a drag.
void Win_Media_Controller::playerPositionChanged(qint64 position)
{
    labelPlayTime->setText(playTime(position));
    if (sliderProgress->isSliderDown())
        return;
    const QSignalBlocker b(sliderProgress);
    // The slider's maximum is an int, so the smaller value fits the cast. Before a duration is
    // known the maximum is 0 and the slider stays at the start.
    sliderProgress->setValue(int(std::min<qint64>(position, sliderProgress->maximum())));
}

void Win_Media_Controller::playerDurationChanged(qint64 duration)
{
    const QSignalBlocker b(sliderProgress);
    // The slider counts in int milliseconds, which reaches to about 596 hours; longer durations
    // are cut to that and negative ones become 0. A smaller range can move the value, hence the
    // blocker above.
    sliderProgress->setRange(0, int(std::clamp<qint64>(duration, 0, std::numeric_limits<int>::max())));
}

// The answer comes in one of two ways: at once with an empty path when nothing is shown or no
// folder could be made, otherwise after the write job. One folder serves the whole life of the
// window, so an item with the same file name replaces the earlier file.
void Win_Media_Controller::writeShownItemForOpening(std::function<void(const QString &path)> written)
{
    if (m_shown == Shown::Empty)
        return written(QString());
    if (!m_openDir) {
        // Private to this user (QTemporaryDir makes it 0700) and gone at exit.
        m_openDir = std::make_shared<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/tavrikon-media-XXXXXX"));
        // The failed folder object is dropped, so the next call tries to make a new one.
        if (!m_openDir->isValid()) {
            m_openDir.reset();
            return written(QString());
        }
    }
    const QString path = QDir(m_openDir->path()).filePath(MediaList::safeFileName(m_shownItem.fileName));
    // Synced on a job (a busy disk holds a sync); the folder stays until the
    // write has ended, also when the window goes first.
    platform::writeFileOnJob(this, path, m_shownContent,
                             [dir = m_openDir, path, written = std::move(written)](bool ok, const QString &) {
                                 written(ok ? path : QString());
                             });
}

// Failure is told in the label above the button, which is on the same page, so the user sees it
// where the click was made.
void Win_Media_Controller::openShownItemExternally()
{
    writeShownItemForOpening([this](const QString &path) {
        if (path.isEmpty()) {
            labelOther->setText(QStringLiteral("The item could not be written for opening."));
            return;
        }
        // fromLocalFile takes the text as a path, so a # or % in the file name is not read as part
        // of a URL.
        QDesktopServices::openUrl(QUrl::fromLocalFile(path));
    });
}

} // namespace tvk::audio
