#pragma once

#include "groups/ui/TSGGroupChoiceForm.h"

#include <memory>

class TSGLeaderFormReport;

// The Small Group Leader Form dialog: the weekly form of one group, or of every group.
class TSGLeaderFormForm : public TSGGroupChoiceForm {
    Q_OBJECT
public:
    TSGLeaderFormForm(TQVGlobals& globals, TUserMessages& messages, const TdmCells& cells,
                      QWidget* parent = nullptr);
    ~TSGLeaderFormForm() override;

    TSGLeaderFormReport& LeaderForm() const { return *m_report; }
    void PrepareReport() override;

private:
    std::unique_ptr<TSGLeaderFormReport> m_report;
};
