#pragma once

#include <QDialog>

class QPlainTextEdit;
class QPushButton;
class TDataSource;
class TTable;

// "Pastoral Care Notes": the notes of the visit current in the table given, for reading from
// the People Manager.
class TCareNotesForm : public QDialog {
    Q_OBJECT
public:
    explicit TCareNotesForm(TTable& visits, QWidget* parent = nullptr);

private:
    TDataSource* m_source;

    QPlainTextEdit* mmNotes = nullptr;
    QPushButton* btnClose = nullptr;
};
