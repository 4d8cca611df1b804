#pragma once

#include "people/model/TEmailRecipients.h"

#include <QDialog>
#include <QStringList>

class QComboBox;
class QPlainTextEdit;
class QPushButton;
class TDatabase;

// The Edit Recipients dialog: the recipient lines, one per line, to edit freely, with a person
// or all members of an activity added from their lists. OK hands the lines back.
class TEditRecipientsForm : public QDialog {
    Q_OBJECT
public:
    TEditRecipientsForm(TDatabase& db, const QStringList& recipients, QWidget* parent = nullptr);

    QPlainTextEdit* mmRecipients;
    QComboBox* cbPerson;
    QPushButton* btnAddPerson;
    QComboBox* cbActivity;
    QPushButton* btnAddActivity;

    // The lines of the text box that name someone, in order.
    QStringList Recipients() const;

    void AddPersonClick();
    void AddActivityClick();

private:
    void appendLine(const QString& line);

    TDatabase& m_db;
    QVector<TEmailRecipients::TPerson> m_people;
    QVector<TEmailRecipients::TActivity> m_activities;
};
