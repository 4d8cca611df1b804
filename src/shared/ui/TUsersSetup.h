/*
 * Declares an entry window over the users table that TdmUsers supplies. The constructor binds the
 * three editors to that table, and the overrides fit the base window's index captions, focus on
 * insert and buttons to it.
 */
#pragma once

#include "shared/ui/TTSBaseEntry2.h"

class TDBCheckBox;
class TDBEdit;
class TdmUsers;

// "Program Users Setup": the program users of the dataset, for administrators.
class TUsersSetup : public TTSBaseEntry2 {
    Q_OBJECT
public:
    TUsersSetup(TdmUsers& users, TQVGlobals& globals, TUserMessages& messages, QWidget* parent = nullptr);

    TDBEdit* UserName() const { return m_userName; }
    TDBEdit* Password() const { return m_password; }
    TDBCheckBox* Administrator() const { return m_admin; }

    QString GetIndexCaption(const QString& indexName) override;
    void StateChange() override;

protected:
    void AdjustButtons() override;

private:
    TDBEdit* m_userName;
    TDBEdit* m_password;
    TDBCheckBox* m_admin;
};
