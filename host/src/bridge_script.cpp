#include "bridge_script.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

namespace tarvel {

namespace {
// A string as a JavaScript literal: the JSON text of a one-element array without its brackets, so quotes,
// backslashes and line breaks in a build setting can never end the literal early.
QString scriptString(const QString& value) {
    const QByteArray array = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(array.mid(1, array.size() - 2));
}
} // namespace

QString bridgeScriptSource(const QString& trustedOrigin, const QString& defaultServerAddress) {
    QFile client(QStringLiteral(":/qtwebchannel/qwebchannel.js"));
    if (!client.open(QIODevice::ReadOnly)) {
        return {};
    }
    const QString channelClient = QString::fromUtf8(client.readAll());
    // The page's own code sees only tarvelHost; QWebChannel stays private to this closure. Frames and
    // pages of any other origin get nothing (the host refuses them as well).
    return QStringLiteral(R"JS((function () {
  'use strict';
  if (window.top !== window || location.origin !== %1) return;
  // The engine opens the profile's local and session storage on disk only when a page first asks for them, and
  // that first read then blocks the page's thread until the database is open. Naming both stores here, before
  // the page's own scripts have even arrived, starts the opening in the background without reading anything;
  // the page's first reads (the colour theme, the router, the stored copy of the data) find them open.
  try { void window.localStorage; void window.sessionStorage; } catch (e) { /* no storage: nothing to open */ }
  Object.defineProperty(window, 'tarvelBuild', {
    value: Object.freeze({ defaultServerAddress: %3 }), writable: false, configurable: false
  });
  if (typeof qt === 'undefined' || !qt.webChannelTransport) return;
%2
  var pending = new Map();
  var prefix = Math.random().toString(36).slice(2) + ':';
  var counter = 0;
  var ready = new Promise(function (resolve) {
    new QWebChannel(qt.webChannelTransport, function (channel) {
      var host = channel.objects.host;
      host.answered.connect(function (id, ok, value) {
        var call = pending.get(id);
        if (!call) return;
        pending.delete(id);
        if (ok) call.resolve(value); else call.reject(value);
      });
      resolve(host);
    });
  });
  var api = Object.freeze({
    invoke: function (name, args) {
      return ready.then(function (host) {
        return new Promise(function (resolve, reject) {
          var id = prefix + (++counter);
          pending.set(id, { resolve: resolve, reject: reject });
          host.invoke(id, String(name), args === undefined ? {} : args);
        });
      });
    }
  });
  Object.defineProperty(window, 'tarvelHost', { value: api, writable: false, configurable: false });
})();
)JS")
        .arg(QStringLiteral("'%1'").arg(trustedOrigin), channelClient, scriptString(defaultServerAddress));
}

} // namespace tarvel
