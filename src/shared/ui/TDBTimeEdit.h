#pragma once

#include <QLineEdit>

class TDataSource;
class TFieldLink;

// A time box bound to a Time field, shown as "hh:mm" (or as told) and typed in any common form
// ("14:30", "2:30 PM"); read when the user leaves the box or the record is saved. An empty box
// is an empty field.
class TDBTimeEdit : public QLineEdit {
    Q_OBJECT
public:
    TDBTimeEdit(TDataSource* source, const QString& fieldName, QWidget* parent = nullptr);
    TFieldLink* Link() const { return m_link; }
    // How the time is shown ("hh:mm" unless told otherwise, "h:mm AP" for a 12-hour clock).
    void SetDisplayFormat(const QString& format);

private:
    TFieldLink* m_link;
    QString m_format = QStringLiteral("hh:mm");
};
