#pragma once

#include <QDialog>
#include <QVector>

class QCheckBox;
class QLineEdit;
class QTabWidget;
class TFolderEdit;
class TQVGlobals;
class TUserMessages;

// "General Setup": the options of this computer, the church's address, the current dataset's
// field labels and the e-mail account. OK takes every value over into the settings in memory;
// Cancel takes over nothing.
class TSetupForm : public QDialog {
    Q_OBJECT
public:
    TSetupForm(TQVGlobals& globals, TUserMessages& messages, QWidget* parent = nullptr);

public Q_SLOTS:
    void accept() override;

private:
    QVector<QString*> churchValues();

    TQVGlobals& m_globals;
    TUserMessages& m_messages;

    QTabWidget* Pages = nullptr;

    // User Settings
    QCheckBox* cbShowChangeButton = nullptr;
    QCheckBox* cbShowTextButtons = nullptr;
    QCheckBox* cbAllowBrowseEdit = nullptr;
    QLineEdit* edMailingPrefix = nullptr;
    QLineEdit* edAbsentDays = nullptr;
    QCheckBox* cbDefaultPresent = nullptr;
    QCheckBox* cbShowBirthdateYear = nullptr;
    QCheckBox* cbContributeByName = nullptr;
    TFolderEdit* edMediaFolder = nullptr;

    // Global Settings: Name, Address 1, Address 2, City, State/Province, Postal Code, Phone,
    // Fax, E-mail, Web page.
    QLineEdit* edChurch[10]{};

    // Dataset Settings
    QLineEdit* edPeopleUser[4]{};
    QLineEdit* edUserDate[4]{};
    QLineEdit* edInstructorLabel = nullptr;

    // Internet Settings
    QLineEdit* edSMTPServer = nullptr;
    QLineEdit* edFromAddress = nullptr;
    QCheckBox* cbCopyEmailToFrom = nullptr;
    QCheckBox* cbUseAuthentication = nullptr;
    QLineEdit* edSMTPUsername = nullptr;
    QLineEdit* edSMTPPassword = nullptr;
    QCheckBox* cbSSLRequired = nullptr;
    QLineEdit* edSSLPort = nullptr;
};
