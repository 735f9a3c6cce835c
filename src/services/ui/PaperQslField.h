#pragma once
// A paper-QSL status field holds one letter of the status vocabulary: an
// edit keeps the first known letter it contains, or the text it had.
class QLineEdit;

namespace tvk::services {

void attachPaperQslFormatter(QLineEdit *field);

} // namespace tvk::services
