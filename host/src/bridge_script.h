#pragma once
#include <QString>

namespace tarvel {
// The script injected into the page before its own scripts: it connects to the host over the web channel
// and exposes window.tarvelHost.invoke(name, args) → Promise, and lends the page what the window was built
// with as window.tarvelBuild (the default server address). Empty when Qt's channel client is missing.
QString bridgeScriptSource(const QString& trustedOrigin, const QString& defaultServerAddress);
} // namespace tarvel
