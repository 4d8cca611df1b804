#pragma once

#include <QPlainTextEdit>

class TDataSource;
class TFieldLink;

// A multi-line text box bound to a memo field.
class TDBMemo : public QPlainTextEdit {
    Q_OBJECT
public:
    TDBMemo(TDataSource* source, const QString& fieldName, QWidget* parent = nullptr);
    TFieldLink* Link() const { return m_link; }

private:
    TFieldLink* m_link;
    bool m_showing = false;
};
