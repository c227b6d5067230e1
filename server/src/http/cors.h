#pragma once
// Cross-origin rules. The desktop page lives at tarvel://localhost and the development page at a loopback
// Vite server; those origins are echoed back. Any other origin gets no grant at all, so a web page elsewhere
// cannot read answers with a token it somehow holds.
#include <QByteArray>
#include <QList>
#include <QPair>

namespace demo {

using HeaderList = QList<QPair<QByteArray, QByteArray>>;

bool originAllowed(const QByteArray& origin);
// Headers for an ordinary answer to a request carrying this Origin (empty for a foreign or missing one).
HeaderList corsHeaders(const QByteArray& origin);
// Headers for a preflight (OPTIONS) answer.
HeaderList preflightHeaders(const QByteArray& origin);

} // namespace demo
