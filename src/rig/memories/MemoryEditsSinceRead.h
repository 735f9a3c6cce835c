#pragma once
// The rows of one memory list the operator changed (typed into, moved,
// loaded from a file, imported) after a read of the whole list was asked
// for. That read's replies tell what the radio held before those changes:
// a reply for such a row leaves the record as the operator left it. The
// next read asked for takes every row from the radio again.
#include <QSet>

namespace tvk::rig::memories {

class MemoryEditsSinceRead {
public:
    void readAsked() { m_rows.clear(); }
    void edited(int row) { m_rows.insert(row); }
    void edited(int first, int last)
    {
        for (int r = first; r <= last; ++r)
            m_rows.insert(r);
    }
    // False when the operator changed the row after the read was asked for.
    bool replyTakes(int row) const { return !m_rows.contains(row); }

private:
    QSet<int> m_rows;
};

} // namespace tvk::rig::memories
