#pragma once

#include "shared/ui/TTSBaseEntry2.h"

class TDBComboBox;
class TDBDateEdit;
class TDBEdit;
class TdmLibrary;

// The Library Manager: the library's items one at a time, with who has borrowed each and
// when it is due back.
class TLibraryManager : public TTSBaseEntry2 {
    Q_OBJECT
public:
    TLibraryManager(TQVGlobals& globals, TUserMessages& messages, const TdmLibrary& library,
                    QWidget* parent = nullptr);
    ~TLibraryManager() override;

    // The fields a copied item takes over; the loan and the acquired date start afresh.
    static const QStringList CopiedFields;

    QString GetIndexCaption(const QString& indexName) override;
    void StateChange() override;
    void CopyClick() override;
    void StoreSelectionLists() override;
    void LoadSelectionLists() override;

private:
    TDBEdit* edTitle = nullptr;
    TDBEdit* edAuthor = nullptr;
    TDBComboBox* cbCategory = nullptr;
    TDBComboBox* cbMedia = nullptr;
    TDBDateEdit* edAcquired = nullptr;
    TDBEdit* edYear = nullptr;
    TDBEdit* edPublisher = nullptr;
    TDBEdit* edISBN = nullptr;
    TDBEdit* edBorrower = nullptr;
    TDBDateEdit* edBorrowed = nullptr;
    TDBDateEdit* edReturned = nullptr;
    TDBEdit* edTimes = nullptr;
};
