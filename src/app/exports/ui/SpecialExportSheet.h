#pragma once
// The special export sheet of the logging window: 13 rows of field name and
// value, saved as ADIF or ADX with the fields added to every record. The
// values are kept between uses; Cancel keeps the stored ones.
#include <QDialog>
#include <QList>

#include <functional>

#include "logbook/QsoClass.h"

class QLineEdit;
class QPushButton;

namespace tvk::exports {

class SpecialExportSheet : public QDialog {
    Q_OBJECT
public:
    SpecialExportSheet(const logbook::QsoList &qsos, QWidget *parent = nullptr);

    void loadExportDefaults();
    void saveExportDefaults();

    QList<QLineEdit *> nameFields, valueFields;
    QPushButton *buttonAdif = nullptr, *buttonAdx = nullptr, *buttonCancel = nullptr;

    // Chooses the target file; a file dialog unless a test sets it.
    std::function<QString(bool adx)> choosePath;
    // Shows the written file; the file manager unless a test sets it.
    std::function<void(const QString &path)> reveal;
    // Shows a failed write; a critical alert unless a test sets it.
    std::function<void(const QString &title, const QString &text)> showAlert;

    void specialExportSavePushed();
    void specialExportSaveAdxPushed();
    void specialExportCancelPushed();

private:
    void save(bool adx);
    logbook::QsoList m_qsos;
};

} // namespace tvk::exports
