#include "host_page.h"

#include "origin.h"

namespace tarvel {

bool HostPage::trustedNow() const {
    return isTrustedPageUrl(url(), developmentBuild_);
}

bool HostPage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) {
    if (isMainFrame && !isTrustedPageUrl(url, developmentBuild_)) {
        // A page that can reach the credential store must never be replaced by a foreign one.
        return false;
    }
    return QWebEnginePage::acceptNavigationRequest(url, type, isMainFrame);
}

QWebEnginePage* HostPage::createWindow(WebWindowType) {
    return nullptr; // one window only
}

} // namespace tarvel
