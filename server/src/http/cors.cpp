#include "http/cors.h"

namespace demo {

bool originAllowed(const QByteArray& origin) {
    static const QList<QByteArray> allowed = {"tarvel://localhost", "http://127.0.0.1:55173",
                                              "http://localhost:55173"};
    return allowed.contains(origin);
}

HeaderList corsHeaders(const QByteArray& origin) {
    // Vary on every answer: a cache must not hand one origin's grant to another.
    HeaderList out{{"Vary", "Origin"}};
    if (originAllowed(origin)) {
        out.emplaceBack("Access-Control-Allow-Origin", origin);
        // Downloads name their file in this header; the page may read it only when it is exposed.
        out.emplaceBack("Access-Control-Expose-Headers", "Content-Disposition");
    }
    return out;
}

HeaderList preflightHeaders(const QByteArray& origin) {
    HeaderList out{{"Vary", "Origin"}};
    if (originAllowed(origin)) {
        out.emplaceBack("Access-Control-Allow-Origin", origin);
        out.emplaceBack("Access-Control-Allow-Methods", "GET, POST, PUT, PATCH, DELETE");
        out.emplaceBack("Access-Control-Allow-Headers", "Authorization, Content-Type, Idempotency-Key");
        out.emplaceBack("Access-Control-Max-Age", "600");
    }
    return out;
}

} // namespace demo
