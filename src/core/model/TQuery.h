#pragma once

#include "core/model/TDbEngine.h"

#include <QStringList>
#include <QVariant>
#include <QVector>
#include <functional>
#include <memory>

// The values of one row of a query with its column names, kept after the query moved on.
class TQueryRow {
public:
    TQueryRow() = default;
    TQueryRow(QStringList names, QVector<QVariant> values)
        : m_names(std::move(names)), m_values(std::move(values)) {}
    int count() const { return static_cast<int>(m_names.size()); }
    QString fieldName(int i) const { return m_names.value(i); }
    // The column's place by its name, without regard to case; -1 when there is none.
    int indexOf(const QString& name) const;
    QVariant value(int i) const { return m_values.value(i); }
    QVariant value(const QString& name) const { return m_values.value(indexOf(name)); }

private:
    QStringList m_names;
    QVector<QVariant> m_values;
};

// A statement run through TDatabase, read row by row. It reads like the query classes of other
// database layers (bind, exec, next, value), but every failure is thrown as an EQvDbError
// with the database's message; exec() returns true so that callers may keep its result.
class TQuery {
public:
    // wrote: called each time a statement that can write has run; gives the rows it changed.
    TQuery(std::unique_ptr<TDbStatement> statement, std::function<qint64()> wrote);
    TQuery(const TQuery&) = delete;
    TQuery& operator=(const TQuery&) = delete;

    // The value for the statement's ? mark at place (0-based), or for the next mark.
    void bindValue(int place, const QVariant& value);
    void addBindValue(const QVariant& value);
    // Runs the statement from its start with the values bound.
    bool exec();
    // The next row of what exec() began; false at the end.
    bool next();
    QVariant value(int column) const;
    QVariant value(const QString& column) const;
    TQueryRow record() const;
    int columnCount() const;
    // Rows changed by the statement's last run.
    qint64 numRowsAffected() const { return m_changed; }
    // Lets go of what the statement reads; bindings stay.
    void finish();
    bool isSelect() const { return m_statement->ReadsOnly(); }

    TDbStatement& Statement() { return *m_statement; }

private:
    std::unique_ptr<TDbStatement> m_statement;
    std::function<qint64()> m_wrote;
    QVector<QVariant> m_bound;
    int m_nextPlace = 0;
    bool m_pending = false; // exec() ran: its first row is waiting for next()
    bool m_hasRow = false;
    qint64 m_changed = 0;
};
