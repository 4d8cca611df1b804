#pragma once

#include <QObject>
#include <QPointer>

#include "core/model/TTable.h"
class TField;

// Joins a table object to the controls that show and edit its current record. With
// AutoEdit on, a control that the user changes puts the record into edit state itself;
// with it off, the record must be put into edit state first ("Change").
class TDataSource : public QObject {
    Q_OBJECT
public:
    explicit TDataSource(QObject* parent = nullptr) : QObject(parent) {}

    TTable* DataSet() const { return m_table; }
    void SetDataSet(TTable* table);
    bool AutoEdit() const { return m_autoEdit; }
    void SetAutoEdit(bool on);

    // True when the record is (or has just been put) in edit or insert state.
    bool BeginEdit();
    bool Editing() const;

Q_SIGNALS:
    void StateChanged();
    void DataChanged(TField* field); // null: another record, or the whole record re-read
    void EditingChanged();

private:
    QPointer<TTable> m_table;
    bool m_autoEdit = true;
    QMetaObject::Connection m_state, m_record, m_field, m_rows;
};
