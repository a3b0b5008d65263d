#pragma once

namespace veritam {

class TDM1;

/// At the start of a copy that holds the data folder (the window, the headless run): removes
/// what writes of a killed copy left, which nothing else would: the hidden files of staged
/// writes (the settings, the style sheets, notices, snapshots) and snapshots no change row
/// names. Says nothing; a file it cannot remove stays.
void sweepLeftovers(TDM1& dm);

} // namespace veritam
