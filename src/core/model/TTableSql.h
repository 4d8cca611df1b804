#pragma once

#include "core/model/TFieldDef.h"
#include "core/model/TTableFilter.h"

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVector>

class TDbEngine;

// Which rows of a table a table object shows: the order of an index (or of the row numbers),
// a range on the index's leading fields (both ends included) and a filter.
struct TRowSelection {
    const TIndexDef* Index = nullptr;
    bool HasRange = false;
    QVariantList RangeStart, RangeEnd;
    TTableFilter Filter;
};

// The statement texts a table object reads and writes its table with. Every name in them is a
// field of the table's definition, quoted; every value is a ? mark with its value appended to
// the parameters, so nothing a user typed can change a statement. The texts follow the
// engine's dialect (its case-insensitive comparison, where it puts empty values in an order).
class TTableSql {
public:
    TTableSql(const TDbEngine& engine, const TTableDef& def);

    // The column that numbers the rows.
    const QString& RowKey() const { return m_rowKey; }
    const QString& Table() const { return m_table; }
    // The row number, then every stored field in the order of the definition.
    const QString& SelectList() const { return m_selectList; }
    // A field's column; throws EQvError when the table has no such field.
    QString Column(const QString& field) const;
    const TFieldDef& Field(const QString& name) const;

    // " WHERE ..." of the selection's range and filter, or nothing. Throws EQvError for a
    // filter that names no field of the table.
    QString Where(const TRowSelection& selection, QVariantList& params) const;
    // The order of the selection's index, then the row number; or its reverse.
    QString OrderBy(const TRowSelection& selection, bool reversed = false) const;

    // The row numbers of the selection in its order, the first limit of them (all when less
    // than zero).
    QString Ids(const TRowSelection& selection, QVariantList& params, int limit = -1,
                bool reversed = false) const;
    // Every stored field of the selection's rows in its order.
    QString Rows(const TRowSelection& selection, QVariantList& params) const;
    // The rows of the selection that come after a row in its order (the row's stored fields,
    // as SelectList reads them after the row number), the next limit of them. The condition
    // leads with the index's first field, so that the engine starts where the last read ended.
    QString RowsAfter(const TRowSelection& selection, const QVector<QVariant>& row, qint64 id, int limit,
                      QVariantList& params) const;
    QString Count(const TRowSelection& selection, QVariantList& params) const;
    // Rows by their numbers: count ? marks, or one.
    QString RowsByIds(int count) const;
    QString RowById() const;
    // The first row number, in the selection's order, of the rows whose fields hold the
    // values; caseInsensitive and partial apply to text fields. Empty when no field is named.
    QString Locate(const TRowSelection& selection, const QStringList& fields, const QVariantList& values,
                   bool caseInsensitive, bool partial, QVariantList& params) const;
    // One field of the first row whose key fields hold the values; empty when a key value is
    // empty (no row holds it).
    QString Lookup(const QStringList& keyFields, const QVariantList& keyValues, const QString& result,
                   QVariantList& params) const;
    // Every key value with the result field of its row.
    QString LookupMap(const QString& keyField, const QString& result) const;
    // Writing: the fields given, in their order.
    QString Insert(const QStringList& fields) const;
    QString Update(const QStringList& fields) const;
    QString Delete() const;

private:
    // An index field in an order: its column with the index's comparison, and its direction.
    QString orderItem(const TFieldDef& field, const TIndexDef& index, bool reversed) const;
    bool noCase(const TFieldDef& field, const TIndexDef* index) const;

    const TDbEngine& m_engine;
    const TTableDef& m_def;
    QString m_table;
    QString m_rowKey;
    QString m_selectList;
};

// Orders two stored values as the engines order them: nothing first, then numbers, texts (as
// UTF-8 bytes, or without regard to case), bytes.
int CompareStored(const QVariant& a, const QVariant& b, bool noCase);
