/*
 * Builds the window that shows library items one at a time, with the item's own fields on the left
 * and its loan on the right. The constructor hands a new table object to the entry base, binds one
 * control to each field, lays the controls out and picks the toolbar buttons. The choices for
 * category and media live in the program's settings: they are loaded when the window is built and
 * stored back when it is destroyed.
 */
#include "library/ui/TLibraryManager.h"

#include "core/model/TQVGlobals.h"
#include "core/model/TTable.h"
#include "library/model/TdmLibrary.h"
#include "shared/ui/TDBComboBox.h"
#include "shared/ui/TDBDateEdit.h"
#include "shared/ui/TDBEdit.h"
#include "shared/ui/TFieldCaption.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>

namespace {
constexpr int ListSize = 100;
}

// ITEMID is not in the list, so a copy does not take over the number of the item it was made from;
// tblLibraryBeforePost numbers it at its save.
const QStringList TLibraryManager::CopiedFields = {QStringLiteral("TITLE"),     QStringLiteral("AUTHOR"),
                                                   QStringLiteral("CATEGORY"),  QStringLiteral("PUBYEAR"),
                                                   QStringLiteral("PUBLISHER"), QStringLiteral("ISBN"),
                                                   QStringLiteral("MEDIA")};

TLibraryManager::TLibraryManager(TQVGlobals& globals, TUserMessages& messages, const TdmLibrary& library,
                                 QWidget* parent)
    : TTSBaseEntry2(globals, messages, parent) {
    setObjectName(QStringLiteral("LibraryManager"));
    setWindowTitle(QStringLiteral("Library Manager"));
    // Comes before the controls are made, since they are bound to fields of this data set and the
    // FieldCaption calls below dereference MainDataSet().
    SetMainDataSet(library.NewLibraryTable());
    // Has to be the name of an index in LibraryTableSpec, just as KeyField has to be one of its
    // fields.
    DefaultIndex = QStringLiteral("TITLE");
    KeyField = QStringLiteral("ITEMID");
    FilterName = QStringLiteral("LibraryManager");
    HelpTopic = 149;
    ReportTitle1 = globals.Settings.ChurchName;
    ReportTitle2 = QStringLiteral("Library Report");

    edTitle = BoundEdit(QStringLiteral("TITLE"), QStringLiteral("edTitle"), true);
    edAuthor = BoundEdit(QStringLiteral("AUTHOR"), QStringLiteral("edAuthor"), true);
    cbCategory = BoundList(QStringLiteral("CATEGORY"), QStringLiteral("cbCategory"), ListSize);
    cbMedia = BoundList(QStringLiteral("MEDIA"), QStringLiteral("cbMedia"), ListSize);
    edAcquired = BoundDate(QStringLiteral("ACQUIRED"), QStringLiteral("edAcquired"));
    edYear = BoundEdit(QStringLiteral("PUBYEAR"), QStringLiteral("edYear"), false);
    edPublisher = BoundEdit(QStringLiteral("PUBLISHER"), QStringLiteral("edPublisher"), true);
    edISBN = BoundEdit(QStringLiteral("ISBN"), QStringLiteral("edISBN"), false);
    edBorrower = BoundEdit(QStringLiteral("BORROWER"), QStringLiteral("edBorrower"), false);
    edBorrowed = BoundDate(QStringLiteral("BORROWED"), QStringLiteral("edBorrowed"));
    edReturned = BoundDate(QStringLiteral("RETURNED"), QStringLiteral("edReturned"));
    // The field holds the day the item is due back; the list of items out on loan is ordered by it.
    edReturned->setToolTip(tr("The date the item is due back (printed as \"Due Date\")"));
    edReturned->setPlaceholderText(tr("due back"));
    edTimes = BoundEdit(QStringLiteral("NRTIMES"), QStringLiteral("edTimes"), false);
    // Keeps typed counts to whole numbers from 0 to 99999. The validator is a child of edTimes and
    // is deleted with it.
    edTimes->setValidator(new QIntValidator(0, 99999, edTimes));

    auto* item = new QFormLayout;
    // The caption is looked up through the control's own link, so a control bound to another field
    // brings the right label along.
    item->addRow(FieldCaption(*MainDataSet(), edTitle->Link()), edTitle);
    item->addRow(FieldCaption(*MainDataSet(), edAuthor->Link()), edAuthor);
    item->addRow(FieldCaption(*MainDataSet(), cbCategory->Link()), cbCategory);
    item->addRow(FieldCaption(*MainDataSet(), cbMedia->Link()), cbMedia);
    item->addRow(FieldCaption(*MainDataSet(), edAcquired->Link()), edAcquired);
    item->addRow(FieldCaption(*MainDataSet(), edYear->Link()), edYear);
    item->addRow(FieldCaption(*MainDataSet(), edPublisher->Link()), edPublisher);
    item->addRow(FieldCaption(*MainDataSet(), edISBN->Link()), edISBN);

    auto* loan = new QGroupBox(QStringLiteral("Borrower Information"), Client());
    loan->setObjectName(QStringLiteral("gbBorrower"));
    auto* loanLayout = new QFormLayout(loan);
    loanLayout->addRow(FieldCaption(*MainDataSet(), edBorrower->Link()), edBorrower);
    loanLayout->addRow(FieldCaption(*MainDataSet(), edBorrowed->Link()), edBorrowed);
    loanLayout->addRow(FieldCaption(*MainDataSet(), edReturned->Link()), edReturned);
    loanLayout->addRow(FieldCaption(*MainDataSet(), edTimes->Link()), edTimes);

    auto* layout = new QHBoxLayout(Client());
    // The stretch factors 3 and 2 share the width: of 1000 pixels about 600 go to the item and 400
    // to the loan.
    layout->addLayout(item, 3);
    auto* side = new QVBoxLayout;
    side->addWidget(loan);
    // Takes up the height left over, which keeps the loan box at the top at its natural size.
    side->addStretch(1);
    layout->addLayout(side, 2);

    SetToolbarButtons({bbFirst,  bbPrior,  bbNext,    bbLast,   Separator, bbInsert,  bbCopy,
                       bbChange, bbDelete, Separator, bbPost,   bbCancel,  Separator, bcIndexSelect,
                       bbFind,   bbSearch, bbFilter,  bbBrowse, bbPrint,   Separator, bbHelp});
    // Stands at the end because it fills cbCategory and cbMedia, which must exist by then.
    LoadSelectionLists();
}

// The two boxes can still be read here, because Qt deletes a window's child widgets in the base
// destructor, after this body has run. The virtual call reaches this class's own version, as it
// does in the constructor.
TLibraryManager::~TLibraryManager() {
    // What was typed into the boxes in the meantime stays in the program's lists.
    StoreSelectionLists();
}

QString TLibraryManager::GetIndexCaption(const QString& indexName) {
    // Covers the five named indexes of LibraryTableSpec; an index added there needs its pair here
    // to get a caption. The primary index has an empty name and is not listed.
    return IndexCaptionFrom(indexName, {{QStringLiteral("TITLE"), QStringLiteral("Title")},
                                        {QStringLiteral("AUTHOR"), QStringLiteral("Author")},
                                        {QStringLiteral("CATEGORY"), QStringLiteral("Category")},
                                        {QStringLiteral("ACQUIRED"), QStringLiteral("Acquired")},
                                        {QStringLiteral("RETURNED"), QStringLiteral("Returned")}});
}

void TLibraryManager::StateChange() {
    TTSBaseEntry2::StateChange();
    // The data set is tested first, so a state change while none is attached does no harm. A new
    // item starts with the cursor in its title.
    if (MainDataSet() && MainDataSet()->State() == TDataSetState::Insert)
        edTitle->setFocus();
}

void TLibraryManager::CopyClick() {
    InsertCopy(CopiedFields);
}

// Replaces both lists in the settings instead of merging into them, so the boxes must have been
// loaded before this runs; storing unfilled boxes would overwrite the program's lists. If two of
// these windows are open, the one that stores last decides.
void TLibraryManager::StoreSelectionLists() {
    TSelectionLists& lists = Globals().Settings.Lists;
    lists.LibraryCategories = cbCategory->Items();
    lists.LibraryMedia = cbMedia->Items();
}

void TLibraryManager::LoadSelectionLists() {
    const TSelectionLists& lists = Globals().Settings.Lists;
    cbCategory->SetItems(lists.LibraryCategories);
    cbMedia->SetItems(lists.LibraryMedia);
}
