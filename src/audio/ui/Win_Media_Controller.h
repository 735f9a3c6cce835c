#pragma once
// The QSO media browser: every attachment of the open logbook, filtered by
// call sign. Audio plays in the window's own player; pictures and texts are
// shown beside the list; other types can be handed to the desktop's program.
// The logging window makes it once, keeps it for the whole run and drives it
// with setMyLog, update and searchForCall; closing the window only hides it.
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

#include "logbook/Media.h"

class QAudioOutput;
class QBuffer;
class QCheckBox;
class QLabel;
class QLineEdit;
class QMediaPlayer;
class QMessageBox;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QSlider;
class QStackedWidget;
class QTableView;
class QTemporaryDir;

namespace tvk::logbook {
class LogModel;
}

namespace tvk::audio {

class MediaTableModel;

class Win_Media_Controller : public QWidget {
public:
    explicit Win_Media_Controller(QWidget *parent = nullptr);
    ~Win_Media_Controller() override;

    // The logging window's store; sent before each showing of the window.
    void setMyLog(logbook::LogModel *log);
    // A store of our own on the logbook open now; reads the list again.
    // (Hides QWidget's repaint update(); the rectangle forms stay reachable.)
    void update();
    using QWidget::update;
    // None: nothing happens. A text turns exact matching on (off for an
    // empty text), goes into the search field and filters the list.
    void searchForCall(const std::optional<QString> &call);
    // The logging window's "clear fields" command while this window is active.
    void menuLogClearFields();

    // Actions of the window's controls.
    void searchCallChanged();
    void checkExactChanged();
    void buttonDeletePushed();
    void tbPlayPushed();
    void tbStopPushed();
    // Seeks to the position in milliseconds, cut to a multiple of 1/20 s.
    void tbSliderChanged(int milliseconds);

    const QList<logbook::MediaDataSet> &allDataArray() const { return m_allDataArray; }
    const QList<logbook::MediaDataSet> &tableDataArray() const;
    QMediaPlayer *mediaPlayer() const { return m_player; }
    // What the item pane shows now.
    enum class Shown { Empty, Audio, Picture, Text, Other };
    Shown shown() const { return m_shown; }
    // Writes the shown item into a private temporary folder under its stored
    // name (made safe), on a job; `written` follows on the main thread while
    // the window lives, with the path, or empty when it could not be written.
    void writeShownItemForOpening(std::function<void(const QString &path)> written);

    // Outlets.
    QTableView *tableMedia = nullptr;
    QWidget *player = nullptr;  // transport controls of the audio player
    QLineEdit *searchCallsign = nullptr;
    QCheckBox *checkExact = nullptr;
    QPushButton *buttonDelete = nullptr;
    QWidget *viewWeb = nullptr;              // container of the item pane
    QStackedWidget *webView_2 = nullptr;     // empty page, picture, text, other
    QPushButton *buttonPlayStart = nullptr;
    QPushButton *buttonPlayStop = nullptr;
    QSlider *sliderProgress = nullptr;
    QLabel *labelPlayTime = nullptr;
    QLabel *imageView = nullptr;
    QPlainTextEdit *textView = nullptr;
    QLabel *labelOther = nullptr;
    QPushButton *buttonOpenExternally = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void windowDidLoad();
    void applyFilter();
    void tableViewSelectionDidChange();
    void sortDescriptorsDidChange(int column, Qt::SortOrder order);
    void reloadKeepingSelection(QList<logbook::MediaDataSet> rows);
    void readAllMedia();
    QList<int> selectedRows() const;
    int shownRow() const;
    void showEmpty();
    void setPlayerControlsEnabled(bool enabled);
    void playAudio(const QByteArray &content, const QString &mimeType);
    void playerPositionChanged(qint64 position);
    void playerDurationChanged(qint64 duration);
    void openShownItemExternally();
    logbook::LogModel *store() const;

    QPointer<logbook::LogModel> m_myLog;
    std::unique_ptr<logbook::LogModel> m_ownLog;
    QList<logbook::MediaDataSet> m_allDataArray;
    MediaTableModel *m_model = nullptr;
    bool m_loaded = false;
    // Counts the switches of logbooks: a delete question asked before one
    // is about items of the logbook left.
    quint64 m_logbookChoice = 0;
    QPointer<QMessageBox> m_deleteQuestion;

    QMediaPlayer *m_player = nullptr;
    QAudioOutput *m_audioOutput = nullptr;
    std::unique_ptr<QBuffer> m_audioBuffer;

    Shown m_shown = Shown::Empty;
    logbook::MediaDataSet m_shownItem;
    QByteArray m_shownContent;
    std::shared_ptr<QTemporaryDir> m_openDir;
    QScrollArea *m_imageScroll = nullptr;
};

} // namespace tvk::audio
