#pragma once

#include "core/model/EQvError.h"
#include "core/model/TFieldDef.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>

// The database engine under the table layer. TDatabase and the table objects speak to one of
// these and to nothing else: the engine owns its connection and is the only code that calls
// its database library. What the engines have in common is told here; how each stores rows,
// numbers them and compares texts is its own affair.

// What kind of failure the engine met; the program words its message after it.
// NotData: the file is no database at all; Damaged: a database damaged inside; Login: a server
// refused the login (no password given, or a wrong one); Lost: the connection to a server broke.
enum class TDbFailure { Other, ReadOnly, Damaged, NotData, DiskFull, Locked, Login, Lost };

// A failure reported by the engine, with the engine's own text.
class EQvDbError : public EQvError {
public:
    EQvDbError(const QString& what, const QString& driverText, TDbFailure kind)
        : EQvError(Text(what, driverText, kind)), m_what(what), m_driverText(driverText), m_kind(kind) {}
    const QString& DriverText() const { return m_driverText; }
    TDbFailure Kind() const { return m_kind; }
    // The same failure, told as part of what the program was doing.
    EQvDbError Reworded(const QString& what) const { return EQvDbError(what, m_driverText, m_kind); }
    // "what: why", with a clear text for the failures a user can do something about.
    static QString Text(const QString& what, const QString& driverText, TDbFailure kind);

private:
    QString m_what;
    QString m_driverText;
    TDbFailure m_kind;
};

// One prepared statement. Values are bound by their 1-based place (the statement's ? marks).
class TDbStatement {
public:
    virtual ~TDbStatement() = default;
    virtual void Bind(int index, const QVariant& value) = 0;
    virtual void BindInt64(int index, qint64 value) = 0;
    // Ready to run again; the bound values stay.
    virtual void Reset() = 0;
    // Runs the statement to its next row: true when there is one, false when it is done.
    // Throws EQvDbError.
    virtual bool Step() = 0;
    virtual int ColumnCount() const = 0;
    virtual QString ColumnName(int column) const = 0;
    // The current row's values: text, whole number, real number, bytes, or null.
    virtual QVariant Value(int column) const = 0;
    virtual qint64 Int64(int column) const = 0;
    virtual bool IsInteger(int column) const = 0;
    // Whether running it can change nothing.
    virtual bool ReadsOnly() const = 0;
};

class TDbEngine {
public:
    virtual ~TDbEngine() = default;

    // A table or field name as it stands in a statement: in double quotes, quotes doubled.
    static QString QuotedName(const QString& name) {
        QString n = name;
        n.replace(QLatin1Char('"'), QStringLiteral("\"\""));
        return QLatin1Char('"') + n + QLatin1Char('"');
    }

    // A statement; kept: it is run many times over the connection's life. Throws EQvDbError.
    virtual std::unique_ptr<TDbStatement> Prepare(const QString& sql, bool kept = false) = 0;
    // A single statement that can only read, for statement text a user wrote. Throws EQvError
    // saying why it was refused; nothing of it runs.
    virtual std::unique_ptr<TDbStatement> PrepareReadOnly(const QString& sql) = 0;
    // What PrepareReadOnly throws: the statement was refused, and why (a translated text).
    static EQvError ReadOnlyRefusal(const QString& why);
    // Several statements in one text, as a setup script holds them.
    virtual void RunScript(const QByteArray& script) = 0;
    // The number the engine gave the row the last insert made, and the rows the last statement
    // changed.
    virtual qint64 LastInsertKey() = 0;
    virtual qint64 RowsChanged() = 0;
    // Grows whenever another connection saved something.
    virtual quint64 ExternalChangeCount() = 0;
    virtual void SetBusyTimeout(int milliseconds) = 0;
    virtual void SetFlushAfterWrite(bool on) = 0;
    virtual bool IsReadOnly() const = 0;
    // Whether a read hands its rows over as they are read, so that a walk may read in order
    // rather than by blocks of row numbers (an engine that reads the whole result first would
    // read every row of the table for the first of them).
    virtual bool StreamsRows() const = 0;

    // Begins a transaction. Write: the program's transactions that change data; one runs at a
    // time on a dataset, however many workstations share it, so that two never both read and
    // then both write (posting a batch twice, numbering two records alike). Snapshot: reads
    // only, and every read sees the data as it stood at one moment while others go on writing.
    enum class TBegin { Write, Snapshot };
    virtual void Begin(TBegin kind) = 0;

    // The program's comparison that ignores case, as a field of that type is ordered and indexed
    // by it: texts only, unless the engine takes it on any column.
    virtual QString NoCaseFor(TFieldType type) const;

    // Dialect: what follows an ordered read to skip its first ? rows, and the collation of names
    // that ignores case.
    virtual QString OffsetClause() const = 0;
    virtual QString NoCaseClause() const = 0;
    // What follows an item of an order (or of an index) so that empty values come first when it
    // ascends and last when it descends: the program orders them so on every engine.
    virtual QString NullsOrder(bool descending) const {
        Q_UNUSED(descending)
        return QString();
    }

    // Tables: the column that numbers a table's rows (and its declaration, when the table's
    // fields do not hold it), how a field is declared, whether a table is stored, and the highest
    // number a counting field has handed out (kept when a table is made again, so that no number
    // is handed out twice).
    virtual QString RowKey(const TTableDef& def) const = 0;
    virtual QString RowKeyDecl(const TTableDef& def) const = 0;
    // What an index that need not be unique ends with so that it holds the whole order the table
    // objects read in (their orders end with the row number): empty where every index holds the
    // row number anyway.
    virtual QString IndexTail(const TTableDef& def) const {
        Q_UNUSED(def)
        return QString();
    }
    virtual QString ColumnDecl(const TFieldDef& field) const = 0;
    virtual bool HasStoredTable(const QString& table) = 0;
    virtual QVariant NumbersUsed(const QString& table) = 0;
    virtual void KeepNumbersUsed(const QString& table, const QVariant& used) = 0;
    // Whether indexes made by an older version of the program must be made again, and a note
    // in the database that its indexes are made the way this version makes them.
    virtual bool HasOutdatedIndexes() = 0;
    virtual void MarkIndexesCurrent() {}
    // A table's damage, one line per problem; empty when sound.
    virtual QStringList CheckTable(const QString& table) = 0;
    virtual void RebuildIndexes(const QString& table) = 0;
    // The statistics of one table, or of what needs them when table is empty.
    virtual void RefreshStatistics(const QString& table) = 0;
    // Gives back the space of deleted rows. Not inside a transaction.
    virtual void Compact() = 0;
    // Writes a copy of the whole database, as it stands, to a new file.
    virtual void CopyTo(const QString& file) = 0;
};
