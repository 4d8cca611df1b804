#pragma once

class TMainForm;

// The Help menu's services: the help pages (Contents, Tutorial, Support), the version check
// (by hand, and automatically once the dataset has opened at start) and Diagnostics.
class TSupportCommands {
public:
    explicit TSupportCommands(TMainForm& main) : m_main(main) {}

    void Install();
    void CheckVersion(bool manual);
    void Diagnostics();

private:
    TMainForm& m_main;
};
