#include "http/compression.h"

#include <zlib.h>

#include <optional>
#include <stdexcept>

namespace demo {

namespace {
// Below this an answer fits in a packet or two either way.
constexpr qsizetype kSmallest = 1024;

// The fastest level: the registry's repeated keys compress nearly as well as at the default level, at a
// fraction of the time, and the time is spent by every request.
constexpr int kLevel = Z_BEST_SPEED;

bool compressible(const QByteArray& contentType) {
    const QByteArray type = contentType.toLower();
    return type.startsWith("application/json") || type.startsWith("text/") ||
           type.startsWith("application/javascript") || type.startsWith("image/svg+xml");
}

// The weight of one element of Accept-Encoding ("gzip;q=0.5"): 1 without a q parameter.
double weight(const QList<QByteArray>& parameters) {
    for (qsizetype i = 1; i < parameters.size(); ++i) {
        const QByteArray parameter = parameters.at(i).trimmed();
        if (parameter.startsWith("q=") || parameter.startsWith("Q=")) {
            bool ok = false;
            const double q = parameter.mid(2).trimmed().toDouble(&ok);
            return ok ? q : 0;
        }
    }
    return 1;
}
} // namespace

bool acceptsGzip(const QByteArray& acceptEncoding) {
    std::optional<double> gzip;
    std::optional<double> any;
    for (const QByteArray& element : acceptEncoding.split(',')) {
        const QList<QByteArray> parameters = element.split(';');
        const QByteArray coding = parameters.at(0).trimmed().toLower();
        if (coding == "gzip" || coding == "x-gzip") {
            gzip = weight(parameters);
        } else if (coding == "*") {
            any = weight(parameters);
        }
    }
    if (gzip) {
        return *gzip > 0;
    }
    return any && *any > 0;
}

QByteArray gzipped(const QByteArray& data) {
    z_stream stream{};
    // 15 bits of window plus 16: a gzip header and trailer instead of zlib's.
    if (deflateInit2(&stream, kLevel, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
        throw std::runtime_error("deflateInit2 failed");
    }
    QByteArray out;
    out.resize(static_cast<qsizetype>(deflateBound(&stream, static_cast<uLong>(data.size()))));
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    const int result = deflate(&stream, Z_FINISH);
    const auto written = static_cast<qsizetype>(stream.total_out);
    deflateEnd(&stream);
    if (result != Z_STREAM_END) {
        throw std::runtime_error("deflate did not finish");
    }
    out.truncate(written);
    return out;
}

void encodeForClient(const Request& request, Response& response) {
    if (!compressible(response.contentType)) {
        return;
    }
    // Caches between must keep the plain and the compressed answer apart.
    response.headers.emplaceBack("Vary", "Accept-Encoding");
    if (response.body.size() < kSmallest || !acceptsGzip(request.header("accept-encoding"))) {
        return;
    }
    response.body = gzipped(response.body);
    response.headers.emplaceBack("Content-Encoding", "gzip");
}

} // namespace demo
