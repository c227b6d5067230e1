#pragma once
// The page of the window "main": it never leaves the host's own origin.
#include <QWebEnginePage>

namespace tarvel {

class HostPage : public QWebEnginePage {
    Q_OBJECT
  public:
    HostPage(QWebEngineProfile* profile, bool developmentBuild, QObject* parent = nullptr)
        : QWebEnginePage(profile, parent), developmentBuild_(developmentBuild) {}

    bool trustedNow() const;

  protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
    QWebEnginePage* createWindow(WebWindowType type) override;
    // The page keeps no log, and the host writes to the error stream only when start-up fails.
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString&, int,
                                  const QString&) override {}

  private:
    bool developmentBuild_;
};

} // namespace tarvel
