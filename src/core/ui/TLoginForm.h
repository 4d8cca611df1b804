#pragma once

#include <QDialog>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class TQVGlobals;
class TTable;
class TUserMessages;
class TdmUsers;

// "Login": a user name (chosen or typed, compared with case) and a password (compared without
// case). A wrong pair is refused with a message and may be tried again.
class TLoginForm : public QDialog {
    Q_OBJECT
public:
    TLoginForm(TdmUsers& users, TQVGlobals& globals, TUserMessages& messages, QWidget* parent = nullptr);
    ~TLoginForm() override;

    QComboBox* NameBox() const { return m_name; }
    QLineEdit* PasswordEdit() const { return m_password; }
    QLabel* Hint() const { return m_hint; }

    void accept() override;

private:
    TdmUsers& m_users;
    TQVGlobals& m_globals;
    TUserMessages& m_messages;
    QComboBox* m_name;
    QLineEdit* m_password;
    QLabel* m_hint;
};
