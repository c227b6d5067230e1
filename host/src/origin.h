#pragma once
// Which page the host trusts: its own scheme, or the development server in a development build.
#include <QUrl>

namespace tarvel {

inline constexpr const char* kScheme = "tarvel";
inline constexpr const char* kSchemeHost = "localhost";

// The address the window opens.
QUrl startAddress(bool developmentBuild);

// True when url belongs to the origin of the start address (scheme, host and port all equal).
bool isTrustedPageUrl(const QUrl& url, bool developmentBuild);

} // namespace tarvel
