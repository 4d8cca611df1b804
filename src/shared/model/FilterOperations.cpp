/*
 * Connects a filter editor to a table, to the saved-filters database and to report queries.
 * Binding turns the table's fields into items the user can put conditions on; loading and saving
 * move the criteria as a byte stream under a name; FilterSql turns a finished filter into a
 * condition with separate parameters. Loading and saving do nothing when the database is null.
 */
#include "shared/model/FilterOperations.h"

#include "core/model/EQvError.h"
#include "core/model/TSLog.h"
#include "core/model/TTable.h"
#include "shared/model/TFilterControl.h"
#include "shared/model/TdmFilters.h"

void BindFilterControl(TFilterControl& control, TTable* table) {
    control.DateFormat = QStringLiteral("yyyy-MM-dd");
    // The table must be set first, as BuildFilterItems reads it back from the control.
    control.SetDataSet(table);
    BuildFilterItems(control);
}

void BuildFilterItems(TFilterControl& control) {
    // Clearing comes before the null check, so unbinding the table leaves no items from the
    // earlier one.
    control.Items.clear();
    TTable* table = control.DataSet();
    if (!table)
        return;
    for (int i = 0; i < table->FieldCount(); ++i) {
        const TField* f = table->Field(i);
        if (!f->Visible())
            continue;
        TFilterItem item;
        item.Caption = f->DisplayLabel();
        item.FieldName = f->FieldName();
        item.Type = f->DataType();
        if (f->FieldKind() == TField::fkLookup) {
            // The condition is on the key; a lookup over several keys has no single value to pick.
            const QStringList keys = f->KeyFields.split(QLatin1Char(';'), Qt::SkipEmptyParts);
            const QStringList lookupKeys = f->LookupKeyFields.split(QLatin1Char(';'), Qt::SkipEmptyParts);
            // KeyFields "A;B" gives two keys and the field is left out. The single key must also
            // be a stored field of this table, since the condition is tested on it.
            const TField* key = keys.size() == 1 ? table->FindField(keys[0].trimmed()) : nullptr;
            if (!key || key->FieldKind() != TField::fkData || lookupKeys.size() != 1)
                continue;
            // The caption stays that of the lookup field, while the name and type become those of
            // the key: the user sees the looked-up text and the condition compares the key.
            item.FieldName = key->FieldName();
            item.Type = key->DataType();
            item.Kind = TFilterEditorKind::Lookup;
            item.LookupDataSet = f->LookupDataSet;
            item.LookupKeyField = lookupKeys[0].trimmed();
            item.LookupResultField = f->LookupResultField;
            control.Items << item;
            continue;
        }
        // Calculated values are not stored, so no query can test them.
        if (f->FieldKind() != TField::fkData || f->DataType() == TFieldType::Blob)
            continue;
        switch (f->DataType()) {
        case TFieldType::Integer:
        case TFieldType::AutoInc:
            item.Kind = TFilterEditorKind::Number;
            break;
        case TFieldType::Boolean:
            item.Kind = TFilterEditorKind::CheckBox;
            break;
        case TFieldType::Float:
            item.Kind = TFilterEditorKind::Calculator;
            break;
        case TFieldType::Currency:
            item.Kind = TFilterEditorKind::Currency;
            break;
        case TFieldType::Date:
        case TFieldType::DateTime:
            item.Kind = TFilterEditorKind::Date;
            break;
        case TFieldType::Time:
            item.Kind = TFilterEditorKind::Time;
            break;
        // Types without a case of their own are edited as plain text; blobs were already left out
        // above.
        default:
            item.Kind = TFilterEditorKind::Text;
        }
        control.Items << item;
    }
}

void RemoveFilterItem(TFilterControl& control, const QString& caption) {
    for (int i = 0; i < control.Items.size(); ++i)
        if (control.Items[i].Caption.compare(caption, Qt::CaseInsensitive) == 0) {
            control.Items.removeAt(i);
            // Returning at once keeps the loop from running on over shifted positions; a second
            // item with the same caption stays.
            return;
        }
}

// The match is on display labels, not field names, so a label changed in the people table must be
// changed here too or its item stays on offer.
void RemoveHouseholdItems(TFilterControl& control) {
    for (const char* caption : {"ADDRESS 1", "ADDRESS 2", "CITY", "STATE/PROVINCE", "POSTAL CODE", "COUNTRY",
                                "HOME PHONE", "MAILING NAME", "SALUTATION"})
        RemoveFilterItem(control, QLatin1String(caption));
}

QString LoadFilterControl(TDatabase* filters, const QString& name, TFilterControl& control) {
    if (!filters)
        return QString();
    // This read is outside the try, so an error it throws reaches the caller instead of becoming
    // the returned text.
    const QByteArray data = TdmFilters::LoadFilter(*filters, name);
    if (data.isEmpty())
        return QString();
    QString problem;
    try {
        QStringList skipped;
        control.LoadFromStream(data, &skipped);
        problem = skipped.join(QStringLiteral("; "));
    } catch (const EQvError& e) {
        // An exception may leave the criteria half loaded, so they are emptied. Conditions that
        // were merely skipped do not come this way, and the rest of the filter is kept.
        control.Clear();
        problem = e.Message();
    }
    if (!problem.isEmpty())
        TLog::Error(QStringLiteral("Saved filter \"%1\" could not be loaded completely").arg(name), problem);
    return problem;
}

void SaveFilterControl(TDatabase* filters, const QString& name, const TFilterControl& control) {
    if (!filters)
        return;
    TdmFilters::SaveFilter(*filters, name, control.SaveToStream());
}

QString FilterSql(const TTableFilter& filter, const TTable& table, const QString& alias,
                  QVariantList& params) {
    // Looks the name up in the table's definition, ignoring case, so fields that are hidden in the
    // editor can be used as well.
    const auto resolve = [&](const QString& name, TFieldType& type, QString& column) {
        for (const TFieldDef& d : table.Definition().Fields)
            if (d.Name.compare(name, Qt::CaseInsensitive) == 0) {
                type = d.Type;
                // The column is written with the definition's spelling, not the caller's. For a
                // field DESCR, the name "descr" with alias p becomes p."DESCR", and without an
                // alias "DESCR" in quotes.
                column = QLatin1Char('"') + d.Name + QLatin1Char('"');
                if (!alias.isEmpty())
                    column = alias + QLatin1Char('.') + column;
                return true;
            }
        return false;
    };
    return filter.ToSql(resolve, params);
}
