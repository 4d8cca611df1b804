#include "core/model/TTableCopy.h"

#include "core/model/TDatabase.h"
#include "core/model/TSGlobal.h"

#include <QDir>

void CopyTable(TDatabase& from, TDatabase& to, const QString& table) {
    const TTableDef def = from.ReadTableDef(table);
    QStringList cols, marks;
    for (const TFieldDef& f : def.Fields) {
        cols << TDatabase::QuoteName(f.Name);
        marks << QStringLiteral("?");
    }
    TTransaction tx(to);
    if (to.TableExists(table))
        to.DropTable(table);
    to.CreateTable(def);
    const QString insert =
        QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
            .arg(TDatabase::QuoteName(table), cols.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
    {
        auto rows = from.OpenQuery(
            QStringLiteral("SELECT %1 FROM %2 ORDER BY %3")
                .arg(cols.join(QLatin1Char(',')), TDatabase::QuoteName(table), from.Engine().RowKey(def)));
        while (rows->next()) {
            QVariantList values;
            for (int i = 0; i < cols.size(); ++i)
                values << rows->value(i);
            to.ExecQuery(insert, values);
        }
    }
    tx.Commit();
    to.NoteChange(table);
}
