#pragma once

#include "shared/model/TEmailAddress.h"
#include "shared/ui/TEmailForm.h"

class TDatabase;

// The program's Send E-mail window: the general one with the recipient editor (people and
// whole activities of the dataset) and the program's name and version as its mail agent.
class TQVEmailForm : public TEmailForm {
    Q_OBJECT
public:
    // db: the open dataset's database, where the recipient editor finds people and activities.
    TQVEmailForm(TQVGlobals& globals, TDatabase& db, QWidget* parent = nullptr);

    // The one call for every window that sends e-mail to a list of people (the members of a
    // small group or of an activity, one person): opens the Send E-mail window modally over
    // `parent` with one recipient line "Name <address>" per entry, in the order given, and
    // returns when it is closed (sent or not). An empty list opens it with no recipient.
    static void SendTo(TQVGlobals& globals, TDatabase& db, const TEmailAddressList& recipients,
                       QWidget* parent);

protected:
    void EditRecipients() override;

private:
    TDatabase& m_db;
};
