#pragma once

#include <QObject>
#include <QPointer>
#include <QVector>

#include "core/model/TTable.h"
class TField;
class TFieldLink;

// Joins a table object to the controls that show and edit its current record. With
// AutoEdit on, a control that the user changes puts the record into edit state itself;
// with it off, the record must be put into edit state first ("Change"). Before the record is
// posted, every control still holding typed text writes it.
class TDataSource : public QObject {
    Q_OBJECT
public:
    explicit TDataSource(QObject* parent = nullptr) : QObject(parent) {}
    ~TDataSource() override;

    TTable* DataSet() const { return m_table; }
    void SetDataSet(TTable* table);
    bool AutoEdit() const { return m_autoEdit; }
    void SetAutoEdit(bool on);

    // True when the record is (or has just been put) in edit or insert state.
    bool BeginEdit();
    bool Editing() const;

    // The controls bound to this source (they add and remove themselves).
    void AddLink(TFieldLink* link);
    void RemoveLink(TFieldLink* link);
    // Writes the text the controls still hold; a value that cannot be read is raised as
    // EQvError with the focus put in its control.
    void UpdateRecord();

Q_SIGNALS:
    void StateChanged();
    void DataChanged(TField* field); // null: another record, or the whole record re-read
    void EditingChanged();

private:
    QPointer<TTable> m_table;
    bool m_autoEdit = true;
    QVector<TFieldLink*> m_links;
    QMetaObject::Connection m_state, m_record, m_field, m_rows;
};
