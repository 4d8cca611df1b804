/*
 * Runs a prepared statement and hands out its rows one at a time. exec() itself takes the first
 * step, so a writing statement does its work without a call to next(), and a row found by that
 * step waits until next() asks for it. value() and record() read the current row and give null
 * values before the first next() and after the end.
 */
#include "core/model/TQuery.h"

int TQueryRow::indexOf(const QString& name) const {
    for (int i = 0; i < m_names.size(); ++i)
        if (m_names[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

TQuery::TQuery(std::unique_ptr<TDbStatement> statement, std::function<qint64()> wrote)
    : m_statement(std::move(statement)), m_wrote(std::move(wrote)) {}

void TQuery::bindValue(int place, const QVariant& value) {
    if (place >= m_bound.size())
        m_bound.resize(place + 1);
    m_bound[place] = value;
    m_nextPlace = place + 1;
}

void TQuery::addBindValue(const QVariant& value) {
    bindValue(m_nextPlace, value);
}

bool TQuery::exec() {
    m_statement->Reset();
    // Places count from 0 here but from 1 in the statement: the value kept at place 0 goes to mark
    // 1.
    for (int i = 0; i < m_bound.size(); ++i)
        m_statement->Bind(i + 1, m_bound[i]);
    // The next addBindValue() starts over at place 0; places not bound again keep their old
    // values.
    m_nextPlace = 0;
    m_hasRow = false;
    m_pending = m_statement->Step();
    m_changed = 0;
    if (!m_statement->ReadsOnly() && m_wrote)
        m_changed = m_wrote();
    return true;
}

bool TQuery::next() {
    // exec() already stepped to this row; stepping again would skip it.
    if (m_pending) {
        m_pending = false;
        m_hasRow = true;
        return true;
    }
    if (!m_hasRow)
        return false;
    m_hasRow = m_statement->Step();
    return m_hasRow;
}

QVariant TQuery::value(int column) const {
    return m_hasRow && column >= 0 && column < m_statement->ColumnCount() ? m_statement->Value(column)
                                                                          : QVariant();
}

QVariant TQuery::value(const QString& column) const {
    for (int i = 0; i < m_statement->ColumnCount(); ++i)
        if (m_statement->ColumnName(i).compare(column, Qt::CaseInsensitive) == 0)
            return value(i);
    return QVariant();
}

int TQuery::columnCount() const {
    return m_statement->ColumnCount();
}

TQueryRow TQuery::record() const {
    QStringList names;
    QVector<QVariant> values;
    for (int i = 0; i < m_statement->ColumnCount(); ++i) {
        names << m_statement->ColumnName(i);
        values << value(i);
    }
    return TQueryRow(names, values);
}

void TQuery::finish() {
    m_statement->Reset();
    m_pending = m_hasRow = false;
}
