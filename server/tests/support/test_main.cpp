// The HTTP tests need an application object for Qt's network classes. "--prepare-template" instead makes the
// shared data directory that the tests copy (run once per test run as a CTest fixture).
#include "server_process.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc > 1 && std::strcmp(argv[1], "--prepare-template") == 0) {
        QString why;
        if (!demo::testing::ServerProcess::prepareTemplate(&why)) {
            std::fprintf(stderr, "template not prepared: %s\n", why.toLocal8Bit().constData());
            return 1;
        }
        return 0;
    }
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
