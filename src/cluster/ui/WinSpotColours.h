#pragma once
// The spot colour sheet: one colour well per element of the spot, DXCC-box
// and band-map colour lists, a preview of six sample spots, and OK, Cancel,
// Default and "use system colours". The preferences window makes a fresh one
// each time and runs it as a sheet (window-modal) on itself.
#include <QAbstractTableModel>
#include <QDialog>
#include <QMap>

#include "cluster/SpotColours.h"

class QLabel;
class QPushButton;
class QTableView;

namespace tvk::cluster {

class SpotColourPreviewModel : public QAbstractTableModel {
public:
    SpotColourPreviewModel(const SpotColourSettings &settings, QObject *parent = nullptr);
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    void reload();

private:
    const SpotColourSettings &m_settings;
    QList<common::OneDxSpotClass> spotArray;
};

class WinSelectDxColors_Controller : public QDialog {
    Q_OBJECT
public:
    explicit WinSelectDxColors_Controller(QWidget *parent = nullptr, platform::UserDefaults *defaults = nullptr);

    void pushOkayPushed();
    void pushCancelPushed();
    void pushDefaultPushed();
    void pushUseSystemCol();

    // A well got a colour from its picker.
    void setWellColor(int tag, const QColor &color);
    SpotColourSettings &settings() { return m_settings; }
    SpotColourPreviewModel *previewModel() const { return m_preview; }

    QLabel *labelNotWkd = nullptr;
    QLabel *labelNotCfd = nullptr;
    QLabel *labelCfd = nullptr;
    QList<QLabel *> labelBm;  // labelBm_1 ... labelBm_5
    QTableView *tablePreview = nullptr;

private:
    void buildWindow();
    void wellChanged(int tag);
    void pickColor(int tag);

    SpotColourSettings m_settings;
    QMap<int, QPushButton *> m_wells;
    SpotColourPreviewModel *m_preview = nullptr;
};

} // namespace tvk::cluster
