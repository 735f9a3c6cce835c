/*
 * Holds the one program-wide set of installed callbacks and derives from the absence of a callback
 * the reason why its action cannot run.
 */
#include "qsoedit/ui/SearchWindowServices.h"

#include <QCoreApplication>

namespace tvk::qsoedit {

SearchWindowServices &SearchWindowServices::shared()
{
    // Built on the first call; later calls return the same object, so callbacks installed once
    // reach all users of shared().
    static SearchWindowServices s;
    return s;
}

QString SearchWindowServices::paperQslUnavailableReason() const
{
    // Tested at each call, so the reason goes away once the callback is installed.
    return printPaperQsls ? QString()
                          : QCoreApplication::translate("SearchWindowServices",
                                                        "Paper QSL printing comes with the paper-QSL window, which "
                                                        "this version of Tavrikon does not have yet.");
}

QString SearchWindowServices::eqslImagesUnavailableReason() const
{
    return requestEqslImage ? QString()
                            : QCoreApplication::translate("SearchWindowServices",
                                                          "Loading eQSL card images comes with the eQSL download, "
                                                          "which this version of Tavrikon does not have yet.");
}

} // namespace tvk::qsoedit
