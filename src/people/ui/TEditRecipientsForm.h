#pragma once

#include "people/model/TEmailRecipients.h"

#include <QDialog>
#include <QStringList>

class QPlainTextEdit;
class QPushButton;
class TDatabase;
class TLookupBox;

// The Edit Recipients dialog: the recipient lines, one per line, to edit freely, with a person
// or all members of an activity added from their lists (typed by name or picked). OK hands the
// lines back.
class TEditRecipientsForm : public QDialog {
    Q_OBJECT
public:
    TEditRecipientsForm(TDatabase& db, const QStringList& recipients, QWidget* parent = nullptr);

    // The lines of the text box that name someone, in order.
    QStringList Recipients() const;

    void AddPersonClick();
    void AddActivityClick();

private:
    void appendLine(const QString& line);
    // The entry of a list box (its place in the list), -1 when none; a name that fits none or
    // several is said so.
    int chosen(TLookupBox* box);

    TDatabase& m_db;
    QVector<TEmailRecipients::TPerson> m_people;
    QVector<TEmailRecipients::TActivity> m_activities;

    QPlainTextEdit* mmRecipients = nullptr;
    TLookupBox* cbPerson = nullptr;
    QPushButton* btnAddPerson = nullptr;
    TLookupBox* cbActivity = nullptr;
    QPushButton* btnAddActivity = nullptr;
};
