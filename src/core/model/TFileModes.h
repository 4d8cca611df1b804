#pragma once

#include <QString>

// Everything the program writes (data files, restored files, exported reports, the log) is
// its owner's alone, or also its group's where the dataset folder is shared by a group (the
// folder's set-group-ID bit is on). The process itself leaves no core file behind: it holds
// the e-mail password and the people's data in memory.
class TFileModes {
public:
    // Whether files made in the folder are shared with the folder's group.
    static bool GroupShared(const QString& folder);
    // 0600, or 0660 in a group-shared folder; false when the mode could not be set.
    static bool MakePrivate(const QString& file);
    // For the program and its tools, at their start: files are made private whatever the
    // umask, and a crash writes no core file.
    static void ProtectProcess();
};
