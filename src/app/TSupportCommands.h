#pragma once

#include <QPointer>

#include <atomic>
#include <memory>

class QThread;
class TMainForm;

// The Help menu's services: the help pages (Contents, Tutorial, Support), the version check
// (by hand, and automatically once the dataset has opened at start) and Diagnostics.
class TSupportCommands {
public:
    explicit TSupportCommands(TMainForm& main) : m_main(main) {}
    // A check still under way is stopped and waited for.
    ~TSupportCommands();

    void Install();
    // The download runs in the background: the program goes on meanwhile, and a check by hand
    // shows a window whose Cancel stops it. One check at a time.
    void CheckVersion(bool manual);
    bool CheckingVersion() const { return !m_checking.isNull(); }
    void Diagnostics();

private:
    TMainForm& m_main;
    QPointer<QThread> m_checking;
    std::shared_ptr<std::atomic<bool>> m_cancelCheck;
};
