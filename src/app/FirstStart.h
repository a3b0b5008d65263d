#pragma once

#include <QString>

#include <array>

namespace veritam::FirstStart {

/// The style sheets every snapshot refers to, in the data folder.
inline constexpr std::array<const char*, 2> kStyleSheets = {"cascade1.css", "cascade2.css"};

/// Does the installer's part in the data folder: creates the database when it is
/// missing and copies the snapshot style sheets when they are missing. True when the
/// database was created now. Throws DatabaseError when it cannot be created.
bool prepareDataFolder(const QString& dataFolder);

} // namespace veritam::FirstStart
