#pragma once

#include <QVector>

// The row numbers of a table object's rows in their order. Often only the first part of them
// is read, until something needs the rest; after a move to the last record, the first and the
// last part, with zeros between them in [GapBegin, GapEnd) until something needs the middle.
class TRowIdList {
public:
    int Size() const { return static_cast<int>(m_ids.size()); }
    bool IsEmpty() const { return m_ids.isEmpty(); }
    qint64 At(int position) const { return m_ids[position]; }
    // Zero outside the list.
    qint64 Value(int position) const { return m_ids.value(position); }
    bool Complete() const { return m_complete; }
    bool HasGap() const { return m_gapEnd > m_gapBegin; }
    bool InGap(int position) const { return position >= m_gapBegin && position < m_gapEnd; }
    // Whether the list is as long as the whole order (read, or the start and the end of it).
    bool LengthKnown() const { return m_complete || HasGap(); }

    // The whole list, or its first part.
    void Assign(QVector<qint64> ids, bool complete);
    // The next row number after the loaded part; the end of the order reached.
    void Append(qint64 id);
    void MarkComplete() { m_complete = true; }
    // The end of an order of count rows without its middle: lastFirst holds the last row
    // numbers, the very last first.
    void PutTail(int count, const QVector<qint64>& lastFirst);
    void RemoveAt(int position);
    void Clear();

    // The position of a row number; -1 when it is not in the loaded part. hint: where it is
    // most likely.
    int PositionOf(qint64 id, int hint = -1) const;

private:
    QVector<qint64> m_ids;
    bool m_complete = false;
    int m_gapBegin = 0, m_gapEnd = 0;
    bool m_ascending = false; // in the order of the row numbers: looked up by halving
};
