// The smallest program that shows a page in a web view: one window, one inline page with one script.
#include <QApplication>
#include <QWebEngineView>

int main(int argc, char* argv[]) {
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QWebEngineView view;
    view.resize(1280, 800);
    view.setHtml(QStringLiteral("<!doctype html><html lang=\"ru\"><title>bare</title><div id=\"root\"></div>"
                                "<script>document.getElementById('root').textContent = 'bare';</script>"));
    view.show();
    return QApplication::exec();
}
