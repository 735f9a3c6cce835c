#include "cluster/ui/WinSpotColours.h"

#include <QColorDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace tvk::cluster {

// ---- preview ---------------------------------------------------------------------

SpotColourPreviewModel::SpotColourPreviewModel(const SpotColourSettings &settings, QObject *parent)
    : QAbstractTableModel(parent), m_settings(settings), spotArray(spotColourPreviewRows())
{
}

int SpotColourPreviewModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(spotArray.size());
}

int SpotColourPreviewModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(kSpotColourPreviewColumns.size());
}

QVariant SpotColourPreviewModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= spotArray.size() || index.column() >= kSpotColourPreviewColumns.size())
        return {};
    const common::OneDxSpotClass &s = spotArray[index.row()];
    const QString &column = kSpotColourPreviewColumns[index.column()];
    switch (role) {
    case Qt::DisplayRole:
        if (column == QLatin1String("dxCall"))
            return s.dxCall;
        if (column == QLatin1String("locator"))
            return s.locator;
        if (column == QLatin1String("mode"))
            return s.mode;
        if (column == QLatin1String("iota"))
            return s.iota;
        return s.dxcc;
    case Qt::ForegroundRole:
        return m_settings.previewColors(index.row(), column).first;
    case Qt::BackgroundRole:
        return m_settings.previewColors(index.row(), column).second;
    default:
        return {};
    }
}

QVariant SpotColourPreviewModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    static const char *const titles[] = {"Call", "QRG", "Mode", "IOTA", "DXCC"};
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < 5)
        return QString::fromLatin1(titles[section]);
    return QAbstractTableModel::headerData(section, orientation, role);
}

void SpotColourPreviewModel::reload()
{
    beginResetModel();
    endResetModel();
}

// ---- the sheet ---------------------------------------------------------------------

namespace {

void paintWell(QPushButton *well, const QColor &c)
{
    // A checkerboard would show the alpha; a flat swatch with the alpha in the tip will do.
    well->setStyleSheet(QStringLiteral("background-color: %1; border: 1px solid gray; min-width: 28px;")
                            .arg(c.name(QColor::HexArgb)));
    well->setToolTip(QStringLiteral("%1, alpha %2").arg(c.name()).arg(c.alphaF(), 0, 'f', 2));
}

void paintLabel(QLabel *label, const QColor &c)
{
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, c);
    label->setPalette(p);
}

} // namespace

WinSelectDxColors_Controller::WinSelectDxColors_Controller(QWidget *parent, platform::UserDefaults *defaults)
    : QDialog(parent), m_settings(defaults)
{
    setObjectName(QStringLiteral("WinSelectDxColors_Controller"));
    setWindowTitle(tr("Spot Colours"));
    setWindowModality(Qt::WindowModal);
    m_preview = new SpotColourPreviewModel(m_settings, this);
    buildWindow();
    m_settings.wellChanged = [this](int tag) { wellChanged(tag); };
    m_settings.load();
}

void WinSelectDxColors_Controller::buildWindow()
{
    auto *root = new QVBoxLayout(this);
    auto makeWell = [this](int tag) {
        auto *b = new QPushButton(this);
        b->setProperty("tag", tag);
        b->setFixedSize(40, 22);
        connect(b, &QPushButton::clicked, this, [this, tag] { pickColor(tag); });
        m_wells.insert(tag, b);
        return b;
    };

    auto *spotBox = new QGroupBox(tr("Spot colours (text, background)"), this);
    auto *grid = new QGridLayout(spotBox);
    static const char *const meanings[10] = {"Worked before",  "Confirmed before", "List, worked", "List, confirmed",
                                             "Not worked",     "Not confirmed",    "Slot not worked",
                                             "Slot not confirmed", "DX Marathon", "Unknown entity"};
    for (int pair = 0; pair < 10; ++pair) {
        const int row = pair % 5, col = (pair / 5) * 3;
        grid->addWidget(new QLabel(tr(meanings[pair]), spotBox), row, col);
        grid->addWidget(makeWell(2 * pair + 1), row, col + 1);
        grid->addWidget(makeWell(2 * pair + 2), row, col + 2);
    }
    root->addWidget(spotBox);

    tablePreview = new QTableView(this);
    tablePreview->setModel(m_preview);
    tablePreview->verticalHeader()->hide();
    tablePreview->setSelectionMode(QAbstractItemView::NoSelection);
    tablePreview->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tablePreview->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    tablePreview->setMinimumHeight(tablePreview->verticalHeader()->defaultSectionSize() * 7 + 4);
    root->addWidget(tablePreview);

    auto *lower = new QHBoxLayout;
    auto *boxBox = new QGroupBox(tr("DXCC box"), this);
    auto *bg = new QGridLayout(boxBox);
    labelNotWkd = new QLabel(tr("Not worked"), boxBox);
    labelNotCfd = new QLabel(tr("Not confirmed"), boxBox);
    labelCfd = new QLabel(tr("Confirmed"), boxBox);
    const QList<QLabel *> boxLabels{labelNotWkd, labelNotCfd, labelCfd};
    for (int i = 0; i < 3; ++i) {
        bg->addWidget(makeWell(31 + i), i, 0);
        bg->addWidget(boxLabels[i], i, 1);
    }
    lower->addWidget(boxBox);
    auto *bmBox = new QGroupBox(tr("Band map"), this);
    auto *bm = new QGridLayout(bmBox);
    static const char *const bmTitles[5] = {"New one", "Not confirmed", "Slot not worked", "Slot not confirmed",
                                            "Unknown entity"};
    for (int i = 0; i < 5; ++i) {
        auto *l = new QLabel(tr(bmTitles[i]), bmBox);
        l->setObjectName(QStringLiteral("labelBm_%1").arg(i + 1));
        labelBm.append(l);
        bm->addWidget(makeWell(41 + i), i, 0);
        bm->addWidget(l, i, 1);
    }
    lower->addWidget(bmBox);
    root->addLayout(lower);

    auto *buttons = new QHBoxLayout;
    auto *def = new QPushButton(tr("Default"), this);
    auto *sys = new QPushButton(tr("Use System Colours"), this);
    auto *cancel = new QPushButton(tr("Cancel"), this);
    auto *ok = new QPushButton(tr("OK"), this);
    ok->setDefault(true);
    connect(def, &QPushButton::clicked, this, &WinSelectDxColors_Controller::pushDefaultPushed);
    connect(sys, &QPushButton::clicked, this, &WinSelectDxColors_Controller::pushUseSystemCol);
    connect(cancel, &QPushButton::clicked, this, &WinSelectDxColors_Controller::pushCancelPushed);
    connect(ok, &QPushButton::clicked, this, &WinSelectDxColors_Controller::pushOkayPushed);
    buttons->addWidget(def);
    buttons->addWidget(sys);
    buttons->addStretch();
    buttons->addWidget(cancel);
    buttons->addWidget(ok);
    root->addLayout(buttons);
}

void WinSelectDxColors_Controller::wellChanged(int tag)
{
    const QColor c = m_settings.well(tag);
    if (QPushButton *w = m_wells.value(tag))
        paintWell(w, c);
    if (tag >= 31 && tag <= 33)
        paintLabel(QList<QLabel *>{labelNotWkd, labelNotCfd, labelCfd}[tag - 31], c);
    else if (tag >= 41 && tag <= 45)
        paintLabel(labelBm[tag - 41], c);
    else
        m_preview->reload();
}

void WinSelectDxColors_Controller::setWellColor(int tag, const QColor &color)
{
    if (color.isValid())
        m_settings.setWell(tag, color);
}

void WinSelectDxColors_Controller::pickColor(int tag)
{
    const QColor c = QColorDialog::getColor(m_settings.well(tag), this, tr("Colour"), QColorDialog::ShowAlphaChannel);
    setWellColor(tag, c);  // an invalid colour is a cancelled picker
}

void WinSelectDxColors_Controller::pushOkayPushed()
{
    m_settings.pushOkay();
    accept();
}

void WinSelectDxColors_Controller::pushCancelPushed() { reject(); }

void WinSelectDxColors_Controller::pushDefaultPushed() { m_settings.pushDefault(); }

void WinSelectDxColors_Controller::pushUseSystemCol()
{
    m_settings.pushUseSystemCol();
    accept();
}

} // namespace tvk::cluster
