#pragma once

#include "people/model/TIndividualProfilesReport.h"
#include "shared/ui/TTSReportForm.h"

#include <memory>

class QCheckBox;
class QPushButton;
class TDatabase;
class TQVDataset;
class TReportFilterBox;
class TTable;

// The Individual Profiles window: which people (the filter, kept as "IndividualProfiles") and
// which sections beside the details: notes, small groups, activities and, for administrators,
// pastoral care. The People Manager prints one person's profile through SetMemberId.
class TIndividualProfilesForm : public TTSReportForm {
    Q_OBJECT
public:
    // filters: the saved-filters database (null: the criteria are not kept).
    TIndividualProfilesForm(TQVGlobals& globals, TUserMessages& messages, const TQVDataset& dataset,
                            TDatabase* filters, QWidget* parent = nullptr);
    ~TIndividualProfilesForm() override;

    static constexpr int HelpTopic = 162;

    TIndividualProfilesReport& ProfilesReport() const { return *m_report; }

    // One person alone, with every section, whatever the filter and the boxes say; -1 for
    // the people of the filter.
    void SetMemberId(int memberId) { m_memberId = memberId; }
    // Applies the person or the filter and the sections to the report; Print then runs it.
    void PrepareReport();
    void btnPrintClick();

private:
    TUserMessages& m_messages;
    int m_memberId = -1;
    std::unique_ptr<TTable> m_codes;
    std::unique_ptr<TTable> m_households;
    std::unique_ptr<TTable> m_people;
    std::unique_ptr<TIndividualProfilesReport> m_report;

    TReportFilterBox* gbFilter = nullptr;
    QCheckBox* cbNotes = nullptr;
    QCheckBox* cbSmallGroups = nullptr;
    QCheckBox* cbActivities = nullptr;
    QCheckBox* cbPastoralCare = nullptr; // shown to administrators only
    QPushButton* btnPrint = nullptr;
    QPushButton* btnClose = nullptr;
    QPushButton* btnHelp = nullptr;
};
