#pragma once

#include <QDialog>

class QComboBox;
class TDateBox;
class TTable;

// "Find": jumps to a record by the current sort order. When the order's first field is a
// date, a date box (typed as a whole date, like every date box) finds the nearest record of it; otherwise a
// drop-down over the records finds the record whose sort fields begin with the text (with case).
class TFindForm : public QDialog {
    Q_OBJECT
public:
    TFindForm(TTable& table, QWidget* parent = nullptr);

    bool IsDateKind() const { return m_date != nullptr; }
    QComboBox* TextBox() const { return m_text; }
    TDateBox* DateBox() const { return m_date; }
    // Moves the table as the dialog's values say.
    void Apply();

private:
    TTable& m_table;
    QStringList m_fields;
    QComboBox* m_text = nullptr;
    TDateBox* m_date = nullptr;
};
