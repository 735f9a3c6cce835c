/*
 * Supplies the capabilities object that all NullContest instances share, default-constructed once.
 */
#include "contest/framework/NullContest.h"

namespace tvk::contest {

const Capabilities &NullContest::capabilities() const
{
    static const Capabilities none;
    return none;
}

} // namespace tvk::contest
