#pragma once

class QWidget;
class TContributionEntry;
class TMainForm;

// The contributions' windows that are not managers: the statements (from the Reports menu
// and the People Manager's Print list) and the removal of duplicate gifts (a hidden File menu
// command). All of them show the confidential giving record, so each refuses anyone but an
// administrator, whichever way it is reached.
class TContributionCommands {
public:
    // The Contributions Report dialog over the parent: for everyone (memberId and envelope
    // 0), for one person by name, or for one envelope number.
    static void Statements(TMainForm& main, QWidget* parent, int memberId, int envelope);
    static void RemoveDuplicates(TMainForm& main);
    // The last gift saved in a Contribution Manager, kept while the program runs.
    static TContributionEntry& RememberedEntry();
};
