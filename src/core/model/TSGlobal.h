#pragma once

#include <QDateTime>
#include <QString>
#include <array>

// Small routines shared by every part of the program.

using TVersion = std::array<quint32, 4>; // major, minor, release, build

// Numbers start at 0; the text is cut at its first three dots; a piece that is not a
// number (or is negative) gives 0; pieces that are missing stay 0. A part is not cut to a
// byte: the build number (the count of commits) passes 255.
TVersion ParseVersion(const QString& text);
QString FormatVersion(const TVersion& version);
QString FormatVersion3(const TVersion& version);
// Compares number by number; negative when a is older than b.
int CompareVersions(const TVersion& a, const TVersion& b);
// Whether data last opened by the program version given is beyond the program: a later major,
// or a later minor of the same major, version.
bool IsLaterDataset(const TVersion& dataset, const TVersion& program);

// Prefix followed by the local date and time as yymmddhhnnss.
QString BackupStamp(const QString& productPrefix, const QDateTime& at = QDateTime::currentDateTime());

// The path itself when the file exists; else a file of the same name in the media folder
// when there is one; else the path unchanged.
QString FindMediaFile(const QString& path, const QString& mediaFolder);

// True when the account running the program administers the machine: root, or a member of
// the sudo, admin or wheel group.
bool IsWindowsAdmin();

// Joins a folder and a file name with exactly one separator.
QString JoinPath(const QString& folder, const QString& name);
// The folder with a trailing separator.
QString WithTrailingSeparator(const QString& folder);
QString WithoutTrailingSeparator(const QString& folder);
// Whether two folder texts name the same folder (separators and relative parts resolved).
bool SameFolder(const QString& a, const QString& b);
