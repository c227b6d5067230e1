#pragma once
// Serves the embedded interface on tarvel://localhost.
#include "embedded_set.h"

#include <QWebEngineUrlSchemeHandler>

namespace tarvel {

class SchemeHandler : public QWebEngineUrlSchemeHandler {
    Q_OBJECT
  public:
    explicit SchemeHandler(AssetFinder find, QObject* parent = nullptr)
        : QWebEngineUrlSchemeHandler(parent), find_(find) {}
    void requestStarted(QWebEngineUrlRequestJob* job) override;

  private:
    AssetFinder find_;
};

// Must run before the application object exists.
void registerScheme();

} // namespace tarvel
