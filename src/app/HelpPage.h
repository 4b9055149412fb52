#pragma once
// The help page the build puts next to the program (Help > View help opens it in the browser).
#include <functional>
#include <string>
#include <string_view>

inline constexpr std::u16string_view kHelpPageName = u"TabvaneHelp.html";
// The English page beside it, for the English interface.
inline constexpr std::u16string_view kEnglishHelpPageName = u"TabvaneHelp.en.html";

// The page's path: always the program's own folder, never anything from outside input.
std::u16string helpPagePath(std::u16string_view programFolder, char16_t separator);
// The page in the interface's language: the English page when the interface is English and that
// page exists, the Chinese page otherwise.
std::u16string interfaceHelpPagePath(std::u16string_view programFolder, char16_t separator,
                                     const std::function<bool(const std::u16string&)>& exists);
// Told when the system cannot show the page (no browser, or the page is gone): where it is, so that
// the user can open it another way.
std::u16string helpPageFailureText(std::u16string_view pagePath);
