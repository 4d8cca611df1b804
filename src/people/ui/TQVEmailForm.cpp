/*
 * Adds a dataset-backed recipient editor to the general e-mail window. SendTo builds the window on
 * the stack, fills in the recipients before showing it, and blocks in exec() until it closes.
 */
#include "people/ui/TQVEmailForm.h"

#include "core/model/EQvError.h"
#include "core/model/TQVGlobals.h"
#include "core/ui/TMessageBoxes.h"
#include "people/ui/TEditRecipientsForm.h"

TQVEmailForm::TQVEmailForm(TQVGlobals& globals, TDatabase& db, QWidget* parent)
    : TEmailForm(globals, parent), m_db(db) {
    MailAgent = globals.ProgramTitle + QLatin1Char(' ') + globals.ProgramVersion;
    SetRecipientEditor(true);
}

void TQVEmailForm::SendTo(TQVGlobals& globals, TDatabase& db, const TEmailAddressList& recipients,
                          QWidget* parent) {
    TQVEmailForm form(globals, db, parent);
    for (const TEmailAddress& r : recipients)
        form.AddRecipient(r);
    form.exec();
}

void TQVEmailForm::EditRecipients() {
    try {
        TEditRecipientsForm editor(m_db, Recipients(), this);
        // Recipients are replaced only on acceptance; a cancelled editor leaves the list as it
        // was.
        if (editor.exec() == QDialog::Accepted)
            SetRecipients(editor.Recipients());
    } catch (const EQvError& e) {
        TMessageBoxes(this).ShowError(e.Message());
    }
}
