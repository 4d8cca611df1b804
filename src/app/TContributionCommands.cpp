/*
 * Opens the two windows on the giving record that stand apart from the managers, and holds the
 * gift remembered between entries. Both commands pass the same gate first: an open dataset, then
 * an administrator, with a message shown for a refusal.
 */
#include "app/TContributionCommands.h"

#include "contributions/model/TContributionEntry.h"
#include "contributions/ui/TContribReportForm.h"
#include "contributions/ui/TRemoveContributionsForm.h"
#include "core/model/EQvError.h"
#include "core/model/TQVGlobals.h"
#include "core/model/TUserMessages.h"
#include "core/model/TdmDatabase.h"
#include "core/ui/TMainForm.h"

#include <QCoreApplication>

namespace {
QString tr(const char* text) {
    return QCoreApplication::translate("TContributionCommands", text);
}

// The refusal arrives as marked but untranslated text and is translated here, so it must be marked
// under the same context name that tr uses.
bool administrator(TMainForm& main, const char* refusal) {
    if (main.Globals().CurrentUserIsAdmin)
        return true;
    main.Messages().ShowError(tr(refusal));
    return false;
}
} // namespace

TContributionEntry& TContributionCommands::RememberedEntry() {
    // Built at the first call and handed out by reference, so what a caller changes in it is still
    // there at the next call.
    static TContributionEntry entry;
    return entry;
}

void TContributionCommands::Statements(TMainForm& main, QWidget* parent, int memberId, int envelope) {
    // The order matters: with no dataset open the command ends silently, before the administrator
    // check could show its refusal.
    if (!main.Globals().DatasetOpen ||
        !administrator(main, QT_TRANSLATE_NOOP("TContributionCommands",
                                               "Only an administrator may print contribution statements.")))
        return;
    try {
        // Built inside the try, so an EQvError thrown while the dialog is constructed is shown
        // just like one thrown while it runs.
        TContribReportForm dialog(main.Globals(), main.Messages(), main.Database(), memberId, envelope,
                                  parent);
        dialog.exec();
    } catch (const EQvError& e) {
        main.Messages().ShowError(e.Message());
    }
}

void TContributionCommands::RemoveDuplicates(TMainForm& main) {
    if (!main.Globals().DatasetOpen ||
        !administrator(main, QT_TRANSLATE_NOOP("TContributionCommands",
                                               "Only an administrator may remove duplicate contributions.")))
        return;
    TRemoveContributionsForm dialog(main.Database(), main.Messages(), &main);
    dialog.exec();
}
