/*
 * Sets the identity values once at construction, while the file names are joined anew at each call
 * and so follow a later change of folder or dataset.
 */
#include "core/model/TQVGlobals.h"

TQVGlobals::TQVGlobals() {
    RegistryRoot = QStringLiteral("Software\\%1\\%2\\").arg(QLatin1String(MakerName), ProgramTitle);
#ifdef QV_VERSION
    ProgramVersion = QStringLiteral(QV_VERSION);
#endif
    // Parsed last, so the parts match a version set by the build.
    ProgramVersionParts = ParseVersion(ProgramVersion);
}

QString TQVGlobals::SettingsFileName() const {
    return JoinPath(AppDataFolder, QLatin1String(SettingsFile));
}

QString TQVGlobals::OlderSettingsFileName() const {
    return JoinPath(ProgramFolder, QLatin1String(SettingsFile));
}

QString TQVGlobals::DatasetSettingsFileName() const {
    return JoinPath(CurrentDataset, QLatin1String(DatasetSettingsFile));
}

QString TQVGlobals::LogFileName() const {
    return JoinPath(AppDataFolder, ProductPrefix + QStringLiteral(".csl"));
}
