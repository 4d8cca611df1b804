#pragma once

#include <QDialog>
#include <QStringList>
#include <memory>

class QPushButton;
class TCellMeetingData;
class TDBComboBox;
class TDBDateEdit;
class TDBLookupComboBox;
class TDBMemo;
class TDataSource;
class TdmCells;

// The Small Group Meeting dialog: the date, place and notes of one meeting of a group. OK
// stores the meeting (a new one with its attendance) and closes; when it cannot be stored the
// dialog stays open with the reason and everything typed. Cancel discards it.
class TCellMeetingForm : public QDialog {
    Q_OBJECT
public:
    // locations: the remembered meeting places offered (not changed here).
    TCellMeetingForm(const TdmCells& cells, const QStringList& locations, bool defaultPresent,
                     QWidget* parent = nullptr);
    ~TCellMeetingForm() override;

    TCellMeetingData& Data() const { return *m_data; }
    // The meeting stored by OK.
    qint64 MeetingId() const { return m_meetId; }

    void accept() override;
    void reject() override;

private:
    std::unique_ptr<TCellMeetingData> m_data;
    TDataSource* m_source;
    bool m_defaultPresent;
    qint64 m_meetId = 0;

    TDBLookupComboBox* cbGroup = nullptr;
    TDBDateEdit* edDate = nullptr;
    TDBComboBox* cbLocation = nullptr;
    TDBMemo* mmNotes = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;
};
