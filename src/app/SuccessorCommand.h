#pragma once

namespace veritam {

class CommandLine;

/// `veritam --watch-successors parcela ID [--files DIR]`: watches the possible successors a
/// ceased parcel keeps, each with its first values read as the settings name, with no window
/// shown. Exit status: 0 watched (or watched already), 1 no such parcel or none known,
/// 2 the parameters or the data folder cannot be used.
int watchSuccessors(const CommandLine& commandLine);

} // namespace veritam
