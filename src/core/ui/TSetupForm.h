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

    QTabWidget* Pages;
    // User Settings
    QCheckBox* cbShowChangeButton;
    QCheckBox* cbShowTextButtons;
    QCheckBox* cbAllowBrowseEdit;
    QLineEdit* edMailingPrefix;
    QLineEdit* edAbsentDays;
    QCheckBox* cbDefaultPresent;
    QCheckBox* cbShowBirthdateYear;
    QCheckBox* cbContributeByName;
    TFolderEdit* edMediaFolder;
    // Global Settings: Name, Address 1, Address 2, City, State/Province, Postal Code, Phone,
    // Fax, E-mail, Web page.
    QLineEdit* edChurch[10];
    // Dataset Settings
    QLineEdit* edPeopleUser[4];
    QLineEdit* edUserDate[4];
    QLineEdit* edInstructorLabel;
    // Internet Settings
    QLineEdit* edSMTPServer;
    QLineEdit* edFromAddress;
    QCheckBox* cbCopyEmailToFrom;
    QCheckBox* cbUseAuthentication;
    QLineEdit* edSMTPUsername;
    QLineEdit* edSMTPPassword;
    QCheckBox* cbSSLRequired;
    QLineEdit* edSSLPort;

public Q_SLOTS:
    void accept() override;

private:
    QVector<QString*> churchValues();

    TQVGlobals& m_globals;
    TUserMessages& m_messages;
};
