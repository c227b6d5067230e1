#pragma once
#include <QString>

namespace tarvel {
// The script injected into the page before its own scripts: it connects to the host over the web channel
// and exposes window.tarvelHost.invoke(name, args) → Promise. Empty when Qt's channel client is missing.
QString bridgeScriptSource(const QString& trustedOrigin);
} // namespace tarvel
