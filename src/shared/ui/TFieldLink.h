#pragma once

#include <QObject>
#include <QPointer>
#include <QVariant>
#include <functional>

class QWidget;
#include "shared/ui/TDataSource.h"
class TField;

// What every data-bound control shares: it follows the current record of its data source,
// shows its field's value, and writes the user's changes back, putting the record into edit
// state when the source allows it. A control gives three small functions: show a value, read
// its value, and make itself editable or read-only.
class TFieldLink : public QObject {
    Q_OBJECT
public:
    TFieldLink(QWidget* control, std::function<void(const QVariant&)> show, std::function<QVariant()> read,
               std::function<void(bool)> setEditable);

    void SetDataSource(TDataSource* source);
    TDataSource* DataSource() const { return m_source; }
    void SetFieldName(const QString& name);
    const QString& FieldName() const { return m_fieldName; }
    TField* Field() const;

    // The user changed the control: returns false (and shows the stored value again) when
    // the record cannot be edited now.
    bool Modified();
    // Writes the control's value into the field; errors come back as exceptions.
    void UpdateRecord();
    void Refresh();

private:
    void refreshEditable();

    QWidget* m_control;
    QPointer<TDataSource> m_source;
    QString m_fieldName;
    std::function<void(const QVariant&)> m_show;
    std::function<QVariant()> m_read;
    std::function<void(bool)> m_setEditable;
    bool m_writing = false;
    QMetaObject::Connection m_data, m_editing;
};
