#include "qsoedit/ui/SearchWindowServices.h"

namespace tvk::qsoedit {

SearchWindowServices &SearchWindowServices::shared()
{
    static SearchWindowServices s;
    return s;
}

} // namespace tvk::qsoedit
