#pragma once

namespace veritam {

/// Gives every text field that cannot be edited the window's background instead of the white
/// of one that can, in every window of the program, whenever it turns read-only or back.
/// Installed once on the application; further calls do nothing.
void installReadOnlyLook();

} // namespace veritam
