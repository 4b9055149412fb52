#pragma once
// The help page the build puts next to the program (Help > View help opens it in the browser).
#include <string>
#include <string_view>

inline constexpr std::u16string_view kHelpPageName = u"TabvaneHelp.html";

// The page's path: always the program's own folder, never anything from outside input.
std::u16string helpPagePath(std::u16string_view programFolder, char16_t separator);
// Told when the system cannot show the page (no browser, or the page is gone): where it is, so that
// the user can open it another way.
std::u16string helpPageFailureText(std::u16string_view pagePath);
