#pragma once
// Answers go out gzip-compressed when the client says it takes gzip: the whole registry is several megabytes
// of JSON that shrinks to a tenth. The wire stays JSON (browsers, the window's page and fetch undo the coding
// themselves), small answers stay plain, since compressing them saves nothing worth the time.
#include "wire/message.h"

#include <QByteArray>

namespace demo {

// Whether an Accept-Encoding value admits gzip: named with a weight above zero, or "*" when gzip is not
// named.
bool acceptsGzip(const QByteArray& acceptEncoding);

// `data` as one gzip member (RFC 1952).
QByteArray gzipped(const QByteArray& data);

// Compresses the answer's body when the request accepts gzip and the body is text worth compressing, and
// names the header it depends on either way.
void encodeForClient(const Request& request, Response& response);

} // namespace demo
