/*
 * Holds the row numbers of an ordering that may be loaded only in part, and finds where a number
 * stands. Each loading call also settles whether the numbers ascend, and PositionOf relies on that
 * flag to choose halving over a scan.
 */
#include "core/model/TRowIdList.h"

#include <algorithm>

void TRowIdList::Assign(QVector<qint64> ids, bool complete) {
    m_ids = std::move(ids);
    m_complete = complete;
    m_gapBegin = m_gapEnd = 0;
    m_ascending = std::is_sorted(m_ids.cbegin(), m_ids.cend());
}

void TRowIdList::Append(qint64 id) {
    if (m_ascending && !m_ids.isEmpty() && id < m_ids.last())
        m_ascending = false;
    m_ids.append(id);
}

void TRowIdList::PutTail(int count, const QVector<qint64>& lastFirst) {
    const int head = Size();
    const int tail = static_cast<int>(qMin<qsizetype>(lastFirst.size(), count - head));
    m_ids.resize(count);
    for (int i = 0; i < tail; ++i)
        m_ids[count - 1 - i] = lastFirst[i];
    // With 3 numbers loaded, a count of 10 and 4 in lastFirst, positions 6 to 9 are filled and the
    // gap is [3, 6).
    m_gapBegin = head;
    m_gapEnd = count - tail;
    // Zeros in the middle: positions are looked up one by one.
    m_ascending = false;
}

void TRowIdList::RemoveAt(int position) {
    m_ids.removeAt(position);
    if (HasGap()) {
        // A removal before the gap moves both its ends; one inside it moves only the end.
        if (position < m_gapBegin)
            --m_gapBegin;
        if (position < m_gapEnd)
            --m_gapEnd;
    }
}

void TRowIdList::Clear() {
    m_ids.clear();
    m_complete = false;
    m_gapBegin = m_gapEnd = 0;
    m_ascending = false;
}

int TRowIdList::PositionOf(qint64 id, int hint) const {
    // Zero marks unread positions, so it is never looked up.
    if (id == 0)
        return -1;
    if (hint >= 0 && hint < m_ids.size() && m_ids[hint] == id)
        return hint;
    if (m_ascending) {
        const auto it = std::lower_bound(m_ids.cbegin(), m_ids.cend(), id);
        return it != m_ids.cend() && *it == id ? static_cast<int>(it - m_ids.cbegin()) : -1;
    }
    const qsizetype i = m_ids.indexOf(id);
    return i < 0 ? -1 : static_cast<int>(i);
}
